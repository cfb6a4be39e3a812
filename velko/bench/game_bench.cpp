// An empty frame of the engine (window clock, input, event poll, physics,
// GUI pass, letterboxed draw of the 1920x1080 render texture, GUI sprite,
// display) against a raw SFML loop doing the same draws, and against the
// same engine frame without the GUI pass and sprite. Rounds of both run
// alternately in the same benchmark; the counter "ratio" is the engine's
// process CPU time per frame over the other loop's (1.0 = as fast). Run
// under Xvfb.
#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/text.h"
#include "velko/gui/guimanager.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int framesPerRound = 20;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Exposes one pass of the frame loop.
class FrameGame : public velko::Game {
public:
    void frame()
    {
        step();
        update();
        draw();
    }
};

// The same presentation written directly against the media library.
class RawLoop {
public:
    RawLoop() : m_window(sf::VideoMode(1920, 1080, 32), "raw", 7)
    {
        m_frame.create(1920, 1080);
        m_gui.create(1920, 1080);
        m_gui.clear(sf::Color(0, 0, 0, 0));
        m_gui.display();
        m_guiSprite.setTexture(m_gui.getTexture());
    }

    void frame()
    {
        sf::Event event;
        while (m_window.pollEvent(event)) {
        }
        m_frame.display();
        sf::Sprite sprite(m_frame.getTexture());
        sprite.setScale(1.0f, 1.0f);
        sprite.setPosition(0.0f, 0.0f);
        sprite.setColor(sf::Color::White);
        m_window.draw(sprite);
        m_guiSprite.setColor(sf::Color::White);
        m_guiSprite.setPosition(0.0f, 0.0f);
        m_window.draw(m_guiSprite);
        m_frame.clear(sf::Color::Black);
        m_window.display();
    }

private:
    sf::RenderWindow m_window;
    sf::RenderTexture m_frame;
    sf::RenderTexture m_gui;
    sf::Sprite m_guiSprite;
};

// The engine started on a 1920x1080 window without frame limit, in a
// scratch folder.
class BenchGame {
public:
    BenchGame() : m_dir(std::filesystem::temp_directory_path() / ("game_bench_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_dir);
        const std::string config = (m_dir / "velko.cfg").string();
        const std::string resources = (m_dir / "resources.cfg").string();
        std::ofstream(config) << "<velko><graphic><screen width='1920' height='1080'/></graphic></velko>\n";
        std::ofstream(resources) << "<resources></resources>\n";
        // The engine's default font is read from "../data/" in the game's folder.
        velko::Text::setDefaultFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        m_game.setInitHook([] {
            velko::SFMLManager::getInstance()->setFramerateLimit(0);
            return true;
        });
        m_started = m_game.init(config, resources);
        velko::SFMLManager::getInstance()->startClock();
    }
    ~BenchGame()
    {
        m_game.quit();
        std::filesystem::remove_all(m_dir);
    }
    bool isStarted() const { return m_started; }
    FrameGame& game() { return m_game; }

private:
    std::filesystem::path m_dir;
    FrameGame m_game;
    bool m_started = false;
};

void emptyFrame(benchmark::State& _state)
{
    BenchGame bench;
    if (!bench.isStarted()) {
        _state.SkipWithError("the engine did not start");
        return;
    }
    RawLoop raw;

    double engineTime = 0.0;
    double rawTime = 0.0;
    for (auto _ : _state) {
        double start = processSeconds();
        for (int i = 0; i < framesPerRound; ++i)
            bench.game().frame();
        engineTime += processSeconds() - start;
        start = processSeconds();
        for (int i = 0; i < framesPerRound; ++i)
            raw.frame();
        rawTime += processSeconds() - start;
    }
    _state.counters["ratio"] = engineTime / rawTime;
    _state.counters["engine_ms_per_frame"] =
        1000.0 * engineTime / static_cast<double>(_state.iterations() * framesPerRound);
    _state.counters["raw_ms_per_frame"] = 1000.0 * rawTime / static_cast<double>(_state.iterations() * framesPerRound);
}

// The GUI pass of an empty tree: the frame with the GUI manager set up
// against the frame with a manager that has no texture, which draws and
// shows nothing. Goal: ratio <= 1.1.
void guiPass(benchmark::State& _state)
{
    BenchGame bench;
    if (!bench.isStarted()) {
        _state.SkipWithError("the engine did not start");
        return;
    }
    double withTime = 0.0;
    double withoutTime = 0.0;
    for (auto _ : _state) {
        // One frame untimed after each switch: the texture's making and
        // clearing finish in the driver during the next frame.
        _state.PauseTiming();
        velko::GUIManager::getInstance()->init();
        bench.game().frame();
        _state.ResumeTiming();
        double start = processSeconds();
        for (int i = 0; i < framesPerRound; ++i)
            bench.game().frame();
        withTime += processSeconds() - start;

        _state.PauseTiming();
        velko::GUIManager::release();
        bench.game().frame();
        _state.ResumeTiming();
        start = processSeconds();
        for (int i = 0; i < framesPerRound; ++i)
            bench.game().frame();
        withoutTime += processSeconds() - start;
    }
    _state.counters["ratio"] = withTime / withoutTime;
    _state.counters["gui_ms_per_frame"] = 1000.0 * withTime / static_cast<double>(_state.iterations() * framesPerRound);
    _state.counters["no_gui_ms_per_frame"] =
        1000.0 * withoutTime / static_cast<double>(_state.iterations() * framesPerRound);
}

} // namespace

BENCHMARK(emptyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(5);
BENCHMARK(guiPass)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(10);
