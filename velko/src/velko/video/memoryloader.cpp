/*
 * Serves a clip's bytes from a private copy in memory. load replaces the copy, and read and seek
 * move one position that stays between 0 and the size.
 */
#include "velko/video/memoryloader.h"

#include "utils/loghook.h"

#include <algorithm>
#include <cstring>

namespace SFMLTheora {

MemoryLoader::MemoryLoader() : m_size(0), m_position(0) {}

MemoryLoader::MemoryLoader(const std::string& _name, const void* _data, int32_t _length) : MemoryLoader()
{
    load(_name, _data, _length);
}

MemoryLoader::~MemoryLoader() = default;

bool MemoryLoader::load(const std::string& _name, const void* _data, int32_t _length)
{
    // Runs before the check, so a refused load leaves the loader empty, not with the old bytes.
    clear();
    if (_length < 0 || (_length > 0 && !_data)) {
        tools::logError("Video \"%s\": bad memory data of %d bytes\n", _name.c_str(), _length);
        return false;
    }
    m_name = _name;
    m_data = std::make_unique<unsigned char[]>(static_cast<size_t>(_length));
    if (_length > 0)
        std::memcpy(m_data.get(), _data, static_cast<size_t>(_length));
    m_size = _length;
    m_position = 0;
    return true;
}

void MemoryLoader::clear()
{
    m_data.reset();
    m_size = 0;
    m_position = 0;
}

int MemoryLoader::read(void* _output, int _bytes)
{
    if (_bytes <= 0 || m_position >= m_size)
        return 0;
    // Cut to what is left: with 10 bytes and the position at 8, a read of 4 copies 2, and the next
    // returns 0.
    const int32_t count = std::min<int32_t>(_bytes, m_size - m_position);
    std::memcpy(_output, m_data.get() + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

std::string MemoryLoader::getName()
{
    return m_name;
}

void MemoryLoader::seek(long _position)
{
    // A target of -5 lands on 0, and one past the end lands on the size, where read returns 0.
    m_position = static_cast<int32_t>(std::clamp<long>(_position, 0, m_size));
}

long MemoryLoader::getSize()
{
    return m_size;
}

long MemoryLoader::getPosition()
{
    return m_position;
}

} // namespace SFMLTheora
