// 10,000 textured sprites drawn per frame into a 1920x1080 render texture,
// as engine sprites and as the media library's sprites of the same image
// and places; one vertex array holding every quad is the ideal. Rounds of
// all three run alternately; the counters are the engine sprites' time per
// frame over the media library's ("ratio", 1.0 = as fast) and the batch's
// over the media library's ("batchRatio"). 200 texts per frame, clipped and
// unclipped: "clippedRatio" is the clipped texts' time over the unclipped.
// Run under Xvfb.
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kSprites = 10000;
constexpr int kTexts = 200;
constexpr int kFramesPerRound = 5;

template <typename Body>
double timed(Body _body)
{
    auto begin = std::chrono::steady_clock::now();
    _body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

template <typename Draw>
double frames(sf::RenderTexture& _target, Draw _draw)
{
    return timed([&] {
        for (int f = 0; f < kFramesPerRound; ++f) {
            _target.clear();
            _draw();
            _target.display();
        }
        _target.getTexture().copyToImage();
    });
}

bool makeTarget(benchmark::State& _state, sf::RenderTexture& _target)
{
    if (!std::getenv("DISPLAY")) {
        _state.SkipWithError("no display");
        return false;
    }
    if (!_target.create(1920, 1080)) {
        _state.SkipWithError("no render texture");
        return false;
    }
    return true;
}

void drawSprites(benchmark::State& _state)
{
    sf::RenderTexture target;
    if (!makeTarget(_state, target))
        return;
    sf::Image pixels;
    pixels.create(32, 32, sf::Color(200, 120, 40, 255));
    auto* image = new velko::Image("bench", "");
    image->loadFromImage(pixels);
    velko::ResourcePtr handle(static_cast<velko::Resource*>(image));

    std::vector<std::unique_ptr<velko::Sprite>> ours;
    std::vector<sf::Sprite> theirs;
    sf::VertexArray batch(sf::Quads);
    for (int i = 0; i < kSprites; ++i) {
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
    double oursTime = 0.0;
    double baselineTime = 0.0;
    double batchTime = 0.0;
    for (auto _ : _state) {
        const double time = frames(target, [&] {
            for (const auto& sprite : ours)
                target.draw(*sprite);
        });
        baselineTime += frames(target, [&] {
            for (const sf::Sprite& sprite : theirs)
                target.draw(sprite);
        });
        batchTime += frames(target, [&] { target.draw(batch, sf::RenderStates(image)); });
        oursTime += time;
        _state.SetIterationTime(time / kFramesPerRound);
    }
    _state.counters["ratio"] = oursTime / baselineTime;
    _state.counters["batchRatio"] = batchTime / baselineTime;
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

BENCHMARK(drawSprites)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(drawTexts)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
