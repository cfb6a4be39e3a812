// The horizontal level's enemy machinery against a plain std::vector loop
// with the same motions and the same mask lookups, measured in the same run;
// each counter "ratio" is our time over the baseline's.
// - crowdedFrames: 300 enemies on 150 x 80 masks, 200 player shots and 1000
//   enemy shots, 600 frames of enemiesUpdateAll + shotsHorizontalUpdate +
//   shakeUpdateAll at 1/60 s (goal <= 2).
// - bombFrame: a frame in which every one of 2000 enemies dies, and the
//   updates that remove them (removal must stay near linear).
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"
#include "horizontal/shotshorizontal.h"

#include "velko/core/sfmlmanager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point _from)
{
    return std::chrono::duration<double>(Clock::now() - _from).count();
}

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 150;
constexpr int kHeight = 80;

// Four ship-sized ellipses with notches, as 1-bit masks.
FrameSet* makeSet()
{
    std::vector<std::int32_t> widths, heights;
    std::vector<std::vector<std::uint8_t>> masks;
    for (int f = 0; f < 4; ++f) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float u = (static_cast<float>(x) - 75.0f) / 72.0f;
                const float v = (static_cast<float>(y) - 40.0f) / (30.0f + static_cast<float>(f));
                const bool opaque = u * u + v * v < 1.0f && (x + f) % 17 != 0;
                rgba.insert(rgba.end(), {255, 255, 255, static_cast<std::uint8_t>(opaque ? 255 : 0)});
            }
        widths.push_back(kWidth);
        heights.push_back(kHeight);
        masks.push_back(maskFromRgba(rgba.data(), kWidth, kHeight, kWidth, kHeight));
    }
    return frameSetFromMasks(180, widths, heights, masks);
}

struct Mover {
    float x, y, vx, vy;
};

// Start points shared by both sides.
std::vector<Mover> crowd(int _count, unsigned _seed)
{
    std::mt19937 random(_seed);
    std::uniform_real_distribution<float> across(200.0f, 1700.0f), down(100.0f, 950.0f), speed(-120.0f, 120.0f);
    std::vector<Mover> movers;
    for (int i = 0; i < _count; ++i)
        movers.push_back({across(random), down(random), speed(random), speed(random)});
    return movers;
}

void bounce(float& _position, float& _velocity, float _low, float _high)
{
    if ((_position < _low && _velocity < 0.0f) || (_position > _high && _velocity > 0.0f))
        _velocity = -_velocity;
}

// The bench's kind: wanders and bounces in the view, touches the ships, never dies of shots.
HorizontalEnemy* wandererUpdate(HorizontalEnemy* _enemy)
{
    if (_enemy->state == 4)
        return enemyRemovalStep(_enemy);
    if (_enemy->state == 3) {
        _enemy->state = 4;
        return _enemy->next;
    }
    _enemy->x += _enemy->vx * getHorizontalDt();
    _enemy->y += _enemy->vy * getHorizontalDt();
    bounce(_enemy->x, _enemy->vx, 100.0f, 1800.0f);
    bounce(_enemy->y, _enemy->vy, 60.0f, 1000.0f);
    enemyTouchPlayers(_enemy, false);
    enemyApplyDamage(_enemy);
    return _enemy->next;
}

void spawnWanderers(FrameSet* _set, const std::vector<Mover>& _movers, float _health)
{
    for (const Mover& m : _movers) {
        HorizontalEnemy* enemy = enemyCreate();
        enemy->set = _set;
        enemy->x = m.x;
        enemy->y = m.y;
        enemy->vx = m.vx;
        enemy->vy = m.vy;
        enemy->health = _health;
        enemy->collides = 1;
        enemy->scaleX = 1.0f;
        enemy->scaleY = 1.0f;
        enemy->update = wandererUpdate;
    }
}

int count(const ShotNode* _first)
{
    int n = 0;
    for (; _first != nullptr; _first = _first->next)
        ++n;
    return n;
}

struct Scene {
    FrameSet* set = makeSet();
    HorizontalPlayer* ship = nullptr;
    Scene()
    {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setFixedFrameStep(kDt);
        manager->startClock();
        manager->tick();
        ship = playerHorizontalCreate(nullptr);
        ship->x = 120.0f;
        ship->y = 540.0f;
        ship->energy = 1000000;
    }
    ~Scene()
    {
        enemiesHorizontalFree();
        shotsHorizontalFree();
        playersHorizontalClear();
        freeFrameSet(set);
        velko::SFMLManager::destroyInstance();
    }
};

// Player guns read their source point for as long as they live.
float g_gunX[200];
float g_gunY[200];

