// The vertical level's busiest frames against a plain baseline measured in
// the same run; the counter "ratio" is our time over the baseline's (goal
// <= 2).
// - stress: 300 enemies of every behaviour, 1000 enemy shots and 200 player
//   shots (topped up every frame) through shotsUpdate then g1aUpdate, 600
//   frames at a fixed 1/60 s, against std::vector records with the same
//   motions, fire timers and integer circle tests, one sf::Sprite placed per
//   object. The counter "bombFrame" is the frame in which a bomb over 300
//   enemies has removed them all, "bombMs" the time it took.
// Reads the generated data: <exe>/../../data, or the folder named by
// ZMARA_GAME_DATA (the build's "data" beside its "run").
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "vertical/enemiesvertical.h"
#include "vertical/playervertical.h"
#include "vertical/shotsvertical.h"
#include "vertical/verticallevel.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/trigtable.h"
#include "velko_c/windowmanager.h"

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

void stress(benchmark::State& _state)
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
                topUpShots(player, random);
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
        playersVerticalFree();
        playerSlotsClear();
        shotsFree();
        g1aFree();
        velko::DataManager::releaseInstance();
        velko::SFMLManager::destroyInstance();
    }
    leaveData();
}
BENCHMARK(stress)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
