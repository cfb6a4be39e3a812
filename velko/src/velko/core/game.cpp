/*
 * Brings the engine up, runs the frame loop and takes the engine down again. runGame calls init,
 * run and quit in that order; m_running carries failure between them, so a failed init ends the
 * loop before its first frame while quit still runs. A frame polls events and moves the physics,
 * then runs the game's hook and the cutscene, then presents the frame texture. Resizes and
 * screenshots are only stored when asked for, and carried out at a fixed point of the frame.
 */
#include "velko/core/game.h"

#include "platform/console.h"
#include "platform/display.h"
#include "utils/exception.h"
#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "velko/ai/cutscene.h"
#include "velko/core/configfile.h"
#include "velko/core/eventmanager.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/mapmanager.h"
#include "velko/core/screenpostfx.h"
#include "velko/core/scripttypes.h"
#include "velko/core/sfmlmanager.h"
#include "velko/core/statmanager.h"
#include "velko/environment/mapbackgroundqueue.h"
#include "velko/graphic/particle/basics/particlemanager.h"
#include "velko/graphic/sprite.h"
#include "velko/gui/guimanager.h"
#include "velko/light/lightmanager.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"
#include "velkp/maths/trigtable.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstdio>
#include <tinyxml.h>

namespace velko {

namespace {

// Observers are looked up by the event's type number, so this and the next value have to equal
// WindowEvent::Closed and WindowEvent::Resized for onWindowEvent to be reached.
const int kWindowClosed = 0;
const int kWindowResized = 1;
const int kPlayCutscene = 160;
const char* const kCutsceneFolder = "../../data/cutscenes/";

} // namespace

// Owned here: deleteCutscene deletes it when it finishes, is replaced or the game quits.
Cutscene* Game::s_currentCutscene = nullptr;
// When false, frames are still composed and screenshots still taken, but the window is neither
// cleared, drawn to nor displayed.
bool Game::s_windowShowsFrames = true;

// A pending size of -1 by -1 means that no resize is waiting; update tests for it and puts it
// back.
Game::Game()
    : m_screenshotRequested(false),
      m_screenshotPath("./screenshot.jpg"),
      m_screenshotWidth(128),
      m_screenshotHeight(128),
      m_pendingSize(-1.0f, -1.0f),
      m_clearWindow(false),
      m_configFile("velko.cfg"),
      m_resourceFile("resources.cfg"),
      m_running(true)
{
}

Game::~Game() = default;

// The pointer is taken over as it is and later deleted by deleteCutscene, so it must come from
// new.
void Game::setCurrentCutscene(Cutscene* _cutscene)
{
    s_currentCutscene = _cutscene;
}

// Called before a step starts, so the last name reported is the step that hung or threw.
void Game::trace(const char* _step) const
{
    if (m_trace)
        m_trace(_step);
}

// Each stage runs even if an earlier one failed, and the results are joined into m_running: a
// false from initEngine stays false though initGame and initScreen succeed.
bool Game::init(const std::string& _configFile, const std::string& _resourceFile)
{
    m_configFile = _configFile;
    m_resourceFile = _resourceFile;
    bool engine = initEngine();
    m_running = m_running && engine;
    bool game = initGame();
    m_running = m_running && game;
    bool screen = initScreen();
    m_running = m_running && screen;
    return m_running;
}

bool Game::initEngine()
{
    bool ok = true;
    ConfigFile::setDefinitionMode(DataManager::getInstance()->getDefinitionMode());
    try {
        // A false result makes init fail, whereas LoadingFailed is recovered from below by writing
        // a default file and reading it back.
        ok = loadConfig();
    } catch (const tools::LoadingFailed& _error) {
        tools::logWarning("%s\n", _error.what());
        tools::logWarning("Generating %s with default config\n", m_configFile.c_str());
        if (!writeDefaultConfig())
            tools::logError("Unable to write %s: starting with the default settings\n", m_configFile.c_str());
        // A default file that cannot be read back leaves the defaults in memory.
        try {
            loadConfig();
        } catch (const tools::LoadingFailed& _again) {
            tools::logError("%s\nStarting with the default settings\n", _again.what());
        }
        ok = true;
    } catch (...) {
        // The throw skipped the assignment, so ok is still true and start-up goes on.
        tools::logWarning("Unknown exception caught\n");
    }
    // The mode went from the data manager to ConfigFile before the read; it is handed back here,
    // before loadResources runs.
    DataManager::getInstance()->setDefinitionMode(ConfigFile::getDefinitionMode());

    trace("resource queue");
    ResourceBackgroundQueue::getInstance()->init();
    trace("window manager");
    SFMLManager::getInstance();
    trace("input manager");
    InputManager::getInstance();
    trace("light manager");
    LightManager::getInstance();
    trace("identity registry");
    IdentifiableManager::getInstance();
    trace("physics manager");
    velkp::PhysicManager::getInstance();

    trace("script types");
    registerPrototypes();

    trace("observers");
    EventManager* events = EventManager::getInstance();
    // Window events come back through onWindowEvent, cutscene requests through onEvent. quit drops
    // these registrations.
    events->addObserver(kWindowClosed, this);
    events->addObserver(kWindowResized, this);
    events->addObserver(kPlayCutscene, this);

    trace("data manager");
    DataManager::getInstance();
    trace("particle manager");
    ParticleManager::getInstance()->init();
    trace("trigonometry table");
    velkp::TrigTable::getInstance();

    trace("resources");
    loadResources();
    return ok;
}

bool Game::initGame()
{
    trace("resource worker");
    ResourceBackgroundQueue::getInstance()->startWorkers();
    trace("window");
    SFMLManager::getInstance()->createWindow();
    trace("gui");
    GUIManager::getInstance()->init();
    trace("input");
    InputManager::getInstance()->init();
    trace("init hook");
    // Last, so that the game's hook finds the window, GUI and input already set up.
    bool result = initHook();
    return m_running && result;
}

bool Game::initScreen()
{
    trace("view");
    SFMLManager::getInstance()->applyView();
    trace("physics pause");
    velkp::PhysicManager::getInstance()->skipNextUpdate();
    return true;
}

// m_running is tested only between frames, so a step that returns false or a closed window still
// lets update and draw finish the current frame. Joining each result with m_running keeps a later
// true from undoing an earlier stop.
void Game::run()
{
    SFMLManager::getInstance()->startClock();
    while (m_running) {
        bool result = step();
        m_running = m_running && result;
        result = update();
        m_running = m_running && result;
        result = draw();
        m_running = m_running && result;
    }
}

bool Game::step()
{
    SFMLManager* manager = SFMLManager::getInstance();
    manager->tick();
    InputManager::getInstance()->update();
    EventManager::getInstance()->pollEvents();
    if (m_clearWindow && s_windowShowsFrames && manager->getWindow())
        manager->getWindow()->clear(sf::Color(0, 0, 0, 255));
    // A time function, if set, replaces the measured frame time for the physics only; the cutscene
    // in update keeps using the measured one.
    float dt = m_timeFunction ? m_timeFunction() : manager->getFrameTime();
    velkp::PhysicManager::getInstance()->update(dt);
    return true;
}

bool Game::update()
{
    bool result = updateHook();
    ResourceBackgroundQueue::getInstance()->update();
    SFMLManager* manager = SFMLManager::getInstance();
    if (s_currentCutscene) {
        s_currentCutscene->update(manager->getFrameTime());
        if (s_currentCutscene->isFinished())
            deleteCutscene();
    }
    // Applies the size onWindowEvent stored, outside event delivery. Only the last one of a frame
    // counts: 800x600 followed by 1024x768 gives a single setResolution to 1024x768.
    if (m_pendingSize.getX() != -1.0f && m_pendingSize.getY() != -1.0f) {
        manager->setResolution(static_cast<unsigned>(m_pendingSize.getX()), static_cast<unsigned>(m_pendingSize.getY()),
                               manager->isFullscreen(), manager->getVideoMode().bitsPerPixel);
        m_pendingSize = velkp::Vector2<float>(-1.0f, -1.0f);
    }
    return result;
}

bool Game::draw()
{
    presentFrame(true);
    // Cleared only now, so the events of this frame stay in the list while update and its hook
    // run.
    EventManager::getInstance()->clearEvents();
    // Resources unloaded during the frame are deleted once it is over.
    DataManager::getInstance()->deleteUnloadedResources();
    return true;
}

// Shows the frame texture without a draw step: lights are rendered but not updated, the GUI is not
// redrawn, and a requested screenshot and the event list wait for the next draw.
void Game::present()
{
    presentFrame(false);
}

void Game::presentFrame(bool _drawStep)
{
    SFMLManager* manager = SFMLManager::getInstance();
    sf::RenderWindow* window = manager->getWindow();
    sf::RenderTexture* frame = manager->getRenderTexture();
    // Without a window or frame texture nothing is shown, and a requested screenshot stays
    // pending.
    if (!window || !frame)
        return;

    LightManager* lights = LightManager::getInstance();
    if (lights->isEnabled()) {
        if (_drawStep)
            lights->update();
        lights->render();
        lights->draw(*frame);
    }
    if (_drawStep)
        GUIManager::getInstance()->draw();

    sf::RenderTexture* target = frame;
    // Without shader support the effects are skipped and the frame texture itself is shown.
    if (sf::Shader::isAvailable())
        target = &ScreenPostFX::applyChain(m_postEffects, *frame);
    // A render texture has to be displayed before its texture holds what was drawn into it.
    target->display();
    sf::Sprite sprite(target->getTexture(), sf::IntRect(0, 0, static_cast<int>(target->getSize().x),
                                                        static_cast<int>(target->getSize().y)));

    const sf::FloatRect viewport = manager->getViewport();
    const sf::Color tint = manager->getTintColor();
    // The viewport's width and height serve as scale factors, its left and top as a position: a
    // width of 0.5 shows a 1280 wide texture 640 wide.
    sprite.setScale(viewport.width, viewport.height);
    sprite.setPosition(viewport.left, viewport.top);
    sprite.setColor(tint);
    if (s_windowShowsFrames)
        window->draw(sprite);

    // Comes after the window draw because takeScreenshot changes the sprite's scale and position,
    // and before the GUI, which is therefore not in the picture. The tint is.
    if (_drawStep && m_screenshotRequested) {
        m_screenshotRequested = false;
        takeScreenshot(sprite);
    }

    // A blank GUI texture would change nothing.
    GUIManager* guiManager = GUIManager::getInstance();
    sf::Sprite* gui = guiManager->isBlank() || !s_windowShowsFrames ? nullptr : guiManager->getSprite();
    if (gui) {
        gui->setColor(tint);
        gui->setPosition(viewport.left, viewport.top);
        window->draw(*gui);
    }

    // The frame texture is cleared for the next frame's drawing, also when
    // an effect's texture was shown.
    target->clear(sf::Color(0, 0, 0, 255));
    if (target != frame)
        frame->clear(sf::Color(0, 0, 0, 255));
    if (s_windowShowsFrames)
        window->display();
}

void Game::takeScreenshot(sf::Sprite& _sprite)
{
    if (m_screenshotWidth <= 0 || m_screenshotHeight <= 0) {
        tools::logError("Screenshot of %dx%d not taken\n", m_screenshotWidth, m_screenshotHeight);
        return;
    }
    const sf::Vector2u size = _sprite.getTexture()->getSize();
    // Each axis is scaled on its own, so the picture fills the shot without keeping its
    // proportions: 1280x720 into 128x128 gives factors of 0.1 and about 0.178.
    _sprite.setScale(static_cast<float>(m_screenshotWidth) / static_cast<float>(size.x),
                     static_cast<float>(m_screenshotHeight) / static_cast<float>(size.y));
    _sprite.setPosition(0.0f, 0.0f);

    sf::RenderTexture shot;
    if (!shot.create(static_cast<unsigned>(m_screenshotWidth), static_cast<unsigned>(m_screenshotHeight),
                     sf::ContextSettings())) {
        tools::logError("Screenshot of %dx%d not taken\n", m_screenshotWidth, m_screenshotHeight);
        return;
    }
    shot.clear(sf::Color(0, 0, 0, 255));
    shot.draw(_sprite);
    shot.display();
    const sf::Image image = shot.getTexture().copyToImage();

    // Saved beside the path under a temporary name with the same extension
    // (which picks the format), then renamed over it.
    std::string::size_type dot = m_screenshotPath.find_last_of('.');
    std::string::size_type slash = m_screenshotPath.find_last_of('/');
    // A dot before the last slash belongs to a folder, not to an extension. "./screenshot.jpg"
    // becomes "./screenshot.writing.jpg", while "./shots/pic" has its last dot at 0 and its slash
    // at 7, so the suffix goes at the end: "./shots/pic.writing".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = m_screenshotPath.size();
    const std::string temporary =
        m_screenshotPath.substr(0, dot) + ".writing" + m_screenshotPath.substr(dot);
    // Only the rename touches the final path, so a save that fails leaves an earlier screenshot
    // there as it was.
    if (!image.saveToFile(temporary) || std::rename(temporary.c_str(), m_screenshotPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        tools::logError("Unable to save the screenshot %s\n", m_screenshotPath.c_str());
    }
}

// Only records the request, which the next draw carries out. A second request before then replaces
// the first, and a size of zero or less is refused when the shot is taken.
void Game::requestScreenshot(const std::string& _path, int _width, int _height)
{
    m_screenshotPath = _path;
    m_screenshotWidth = _width;
    m_screenshotHeight = _height;
    m_screenshotRequested = true;
}

bool Game::quit()
{
    trace("exit hook");
    // Runs first, while the managers still exist; its result does not stop the shutdown.
    quitHook();
    deleteCutscene();

    trace("resource queue");
    ResourceBackgroundQueue::releaseInstance();
    trace("map queue");
    MapBackgroundQueue::destroyInstance();
    trace("window closed");
    SFMLManager::getInstance()->closeWindow();
    trace("script manager");
    ScriptManager::destroyInstance();
    trace("particle manager");
    ParticleManager::release();
    trace("map manager");
    MapManager::destroyInstance();
    trace("gui manager");
    GUIManager::release();
    trace("observers");
    EventManager::getInstance()->removeAllObservers();
    trace("resources");
    DataManager::getInstance()->releaseAll();
    trace("window destroyed");
    SFMLManager::getInstance()->destroyWindow();
    trace("physics manager");
    velkp::PhysicManager::destroyInstance();
    trace("light manager");
    LightManager::release();
    trace("particle manager");
    ParticleManager::release();
    trace("input manager");
    InputManager::destroyInstance();
    trace("event manager");
    // Nothing below may ask for the event manager, since getInstance would create a new one.
    EventManager::destroyInstance();
    trace("data manager");
    DataManager::releaseInstance();
    trace("window manager");
    SFMLManager::destroyInstance();
    trace("statistics manager");
    StatManager::destroyInstance();
    trace("identity registry");
    IdentifiableManager::release();
    return true;
}

void Game::onWindowEvent(const WindowEvent& _event)
{
    if (_event.type == WindowEvent::Closed) {
        // Ends the loop after the current frame.
        m_running = false;
    } else if (_event.type == WindowEvent::Resized) {
        SFMLManager* manager = SFMLManager::getInstance();
        if (manager->isFullscreen())
            return;
        // The window reports its own size once it is created: nothing to do.
        if (_event.size.width == manager->getWidth() && _event.size.height == manager->getHeight())
            return;
        m_pendingSize = velkp::Vector2<float>(static_cast<float>(_event.size.width),
                                              static_cast<float>(_event.size.height));
    }
}

void Game::onEvent(Event& _event)
{
    if (_event.getType() != kPlayCutscene || !_event.getData())
        return;
    // Whoever sends this event must point its data at a std::string holding the file name relative
    // to the cutscene folder.
    const std::string& name = *static_cast<const std::string*>(_event.getData());
    // The replaced cutscene's current action ends first (a dialogue hides
    // its box).
    if (s_currentCutscene)
        s_currentCutscene->endCurrent();
    // Done before loading, so a file without a cutscene leaves none playing.
    deleteCutscene();
    const std::string path = kCutsceneFolder + name;
    ScriptManager* scripts = ScriptManager::getInstance();
    tools::Scriptable* loaded = scripts->loadScriptFile(path);
    // A template stays the script manager's.
    const bool owned = loaded && !scripts->ownsObject(loaded);
    // Stays null for a file that gave no object, for a template and for an object of another type;
    // only the last is deleted below.
    Cutscene* cutscene = owned ? dynamic_cast<Cutscene*>(loaded) : nullptr;
    if (!cutscene) {
        tools::logError("Cutscene file %s holds no cutscene\n", path.c_str());
        if (owned)
            delete loaded;
        return;
    }
    // Set before play, so code that play runs already finds it as the current cutscene.
    s_currentCutscene = cutscene;
    cutscene->play();
}

bool Game::initHook()
{
    return m_initHook ? m_initHook() : true;
}

// A false from the callback ends the loop after this frame; with no callback the game goes on.
bool Game::updateHook()
{
    return m_updateHook ? m_updateHook() : true;
}

bool Game::quitHook()
{
    return m_exitHook ? m_exitHook() : true;
}

bool Game::loadResources()
{
    return DataManager::getInstance()->loadResourcesConfig(m_resourceFile);
}

// Can be called with no cutscene, as deleting null does nothing; the reset keeps update from using
// a deleted one.
void Game::deleteCutscene()
{
    delete s_currentCutscene;
    s_currentCutscene = nullptr;
}

void Game::registerPrototypes()
{
    ScriptManager* scripts = ScriptManager::getInstance();
    scripts->init();
    registerEngineScriptTypes(*scripts);
}

bool Game::loadConfig()
{
    return ConfigFile::read(m_configFile, [this](TiXmlElement* _root) { readUserConfig(_root); });
}

// Whatever writeUserConfig adds must suit readUserConfig: after a failed read, initEngine writes
// the defaults here and loads them straight back.
bool Game::writeDefaultConfig()
{
    ConfigFile::setDefinitionMode(DataManager::getInstance()->getDefinitionMode());
    return ConfigFile::write(m_configFile, [this](TiXmlElement* _root) { writeUserConfig(_root); });
}

// Returns 0 only if init succeeded and nothing threw. A missing display returns 1 before the game
// is touched.
int runGame(Game& _game, const std::string& _configFile, const std::string& _resourceFile)
{
    // The media library aborts the process when its window finds no display.
    // The check's connection stays open until the game is over: a server
    // that resets when its last client leaves would otherwise go down just
    // before the window opens its own.
    const platform::DisplayCheck display;
    if (!display.missing().empty()) {
        tools::logError("%s\n", display.missing().c_str());
        return 1;
    }
    try {
        const bool started = _game.init(_configFile, _resourceFile);
        _game.run();
        _game.quit();
        return started ? 0 : 1;
    } catch (const std::exception& _error) {
        tools::logWarning("exception caught : %s\n", _error.what());
    } catch (...) {
        tools::logWarning("Unknown exception caught\n");
    }
    // Shows buffered messages before the wait for a key holds the process.
    std::fflush(stdout);
    platform::waitForKey();
    return 1;
}

void Game::writeUserConfig(TiXmlElement* _root)
{
    (void)_root;
}

void Game::readUserConfig(TiXmlElement* _root)
{
    (void)_root;
}

} // namespace velko
