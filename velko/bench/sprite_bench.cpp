// 1,000, 10,000 and 50,000 textured sprites drawn per frame into a
// 1920x1080 render texture and into a 1920x1080 window ("drawSpritesInWindow"),
// as engine sprites and as the media library's sprites of the same image and
// places; one vertex array holding every quad is the ideal. Rounds of all three run alternately; the counters are the
// medians over the rounds of the engine sprites' time per frame over the
// media library's ("ratio", 1.0 = as fast) and of the batch's over the
// media library's ("batchRatio"). 200 texts per frame, clipped and
// unclipped: "clippedRatio" is the clipped texts' time over the unclipped.
// 100 large sprites mostly outside the target ("drawLargeSprites").
// Run under Xvfb.
#include "benchhelpers.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kTexts = 200;
constexpr int kFramesPerRound = 5;

template <typename Body>
double timed(Body _body)
{
    auto begin = std::chrono::steady_clock::now();
    _body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Waits for the drawing to be done by reading the pixels back.
void finish(sf::RenderTexture& _target)
{
    _target.getTexture().copyToImage();
}

void finish(sf::RenderWindow& _window)
{
    static sf::Texture s_grab;
    if (s_grab.getSize() != _window.getSize())
        s_grab.create(_window.getSize().x, _window.getSize().y);
    s_grab.update(_window);
    s_grab.copyToImage();
}

template <typename Target, typename Draw>
double frames(Target& _target, Draw _draw)
{
    return timed([&] {
        for (int f = 0; f < kFramesPerRound; ++f) {
            _target.clear();
            _draw();
            _target.display();
        }
        finish(_target);
    });
}

// The middle of the rounds' ratios: one round slowed by the machine's load
// does not move it.
double median(std::vector<double> _values)
{
    std::sort(_values.begin(), _values.end());
    const std::size_t middle = _values.size() / 2;
    return _values.size() % 2 ? _values[middle] : (_values[middle - 1] + _values[middle]) / 2.0;
}

bool haveDisplay(benchmark::State& _state)
{
    if (!bench::haveDisplay(_state))
        return false;
    // One display connection for the whole run: the display server may
    // reset when the last one closes between two benchmarks.
    static const sf::Context s_context;
    return true;
}

bool makeTarget(benchmark::State& _state, sf::RenderTexture& _target)
{
    if (!haveDisplay(_state))
        return false;
    if (!_target.create(1920, 1080)) {
        _state.SkipWithError("no render texture");
        return false;
    }
    return true;
}

template <typename Target>
void drawSpritesInto(benchmark::State& _state, Target& _target)
{
    sf::Image pixels;
    pixels.create(32, 32, sf::Color(200, 120, 40, 255));
    auto* image = new velko::Image("bench", "");
    image->loadFromImage(pixels);
    velko::ResourcePtr handle(static_cast<velko::Resource*>(image));

    const int count = static_cast<int>(_state.range(0));
    std::vector<std::unique_ptr<velko::Sprite>> ours;
    std::vector<sf::Sprite> theirs;
    sf::VertexArray batch(sf::Quads);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 37) % 1890);
        const float y = static_cast<float>((i * 53) % 1050);
        ours.push_back(std::make_unique<velko::Sprite>(handle));
        ours.back()->setPosition(x, y);
        sf::Sprite sprite(*image);
        sprite.setPosition(x, y);
        theirs.push_back(sprite);
        batch.append(sf::Vertex(sf::Vector2f(x, y), sf::Vector2f(0, 0)));
        batch.append(sf::Vertex(sf::Vector2f(x, y + 32), sf::Vector2f(0, 32)));
        batch.append(sf::Vertex(sf::Vector2f(x + 32, y + 32), sf::Vector2f(32, 32)));
        batch.append(sf::Vertex(sf::Vector2f(x + 32, y), sf::Vector2f(32, 0)));
    }
    std::vector<double> ratios;
    std::vector<double> batchRatios;
    for (auto _ : _state) {
        const double time = frames(_target, [&] {
            for (const auto& sprite : ours)
                _target.draw(*sprite);
        });
        const double baselineTime = frames(_target, [&] {
            for (const sf::Sprite& sprite : theirs)
                _target.draw(sprite);
        });
        const double batchTime = frames(_target, [&] { _target.draw(batch, sf::RenderStates(image)); });
        ratios.push_back(time / baselineTime);
        batchRatios.push_back(batchTime / baselineTime);
        _state.SetIterationTime(time / kFramesPerRound);
    }
    _state.counters["ratio"] = median(ratios);
    _state.counters["batchRatio"] = median(batchRatios);
}

