// 2,000 circles of 41 points drawn per frame into a render texture, as
// engine shapes and as the media library's circle shapes of the same point
// count. Rounds of both run alternately in the same benchmark; the counter
// "ratio" is the engine shapes' time per frame over the media library's
// (1.0 = as fast). Run under Xvfb.
#include "benchhelpers.h"
#include "velko/graphic/shape.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kCircles = 2000;
constexpr int kFramesPerRound = 10;

void drawCircles(benchmark::State& _state)
{
    sf::RenderTexture target;
    if (!bench::makeTarget(_state, target))
        return;
    const velko::Color color(200, 100, 50, 255);
    std::vector<std::unique_ptr<velko::Shape>> ours;
    std::vector<sf::CircleShape> theirs;
    for (int i = 0; i < kCircles; ++i) {
        const float x = static_cast<float>((i * 37) % 1900);
        const float y = static_cast<float>((i * 53) % 1060);
        ours.emplace_back(velko::createCircleShape(x, y, 12.0f, &color, true));
        ours.back()->setOutlineEnabled(false);
        sf::CircleShape circle(12.0f, 41);
        circle.setPosition(x, y);
        circle.setFillColor(sf::Color::White);
        theirs.push_back(circle);
    }
    auto oursRound = [&] {
        for (int f = 0; f < kFramesPerRound; ++f) {
            target.clear();
            for (const auto& shape : ours)
                target.draw(*shape);
            target.display();
        }
        target.getTexture().copyToImage();
    };
    auto baselineRound = [&] {
        for (int f = 0; f < kFramesPerRound; ++f) {
            target.clear();
            for (const sf::CircleShape& circle : theirs)
                target.draw(circle);
            target.display();
        }
        target.getTexture().copyToImage();
    };
    bench::alternateRounds(_state, kFramesPerRound, oursRound, baselineRound);
}

BENCHMARK(drawCircles)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
