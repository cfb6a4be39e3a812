#ifndef GAME_TESTS_HORIZONTALRUNFIXTURE_H
#define GAME_TESTS_HORIZONTALRUNFIXTURE_H

// Game runs into the horizontal level: the menu steps that enter it, the
// save's progress word, and the third level stubbed to count its inits.

#include "frontend/gamemode.h"
#include "frontend/lobby.h"
#include "frontend/statemachine.h"
#include "horizontal/playerhorizontal.h"

#include "gamerunfixture.h"
#include "velko/core/sfmlmanager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

inline HorizontalPlayer* shipNumbered(int _number)
{
    for (HorizontalPlayer* ship = horizontalPlayersFirst(); ship != nullptr; ship = ship->next)
        if (ship->playerNumber == _number)
            return ship;
    return nullptr;
}

class HorizontalRunTest : public GameRunTest {
protected:
    // Story for one player on the keyboard, arcade for one, or story for two
    // with player 2 on pad 0.
    enum class Entry { Story, Arcade, Coop };

    // From the main menu: the lobby (with the entry's choice), level 1, the
    // ships confirmed; the countdown runs on a coarser clock. The images the
    // front end holds on the way are noted in _frontEnd when given.
    static void enterLevel(std::vector<Step>& _steps, Entry _entry, std::vector<std::string>* _frontEnd = nullptr)
    {
        if (_frontEnd != nullptr) {
            _steps.push_back(noteImages(*_frontEnd));
            _steps.push_back(noteResident("resident_kb_front_end"));
        }
        const bool coop = _entry == Entry::Coop;
        if (coop)
            _steps.push_back(act([] { padConnect(); }));
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateLobby));
        _steps.push_back(idle());
        if (_entry != Entry::Story) {
            _steps.push_back(act([coop] { lobbySetFocus(coop ? LobbyGroupPlayers : LobbyGroupMode); }));
            press(_steps, sf::Keyboard::Return);
        }
        _steps.push_back(act([] { setSelectedLevel(1); }));
        click(_steps, 1600, 930);
        _steps.push_back(waitFor(StateShipSelect));
        _steps.push_back(idle());
        if (_frontEnd != nullptr)
            _steps.push_back(noteImages(*_frontEnd));
        press(_steps, sf::Keyboard::Return);
        if (coop)
            padButton(_steps, 0);
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
        _steps.push_back(waitFor(StateHorizontal));
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep); }));
    }

    // The game's set-up with the menu choices cleared; the third level is not
    // loaded: its init only counts.
    void setUpLevelRun()
    {
        // Each start loads hundreds of textures while the loading screen
        // renders: one rendering thread keeps the shared machine responsive.
        setenv("LP_NUM_THREADS", "1", 0);
        GameRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        clearMenuChoices();
        s_zcInits = 0;
        stateTableSet(StateZc, StateHandlers{recordZcInit, emptyUpdate, emptyExit});
    }

    void writeProgress(std::int32_t _value) const
    {
        writeFile("data/save/savegame.bla", std::string(reinterpret_cast<const char*>(&_value), sizeof _value));
    }
    std::int32_t readProgress() const
    {
        const std::string bytes = readFile("data/save/savegame.bla");
        std::int32_t value = -1;
        if (bytes.size() == sizeof value)
            std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }

    static inline int s_zcInits = 0;

private:
    static void recordZcInit() { ++s_zcInits; }
};

#endif
