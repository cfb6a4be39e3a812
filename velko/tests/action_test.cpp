/*
 * Tests the scriptable scene actions and the entity action: how they read their script block, when
 * they finish, which events they send and which statistics they store. A script goes through
 * readAction, which picks the class by its first word and lets the object read the rest. The tests
 * then update the action by hand and look at the recorder, the statistics manager or the captured
 * log. These managers are process-wide, so the fixture registers its recorder before a test and
 * tears the managers down after it.
 */
#include <gtest/gtest.h>

#include "resourcetesthelpers.h"
#include "velko/ai/actionbreak.h"
#include "velko/ai/actionenablecontroller.h"
#include "velko/ai/actionsetstat.h"
#include "velko/ai/actionshakecamera.h"
#include "velko/ai/entityaction.h"
#include "velko/core/eventmanager.h"
#include "velko/core/eventobserver.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/stat.h"
#include "velko/core/statmanager.h"
#include "velko/environment/entity.h"
#include "velko/resources/datamanager.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using resourcetest::LogCapture;

// Records the camera-shake and controller events, with a copy of the shake.
struct EventRecorder : velko::EventObserver {
    void onEvent(velko::Event& _event) override
    {
        types.push_back(_event.getType());
        senders.push_back(_event.getSender());
        // The data pointer is cast for type 140 alone, as the controller events 170 and 171 need
        // not carry a shake. The record is copied, so tests can read it after the event is gone.
        if (_event.getType() == 140)
            shakes.push_back(*static_cast<velko::CameraShake*>(_event.getData()));
    }
    // types and senders grow together, one entry per event, so the same index belongs to the same
    // event; shakes has its own count.
    std::vector<int> types;
    std::vector<void*> senders;
    std::vector<velko::CameraShake> shakes;
};

// The scene actions by class word, as a cutscene makes them.
std::unique_ptr<velko::Action> makeSceneAction(const std::string& _word)
{
    if (_word == "ActionBreak")
        return std::make_unique<velko::ActionBreak>();
    if (_word == "ActionShakeCamera")
        return std::make_unique<velko::ActionShakeCamera>();
    if (_word == "ActionEnableController")
        return std::make_unique<velko::ActionEnableController>();
    if (_word == "ActionSetStat")
        return std::make_unique<velko::ActionSetStat>();
    // An unknown word gives null, which readAction passes on; the tests assert on that before they
    // use the action.
    return nullptr;
}

// Reads "<class word> <block>" into a new action.
std::unique_ptr<velko::Action> readAction(const std::string& _text)
{
    // The class word is taken off the stream here, so read starts at the opening brace.
    std::istringstream in(_text);
    std::string word;
    in >> word;
    std::unique_ptr<velko::Action> action = makeSceneAction(word);
    // The cast goes sideways from Action to Scriptable. As a reference cast it throws
    // std::bad_cast if a class is not scriptable, so the test fails loudly.
    if (action)
        dynamic_cast<tools::Scriptable&>(*action).read(in);
    return action;
}

// A stat of the statistics manager, or null.
template <typename T>
const velko::Stat<T>* findStat(const std::string& _group, const std::string& _name)
{
    const auto& groups = velko::StatManager::getInstance()->getGroups();
    auto group = groups.find(_group);
    if (group == groups.end())
        return nullptr;
    auto stat = group->second.find(_name);
    // Null also when the stat exists with another value type: findStat<int> on a float stat finds
    // nothing. The cases for refused types rely on this.
    return stat == group->second.end() ? nullptr : dynamic_cast<const velko::Stat<T>*>(stat->second);
}

// The event manager with a recorder on 140, 170 and 171; the statistics and
// the registry released after each test.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered anew for each test, because TearDown destroys the manager together with its
        // observers.
        for (int type : {140, 170, 171})
            velko::EventManager::getInstance()->addObserver(type, &m_recorder);
    }
    void TearDown() override
    {
        // Runs while m_recorder is still alive, so the manager does not outlast the observer it
        // points to.
        velko::EventManager::destroyInstance();
        velko::StatManager::destroyInstance();
        velko::IdentifiableManager::release();
        velko::DataManager::releaseInstance();
    }

    EventRecorder m_recorder;
};

