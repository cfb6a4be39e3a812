/*
 * Reads a regular file through a stdio stream. The constructor either opens it or leaves m_file
 * null with the reason in m_refusal; after that read gives 0, seek does nothing and getPosition
 * gives 0.
 */
#include "theoraplayer/theorafiledatasource.h"

#include "platform/filesystem.h"

#include <limits>
#include <unistd.h>

TheoraFileDataSource::TheoraFileDataSource(const std::string& _path) : m_path(_path), m_file(nullptr), m_size(0)
{
    int fd = -1;
    std::uint64_t size = 0;
    const platform::FileRead opened = platform::openRegularFile(_path, fd, size, &m_refusal);
    if (opened != platform::FileRead::Read) {
        // A missing file is no refusal, so its message is emptied.
        if (opened == platform::FileRead::Missing)
            m_refusal.clear();
        return;
    }
    // Positions are of type long, as in fseek and ftell.
    if (size > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
        ::close(fd);
        m_refusal = "too large";
        return;
    }
    // On success the stream owns fd, and fclose closes both.
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        ::close(fd);
        m_refusal = "cannot be opened";
        return;
    }
    m_size = static_cast<long>(size);
}

TheoraFileDataSource::~TheoraFileDataSource()
{
    if (m_file)
        std::fclose(m_file);
}

int TheoraFileDataSource::read(void* _output, int _bytes)
{
    if (!m_file || _bytes <= 0)
        return 0;
    return static_cast<int>(std::fread(_output, 1, static_cast<size_t>(_bytes), m_file));
}

void TheoraFileDataSource::seek(long _position)
{
    if (m_file)
        std::fseek(m_file, _position < 0 ? 0 : (_position > m_size ? m_size : _position), SEEK_SET);
}

long TheoraFileDataSource::getPosition()
{
    return m_file ? std::ftell(m_file) : 0;
}
