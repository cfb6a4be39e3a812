// The third level's busiest scene against a plain baseline measured in the
// same run. The scene: the 40 craters (and the banana) of group 1, a line of
// ten scrollers, the rail, the boss at its stop in its last phase (hit
// points held at 300) from its cycle's step 120 (the flames, the cannon, the
// next bomb rain near the end) with one 55-bomb rain already falling, 50
// explosions made again every 25 steps, both ships (with drones) firing.
// Between steps, untimed on both sides, craters that left the view come back
// at its right, a new line comes when the last scroller is gone, and the
// ships' health and lives are topped up.
// One benchmark, worstCase:
// - 600 steps of zcShipsAndShotsUpdate then zcObjectsUpdate against
//   std::vector records running the same passes and hit rules (the collision
//   pass once per object included) with one sf::Sprite placed per record.
//   Counter "ratio" = our time over the baseline's (goal <= 2); "shots",
//   "playerShots" (flying player shots) and "objects" are the mean counts of
//   our scene in a step, "base..." the baseline's.
// - 600 whole frames of the game in the same scene (input, the level's world
//   step and its drawing at 1920x1080, the gameplay step, presentation):
//   "frameMs" is the mean wall time of a frame, "frameMsP95" its 95th
//   percentile (16.7 ms is 60 frames a second); "frameCpuMs" is the game
//   thread's CPU time in a frame, "frameProcessCpuMs" the process's (with
//   a software OpenGL, as under Xvfb, its drawing threads).
// Reads the generated data (build the gamedata target first): the build's
// "run" and "data" beside <exe>/.., or ZMARA_GAME_DATA naming a "data"
// folder with its "run" beside it. Opens a window: run it under
// xvfb-run -a -s "-screen 0 1920x1080x24 -noreset".
#include "frontend/gamemain.h"
#include "frontend/gamemode.h"
#include "frontend/statemachine.h"
#include "third/zcchoices.h"
#include "third/zclevel.h"
#include "third/zcobjects.h"
#include "third/zcobjectstep.h"
#include "third/zcshots.h"
#include "velko/core/displaythreads.h"
#include "velko/core/eventmanager.h"
#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Steps and frames measured, the scene's numbers.
constexpr int kSteps = 600, kFrames = 600;
constexpr int kBossStart = 120, kBossHp = 300, kExplosionEvery = 25;
constexpr float kTheta = 0.5233333f, kCraterWrap = 1900.0f;

// Seconds on a clock: the wall's, this thread's CPU time, or the whole
// process's (the renderer's threads included).
double now(clockid_t _clock)
{
    timespec at{};
    clock_gettime(_clock, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) * 1e-9;
}

// One pass of the frame loop at a time.
class FrameGame : public velko::Game {
public:
    bool frame() { return step() && update() && draw(); }
};

// The game started in the third level (two players, story mode) from a
// private folder whose run files are copies and whose data is the build's.
class LevelGame {
public:
    LevelGame()
    {
        const char* given = std::getenv("ZMARA_GAME_DATA");
        const fs::path data = given != nullptr ? fs::path(given)
                                               : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
        const fs::path run = data.parent_path() / "run";
        if (!fs::exists(data / "Sprites/ZC_Images") || !fs::exists(run / "resources.cfg"))
            return;
        m_root = fs::temp_directory_path() / ("zmara_third_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "run");
        for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
            if (entry.path().extension() == ".cfg")
                fs::copy(entry.path(), m_root / "run" / entry.path().filename());
            else
                fs::create_symlink(entry.path(), m_root / "run" / entry.path().filename());
        }
        fs::create_directory_symlink(fs::absolute(data), m_root / "data");
        // The options overlay's spelling of the data folder.
        fs::create_directory_symlink("data", m_root / "Data");
        fs::current_path(m_root / "run");

        velko::initDisplayThreads();
        velkp::TrigTable::setFixedSeed(20261214);
        std::srand(7);
        setGameMode(0);
        zcCoopSelected = 1;
        zcShipTypeP1 = 1;
        zcShipTypeP2 = 0;
        // The start-up runs the current state's init: the level's.
        changeState(StateZc, nullptr);
        gameInstallHooks(m_game);
        m_started = m_game.init("velko.cfg", "resources.cfg");
        if (!m_started)
            return;
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setFramerateLimit(0);
        manager->setFixedFrameStep(1.0f / 60.0f);
        manager->startClock();
        // Player 1 holds Space, player 2 pulls pad 1's right trigger.
        velko::EventManager* events = velko::EventManager::getInstance();
        sf::Event event;
        event.type = sf::Event::KeyPressed;
        event.key = sf::Event::KeyEvent{sf::Keyboard::Space, false, false, false, false};
        events->injectEvent(event);
        event.type = sf::Event::JoystickConnected;
        event.joystickConnect = {1};
        events->injectEvent(event);
        event.type = sf::Event::JoystickMoved;
        event.joystickMove = {1, sf::Joystick::R, 100.0f};
        events->injectEvent(event);
        for (int i = 0; i < 3; ++i)
            m_game.frame();
    }

