#ifndef THEORAPLAYER_THEORAFILEDATASOURCE_H
#define THEORAPLAYER_THEORAFILEDATASOURCE_H

#include "theoraplayer/theoradatasource.h"

#include <cstdio>

// Reads a file from disk; the file stays open while the source lives.
class TheoraFileDataSource : public TheoraDataSource {
public:
    explicit TheoraFileDataSource(const std::string& _path);
    ~TheoraFileDataSource() override;
    TheoraFileDataSource(const TheoraFileDataSource&) = delete;
    TheoraFileDataSource& operator=(const TheoraFileDataSource&) = delete;

    bool isOpen() const { return m_file != nullptr; }

    int read(void* _output, int _bytes) override;
    std::string getName() override { return m_path; }
    void seek(long _position) override;
    long getSize() override { return m_size; }
    long getPosition() override;

private:
    std::string m_path;
    std::FILE* m_file;
    long m_size;
};

#endif
