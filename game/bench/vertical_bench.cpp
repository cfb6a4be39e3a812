// The vertical level's busiest frames against a plain baseline measured in
// the same run; the counter "ratio" is our time over the baseline's (goal
// <= 2).
// - stress: 300 enemies of every behaviour, 1000 enemy shots and 200 player
//   shots (topped up every frame) through shotsUpdate then g1aUpdate, 600
//   frames at a fixed 1/60 s, against std::vector records with the same
//   motions, fire timers and integer circle tests, one sf::Sprite placed per
//   object. The counter "bombFrame" is the frame in which a bomb over 300
//   enemies has removed them all, "bombMs" the time it took.
// - boss: the boss in its third wave with 32 adds (their step runs twice a
//   frame) firing, 600 frames through shotsUpdate then g1aUpdate, against
//   plain records doing the same ring moves, placements and shots.
// - sweep: the mini-boss's sweep attack (300 frames, the attack's length)
//   against plain canons firing the same streams, twenty times over (one
//   attack takes about a millisecond: alone, or five times, it is at the
//   mercy of the machine's other work).
// Both also report "frameMs": update and drawing into a 1920x1080 render
// texture, per frame (a Release figure only in a Release build).
// Reads the generated data: <exe>/../../data, or the folder named by
// ZMARA_GAME_DATA (the build's "data" beside its "run").
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "vertical/bossvertical.h"
#include "vertical/enemiesvertical.h"
#include "vertical/minibossvertical.h"
#include "vertical/playervertical.h"
#include "vertical/shotsvertical.h"
#include "vertical/verticallevel.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/graphic.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/trigtable.h"
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEnemies = 300;
constexpr int kEnemyShots = 1000;
constexpr int kPlayerShots = 200;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;

double seconds(Clock::time_point _from)
{
    return std::chrono::duration<double>(Clock::now() - _from).count();
}