    ~LevelGame()
    {
        if (m_started)
            m_game.quit();
        if (!m_root.empty()) {
            fs::current_path(fs::temp_directory_path());
            fs::remove_all(m_root);
        }
    }

    bool isStarted() const { return m_started; }
    FrameGame& game() { return m_game; }

private:
    fs::path m_root;
    FrameGame m_game;
    bool m_started = false;
};

// Our scene.
ZcObject* findObject(int _type)
{
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next)
        if (node->type == _type)
            return node;
    return nullptr;
}

std::size_t countObjects()
{
    std::size_t n = 0;
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next)
        ++n;
    return n;
}

std::size_t countShots()
{
    std::size_t n = 0;
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next)
        ++n;
    return n;
}

std::size_t playerShots()
{
    std::size_t n = 0;
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next)
        n += shot->enemy == 0 && shot->state > 0 ? 1U : 0U;
    return n;
}

// Fifty explosions, as the boss's wreck makes them late in its death.
void explosions()
{
    zcSlowMotionCounter = 240;
    zcBossDeathExplosions();
    zcSlowMotionCounter = 1000;
}

void shipReady(ZcShip& _ship, float _x, float _y)
{
    _ship.x = _x;
    _ship.y = _y;
    _ship.z = 0.0f;
    _ship.hasDrones = 1;
    _ship.loopTimer = -1;
    _ship.spawnTimer = 0;
    _ship.spawning = 0;
    _ship.homing = 800;
}

void buildScene()
{
    while (zcObjectList != nullptr)
        zcObjectRemove(zcObjectList);
    while (zcShotList != nullptr)
        zcShotRemove(zcShotList);
    zcSubState = 0;
    zcVideoKind = 0;
    zcAutopilot = 0;
    zcWaveGroupCreate(1);
    zcScrollerLineCreate(1800, 200);
    zcWaveGroupCreate(0);
    ZcObject* boss = findObject(ZcBoss);
    boss->x = 919.0f;
    boss->y = -200.0f;
    boss->hp = kBossHp;
    zcBossFrame = kBossStart;
    zcBossHeadOpen = 0;
    zcBossFlameOn = 0;
    zcWaveTimer = 0;
    zcBossBombsCreate(boss->x + 400.0f, boss->y + 350.0f);
    explosions();
    shipReady(zcShip1, 500.0f, 800.0f);
    shipReady(zcShip2, 300.0f, 700.0f);
}

// Between two steps: what keeps the scene at its worst.
void topUp(int _step)
{
    if (_step > 0 && _step % kExplosionEvery == 0)
        explosions();
    bool scroller = false;
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        if (node->type == ZcCrater && node->x < 0.0f)
            node->x += kCraterWrap;
        if (node->type == ZcBoss)
            node->hp = kBossHp;
        scroller = scroller || node->type == ZcScroller;
    }
    if (!scroller)
        zcScrollerLineCreate(1800, 200);
    for (ZcShip* ship : {&zcShip1, &zcShip2}) {
        ship->health = 6;
        ship->lives = 3;
    }
}

