#ifndef VELKO_RESOURCES_MEDIAFILES_H
#define VELKO_RESOURCES_MEDIAFILES_H

// Sound and font files, each bounded by what its kind holds and handed to
// the media library as bytes or a stream we read, never as a name. The
// library says in its own words what it cannot decode; the refusals here
// come with a few words in _reason (empty when the library spoke).

#include <cstdint>
#include <string>

namespace sf {
class Font;
class SoundBuffer;
} // namespace sf

namespace velko {

// A font is read whole and kept while it lives: 64 MiB.
constexpr std::uint64_t kMaxFontFile = std::uint64_t(64) << 20;
// A sound is decoded whole: its file up to 256 MiB, its samples (counted
// from its header before they are read) up to 2^27, 256 MiB once decoded.
constexpr std::uint64_t kMaxSoundFile = std::uint64_t(256) << 20;
constexpr std::uint64_t kMaxSoundSamples = std::uint64_t(1) << 27;
// A music streams from its file, read as it plays: 1 GiB.
constexpr std::uint64_t kMaxMusicFile = std::uint64_t(1) << 30;

// Says in one line that a media file was refused before the library saw it
// ("Unable to load" _kind _path and why); nothing when _reason is empty.
void sayMediaRefused(const char* _kind, const std::string& _path, const std::string& _reason);

// Loads _buffer from the sound file _path.
bool loadSoundFile(sf::SoundBuffer& _buffer, const std::string& _path, std::string* _reason);

// Reads the font file _path into _bytes and loads _font from them: the
// bytes must live, unchanged, as long as the font.
bool loadFontFile(sf::Font& _font, std::string& _bytes, const std::string& _path, std::string* _reason);

} // namespace velko

#endif
