// A tracked entity walks across a 3 x 3 grid of maps of 2,000 sprites and
// 300 physics objects each, with streaming depth 1 over every direction
// (flags 1|2|4). Each frame is the window tick, the physics step (which
// takes in the objects of maps just initialised), the map manager's update
// (the map queue's update, the layers' update and drawing) and the frame's
// display, waited for. The counter "ratio" is the longest frame while
// neighbours stream over the median frame with nothing streaming, with the
// map worker on (background flags 4|8; goal: 2 or less); "immediate_ratio"
// is the same with the maps initialised at once. Frames are timed in the
// main thread's processor time, which the other loads of a shared machine
// do not stretch; "wall_ratio" and "immediate_wall_ratio" give the same in
// elapsed time. Each is the median of three walks. Run under xvfb-run -a.
#include "benchhelpers.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/map.h"
#include "velko/environment/mapbackgroundqueue.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kSide = 3;
constexpr float kMapWidth = 960.0f;
constexpr float kMapHeight = 540.0f;
constexpr int kSpritesPerMap = 2000;
constexpr int kBodiesPerMap = 300;
// Frames the entity needs to cross one map.
constexpr int kFramesPerMap = 24;
constexpr int kWalks = 3;

double median(std::vector<double> _values)
{
    if (_values.empty())
        return 0.0;
    std::nth_element(_values.begin(), _values.begin() + _values.size() / 2, _values.end());
    return _values[_values.size() / 2];
}

// Waits until the GPU has drawn the frame, so that the frame's time is its own.
void finishGL()
{
    typedef void (*FinishFunction)();
    static const FinishFunction finish = reinterpret_cast<FinishFunction>(sf::Context::getFunction("glFinish"));
    if (finish)
        finish();
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Longest streaming frame over the median quiet one, in processor and in
// elapsed time.
struct Ratios {
    double cpu = 0.0;
    double wall = 0.0;
};

// The grid's maps, registered with the manager, which owns them.
void makeGrid(velko::MapManager* _manager, const sf::Texture& _texture)
{
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            velko::Map* map = new velko::Map(row * kSide + column + 1);
            map->setName("bench" + std::to_string(map->getId()));
            map->setSize(kMapWidth, kMapHeight);
            map->setPosition(column * kMapWidth, row * kMapHeight);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = column + dx, y = row + dy;
                    if ((dx == 0 && dy == 0) || x < 0 || x >= kSide || y < 0 || y >= kSide)
                        continue;
                    const int direction = (dy < 0 ? 1 : 0) | (dx > 0 ? 2 : 0) | (dy > 0 ? 4 : 0) | (dx < 0 ? 8 : 0);
                    map->setNeighbourId(direction, y * kSide + x + 1);
                }
            }
            velko::MapLayer* layer = map->getLayer(0, true);
            for (int i = 0; i < kSpritesPerMap; ++i) {
                velko::Sprite* sprite = new velko::Sprite();
                sprite->sf::Sprite::setTexture(_texture, true);
                sprite->sf::Sprite::setPosition(static_cast<float>((i * 37) % 940), static_cast<float>((i * 53) % 520));
                layer->addSprite(sprite, true);
            }
            velkp::PhysicGroup* group = new velkp::PhysicGroup(70);
            for (int i = 0; i < kBodiesPerMap; ++i) {
                velkp::DynamicObject* body = new velkp::DynamicObject(new velkp::BoundingConvex(8.0f, 8.0f));
                body->setPosition(velkp::Vector2<float>(static_cast<float>((i * 97) % 940),
                                                        static_cast<float>((i * 61) % 520)),
                                  true);
                group->addObject(body);
            }
            layer->addPhysicGroup(group);
            _manager->registerMap(map);
        }
    }
}

// The walk: along the top row, down, back along the middle row, down, and
// along the bottom row; positions in world pixels, one per frame.
std::vector<velkp::Vector2<float>> walkPath()
{
    std::vector<velkp::Vector2<float>> path;
    const float stepX = kMapWidth / kFramesPerMap, stepY = kMapHeight / kFramesPerMap;
    float x = kMapWidth / 2, y = kMapHeight / 2;
    auto go = [&](float _dx, float _dy, int _frames) {
        for (int i = 0; i < _frames; ++i) {
            x += _dx;
            y += _dy;
            path.emplace_back(x, y);
        }
    };
    go(stepX, 0, 2 * kFramesPerMap);
    go(0, stepY, kFramesPerMap);
    go(-stepX, 0, 2 * kFramesPerMap);
    go(0, stepY, kFramesPerMap);
    go(stepX, 0, 2 * kFramesPerMap);
    return path;
}