// The baseline: plain records, one sprite each. An object uses type, hp
// and timer; a shot the rest (big: a boss shot's wider reach).
struct Thing {
    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
    int type = 0, hp = 0, timer = 0;
    int enemy = 0, kind = 0, state = 1, height = 0, owner = 0, arc = 0, targetX = 0, targetY = 0, big = 0;
    sf::Sprite sprite{};
};

struct PlainShip {
    float x, y, z;
    int health, cooldown;
    float fireCooldown;
};

struct Circle {
    float x, y, radius;
};
constexpr Circle kBossCircles[3] = {{197, 567, 95}, {355, 455, 107}, {525, 240, 114}};
constexpr float kGuns[5][2] = {{65, -75}, {-17, -61}, {43, -27}, {-70, -88}, {52, 22}};

float squared(float _x, float _y)
{
    return _x * _x + _y * _y;
}

class Baseline {
public:
    explicit Baseline(const sf::Texture& _texture) : m_texture(_texture) {}

    // The scene as ours starts it.
    void build()
    {
        m_objects.clear();
        m_shots.clear();
        m_objects.reserve(256);
        m_shots.reserve(4096);
        object(15, 2100.0f, -300.0f, 24);
        for (int i = 0; i < 10; ++i)
            for (int k = 0; k < 4; ++k)
                object(4, static_cast<float>(70 * i + (k % 2 == 0 ? 1550 : 1500) + (k / 2) * 650),
                       static_cast<float>(-40 * i - (k / 2 == 0 ? 370 : 30)), 1);
        scrollerLine();
        object(7, 919.0f, -200.0f, kBossHp);
        object(10, 2200.0f, -600.0f, 1);
        m_bossFrame = kBossStart;
        bombs(919.0f + 400.0f, -200.0f + 350.0f);
        explosions();
        m_ships[0] = {500.0f, 800.0f, 0.0f, 6, 0, 0.0f};
        m_ships[1] = {300.0f, 700.0f, 0.0f, 6, 0, 0.0f};
    }

    void topUp(int _step)
    {
        if (_step > 0 && _step % kExplosionEvery == 0)
            explosions();
        bool scroller = false;
        for (Thing& thing : m_objects) {
            if (thing.type == 4 && thing.x < 0.0f)
                thing.x += kCraterWrap;
            if (thing.type == 7)
                thing.hp = kBossHp;
            scroller = scroller || thing.type == 1;
        }
        if (!scroller)
            scrollerLine();
        for (PlainShip& ship : m_ships)
            ship.health = 6;
    }

    void step()
    {
        shipsStep();
        firstPass();
        secondPass();
        objectsStep();
    }

    std::size_t shots() const { return m_shots.size(); }
    std::size_t objects() const { return m_objects.size(); }
    std::size_t playerShots() const
    {
        return static_cast<std::size_t>(std::count_if(m_shots.begin(), m_shots.end(), [](const Thing& _s) { return _s.enemy == 0 && _s.state > 0; }));
    }

private:
    // A record with its sprite placed, at the back of its list.
    Thing& add(std::vector<Thing>& _list, Thing _thing)
    {
        _thing.sprite.setTexture(m_texture);
        _thing.sprite.setPosition(_thing.x, _thing.y);
        _list.push_back(_thing);
        return _list.back();
    }

    Thing& object(int _type, float _x, float _y, int _hp)
    {
        const float speed = _type == 1 ? 6.0f : 3.0f;
        return add(m_objects, {.x = _x, .y = _y, .vx = std::cos(kTheta) * speed, .vy = -std::sin(kTheta) * speed, .type = _type, .hp = _hp});
    }

    Thing& shot(float _x, float _y, float _vx, float _vy, int _enemy)
    {
        return add(m_shots, {.x = _x, .y = _y, .vx = _vx, .vy = _vy, .enemy = _enemy});
    }

    void scrollerLine()
    {
        for (int i = 0; i < 10; ++i)
            object(1, static_cast<float>(1800 + 340 * i), static_cast<float>(200 - 200 * i), 4);
    }

