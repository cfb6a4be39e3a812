#include "velko/resources/streamedmusic.h"

#include "velko/resources/mediafiles.h"

namespace velko {

StreamedMusic::~StreamedMusic() = default;

bool StreamedMusic::openFile(const std::string& _path, std::string* _reason)
{
    if (_reason)
        _reason->clear();
    stop();
    auto stream = std::make_unique<MediaStream>();
    // A file refused here leaves the music on what it had, stopped.
    if (!stream->open(_path, kMaxMusicFile, _reason))
        return false;
    // The library lets go of the old stream first, whether it opens the new
    // one or not.
    const bool opened = openFromStream(*stream);
    m_stream = std::move(stream);
    return opened;
}

} // namespace velko
