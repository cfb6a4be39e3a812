/*
 * Checks the player slot list, the rule that gives each slot a keyboard or pad, the column
 * positions, and the ships both levels make from those slots. Slots are pushed at the head while
 * players are numbered from the tail, so with two players index 1 is J1 and index 0 is J2. Player
 * count and connected pads have to be set before the slots are added, since each slot picks its
 * device at that moment. Slots, ships and the input manager are global, so the fixture clears them
 * around each test.
 */
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "horizontal/playerhorizontal.h"
#include "vertical/hudvertical.h"
#include "vertical/playervertical.h"

#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/core/windowevent.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A fresh input manager holding the given joysticks, and a clean slot list.
class PlayerSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        playerSlotsClear();
        velko::InputManager::destroyInstance();
    }

    void TearDown() override
    {
        playerSlotsClear();
        playersVerticalClear();
        playersHorizontalClear();
        setPlayerCount(0);
        velko::InputManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
    }

    // Feeds connection events straight into the input manager, without the event queue; asking for
    // the instance also creates a new one after destroyInstance.
    static void connectPads(std::initializer_list<unsigned> _ids)
    {
        for (unsigned id : _ids) {
            velko::WindowEvent connected;
            connected.type = velko::WindowEvent::JoystickConnected;
            connected.joystickConnect.joystickId = id;
            velko::InputManager::getInstance()->onWindowEvent(connected);
        }
    }

    // The count goes in before the first slot because the device rule reads it: with pad 0 alone,
    // a first slot takes the pad in a game of one and the keyboard in a game of two.
    static void makeSlots(int _players)
    {
        setPlayerCount(_players);
        for (int i = 0; i < _players; ++i)
            playerSlotAdd();
    }
};

