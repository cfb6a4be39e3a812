/*
 * Lets SFML read a regular file through a descriptor the stream owns, with the size fixed at
 * opening and the position tracked beside the descriptor's own offset. Reading and seeking move
 * both together. Without an open file, the read, seek, tell and size calls return -1.
 */
#include "velko/resources/mediastream.h"

#include "platform/filesystem.h"

#include <algorithm>
#include <unistd.h>

namespace velko {

MediaStream::~MediaStream()
{
    close();
}

void MediaStream::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_position = 0;
}

bool MediaStream::open(const std::string& _path, std::uint64_t _limit, std::string* _reason)
{
    close();
    int fd = -1;
    std::uint64_t size = 0;
    if (platform::openRegularFile(_path, fd, size, _reason) != platform::FileRead::Read)
        return false;
    // A file of exactly _limit bytes is accepted. The descriptor is not a member yet, so it has to
    // be closed here by hand.
    if (size > _limit) {
        ::close(fd);
        if (_reason)
            *_reason = platform::tooLargeReason(_limit);
        return false;
    }
    m_fd = fd;
    m_size = size;
    return true;
}

sf::Int64 MediaStream::read(void* _data, sf::Int64 _size)
{
    if (m_fd < 0 || _size < 0)
        return -1;
    // The position cannot pass m_size, because seek clamps it and read stops there, so the
    // subtraction does not wrap. With size 100 and position 90, asking for 32 bytes gives 10.
    const std::uint64_t want = std::min<std::uint64_t>(static_cast<std::uint64_t>(_size), m_size - m_position);
    std::uint64_t got = 0;
    while (got < want) {
        const long count = platform::readSome(m_fd, static_cast<char*>(_data) + got, static_cast<std::size_t>(want - got));
        if (count < 0)
            return -1;
        if (count == 0)
            break; // shrunk since it was opened
        got += static_cast<std::uint64_t>(count);
    }
    m_position += got;
    return static_cast<sf::Int64>(got);
}

sf::Int64 MediaStream::seek(sf::Int64 _position)
{
    if (m_fd < 0 || _position < 0)
        return -1;
    // Seeking past the end lands on the end: 150 in a 100-byte file gives 100, and the next read
    // returns 0.
    const std::uint64_t position = std::min<std::uint64_t>(static_cast<std::uint64_t>(_position), m_size);
    if (::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0)
        return -1;
    m_position = position;
    return static_cast<sf::Int64>(position);
}

sf::Int64 MediaStream::tell()
{
    return m_fd < 0 ? -1 : static_cast<sf::Int64>(m_position);
}

sf::Int64 MediaStream::getSize()
{
    return m_fd < 0 ? -1 : static_cast<sf::Int64>(m_size);
}

} // namespace velko
