#ifndef VELKO_RESOURCES_MEDIASTREAM_H
#define VELKO_RESOURCES_MEDIASTREAM_H

#include <SFML/System/InputStream.hpp>

#include <cstdint>
#include <string>

namespace velko {

// A media file handed to the media library as a stream we opened and
// checked, never as a name it opens again: a regular file opened without
// waiting (platform::openRegularFile), no larger than its kind's bound, read
// no further than the size it had when opened, whatever it grows to. Owns
// its descriptor; whoever reads it must be done before it goes.
class MediaStream : public sf::InputStream {
public:
    MediaStream() = default;
    ~MediaStream() override;
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    // Opens _path, closing what was open; a file larger than _limit is
    // refused. False, with a few words in _reason, when it cannot be read.
    bool open(const std::string& _path, std::uint64_t _limit, std::string* _reason = nullptr);
    bool isOpen() const { return m_fd >= 0; }

    sf::Int64 read(void* _data, sf::Int64 _size) override;
    sf::Int64 seek(sf::Int64 _position) override;
    sf::Int64 tell() override;
    sf::Int64 getSize() override;

private:
    void close();

    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

} // namespace velko

#endif