TEST_F(PlayerSlotsTest, ListIsPushedAtTheHeadAndNumberedFromTheTail)
{
    makeSlots(2);
    ASSERT_EQ(playerSlotCount(), 2);
    PlayerSlot* second = playerSlotsFirst();
    PlayerSlot* first = playerSlotAt(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(playerSlotAt(0), second);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(playerSlotAt(2), nullptr);
    EXPECT_EQ(playerSlotAt(-1), nullptr);
    EXPECT_EQ(playerSlotIndex(first), 1);
    EXPECT_EQ(playerSlotIndex(second), 2);
    // J1 starts heavy, J2 light; nobody has confirmed.
    EXPECT_EQ(first->ship, 0);
    EXPECT_EQ(second->ship, 1);
    EXPECT_EQ(first->confirmed, 0);
    EXPECT_EQ(second->confirmed, 0);

    // A slot outside the list has index 0, which is free for that because the numbers in the list
    // start at 1.
    PlayerSlot outsider{};
    EXPECT_EQ(playerSlotIndex(&outsider), 0);
    EXPECT_EQ(playerSlotIndex(nullptr), 0);
    // A slot that is not in the list is left alone.
    playerSlotRemove(&outsider);
    EXPECT_EQ(playerSlotCount(), 2);

    // Removing J2 leaves J1 numbered 1; removing the tail relinks the head.
    playerSlotRemove(second);
    EXPECT_EQ(playerSlotCount(), 1);
    EXPECT_EQ(playerSlotsFirst(), first);
    EXPECT_EQ(playerSlotIndex(first), 1);
    // The new slot goes in ahead of J1, so removing J1 takes the tail away and the new head must
    // end up with a null next.
    PlayerSlot* third = playerSlotAdd();
    playerSlotRemove(first);
    EXPECT_EQ(playerSlotsFirst(), third);
    EXPECT_EQ(third->next, nullptr);
    playerSlotsClear();
    EXPECT_EQ(playerSlotCount(), 0);
    EXPECT_EQ(playerSlotsFirst(), nullptr);
}

TEST_F(PlayerSlotsTest, DeviceRuleByPlayersAndConnectedPads)
{
    struct Case {
        int k;
        int players;
        bool pad0;
        bool pad1;
        int device;
    };
    // 255 stands for the keyboard. A single player takes pad 0 or else the keyboard, even if pad 1
    // is there. With two players the first gives up pad 0 to the second unless both pads are
    // connected, and the second is given pad 0 even with none.
    const Case cases[] = {
        {0, 1, false, false, 255},
        {0, 1, true, false, 0},
        {0, 1, true, true, 0},
        {0, 1, false, true, 255},
        {0, 2, false, false, 255},
        {0, 2, true, false, 255},
        {0, 2, true, true, 0},
        {1, 2, false, false, 0},
        {1, 2, true, false, 0},
        {1, 2, true, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playerSlotDevice(c.k, c.players, c.pad0, c.pad1), c.device)
            << "slot " << c.k << ", " << c.players << " players, pads " << c.pad0 << c.pad1;
}

TEST_F(PlayerSlotsTest, SlotsTakeTheirDeviceFromTheConnectedJoysticks)
{
    struct Case {
        std::initializer_list<unsigned> pads;
        int players;
        // J1's then J2's device.
        int first;
        // -1 marks a second player who does not exist; the loop never compares it.
        int second;
    };
    const Case cases[] = {
        {{}, 1, 255, -1},
        {{0}, 1, 0, -1},
        {{}, 2, 255, 0},
        {{0}, 2, 255, 0},
        {{0, 1}, 2, 0, 1},
    };
    for (const Case& c : cases) {
        // Pads connected for the previous row go away with the old manager.
        velko::InputManager::destroyInstance();
        connectPads(c.pads);
        playerSlotsClear();
        makeSlots(c.players);
        const PlayerSlot* j1 = playerSlotAt(c.players - 1);
        ASSERT_NE(j1, nullptr);
        EXPECT_EQ(j1->pad, c.first) << c.pads.size() << " pads, " << c.players << " players";
        EXPECT_EQ(j1->keyboard, c.first == 255 ? 1 : 0);
        if (c.players == 2) {
            const PlayerSlot* j2 = playerSlotsFirst();
            EXPECT_EQ(j2->pad, c.second) << c.pads.size() << " pads";
            EXPECT_EQ(j2->keyboard, 0);
        }
    }
}

TEST_F(PlayerSlotsTest, ColumnCentres)
{
    struct Case {
        int width;
        int slots;
        int player;
        float x;
    };
    // The centre is the whole-number column width times the player, less an exact half column: for
    // 1001 and two slots that is 500 * 1 - 250.25 = 249.75 and 500 * 2 - 250.25 = 749.75.
    const Case cases[] = {
        {1920, 1, 1, 960.0f},
        {1920, 2, 1, 480.0f},
        {1920, 2, 2, 1440.0f},
        // The first division is an integer one, the second is not.
        {1001, 2, 1, 249.75f},
        {1001, 2, 2, 749.75f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(playerSlotColumnX(c.width, c.slots, c.player), c.x) << c.width << "/" << c.slots << "#" << c.player;
    // Zero slots answer 0 and do not divide.
    EXPECT_EQ(playerSlotColumnX(1920, 0, 1), 0.0f);
}

TEST_F(PlayerSlotsTest, VerticalPlayersFromSlots)
{
    makeSlots(2);
    PlayerSlot* j1 = playerSlotAt(1);
    PlayerSlot* j2 = playerSlotAt(0);
    // Made newest slot first, each pushed at the head: J1 ends up first.
    VerticalPlayer* second = playerVerticalCreate(j2, velkp::Vector2<float>(1440.0f, 824.0f));
    // Lives follow the ships made so far: 3 after one, 5 after the second.
    EXPECT_EQ(getVerticalLives(), 3);
    VerticalPlayer* first = playerVerticalCreate(j1, velkp::Vector2<float>(480.0f, 824.0f));
    EXPECT_EQ(getVerticalLives(), 5);
    EXPECT_EQ(verticalPlayersFirst(), first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(verticalPlayerCount(), 2);
    EXPECT_EQ(verticalPlayerAt(1), second);
    EXPECT_EQ(verticalPlayerAt(2), nullptr);
    EXPECT_EQ(verticalPlayerNumber(first), 1);
    EXPECT_EQ(verticalPlayerNumber(second), 2);
    // The keyboard's 255 reads as a negative pad.
    EXPECT_EQ(first->pad, -1);
    EXPECT_EQ(second->pad, 0);
    EXPECT_EQ(first->shipType, 0);
    EXPECT_EQ(second->shipType, 1);
    EXPECT_EQ(first->energy, 5);
    EXPECT_EQ(second->energy, 2);
    EXPECT_EQ(first->bombs, 3);
    EXPECT_EQ(first->active, 1);
    EXPECT_EQ(first->position.getX(), 480.0f);
    EXPECT_EQ(first->spawnPosition.getY(), 824.0f);
    EXPECT_EQ(first->hud, nullptr);

    // The HUD is attached by the caller; creation leaves it null. Index 5 is the gauge for the
    // heavy ship's full energy.
    first->hud = hudVerticalCreate(first);
    ASSERT_NE(first->hud, nullptr);
    EXPECT_NE(first->hud->panel, nullptr);
    EXPECT_NE(first->hud->gauges[5], nullptr);
    // Removing frees the record and its HUD and answers the follower.
    EXPECT_EQ(playerVerticalRemove(first), second);
    EXPECT_EQ(verticalPlayersFirst(), second);
    // The number comes from the place in the list, so J2 becomes 1 once J1 is gone.
    EXPECT_EQ(verticalPlayerNumber(second), 1);
    playersVerticalClear();
    EXPECT_EQ(verticalPlayersFirst(), nullptr);
    setVerticalLives(4);
    EXPECT_EQ(getVerticalLives(), 4);
}

TEST_F(PlayerSlotsTest, HorizontalPlayersFromSlots)
{
    makeSlots(2);
    PlayerSlot* j1 = playerSlotAt(1);
    PlayerSlot* j2 = playerSlotAt(0);
    // J2 is made first so that J1, pushed after it, ends up at the head.
    HorizontalPlayer* second = playerHorizontalCreate(j2);
    HorizontalPlayer* first = playerHorizontalCreate(j1);
    EXPECT_EQ(getHorizontalLives(), 5);
    EXPECT_EQ(horizontalPlayersFirst(), first);
    EXPECT_EQ(first->next, second);
    // No pad is connected: the keyboard's ship is player 1, the other has no number.
    EXPECT_EQ(first->playerNumber, 1);
    EXPECT_EQ(second->playerNumber, 0);
    EXPECT_EQ(first->weapon, 0);
    EXPECT_EQ(first->shipType, 0);
    // The horizontal level starts these two types with 6 and 3 energy, where the vertical one
    // gives 5 and 2.
    EXPECT_EQ(first->energy, 6);
    EXPECT_EQ(second->shipType, 1);
    EXPECT_EQ(second->energy, 3);
    EXPECT_EQ(first->pad, -1);
    playersHorizontalClear();
    EXPECT_EQ(horizontalPlayersFirst(), nullptr);
    EXPECT_EQ(horizontalPlayerCount(), 0);
}

} // namespace