velko::Map* mapAt(velko::MapManager* _manager, const velkp::Vector2<float>& _position)
{
    const int column = std::clamp(static_cast<int>(_position.getX() / kMapWidth), 0, kSide - 1);
    const int row = std::clamp(static_cast<int>(_position.getY() / kMapHeight), 0, kSide - 1);
    return _manager->getMap(row * kSide + column + 1);
}

// One walk; the longest streaming frame over the median quiet frame.
Ratios walkRatios(bool _worker, sf::RenderTexture& _frame, const sf::Texture& _texture)
{
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    velko::MapManager* manager = velko::MapManager::getInstance();
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    makeGrid(manager, _texture);
    manager->setStreamingDepth(1);
    manager->setDirectionFlags(1 | 2 | 4);
    velko::MapBackgroundQueue* queue = nullptr;
    if (_worker) {
        manager->setBackgroundFlags(4 | 8);
        manager->startBackgroundLoading();
        queue = velko::MapBackgroundQueue::getInstance();
    }
    velko::Entity walker;
    walker.sf::Sprite::setTexture(_texture, true);
    manager->setStreamingFocus(&walker);

    std::vector<double> quiet, quietWall;
    double longest = 0.0, longestWall = 0.0;
    bool streamedBefore = false;
    const std::vector<velkp::Vector2<float>> path = walkPath();
    for (const velkp::Vector2<float>& position : path) {
        walker.setPosition(position, velko::PositionWorld);
        velko::Map* here = mapAt(manager, position);
        const bool entered = here != manager->getCurrentMap();
        if (entered)
            manager->setCurrentMap(here);
        const bool busyBefore = queue && (queue->hasPending() || queue->isBusy());
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = threadSeconds();
        _frame.clear();
        window->tick();
        world->update(1.0f / 60.0f);
        manager->update();
        _frame.display();
        finishGL();
        const double time = threadSeconds() - cpuBegin;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const bool busyAfter = queue && (queue->hasPending() || queue->isBusy());
        // The physics step of the frame after a map's initialisation takes
        // its objects in: that frame streams too.
        const bool streaming = entered || busyBefore || busyAfter || streamedBefore;
        if (streaming) {
            longest = std::max(longest, time);
            longestWall = std::max(longestWall, wall);
        } else {
            quiet.push_back(time);
            quietWall.push_back(wall);
        }
        streamedBefore = entered || busyBefore || busyAfter;
    }
    manager->setStreamingFocus(nullptr);
    manager->stopBackgroundLoading();
    manager->clear();
    manager->setBackgroundFlags(0);
    world->applyPendingChanges();
    velko::MapBackgroundQueue::destroyInstance();
    Ratios ratios;
    if (!quiet.empty()) {
        ratios.cpu = longest / median(quiet);
        ratios.wall = longestWall / median(quietWall);
    }
    return ratios;
}

void streamWhileWalking(benchmark::State& _state)
{
    const bench::QuietLog quiet;
    sf::RenderTexture* frame = bench::openGameWindow(_state);
    if (!frame)
        return;
    sf::Image picture;
    picture.create(16, 16, sf::Color(200, 120, 40));
    sf::Texture texture;
    texture.loadFromImage(picture);

    // The machine is shared: each ratio is the median of a few walks, the
    // two modes taking turns.
    std::vector<double> queued, immediate, queuedWall, immediateWall;
    for (auto _ : _state) {
        for (int walk = 0; walk < kWalks; ++walk) {
            const Ratios withWorker = walkRatios(true, *frame, texture);
            const Ratios atOnce = walkRatios(false, *frame, texture);
            queued.push_back(withWorker.cpu);
            queuedWall.push_back(withWorker.wall);
            immediate.push_back(atOnce.cpu);
            immediateWall.push_back(atOnce.wall);
        }
    }
    _state.counters["ratio"] = median(queued);
    _state.counters["immediate_ratio"] = median(immediate);
    _state.counters["wall_ratio"] = median(queuedWall);
    _state.counters["immediate_wall_ratio"] = median(immediateWall);
    velko::MapManager::destroyInstance();
    velkp::PhysicManager::destroyInstance();
    velko::SFMLManager::destroyInstance();
    velko::DataManager::releaseInstance();
}

BENCHMARK(streamWhileWalking)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
