/*
 * Drives the vertical level's ships, HUDs, shots and power-ups one frame at a time and checks
 * movement, collisions, scores and lives against worked-out values. A frame sets the clock,
 * injects events, runs the ships' input callbacks and then their updates; shots and power-ups have
 * updates of their own, which a test calls itself. Ships are made from player slots, and their
 * HUDs are attached once all ships are in the list. Ships, shots, power-ups, lives, sub-state and
 * managers are global, so the fixture resets them between tests and a test clears its ships
 * between cases.
 */
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "frontend/rumble.h"
#include "frontend/statemachine.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/playerhorizontal.h"
#include "vertical/enemiesvertical.h"
#include "vertical/hudvertical.h"
#include "vertical/playercombat.h"
#include "vertical/playervertical.h"
#include "vertical/powerups.h"
#include "vertical/shotsvertical.h"
#include "vertical/verticallevel.h"

#include "inputevents.h"
#include "verticaltestdata.h"
#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/image.h"
#include "velko/graphic/text.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/text.h"
#include "velko_c/windowmanager.h"

#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using inputevents::inputStep;
using inputevents::key;
using inputevents::padAxis;
using inputevents::padButton;
using inputevents::padConnected;

constexpr float kDt = 1.0f / 60.0f;

// A missing sprite or one without an animation gives an empty string, so a comparison with a name
// fails and nothing null is followed.
std::string animationOf(velko::Sprite* _sprite)
{
    return _sprite != nullptr && _sprite->getAnimation() != nullptr ? _sprite->getAnimation()->getName() : "";
}

// Ships, their HUDs, shots and power-ups on the generated data, driven by
// injected events one frame at a time.
class VerticalPlayersTest : public VerticalDataTest {
protected:
    struct Rumble {
        int pad;
        int left;
    };

    // Loads once what all tests share, after the base has prepared its data. An empty s_root means
    // there is nothing to load from, and the teardown makes the same check so that only what was
    // loaded is freed.
    static void SetUpTestSuite()
    {
        VerticalDataTest::SetUpTestSuite();
        if (s_root.empty())
            return;
        playersVerticalLoad();
        shotsLoad();
        g1aLoad();
    }

    static void TearDownTestSuite()
    {
        if (!s_root.empty()) {
            playersVerticalFree();
            shotsFree();
            g1aFree();
        }
        VerticalDataTest::TearDownTestSuite();
    }

    // The base may skip the test, and a skip in a base set-up does not leave this method by
    // itself, so it is checked before touching the game's state.
    void SetUp() override
    {
        VerticalDataTest::SetUp();
        if (IsSkipped())
            return;
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::InputManager::getInstance()->init();
        powerUpsLoad();
        m_rumbles.clear();
        // The backend captures this fixture, so it has to be taken out again before the fixture
        // goes away.
        rumbleSetBackend([this](int _pad, std::uint16_t _left, std::uint16_t) {
            m_rumbles.push_back({_pad, _left});
        });
        // Power-ups move and are taken only in the two level states, so the state has to be set
        // before a test updates them.
        changeState(StateVertical, nullptr);
        verticalSetSubState(VerticalPlay);
        setVerticalLives(0);
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            playersVerticalClear();
            playerShotsClear();
            enemyShotsClear();
            g1aReset();
            powerUpsFree();
            playerSlotsClear();
            playersHorizontalClear();
            rumbleSetBackend(nullptr);
            changeState(0, nullptr);
            verticalSetSubState(VerticalPlay);
            velko::InputManager::destroyInstance();
            velko::EventManager::destroyInstance();
        }
        VerticalDataTest::TearDown();
    }

    // Ships of the given (ship type, pad) made as the ship selection makes
    // them: slots newest first, each ship pushed at the head, then the HUDs.
    static void ships(const std::vector<std::pair<int, int>>& _players, float _y = 824.0f)
    {
        playerSlotsClear();
        setPlayerCount(static_cast<int>(_players.size()));
        for (std::size_t i = 0; i < _players.size(); ++i)
            playerSlotAdd();
        for (std::size_t i = 0; i < _players.size(); ++i) {
            // Entry 0 is J1 and sits at the tail: with two players, entry 0 maps to index 1 and
            // entry 1 to index 0. The pad written here replaces the device picked when the slot
            // was added, so a test can name a pad that is not connected.
            PlayerSlot* slot = playerSlotAt(static_cast<int>(_players.size() - 1 - i));
            slot->ship = static_cast<std::uint8_t>(_players[i].first);
            slot->pad = _players[i].second < 0 ? kPlayerSlotKeyboard : static_cast<std::uint8_t>(_players[i].second);
        }
        const int count = static_cast<int>(_players.size());
        for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next)
            playerVerticalCreate(slot, velkp::Vector2<float>(playerSlotColumnX(1920, count, playerSlotIndex(slot)), _y));
        // A second pass, because a ship's number is its place in the list: J2 is made first and
        // would still count as number 1 at that moment.
        for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
            player->hud = hudVerticalCreate(player);
    }

    // Numbers start at 1, and the result is dereferenced unchecked, so the ship must exist.
    static VerticalPlayer& ship(int _number) { return *verticalPlayerAt(_number - 1); }

    // One frame: the clock, the events, then every ship's input and update.
    static void frame(const std::vector<sf::Event>& _events = {}, bool _input = true, VerticalPlayer* _only = nullptr)
    {
        velko::SFMLManager::getInstance()->setFixedFrameStep(kDt);
        velko::SFMLManager::getInstance()->tick();
        inputStep(_events);
        // With _only set the other ships get no input but still update, which lets a test steer
        // one of two keyboard ships; _input then has no effect.
        if (_only != nullptr)
            _only->inputCallback(_only);
        else if (_input)
            playersVerticalInput();
        for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
            player->updateCallback(player);
    }

    // Cuts the width to a whole number and halves it as an integer, so 101.7 gives 50, not 50.85.
    // The bounds and HUD positions are compared with this value.
    static float halfWidth(const VerticalPlayer& _player)
    {
        return static_cast<float>(static_cast<int>(spriteGetScaledSize(playerShownSprite(&_player)).getX()) / 2);
    }
    static float halfHeight(const VerticalPlayer& _player)
    {
        return static_cast<float>(static_cast<int>(spriteGetScaledSize(playerShownSprite(&_player)).getY()) / 2);
    }

    // Runs the shots' update, stepping the animations shown as a draw
    // would, until the condition holds (at most _limit frames).
    template <typename F>
    static bool shotFramesUntil(F _condition, int _limit = 600)
    {
        // The condition is tested before each step and once more after the last, so a state
        // reached in the final frame still counts.
        for (int i = 0; i < _limit; ++i) {
            if (_condition())
                return true;
            velko::SFMLManager::getInstance()->tick();
            shotsUpdate();
            // State 3 plays the muzzle flash and state 1 the impact; without stepping them here
            // neither would end, and a test waiting for the next state would run to the limit. The
            // list is walked after the update, so removed shots are not touched.
            for (PlayerShot* shot = playerShotsFirst(); shot != nullptr; shot = shot->next)
                if (shot->state == 3 || shot->state == 1)
                    spriteUpdateAnimation(shot->state == 3 ? shot->muzzle : shot->impact);
        }
        return _condition();
    }

    std::vector<Rumble> m_rumbles;
};

