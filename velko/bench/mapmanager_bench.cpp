// One map manager update per frame of a current map with 3 layers of 2,000
// sprites of mixed depths and 200 entities with bodies and seek minds,
// drawn into the 1920 x 1080 frame texture, against a plain loop that moves
// the same media-library sprites and draws them in depth order at their
// offsets. Rounds of both run in the same benchmark; the counter "ratio" is
// the manager's time per frame over the plain loop's (goal: 1.5 or less).
// Run under xvfb-run -a.
#include "benchhelpers.h"
#include "velko/ai/seek.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Each frame of the plain loop draws 3 x 2,000 sprites plus the 200 entities, 6,200 draws in all;
// both scenes are filled from these same counts, so changing one changes the load on both sides.
constexpr int kLayers = 3;
constexpr int kSpritesPerLayer = 2000;
constexpr int kEntities = 200;
constexpr int kFramesPerRound = 5;

// What the plain loop draws: a sprite with its depth, and how it moves.
struct PlainSprite {
    // The position held here is relative to the map; the map's offset is added only around each
    // draw.
    sf::Sprite sprite;
    int depth;
    float vx;
    float vy;
};

// Builds one scene twice, as maps, layers and bodies for the managers and as flat vectors for the
// plain loop, then hands a round of each to the helper that alternates them. Both scenes are
// filled in the same loops, so a change to one needs its twin in the other.
void updateWorld(benchmark::State& _state)
{
    sf::RenderTexture* frame = bench::openGameWindow(_state);
    if (!frame)
        return;
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    sf::Image picture;
    picture.create(16, 16, sf::Color(200, 120, 40));
    // An sf::Sprite keeps only a pointer to its texture, so this local has to outlive the sprites
    // of both scenes. It does: the managers are destroyed at the end of the function, before it
    // goes out of scope.
    sf::Texture texture;
    texture.loadFromImage(picture);

    velko::MapManager* manager = velko::MapManager::getInstance();
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    velko::Map* map = new velko::Map(1);
    map->setSize(1920, 1080);
    // Must equal the offset of the plain loop further down, or the two sides draw in different
    // places.
    map->setPosition(40, 20);
    manager->registerMap(map);
    std::vector<std::vector<PlainSprite>> plainLayers(kLayers);
    for (int l = 0; l < kLayers; ++l) {
        velko::MapLayer* layer = map->getLayer(l, true);
        for (int i = 0; i < kSpritesPerLayer; ++i) {
            // Scatters without a random generator, so each run gets the same scene: sprite 100 of
            // layer 1 lands at 3711 % 1880 = 1831 and 5307 % 1040 = 107. With the map's offset a
            // corner reaches at most 1919, 1059, still inside the frame.
            const float x = static_cast<float>((i * 37 + l * 11) % 1880);
            const float y = static_cast<float>((i * 53 + l * 7) % 1040);
            velko::Sprite* sprite = new velko::Sprite();
            // The qualified call reaches SFML's own method, past whatever velko::Sprite declares
            // under that name; true resets the texture rectangle to the full 16 x 16 picture.
            sprite->sf::Sprite::setTexture(texture, true);
            sprite->sf::Sprite::setPosition(x, y);
            sprite->setDepth(i % 7);
            layer->addSprite(sprite, true);
            PlainSprite plain{sf::Sprite(texture), i % 7, 0.0f, 0.0f};
            plain.sprite.setPosition(x, y);
            plainLayers[static_cast<std::size_t>(l)].push_back(plain);
        }
    }
    for (int i = 0; i < kEntities; ++i) {
        const float x = static_cast<float>((i * 97) % 1800);
        const float y = static_cast<float>((i * 61) % 1000);
        velko::Entity* entity = new velko::Entity();
        entity->sf::Sprite::setTexture(texture, true);
        velkp::DynamicObject* body = new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f));
        body->setMaxSpeed(120.0f);
        entity->setPhysicObject(body);
        world->addObject(body, 5, true);
        // The target 960, 540 and the top speed of 120 are repeated as literals in the plain loop,
        // so they change together.
        entity->addBehavior(new velko::Seek(velkp::Vector2<float>(960, 540), 10.0f, 0.0f), 1.0f);
        map->getLayer(1, false)->addSprite(entity, true);
        entity->setPosition(velkp::Vector2<float>(x, y), velko::PositionWorld);
        PlainSprite plain{sf::Sprite(texture), 0, 0.0f, 0.0f};
        plain.sprite.setPosition(x, y);
        plainLayers[1].push_back(plain);
    }
    map->init();
    manager->setCurrentMap(map);
    // Sorted once, outside the timed rounds, as no depth changes later. Stability keeps insertion
    // order among equal depths: in layer 1 the 200 entities, at depth 0, follow the 286 sprites of
    // that depth and precede depth 1.
    for (std::vector<PlainSprite>& layer : plainLayers)
        std::stable_sort(layer.begin(), layer.end(),
                         [](const PlainSprite& _a, const PlainSprite& _b) { return _a.depth < _b.depth; });

    const sf::Vector2f offset(40, 20);
    const float step = 1.0f / 60.0f;
    auto oursRound = [&] {
        for (int f = 0; f < kFramesPerRound; ++f) {
            frame->clear();
            window->tick();
            world->update(step);
            manager->update();
            frame->display();
        }
        // Reading the texture back makes the round wait for its drawing to finish; done once per
        // round, its cost is spread over five frames.
        frame->getTexture().copyToImage();
    };
    auto baselineRound = [&] {
        for (int f = 0; f < kFramesPerRound; ++f) {
            frame->clear();
            // Runs from the highest layer down, so layer 0 is drawn last and ends up on top.
            for (int l = kLayers - 1; l >= 0; --l) {
                for (PlainSprite& plain : plainLayers[static_cast<std::size_t>(l)]) {
                    if (l == 1) {
                        // The seek of the entities, on plain numbers.
                        const sf::Vector2f position = plain.sprite.getPosition();
                        float dx = 960.0f - position.x;
                        float dy = 540.0f - position.y;
                        // Dividing by the length gives a step of one unit towards the target: from
                        // 660, 140 the differences are 300 and 400, the length 500, and the
                        // velocity gains 0.6 and 0.8. At the target itself the length is zero, and
                        // the check below avoids the division.
                        const float length = std::sqrt(dx * dx + dy * dy);
                        if (length > 0.0f) {
                            plain.vx = std::min(120.0f, plain.vx + dx / length);
                            plain.vy = std::min(120.0f, plain.vy + dy / length);
                            plain.sprite.move(plain.vx * step, plain.vy * step);
                        }
                    }
                    plain.sprite.move(offset);
                    frame->draw(plain.sprite);
                    // Undoes the offset after the draw; otherwise it would add up frame after
                    // frame and upset the seek, which reads map positions.
                    plain.sprite.move(-offset);
                }
            }
            frame->display();
        }
        frame->getTexture().copyToImage();
    };
    bench::alternateRounds(_state, kFramesPerRound, oursRound, baselineRound);
    velko::MapManager::destroyInstance();
    velkp::PhysicManager::destroyInstance();
    velko::SFMLManager::destroyInstance();
    velko::DataManager::releaseInstance();
}

BENCHMARK(updateWorld)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
