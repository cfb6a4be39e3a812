// The horizontal level's enemy machinery against a plain std::vector loop
// with the same motions and the same mask lookups, measured in the same run;
// each counter "ratio" is our time over the baseline's. No picture is loaded
// (the shots run without theirs), so the scenes clear the shots and leave
// the pictures alone.
// - crowdedFrames: 300 enemies on 150 x 80 masks, 200 player shots and 1000
//   enemy shots, 600 frames of enemiesUpdateAll + shotsHorizontalUpdate +
//   shakeUpdateAll at 1/60 s (goal <= 2).
// - bombFrame: a bomb kills 2000 enemies among 500 that live on (one in
//   five, spread through the list), then the updates that remove the dead
//   (four enemiesUpdateAll: killed, dying, removal, freed), against plain
//   records living the same four frames (goal <= 2.5). The same with 500
//   killed among 125: "linearity" is the time per enemy at 2000 over the
//   time per enemy at 500 (goal <= 1.5: removal stays linear); "oursUs"
//   and "baselineUs" are the 2000-kill frames' times per run.
// - bombWalk: four updates of the same 2500 nodes by a kind that does
//   nothing but pass on to the next, over bombFrame's baseline: the share of
//   the list walk alone.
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
#include <cstdint>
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
        shotsHorizontalClear();
        playersHorizontalClear();
        freeFrameSet(set);
        velko::SFMLManager::destroyInstance();
    }
};

// Player guns read their source point for as long as they live.
float g_gunX[200];
float g_gunY[200];

// The crowded frames on vectors. Out of line and aligned, so that its
// speed does not follow where the linker puts the code around it.
[[gnu::noinline, gnu::aligned(64)]] double crowdedBaseline(const FrameSet& _set, const HorizontalPlayer& _ship,
                                                         const std::vector<Mover>& _enemies,
                                                         const std::vector<Mover>& _bolts, float _cosA, float _sinA,
                                                         long& _work)
{
    std::vector<Mover> foes = _enemies;
    std::vector<Mover> playerShots(200), enemyShots(1000);
    for (int i = 0; i < 200; ++i)
        playerShots[static_cast<std::size_t>(i)] = {30.0f, g_gunY[i], 32.0f, 0.0f};
    for (int i = 0; i < 1000; ++i)
        enemyShots[static_cast<std::size_t>(i)] = {_bolts[static_cast<std::size_t>(i)].x, _bolts[static_cast<std::size_t>(i)].y, -24.0f, 0.0f};
    const float diagonal = std::sqrt(static_cast<float>(kWidth * kWidth + kHeight * kHeight));
    long work = 0;
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < 600; ++frame) {
        const std::vector<std::uint8_t>& mask = _set.masks[0];
        for (Mover& foe : foes) {
            foe.x += foe.vx * kDt;
            foe.y += foe.vy * kDt;
            bounce(foe.x, foe.vx, 100.0f, 1800.0f);
            bounce(foe.y, foe.vy, 60.0f, 1000.0f);
            work += maskHitPoint(_ship.x - foe.x, _ship.y - foe.y, kWidth, kHeight, mask, _cosA, _sinA, false, false);
        }
        for (Mover& shot : playerShots) {
            shot.x += shot.vx;
            bool hit = shot.x > 1920.0f;
            for (const Mover& foe : foes) {
                const float dx = shot.x - foe.x, dy = shot.y - foe.y;
                if (!hit && dx * dx + dy * dy <= diagonal * diagonal &&
                    maskHitPoint(dx, dy, kWidth, kHeight, mask, _cosA, _sinA, false, false))
                    hit = true;
            }
            if (hit)
                shot.x = 30.0f;
        }
        for (Mover& shot : enemyShots) {
            shot.x += shot.vx;
            const float dx = shot.x - _ship.x, dy = shot.y - _ship.y;
            if (shot.x < 0.0f || dx * dx + dy * dy < 2500.0f)
                shot.x = 1900.0f;
        }
    }
    const double taken = seconds(start);
    _work += work;
    return taken;
}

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
        shotsHorizontalClear();
        shakesClear();

        baseline += crowdedBaseline(set, *scene.ship, enemies, bolts, cosA, sinA, work);
    }
    benchmark::DoNotOptimize(work);
    _state.counters["ratio"] = ours / baseline;
    _state.counters["oursMs"] = ours / static_cast<double>(_state.iterations()) * 1e3;
    _state.counters["baselineMs"] = baseline / static_cast<double>(_state.iterations()) * 1e3;
}
BENCHMARK(crowdedFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every fifth mover lives through the bomb.
bool survives(std::size_t _index)
{
    return _index % 5 == 4;
}

constexpr float kHardy = 1e12f;
constexpr float kFrail = 10.0f;
constexpr float kBomb = 100.0f;

// The baseline's enemy and explosion: the wanderer's life in plain records.
struct Foe {
    Mover m;
    float health;
    float pendingDamage;
    float timer;
    std::uint32_t state;
};

struct Blast {
    float x, y, frameTimer;
    std::int32_t frame;
};

// The level's next four updates; answers the seconds they took.
double fourUpdates()
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 4; ++i) {
        velko::SFMLManager::getInstance()->tick();
        enemiesUpdateAll();
    }
    return seconds(start);
}

