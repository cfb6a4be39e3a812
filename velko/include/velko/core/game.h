#ifndef VELKO_CORE_GAME_H
#define VELKO_CORE_GAME_H

#include "velko/core/eventobserver.h"
#include "velkp/maths/vector2.h"

#include <functional>
#include <string>
#include <vector>

class TiXmlElement;

namespace sf {
class Sprite;
}

namespace velko {

class Cutscene;
class ScreenPostFX;

// The engine's main object: start-up in three stages, the frame loop of
// three steps, and the release of every singleton at quit. The game plugs in
// through three hooks.
class Game : public EventObserver {
public:
    typedef std::function<bool()> Hook;

    Game();
    // Deletes nothing it does not own: the post effects stay their owner's.
    ~Game() override;

    // Runs the three start-up stages, all of them; answers the running flag.
    bool init(const std::string& _configFile, const std::string& _resourceFile);
    // Frames while the running flag holds.
    void run();
    // The exit hook, then every singleton released in a fixed order.
    bool quit();

    // The next draw saves the frame, scaled to the size, to the path.
    void requestScreenshot(const std::string& _path, int _width, int _height);
    // Supplies the physics time step instead of the frame time; empty removes it.
    void setTimeFunction(std::function<float()> _function) { m_timeFunction = std::move(_function); }
    void setClearWindow(bool _clear) { m_clearWindow = _clear; }
    bool getClearWindow() const { return m_clearWindow; }
    // Shows the last frame again without updating anything.
    void present();

    // The game's hooks; an empty hook answers true.
    void setInitHook(Hook _hook) { m_initHook = std::move(_hook); }
    void setUpdateHook(Hook _hook) { m_updateHook = std::move(_hook); }
    void setExitHook(Hook _hook) { m_exitHook = std::move(_hook); }

    // Full-screen effects run over the frame in list order; not owned.
    std::vector<ScreenPostFX*>& getPostEffects() { return m_postEffects; }
    bool isRunning() const { return m_running; }
    velkp::Vector2<float> getPendingWindowSize() const { return m_pendingSize; }

    // Test seam: receives one word per start-up and quit step, in order.
    void setTrace(std::function<void(const std::string&)> _trace) { m_trace = std::move(_trace); }
    // Test seam: false leaves the window alone (no clear, copy or swap);
    // frames are still drawn, and screenshots taken, in the frame texture.
    static void setWindowShowsFrames(bool _shown) { s_windowShowsFrames = _shown; }

    // The cutscene that plays, null when none does.
    static Cutscene* getCurrentCutscene() { return s_currentCutscene; }
    static void setCurrentCutscene(Cutscene* _cutscene);

    // Play cutscene (160), whose data is the cutscene's name as a std::string:
    // loads "../../data/cutscenes/" + name and plays it; the one playing
    // before ends its current action and is deleted. A file that yields no
    // cutscene is reported.
    void onEvent(Event& _event) override;
    // Window closed (0) ends the loop; window resized (1) re-creates a
    // windowed window at the new size in the next update.
    void onWindowEvent(const WindowEvent& _event) override;

    virtual bool initHook();
    virtual bool updateHook();
    virtual bool quitHook();
    virtual bool loadResources();
    virtual void deleteCutscene();
    virtual void registerPrototypes();
    virtual bool loadConfig();
    virtual bool writeDefaultConfig();
    virtual void writeUserConfig(TiXmlElement* _root);
    virtual void readUserConfig(TiXmlElement* _root);

protected:
    bool initEngine();
    bool initGame();
    bool initScreen();
    bool step();
    bool update();
    bool draw();

private:
    void trace(const char* _step) const;
    // Shows the frame letterboxed in the window with the tint; a draw
    // step also updates the lights and the GUI and may take the screenshot.
    void presentFrame(bool _drawStep);
    void takeScreenshot(sf::Sprite& _sprite);

    bool m_screenshotRequested;
    std::string m_screenshotPath;
    int m_screenshotWidth;
    int m_screenshotHeight;
    velkp::Vector2<float> m_pendingSize;
    std::function<float()> m_timeFunction;
    bool m_clearWindow;
    std::string m_configFile;
    std::string m_resourceFile;
    std::vector<ScreenPostFX*> m_postEffects;
    bool m_running;
    Hook m_initHook;
    Hook m_updateHook;
    Hook m_exitHook;
    std::function<void(const std::string&)> m_trace;

    static Cutscene* s_currentCutscene;
    static bool s_windowShowsFrames;
};

// The program's run of a game: init, run, quit. Without an X display it
// prints one line naming what is missing and starts nothing. An exception
// that escapes is reported ("exception caught : " and its text, or "Unknown
// exception caught") before a key wait that returns at once without a
// terminal. Answers the process's exit code: 0, or 1 when there is no
// display, the start-up failed or an exception escaped.
int runGame(Game& _game, const std::string& _configFile, const std::string& _resourceFile);

} // namespace velko

#endif