TEST_F(VerticalPlayersTest, ShipsMoveAtTheirSpeedsAndStopAtTheirBounds)
{
    struct Case {
        const char* what;
        int shipType;
        int players;
        sf::Keyboard::Key key;
        // Pixels per second along the axis, and the bound where the ship
        // stops: 0 left, 1 right, 2 top.
        float speed;
        int bound;
    };
    // For the heavy ship a held horizontal key gives a velocity of 1.5, and with its speed of 450
    // that makes 675 pixels per second.
    const std::vector<Case> cases = {
        {"heavy alone, Right", 0, 1, sf::Keyboard::Right, 675.0f, 1},
        {"heavy alone, Left", 0, 1, sf::Keyboard::Left, -675.0f, 0},
        {"heavy alone, Up", 0, 1, sf::Keyboard::Up, -400.0f, 2},
        {"light alone, D", 1, 1, sf::Keyboard::D, 825.0f, 1},
        {"light alone, Z", 1, 1, sf::Keyboard::Z, -500.0f, 2},
        {"heavy in co-op, Left", 0, 2, sf::Keyboard::Left, -675.0f, 0},
        {"heavy in co-op, Right", 0, 2, sf::Keyboard::Right, 675.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, int>> players(static_cast<std::size_t>(c.players), {c.shipType, -1});
        ships(players, 540.0f);
        VerticalPlayer& player = ship(1);
        // The other ship out of the way.
        if (c.players == 2) {
            ship(2).position = velkp::Vector2<float>(1440.0f, 150.0f);
            spriteSetWorldPositionV(playerShownSprite(&ship(2)), ship(2).position);
        }
        const bool vertical = c.bound == 2;
        const auto along = [&] { return vertical ? player.position.getY() : player.position.getX(); };
        // Only this ship reads the keys.
        frame({key(c.key)}, true, &player);
        frame({}, true, &player);
        const float before = along();
        frame({}, true, &player);
        EXPECT_NEAR(along() - before, c.speed * kDt, 1e-3);
        // 400 frames are 6.7 s; even at 400 pixels per second that is about 2667 pixels, more than
        // the screen, so each case has reached its bound.
        for (int i = 0; i < 400; ++i)
            frame({}, true, &player);
        const float w = halfWidth(player);
        const float h = halfHeight(player);
        const bool solo = c.players == 1;
        // At the top the ship stops short of the edge instead of being set on it, so it rests
        // within one step: 500 / 60 = 8.3 pixels at the faster of the two speeds.
        if (c.bound == 2) {
            EXPECT_GT(player.position.getY(), h);
            EXPECT_LT(player.position.getY(), h + 500.0f * kDt + 0.01f);
        } else if (solo) {
            // A single ship is kept to the lane from 440 to 1480 and also rests within one step of
            // it, at most 825 / 60 = 13.75 pixels.
            const float edge = c.bound == 0 ? 440.0f + w : 1480.0f - w;
            EXPECT_LT(std::fabs(player.position.getX() - edge), 825.0f * kDt + 0.01f);
            EXPECT_TRUE(c.bound == 0 ? player.position.getX() > edge : player.position.getX() < edge);
        } else {
            // Two players get the full 1920 width, and here the position is set exactly on the
            // bound.
            EXPECT_FLOAT_EQ(player.position.getX(), c.bound == 0 ? w : 1920.0f - w);
        }
        frame({key(c.key, false)});
        playersVerticalClear();
    }
}

TEST_F(VerticalPlayersTest, ReleasedKeysGlideAndPropulsorsFollowTheKeys)
{
    ships({{0, -1}});
    VerticalPlayer& player = ship(1);
    frame({key(sf::Keyboard::Right)});
    frame();
    EXPECT_FLOAT_EQ(player.velocity.getX(), 1.5f);
    EXPECT_EQ(player.animIndex, 1);
    frame({key(sf::Keyboard::Right, false)});
    // The release frame swaps in the bank-back animation; then every frame
    // without a key divides the velocity by 1.5.
    EXPECT_EQ(animationOf(player.shipSprites[1]), "RetourDroitej1_0");
    // Taken after the release frame, so whatever that frame did to the velocity does not matter;
    // from 1.5 the steps would be 1, 0.667, 0.444 and 0.296.
    float expected = player.velocity.getX();
    for (int i = 0; i < 4; ++i) {
        frame();
        expected /= 1.5f;
        EXPECT_FLOAT_EQ(player.velocity.getX(), expected);
    }

    struct Case {
        std::vector<sf::Keyboard::Key> keys;
        const char* propulsor;
    };
    // Left and Right together cancel, so Up with both gives the same animation as Up alone. Z and
    // Q act like Up and Left.
    const std::vector<Case> cases = {
        {{}, "Propulseur"},
        {{sf::Keyboard::Up}, "PropulseurAvant"},
        {{sf::Keyboard::Right}, "PropulseurDroit"},
        {{sf::Keyboard::Up, sf::Keyboard::Right}, "PropulseurBoostDroit"},
        {{sf::Keyboard::Left}, "PropulseurGauche"},
        {{sf::Keyboard::Z, sf::Keyboard::Q}, "PropulseurBoostGauche"},
        {{sf::Keyboard::Left, sf::Keyboard::Right}, "Propulseur"},
        {{sf::Keyboard::Up, sf::Keyboard::Left, sf::Keyboard::Right}, "PropulseurAvant"},
    };
    for (const Case& c : cases) {
        std::vector<sf::Event> down;
        std::vector<sf::Event> up;
        for (sf::Keyboard::Key k : c.keys) {
            down.push_back(key(k));
            up.push_back(key(k, false));
        }
        frame(down);
        frame();
        EXPECT_EQ(animationOf(player.propulsors[playerPropulsorIndex(player.moveFlags)]), c.propulsor)
            << c.keys.size() << " keys";
        frame(up);
        frame();
    }
}

TEST_F(VerticalPlayersTest, PadSticksDeadZonesTriggerBombAndUnplugging)
{
    ships({{0, 0}});
    VerticalPlayer& player = ship(1);
    frame({padConnected(0)});
    ASSERT_EQ(player.inputCallback, &playerPadInput);
    // Velocity is stick / 30000 times 450 for x or 400 for y, so a full 100 gives 1.5 and 1.333.
    // The rows build on each other: 19 is in the dead zone and turns 1.5 into 1.0, and in the last
    // row y keeps 0.3467 / 1.5 = 0.231 from the row before.
    struct Case {
        float x;
        float y;
        float vx;
        float vy;
    };
    // Within 20 (x) or 25 (y) the ship glides: /1.5 of the last velocity.
    const std::vector<Case> cases = {
        {100.0f, -100.0f, 1.5f, -400.0f / 300.0f},
        {19.0f, -24.0f, 1.0f, -400.0f / 450.0f},
        {21.0f, 26.0f, 21.0f / 30000.0f * 450.0f, 26.0f / 30000.0f * 400.0f},
        {-21.0f, 24.0f, -21.0f / 30000.0f * 450.0f, 26.0f / 30000.0f * 400.0f / 1.5f},
    };
    for (const Case& c : cases) {
        frame({padAxis(0, sf::Joystick::X, c.x), padAxis(0, sf::Joystick::Y, c.y)});
        EXPECT_NEAR(player.velocity.getX(), c.vx, 1e-5) << c.x;
        EXPECT_NEAR(player.velocity.getY(), c.vy, 1e-5) << c.y;
    }
    // The pulled right trigger fires; button 2 bombs.
    EXPECT_EQ(playerShotsCount(), 0);
    frame({padAxis(0, sf::Joystick::R, 100.0f), padButton(0, 2, true)});
    EXPECT_EQ(playerShotsCount(), 1);
    EXPECT_EQ(player.bombs, 2);
    EXPECT_EQ(animationOf(player.bombWave), "Tir_J1_Onde");
    frame({padAxis(0, sf::Joystick::R, -100.0f), padButton(0, 2, false)});
    // Clears the wait between shots, so a count still at 1 shows the released trigger and not the
    // cooldown. The first shot is still there because frame() does not run shotsUpdate.
    player.shotCooldown = 0.0f;
    frame();
    EXPECT_EQ(playerShotsCount(), 1);

    // Unplugged: one line, then the keyboard steers the ship.
    testing::internal::CaptureStdout();
    frame({padConnected(0, false)});
    frame({key(sf::Keyboard::Right)});
    const std::string said = testing::internal::GetCapturedStdout();
    // The capture spans two frames without the pad, so a message printed each frame would appear
    // twice and fail here.
    EXPECT_EQ(said, "Controller 0 is not connected. Try to reconnect it\n\n");
    EXPECT_EQ(player.inputCallback, &playerKeyboardInput);
    frame();
    EXPECT_FLOAT_EQ(player.velocity.getX(), 1.5f);
    frame({key(sf::Keyboard::Right, false), padConnected(0)});
    EXPECT_EQ(player.inputCallback, &playerPadInput);
}

TEST_F(VerticalPlayersTest, CoopShipsPushEachOtherApartEvenFromOnePoint)
{
    for (float gap : {0.0f, 30.0f}) {
        SCOPED_TRACE(gap);
        ships({{0, -1}, {0, -1}});
        VerticalPlayer& first = ship(1);
        VerticalPlayer& second = ship(2);
        for (VerticalPlayer* p : {&first, &second}) {
            p->position = velkp::Vector2<float>(p == &first ? 900.0f : 900.0f + gap, 500.0f);
            spriteSetWorldPositionV(playerShownSprite(p), p->position);
        }
        // The radii add up to the distance at which the ships just touch; at gap 0 the overlap is
        // the whole sum and the line between the ships has no direction, which is where a division
        // by its length would give NaN.
        const float overlap = first.radius + second.radius - gap;
        velko::SFMLManager::getInstance()->tick();
        playerVerticalUpdate(&first);
        // The updated ship goes left, the other right, by an eighth of the
        // overlap scaled by the frame time and the updated ship's speed.
        EXPECT_NEAR(first.position.getX(), 900.0f - overlap / 8.0f * 450.0f * kDt, 1e-3);
        // With 450 / 60 = 7.5 pixels per frame, an overlap of 80 would move each ship 80 / 8 * 7.5
        // = 75 pixels in one update.
        EXPECT_NEAR(second.position.getX(), 900.0f + gap + overlap / 8.0f * 450.0f * kDt, 1e-3);
        EXPECT_FLOAT_EQ(first.position.getY(), 500.0f);
        EXPECT_FALSE(std::isnan(second.position.getY()));
        playersVerticalClear();
    }
}

TEST_F(VerticalPlayersTest, PlayerShotsFlashThenFlyAndHitFromTheirFirstStep)
{
    ships({{0, -1}, {1, -1}});
    playerShotSpawn(&ship(2), velkp::Vector2<float>(700.0f, 800.0f));
    PlayerShot* shot = playerShotsFirst();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->state, 3);
    EXPECT_EQ(shot->owner, 1);
    EXPECT_EQ(animationOf(shot->muzzle), "Tir_j2");
    EXPECT_EQ(static_cast<velko::Resource*>(spriteGetImage(shot->bullet)), imageGet("tirlourd").get());
    EXPECT_FLOAT_EQ(spriteGetRotation(shot->muzzle), 270.0f);
    // The flash flies until its animation ends; the bullet takes over there.
    ASSERT_TRUE(shotFramesUntil([&] { return shot->state == 2; }));
    const float y = spriteGetPositionV(shot->bullet).getY();
    velko::SFMLManager::getInstance()->tick();
    shotsUpdate();
    EXPECT_NEAR(spriteGetPositionV(shot->bullet).getY(), y - 2000.0f * kDt, 1e-2);
    // Out through the top: removed.
    ASSERT_TRUE(shotFramesUntil([] { return playerShotsCount() == 0; }));

    // Fired next to a heavy enemy: hit while still a flash, the impact stays
    // at the hit point until its animation ends, the kill scores the owner.
    enemyHeavySpawn(700, 1000 + 700, 0);
    VerticalEnemy& enemy = *enemiesFirst();
    enemy.speed = 0;
    enemy.hp = 1;
    playerShotSpawn(&ship(2), velkp::Vector2<float>(static_cast<float>(enemy.x), static_cast<float>(enemy.y) + 60.0f));
    shot = playerShotsFirst();
    velko::SFMLManager::getInstance()->tick();
    shotsUpdate();
    EXPECT_EQ(shot->state, 1);
    EXPECT_EQ(ship(2).score, 40U);
    EXPECT_EQ(ship(1).score, 0U);
    const velkp::Vector2<float> impact = spriteGetPositionV(shot->impact);
    EXPECT_FLOAT_EQ(impact.getY(), static_cast<float>(enemy.y) + 60.0f);
    // Stops early if the impact moves or the shot is gone; three frames without either show that
    // it no longer flies with the bullet.
    shotFramesUntil([&] { return shot->state == 0 || spriteGetPositionV(shot->impact).getY() != impact.getY(); }, 3);
    EXPECT_FLOAT_EQ(spriteGetPositionV(shot->impact).getY(), impact.getY());
    ASSERT_TRUE(shotFramesUntil([] { return playerShotsCount() == 0; }));
}