// The four updates after the bomb.
double bombOurs(FrameSet* _set, const std::vector<Mover>& _movers)
{
    for (std::size_t i = 0; i < _movers.size(); ++i)
        spawnWanderers(_set, {_movers[i]}, survives(i) ? kHardy : kFrail);
    for (HorizontalEnemy* enemy = enemyListFirst(); enemy != nullptr; enemy = enemy->next)
        enemy->pendingDamage = kBomb;
    return fourUpdates();
}

HorizontalEnemy* passOn(HorizontalEnemy* _enemy)
{
    return _enemy->next;
}

// Four updates of the same nodes with nothing to do but the walk.
double walkOnly(FrameSet* _set, const std::vector<Mover>& _movers)
{
    spawnWanderers(_set, _movers, kHardy);
    for (HorizontalEnemy* enemy = enemyListFirst(); enemy != nullptr; enemy = enemy->next)
        enemy->update = passOn;
    const double taken = fourUpdates();
    while (enemyListFirst() != nullptr)
        enemyRemove(enemyListFirst());
    return taken;
}

// The same four frames on vectors: explosions first, then the enemies in
// list order (newest first), the removed ones compacted away. Out of line
// and aligned, as crowdedBaseline.
[[gnu::noinline, gnu::aligned(64)]] double bombBaseline(const FrameSet& _set, const HorizontalPlayer& _ship, const std::vector<Mover>& _movers,
                    std::size_t& _left)
{
    std::vector<Foe> foes;
    for (std::size_t i = _movers.size(); i-- > 0;)
        foes.push_back({_movers[i], survives(i) ? kHardy : kFrail, kBomb, 0.0f, 0});
    std::vector<Blast> blasts;
    const std::vector<std::uint8_t>& mask = _set.masks[0];
    const float diagonal = static_cast<float>(_set.diagonals[0]);
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < 4; ++frame) {
        // The bench loads no explosion frames: an explosion ends at its first update.
        for (Blast& blast : blasts)
            blast.frameTimer -= kDt;
        std::erase_if(blasts, [](const Blast& _b) { return _b.frame >= 0; });
        for (Foe& foe : foes) {
            if (foe.state == 4) {
                foe.timer -= 1.0f;
                continue;
            }
            if (foe.state == 3) {
                foe.state = 4;
                continue;
            }
            foe.m.x += foe.m.vx * kDt;
            foe.m.y += foe.m.vy * kDt;
            bounce(foe.m.x, foe.m.vx, 100.0f, 1800.0f);
            bounce(foe.m.y, foe.m.vy, 60.0f, 1000.0f);
            const float dx = _ship.x - foe.m.x, dy = _ship.y - foe.m.y;
            if (dx * dx + dy * dy <= diagonal * diagonal)
                benchmark::DoNotOptimize(maskHitPoint(dx, dy, kWidth, kHeight, mask, 1.0f, 0.0f, false, false));
            foe.health -= foe.pendingDamage;
            foe.pendingDamage = 0.0f;
            if (foe.health <= 0.0f) {
                foe.state = 3;
                foe.timer = 0.0f;
                blasts.push_back({foe.m.x, foe.m.y, 0.0f, 0});
            }
        }
        std::erase_if(foes, [](const Foe& _f) { return _f.state == 4 && _f.timer < -1.0f; });
    }
    const double taken = seconds(start);
    _left = foes.size();
    return taken;
}

void bombFrame(benchmark::State& _state)
{
    Scene scene;
    // 2000 killed among 2500, and 500 among 625.
    const std::vector<Mover> large = crowd(2500, 5);
    const std::vector<Mover> small(large.begin(), large.begin() + 625);
    double ours = 0.0, baseline = 0.0, oursSmall = 0.0;
    for (auto _ : _state) {
        for (const std::vector<Mover>* movers : {&small, &large}) {
            const double taken = bombOurs(scene.set, *movers);
            int left = 0;
            for (HorizontalEnemy* enemy = enemyListFirst(); enemy != nullptr; enemy = enemy->next)
                ++left;
            // Gone as in a running level, not by the level's exit.
            while (enemyListFirst() != nullptr)
                enemyRemove(enemyListFirst());
            std::size_t baselineLeft = 0;
            const double plain = bombBaseline(*scene.set, *scene.ship, *movers, baselineLeft);
            if (static_cast<std::size_t>(left) != movers->size() / 5 || baselineLeft != movers->size() / 5)
                _state.SkipWithError("the bomb left the wrong enemies");
            if (movers == &small) {
                oursSmall += taken;
            } else {
                ours += taken;
                baseline += plain;
            }
        }
    }
    _state.counters["ratio"] = ours / baseline;
    _state.counters["linearity"] = (ours / 2000.0) / (oursSmall / 500.0);
    const double runs = static_cast<double>(_state.iterations());
    _state.counters["oursUs"] = ours / runs * 1e6;
    _state.counters["baselineUs"] = baseline / runs * 1e6;
}
BENCHMARK(bombFrame)->Unit(benchmark::kMillisecond);

void bombWalk(benchmark::State& _state)
{
    Scene scene;
    const std::vector<Mover> large = crowd(2500, 5);
    double walk = 0.0, baseline = 0.0;
    for (auto _ : _state) {
        walk += walkOnly(scene.set, large);
        std::size_t left = 0;
        baseline += bombBaseline(*scene.set, *scene.ship, large, left);
    }
    _state.counters["ratio"] = walk / baseline;
    _state.counters["walkUs"] = walk / static_cast<double>(_state.iterations()) * 1e6;
}
BENCHMARK(bombWalk)->Unit(benchmark::kMillisecond);

} // namespace
