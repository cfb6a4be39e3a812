#include "theoraplayer/theorafiledatasource.h"

TheoraFileDataSource::TheoraFileDataSource(const std::string& _path)
    : m_path(_path), m_file(std::fopen(_path.c_str(), "rb")), m_size(0)
{
    if (m_file && std::fseek(m_file, 0, SEEK_END) == 0) {
        m_size = std::ftell(m_file);
        std::fseek(m_file, 0, SEEK_SET);
        if (m_size < 0)
            m_size = 0;
    }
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