void crowdedFrames(benchmark::State& _state)
{
    Scene scene;
    const std::vector<Mover> enemies = crowd(300, 7);
    const std::vector<Mover> bolts = crowd(1000, 11);
    for (int i = 0; i < 200; ++i) {
        g_gunX[i] = 0.0f;
        g_gunY[i] = 60.0f + 4.5f * static_cast<float>(i);
    }
    const FrameSet& set = *scene.set;
    const float radians = -180.0f * std::numbers::pi_v<float> / 180.0f;
    const float cosA = std::cos(radians), sinA = std::sin(radians);
    double ours = 0.0, baseline = 0.0;
    long work = 0;
    for (auto _ : _state) {
        spawnWanderers(scene.set, enemies, 1e12f);
        Clock::time_point start = Clock::now();
        for (int frame = 0; frame < 600; ++frame) {
            // Shots that left or hit are made again, so the crowd stays.
            for (int i = count(horizontal::playerShotsFirst()); i < 200; ++i)
                playerFire(g_gunX[i], g_gunY[i], 0.0f, 0);
            for (int i = count(horizontal::enemyShotsFirst()); i < 1000; ++i)
                enemyFireAt(bolts[static_cast<std::size_t>(i)].x, bolts[static_cast<std::size_t>(i)].y, 180.0f, 0);
            velko::SFMLManager::getInstance()->tick();
            enemiesUpdateAll();
            shotsHorizontalUpdate();
            shakeUpdateAll();
        }
        ours += seconds(start);
        enemiesHorizontalFree();
        shotsHorizontalFree();
        shakesClear();

        std::vector<Mover> foes = enemies;
        std::vector<Mover> playerShots(200), enemyShots(1000);
        for (int i = 0; i < 200; ++i)
            playerShots[static_cast<std::size_t>(i)] = {30.0f, g_gunY[i], 32.0f, 0.0f};
        for (int i = 0; i < 1000; ++i)
            enemyShots[static_cast<std::size_t>(i)] = {bolts[static_cast<std::size_t>(i)].x, bolts[static_cast<std::size_t>(i)].y, -24.0f, 0.0f};
        const float diagonal = std::sqrt(static_cast<float>(kWidth * kWidth + kHeight * kHeight));
        start = Clock::now();
        for (int frame = 0; frame < 600; ++frame) {
            const std::vector<std::uint8_t>& mask = set.masks[0];
            for (Mover& foe : foes) {
                foe.x += foe.vx * kDt;
                foe.y += foe.vy * kDt;
                bounce(foe.x, foe.vx, 100.0f, 1800.0f);
                bounce(foe.y, foe.vy, 60.0f, 1000.0f);
                work += maskHitPoint(scene.ship->x - foe.x, scene.ship->y - foe.y, kWidth, kHeight, mask, cosA, sinA, false, false);
            }
            for (Mover& shot : playerShots) {
                shot.x += shot.vx;
                bool hit = shot.x > 1920.0f;
                for (const Mover& foe : foes) {
                    const float dx = shot.x - foe.x, dy = shot.y - foe.y;
                    if (!hit && dx * dx + dy * dy <= diagonal * diagonal &&
                        maskHitPoint(dx, dy, kWidth, kHeight, mask, cosA, sinA, false, false))
                        hit = true;
                }
                if (hit)
                    shot.x = 30.0f;
            }
            for (Mover& shot : enemyShots) {
                shot.x += shot.vx;
                const float dx = shot.x - scene.ship->x, dy = shot.y - scene.ship->y;
                if (shot.x < 0.0f || dx * dx + dy * dy < 2500.0f)
                    shot.x = 1900.0f;
            }
        }
        baseline += seconds(start);
    }
    benchmark::DoNotOptimize(work);
    _state.counters["ratio"] = ours / baseline;
}
BENCHMARK(crowdedFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void bombFrame(benchmark::State& _state)
{
    Scene scene;
    const std::vector<Mover> enemies = crowd(2000, 5);
    double ours = 0.0, baseline = 0.0;
    for (auto _ : _state) {
        spawnWanderers(scene.set, enemies, 10.0f);
        for (HorizontalEnemy* enemy = enemyListFirst(); enemy != nullptr; enemy = enemy->next)
            enemy->pendingDamage = 100.0f;
        Clock::time_point start = Clock::now();
        // Killed, then in removal, then freed two updates later.
        for (int i = 0; i < 4; ++i) {
            velko::SFMLManager::getInstance()->tick();
            enemiesUpdateAll();
        }
        ours += seconds(start);
        if (enemyListFirst() != nullptr)
            _state.SkipWithError("the bomb left enemies");
        std::vector<Mover> foes = enemies;
        std::vector<float> health(foes.size(), 10.0f);
        start = Clock::now();
        for (float& h : health)
            h -= 100.0f;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < foes.size(); ++i)
            if (health[i] > 0.0f)
                foes[kept++] = foes[i];
        foes.resize(kept);
        benchmark::DoNotOptimize(foes.data());
        baseline += seconds(start);
    }
    _state.counters["ratio"] = ours / baseline;
}
BENCHMARK(bombFrame)->Unit(benchmark::kMillisecond);

} // namespace