// A private run folder whose "../data" is the generated data.
bool enterData()
{
    const char* given = std::getenv("ZMARA_GAME_DATA");
    const fs::path data = given != nullptr ? fs::path(given)
                                           : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
    if (!fs::exists(data / "Animations/Vertical"))
        return false;
    const fs::path root = fs::temp_directory_path() / ("zmara_vertical_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "run");
    if (!fs::exists(root / "data"))
        fs::create_directory_symlink(fs::absolute(data), root / "data");
    fs::current_path(root / "run");
    return true;
}

void leaveData()
{
    const fs::path root = fs::current_path().parent_path();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
}

void tick()
{
    velko::SFMLManager::getInstance()->tick();
}

// The level's scene: enemies spread over the view, hardy enough to live
// through the run.
void spawnEnemies()
{
    for (int i = 0; i < kEnemies; ++i) {
        const int x = 100 + (i * 37) % 1720;
        const int y = 1080 + 60 + (i * 53) % 700;
        if (i % 2 == 0)
            enemyLightSpawn(x, y, static_cast<std::int8_t>(i % 8));
        else
            enemyHeavySpawn(x, y, static_cast<std::int8_t>(i % 8));
        if (VerticalEnemy* enemy = enemiesFirst())
            enemy->hp = 1000000;
    }
}

void topUpShots(VerticalPlayer* _player, std::mt19937& _random)
{
    std::uniform_real_distribution<float> x(0.0f, 1920.0f);
    std::uniform_real_distribution<float> angle(-60.0f, 60.0f);
    for (int n = enemyShotsCount(); n < kEnemyShots; ++n)
        enemyShotSpawn(x(_random), 0.0, 2, angle(_random));
    for (int n = playerShotsCount(); n < kPlayerShots; ++n)
        playerShotSpawn(_player, velkp::Vector2<float>(x(_random), 1000.0f));
}

// The baseline's records.
struct Thing {
    float x;
    float y;
    float vx;
    float vy;
    float phase;
    float timer;
    int radius;
    int kind;
    sf::Sprite sprite;
};

bool touch(int _x1, int _y1, int _r1, int _x2, int _y2, int _r2)
{
    const int dx = _x1 - _x2;
    const int dy = _y1 - _y2;
    const int r = _r1 + _r2;
    return dx * dx + dy * dy < r * r;
}

double baselineRun(const sf::Texture& _texture, std::mt19937& _random)
{
    std::uniform_real_distribution<float> x(0.0f, 1920.0f);
    std::uniform_real_distribution<float> angle(-60.0f, 60.0f);
    std::vector<Thing> enemies;
    std::vector<Thing> enemyShots;
    std::vector<Thing> playerShots;
    for (int i = 0; i < kEnemies; ++i)
        enemies.push_back({static_cast<float>(100 + (i * 37) % 1720), static_cast<float>(60 + (i * 53) % 700), 0.0f,
                           0.0f, 0.0f, 1.0f + static_cast<float>(i % 5), 17 + 20 * (i % 2), i % 8, sf::Sprite(_texture)});
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        while (enemyShots.size() < kEnemyShots) {
            const float a = angle(_random) * 3.14159265f / 180.0f;
            enemyShots.push_back({x(_random), 0.0f, -std::sin(a), std::cos(a), 0.0f, 0.0f, 19, 0, sf::Sprite(_texture)});
        }
        while (playerShots.size() < kPlayerShots)
            playerShots.push_back({x(_random), 1000.0f, 0.0f, -1.0f, 0.0f, 0.0f, 50, 0, sf::Sprite(_texture)});
        for (Thing& shot : playerShots) {
            shot.y += shot.vy * 2000.0f * kDt;
            for (const Thing& enemy : enemies)
                if (touch(static_cast<int>(shot.x), static_cast<int>(shot.y), shot.radius, static_cast<int>(enemy.x),
                          static_cast<int>(enemy.y), enemy.radius)) {
                    shot.kind = 1;
                    break;
                }
            if (shot.y < 0.0f)
                shot.kind = 1;
            shot.sprite.setPosition(shot.x, shot.y);
        }
        for (Thing& shot : enemyShots) {
            shot.x += shot.vx * 900.0f * kDt;
            shot.y += shot.vy * 900.0f * kDt;
            if (touch(static_cast<int>(shot.x), static_cast<int>(shot.y), shot.radius, 960, 900, 70))
                shot.kind = 1;
            if (shot.x < 0.0f || shot.x > 1920.0f || shot.y > 1080.0f)
                shot.kind = 1;
            shot.sprite.setPosition(shot.x, shot.y);
        }
        std::erase_if(playerShots, [](const Thing& _t) { return _t.kind != 0; });
        std::erase_if(enemyShots, [](const Thing& _t) { return _t.kind != 0; });
        for (Thing& enemy : enemies) {
            enemy.phase += kDt;
            if (enemy.kind == 6)
                enemy.x += std::sin(enemy.phase) * 150.0f * kDt;
            else if (enemy.kind == 2 || enemy.kind == 3)
                enemy.x += std::cos(enemy.phase) * 150.0f * kDt;
            enemy.timer -= kDt;
            if (enemy.timer < 0.0f) {
                enemy.timer = 2.0f;
                enemyShots.push_back({enemy.x, enemy.y + 25.0f, 0.0f, 1.0f, 0.0f, 0.0f, 19, 0, sf::Sprite(_texture)});
            }
            enemy.sprite.setPosition(enemy.x, enemy.y);
        }
    }
    benchmark::DoNotOptimize(enemies.data());
    return seconds(start);
}

// Loads what the scenes need, runs _scene, releases it all.
template <typename F>
void withLevel(benchmark::State& _state, F _scene)
{
    if (!enterData()) {
        _state.SkipWithError("no generated game data (see the file's header)");
        return;
    }
    {
        sf::Context context;
        velkp::TrigTable::setFixedSeed(20261214);
        velkp::TrigTable::getInstance();
        setGameMode(0);
        setPlayerCount(1);
        velko::SFMLManager::getInstance()->setFixedFrameStep(kDt);
        playersVerticalLoad();
        shotsLoad();
        g1aLoad();
        VerticalPlayer* player = playerVerticalCreate(playerSlotAdd(), velkp::Vector2<float>(960.0f, 900.0f));
        player->invulnerable = 1.0e9f;
        verticalUpdatePlayerMode();
        // The mini-boss reads its keys.
        velko::InputManager::getInstance()->init();
        _scene(player);
        velko::InputManager::destroyInstance();
        g1aReset();
        enemyShotsClear();
        playersVerticalFree();
        playerSlotsClear();
        shotsFree();
        g1aFree();
        velko::DataManager::releaseInstance();
        velko::SFMLManager::destroyInstance();
    }
    leaveData();
}

