// The front end's screens at full speed: the game runs on the generated data
// without a frame limit (its clock fixed at 1/60 s a frame), is led by
// injected input to the main menu, the credits, the lobby, the ship
// selection and the options panel, and times 300 frames on each after 30
// to settle. A bare media-library frame of the same size (a 1920x1080 render
// texture drawn to a 1920x1080 window) is timed before and after the game.
// Per screen: "fps" and "ms" (mean frame), "p99_ms", "bare_ms", "ratio"
// (the screen's mean frame over the bare one) and "gui" (1 when the GUI
// texture was composited in the screen's frames, 0 when the GUI pass drew
// nothing). The sprite draws' shortcuts (leaving out work that changes no
// pixel) are turned off and on in turns of a few frames on each screen:
// "draws:1" times the frames with them, "draws:0" those without, and
// "vs_full" is the first's mean frame over the second's. Goal: 60 fps on
// every screen. Run under Xvfb; reads the
// generated data: <exe>/../../run and data, or the "data" folder named by
// ZMARA_GAME_DATA (with its "run" beside it).
#include "frontend/gamemain.h"
#include "frontend/optionsoverlay.h"
#include "frontend/statemachine.h"

#include "velko/core/displaythreads.h"
#include "velko/core/eventmanager.h"
#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/sprite.h"
#include "velko/gui/guimanager.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Window/Event.hpp>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSettleFrames = 30;
constexpr int kTimedFrames = 300;
// Turns of the shortcuts: the first frames of a turn still show the
// draws of the turn before and are not counted.
constexpr int kTurnFrames = 10;
constexpr int kTurnLead = 2;

enum Screen { ScreenMenu, ScreenCredits, ScreenLobby, ScreenShips, ScreenOptions, ScreenCount };
constexpr const char* kScreenNames[ScreenCount] = {"menu", "credits", "lobby", "ships", "options"};

struct ScreenTimes {
    std::vector<double> frames[2]; // seconds, without and with the shortcuts
    bool guiDrawn = false;
};

struct RunResult {
    bool ran = false;
    std::string error;
    ScreenTimes screens[ScreenCount];
    double bareSeconds = 0.0; // mean bare frame
};

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The bare frame: what the engine must at least do to show a 1920x1080
// picture in a 1920x1080 window.
double bareFrameSeconds()
{
    sf::RenderWindow window(sf::VideoMode(1920, 1080, 32), "bare", sf::Style::None);
    sf::RenderTexture frame;
    if (!window.isOpen() || !frame.create(1920, 1080))
        return 0.0;
    window.setFramerateLimit(0);
    const auto one = [&] {
        sf::Event event;
        while (window.pollEvent(event)) {
        }
        frame.display();
        window.draw(sf::Sprite(frame.getTexture()));
        frame.clear(sf::Color::Black);
        window.display();
    };
    for (int i = 0; i < kSettleFrames; ++i)
        one();
    const double start = now();
    for (int i = 0; i < kTimedFrames; ++i)
        one();
    return (now() - start) / kTimedFrames;
}

// A private run folder whose entries link to the build's, beside a link to
// the data: what the game writes stays out of the build.
bool enterRunFolder(fs::path& _root)
{
    const char* given = std::getenv("ZMARA_GAME_DATA");
    const fs::path data = given != nullptr ? fs::absolute(given)
                                           : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
    const fs::path run = data.parent_path() / "run";
    if (!fs::exists(run / "resources.cfg") || !fs::exists(data / "Sprites"))
        return false;
    _root = fs::temp_directory_path() / ("zmara_frontend_bench_" + std::to_string(::getpid()));
    fs::create_directories(_root / "run");
    for (const fs::directory_entry& entry : fs::directory_iterator(run))
        fs::create_symlink(entry.path(), _root / "run" / entry.path().filename());
    fs::create_directory_symlink(data, _root / "data");
    // The options panel's spelling of the data folder.
    fs::create_directory_symlink(data, _root / "Data");
    fs::current_path(_root / "run");
    return true;
}

void inject(const sf::Event& _event)
{
    velko::EventManager::getInstance()->injectEvent(_event);
}

void injectKey(sf::Keyboard::Key _key, bool _pressed)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
    event.key = sf::Event::KeyEvent{_key, false, false, false, false};
    inject(event);
}

void injectMouse(sf::Event::EventType _type, int _x, int _y)
{
    sf::Event event;
    event.type = _type;
    if (_type == sf::Event::MouseMoved)
        event.mouseMove = sf::Event::MouseMoveEvent{_x, _y};
    else
        event.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, _x, _y};
    inject(event);
}

// One step runs after a frame and answers whether the next step follows.
using Step = std::function<bool()>;

Step act(std::function<void()> _action)
{
    return [_action] {
        _action();
        return true;
    };
}

Step waitFor(int _state)
{
    return [_state] { return getState() == _state; };
}

void press(std::vector<Step>& _steps, sf::Keyboard::Key _key)
{
    _steps.push_back(act([_key] { injectKey(_key, true); }));
    _steps.push_back(act([_key] { injectKey(_key, false); }));
}

void click(std::vector<Step>& _steps, int _x, int _y)
{
    _steps.push_back(act([_x, _y] {
        injectMouse(sf::Event::MouseMoved, _x, _y);
        injectMouse(sf::Event::MouseButtonPressed, _x, _y);
    }));
    _steps.push_back(act([_x, _y] { injectMouse(sf::Event::MouseButtonReleased, _x, _y); }));
}

