#ifndef VELKO_VIDEO_MEMORYLOADER_H
#define VELKO_VIDEO_MEMORYLOADER_H

#include "theoraplayer/theoradatasource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace SFMLTheora {

// A video data source over its own copy of a file's bytes.
class MemoryLoader : public TheoraDataSource {
public:
    MemoryLoader();
    MemoryLoader(const std::string& _name, const void* _data, int32_t _length);
    ~MemoryLoader() override;
    MemoryLoader(const MemoryLoader&) = delete;
    MemoryLoader& operator=(const MemoryLoader&) = delete;

    // Replaces the data with a copy of _length bytes; false (and empty) when
    // the length is negative or the bytes are missing.
    bool load(const std::string& _name, const void* _data, int32_t _length);
    void clear();

    int read(void* _output, int _bytes) override;
    std::string getName() override;
    // Clamped to the data.
    void seek(long _position) override;
    long getSize() override;
    long getPosition() override;

private:
    std::string m_name;
    std::unique_ptr<unsigned char[]> m_data;
    int32_t m_size;
    int32_t m_position;
};

} // namespace SFMLTheora

#endif
