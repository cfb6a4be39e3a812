#ifndef GAME_VERTICAL_WAVEFILE_H
#define GAME_VERTICAL_WAVEFILE_H

#include <cstdint>
#include <string>
#include <vector>

// The vertical level's wave files: a little-endian int32 count, then 6-byte
// entries (code, an unused byte, int16 x, int16 y). This module only reads
// them; the timeline spawns what they hold.

struct WaveEntry {
    // Tens digit: enemy kind; units digit: behaviour index.
    std::int8_t code;
    std::uint8_t unused;
    std::int16_t x;
    std::int16_t y;
};

enum class WaveFileStatus {
    Complete,
    // Fewer entries than the count says (or no whole count): the complete ones are kept.
    Short,
    // A negative count: nothing is kept.
    NegativeCount,
    // The file could not be opened.
    Missing,
};

// Reads the entries of a wave file's bytes into _entries (emptied first).
// The count is never trusted beyond the bytes that are there.
WaveFileStatus waveFileParse(const std::string& _bytes, std::vector<WaveEntry>& _entries);
// Reads the file at _path; prints one line naming it when it is missing,
// short or has a negative count.
WaveFileStatus waveFileRead(const std::string& _path, std::vector<WaveEntry>& _entries);
// "../data/ennemi/vertical/w_" + "s"/"c" + "_" + "e"/"m"/"h" + "_" + digit +
// ".event"; a player count other than 1 or 2 and a kind other than 1..3 put
// nothing in their place.
std::string waveFilePath(int _players, int _kind, int _digit);

#endif