TEST_F(VerticalPlayersTest, FireCooldownSingleAndTripleShots)
{
    ships({{0, -1}});
    VerticalPlayer& player = ship(1);
    const float h = spriteGetScaledSize(playerShownSprite(&player)).getY();
    playerShoot(&player);
    playerShoot(&player);
    EXPECT_EQ(playerShotsCount(), 1);
    EXPECT_FLOAT_EQ(spriteGetPositionV(playerShotsFirst()->muzzle).getY(), 824.0f - h / 2.0f);
    // Holding fire: one shot per 0.1 s at most.
    int frames = 0;
    // The wait runs down in the ship's update, so each try comes after a frame. 0.1 s is 6 frames
    // at 60 per second; the checks below allow 6 or 7, since rounding in the sum may cost one
    // more.
    while (playerShotsCount() == 1 && frames < 60) {
        frame({}, false);
        playerShoot(&player);
        ++frames;
    }
    EXPECT_GE(frames * kDt, 0.1f - 1e-4);
    EXPECT_LE(frames * kDt, 0.1f + kDt + 1e-4);
    playerShotsClear();
    player.shotCooldown = 0.0f;
    player.shotKind = 1;
    playerShoot(&player);
    std::vector<std::pair<float, float>> muzzles;
    for (PlayerShot* shot = playerShotsFirst(); shot != nullptr; shot = shot->next) {
        const velkp::Vector2<float> at = spriteGetPositionV(shot->muzzle);
        muzzles.emplace_back(at.getX(), at.getY());
    }
    // One ship stands at x 960: the side shots leave 30 to either side at its own height, the
    // middle one from the nose. The comparison also fixes their order in the list.
    const std::vector<std::pair<float, float>> expected = {{930.0f, 824.0f}, {990.0f, 824.0f}, {960.0f, 824.0f - h / 2.0f}};
    EXPECT_EQ(muzzles, expected);
}

