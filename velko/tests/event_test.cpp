/*
 * Checks how events reach their observers: registration lists, polling of window events and
 * dispatch to member handlers. The tests of observables hang named recorders on one, raise an
 * event and compare a shared log with the exact entries expected, so order, repeats and omissions
 * all show. A recorder can run an action in the middle of a delivery, which is how registrations,
 * observers or the observable itself change under it. There the two paths differ: notify goes on
 * through a copy of the list, while notifyWindowEvent skips what was removed meanwhile. Both leave
 * new registrations for the next event.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velko/core/eventdispatcher.h"
#include "velko/core/eventmanager.h"
#include "velko/core/eventobservable.h"

namespace {

// Records every delivery in a shared log and can act during it.
class Recorder : public velko::EventObserver {
public:
    // The log is borrowed and must outlive the recorder; sharing one log between recorders is what
    // makes their relative order visible.
    Recorder(std::vector<std::string>* _log, std::string _name) : m_log(_log), m_name(std::move(_name)) {}
    void onEvent(velko::Event& _event) override
    {
        m_log->push_back(m_name + ":" + std::to_string(_event.getType()));
        // Runs after the entry is logged, so a delivery whose action removes observers or destroys
        // the observable still shows.
        if (action)
            action();
    }
    void onWindowEvent(const velko::WindowEvent& _event) override
    {
        // The "w" tells the two paths apart: type 5 gives "A:w5" here and "A:5" through onEvent.
        m_log->push_back(m_name + ":w" + std::to_string(_event.type));
        if (action)
            action();
    }
    std::function<void()> action;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

velko::WindowEvent windowEvent(int _type)
{
    velko::WindowEvent event;
    event.type = _type;
    return event;
}

TEST(EventObservable, DeliversInRegistrationOrderAndOncePerRegistration)
{
    std::vector<std::string> log;
    Recorder a(&log, "A"), b(&log, "B");
    velko::EventObservable observable;
    observable.addObserver(5, &a);
    observable.addObserver(5, &b);
    // A repeated registration is kept, not merged: type 5 now holds A, B, A, so one event gives
    // three entries.
    observable.addObserver(5, &a);
    observable.addObserver(6, &b);

    observable.notifyWindowEvent(windowEvent(5));
    velko::Event engineEvent(&observable, 5);
    observable.notify(engineEvent);
    EXPECT_EQ(log, (std::vector<std::string>{"A:w5", "B:w5", "A:w5", "A:5", "B:5", "A:5"}));
}

TEST(EventObservable, RemovalForgetsEmptyTypesAndIgnoresUnknownPairs)
{
    std::vector<std::string> log;
    Recorder a(&log, "A"), b(&log, "B");
    velko::EventObservable observable(121, &a);
    observable.addObserver(121, &a);
    observable.addObserver(121, &b);

    // The list is A, A, B, the first A coming from the constructor. One removal takes out both
    // entries of A, which leaves a size of 1.
    observable.removeObserver(121, &a);
    ASSERT_NE(observable.getObservers(121), nullptr);
    EXPECT_EQ(observable.getObservers(121)->size(), 1u);
    // Neither an unknown type nor an observer already removed may disturb the remaining entry of
    // B.
    observable.removeObserver(999, &a);
    observable.removeObserver(121, &a);
    observable.removeObserver(121, &b);
    // Once its last observer goes, a type has no list at all: callers get null, not an empty list.
    EXPECT_EQ(observable.getObservers(121), nullptr);

    observable.addObserver(120, &a);
    observable.addObserver(120, &b);
    observable.removeObservers(120);
    EXPECT_EQ(observable.getObservers(120), nullptr);

    observable.addObserver(130, &a);
    observable.removeAllObservers();
    EXPECT_EQ(observable.getObservers(130), nullptr);
    velko::Event event(nullptr, 130);
    observable.notify(event);
    EXPECT_TRUE(log.empty());
}

// An observer removed during an engine delivery is still called by it, so it has to stay alive
// until that delivery ends. Here B is logged although A has just removed it, and C waits for the
// second event.
TEST(EventObservable, EngineDeliveryWalksACopyOfTheList)
{
    std::vector<std::string> log;
    velko::EventObservable observable;
    Recorder a(&log, "A"), b(&log, "B"), c(&log, "C");
    // A removes itself and B, and registers C, during the first delivery.
    a.action = [&] {
        observable.removeObserver(121, &a);
        observable.removeObserver(121, &b);
        observable.addObserver(121, &c);
        // Has to come last: the assignment destroys the running lambda, and its captures with it.
        a.action = nullptr;
    };
    observable.addObserver(121, &a);
    observable.addObserver(121, &b);

    velko::Event first(&observable, 121);
    observable.notify(first);
    EXPECT_EQ(log, (std::vector<std::string>{"A:121", "B:121"}));
    log.clear();
    velko::Event second(&observable, 121);
    observable.notify(second);
    EXPECT_EQ(log, (std::vector<std::string>{"C:121"}));
}

TEST(EventObservable, NestedAndLongDeliveriesKeepTheirOwnList)
{
    std::vector<std::string> log;
    velko::EventObservable observable;
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 20; ++i) {
        // Each recorder has its own allocation, so the registered addresses stay valid when the
        // vector grows.
        recorders.push_back(std::make_unique<Recorder>(&log, std::to_string(i)));
        observable.addObserver(121, recorders.back().get());
    }
    // The first observer raises the event again, and the nested delivery's
    // first observer then removes every observer but itself.
    int depth = 0;
    recorders[0]->action = [&] {
        // The depth count stops the recursion: the outer delivery gives 1 and raises the inner
        // event, the inner one gives 2 and changes the list.
        if (++depth == 1) {
            velko::Event inner(&observable, 121);
            observable.notify(inner);
        } else {
            for (int i = 1; i < 20; ++i)
                observable.removeObserver(121, recorders[i].get());
            observable.addObserver(121, recorders[5].get());
        }
    };
    velko::Event outer(&observable, 121);
    observable.notify(outer);
    // Observer 0 logs twice before anyone else. The inner delivery then finishes 1 to 19 from its
    // copy, and the outer one does the same from its own: 40 entries, although the list itself is
    // down to 0 and 5.
    std::vector<std::string> expected = {"0:121", "0:121"};
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i < 20; ++i)
            expected.push_back(std::to_string(i) + ":121");
    EXPECT_EQ(log, expected);

    log.clear();
    recorders[0]->action = nullptr;
    observable.notify(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"0:121", "5:121"}));
}

TEST(EventObservable, WindowDeliverySkipsObserversRemovedMeanwhile)
{
    std::vector<std::string> log;
    velko::EventObservable observable;
    Recorder a(&log, "A"), c(&log, "C");
    // On the heap so that A can destroy it in mid-delivery; a window delivery that still called B
    // would use freed memory.
    auto* b = new Recorder(&log, "B");
    // A removes and destroys B, and registers C, during the delivery.
    a.action = [&] {
        // Removal comes before the delete, since it is the removal that makes the running delivery
        // pass over B.
        observable.removeObserver(5, b);
        delete b;
        b = nullptr;
        observable.addObserver(5, &c);
        a.action = nullptr;
    };
    observable.addObserver(5, &a);
    observable.addObserver(5, b);

    observable.notifyWindowEvent(windowEvent(5));
    EXPECT_EQ(log, (std::vector<std::string>{"A:w5"}));
    log.clear();
    observable.notifyWindowEvent(windowEvent(5));
    EXPECT_EQ(log, (std::vector<std::string>{"A:w5", "C:w5"}));
}

TEST(EventObservable, DeliveryTouchesNothingOfAnObservableDestroyedUnderIt)
{
    struct Case {
        const char* what;
        bool window;
        bool nested;
        std::vector<std::string> expected;
    };
    // When nested, A is logged by the outer and then the inner delivery before the observable
    // goes. Engine deliveries each finish B and C from their copies, the inner first; window
    // deliveries both stop there.
    const Case cases[] = {
        {"engine event", false, false, {"A:121", "B:121", "C:121"}},
        {"engine event, inner delivery", false, true, {"A:121", "A:121", "B:121", "C:121", "B:121", "C:121"}},
        {"window event", true, false, {"A:w121"}},
        {"window event, inner delivery", true, true, {"A:w121", "A:w121"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        auto* observable = new velko::EventObservable;
        Recorder a(&log, "A"), b(&log, "B"), recorderC(&log, "C");
        int calls = 0;
        auto raise = [&] {
            if (c.window) {
                observable->notifyWindowEvent(windowEvent(121));
            } else {
                velko::Event event(observable, 121);
                observable->notify(event);
            }
        };
        // A closes the observable that delivers to it, like a button closing its dialog.
        a.action = [&] {
            if (++calls == 1 && c.nested) {
                raise();
                // Nothing captured may be used after raise(): the inner call has deleted the
                // observable and cleared the action, destroying this lambda.
                return;
            }
            delete observable;
            observable = nullptr;
            a.action = nullptr;
        };
        observable->addObserver(121, &a);
        observable->addObserver(121, &b);
        observable->addObserver(121, &recorderC);
        raise();
        EXPECT_EQ(observable, nullptr);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(EventObservable, CopiedTableDeliversOnlyItsOwnRegistrations)
{
    std::vector<std::string> log;
    Recorder a(&log, "A");
    velko::EventObservable original;
    original.addObserver(150, &a);
    // The table carries A's entry over, so the copy has a list for 150, yet the registration still
    // belongs to the original and only the original delivers to A.
    velko::EventObservable copy(velko::EventObservable::ObserverTable{{150, *original.getObservers(150)}});
    ASSERT_NE(copy.getObservers(150), nullptr);
    velko::Event event(&copy, 150);
    copy.notify(event);
    EXPECT_TRUE(log.empty());
    original.notify(event);
    EXPECT_EQ(log, (std::vector<std::string>{"A:150"}));
}

TEST(EventObservable, CopiesStartWithoutObservers)
{
    std::vector<std::string> log;
    Recorder a(&log, "A"), b(&log, "B");
    velko::EventObservable original(121, &a);
    velko::EventObservable copy(original);
    EXPECT_EQ(copy.getObservers(121), nullptr);
    velko::EventObservable assigned(121, &b);
    // Assignment neither brings in A nor drops B: the target keeps its own observers.
    assigned = original;
    velko::Event event(nullptr, 121);
    copy.notify(event);
    assigned.notify(event);
    original.notify(event);
    EXPECT_EQ(log, (std::vector<std::string>{"B:121", "A:121"}));
}

TEST(EventManager, PollDeliversInjectedEventsTranslatedAndKeepsThemForTheFrame)
{
    std::vector<std::string> log;
    Recorder keys(&log, "K"), wheel(&log, "W");
    velko::EventManager* manager = velko::EventManager::getInstance();
    manager->addObserver(velko::WindowEvent::KeyPressed, &keys);
    manager->addObserver(velko::WindowEvent::MouseWheelMoved, &wheel);

    // A null window is accepted; such a poll has just the injected events to deliver, here none.
    manager->pollEvents(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(manager->getEvents().empty());

    sf::Event key;
    key.type = sf::Event::KeyPressed;
    key.key = {sf::Keyboard::Escape, false, false, false, false};
    sf::Event oldWheel;
    oldWheel.type = sf::Event::MouseWheelMoved;
    oldWheel.mouseWheel = {1, 10, 20};
    // SFML 2 reports one vertical wheel step as both event types. The same step is injected both
    // ways and must come out as one event of type 7 with delta 1, hence two events in all with the
    // key.
    sf::Event newWheel;
    newWheel.type = sf::Event::MouseWheelScrolled;
    newWheel.mouseWheelScroll = {sf::Mouse::VerticalWheel, 1.0f, 10, 20};
    manager->injectEvent(key);
    manager->injectEvent(oldWheel);
    manager->injectEvent(newWheel);
    manager->pollEvents(nullptr);

    EXPECT_EQ(log, (std::vector<std::string>{"K:w5", "W:w7"}));
    ASSERT_EQ(manager->getEvents().size(), 2u);
    EXPECT_EQ(manager->getEvents()[0].key.code, sf::Keyboard::Escape);
    EXPECT_EQ(manager->getEvents()[1].mouseWheel.delta, 1);

    // Injected events are consumed by the poll that merged them.
    log.clear();
    manager->pollEvents(nullptr);
    EXPECT_TRUE(log.empty());
    manager->clearEvents();
    EXPECT_TRUE(manager->getEvents().empty());
    // The manager outlives the test unless destroyed, and it still holds pointers to the local
    // recorders.
    velko::EventManager::destroyInstance();
}

class Counter {
public:
    void first(velko::Event& _event) { calls.push_back("first" + std::to_string(_event.getType())); }
    void second(velko::Event& _event) { calls.push_back("second" + std::to_string(_event.getType())); }
    std::vector<std::string> calls;
};

TEST(EventDispatcher, CallsTheHandlersOfTheTypeInRegistrationOrder)
{
    Counter counter;
    velko::EventDispatcher dispatcher;
    // Registered against the order of the names, so "second153" ahead of "first153" can only come
    // from registration order.
    dispatcher.addHandler(153, new velko::MemberHandler<Counter>(&counter, &Counter::second));
    dispatcher.addHandler(153, new velko::MemberHandler<Counter>(&counter, &Counter::first));
    dispatcher.addHandler(154, new velko::MemberHandler<Counter>(&counter, &Counter::first));

    velko::Event unknown(nullptr, 155);
    dispatcher.dispatch(unknown);
    EXPECT_TRUE(counter.calls.empty());

    // The dispatcher is itself an observer: notify reaches it like any other, and it passes the
    // event on to the handlers of type 153, leaving the one for 154 alone.
    velko::EventObservable observable(153, &dispatcher);
    velko::Event event(&observable, 153);
    observable.notify(event);
    EXPECT_EQ(counter.calls, (std::vector<std::string>{"second153", "first153"}));
}

} // namespace
