// Pointer interaction and buttons, driven by injected media-library events
// on a fixed frame clock, without a window.
#include "velko/gui/button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SFML/Window/Event.hpp>

#include "guitesthelpers.h"
#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/gui/guimanager.h"
#include "velko/gui/guisheet.h"

namespace {

using guitest::PlainContainer;
using guitest::PlainElement;
using guitest::Vec;

// Where the pointer goes: the button covers window x 170..470, y 90..270.
const int kInsideX = 300;
const int kInsideY = 180;
const int kOutsideX = 10;
const int kOutsideY = 10;

// Every raise seen, in delivery order: "o" an observer of the element, "k"
// a hook of the button, "d" a handler of its dispatcher; then the code.
typedef std::vector<std::string> Log;

class LogObserver : public velko::EventObserver {
public:
    explicit LogObserver(Log* _log) : m_log(_log) {}
    void onEvent(velko::Event& _event) override { m_log->push_back("o" + std::to_string(_event.getType())); }

private:
    Log* m_log;
};

// The dispatcher takes ownership, so addButton makes a new handler for every code, whereas a
// single LogObserver serves all codes and stays with the fixture.
class LogHandler : public velko::HandlerBase {
public:
    explicit LogHandler(Log* _log) : m_log(_log) {}
    void call(velko::Event& _event) override { m_log->push_back("d" + std::to_string(_event.getType())); }

private:
    Log* m_log;
};

// The logged hooks all lead to hook(), so an entry tells which code was raised, not which hook
// received it. Wheel turns are only counted, which keeps the log in the groups of three that
// delivered() reads.
class LogButton : public velko::Button {
public:
    LogButton(const std::string& _name, Log* _log)
        : Button(_name, 0, Vec(0.5f, 0.5f), Vec(0.25f, 0.25f), Vec(0.0f, 0.0f), Vec(0.0f, 0.0f)), m_log(_log)
    {
    }
    void onShortRelease(velko::Event& _event) override { hook(_event); }
    void onPointerEnter(velko::Event& _event) override { hook(_event); }
    void onPointerLeave(velko::Event& _event) override { hook(_event); }
    void onHighlightOn(velko::Event& _event) override { hook(_event); }
    void onHighlightOff(velko::Event& _event) override { hook(_event); }
    void onLongRelease(velko::Event& _event) override { hook(_event); }
    void onPress(velko::Event& _event) override { hook(_event); }
    void onReleaseInside(velko::Event& _event) override { hook(_event); }
    void onInteractEvent(velko::Event& _event) override { hook(_event); }
    void onMouseWheelMoved(const velko::WindowEvent&) override { ++wheelTurns; }

