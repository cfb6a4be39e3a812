/*
 * Loads sounds and fonts from disk under size limits and returns a success flag, with the cause of
 * a failure in an optional string. Both loaders clear that string first, so one still empty after
 * a failure means no cause was given, and the warning helper then stays silent. Sounds are decoded
 * through a stream, while fonts are read whole into a buffer the caller provides.
 */
#include "velko/resources/mediafiles.h"

#include "platform/filesystem.h"
#include "utils/loghook.h"
#include "velko/resources/mediastream.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>

#include <new>
#include <vector>

namespace velko {

void sayMediaRefused(const char* _kind, const std::string& _path, const std::string& _reason)
{
    if (!_reason.empty())
        tools::logWarning("Unable to load %s %s : %s\n", _kind, _path.c_str(), _reason.c_str());
}

bool loadSoundFile(sf::SoundBuffer& _buffer, const std::string& _path, std::string* _reason)
{
    if (_reason)
        _reason->clear();
    MediaStream stream;
    if (!stream.open(_path, kMaxSoundFile, _reason))
        return false;
    // Declared after the stream so that it is destroyed first, since SFML keeps reading through
    // the stream while the file is open.
    sf::InputSoundFile file;
    if (!file.openFromStream(stream))
        return false;
    const sf::Uint64 count = file.getSampleCount();
    // The count covers the channels together: one second of 44100 Hz stereo is 88200 samples.
    // Checking it here bounds the allocation below.
    if (count > kMaxSoundSamples) {
        if (_reason)
            *_reason = std::to_string(count) + " samples, more than a sound holds";
        return false;
    }
    try {
        std::vector<sf::Int16> samples(static_cast<std::size_t>(count));
        // A file shrunk since it was opened gives what it still holds.
        const sf::Uint64 read = count == 0 ? 0 : file.read(samples.data(), count);
        return _buffer.loadFromSamples(samples.data(), read, file.getChannelCount(), file.getSampleRate());
    } catch (const std::bad_alloc&) {
        if (_reason)
            *_reason = "out of memory";
        return false;
    }
}

bool loadFontFile(sf::Font& _font, std::string& _bytes, const std::string& _path, std::string* _reason)
{
    if (_reason)
        _reason->clear();
    if (platform::readWholeFile(_path, _bytes, _reason, kMaxFontFile) != platform::FileRead::Read)
        return false;
    // SFML does not copy these bytes, so _bytes must stay alive and unchanged for as long as _font
    // is used.
    return _font.loadFromMemory(_bytes.data(), _bytes.size());
}

} // namespace velko