// Runs each script through begin and a list of updates, then compares the finished flags and the
// events sent. The controller rows show that the flag is read as a number: "enable 1" sends 171,
// while "enable true" does not parse and sends 170 just like "enable 0".
TEST_F(ActionTest, SceneActionsReadUpdateAndFinish)
{
    typedef std::function<void(const velko::Action&)> Check;
    struct Case {
        const char* script;
        // Must be as long as done, since one index runs through both.
        std::vector<float> dts;
        std::vector<bool> done; // after each update
        std::vector<int> events;
        // Optional: an empty function tests false and is skipped after the run.
        Check check;
    };
    // Returns a copy of the record, so a check can hold on to it without caring about the action's
    // lifetime.
    auto shake = [](const velko::Action& _action) {
        return dynamic_cast<const velko::ActionShakeCamera&>(_action).getShake();
    };
    const Case cases[] = {
        // 0.3, 0.1, then -0.1.
        {"ActionBreak { time 0.5 }", {0.2f, 0.2f, 0.2f}, {false, false, true}, {}, {}},
        {"ActionBreak { }", {0.01f}, {true}, {}, {}},
        // A time that does not parse keeps 0.
        {"ActionBreak { time soon }", {0.01f}, {true}, {}, {}},
        // ... and keeps the value read before it.
        {"ActionBreak { time 0.5 time soon }", {0.2f, 0.2f, 0.2f}, {false, false, true}, {}, {}},
        {"ActionShakeCamera { frequency 30 }", {0.1f, 0.1f}, {true, true}, {140},
         [&](const velko::Action& _a) { EXPECT_EQ(shake(_a).frequency, 30); }},
        {"ActionShakeCamera { frequency 2.5 }", {0.1f}, {true}, {140},
         [&](const velko::Action& _a) { EXPECT_EQ(shake(_a).frequency, 2); }},
        // An unknown key and its value between two keys.
        {"ActionShakeCamera {\n shakeTime 2\n bogus 7\n amplificationR 3\n minXY { x 2 y 3 }\n maxXY { x 8 y 9 }\n"
         " minRotation 0.25\n maxRotation 4\n amplificationOffset 1.5\n}",
         {0.1f}, {true}, {140},
         [&](const velko::Action& _a) {
             // "bogus 7" stands between shakeTime and amplificationR. Both being right shows that
             // an unknown key is skipped together with its value and the reader stays in step.
             const velko::CameraShake s = shake(_a);
             EXPECT_FLOAT_EQ(s.shakeTime, 2.0f);
             EXPECT_FLOAT_EQ(s.amplificationR, 3.0f);
             EXPECT_FLOAT_EQ(s.amplificationOffset, 1.5f);
             EXPECT_FLOAT_EQ(s.minRotation, 0.25f);
             EXPECT_FLOAT_EQ(s.maxRotation, 4.0f);
             EXPECT_FLOAT_EQ(s.minXY.getX(), 2.0f);
             EXPECT_FLOAT_EQ(s.minXY.getY(), 3.0f);
             EXPECT_FLOAT_EQ(s.maxXY.getX(), 8.0f);
             EXPECT_FLOAT_EQ(s.maxXY.getY(), 9.0f);
             // The script does not set frequency, so it keeps the default.
             EXPECT_EQ(s.frequency, 60);
         }},
        // Values that do not parse keep the defaults.
        {"ActionShakeCamera { amplificationR x shakeTime - frequency many }", {0.1f}, {true}, {140},
         [&](const velko::Action& _a) {
             EXPECT_FLOAT_EQ(shake(_a).amplificationR, 1.0f);
             EXPECT_FLOAT_EQ(shake(_a).shakeTime, 1.0f);
             EXPECT_EQ(shake(_a).frequency, 60);
         }},
        {"ActionShakeCamera { frequency 30 maxRotation 3 frequency many maxRotation x minXY { x 2 y no } }", {0.1f},
         {true}, {140},
         [&](const velko::Action& _a) {
             // A value that fails to parse keeps what was read before it, here 30 and 3. Inside
             // minXY the two parts stand alone: x takes 2, while y had no earlier value and keeps
             // its default of 1.
             EXPECT_EQ(shake(_a).frequency, 30);
             EXPECT_FLOAT_EQ(shake(_a).maxRotation, 3.0f);
             EXPECT_FLOAT_EQ(shake(_a).minXY.getX(), 2.0f);
             EXPECT_FLOAT_EQ(shake(_a).minXY.getY(), 1.0f);
         }},
        {"ActionEnableController { enable 1 }", {0.1f, 0.1f}, {true, true}, {171}, {}},
        {"ActionEnableController { enable true }", {0.1f}, {true}, {170}, {}},
        {"ActionEnableController { enable 0 }", {0.1f}, {true}, {170}, {}},
        {"ActionSetStat {\n statType \"int\"\n statSection \"score\"\n statName \"kills\"\n statValue \"12\"\n}",
         {0.1f}, {true}, {},
         [](const velko::Action&) {
             const velko::Stat<int>* stat = findStat<int>("score", "kills");
             ASSERT_NE(stat, nullptr);
             EXPECT_EQ(stat->get(), 12);
         }},
        {"ActionSetStat {\n statType int\n statSection score\n statName bare\n statValue 12\n}", {0.1f}, {true}, {},
         [](const velko::Action&) {
             // The same kind of stat written without quotes must be stored just like a quoted one.
             const velko::Stat<int>* stat = findStat<int>("score", "bare");
             ASSERT_NE(stat, nullptr);
             EXPECT_EQ(stat->get(), 12);
         }},
        {"ActionSetStat {\n statType \"float\"\n statSection \"run\"\n statName \"time\" // seconds\n"
         " statValue \"2.5\"\n}",
         {0.1f}, {true}, {},
         [](const velko::Action&) {
             // The script has a // remark after statName. Finding the stat as "time" shows that
             // the remark did not become part of the name.
             const velko::Stat<float>* stat = findStat<float>("run", "time");
             ASSERT_NE(stat, nullptr);
             EXPECT_FLOAT_EQ(stat->get(), 2.5f);
         }},
        {"ActionSetStat {\n statType \"Int\"\n statSection \"score\"\n statName \"typo\"\n statValue \"3\"\n}",
         {0.1f}, {true}, {}, [](const velko::Action&) { EXPECT_EQ(findStat<int>("score", "typo"), nullptr); }},
        // No type at all: nothing stored either.
        {"ActionSetStat {\n statSection \"score\"\n statName \"untyped\"\n statValue \"3\"\n}", {0.1f}, {true}, {},
         [](const velko::Action&) {
             // Looked up under both value types, because findStat returns null for a stat of the
             // other type and one lookup alone would prove less.
             EXPECT_EQ(findStat<int>("score", "untyped"), nullptr);
             EXPECT_EQ(findStat<float>("score", "untyped"), nullptr);
         }},
        // Values that do not parse store 0.
        {"ActionSetStat {\n statType \"float\"\n statSection \"run\"\n statName \"bad\"\n statValue \"fast\"\n}",
         {0.1f}, {true}, {},
         [](const velko::Action&) {
             const velko::Stat<float>* stat = findStat<float>("run", "bad");
             // Tells a stored 0 apart from a stat that was not stored at all. A failed ASSERT in a
             // lambda leaves the lambda only, so the remaining rows still run.
             ASSERT_NE(stat, nullptr);
             EXPECT_EQ(stat->get(), 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // One recorder serves the whole table, so the types of the previous row have to go. The
        // other two lists keep growing and are not looked at here.
        m_recorder.types.clear();
        std::unique_ptr<velko::Action> action = readAction(c.script);
        ASSERT_NE(action, nullptr);
        action->begin();
        for (std::size_t i = 0; i < c.dts.size(); ++i) {
            action->update(c.dts[i]);
            // Checked after every update, so finishing too early fails as well as finishing too
            // late.
            EXPECT_EQ(action->isDone(), c.done[i]) << "after update " << i;
        }
        // The first shake row and the first controller row update twice but expect one event: an
        // action that is done must not send again.
        EXPECT_EQ(m_recorder.types, c.events);
        if (c.check)
            c.check(*action);
    }
}

TEST_F(ActionTest, EventsCarryTheActionsShakeAndSender)
{
    velko::CameraShake wanted;
    wanted.frequency = 12;
    wanted.maxXY = velkp::Vector2<float>(7, 7);
    velko::ActionShakeCamera shake(wanted);
    // Updated without begin: the event comes from the first update.
    shake.update(0.1f);
    ASSERT_EQ(m_recorder.shakes.size(), 1u);
    EXPECT_EQ(m_recorder.shakes[0].frequency, 12);
    EXPECT_FLOAT_EQ(m_recorder.shakes[0].maxXY.getY(), 7.0f);
    // The shake event names no sender, unlike the controller event below.
    EXPECT_EQ(m_recorder.senders[0], nullptr);

    // The controller action is the sender, as an observable.
    velko::ActionEnableController enable(true);
    enable.update(0.1f);
    ASSERT_EQ(m_recorder.senders.size(), 2u);
    // Senders are kept as void*, and with several base classes the address of a base part can
    // differ from that of the object. The cast picks the same base part the action sends, or equal
    // objects could compare as different.
    EXPECT_EQ(m_recorder.senders[1], static_cast<velko::EventObservable*>(&enable));

    // A new shake action starts from the default record.
    EXPECT_EQ(velko::ActionShakeCamera().getShake().frequency, velko::defaultCameraShake().frequency);
    EXPECT_FLOAT_EQ(velko::ActionShakeCamera().getShake().maxRotation, 0.5f);
}

TEST_F(ActionTest, StatValueThatDoesNotParseStoresZeroWithOneWarning)
{
    LogCapture log;
    velko::ActionSetStat stat("score", "bad", "int", "many");
    stat.update(0.1f);
    // The second update must not repeat the warning, which the count of 1 below checks.
    stat.update(0.1f);
    const velko::Stat<int>* stored = findStat<int>("score", "bad");
    // The stat has to exist: the failed value is stored as 0, not dropped.
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->get(), 0);
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "\"many\""), 1) << LogCapture::text();

    // Uses another bad word, so its warning can be counted apart from the first one in the same
    // log.
    velko::ActionSetStat real("run", "bad", "float", "lots");
    real.update(0.1f);
    real.update(0.1f);
    const velko::Stat<float>* storedReal = findStat<float>("run", "bad");
    ASSERT_NE(storedReal, nullptr);
    EXPECT_EQ(storedReal->get(), 0.0f);
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "\"lots\""), 1) << LogCapture::text();
}