    void bombs(float _x, float _y)
    {
        for (int i = 0; i < 55; ++i) {
            Thing& bomb = shot(_x, _y, std::cos(kTheta) * 24.0f, -std::sin(kTheta) * 24.0f, 1);
            bomb.kind = 2;
            bomb.arc = 10;
            bomb.targetX = static_cast<int>(m_random() % 1000);
            bomb.targetY = static_cast<int>(m_random() % 480 + 400);
        }
    }

    void explosions()
    {
        for (int i = 0; i < 50; ++i)
            shot(static_cast<float>(m_random() % 1300 + 570), static_cast<float>(m_random() % 920) - 160.0f, 0.0f, 0.0f, 0).state = -1;
    }

    bool touchesBoss(float _x, float _y, bool& _wounds) const
    {
        for (const Thing& thing : m_objects) {
            if (thing.type != 7)
                continue;
            for (int c = 0; c < 3; ++c)
                if (squared(thing.x + kBossCircles[c].x - _x, thing.y + kBossCircles[c].y - _y) < kBossCircles[c].radius * kBossCircles[c].radius) {
                    _wounds = c < 2;
                    return true;
                }
        }
        return false;
    }

    bool touchesType(int _type, float _x, float _y) const
    {
        for (const Thing& thing : m_objects)
            if (thing.type == _type && squared(thing.x + 117.0f - _x, thing.y + 54.0f - _y) < 11025.0f)
                return true;
        return false;
    }

    void shipsStep()
    {
        for (int p = 0; p < 2; ++p) {
            PlainShip& ship = m_ships[p];
            const float points[4][2] = {{ship.x - 64.0f, ship.y}, {ship.x, ship.y - 64.0f}, {ship.x + 64.0f, ship.y}, {ship.x, ship.y + 64.0f}};
            bool wounds = false;
            for (const auto& point : points) {
                touchesType(3, point[0], point[1]);
                touchesType(8, point[0], point[1]);
                touchesBoss(point[0], point[1], wounds);
            }
            if (ship.fireCooldown < 0.0f) {
                for (const auto& gun : kGuns) {
                    Thing& fired = shot(ship.x + gun[0], ship.y + ship.z + gun[1], std::cos(kTheta) * 36.0f, -std::sin(kTheta) * 36.0f, 0);
                    fired.owner = p + 1;
                }
                ship.fireCooldown = 5.0f;
            }
            ship.fireCooldown -= 0.5f;
            ship.cooldown -= 1;
        }
    }

    // Bombs' arcs, explosions counting down.
    void firstPass()
    {
        for (Thing& s : m_shots) {
            if (s.arc > 0) {
                if (s.x > static_cast<float>(s.targetX) + 80.0f)
                    s.arc += 1;
                else if (s.arc < 9)
                    s.y += 2.0f;
                else
                    s.arc -= 5;
            }
            if (s.state <= 0)
                s.state -= 1;
            if (s.arc > 2 && s.arc < 10 && s.state > 0 && static_cast<int>(s.y / 10.0f) == s.targetY / 10)
                s.state = 0;
        }
        std::erase_if(m_shots, [](const Thing& _s) { return _s.state < -25; });
    }

    // Moves, the player shots against the boss and the tentacles, pictures.
    void secondPass()
    {
        for (Thing& s : m_shots) {
            if (s.state > 0 && s.enemy == 1) {
                if (s.kind == 2) {
                    s.x += s.x <= static_cast<float>(s.targetX) ? 12.0f : -12.0f;
                    s.y += s.y <= static_cast<float>(s.targetY) ? 6.0f : -6.0f;
                } else {
                    s.x -= s.vx;
                    s.y -= s.vy;
                }
            } else if (s.state > 0) {
                bool wounds = false;
                if (touchesBoss(s.x + 8.0f, s.y, wounds))
                    s.state = wounds ? 0 : 300;
                if (touchesType(8, s.x + 8.0f, s.y))
                    s.state = 0;
                s.x += s.vx;
                s.y += s.vy;
            }
            s.sprite.setPosition(s.x, s.y - 8.0f * static_cast<float>(s.arc));
        }
        std::erase_if(m_shots, [](const Thing& _s) { return _s.x > 1920.0f || _s.x < 0.0f || _s.y > 1520.0f || _s.y < -100.0f; });
    }

