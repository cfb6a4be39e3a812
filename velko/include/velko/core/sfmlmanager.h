#ifndef VELKO_CORE_SFMLMANAGER_H
#define VELKO_CORE_SFMLMANAGER_H

#include <map>
#include <string>
#include <vector>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Mutex.hpp>
#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>

#include "utils/mutex.h"
#include "velko/environment/camera.h"
#include "velko/graphic/color.h"
#include "velkp/maths/vector2.h"

namespace sf {
class RenderTexture;
class RenderWindow;
} // namespace sf

namespace velko {

class ColorTransition;

// Owns the game window and the render texture every frame is drawn into,
// the video modes and the letterbox between them, the frame clock, the
// cameras by name, the screen tint with its fade, and the volume settings.
class SFMLManager {
public:
    static SFMLManager* getInstance();
    static void destroyInstance();

    // Window.
    void createWindow();
    void closeWindow();
    void destroyWindow();
    sf::RenderWindow* getWindow() const { return m_window; }
    sf::RenderTexture* getRenderTexture() const { return m_renderTexture; }
    sf::RenderWindow* lockWindow();
    sf::RenderWindow* unlockWindow();
    // Only while no window exists.
    void setTitle(const std::string& _title);
    const std::string& getTitle() const { return m_title; }

    // Chooses the window video mode among the display's modes; answers
    // whether the request was accepted. An accepted change re-creates an
    // existing window.
    bool setResolution(unsigned _width, unsigned _height, bool _fullscreen, unsigned _bitsPerPixel);
    // The same against given fullscreen modes (best first) and desktop mode.
    bool setResolution(unsigned _width, unsigned _height, bool _fullscreen, unsigned _bitsPerPixel,
                       const std::vector<sf::VideoMode>& _modes, const sf::VideoMode& _desktop);
    void setGameResolution(unsigned _width, unsigned _height, unsigned _bitsPerPixel);

    sf::VideoMode getVideoMode() const { return m_videoMode; }
    unsigned getWidth() const { return m_videoMode.width; }
    unsigned getHeight() const { return m_videoMode.height; }
    velkp::Vector2<int> getWindowSize() const;
    sf::VideoMode getGameVideoMode() const;
    velkp::Vector2<int> getGameResolution() const;
    // Offset (left, top) and scale (width, height) of the game image in the window.
    sf::FloatRect getViewport() const { return m_viewport; }
    void updateViewport();

    bool isFullscreen() const { return (m_style & 8u) != 0; }
    void setStyle(unsigned _style) { m_style = _style; }
    unsigned getStyle() const { return m_style; }
    void setContextSettings(const sf::ContextSettings& _settings) { m_contextSettings = _settings; }
    sf::ContextSettings getContextSettings() const { return m_contextSettings; }
    void setFramerateLimit(unsigned _limit);
    unsigned getFramerateLimit() const { return m_framerateLimit; }
    // An OpenGL flush, one thread at a time; nothing on a thread without a
    // current context.
    void flushGL();

    // Time, in seconds.
    void startClock();
    void tick();
    float getFrameTime() const { return m_frameTime; }
    float getElapsedTime() const;
    float getStartTime() const { return m_startTime; }
    float getPreviousTime() const { return m_previousTime; }
    float getCurrentTime() const { return m_currentTime; }
    // Test seam: every tick advances by this step instead of the clock, and
    // the elapsed time is the current time that the steps add up to (0, the
    // default, uses the clock).
    void setFixedFrameStep(float _step) { m_fixedStep = _step; }

    // Cameras, not owned.
    void addCamera(const std::string& _name, Camera* _camera);
    void removeCamera(const std::string& _name);
    void setCamera(Camera* _camera);
    Camera* setCurrentCamera(const std::string& _name);
    Camera* getCamera(const std::string& _name) const;
    // The current camera; without one, the render texture's view stands in
    // for it (only its view may be used), or null without a render texture.
    Camera* getCurrentCamera() const;
    void applyView();

    // Tint and fade.
    Color getTintColor() const { return m_tint; }
    void setTintColor(const Color& _color) { m_tint = _color; }
    void fadeTo(const Color& _color, float _duration);
    bool isFading() const { return m_fade != nullptr; }

    // Volumes, stored for the configuration.
    void setSoundVolume(float _volume) { m_soundVolume = _volume; }
    void setMusicVolume(float _volume) { m_musicVolume = _volume; }
    float getSoundVolume() const { return m_soundVolume; }
    float getMusicVolume() const { return m_musicVolume; }

private:
    SFMLManager();
    virtual ~SFMLManager();
    SFMLManager(const SFMLManager& _other) = delete;
    SFMLManager& operator=(const SFMLManager& _other) = delete;

    void openWindow();

    static SFMLManager* s_instance;

    std::string m_title;
    sf::RenderWindow* m_window;
    sf::RenderTexture* m_renderTexture;
    std::map<std::string, Camera*> m_cameras;
    Camera* m_currentCamera;
    mutable Camera m_standIn;
    sf::Clock m_clock;
    float m_startTime;
    float m_previousTime;
    float m_currentTime;
    float m_frameTime;
    float m_fixedStep;
    unsigned m_style;
    sf::ContextSettings m_contextSettings;
    sf::VideoMode m_videoMode;
    sf::VideoMode* m_gameVideoMode;
    sf::FloatRect m_viewport;
    sf::Mutex m_windowLock;
    float m_soundVolume;
    float m_musicVolume;
    unsigned m_framerateLimit;
    Color m_tint;
    ColorTransition* m_fade;
    tools::Mutex m_flushLock;
};

} // namespace velko

#endif