// Settles, then records the time of every frame into _times, turning the
// draws' shortcuts off and on in turns.
Step timeScreen(ScreenTimes& _times)
{
    auto frame = std::make_shared<int>(0);
    auto last = std::make_shared<double>(0.0);
    return [&_times, frame, last] {
        const double at = now();
        const int timed = *frame - kSettleFrames;
        if (timed > 0) {
            const int turn = (timed - 1) / kTurnFrames;
            if ((timed - 1) % kTurnFrames >= kTurnLead)
                _times.frames[turn % 2].push_back(at - *last);
        }
        if (timed >= 0) {
            const velko::GUIManager* gui = velko::GUIManager::getInstance();
            _times.guiDrawn = _times.guiDrawn || !gui->isBlank();
        }
        velko::Sprite::setDrawShortcuts(timed < 0 || (timed / kTurnFrames) % 2 == 1);
        *last = at;
        const bool done = ++*frame > kSettleFrames + 2 * kTimedFrames;
        if (done)
            velko::Sprite::setDrawShortcuts(true);
        return done;
    };
}

RunResult runScreens()
{
    RunResult result;
    fs::path root;
    if (!enterRunFolder(root)) {
        result.error = "no generated data (build the gamedata target or set ZMARA_GAME_DATA)";
        return result;
    }
    velko::initDisplayThreads();
    velkp::TrigTable::setFixedSeed(20261214);
    const double bareBefore = bareFrameSeconds();

    std::vector<Step> s;
    // A typed character skips the intro.
    s.push_back(act([] {}));
    s.push_back(act([] {
        sf::Event typed;
        typed.type = sf::Event::TextEntered;
        typed.text.unicode = 'x';
        inject(typed);
    }));
    s.push_back(waitFor(StateMainMenu));
    s.push_back(act([] { injectMouse(sf::Event::MouseMoved, 1000, 200); }));
    s.push_back(timeScreen(result.screens[ScreenMenu]));
    click(s, 400, 850);
    s.push_back(waitFor(StateCredits));
    s.push_back(act([] { injectMouse(sf::Event::MouseMoved, 1000, 1040); }));
    s.push_back(timeScreen(result.screens[ScreenCredits]));
    press(s, sf::Keyboard::Escape);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(act([] { injectMouse(sf::Event::MouseMoved, 1000, 1040); }));
    s.push_back(act([] {}));
    press(s, sf::Keyboard::Return);
    s.push_back(waitFor(StateLobby));
    s.push_back(timeScreen(result.screens[ScreenLobby]));
    click(s, 1664, 936);
    s.push_back(waitFor(StateShipSelect));
    s.push_back(act([] { injectMouse(sf::Event::MouseMoved, 1000, 200); }));
    s.push_back(timeScreen(result.screens[ScreenShips]));
    press(s, sf::Keyboard::Escape);
    s.push_back(waitFor(StateLobby));
    press(s, sf::Keyboard::Escape);
    s.push_back(waitFor(StateMainMenu));
    click(s, 400, 700);
    s.push_back([] { return optionsScreen().phase == OptionsPhaseOpen; });
    s.push_back(timeScreen(result.screens[ScreenOptions]));

    {
        velko::Game game;
        gameInstallHooks(game);
        std::size_t next = 0;
        int waited = 0;
        game.setUpdateHook([&] {
            const bool alive = gameUpdateHook();
            if (next < s.size() && s[next]()) {
                ++next;
                waited = 0;
            }
            // A wait that does not end stops the run.
            return alive && next < s.size() && ++waited < 1200;
        });
        if (game.init("velko.cfg", "resources.cfg")) {
            velko::SFMLManager::getInstance()->setFramerateLimit(0);
            velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 60.0f);
            game.run();
            result.ran = next == s.size();
            if (!result.ran)
                result.error = "the run stopped at step " + std::to_string(next);
        } else {
            result.error = "the game did not start";
        }
        game.quit();
    }
    result.bareSeconds = (bareBefore + bareFrameSeconds()) / 2.0;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
    return result;
}

const RunResult& screens()
{
    static const RunResult result = runScreens();
    return result;
}

void frontEndScreen(benchmark::State& _state)
{
    if (!std::getenv("DISPLAY")) {
        _state.SkipWithError("no display");
        return;
    }
    const RunResult& run = screens();
    if (!run.ran || run.bareSeconds <= 0.0) {
        _state.SkipWithError(run.error.empty() ? "no bare frame" : run.error.c_str());
        return;
    }
    const ScreenTimes& times = run.screens[_state.range(0)];
    const bool shortcuts = _state.range(1) != 0;
    const auto meanOf = [](const std::vector<double>& _frames) {
        double total = 0.0;
        for (double frame : _frames)
            total += frame;
        return total / static_cast<double>(_frames.size());
    };
    std::vector<double> sorted = times.frames[shortcuts ? 1 : 0];
    std::sort(sorted.begin(), sorted.end());
    const double mean = meanOf(sorted);
    for (auto _ : _state)
        _state.SetIterationTime(mean);
    _state.SetLabel(kScreenNames[_state.range(0)]);
    _state.counters["fps"] = 1.0 / mean;
    _state.counters["ms"] = 1000.0 * mean;
    _state.counters["p99_ms"] = 1000.0 * sorted[sorted.size() * 99 / 100];
    _state.counters["bare_ms"] = 1000.0 * run.bareSeconds;
    _state.counters["ratio"] = mean / run.bareSeconds;
    _state.counters["gui"] = times.guiDrawn ? 1.0 : 0.0;
    if (shortcuts)
        _state.counters["vs_full"] = mean / meanOf(times.frames[0]);
}

} // namespace

BENCHMARK(frontEndScreen)
    ->ArgNames({"screen", "draws"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, ScreenCount - 1, 1), {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