TEST_F(ActionTest, BreakTimesThatAreNoFiniteNumberAreKeptOutWithOneWarning)
{
    struct Case {
        const char* script;
        int updates; // until done, frames of 0.2 s
    };
    // 1e39 is a plain number but lies beyond the largest float, about 3.4e38, so it is refused
    // like the written infinities. A refused time leaves 0, and the action is done after one
    // update.
    const Case cases[] = {
        {"ActionBreak { time nan }", 1},   {"ActionBreak { time inf }", 1},
        {"ActionBreak { time -inf }", 1},  {"ActionBreak { time 1e39 }", 1},
        {"ActionBreak { time soon }", 1},
        // The value read before it stays.
        {"ActionBreak { time 0.5 time nan }", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        LogCapture log;
        std::unique_ptr<velko::Action> action = readAction(c.script);
        ASSERT_NE(action, nullptr);
        int updates = 0;
        // The limit of 10 ends the loop for a time that would not run out, such as infinity, so
        // the test fails on the count and does not hang.
        while (!action->isDone() && updates < 10) {
            action->update(0.2f);
            ++updates;
        }
        // For the last script 0.5 stays in force: 0.3, 0.1, -0.1, so the third update finishes it.
        EXPECT_EQ(updates, c.updates);
        // Counting line ends shows that one line was logged in total; the next check shows that
        // this line is the one about the time.
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "\n"), 1) << LogCapture::text();
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "ActionBreak : time"), 1) << LogCapture::text();
    }
}

