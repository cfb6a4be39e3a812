/*
 * Drives the input manager the way a frame loop would, with window events injected instead of read
 * from a window, and checks how they reach actions. Events go into the event manager, whose
 * polling hands them to the input manager and on to a keyboard, mouse or joystick. A binding maps
 * an action to a device kind, a device id and a key code, and an action's state is read through
 * it. Both managers are singletons, so the fixture destroys them after a test to keep state from
 * leaking into the next. The later tests write bindings to XML and read them back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <tinyxml.h>

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/joystick.h"
#include "velko/core/keyboard.h"
#include "velko/core/mouse.h"

namespace {

// sf::Event holds its details in a union, so the type must match the member that is filled in.
// This helper and those below set the two together, and this one leaves the modifier flags off.
sf::Event keyPressed(sf::Keyboard::Key _code)
{
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = {_code, false, false, false, false};
    return event;
}

sf::Event mousePressed(sf::Mouse::Button _button)
{
    sf::Event event;
    event.type = sf::Event::MouseButtonPressed;
    event.mouseButton = {_button, 0, 0};
    return event;
}

sf::Event joystickButton(unsigned _id, unsigned _button, bool _pressed = true)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
    event.joystickButton = {_id, _button};
    return event;
}

sf::Event joystickMoved(unsigned _id, sf::Joystick::Axis _axis, float _position)
{
    sf::Event event;
    event.type = sf::Event::JoystickMoved;
    event.joystickMove = {_id, _axis, _position};
    return event;
}

sf::Event joystickConnection(unsigned _id, bool _connected)
{
    sf::Event event;
    event.type = _connected ? sf::Event::JoystickConnected : sf::Event::JoystickDisconnected;
    event.joystickConnect = {_id};
    return event;
}

// The input manager as the frame loop drives it, with injected window events.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = velko::InputManager::getInstance();
        manager->init();
    }
    // The input manager goes first, because its destruction takes its observers out of the event
    // manager, which must still be there for that.
    void TearDown() override
    {
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
    }

    // Plays one frame. The update comes before the poll so that it ages the states of the previous
    // frame: pressed (1) becomes held (2), and released (0) becomes idle (-1). Events polled
    // afterwards then set fresh states, which a test can read before the next update. With the
    // order reversed, a new press would already read as held.
    void frame(const std::vector<sf::Event>& _events = {})
    {
        manager->update();
        velko::EventManager* events = velko::EventManager::getInstance();
        events->clearEvents();
        for (const sf::Event& event : _events)
            events->injectEvent(event);
        events->pollEvents(nullptr);
    }

    // Test joysticks use ids beyond any real gamepad plugged into the machine.
    static constexpr unsigned kPad = 6;
    // Belongs to the singleton, not to the fixture, and dangles once destroyInstance has run.
    velko::InputManager* manager = nullptr;
};

// Device ids count up from 0, so the first keyboard added by hand gets id 1. An id without a
// device answers null.
TEST_F(InputManagerTest, CreatesOneKeyboardAndOneMouse)
{
    ASSERT_NE(manager->getKeyboard(0), nullptr);
    ASSERT_NE(manager->getMouse(0), nullptr);
    EXPECT_EQ(manager->getKeyboard(1), nullptr);
    EXPECT_EQ(manager->getMouse(1), nullptr);
    EXPECT_EQ(manager->addKeyboard(), 1);
    EXPECT_NE(manager->getKeyboard(1), nullptr);
}

TEST_F(InputManagerTest, BindingTableOperations)
{
    // An action without a binding reads -1, the same value as an idle key.
    EXPECT_EQ(manager->getActionState(1), -1);
    // With false as second argument setBinding only changes an action that is already in the
    // table. Here it is not, so the call reports false and adds nothing.
    EXPECT_FALSE(manager->setBinding(velko::InputBinding(1, 2, 0, 57), false));
    EXPECT_EQ(manager->getBinding(1), nullptr);

    velko::InputBinding* stored = manager->insertBinding(velko::InputBinding(1, 2, 0, 57));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getKey(), 57);
    // An action has at most one binding. A second insert answers null and leaves the first in
    // place, so the device below is still 2 and not 1.
    EXPECT_EQ(manager->insertBinding(velko::InputBinding(1, 1, 0, 0)), nullptr);
    EXPECT_EQ(manager->getBinding(1)->getDevice(), 2);

    EXPECT_TRUE(manager->setBinding(velko::InputBinding(1, 3, 4, 40), false));
    EXPECT_EQ(manager->getBinding(1)->getDevice(), 3);
    EXPECT_EQ(manager->getBinding(1)->getDeviceId(), 4);
    EXPECT_EQ(manager->getBinding(1)->getKey(), 40);

    // With true a missing action is added rather than refused.
    EXPECT_TRUE(manager->setBinding(velko::InputBinding(2, 1, 0, 1), true));
    EXPECT_NE(manager->getBinding(2), nullptr);
    manager->removeBinding(2);
    // Action 99 was never bound; removing it must do no harm.
    manager->removeBinding(99);
    EXPECT_EQ(manager->getBinding(2), nullptr);
}

TEST_F(InputManagerTest, ActionStatesReadTheBoundDevice)
{
    // Device 1 is the mouse, 2 the keyboard and 3 a joystick. Actions 1 to 4 name devices that
    // exist once the pad is connected. Actions 5, 6 and 7 repeat the same keys on ids that have no
    // device, 8 uses an unknown device kind, and 9 a mouse code that receives no event. Action 4
    // uses an axis as a key: 32 plus the axis number stands for its negative side, so Y, axis 1,
    // gives 33.
    const struct {
        int action, device, deviceId, key;
    } bindings[] = {
        {1, 2, 0, sf::Keyboard::Space}, {2, 1, 0, sf::Mouse::Right}, {3, 3, kPad, 5},   {4, 3, kPad, 32 + 1},
        {5, 2, 1, sf::Keyboard::Space}, {6, 1, 3, sf::Mouse::Right}, {7, 3, 7, 5},      {8, 0, 0, 0},
        {9, 1, 0, 6},
    };
    for (const auto& b : bindings)
        ASSERT_NE(manager->insertBinding(velko::InputBinding(b.action, b.device, b.deviceId, b.key)), nullptr);

    // The pad has to be connected before its button and axis events arrive, since those of an
    // unknown joystick are dropped.
    frame({joystickConnection(kPad, true)});
    frame({keyPressed(sf::Keyboard::Space), mousePressed(sf::Mouse::Right), joystickButton(kPad, 5),
           joystickMoved(kPad, sf::Joystick::Y, -80.0f)});
    // Indexed by action number, so entry 0 is only padding. Actions 5 to 9 stay at -1 although
    // Space, the right button and pad button 5 are down on other device ids.
    const int pressed[] = {-1, 1, 1, 1, 1, -1, -1, -1, -1, -1};
    for (int action = 1; action <= 9; ++action)
        EXPECT_EQ(manager->getActionState(action), pressed[action]) << action;
    // An empty frame brings no release, so the pressed states age to held. The axis counts as held
    // too, because no new move event has brought it back.
    frame();
    const int held[] = {-1, 2, 2, 2, 2, -1, -1, -1, -1, -1};
    for (int action = 1; action <= 9; ++action)
        EXPECT_EQ(manager->getActionState(action), held[action]) << action;
}

// A click, key stroke or pad button pressed and released between two polls
// reads pressed in the frame that polls it and released in the next.
TEST_F(InputManagerTest, PressAndReleaseInOnePollIsSeen)
{
    manager->insertBinding(velko::InputBinding(1, 2, 0, sf::Keyboard::Space));
    manager->insertBinding(velko::InputBinding(2, 1, 0, sf::Mouse::Left));
    manager->insertBinding(velko::InputBinding(3, 3, kPad, 2));
    // Press and release events use the same union member, so copying the press and changing its
    // type is enough.
    sf::Event keyReleased = keyPressed(sf::Keyboard::Space);
    keyReleased.type = sf::Event::KeyReleased;
    sf::Event mouseReleased = mousePressed(sf::Mouse::Left);
    mouseReleased.type = sf::Event::MouseButtonReleased;
    const struct {
        int action;
        sf::Event press, release;
    } cases[] = {
        {1, keyPressed(sf::Keyboard::Space), keyReleased},
        {2, mousePressed(sf::Mouse::Left), mouseReleased},
        {3, joystickButton(kPad, 2), joystickButton(kPad, 2, false)},
    };
    frame({joystickConnection(kPad, true)});
    // Each case walks one key through its whole cycle. A press and release in one poll must read
    // 1, then 0, then -1 over three frames; if the release took effect at once, the press would
    // never be seen. With a second press in the same poll the release is overridden, and the key
    // reads 1, then 2, until a real release gives 0.
    for (const auto& c : cases) {
        frame({c.press, c.release});
        EXPECT_EQ(manager->getActionState(c.action), 1) << c.action;
        frame();
        EXPECT_EQ(manager->getActionState(c.action), 0) << c.action;
        frame();
        EXPECT_EQ(manager->getActionState(c.action), -1) << c.action;
        // Pressed again in the same poll: held from then on.
        frame({c.press, c.release, c.press});
        EXPECT_EQ(manager->getActionState(c.action), 1) << c.action;
        frame();
        EXPECT_EQ(manager->getActionState(c.action), 2) << c.action;
        frame({c.release});
        EXPECT_EQ(manager->getActionState(c.action), 0) << c.action;
        // Lets the released state run out before the next case starts.
        frame();
    }
}

TEST_F(InputManagerTest, CaptureRebindsAnExistingActionOnly)
{
    // Lists the events fed to a capture and the binding expected afterwards. A captured axis
    // becomes a key code: 40 plus the axis number for its positive side, 32 plus it for the
    // negative. Z is axis 2, so a move to 20.5 gives 42 and one to -20.5 gives 34. Exactly 20
    // either way is not enough, and neither is a button release, so the last case keeps its old
    // key A.
    const struct {
        std::vector<sf::Event> events;
        int device, deviceId, key;
        bool stillCapturing;
    } cases[] = {
        {{keyPressed(sf::Keyboard::Q)}, 2, 0, sf::Keyboard::Q, false},
        {{mousePressed(sf::Mouse::Middle)}, 1, 0, sf::Mouse::Middle, false},
        {{joystickButton(kPad, 9)}, 3, kPad, 9, false},
        {{joystickMoved(kPad, sf::Joystick::Z, 20.5f)}, 3, kPad, 40 + 2, false},
        {{joystickMoved(kPad, sf::Joystick::Z, -20.5f)}, 3, kPad, 32 + 2, false},
        // Within -20 to +20, or other events: capture goes on.
        {{joystickMoved(kPad, sf::Joystick::Z, 20.0f), joystickMoved(kPad, sf::Joystick::Z, -20.0f),
          joystickButton(kPad, 2, false)},
         2, 0, sf::Keyboard::A, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index++);
        // Starts each case from the same known binding. The capture needs one to exist, as it only
        // rebinds.
        manager->setBinding(velko::InputBinding(4, 2, 0, sf::Keyboard::A), true);
        manager->startCapture(4);
        EXPECT_TRUE(manager->isCapturing());
        frame(c.events);
        EXPECT_EQ(manager->isCapturing(), c.stillCapturing);
        const velko::InputBinding* binding = manager->getBinding(4);
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->getDevice(), c.device);
        EXPECT_EQ(binding->getDeviceId(), c.deviceId);
        EXPECT_EQ(binding->getKey(), c.key);
        // Clears up for the next case. The last one leaves the capture running, and the key press
        // below ends it; with the binding already removed, that key is stored nowhere.
        manager->removeBinding(4);
        frame({keyPressed(sf::Keyboard::Escape)});
    }

    // Capturing for an action without a binding stores nothing; the
    // captured key still reaches the keyboard.
    manager->startCapture(3);
    // Starting again while a capture runs does not stack a second one: a single key press ends
    // capturing, and neither action 3 nor action 8 gains a binding.
    manager->startCapture(8);
    frame({keyPressed(sf::Keyboard::W)});
    EXPECT_FALSE(manager->isCapturing());
    EXPECT_EQ(manager->getBinding(8), nullptr);
    EXPECT_EQ(manager->getBinding(3), nullptr);
    EXPECT_EQ(manager->getKeyboard(0)->getKeyState(sf::Keyboard::W), 1);
}

TEST_F(InputManagerTest, JoysticksFollowConnections)
{
    EXPECT_EQ(manager->getJoystick(kPad), nullptr);
    manager->insertBinding(velko::InputBinding(1, 3, kPad, 0));

    // Events of an unknown joystick are dropped.
    frame({joystickButton(kPad, 0)});
    // Events of one poll are handled in order, so a button that follows the connection in the same
    // list already finds its joystick.
    frame({joystickConnection(kPad, true), joystickButton(kPad, 1)});
    velko::Joystick* joystick = manager->getJoystick(kPad);
    ASSERT_NE(joystick, nullptr);
    // The press of button 0 came before the connection and was dropped, not kept for later, so it
    // reads idle.
    EXPECT_EQ(joystick->getKeyState(0), -1);
    EXPECT_EQ(joystick->getKeyState(1), 1);

    // A second connection of the same id keeps the joystick and its states.
    frame({joystickConnection(kPad, true), joystickButton(kPad, 0)});
    // The same pointer shows that the object was not replaced. Button 1, pressed a frame earlier,
    // has aged to held, which a fresh joystick could not show.
    EXPECT_EQ(manager->getJoystick(kPad), joystick);
    EXPECT_EQ(joystick->getKeyState(1), 2);
    EXPECT_EQ(manager->getActionState(1), 1);

    // The binding stays in the table when its pad goes away; the action just reads -1. The local
    // joystick pointer must not be used from here on.
    frame({joystickConnection(kPad, false)});
    EXPECT_EQ(manager->getJoystick(kPad), nullptr);
    EXPECT_EQ(manager->getActionState(1), -1);
    // Disconnecting an id twice is harmless, and a button event alone does not create a joystick.
    frame({joystickConnection(kPad, false), joystickButton(kPad, 0)});
    EXPECT_EQ(manager->getJoystick(kPad), nullptr);
}

TEST_F(InputManagerTest, DestructionRemovesEveryRegistration)
{
    // Destroyed ahead of the fixture's teardown, while the event manager is still there to be
    // asked. A type without observers answers null, so an observer left behind for a checked type
    // shows up.
    velko::InputManager::destroyInstance();
    velko::EventManager* events = velko::EventManager::getInstance();
    for (int type = 0; type <= 17; ++type)
        EXPECT_EQ(events->getObservers(type), nullptr) << type;
    // The old pointer went with the destroyed instance, so it is fetched anew.
    manager = velko::InputManager::getInstance();
}

// The "keys" element, through a file as the configuration reader sees it.
class KeysElement : public InputManagerTest {
protected:
    // Replaces the base teardown, so it has to call it itself. If a test stopped before writing
    // its file, remove merely fails and the result is ignored.
    void TearDown() override
    {
        std::remove(path.c_str());
        InputManagerTest::TearDown();
    }

    // Writes the text to disk, parses it and passes the config element on. The file is closed
    // before it is loaded, because buffered text may not have reached the disk until then. A
    // failed ASSERT here leaves only this helper, not the calling test.
    void readFile(const std::string& _text)
    {
        {
            std::FILE* file = std::fopen(path.c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fputs(_text.c_str(), file);
            std::fclose(file);
        }
        TiXmlDocument document(path);
        ASSERT_TRUE(document.LoadFile());
        manager->readBindings(document.FirstChildElement("config"));
    }

    // Per process: test runs side by side must not share the file.
    std::string path = ::testing::TempDir() + "keys_element_test_" + std::to_string(::getpid()) + ".cfg";
};

TEST_F(KeysElement, WritesOneShortcutPerBindingInActionOrder)
{
    TiXmlDocument empty;
    // Allocated with new because LinkEndChild hands the element to the document, which deletes it.
    TiXmlElement* root = new TiXmlElement("config");
    empty.LinkEndChild(root);
    // An empty table writes no "keys" element at all.
    manager->writeBindings(root);
    EXPECT_EQ(root->FirstChildElement("keys"), nullptr);

    // Inserted as 7 and then 1, so the expected order 1, 7 can only come from sorting by action.
    manager->insertBinding(velko::InputBinding(7, 3, 1, 45));
    manager->insertBinding(velko::InputBinding(1, 2, 0, 57));
    root->LinkEndChild(new TiXmlElement("other"));
    manager->writeBindings(root);
    ASSERT_TRUE(empty.SaveFile(path));

    TiXmlDocument read(path);
    ASSERT_TRUE(read.LoadFile());
    TiXmlElement* keys = read.FirstChildElement("config")->FirstChildElement("keys");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->NextSibling(), nullptr); // linked last
    std::vector<std::string> shortcuts;
    // Walks the children whatever their tag, so an element with another name fails the check
    // instead of being passed over.
    for (TiXmlElement* shortcut = keys->FirstChildElement(); shortcut; shortcut = shortcut->NextSiblingElement()) {
        EXPECT_EQ(shortcut->ValueStr(), "shortcut");
        shortcuts.push_back(std::string(shortcut->Attribute("action")) + "," + shortcut->Attribute("device") + "," +
                            shortcut->Attribute("deviceId") + "," + shortcut->Attribute("key"));
    }
    EXPECT_EQ(shortcuts, (std::vector<std::string>{"1,2,0,57", "7,3,1,45"}));
}

TEST_F(KeysElement, ReadingChangesExistingBindingsOnly)
{
    manager->insertBinding(velko::InputBinding(1, 2, 0, 0));
    manager->insertBinding(velko::InputBinding(2, 2, 0, 0));
    manager->insertBinding(velko::InputBinding(3, 2, 0, 0));
    manager->insertBinding(velko::InputBinding(4, 2, 0, 0));
    // Mixes usable shortcuts with ones that lack an attribute, hold a value that is no number, or
    // name an unbound action.
    readFile("<config>\n"
             "  <other><shortcut action=\"1\" device=\"1\" deviceId=\"0\" key=\"3\"/></other>\n"
             "  <keys>\n"
             "    <ignored action=\"1\" device=\"1\" deviceId=\"0\" key=\"4\"/>\n"
             "    <shortcut action=\"1\" device=\"3\" deviceId=\"2\" key=\"41\"/>\n"
             "    <shortcut action=\"2\" device=\"1\" key=\"2\"/>\n"
             "    <later action=\"3\" device=\"1\" deviceId=\"0\" key=\"1\"/>\n"
             "    <shortcut action=\"4\" device=\"x\" deviceId=\"0\" key=\"1\"/>\n"
             "    <shortcut action=\"9\" device=\"2\" deviceId=\"0\" key=\"5\"/>\n"
             "  </keys>\n"
             "</config>\n");
    // Action 1 takes the values of its shortcut under "keys". Action 2 lacks deviceId and action 4
    // has device "x", so both keep their binding whole, without taking over the valid attributes.
    // Action 3 does change although its tag is "later": from the first shortcut on, siblings are
    // read whatever their name. Action 9 has no binding to change and is not added.
    const struct {
        int action, device, deviceId, key;
    } expected[] = {{1, 3, 2, 41}, {2, 2, 0, 0}, {3, 1, 0, 1}, {4, 2, 0, 0}};
    for (const auto& e : expected) {
        const velko::InputBinding* binding = manager->getBinding(e.action);
        ASSERT_NE(binding, nullptr) << e.action;
        EXPECT_EQ(binding->getDevice(), e.device) << e.action;
        EXPECT_EQ(binding->getDeviceId(), e.deviceId) << e.action;
        EXPECT_EQ(binding->getKey(), e.key) << e.action;
    }
    EXPECT_EQ(manager->getBinding(9), nullptr);
}

TEST_F(KeysElement, ReadingIntoAnEmptyTableLeavesItEmpty)
{
    // Reading never adds actions, so the defaults have to be inserted before a file is read.
    readFile("<config><keys><shortcut action=\"1\" device=\"2\" deviceId=\"0\" key=\"57\"/></keys></config>");
    EXPECT_EQ(manager->getBinding(1), nullptr);
    EXPECT_EQ(manager->getActionState(1), -1);
    // A config without "keys" and a null element are both accepted and change nothing.
    readFile("<config><nokeys/></config>");
    manager->readBindings(nullptr);
    EXPECT_EQ(manager->getBinding(1), nullptr);
}

} // namespace
