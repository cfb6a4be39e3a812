#ifndef GAME_FRONTEND_OPTIONSFILE_H
#define GAME_FRONTEND_OPTIONSFILE_H

#include <cstdint>

// The options record; its bytes are the 16-byte options file as they are.
struct OptionsFile {
    std::int32_t language;
    std::int32_t difficulty;
    float effectsVolume;
    float musicVolume;
};
static_assert(sizeof(OptionsFile) == 16, "the options file is 16 bytes");

extern const char* const kOptionsFilePath;

// The process-wide record (zero-filled at start).
OptionsFile& optionsRecord();

// Fills the record from the file, corrects invalid fields and writes the file
// back when anything was defaulted or corrected.
void optionsFileLoad();
// Writes the record to the options file; on failure prints one line on the
// error stream and leaves the old file as it was.
void optionsFileWrite();

std::uint8_t getDifficulty();
float getMusicVolume();
float getEffectsVolume();

// 0 for a French (France) user locale, 1 for any other.
std::int32_t optionsLanguageFromLocale();

#endif