TEST_F(ActionTest, WrittenActionsReadBackWithTheirDefaultsAndClonesKeepTheirFields)
{
    velko::CameraShake strong;
    strong.frequency = 5;
    velko::ActionBreak pause(3.0f);
    velko::ActionShakeCamera shake(strong);
    velko::ActionEnableController enable(true);
    velko::ActionSetStat stat("a", "b", "int", "4");
    // The pointers have the Scriptable type, so write and clone are called through the interface
    // the actions share.
    const std::pair<const char*, tools::Scriptable*> actions[] = {
        {"ActionBreak", &pause}, {"ActionShakeCamera", &shake}, {"ActionEnableController", &enable},
        {"ActionSetStat", &stat}};
    for (const auto& [word, action] : actions) {
        SCOPED_TRACE(word);
        std::ostringstream out;
        action->write(out);
        // The written form is the class word and an empty block; no field is saved. Reading it
        // back therefore gives the defaults tested further down, not the values set above.
        EXPECT_EQ(out.str(), std::string(word) + "\n{\n}\n");

        // Set on the original before cloning, so a true flag on the copy must have been copied.
        dynamic_cast<velko::Action*>(action)->setDone(true);
        std::unique_ptr<tools::Scriptable> copy(action->clone());
        EXPECT_TRUE(dynamic_cast<velko::Action&>(*copy).isDone());
    }
    std::unique_ptr<velko::Action> back = readAction("ActionBreak\n{\n}\n");
    // The action written had 3 seconds. The one read back has 0, so even a millisecond finishes
    // it.
    back->update(0.001f);
    EXPECT_TRUE(back->isDone());
    back = readAction("ActionShakeCamera\n{\n}\n");
    EXPECT_EQ(dynamic_cast<velko::ActionShakeCamera&>(*back).getShake().frequency, 60);
    back = readAction("ActionEnableController\n{\n}\n");
    EXPECT_FALSE(dynamic_cast<velko::ActionEnableController&>(*back).isEnable());

    std::unique_ptr<tools::Scriptable> pauseCopy(pause.clone());
    // Unlike writing, cloning keeps the fields: the 3 seconds, the frequency of 5 and the value
    // "4" all survive.
    EXPECT_FLOAT_EQ(dynamic_cast<velko::ActionBreak&>(*pauseCopy).getTimeLeft(), 3.0f);
    std::unique_ptr<tools::Scriptable> shakeCopy(shake.clone());
    EXPECT_EQ(dynamic_cast<velko::ActionShakeCamera&>(*shakeCopy).getShake().frequency, 5);
    std::unique_ptr<tools::Scriptable> statCopy(stat.clone());
    EXPECT_EQ(dynamic_cast<velko::ActionSetStat&>(*statCopy).getValue(), "4");
}