void stress(benchmark::State& _state)
{
    withLevel(_state, [&_state](VerticalPlayer* _player) {
        sf::Texture texture;
        texture.create(32, 32);

        double ours = 0.0;
        double baseline = 0.0;
        int bombFrame = 0;
        double bomb = 0.0;
        for (auto _ : _state) {
            std::mt19937 random(7);
            spawnEnemies();
            Clock::time_point start = Clock::now();
            for (int frame = 0; frame < kFrames; ++frame) {
                tick();
                topUpShots(_player, random);
                shotsUpdate();
                g1aUpdate();
            }
            ours += seconds(start);
            g1aReset();
            playerShotsClear();
            enemyShotsClear();
            std::mt19937 same(7);
            baseline += baselineRun(texture, same);

            // A bomb over every enemy.
            spawnEnemies();
            for (VerticalEnemy* enemy = enemiesFirst(); enemy != nullptr; enemy = enemy->next)
                enemy->hp = 1;
            start = Clock::now();
            std::uint32_t score = 0;
            for (bombFrame = 1; bombFrame < kFrames && enemiesCount() > 0; ++bombFrame) {
                tick();
                enemiesBlastHit(960, 540, 3000.0, 10, &score);
                g1aUpdate();
            }
            bomb = seconds(start);
            g1aReset();
        }
        _state.counters["ratio"] = ours / baseline;
        _state.counters["bombFrame"] = bombFrame;
        _state.counters["bombMs"] = bomb * 1000.0;
    });
}
BENCHMARK(stress)->Unit(benchmark::kMillisecond)->Iterations(1);

// Milliseconds a frame of _update then _draw takes, drawn into a view-sized
// render texture.
template <typename U, typename D>
double frameMilliseconds(U _update, D _draw, int _frames)
{
    sf::RenderTexture target;
    if (!target.create(1920, 1080))
        return 0.0;
    windowSetDrawObserver([&target](velko::Graphic* _graphic) {
        if (const sf::Drawable* drawable = dynamic_cast<const sf::Drawable*>(_graphic))
            target.draw(*drawable);
    });
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < _frames; ++frame) {
        tick();
        _update();
        target.clear();
        _draw();
        target.display();
    }
    const double total = seconds(start);
    windowSetDrawObserver({});
    return total * 1000.0 / _frames;
}

// Shots of the baseline: move, leave the view, placed.
void baselineShots(std::vector<Thing>& _shots)
{
    for (Thing& shot : _shots) {
        shot.x += shot.vx * 900.0f * kDt;
        shot.y += shot.vy * 900.0f * kDt;
        if (touch(static_cast<int>(shot.x), static_cast<int>(shot.y), shot.radius, 960, 900, 70))
            shot.kind = 1;
        if (shot.x < 0.0f || shot.x > 1920.0f || shot.y > 1080.0f || shot.y < -1080.0f)
            shot.kind = 1;
        shot.sprite.setPosition(shot.x, shot.y);
    }
    std::erase_if(_shots, [](const Thing& _t) { return _t.kind != 0; });
}

void bossUpdateFrame()
{
    shotsUpdate();
    g1aUpdate();
}

void bossDrawFrame()
{
    bossesDraw();
    shotsDraw();
    explosionsDraw();
}

// Times _frames frames of the level's update from _scene against
// _baseline, then the frame cost of the same scene drawn by _draw.
template <typename S, typename B, typename D>
void sceneAgainstBaseline(benchmark::State& _state, S _scene, int _frames, B _baseline, D _draw)
{
    withLevel(_state, [&](VerticalPlayer*) {
        sf::Texture texture;
        texture.create(32, 32);
        double ours = 0.0;
        double baseline = 0.0;
        double frameMs = 0.0;
        for (auto _ : _state) {
            _scene();
            const Clock::time_point start = Clock::now();
            for (int frame = 0; frame < _frames; ++frame) {
                tick();
                bossUpdateFrame();
            }
            ours += seconds(start);
            baseline += _baseline(texture);
            g1aReset();
            enemyShotsClear();
            _scene();
            frameMs = frameMilliseconds(bossUpdateFrame, _draw, 120);
            g1aReset();
            enemyShotsClear();
        }
        _state.counters["ratio"] = ours / baseline;
        _state.counters["frameMs"] = frameMs;
    });
}

