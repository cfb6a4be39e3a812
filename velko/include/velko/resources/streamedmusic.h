#ifndef VELKO_RESOURCES_STREAMEDMUSIC_H
#define VELKO_RESOURCES_STREAMEDMUSIC_H

#include "velko/resources/mediastream.h"

#include <SFML/Audio/Music.hpp>

#include <memory>
#include <string>

namespace velko {

// The stream of a StreamedMusic, held in a base built before the music and
// destroyed after it: the music seeks it as it ends.
struct MusicStream {
    std::unique_ptr<MediaStream> m_stream;
};

// A music that streams from a file through a MediaStream of its own (at
// most kMaxMusicFile), which lives as long as the music reads it; it may be
// deleted as an sf::Music.
class StreamedMusic : private MusicStream, public sf::Music {
public:
    StreamedMusic() = default;
    ~StreamedMusic() override;

    // Stops, then opens _path; false, with _reason (empty when the media
    // library said why itself), when it cannot be played. A file refused
    // before the library sees it leaves the music on what it had.
    bool openFile(const std::string& _path, std::string* _reason = nullptr);
};

} // namespace velko

#endif
