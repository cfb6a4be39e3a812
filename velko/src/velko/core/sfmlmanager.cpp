/*
 * Holds the window, the off-screen render texture, the game clock, the named cameras and the
 * screen tint behind one shared instance. Two sizes are kept apart: the window's video mode and
 * the game's own resolution, and updateViewport works out the scale and offset that fit the second
 * into the first after either is set. The render texture is made by createWindow, and camera views
 * are applied to that texture, not to the window. A call to tick once per frame moves the time on
 * and then any running fade. Cameras are held by pointer and are not deleted here.
 */
#include "velko/core/sfmlmanager.h"

#include <algorithm>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Context.hpp>

#include "velko/graphic/colortransition.h"
#include "velko/gui/guimanager.h"

namespace velko {

namespace {

// A fade advances by at most this much per frame.
const float kMaxFadeStep = 0.016f;

// The OpenGL flush, looked up through the media library so that the engine
// needs no link of its own to the OpenGL library.
void glFlushNow()
{
    typedef void (*FlushFunction)();
    // Looked up on the first call and kept; if the lookup gives null, this function does nothing
    // from then on.
    static const FlushFunction flush = reinterpret_cast<FlushFunction>(sf::Context::getFunction("glFlush"));
    if (flush)
        flush();
}

} // namespace

SFMLManager* SFMLManager::s_instance = nullptr;

SFMLManager* SFMLManager::getInstance()
{
    if (!s_instance)
        s_instance = new SFMLManager();
    return s_instance;
}

void SFMLManager::destroyInstance()
{
    delete s_instance;
    // Reset so that a later getInstance makes a new object instead of returning the deleted one.
    s_instance = nullptr;
}

SFMLManager::SFMLManager()
    : m_title("VelkO"),
      m_window(nullptr),
      m_renderTexture(nullptr),
      m_currentCamera(nullptr),
      m_startTime(0.0f),
      m_previousTime(0.0f),
      m_currentTime(0.0f),
      m_frameTime(0.0f),
      m_fixedStep(0.0f),
      m_style(7u),
      m_contextSettings(0, 0, 0, 2, 0),
      m_videoMode(1920, 1080, 32),
      m_gameVideoMode(nullptr),
      m_viewport(0.0f, 0.0f, 0.0f, 0.0f),
      m_soundVolume(1.0f),
      m_musicVolume(1.0f),
      m_framerateLimit(60),
      m_tint(255, 255, 255, 255),
      m_fade(nullptr)
{
}

SFMLManager::~SFMLManager()
{
    delete m_gameVideoMode;
    destroyWindow();
    delete m_fade;
}

void SFMLManager::openWindow()
{
    // Overwrites m_window without deleting it, so a caller must delete the old window first, as
    // createWindow and setResolution do.
    m_window = new sf::RenderWindow(m_videoMode, sf::String::fromUtf8(m_title.begin(), m_title.end()), m_style,
                                    m_contextSettings);
    m_window->setVerticalSyncEnabled(true);
}

void SFMLManager::createWindow()
{
    // Without an earlier setGameResolution the game keeps the window mode of this moment; a later
    // change of window size then only scales the picture.
    if (!m_gameVideoMode)
        m_gameVideoMode = new sf::VideoMode(m_videoMode);
    delete m_window;
    openWindow();
    // Made once, at the game's resolution, and kept when the window is created again.
    if (!m_renderTexture) {
        m_renderTexture = new sf::RenderTexture();
        m_renderTexture->create(m_gameVideoMode->width, m_gameVideoMode->height);
    }
    // The limit belongs to the window object, so each newly opened window must be given it again.
    m_window->setFramerateLimit(m_framerateLimit);
}

void SFMLManager::closeWindow()
{
    if (m_window)
        m_window->close();
}

void SFMLManager::destroyWindow()
{
    delete m_window;
    m_window = nullptr;
    delete m_renderTexture;
    m_renderTexture = nullptr;
}

sf::RenderWindow* SFMLManager::lockWindow()
{
    // The lock stays held on return: the caller must pair this with unlockWindow, and the pointer
    // may be null when no window was created.
    m_windowLock.lock();
    return m_window;
}

sf::RenderWindow* SFMLManager::unlockWindow()
{
    m_windowLock.unlock();
    return m_window;
}

void SFMLManager::setTitle(const std::string& _title)
{
    // The title is read only when a window opens, so it is fixed while a window exists.
    if (!m_window)
        m_title = _title;
}

bool SFMLManager::setResolution(unsigned _width, unsigned _height, bool _fullscreen, unsigned _bitsPerPixel)
{
    return setResolution(_width, _height, _fullscreen, _bitsPerPixel, sf::VideoMode::getFullscreenModes(),
                         sf::VideoMode::getDesktopMode());
}

// The mode list and desktop are parameters, so the choice depends on nothing else from the system.
// With an empty list the mode and style stay as they are and the result is false.
bool SFMLManager::setResolution(unsigned _width, unsigned _height, bool _fullscreen, unsigned _bitsPerPixel,
                                const std::vector<sf::VideoMode>& _modes, const sf::VideoMode& _desktop)
{
    sf::VideoMode requested(_width, _height, _bitsPerPixel);
    bool accepted = false;
    const sf::VideoMode previousMode = m_videoMode;
    const unsigned previousStyle = m_style;

    if (!_modes.empty()) {
        // SFML sorts its fullscreen modes from best to worst, so the front one is the fallback.
        const sf::VideoMode best = _modes.front();
        // Same size at the best mode's colour depth: if 1280x720x24 is asked for and the list has
        // only 1280x720x32, with a best mode of 32 bits, the latter is taken and counts as
        // accepted.
        const sf::VideoMode alternative(_width, _height, best.bitsPerPixel);
        if (_fullscreen) {
            m_style |= 8u;
            for (const sf::VideoMode& mode : _modes) {
                if (mode == requested) {
                    accepted = true;
                    break;
                }
                if (mode == alternative) {
                    accepted = true;
                    requested = alternative;
                    break;
                }
            }
        } else {
            m_style &= ~8u;
            // One side too large is enough to take the whole desktop mode: 2560x1440 on a
            // 1920x1080 desktop becomes 1920x1080.
            if (_desktop.width < _width || _desktop.height < _height)
                requested = _desktop;
            accepted = true;
        }
        if (!accepted)
            requested = best;
        m_videoMode = requested;
    }

    // Re-creating the window to the mode and style it already has (the
    // resize that window creation reports) would be for nothing.
    if (m_window && accepted && (m_videoMode != previousMode || m_style != previousStyle)) {
        delete m_window;
        openWindow();
        m_window->setFramerateLimit(m_framerateLimit);
    }
    updateViewport();
    return accepted;
}

void SFMLManager::setGameResolution(unsigned _width, unsigned _height, unsigned _bitsPerPixel)
{
    delete m_gameVideoMode;
    m_gameVideoMode = new sf::VideoMode(_width, _height, _bitsPerPixel);
    updateViewport();
}

velkp::Vector2<int> SFMLManager::getWindowSize() const
{
    return velkp::Vector2<int>(static_cast<int>(m_videoMode.width), static_cast<int>(m_videoMode.height));
}

sf::VideoMode SFMLManager::getGameVideoMode() const
{
    // Until a game mode is set the window's mode stands in, which gives a scale of 1 and no
    // offset.
    return m_gameVideoMode ? *m_gameVideoMode : m_videoMode;
}

velkp::Vector2<int> SFMLManager::getGameResolution() const
{
    const sf::VideoMode mode = getGameVideoMode();
    return velkp::Vector2<int>(static_cast<int>(mode.width), static_cast<int>(mode.height));
}

void SFMLManager::updateViewport()
{
    const float width = static_cast<float>(m_videoMode.width);
    const float height = static_cast<float>(m_videoMode.height);
    const sf::VideoMode game = getGameVideoMode();
    const float gameWidth = static_cast<float>(game.width);
    const float gameHeight = static_cast<float>(game.height);
    // Guards the divisions below; the previous viewport is kept.
    if (gameWidth <= 0.0f || gameHeight <= 0.0f)
        return;

    const float scaleX = width / gameWidth;
    const float scaleY = height / gameHeight;
    float scale;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // The smaller ratio wins, so the whole game picture fits and the spare room is split evenly on
    // both sides. A 1600x900 window with an 800x600 game has ratios 2 and 1.5: the scale is 1.5
    // and offsetX is (1600 - 1200) / 2 = 200.
    if (scaleX > scaleY) {
        scale = scaleY;
        offsetX = (width - gameWidth * scale) / 2.0f;
    } else {
        scale = scaleX;
        offsetY = (height - gameHeight * scale) / 2.0f;
    }
    // Left and top hold the offset in window pixels, but width and height hold the scale factor,
    // not a size.
    m_viewport = sf::FloatRect(offsetX, offsetY, scale, scale);
    // The GUI is made once the window exists: no call makes it here.
    if (GUIManager* gui = GUIManager::getExistingInstance())
        gui->onResize(velkp::Vector2<float>(scale, scale), velkp::Vector2<float>(offsetX, offsetY));
}

void SFMLManager::setFramerateLimit(unsigned _limit)
{
    m_framerateLimit = _limit;
    if (m_window)
        m_window->setFramerateLimit(_limit);
}

void SFMLManager::flushGL()
{
    // Without a current context there is nothing to flush, and the lookup
    // would make a context for this thread.
    if (sf::Context::getActiveContextId() == 0)
        return;
    tools::ScopedMutexLock lock(&m_flushLock);
    glFlushNow();
}

void SFMLManager::startClock()
{
    // All three times start equal, so the first tick measures from here and not from the making of
    // the clock.
    m_startTime = m_previousTime = m_currentTime = getElapsedTime();
}

float SFMLManager::getElapsedTime() const
{
    // With a fixed step the game's time is the sum of the steps.
    return m_fixedStep > 0.0f ? m_currentTime : m_clock.getElapsedTime().asSeconds();
}

void SFMLManager::tick()
{
    m_previousTime = m_currentTime;
    m_currentTime = m_fixedStep > 0.0f ? m_previousTime + m_fixedStep : m_clock.getElapsedTime().asSeconds();
    m_frameTime = m_currentTime - m_previousTime;

    if (m_fade) {
        // A finished fade is dropped on the tick after its last update, and m_tint keeps the last
        // colour it gave.
        if (m_fade->isFinished()) {
            delete m_fade;
            m_fade = nullptr;
        } else {
            // A frame of 0.1 s moves the fade on by 0.016 s only, so a slow frame cannot jump over
            // it, but the fade then lasts longer than its duration.
            m_fade->update(std::min(m_frameTime, kMaxFadeStep));
            m_tint = m_fade->getColor();
        }
    }
}

void SFMLManager::addCamera(const std::string& _name, Camera* _camera)
{
    // emplace does not replace: a name already in the map keeps its first camera.
    m_cameras.emplace(_name, _camera);
}

void SFMLManager::removeCamera(const std::string& _name)
{
    auto it = m_cameras.find(_name);
    if (it == m_cameras.end())
        return;
    // Copied out first, because erase makes the iterator invalid.
    Camera* removed = it->second;
    m_cameras.erase(it);
    if (removed != m_currentCamera)
        return;
    if (m_cameras.size() <= 1)
        m_currentCamera = nullptr;
    else
        m_currentCamera = m_cameras.begin()->second;
    applyView();
}

void SFMLManager::setCamera(Camera* _camera)
{
    if (m_renderTexture && _camera) {
        m_renderTexture->setView(*_camera);
        addCamera("DefaultCamera", _camera);
    }
    m_currentCamera = _camera;
}

Camera* SFMLManager::setCurrentCamera(const std::string& _name)
{
    Camera* camera = getCamera(_name);
    if (!camera)
        return nullptr;
    // SFML copies the view it is given, so later changes to the camera reach the texture only when
    // the view is set again, for example by applyView.
    if (m_renderTexture)
        m_renderTexture->setView(*camera);
    m_currentCamera = camera;
    return camera;
}

Camera* SFMLManager::getCamera(const std::string& _name) const
{
    auto it = m_cameras.find(_name);
    return it == m_cameras.end() ? nullptr : it->second;
}

Camera* SFMLManager::getCurrentCamera() const
{
    if (m_currentCamera)
        return m_currentCamera;
    if (!m_renderTexture)
        return nullptr;
    static_cast<sf::View&>(m_standIn) = m_renderTexture->getView();
    return &m_standIn;
}

void SFMLManager::applyView()
{
    if (!m_renderTexture)
        return;
    if (m_currentCamera)
        m_renderTexture->setView(*m_currentCamera);
    else
        m_renderTexture->setView(m_renderTexture->getDefaultView());
}

void SFMLManager::fadeTo(const Color& _color, float _duration)
{
    // A running fade is replaced, and the new one starts from the present tint, so the colour does
    // not jump.
    delete m_fade;
    m_fade = new ColorTransition(m_tint, _color, _duration);
}

} // namespace velko
