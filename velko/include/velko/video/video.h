#ifndef VELKO_VIDEO_VIDEO_H
#define VELKO_VIDEO_VIDEO_H

#include "velko/video/memoryloader.h"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Time.hpp>

#include <cstdint>
#include <memory>
#include <string>

class TheoraDataSource;
class TheoraVideoClip;
class TheoraVideoManager;

namespace SFMLTheora {

class AudioInterfaceFactory;

// A sprite that plays a Theora clip: each update shows at most one new frame
// as its texture; the clip's sound plays through an SFML sound stream.
// Main thread only.
class Video : public sf::Sprite {
public:
    Video();
    ~Video() override;
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Makes the player (one worker thread) and the audio factory.
    bool init();
    void cleanup();

    bool loadFromFile(const std::string& _path);
    // The source must outlive the clip. Needs init or an earlier file load.
    bool loadFromDataSource(TheoraDataSource* _source);
    // Copies the bytes. Needs init or an earlier file load.
    bool loadFromMemory(const std::string& _name, const void* _data, int32_t _length);
    void unload();

    void update(float _seconds);
    void update(sf::Time _time);

    TheoraVideoClip* getClip() const { return m_clip; }
    AudioInterfaceFactory* getAudioFactory() const { return m_audioFactory.get(); }

    bool isDone() const;
    bool isPaused() const;
    bool getAutoRestart() const;
    void setAutoRestart(bool _autoRestart);

    void play();
    void pause();
    void stop();
    void restart();
    void togglePause();
    void seek(float _seconds);

private:
    std::unique_ptr<TheoraVideoManager> m_manager;
    std::unique_ptr<AudioInterfaceFactory> m_audioFactory;
    TheoraVideoClip* m_clip;
    MemoryLoader m_loader;
    sf::Texture m_texture;
    bool m_waitingForPrecache;
};

} // namespace SFMLTheora

#endif
