#ifndef GAME_TESTS_VERTICALFIGHTTEST_H
#define GAME_TESTS_VERTICALFIGHTTEST_H

#include "frontend/videoscreens.h"
#include "vertical/dialogvertical.h"
#include "vertical/enemiesvertical.h"
#include "vertical/playervertical.h"
#include "vertical/shotsvertical.h"
#include "vertical/timelinevertical.h"
#include "vertical/verticallevel.h"

#include "verticaltestdata.h"
#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko_c/sprite.h"

#include <SFML/Window/Event.hpp>

#include <utility>
#include <vector>

// The mini-boss, the boss and the dialogues on the generated data: the
// enemy module, the shots and the dialogues loaded for the suite, ships
// made without slots, and frames that tick the clock and hand the input
// layer the injected events before the step under test runs.
class VerticalFightTest : public VerticalDataTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    static void SetUpTestSuite()
    {
        VerticalDataTest::SetUpTestSuite();
        if (s_root.empty())
            return;
        playersVerticalLoad();
        g1aLoad();
        shotsLoad();
        dialogVerticalLoad();
    }

    static void TearDownTestSuite()
    {
        if (!s_root.empty()) {
            playersVerticalFree();
            g1aFree();
            shotsFree();
            dialogVerticalFree();
        }
        VerticalDataTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        VerticalDataTest::SetUp();
        if (IsSkipped())
            return;
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::InputManager::getInstance()->init();
        setPlayers(1);
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            g1aReset();
            enemyShotsClear();
            playerShotsClear();
            playersVerticalClear();
            verticalTimelineFree();
            bossVideoPlayingFlag() = 0;
            velko::InputManager::destroyInstance();
            velko::EventManager::destroyInstance();
        }
        VerticalDataTest::TearDown();
    }

    static void setPlayers(int _count)
    {
        playersVerticalClear();
        setPlayerCount(_count);
        for (int i = 0; i < _count; ++i)
            playerVerticalCreate(nullptr, velkp::Vector2<float>(480.0f + 960.0f * static_cast<float>(i), 824.0f));
        verticalUpdatePlayerMode();
    }

    // One frame of _dt: the clock, the events, then _step.
    template <typename F>
    static void frame(F _step, const std::vector<sf::Event>& _events = {}, float _dt = kDt)
    {
        velko::SFMLManager::getInstance()->setFixedFrameStep(_dt);
        velko::SFMLManager::getInstance()->tick();
        velko::InputManager::getInstance()->update();
        velko::EventManager* events = velko::EventManager::getInstance();
        events->clearEvents();
        for (const sf::Event& event : _events)
            events->injectEvent(event);
        events->pollEvents(nullptr);
        _step();
    }

    // Frames of _step until _done holds; false when _limit frames did not do.
    template <typename F, typename D>
    static bool framesUntil(F _step, D _done, int _limit, float _dt = kDt)
    {
        for (int i = 0; i < _limit; ++i) {
            if (_done())
                return true;
            frame(_step, {}, _dt);
        }
        return _done();
    }

    static sf::Event key(sf::Keyboard::Key _key)
    {
        sf::Event event;
        event.type = sf::Event::KeyPressed;
        event.key = sf::Event::KeyEvent{_key, false, false, false, false};
        return event;
    }

    static std::pair<float, float> placeOf(velko::Sprite* _sprite)
    {
        const velkp::Vector2<float> position = spriteGetPositionV(_sprite);
        return {position.getX(), position.getY()};
    }

    // The enemy shots, newest first, as (x, y, direction x).
    struct Shot {
        float x;
        float y;
        float dirX;
        float dirY;
    };
    static std::vector<Shot> enemyShots()
    {
        std::vector<Shot> shots;
        for (EnemyShot* shot = enemyShotsFirst(); shot != nullptr; shot = shot->next) {
            const velkp::Vector2<float> position = spriteGetPositionV(shot->sprite);
            shots.push_back({position.getX(), position.getY(), shot->direction.getX(), shot->direction.getY()});
        }
        return shots;
    }
};

#endif
