// 1,000 backgrounds of 64 x 32 drawn per frame into a render texture, each
// scrolling on both axes so that its offset wraps (up to four quads each),
// against the media library's sprites of a repeated texture whose texture
// rectangle starts at the same offsets. Rounds of both run alternately in the
// same benchmark; the counter "ratio" is the backgrounds' time per frame over
// the sprites' (goal: 1.5 or less). Run under Xvfb.
#include "benchhelpers.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/background.h"
#include "velko/resources/datamanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kBackgrounds = 1000;
constexpr int kFramesPerRound = 10;
constexpr int kWidth = 64;
constexpr int kHeight = 32;

void drawBackgrounds(benchmark::State& _state)
{
    sf::RenderTexture target;
    if (!bench::makeTarget(_state, target))
        return;
    sf::Image picture;
    picture.create(kWidth, kHeight);
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, sf::Color(x * 4, y * 8, 128));
    sf::Texture texture;
    texture.loadFromImage(picture);
    sf::Texture repeated;
    repeated.loadFromImage(picture);
    repeated.setRepeated(true);

    // Each frame advances the scrolling by a fixed step.
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    window->setFixedFrameStep(1.0f / 60.0f);
    window->tick();

    std::vector<std::unique_ptr<velko::Background>> ours;
    std::vector<sf::Sprite> theirs;
    std::vector<sf::Vector2f> offsets;
    for (int i = 0; i < kBackgrounds; ++i) {
        const float x = static_cast<float>((i * 37) % (1920 - kWidth));
        const float y = static_cast<float>((i * 53) % (1080 - kHeight));
        const sf::Vector2f offset(static_cast<float>(i % kWidth), static_cast<float>(i % kHeight));
        velko::Background* background = new velko::Background();
        background->sf::Sprite::setTexture(texture, true);
        background->sf::Sprite::setPosition(x, y);
        background->setLooping(1, 1);
        background->setScrollingOffset(offset.x, offset.y);
        background->setAutoScrolling(30.0f, 20.0f);
        ours.emplace_back(background);
        sf::Sprite sprite(repeated);
        sprite.setPosition(x, y);
        theirs.push_back(sprite);
        offsets.push_back(offset);
    }
    const float step = 1.0f / 60.0f;
    auto oursRound = [&] {
        for (int f = 0; f < kFramesPerRound; ++f) {
            target.clear();
            for (const auto& background : ours)
                target.draw(*background);
            target.display();
        }
        target.getTexture().copyToImage();
    };
    auto baselineRound = [&] {
        for (int f = 0; f < kFramesPerRound; ++f) {
            target.clear();
            for (int i = 0; i < kBackgrounds; ++i) {
                sf::Vector2f& offset = offsets[static_cast<std::size_t>(i)];
                offset.x -= 30.0f * step;
                offset.y -= 20.0f * step;
                if (offset.x < 0.0f)
                    offset.x += kWidth;
                if (offset.y < 0.0f)
                    offset.y += kHeight;
                sf::Sprite& sprite = theirs[static_cast<std::size_t>(i)];
                sprite.setTextureRect(sf::IntRect(static_cast<int>(offset.x), static_cast<int>(offset.y), kWidth,
                                                  kHeight));
                target.draw(sprite);
            }
            target.display();
        }
        target.getTexture().copyToImage();
    };
    bench::alternateRounds(_state, kFramesPerRound, oursRound, baselineRound);
    ours.clear();
    velko::SFMLManager::destroyInstance();
    velko::DataManager::releaseInstance();
}

BENCHMARK(drawBackgrounds)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
