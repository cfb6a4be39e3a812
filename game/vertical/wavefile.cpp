/*
 * Turns the bytes of a wave file into a list of entries, and builds the path such a file is found
 * under. The reader fetches the bytes through platform::readWholeFile and hands them to the
 * parser, which touches no file and logs nothing; the reader then turns a status other than
 * Complete into one warning. Both empty the caller's vector before anything can fail, so an early
 * return leaves no entries of an earlier wave in it.
 */
#include "vertical/wavefile.h"

#include "platform/filesystem.h"
#include "utils/loghook.h"


namespace {

constexpr std::size_t kCountSize = 4;
constexpr std::size_t kEntrySize = 6;

// The caller makes sure that four bytes follow _at. The cast to unsigned char keeps a byte above
// 0x7F from filling the higher bits with its sign: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300.
std::int32_t readInt32(const std::string& _bytes, std::size_t _at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(_bytes[_at + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

std::int16_t readInt16(const std::string& _bytes, std::size_t _at)
{
    const std::uint32_t value = static_cast<unsigned char>(_bytes[_at]) |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(_bytes[_at + 1])) << 8;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// What a wave file holds at most: its count and 65535 entries, far above any
// wave.
constexpr std::uint64_t kMaxWaveFile = kCountSize + kEntrySize * 65535;

} // namespace

WaveFileStatus waveFileParse(const std::string& _bytes, std::vector<WaveEntry>& _entries)
{
    _entries.clear();
    if (_bytes.size() < kCountSize)
        return WaveFileStatus::Short;
    const std::int32_t count = readInt32(_bytes, 0);
    if (count < 0)
        return WaveFileStatus::NegativeCount;
    // The division drops an entry cut short: 20 bytes give (20 - 4) / 6 = 2 entries and leave 4
    // bytes unread. The size check above keeps the subtraction from wrapping.
    const std::size_t available = (_bytes.size() - kCountSize) / kEntrySize;
    const std::size_t wanted = static_cast<std::size_t>(count);
    const std::size_t kept = wanted < available ? wanted : available;
    // Reserves for the entries present, so a huge count in a tiny file costs no memory.
    _entries.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const std::size_t at = kCountSize + kEntrySize * i;
        WaveEntry entry;
        entry.code = static_cast<std::int8_t>(static_cast<unsigned char>(_bytes[at]));
        entry.unused = static_cast<std::uint8_t>(_bytes[at + 1]);
        entry.x = readInt16(_bytes, at + 2);
        entry.y = readInt16(_bytes, at + 4);
        _entries.push_back(entry);
    }
    return kept < wanted ? WaveFileStatus::Short : WaveFileStatus::Complete;
}

WaveFileStatus waveFileRead(const std::string& _path, std::vector<WaveEntry>& _entries)
{
    _entries.clear();
    std::string bytes;
    std::string reason;
    const platform::FileRead read = platform::readWholeFile(_path, bytes, &reason, kMaxWaveFile);
    if (read == platform::FileRead::Missing) {
        tools::logWarning("Unable to open wave file %s: no enemies spawned\n", _path.c_str());
        return WaveFileStatus::Missing;
    }
    // A kernel file or a failing read: said, and the level goes on.
    if (read != platform::FileRead::Read) {
        // A file above kMaxWaveFile (4 + 6 * 65535 = 393214 bytes) ends here too; the caller sees
        // Missing, and the true reason goes to the log alone.
        tools::logWarning("Unable to read wave file %s (%s): no enemies spawned\n", _path.c_str(), reason.c_str());
        return WaveFileStatus::Missing;
    }
    const WaveFileStatus status = waveFileParse(bytes, _entries);
    if (status == WaveFileStatus::Short)
        tools::logWarning("Wave file %s ends early: %d complete entries spawned\n", _path.c_str(),
                          static_cast<int>(_entries.size()));
    else if (status == WaveFileStatus::NegativeCount)
        tools::logWarning("Wave file %s has a negative count: no enemies spawned\n", _path.c_str());
    return status;
}

// One player, kind 2 and digit 3 give "w_s_m_3.event". _digit must lie in 0..9, because a single
// character is added for it.
std::string waveFilePath(int _players, int _kind, int _digit)
{
    std::string path = "../data/ennemi/vertical/w_";
    if (_players == 1)
        path += 's';
    else if (_players == 2)
        path += 'c';
    path += '_';
    if (_kind >= 1 && _kind <= 3)
        path += "emh"[_kind - 1];
    path += '_';
    path += static_cast<char>('0' + _digit);
    path += ".event";
    return path;
}