    int wheelTurns = 0;
    // Runs after every hook's log entry, with the event's code.
    std::function<void(int)> afterHook;

private:
    void hook(velko::Event& _event)
    {
        // Logged before afterHook runs, because that callback may delete this button, and m_log
        // could not be read afterwards.
        m_log->push_back("k" + std::to_string(_event.getType()));
        if (afterHook)
            afterHook(_event.getType());
    }
    Log* m_log;
};

// Runs an action on one event code, as an observer or as a handler.
class Action : public velko::EventObserver, public velko::HandlerBase {
public:
    Action(int _code, std::function<void()> _action) : m_code(_code), m_action(std::move(_action)) {}
    void onEvent(velko::Event& _event) override { call(_event); }
    void call(velko::Event& _event) override
    {
        // As an observer or handler the action is registered for one code only, but a button hook
        // passes on each code it gets, so the filter is needed there.
        if (_event.getType() == m_code)
            m_action();
    }

private:
    int m_code;
    std::function<void()> m_action;
};

// addButton registers an observer and a handler for each of these. A hook called with a code not
// listed here would log its "k" alone and break the grouping in delivered().
const int kCodes[] = {150, 151, 153, 154, 155, 156, 157, 158, 159, 160};

// The window manager's modes give a 640 x 360 window showing a 200 x 120
// game (scale 3, offset (20, 0)); the input manager's mouse follows the
// injected movements.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::setModes(640, 360, 200, 120);
        velko::InputManager::getInstance()->init();
        velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 60.0f);
        velko::SFMLManager::getInstance()->startClock();
    }
    void TearDown() override
    {
        // The GUI goes first, while the event manager its buttons are registered with still
        // exists.
        velko::GUIManager::release();
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
    }

    // A listening button under _parent (the root by default), recorded on
    // all three channels; _first runs before the recorders are registered.
    LogButton* addButton(velko::GUIContainer* _parent = nullptr,
                         const std::function<void(LogButton*)>& _first = {})
    {
        auto* button = new LogButton("button", &m_log);
        (_parent ? _parent : velko::GUIManager::getInstance()->getRoot())->addChild(button);
        if (_first)
            _first(button);
        // This frees the observer of the previous call, so the earlier button must be gone before
        // the next is added; the tests that loop destroy it within each case.
        m_observer = std::make_unique<LogObserver>(&m_log);
        for (int code : kCodes) {
            button->addObserver(code, m_observer.get());
            button->addHandler(code, new LogHandler(&m_log));
        }
        button->startListening();
        return button;
    }

    // The event takes effect in the next frame(), where the queue is polled, so everything
    // injected between two calls falls into the same frame.
    static void inject(const sf::Event& _event) { velko::EventManager::getInstance()->injectEvent(_event); }
    static void move(int _x, int _y)
    {
        sf::Event event;
        event.type = sf::Event::MouseMoved;
        event.mouseMove.x = _x;
        event.mouseMove.y = _y;
        inject(event);
    }
    static void click(sf::Event::EventType _type)
    {
        sf::Event event;
        event.type = _type;
        event.mouseButton.button = sf::Mouse::Left;
        // The click reports (0, 0), which is outside the button; what counts is where the last
        // move() put the input manager's mouse. A test that wants a press inside has to move there
        // first.
        event.mouseButton.x = 0;
        event.mouseButton.y = 0;
        inject(event);
    }
    // One frame: the clock, the injected events, then the GUI manager's
    // layout pass.
    static void frame()
    {
        // The clock ticks first so that events handled in this frame already see its time. Layout
        // follows the events, and the event list is emptied last, ready for the next frame.
        velko::SFMLManager::getInstance()->tick();
        velko::EventManager::getInstance()->pollEvents(nullptr);
        velko::GUIManager::getInstance()->getRoot()->updateIfDirty();
        velko::EventManager::getInstance()->clearEvents();
    }

    // Outlives the buttons: the GUI is released after the test body.
    Log m_log;
    std::unique_ptr<LogObserver> m_observer;
};

// The codes that reached all three channels, once each and in order.
std::vector<int> delivered(const Log& _log)
{
    std::vector<int> codes;
    // One raise takes three entries, so {"o160", "k160", "d160"} becomes {160}. A channel called
    // twice or in the wrong order shifts the group and fails the comparisons.
    for (std::size_t i = 0; i < _log.size(); i += 3) {
        const std::string code = _log[i].substr(1);
        EXPECT_EQ(_log[i], "o" + code);
        // Without this stop the two reads below would go past the end of a log whose last group is
        // short, for instance one cut off when the button is deleted.
        if (i + 2 >= _log.size()) {
            ADD_FAILURE() << "incomplete delivery of " << code;
            break;
        }
        EXPECT_EQ(_log[i + 1], "k" + code);
        EXPECT_EQ(_log[i + 2], "d" + code);
        codes.push_back(std::stoi(code));
    }
    return codes;
}

