/*
 * Plays a video clip as a sprite texture and keeps the clip's sound in step with it. init builds
 * the clip manager and the sound factory, a load call replaces the current clip, and update,
 * called once per frame, advances the clock and uploads the next decoded frame. The playback
 * controls act on the clip first and then on its sound, if it has any; without a clip they do
 * nothing.
 */
#include "velko/video/video.h"

#include "velko/video/audiointerface.h"
#include "velko/video/audiointerfacefactory.h"

#include "theoraplayer/theoravideomanager.h"

#include <SFML/Graphics/Image.hpp>

#include <exception>
#include <new>

namespace SFMLTheora {

Video::Video() : m_clip(nullptr), m_waitingForPrecache(true) {}

Video::~Video()
{
    cleanup();
}

bool Video::init()
{
    cleanup();
    try {
        m_manager.reset(new (std::nothrow) TheoraVideoManager(1));
        m_audioFactory.reset(new (std::nothrow) AudioInterfaceFactory());
    } catch (const std::exception&) {
        // The worker thread could not start.
    }
    // Covers a null from the nothrow new as well as an exception, which can leave the manager made
    // and the factory not. cleanup copes with either half.
    if (!m_manager || !m_audioFactory) {
        cleanup();
        return false;
    }
    // Must come before a clip is created, so that the factory can be asked for its sound.
    m_manager->setAudioInterfaceFactory(m_audioFactory.get());
    return true;
}

void Video::cleanup()
{
    // Comes first: destroying the clip needs the manager, and a clip loaded from memory reads from
    // m_loader.
    unload();
    m_loader.clear();
    m_audioFactory.reset();
    m_manager.reset();
}

bool Video::loadFromFile(const std::string& _path)
{
    // Builds the manager on demand, whereas the other two load methods return false until init has
    // succeeded.
    if (!(m_manager && m_audioFactory) && !init())
        return false;
    unload();
    m_clip = m_manager->createVideoClip(_path, TH_OUTPUT_RGBA, 0, false);
    if (!m_clip)
        return false;
    m_clip->setAutoRestart(false);
    return true;
}

bool Video::loadFromDataSource(TheoraDataSource* _source)
{
    if (!m_manager || !m_audioFactory)
        return false;
    unload();
    m_clip = m_manager->createVideoClip(_source, TH_OUTPUT_RGBA, 0, false);
    if (!m_clip)
        return false;
    m_clip->setAutoRestart(false);
    return true;
}

bool Video::loadFromMemory(const std::string& _name, const void* _data, int32_t _length)
{
    if (!m_manager || !m_audioFactory)
        return false;
    // The old clip may still read the loader's bytes, so it is destroyed before they are freed.
    unload();
    m_loader.clear();
    if (!m_loader.load(_name, _data, _length))
        return false;
    m_clip = m_manager->createVideoClip(&m_loader, TH_OUTPUT_RGBA, 0, false);
    if (!m_clip)
        return false;
    m_clip->setAutoRestart(false);
    return true;
}

void Video::unload()
{
    if (m_clip && m_manager)
        m_manager->destroyVideoClip(m_clip);
    m_clip = nullptr;
    // The clip's sound ends with it, and a clip without sound has none.
    if (m_audioFactory)
        m_audioFactory->destroyCurrent();
}

namespace {

AudioInterface* currentAudio(AudioInterfaceFactory* _factory)
{
    // Null without a factory, without a sound device or for a clip that has no sound, so callers
    // test the result.
    return _factory ? _factory->getCurrent() : nullptr;
}

} // namespace

void Video::update(float _seconds)
{
    if (!m_clip || !m_manager)
        return;
    if (AudioInterface* audio = currentAudio(m_audioFactory.get()))
        audio->keepPlaying();
    if (m_waitingForPrecache) {
        int ready = m_clip->getNumReadyFrames();
        const int precached = m_clip->getNumPrecachedFrames();
        // A clip that has decoded all it can counts as fully precached.
        if (m_clip->isDecodingFinished())
            ready = precached;
        // With 16 frames to precache, 7 ready ones give 8 > 7 and the call returns before the
        // clock moves; with 8 ready, playback starts.
        if (precached * 0.5f > static_cast<float>(ready))
            return;
        m_waitingForPrecache = false;
    }
    m_manager->update(_seconds);
    TheoraVideoFrame* frame = m_clip->getNextFrame();
    if (!frame)
        return;
    sf::Image image;
    image.create(static_cast<unsigned int>(frame->getWidth()), static_cast<unsigned int>(frame->getHeight()),
                 frame->getBuffer());
    m_texture.loadFromImage(image);
    m_texture.setSmooth(true);
    setTexture(m_texture);
    // Popped last, because the image is filled from the frame's own buffer.
    m_clip->popFrame();
}

void Video::update(sf::Time _time)
{
    update(_time.asSeconds());
}

bool Video::isDone() const
{
    return m_clip ? m_clip->isDone() : false;
}

bool Video::isPaused() const
{
    return m_clip ? m_clip->isPaused() : false;
}

bool Video::getAutoRestart() const
{
    return m_clip ? m_clip->getAutoRestart() : false;
}

void Video::setAutoRestart(bool _autoRestart)
{
    if (m_clip)
        m_clip->setAutoRestart(_autoRestart);
}

void Video::play()
{
    if (!m_clip)
        return;
    m_clip->play();
    if (AudioInterface* audio = currentAudio(m_audioFactory.get()))
        audio->play();
}

void Video::pause()
{
    if (!m_clip)
        return;
    m_clip->pause();
    if (AudioInterface* audio = currentAudio(m_audioFactory.get()))
        audio->pause();
}

void Video::stop()
{
    if (!m_clip)
        return;
    m_clip->stop();
    if (AudioInterface* audio = currentAudio(m_audioFactory.get()))
        audio->stop();
}

void Video::restart()
{
    if (!m_clip)
        return;
    m_clip->restart();
    if (AudioInterface* audio = currentAudio(m_audioFactory.get())) {
        // play leaves a running stream as it is, so the stream is stopped first to make it start
        // afresh.
        audio->stop();
        audio->play();
    }
}

void Video::togglePause()
{
    if (!m_clip)
        return;
    AudioInterface* audio = currentAudio(m_audioFactory.get());
    // The clip's state decides for both, so the sound cannot end up toggled the opposite way.
    if (m_clip->isPaused()) {
        m_clip->play();
        if (audio)
            audio->play();
    } else {
        m_clip->pause();
        if (audio)
            audio->pause();
    }
}

void Video::seek(float _seconds)
{
    if (!m_clip)
        return;
    m_clip->seek(_seconds);
    // The sound keeps its held state across the seek, so a paused video stays silent.
    if (AudioInterface* audio = currentAudio(m_audioFactory.get()))
        audio->seek(_seconds);
}

} // namespace SFMLTheora