TEST_F(VerticalPlayersTest, EnemyShotsFlyByTheirAngleAndHurtTheShipsTheyTouch)
{
    struct Case {
        std::int8_t type;
        float angle;
        float below;
    };
    // Angle 0 goes straight down and a positive angle to the left: at 30 the frame's 15 pixels
    // split into -7.5 across and 13 down. Types 0 and 1 start 25 below the given point, type 2
    // right on it.
    for (const Case& c : std::vector<Case>{{0, 0.0f, 25.0f}, {1, 30.0f, 25.0f}, {2, -45.0f, 0.0f}}) {
        enemyShotSpawn(500.0, 300.0, c.type, c.angle);
        // Earlier shots stay in flight, so this relies on the new one being at the head.
        EnemyShot* shot = enemyShotsFirst();
        const velkp::Vector2<float> start = spriteGetPositionV(shot->sprite);
        EXPECT_FLOAT_EQ(start.getY(), 300.0f + c.below);
        velko::SFMLManager::getInstance()->tick();
        shotsUpdate();
        const float radians = c.angle * 3.14159265f / 180.0f;
        const velkp::Vector2<float> end = spriteGetPositionV(shot->sprite);
        EXPECT_NEAR(end.getX() - start.getX(), -std::sin(radians) * 900.0f * kDt, 1e-3) << int(c.type);
        EXPECT_NEAR(end.getY() - start.getY(), std::cos(radians) * 900.0f * kDt, 1e-3) << int(c.type);
    }
    enemyShotsClear();

    // One shot on two ships hurts both; the pad's ship rumbles; the red
    // shield hit shows at 1 energy or less; an invulnerable ship only
    // spends the shot.
    ships({{0, -1}, {1, 1}});
    VerticalPlayer& heavy = ship(1);
    VerticalPlayer& light = ship(2);
    // Both ships share one spot so that one shot can touch both; the light one starts with 2
    // energy and drops to 1, which picks the red hit.
    light.position = heavy.position = velkp::Vector2<float>(800.0f, 700.0f);
    enemyShotSpawn(800.0, 700.0 - 25.0, 2, 0.0f);
    shotsUpdate();
    EXPECT_EQ(heavy.energy, 4);
    EXPECT_EQ(light.energy, 1);
    EXPECT_EQ(animationOf(heavy.shieldHit), "CollisionTirAlienShield");
    EXPECT_EQ(animationOf(light.shieldHit), "CollisionTirAlienShieldRouge");
    ASSERT_EQ(m_rumbles.size(), 1U);
    EXPECT_EQ(m_rumbles[0].pad, 1);
    EXPECT_EQ(m_rumbles[0].left, 32767);
    EXPECT_EQ(enemyShotsCount(), 0);
    heavy.invulnerable = 1.0f;
    light.position = velkp::Vector2<float>(100.0f, 100.0f);
    // Type 0 starts 25 below the given y, which puts this shot exactly on the ship at 700.
    enemyShotSpawn(800.0, 700.0 - 25.0, 0, 0.0f);
    shotsUpdate();
    EXPECT_EQ(heavy.energy, 4);
    EXPECT_EQ(enemyShotsCount(), 0);

    // The side and bottom edges are tested once per ship: with no ship, a
    // shot below the view stays.
    playersVerticalClear();
    enemyShotSpawn(800.0, 1200.0, 2, 0.0f);
    shotsUpdate();
    EXPECT_EQ(enemyShotsCount(), 1);
    ships({{0, -1}});
    shotsUpdate();
    EXPECT_EQ(enemyShotsCount(), 0);
}