TEST_F(ButtonTest, ScriptsOfPointerEventsGiveTheButtonSequences)
{
    enum Step { In, Out, Press, Release, Frame };
    struct Case {
        const char* name;
        float frameStep;
        std::vector<Step> script;
        std::vector<int> events;
    };
    // Steps up to a Frame are handled together in it. With 10 s frames, a release polled four
    // frames after the press comes at 40 s and gives 155; polled six frames after it, at 60 s, it
    // gives 156. Leaving while pressed gives 159 and 158, and the release outside then still ends
    // in 155, but without 154.
    const Case cases[] = {
        {"move in, press, release", 1.0f / 60.0f, {In, Frame, Press, Frame, Release, Frame},
         {160, 157, 150, 153, 154, 151, 155}},
        {"move in, press, move out, release", 1.0f / 60.0f, {In, Frame, Press, Frame, Out, Frame, Release, Frame},
         {160, 157, 150, 153, 159, 158, 155}},
        {"held past 50 s", 10.0f, {In, Frame, Press, Frame, Frame, Frame, Frame, Frame, Frame, Release, Frame},
         {160, 157, 150, 153, 154, 151, 156}},
        {"released at 40 s, still pressed", 10.0f, {In, Frame, Press, Frame, Frame, Frame, Frame, Release},
         {160, 157, 150, 153, 154, 151, 155}},
        {"a press outside when hovered", 1.0f / 60.0f, {In, Frame, Press, Frame, Out, Frame, Press, Frame},
         {160, 157, 150, 153, 159, 158, 151}},
        {"a press outside, never hovered", 1.0f / 60.0f, {Out, Frame, Press, Frame, Release, Frame}, {}},
        {"a release outside without a press", 1.0f / 60.0f, {In, Out, Frame, Release, Frame},
         {160, 157, 159, 158}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroying the previous button may have logged a closing 151 that belongs to no script.
        m_log.clear();
        LogButton* button = addButton();
        velko::SFMLManager::getInstance()->setFixedFrameStep(c.frameStep);
        for (Step step : c.script) {
            switch (step) {
            case In:
                move(kInsideX, kInsideY);
                break;
            case Out:
                move(kOutsideX, kOutsideY);
                break;
            case Press:
                click(sf::Event::MouseButtonPressed);
                break;
            case Release:
                click(sf::Event::MouseButtonReleased);
                break;
            case Frame:
                frame();
                break;
            }
        }
        // One script ends on Release, which would stay in the queue without this last frame.
        frame();
        EXPECT_EQ(delivered(m_log), c.events);
        // A release ends both phases.
        if (std::find(c.script.begin(), c.script.end(), Release) != c.script.end()) {
            EXPECT_FALSE(button->isInPressPhase() || button->isInHeldPhase());
        }
        // The button goes before the pointer does, so moving out only puts the input manager's
        // mouse back for the next case and raises nothing on the old button.
        velko::GUIManager::getInstance()->clearRoot();
        move(kOutsideX, kOutsideY);
        frame();
    }
}

TEST_F(ButtonTest, HoldingRepeatsThePressedPulseEvery1500Seconds)
{
    LogButton* button = addButton();
    velko::SFMLManager::getInstance()->setFixedFrameStep(10.0f);
    move(kInsideX, kInsideY);
    click(sf::Event::MouseButtonPressed);
    frame();
    std::vector<int> pulses;
    bool wasHeld = false;
    // At 10 s a frame, 150 frames make just 1500 and the 151st passes it. Repeats are thus due
    // near frames 150, 301 and 452, and 310 frames hold two of them.
    for (int i = 1; i <= 310; ++i) {
        frame();
        wasHeld = wasHeld || button->isInHeldPhase();
        // The pulse has to last a single frame: were it to stay up, this would record a run of
        // frames and not two.
        if (button->isPressedPulse())
            pulses.push_back(i);
    }
    EXPECT_TRUE(wasHeld);
    // Held after 60 s; a repeat each time the held timer passes 1500 (give
    // or take a frame: the clock sums float times).
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_NEAR(pulses[0], 150, 1);
    EXPECT_NEAR(pulses[1] - pulses[0], 151, 1);
    // The repeats are seen by polling alone; they raise no event, so the log still ends with 153.
    EXPECT_EQ(delivered(m_log), (std::vector<int>{160, 157, 150, 153}));
}

TEST_F(ButtonTest, TwoMovesInOneFrameAdvanceTheTimerTwice)
{
    LogButton* button = addButton();
    velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f);
    move(kInsideX, kInsideY);
    click(sf::Event::MouseButtonPressed);
    frame();
    EXPECT_FLOAT_EQ(button->getTimer(), 1.0f);
    // Starting from 1, the two movements add 1 each and the layout pass a last 1, which makes 4.
    move(kInsideX + 1, kInsideY);
    move(kInsideX + 2, kInsideY);
    frame();
    // One frame's time per movement, then the frame's own pass.
    EXPECT_FLOAT_EQ(button->getTimer(), 4.0f);
}

