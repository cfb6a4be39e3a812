#ifndef THEORAPLAYER_THEORAFILEDATASOURCE_H
#define THEORAPLAYER_THEORAFILEDATASOURCE_H

#include "theoraplayer/theoradatasource.h"

#include <cstdio>

// Reads a regular file from disk; the file stays open while the source
// lives. Anything else (a fifo, a device, a folder, a kernel file, a file
// under another process's lease) is not opened, and never waited on.
class TheoraFileDataSource : public TheoraDataSource {
public:
    explicit TheoraFileDataSource(const std::string& _path);
    ~TheoraFileDataSource() override;
    TheoraFileDataSource(const TheoraFileDataSource&) = delete;
    TheoraFileDataSource& operator=(const TheoraFileDataSource&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // Why the file was not opened: empty when it is open, or when there is
    // no such file.
    const std::string& getRefusal() const { return m_refusal; }

    int read(void* _output, int _bytes) override;
    std::string getName() override { return m_path; }
    void seek(long _position) override;
    long getSize() override { return m_size; }
    long getPosition() override;

private:
    std::string m_path;
    std::FILE* m_file;
    long m_size;
    std::string m_refusal;
};

#endif