TEST_F(ActionTest, ReadingStopsAtTheEndOfTheInputWithOneError)
{
    // The inputs stop at different depths: after a complete value, inside a nested block, right
    // after a key and after a quoted value.
    const char* const truncated[] = {"ActionBreak { time 1", "ActionShakeCamera { minXY { x 1 ",
                                     "ActionEnableController { enable", "ActionSetStat { statValue \"3\""};
    for (const char* text : truncated) {
        SCOPED_TRACE(text);
        LogCapture log;
        std::unique_ptr<velko::Action> action = readAction(text);
        // An action comes back even from broken input; the fault shows in the log alone.
        ASSERT_NE(action, nullptr);
        // The second argument is a length, the index of the first space: 11 for "ActionBreak".
        std::string word(text, std::string(text).find(' '));
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "Error while loading " + word + " : unexpected end of file"),
                  1)
            << LogCapture::text();
    }
}

TEST_F(ActionTest, EntityActionsFindRegisteredEntitiesOnly)
{
    velko::Entity hero;
    velko::Entity guard;
    // Registered like the entities but of another type, so finding the name is not enough for a
    // match.
    velko::Sprite plain;
    velko::IdentifiableManager* registry = velko::IdentifiableManager::getInstance();
    registry->registerObject("hero", &hero);
    registry->registerObject("guard", &guard);
    registry->registerObject("plain", &plain);

    struct Case {
        const char* name;
        velko::Entity* bound;
        velko::Entity* expected;
    };
    const Case cases[] = {
        {"", nullptr, nullptr},        // no name: nothing looked up
        {"hero", nullptr, &hero},      // found by name
        {"plain", nullptr, nullptr},   // a sprite is no entity
        {"nobody", nullptr, nullptr},  // unknown
        {"hero", &guard, &guard},      // a bound entity stays bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velko::EntityAction action(c.name);
        // Bound before begin, so the row with both a name and an entity shows that the name is
        // then not looked up.
        if (c.bound)
            action.setEntity(c.bound);
        action.begin();
        EXPECT_EQ(action.getEntity(), c.expected);
    }

    // Once bound, a new name changes nothing, even across a second begin.
    velko::EntityAction action(&hero);
    // "guard" is registered and would be found, so getting hero back shows that the binding wins
    // over the name.
    action.setEntityName("guard");
    action.begin();
    EXPECT_EQ(action.getEntity(), &hero);
    velko::EntityAction copy(action);
    EXPECT_EQ(copy.getEntity(), &hero);
    // The copy carries the name as well, although the name does not match the bound entity.
    EXPECT_EQ(copy.getEntityName(), "guard");
}

} // namespace