void drawSprites(benchmark::State& _state)
{
    sf::RenderTexture target;
    if (makeTarget(_state, target))
        drawSpritesInto(_state, target);
}

void drawSpritesInWindow(benchmark::State& _state)
{
    if (!haveDisplay(_state))
        return;
    sf::RenderWindow window(sf::VideoMode(1920, 1080), "sprites", sf::Style::None);
    if (!window.isOpen()) {
        _state.SkipWithError("no window");
        return;
    }
    drawSpritesInto(_state, window);
}

// Six 32x32 cells of a strip, each shown for its own time.
constexpr int kCells = 6;
constexpr float kPauses[kCells] = {40.0f, 60.0f, 50.0f, 80.0f, 30.0f, 70.0f};
constexpr float kStep = 0.016f;

struct PlainAnimated {
    sf::Sprite sprite;
    float elapsed = 0.0f;
    int cell = 0;
};

// What a game pays for animated sprites: 10,000 engine sprites, each with
// an animation cursor, stepped and drawn per frame, against media library
// sprites whose texture rectangle a hand-written loop switches on the same
// timings. The counter "ratio" is the engine's time over the loop's.
void drawAnimatedSprites(benchmark::State& _state)
{
    sf::RenderTexture target;
    if (!makeTarget(_state, target))
        return;
    sf::Image pixels;
    pixels.create(32 * kCells, 32, sf::Color(40, 160, 220, 255));
    auto* image = new velko::Image("strip", "");
    image->loadFromImage(pixels);
    velko::ResourcePtr handle(static_cast<velko::Resource*>(image));
    velko::Animation animation;
    animation.setLoops(-1);
    sf::IntRect cells[kCells];
    for (int c = 0; c < kCells; ++c) {
        cells[c] = sf::IntRect(32 * c, 0, 32, 32);
        auto* frame = new velko::AnimationFrame();
        frame->setImage(handle);
        frame->setTextureRect(cells[c]);
        frame->setPause(kPauses[c]);
        animation.addFrame(c, frame);
    }
    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    manager->setFixedFrameStep(kStep);

    const int count = static_cast<int>(_state.range(0));
    std::vector<std::unique_ptr<velko::Sprite>> ours;
    std::vector<PlainAnimated> theirs;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 37) % 1890);
        const float y = static_cast<float>((i * 53) % 1050);
        ours.push_back(std::make_unique<velko::Sprite>(handle));
        ours.back()->setAnimation(&animation);
        ours.back()->setPosition(x, y);
        PlainAnimated plain;
        plain.sprite.setTexture(*image);
        plain.sprite.setTextureRect(cells[0]);
        plain.sprite.setPosition(x, y);
        theirs.push_back(plain);
    }
    std::vector<double> ratios;
    for (auto _ : _state) {
        const double time = frames(target, [&] {
            manager->tick();
            for (const auto& sprite : ours)
                target.draw(*sprite);
        });
        const double baselineTime = frames(target, [&] {
            const float milliseconds = kStep * 1000.0f;
            for (PlainAnimated& plain : theirs) {
                plain.elapsed += milliseconds;
                bool changed = false;
                while (plain.elapsed > kPauses[plain.cell]) {
                    plain.elapsed -= kPauses[plain.cell];
                    plain.cell = plain.cell + 1 == kCells ? 0 : plain.cell + 1;
                    changed = true;
                }
                if (changed)
                    plain.sprite.setTextureRect(cells[plain.cell]);
                target.draw(plain.sprite);
            }
        });
        ratios.push_back(time / baselineTime);
        _state.SetIterationTime(time / kFramesPerRound);
    }
    _state.counters["ratio"] = median(ratios);
    ours.clear();
    velko::SFMLManager::destroyInstance();
}

