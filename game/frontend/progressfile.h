#ifndef GAME_FRONTEND_PROGRESSFILE_H
#define GAME_FRONTEND_PROGRESSFILE_H

#include <cstdint>

extern const char* const kProgressFilePath;

// With _create set, (re)creates the progress file holding 5; otherwise stores
// the current state index when it is greater than the stored value.
void progressWrite(bool _create);
// Reads the stored value into _out, creating the file first when it is
// missing; a value outside 0..10 makes the file again with 5.
void progressRead(std::int32_t& _out);
// Deletes the progress file.
void progressRemove();

#endif