    void bossStep(const Thing& _boss)
    {
        if (++m_bossFrame > 701)
            m_bossFrame = 0;
        const int f = m_bossFrame;
        if (f > 100 && f < 200)
            for (int i = 0; i < 6; ++i) {
                const float x = _boss.x + 140.0f + static_cast<float>(m_random() % 15);
                shot(x, _boss.y + 585.0f - static_cast<float>(m_random() % 50), std::cos(kTheta) * 54.0f, -std::sin(kTheta) * 54.0f, 1).big = 1;
                shot(x, _boss.y + 585.0f - static_cast<float>(m_random() % 50), std::cos(kTheta) * 72.0f, -std::sin(kTheta) * 72.0f, 1).big = 1;
            }
        if (f > 249 && f < 449 && f % 20 == 0)
            shot(_boss.x + 300.0f, _boss.y + 350.0f, 12.0f, 0.0f, 1).kind = 21;
        if (f > 700)
            bombs(_boss.x + 400.0f, _boss.y + 350.0f);
    }

    // A player shot against one object.
    static bool hits(Thing& _shot, Thing& _node)
    {
        const float d = squared(_shot.x + 8.0f - _node.x - 60.0f, _shot.y - _node.y - 50.0f);
        const bool upper = _node.type == 1 || _node.type == 2 || _node.type == 5 || _node.type == 6 || _node.type == 12;
        const bool lower = _node.type == 13 || _node.type == 14;
        if (_shot.state <= 0)
            return false;
        if (d < 3600.0f && upper && _shot.height < 10 && _node.x < 1900.0f && _node.y > 10.0f) {
            if (_node.hp > 0)
                _node.hp -= 1;
            return _node.hp > -5;
        }
        if (d < 3600.0f && lower && _shot.height > 10 && _node.y > 1000.0f) {
            _node.hp -= 1;
            return true;
        }
        if (d < 10000.0f && _node.type == 15 && _shot.height < 10) {
            _shot.state = 300;
            return _node.hp > 0;
        }
        return false;
    }

    void collisions()
    {
        for (Thing& s : m_shots) {
            bool hit = false;
            if (s.enemy == 1) {
                for (PlainShip& ship : m_ships) {
                    const float r = 45.0f * static_cast<float>(s.big) + 45.0f;
                    if (squared(ship.x - s.x - 10.0f, ship.y - s.y - 10.0f) < r * r && ship.z < 30.0f) {
                        if (ship.cooldown < 0)
                            ship.health -= 1;
                        ship.cooldown = 20;
                        hit = true;
                    }
                }
            } else {
                for (Thing& node : m_objects)
                    hit = hits(s, node) || hit;
            }
            if (s.state == 300 || (hit && s.state > 0))
                s.state = -1;
        }
        for (Thing& node : m_objects)
            for (PlainShip& ship : m_ships)
                if (node.hp > 0 && node.type != 4 && squared(ship.x - node.x - 60.0f, ship.y - node.y - 50.0f) < 8100.0f && ship.z < 30.0f)
                    ship.health -= 1;
    }

    void objectsStep()
    {
        for (Thing& node : m_objects) {
            if (node.type == 7) {
                bossStep(node);
            } else if (node.type == 4) {
                node.x -= node.vx;
                node.y -= node.vy;
                node.timer = node.timer > 300 ? 0 : node.timer + 1;
            } else if (node.hp > 0) {
                node.x -= node.vx * 1.35f;
                node.y -= node.vy * 1.35f;
            }
            collisions();
            node.sprite.setPosition(node.x, node.y);
            if (node.type != 10 && node.x < -1030.0f && node.hp > 0)
                node.hp = 0;
        }
        std::erase_if(m_objects, [](Thing& _node) {
            if (_node.type == 4)
                return _node.x < -80.0f;
            if (_node.type == 7 || _node.type == 15 || _node.type == 10)
                return false;
            if (_node.hp < 1)
                _node.hp -= 1;
            return _node.hp < -40;
        });
    }