double bossBaseline(const sf::Texture& _texture)
{
    std::vector<Thing> adds;
    std::vector<Thing> parts;
    std::vector<Thing> shots;
    for (int i = 0; i < kBossAddSlots; ++i)
        adds.push_back({960.0f, -100.0f, 0.0f, 0.0f, 0.0f, 2.0f + static_cast<float>(i % 10), 29, 0,
                        sf::Sprite(_texture)});
    for (int i = 0; i < 3 + kBossPustules; ++i)
        parts.push_back({960.0f, 300.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10, 0, sf::Sprite(_texture)});
    float ring = 0.0f;
    float sway = 0.0f;
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        sway += kDt;
        const float x = 960.0f + 147.0f * std::sin(sway);
        for (Thing& part : parts)
            part.sprite.setPosition(x + part.vx, 300.0f + part.vy);
        for (int pass = 0; pass < 2; ++pass) {
            ring += kDt;
            const float step = 3.14159265f / (static_cast<float>(adds.size()) / 2.0f);
            for (std::size_t i = 0; i < adds.size(); ++i) {
                Thing& add = adds[i];
                const float a = static_cast<float>(i) * step + ring;
                const float dx = x + 400.0f * std::cos(a) - add.x;
                const float dy = 300.0f + 400.0f * std::sin(a) - add.y;
                const float length = std::sqrt(dx * dx + dy * dy);
                if (length <= 12.0f) {
                    add.x += dx;
                    add.y += dy;
                } else {
                    add.x += dx / length * 12.0f;
                    add.y += dy / length * 12.0f;
                }
                add.timer -= kDt;
                if (add.timer <= 0.0f) {
                    add.timer = static_cast<float>(i % 10);
                    shots.push_back({add.x, add.y, 0.0f, 1.0f, 0.0f, 0.0f, 19, 0, sf::Sprite(_texture)});
                }
                add.sprite.setPosition(add.x, add.y);
            }
        }
        baselineShots(shots);
    }
    benchmark::DoNotOptimize(adds.data());
    return seconds(start);
}

// The boss swaying in its third wave, 32 adds on the ring.
void bossScene()
{
    bossStart();
    Boss& boss = bossRecord();
    boss.step = bossSway3;
    boss.afterStep = nullptr;
    boss.x = 960.0;
    boss.y = 300.0;
    boss.timer = 1.0e9;
    boss.shielded = false;
    for (Pustule* pustule = bossPustulesFirst(); pustule != nullptr; pustule = pustule->next)
        pustule->hp = 1000000;
    addsFill();
    for (int frame = 0; frame < 180; ++frame) {
        tick();
        g1aUpdate();
    }
    enemyShotsClear();
}

void boss(benchmark::State& _state)
{
    sceneAgainstBaseline(_state, bossScene, kFrames, bossBaseline, bossDrawFrame);
}
BENCHMARK(boss)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kSweepFrames = 300;

double sweepBaseline(const sf::Texture& _texture)
{
    constexpr float kAngles[kMiniBossCanons] = {0.0f, 90.0f, -90.0f, 22.5f, 67.5f, -67.5f, 45.0f, -45.0f, -22.5f};
    std::vector<Thing> canons;
    std::vector<Thing> shots;
    for (int i = 0; i < kMiniBossCanons; ++i)
        canons.push_back({960.0f, 200.0f, 0.0f, 0.0f, kAngles[i], 0.0f, 16, i, sf::Sprite(_texture)});
    int position = 4;
    int direction = -1;
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kSweepFrames; ++frame) {
        for (Thing& canon : canons) {
            canon.sprite.setRotation(canon.phase);
            canon.sprite.setPosition(canon.x, canon.y);
        }
        for (int place = position / 2 - 1; place <= position / 2 + 1; ++place)
            if (place >= 0 && place < kMiniBossCanons) {
                const float a = canons[miniBossSweepOrder[place]].phase * 3.14159265f / 180.0f;
                shots.push_back({960.0f, 300.0f, -std::sin(a), std::cos(a), 0.0f, 0.0f, 19, 0, sf::Sprite(_texture)});
            }
        position += direction;
        if (position <= 0)
            direction = 1;
        else if (position >= 16)
            direction = -1;
        baselineShots(shots);
    }
    benchmark::DoNotOptimize(shots.data());
    return seconds(start);
}

// The mini-boss fighting, its sweep chosen by the generator.
void sweepScene()
{
    miniBossStart();
    while (miniBossGetState() != 2 || miniBossRecord().behaviour != miniBossIdle) {
        tick();
        g1aUpdate();
    }
    miniBossRecord().hp = 1000000;
    // Other draws of the generator may pick another attack: it is let run
    // out and the choice made again.
    while (miniBossRecord().behaviour != miniBossSweepAttack) {
        while (miniBossAttacking()) {
            tick();
            g1aUpdate();
        }
        for (unsigned seed = 1; !miniBossAttacking(); ++seed) {
            std::srand(seed);
            if (std::rand() % 3 != 2)
                continue;
            while (!miniBossAttacking()) {
                std::srand(seed);
                tick();
                g1aUpdate();
            }
        }
    }
    enemyShotsClear();
}

void sweepDraw()
{
    enemiesDraw();
    bossesDraw();
    shotsDraw();
}

void sweep(benchmark::State& _state)
{
    sceneAgainstBaseline(_state, sweepScene, kSweepFrames, sweepBaseline, sweepDraw);
}
BENCHMARK(sweep)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