TEST_F(VerticalPlayersTest, ContactsDrainEnergyUntilDeathRespawnAndGameOver)
{
    struct Case {
        int shipType;
        int players;
        // Heavy goes 5, 3, 1, then -1, which is below 0 and comes back as 5; light goes 2, 0, then
        // -2 and back to 2. At 0 a ship is still alive.
        std::vector<int> energies;
    };
    // An enemy rammed costs 2; below 0 the ship dies and respawns full.
    const std::vector<Case> cases = {
        {0, 1, {3, 1, 5}},
        {1, 1, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shipType);
        ships(std::vector<std::pair<int, int>>(static_cast<std::size_t>(c.players), {c.shipType, -1}));
        VerticalPlayer& player = ship(1);
        const std::int32_t lives = getVerticalLives();
        EXPECT_EQ(lives, 3);
        player.shotKind = 1;
        for (std::size_t hit = 0; hit < c.energies.size(); ++hit) {
            player.position = velkp::Vector2<float>(900.0f, 400.0f);
            // Spawned enemies come out 1080 higher than the y given, so 400 + 1080 lands on the
            // ship.
            enemyLightSpawn(900, 400 + 1080, 0);
            enemiesFirst()->speed = 0;
            frame({}, false);
            EXPECT_EQ(player.energy, c.energies[hit]) << hit;
        }
        EXPECT_EQ(getVerticalLives(), lives - 1);
        EXPECT_EQ(player.shotKind, 0);
        // The 3 seconds are granted and already run down by one frame within the same update.
        EXPECT_FLOAT_EQ(player.invulnerable, 3.0f - kDt);
        EXPECT_EQ(player.position.getY(), player.spawnPosition.getY());
        EXPECT_EQ(animationOf(player.flash), c.shipType == 0 ? "Flash_Vaisseau0J1" : "Flash_Vaisseau1J1");
        // Contacts do nothing while invulnerable; the flash goes with it.
        enemyLightSpawn(static_cast<int>(player.position.getX()), static_cast<int>(player.position.getY()) + 1080, 0);
        enemiesFirst()->speed = 0;
        const std::int32_t energy = player.energy;
        // About 180 frames with an enemy on top of the ship; the energy must not move in one of
        // them.
        while (player.invulnerable > 0.0f) {
            frame({}, false);
            ASSERT_EQ(player.energy, energy);
            if (player.invulnerable > 0.0f) {
                EXPECT_NE(player.flash, nullptr);
            }
        }
        EXPECT_EQ(player.flash, nullptr);
        g1aReset();
        playersVerticalClear();
    }

    // The last shared life sets the game over: 3 deaths alone, 5 in co-op.
    for (int players : {1, 2}) {
        SCOPED_TRACE(players);
        ships(std::vector<std::pair<int, int>>(static_cast<std::size_t>(players), {1, -1}));
        verticalSetSubState(VerticalPlay);
        const int deaths = players == 1 ? 3 : 5;
        for (int death = 1; death <= deaths; ++death) {
            // In co-op the deaths alternate 2, 1, 2, 1, 2, since both ships draw on the same
            // lives; alone the remainder is 0 and it is ship 1 each time.
            VerticalPlayer& player = ship(1 + death % players);
            player.energy = -1;
            player.invulnerable = 0.0f;
            playerVerticalUpdate(&player);
            EXPECT_EQ(verticalGetSubState(), death == deaths ? VerticalGameOver : VerticalPlay) << death;
        }
        EXPECT_EQ(getVerticalLives(), 0);
        playersVerticalClear();
    }
}