TEST_F(ButtonTest, DisabledButtonIgnoresThePointerButLaysOutItsChildren)
{
    LogButton* button = addButton();
    button->disable();
    EXPECT_FALSE(button->isEnabled());
    move(kInsideX, kInsideY);
    click(sf::Event::MouseButtonPressed);
    frame();
    click(sf::Event::MouseButtonReleased);
    frame();
    EXPECT_TRUE(m_log.empty());
    EXPECT_FLOAT_EQ(button->getTimer(), 0.0f);
    // A button is itself a container, and its own disabled state must not keep the layout pass
    // from reaching what it holds.
    auto* child = new PlainElement("child");
    button->addChild(child);
    EXPECT_TRUE(child->isDirty());
    frame();
    EXPECT_FALSE(child->isDirty());

    // Disabled, it does not start listening; enabled again, it answers.
    button->stopListening();
    button->startListening();
    EXPECT_FALSE(button->isListening());
    button->enable();
    button->startListening();
    frame();
    move(kInsideX + 1, kInsideY);
    frame();
    // The log was never cleared, so two codes alone also show that nothing from the disabled time
    // is delivered late.
    EXPECT_EQ(delivered(m_log), (std::vector<int>{160, 157}));
}

TEST_F(ButtonTest, ListeningRegistersOnceAndStopsCleanly)
{
    LogButton* button = addButton();
    velko::EventManager* events = velko::EventManager::getInstance();
    const int types[] = {4, 5, 6, 7, 8, 9, 10};
    const auto count = [events](int _type) {
        const velko::EventObservable::ObserverList* list = events->getObservers(_type);
        return list ? list->size() : 0u;
    };
    // The input manager observes 8, 9, 10 and the keys too.
    std::vector<std::size_t> before;
    for (int type : types)
        before.push_back(count(type));
    // addButton has already started listening, so this second start must leave the counts as they
    // are. The counts in before include the button, hence the drop by exactly one after stopping,
    // and a second stop takes nothing more away.
    button->startListening();
    for (std::size_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(count(types[i]), before[i]) << types[i];
    button->stopListening();
    EXPECT_FALSE(button->isListening());
    for (std::size_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(count(types[i]), before[i] - 1) << types[i];
    button->stopListening();
    for (std::size_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(count(types[i]), before[i] - 1) << types[i];

    // One wheel turn (the media library reports it twice) reaches the
    // element once.
    button->startListening();
    sf::Event wheel;
    wheel.type = sf::Event::MouseWheelMoved;
    wheel.mouseWheel = {1, kInsideX, kInsideY};
    inject(wheel);
    wheel.type = sf::Event::MouseWheelScrolled;
    wheel.mouseWheelScroll = {sf::Mouse::VerticalWheel, 1.0f, kInsideX, kInsideY};
    inject(wheel);
    frame();
    EXPECT_EQ(button->wheelTurns, 1);
}

TEST_F(ButtonTest, HoveredElementIsForgottenOnResetAndAnnouncedOnDestruction)
{
    LogButton* button = addButton();
    move(kInsideX, kInsideY);
    click(sf::Event::MouseButtonPressed);
    frame();
    EXPECT_TRUE(button->isHovered());
    // The hovered element is one static value shared by all interactive elements, so a stale
    // pointer here would outlive the button.
    EXPECT_EQ(velko::UserInteract::getHoveredElement(), button);
    button->reset();
    EXPECT_FALSE(button->isHovered());
    EXPECT_EQ(velko::UserInteract::getHoveredElement(), nullptr);
    EXPECT_EQ(button->getCollisionShape(), nullptr);
    frame();
    // The next layout pass makes the collision rectangle again.
    ASSERT_NE(button->getCollisionShape(), nullptr);

    // No movement is needed: the mouse is still inside, and the press alone makes the button the
    // hovered element again.
    click(sf::Event::MouseButtonPressed);
    frame();
    EXPECT_EQ(velko::UserInteract::getHoveredElement(), button);
    m_log.clear();
    velko::GUIManager::getInstance()->clearRoot();
    EXPECT_EQ(velko::UserInteract::getHoveredElement(), nullptr);
    // Destroyed while hovered: "pointer left" to the observer and the
    // handler (the button's own hooks are gone by then).
    EXPECT_EQ(m_log, (Log{"o151", "d151"}));
    // No longer listening: the next events reach nothing.
    move(kOutsideX, kOutsideY);
    click(sf::Event::MouseButtonPressed);
    frame();
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(ButtonTest, AnEventMayCloseTheDialogThatHoldsTheButton)
{
    enum Channel { Observer, Hook, Handler };
    struct Case {
        const char* name;
        Channel channel;
        int code;
        // The last deliveries the recorders see.
        Log tail;
    };
    // The closing call cuts a delivery short: after "k153" the dialog is gone and "d153" never
    // comes. If the button is deleted while hovered, its destruction adds "o151" and "d151". On
    // 160 it does not yet count as hovered, so nothing follows, and by 155 it has already been
    // through a full 151, so again nothing is added. The closing observer runs before the
    // recorder, which is why that case shows no "o155".
    const Case cases[] = {
        {"a hook on the press, while hovered", Hook, 153, {"o150", "k150", "d150", "o153", "k153", "o151", "d151"}},
        {"a handler on the release inside", Handler, 154, {"o153", "k153", "d153", "o154", "k154", "o151", "d151"}},
        {"a handler on the pointer entering", Handler, 160, {"o160", "k160"}},
        {"an observer on the short release", Observer, 155, {"o154", "k154", "d154", "o151", "k151", "d151"}},
    };
    velko::GUISheet* root = velko::GUIManager::getInstance()->getRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        auto* dialog = new PlainContainer("dialog");
        root->addChild(dialog);
        // The index is read at the moment of closing. The action must close only once, because
        // dialog is dangling afterwards; with the button gone, nothing raises the code again.
        auto* action = new Action(c.code, [root, dialog] { root->deleteChild(dialog->getIndex()); });
        // The dispatcher owns its handlers; observers and hooks stay ours.
        std::unique_ptr<Action> kept(c.channel == Handler ? nullptr : action);
        // Observers and handlers close first, before the recorders of the
        // same code are called.
        LogButton* button = addButton(dialog, [&c, action](LogButton* _button) {
            if (c.channel == Observer)
                _button->addObserver(c.code, action);
            else if (c.channel == Handler)
                _button->addHandler(c.code, action);
        });
        if (c.channel == Hook)
            button->afterHook = [action](int _code) {
                // The hook passes only the code, so an event without a sender is made up for the
                // action's filter.
                velko::Event event(nullptr, _code);
                action->call(event);
            };
        frame();
        move(kInsideX, kInsideY);
        frame();
        click(sf::Event::MouseButtonPressed);
        frame();
        click(sf::Event::MouseButtonReleased);
        frame();
        EXPECT_EQ(root->findElement("dialog"), nullptr);
        EXPECT_EQ(velko::UserInteract::getHoveredElement(), nullptr);
        ASSERT_GE(m_log.size(), c.tail.size());
        EXPECT_EQ(Log(m_log.end() - static_cast<std::ptrdiff_t>(c.tail.size()), m_log.end()), c.tail);
        move(kOutsideX, kOutsideY);
        frame();
    }
}

TEST_F(ButtonTest, InteractiveElementsAreSwitchedThroughNestedContainers)
{
    velko::GUISheet* root = velko::GUIManager::getInstance()->getRoot();
    auto* outer = new PlainContainer("outer");
    auto* inner = new PlainContainer("inner");
    auto* first = new LogButton("first", &m_log);
    auto* second = new LogButton("second", &m_log);
    root->addChild(outer);
    outer->addChild(first);
    outer->addChild(inner);
    inner->addChild(second);
    // An element that is not interactive sits among the others and must simply be passed over.
    inner->addChild(new PlainElement("plain"));
    // One call on the root has to go down two levels to reach first and three to reach second.
    root->setInteractiveEnabled(false);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    root->setInteractiveEnabled(true);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());
}

} // namespace