    const sf::Texture& m_texture;
    std::vector<Thing> m_objects;
    std::vector<Thing> m_shots;
    PlainShip m_ships[2] = {};
    int m_bossFrame = 0;
    std::mt19937 m_random{7};
};

// Sums over the steps of one side: seconds, and the counts of each step.
struct Sums {
    double seconds = 0.0, shots = 0.0, objects = 0.0, flying = 0.0;

    void add(double _seconds, std::size_t _shots, std::size_t _objects, std::size_t _flying)
    {
        seconds += _seconds;
        shots += static_cast<double>(_shots);
        objects += static_cast<double>(_objects);
        flying += static_cast<double>(_flying);
    }
};

void worstCase(benchmark::State& _state)
{
    LevelGame level;
    if (!level.isStarted()) {
        _state.SkipWithError("the game did not start on the generated data (see the file's header)");
        return;
    }
    sf::Texture texture;
    texture.create(32, 32);
    Sums ours, base;
    // Frames: each one's wall time; the CPU times summed.
    std::vector<double> frames;
    double frameThread = 0.0, frameProcess = 0.0;
    for (auto _ : _state) {
        // Step by step, ours then the baseline's: a change of the machine's
        // load weighs on both.
        buildScene();
        Baseline plain(texture);
        plain.build();
        for (int step = 0; step < kSteps; ++step) {
            topUp(step);
            double start = now(CLOCK_MONOTONIC);
            zcShipsAndShotsUpdate();
            zcObjectsUpdate();
            ours.add(now(CLOCK_MONOTONIC) - start, countShots(), countObjects(), playerShots());

            plain.topUp(step);
            start = now(CLOCK_MONOTONIC);
            plain.step();
            base.add(now(CLOCK_MONOTONIC) - start, plain.shots(), plain.objects(), plain.playerShots());
        }
        buildScene();
        for (int frame = 0; frame < kFrames; ++frame) {
            topUp(frame);
            const double wall = now(CLOCK_MONOTONIC);
            const double thread = now(CLOCK_THREAD_CPUTIME_ID);
            const double process = now(CLOCK_PROCESS_CPUTIME_ID);
            level.game().frame();
            frames.push_back(now(CLOCK_MONOTONIC) - wall);
            frameThread += now(CLOCK_THREAD_CPUTIME_ID) - thread;
            frameProcess += now(CLOCK_PROCESS_CPUTIME_ID) - process;
        }
    }
    const double runs = static_cast<double>(_state.iterations());
    const double steps = runs * kSteps;
    const double frameCount = static_cast<double>(frames.size());
    std::sort(frames.begin(), frames.end());
    _state.counters["ratio"] = ours.seconds / base.seconds;
    _state.counters["oursMs"] = 1000.0 * ours.seconds / runs;
    _state.counters["baseMs"] = 1000.0 * base.seconds / runs;
    _state.counters["shots"] = ours.shots / steps;
    _state.counters["baseShots"] = base.shots / steps;
    _state.counters["objects"] = ours.objects / steps;
    _state.counters["baseObjects"] = base.objects / steps;
    _state.counters["playerShots"] = ours.flying / steps;
    _state.counters["basePlayerShots"] = base.flying / steps;
    _state.counters["frameMs"] = 1000.0 * std::accumulate(frames.begin(), frames.end(), 0.0) / frameCount;
    _state.counters["frameMsP95"] = 1000.0 * frames[frames.size() * 95 / 100];
    _state.counters["frameCpuMs"] = 1000.0 * frameThread / frameCount;
    _state.counters["frameProcessCpuMs"] = 1000.0 * frameProcess / frameCount;
    if (ours.flying == 0.0)
        _state.SkipWithError("the ships did not fire (no input reached the game)");
    else if (getState() != StateZc || zcVideoKind != 0 || zcSubState != 0)
        _state.SkipWithError("the level left its play state during the frames");
}
BENCHMARK(worstCase)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