TEST_F(VerticalPlayersTest, BombsScoreEveryFrameAndShieldsFade)
{
    optionsRecord().difficulty = 2;
    ships({{0, -1}});
    VerticalPlayer& player = ship(1);
    player.bombs = 1;
    // Invulnerable, so that the ship does not ram the enemy under its blast.
    player.invulnerable = 1.0f;
    enemyHeavySpawn(960, 824 + 1080, 0);
    enemiesFirst()->speed = 0;
    // Hard: 30 hp, three frames of the blast, 40 points each time.
    playerBomb(&player, 1);
    velko::Sprite* wave = player.bombWave;
    // No bomb is left for this second call, so the wave sprite stays the same and the count does
    // not go below 0.
    playerBomb(&player, 1);
    EXPECT_EQ(player.bombs, 0);
    EXPECT_EQ(player.bombWave, wave);
    for (int i = 0; i < 3; ++i)
        frame({}, false);
    EXPECT_EQ(player.score, 120U);
    EXPECT_EQ(textGetString(playerScoreText(1)), std::string("120"));
    const velko::Sprite* plate = player.hud->scoreBackground;
    const velkp::Vector2<float> platePosition = spriteGetPositionV(const_cast<velko::Sprite*>(plate));
    const float plateWidth = spriteGetScaledSize(const_cast<velko::Sprite*>(plate)).getX();
    EXPECT_FLOAT_EQ(textGetPositionV(playerScoreText(1)).getX(), platePosition.getX() - plateWidth / 2.0f + 30.0f);

    // A shield hit makes the shield of the energy opaque; it fades by
    // alpha / (dt / 2 + 1) each frame.
    player.energy = 4;
    player.invulnerable = 0.0f;
    // The blast has to go, or it would hit the enemy spawned next; the pointer is nulled because
    // the sprite behind it is destroyed.
    spriteDestroy(player.bombWave);
    player.bombWave = nullptr;
    g1aReset();
    enemyLightSpawn(960, static_cast<int>(player.position.getY()) + 1080, 0);
    enemiesFirst()->speed = 0;
    frame({}, false);
    EXPECT_EQ(player.energy, 2);
    ASSERT_EQ(playerShieldOf(&player), player.shields[1]);
    // dt / 2 + 1 is 1.00833, so 255 becomes 252.89 and is stored as 252; the next frame works from
    // 252 and gives 249, where the unrounded value would give 250.
    const int faded = static_cast<int>(255.0f / (kDt / 2.0f + 1.0f));
    EXPECT_EQ(spriteGetColor(player.shields[1]).a, faded);
    frame({}, false);
    EXPECT_EQ(spriteGetColor(player.shields[1]).a, static_cast<int>(static_cast<float>(faded) / (kDt / 2.0f + 1.0f)));

    // The 120 from the bomb is still the whole score, so ramming added nothing: 120 + 250 = 370.
    addScoreToPlayers(250.0f);
    EXPECT_EQ(player.score, 370U);
}