// Large sprites: 100 engine sprites of a 2048x2048 image that shows five
// discs and nothing else, each reaching into the 1920x1080 render texture
// from above and from the left, against media library sprites of the same
// image and places. The engine's draws cut the image into its visible
// parts; "ratio" as above.
void drawLargeSprites(benchmark::State& _state)
{
    sf::RenderTexture target;
    if (!makeTarget(_state, target))
        return;
    constexpr int kSide = 2048;
    sf::Image pixels;
    pixels.create(kSide, kSide, sf::Color(255, 255, 255, 0));
    const int discs[][3] = {{1900, 1900, 40}, {1200, 1950, 60}, {300, 300, 50}, {1000, 1000, 80}, {1950, 1100, 30}};
    for (const auto& disc : discs)
        for (int y = disc[1] - disc[2]; y <= disc[1] + disc[2]; ++y)
            for (int x = disc[0] - disc[2]; x <= disc[0] + disc[2]; ++x)
                if ((x - disc[0]) * (x - disc[0]) + (y - disc[1]) * (y - disc[1]) <= disc[2] * disc[2])
                    pixels.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), sf::Color(220, 90, 40, 200));
    // Loaded from a file, as the game's images are: its coverage is known.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velko_sprite_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "large.png").string();
    auto* image = new velko::Image("large", path);
    const bool loaded = pixels.saveToFile(path) && image->loadFromFile(path);
    velko::ResourcePtr handle(static_cast<velko::Resource*>(image));
    std::filesystem::remove_all(dir);
    if (!loaded) {
        _state.SkipWithError("no large image");
        return;
    }

    constexpr int kLarge = 100;
    std::vector<std::unique_ptr<velko::Sprite>> ours;
    std::vector<sf::Sprite> theirs;
    for (int i = 0; i < kLarge; ++i) {
        const float x = static_cast<float>(256 - kSide + (i * 97) % 1700);
        const float y = static_cast<float>(256 - kSide + (i * 53) % 200);
        ours.push_back(std::make_unique<velko::Sprite>(handle));
        ours.back()->setPosition(x, y);
        sf::Sprite sprite(*image);
        sprite.setPosition(x, y);
        theirs.push_back(sprite);
    }
    std::vector<double> ratios;
    for (auto _ : _state) {
        const double time = frames(target, [&] {
            for (const auto& sprite : ours)
                target.draw(*sprite);
        });
        const double baselineTime = frames(target, [&] {
            for (const sf::Sprite& sprite : theirs)
                target.draw(sprite);
        });
        ratios.push_back(time / baselineTime);
        _state.SetIterationTime(time / kFramesPerRound);
    }
    _state.counters["ratio"] = median(ratios);
}

void drawTexts(benchmark::State& _state)
{
    sf::RenderTexture target;
    if (!makeTarget(_state, target))
        return;
    velko::Text::setDefaultFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    velko::Text::releaseDefaultFont();
    if (!velko::Text::getDefaultFont()) {
        _state.SkipWithError("no font");
        return;
    }
    std::vector<std::unique_ptr<velko::Text>> plain;
    std::vector<std::unique_ptr<velko::Text>> clipped;
    for (int i = 0; i < kTexts; ++i) {
        const float x = static_cast<float>((i * 97) % 1700);
        const float y = static_cast<float>((i * 53) % 1040);
        plain.push_back(std::make_unique<velko::Text>("Score 12345"));
        plain.back()->setPosition(x, y);
        clipped.push_back(std::make_unique<velko::Text>("Score 12345"));
        clipped.back()->setPosition(x, y);
        clipped.back()->setClipRect(x + 10, y + 5, 60, 12);
    }
    double clippedTime = 0.0;
    double plainTime = 0.0;
    for (auto _ : _state) {
        const double time = frames(target, [&] {
            for (const auto& text : clipped)
                target.draw(*text);
        });
        plainTime += frames(target, [&] {
            for (const auto& text : plain)
                target.draw(*text);
        });
        clippedTime += time;
        _state.SetIterationTime(time / kFramesPerRound);
    }
    _state.counters["clippedRatio"] = clippedTime / plainTime;
    velko::Text::releaseDefaultFont();
}

BENCHMARK(drawSprites)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(drawSpritesInWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(drawAnimatedSprites)->Arg(10000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(drawLargeSprites)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(drawTexts)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