TEST_F(VerticalPlayersTest, HudGaugesFollowEnergyAndPlatesSitAroundTheCentre)
{
    struct Case {
        int shipType;
        int energy;
        const char* gauge;
    };
    // The heavy ship's energies 5, 3 and 1 show a gauge with Bouclier in its name, 4 and 0 one
    // without; colours go from Vert at 5 and 4 through Jaune at 3 to Rouge at 1 and 0. The light
    // ship has one gauge per colour.
    const std::vector<Case> cases = {
        {0, 5, "VertBouclierLourdVie"}, {0, 4, "VertLourdVie"},  {0, 3, "JauneBouclierLourdVie"},
        {0, 0, "RougeLourdVie"},        {0, 1, "RougeBouclierLourdVie"}, {1, 2, "VertLegerVie"},
        {1, 1, "JauneLegerVie"},        {1, 0, "RougeLegerVie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shipType) + "/" + std::to_string(c.energy));
        ships({{c.shipType, -1}});
        VerticalPlayer& player = ship(1);
        player.energy = c.energy;
        player.invulnerable = 1.0f;
        player.position = velkp::Vector2<float>(900.0f, 500.0f);
        playerVerticalUpdate(&player);
        velko::Sprite* gauge = player.hud->gauges[c.energy];
        EXPECT_EQ(animationOf(gauge), c.gauge);
        const velkp::Vector2<float> at = spriteGetPositionV(gauge);
        EXPECT_FLOAT_EQ(at.getX(), 900.0f - halfWidth(player));
        EXPECT_FLOAT_EQ(at.getY(), 500.0f + halfHeight(player));
        const velkp::Vector2<float> panel = spriteGetPositionV(player.hud->panel);
        EXPECT_FLOAT_EQ(panel.getX(), 900.0f);
        EXPECT_FLOAT_EQ(panel.getY(), 500.0f + halfHeight(player));
        playersVerticalClear();
    }
    ships({{0, -1}, {1, -1}});
    for (int n = 1; n <= 2; ++n) {
        velko::Sprite* plate = ship(n).hud->scoreBackground;
        const velkp::Vector2<float> size = spriteGetScaledSize(plate);
        ASSERT_GT(size.getX(), 0.0f);
        // Half a plate plus 20, so the two plates leave 40 pixels between them around the centre,
        // J1 on the left.
        const float side = static_cast<float>(static_cast<int>(size.getX())) / 2.0f + 20.0f;
        const velkp::Vector2<float> at = spriteGetPositionV(plate);
        const velkp::Vector2<int> window = windowGetSize();
        EXPECT_FLOAT_EQ(at.getX(), static_cast<float>(window.getX()) / 2.0f + (n == 1 ? -side : side));
        EXPECT_FLOAT_EQ(at.getY(), static_cast<float>(window.getY()) - static_cast<float>(static_cast<int>(size.getY())) / 2.0f);
    }
}

TEST_F(VerticalPlayersTest, PowerUpsFallArePickedUpWithinTheirCapsAndDriftInTheHorizontalLevel)
{
    struct Case {
        const char* what;
        int shipType;
        int players;
        std::int8_t type;
        // Value before and after: lives, energy, bombs or shot kind.
        int before;
        int after;
    };
    // Lives stop at 3 alone and 5 in co-op, energy rises by 2 up to 5 or 2, bombs by 1 up to 3.
    // The cap also pulls down: 7 bombs become 3.
    const std::vector<Case> cases = {
        {"life alone at 3", 0, 1, 0, 3, 3},  {"life alone at 2", 0, 1, 0, 2, 3},
        {"life in co-op at 4", 0, 2, 0, 4, 5}, {"life in co-op at 5", 0, 2, 0, 5, 5},
        {"heavy energy 2", 0, 1, 1, 2, 4},   {"heavy energy 4", 0, 1, 1, 4, 5},
        {"light energy 1", 1, 1, 1, 1, 2},   {"light energy 2", 1, 1, 1, 2, 2},
        {"bombs 2", 0, 1, 2, 2, 3},          {"bombs 3", 0, 1, 2, 3, 3},
        {"bombs above the cap", 0, 1, 2, 7, 3}, {"shots", 0, 1, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ships(std::vector<std::pair<int, int>>(static_cast<std::size_t>(c.players), {c.shipType, -1}), 500.0f);
        VerticalPlayer& player = ship(1);
        const auto value = [&]() -> int {
            switch (c.type) {
            case 0:
                return getVerticalLives();
            case 1:
                return player.energy;
            case 2:
                return player.bombs;
            default:
                return player.shotKind;
            }
        };
        switch (c.type) {
        case 0:
            setVerticalLives(c.before);
            break;
        case 1:
            player.energy = c.before;
            break;
        case 2:
            player.bombs = c.before;
            break;
        default:
            player.shotKind = static_cast<std::uint8_t>(c.before);
        }
        powerUpSpawn(player.position.getX(), player.position.getY() + 10.0f, c.type);
        powerUpsUpdate();
        EXPECT_EQ(value(), c.after);
        EXPECT_EQ(powerUpsCount(), 0);
        playersVerticalClear();
    }

    // Strictly closer than 50 pixels from the truncated position.
    ships({{0, -1}});
    VerticalPlayer& player = ship(1);
    player.position = velkp::Vector2<float>(900.7f, 300.9f);
    powerUpSpawn(200.0f, 100.0f, 7);
    EXPECT_EQ(powerUpsCount(), 0);
    // One frame of falling adds 5 pixels, so it ends level with the ship's truncated (900, 300),
    // exactly 50 away and not taken. From the untruncated 900.7 it would be about 49.3 and taken.
    powerUpSpawn(950.0f, 300.0f - 300.0f * kDt, 2);
    velko::SFMLManager::getInstance()->tick();
    powerUpsUpdate();
    EXPECT_EQ(powerUpsCount(), 1);
    powerUpsFree();
    powerUpsLoad();

    // Falls at 300 px/s from above the view and goes below 1180.
    powerUpSpawn(100.0f, -100.0f, 1);
    PowerUp* fall = powerUpsFirst();
    velko::SFMLManager::getInstance()->tick();
    powerUpsUpdate();
    EXPECT_NEAR(fall->y, -100.0f + 300.0f * kDt, 1e-4);
    int frames = 0;
    while (powerUpsCount() == 1 && frames < 600) {
        velko::SFMLManager::getInstance()->tick();
        powerUpsUpdate();
        ++frames;
    }
    // 1280 pixels at 5 per frame is 256 frames; the + 1 counts the update made before the loop.
    EXPECT_NEAR(-100.0f + 300.0f * kDt * static_cast<float>(frames + 1), 1180.0f, 300.0f * kDt + 0.01f);

    // Outside the two levels nothing moves nor is taken.
    powerUpSpawn(900.0f, 300.0f, 0);
    // This power-up lies right on the ship and would be taken in the vertical level, so its
    // staying put comes from the state alone.
    changeState(StateMainMenu, nullptr);
    powerUpsUpdate();
    ASSERT_EQ(powerUpsCount(), 1);
    EXPECT_EQ(powerUpsFirst()->y, 300.0f);

    // In the horizontal level power-ups drift with the foreground and
    // apply to that level's ships.
    changeState(StateHorizontal, nullptr);
    powerUpsFree();
    powerUpsLoad();
    HorizontalPlayer* horizontal = playerHorizontalCreate(nullptr);
    horizontal->playerNumber = 2;
    horizontal->shipType = 1;
    horizontal->weapon = 4;
    horizontal->energy = 3;
    horizontal->x = 600.0f;
    horizontal->y = 400.0f;
    setHorizontalLives(5);
    const float drift = getBackgroundScrollSpeed() / 1.25f;
    powerUpSpawn(1500.0f, 400.0f, 1);
    powerUpsUpdate();
    EXPECT_FLOAT_EQ(powerUpsFirst()->x, 1500.0f - drift);
    // All three lie 10 pixels from the ship and are taken: lives stay at 5 and energy at 3,
    // already full for ship type 1, while the weapon of player 2 goes from 4 to 5. The one far to
    // the right remains.
    for (std::int8_t type : {0, 1, 3})
        powerUpSpawn(610.0f, 400.0f, type);
    powerUpsUpdate();
    EXPECT_EQ(getHorizontalLives(), 5);
    EXPECT_EQ(horizontal->energy, 3);
    EXPECT_EQ(horizontal->weapon, 5);
    EXPECT_EQ(powerUpsCount(), 1);
}

} // namespace
