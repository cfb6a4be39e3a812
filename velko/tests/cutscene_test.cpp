// Cutscenes: the order in which actions begin, update and end, the flags,
// and what the reader makes of good and bad files.
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"
#include "velko/ai/action.h"
#include "velko/ai/actiondialog.h"
#include "velko/ai/actionsetstat.h"
#include "velko/ai/cutscene.h"
#include "velko/ai/validationactions.h"
#include "velko/core/eventmanager.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/statmanager.h"
#include "velko/gui/guimanager.h"
#include "velko/environment/entity.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using resourcetest::LogCapture;

// Logs its calls; done after a number of updates.
struct Step : velko::Action {
    // The log is held by reference and has to outlive the step. Several steps share one log, which
    // is what records their order relative to each other.
    Step(const std::string& _name, std::vector<std::string>& _log, int _updates = 1)
        : name(_name), log(_log), updates(_updates)
    {
    }
    void begin() override { log.push_back("begin " + name); }
    void update(float) override
    {
        log.push_back("update " + name);
        // The count goes on falling below 0 when a finished step is updated again, so on a replay
        // the step is done at its first update.
        if (--updates <= 0)
            setDone(true);
    }
    void end() override { log.push_back("end " + name); }

    std::string name;
    std::vector<std::string>& log;
    int updates;
};

// The class words of a cutscene's actions, from the first line each writes.
std::vector<std::string> actionWords(const velko::Cutscene& _cutscene)
{
    std::vector<std::string> words;
    for (velko::Action* action : _cutscene.getActions()) {
        std::ostringstream out;
        // A cast to a reference throws std::bad_cast for an action that is not Scriptable, where a
        // pointer cast would yield null.
        dynamic_cast<tools::Scriptable&>(*action).write(out);
        words.push_back(out.str().substr(0, out.str().find('\n')));
    }
    return words;
}

// Plays the cutscene by updates of 0.1 s until it finishes: how many it
// took (10 at most).
int updatesToFinish(velko::Cutscene& _cutscene)
{
    _cutscene.play();
    int updates = 0;
    // The cap ends the loop when an action does not get done; the result 10 then fails the
    // caller's comparison.
    while (!_cutscene.isFinished() && updates < 10) {
        _cutscene.update(0.1f);
        ++updates;
    }
    return updates;
}

// Returns null if nothing was loaded or the object is of another type; in the second case the
// object is deleted here. Otherwise the caller owns the cutscene.
std::unique_ptr<velko::Cutscene> loadFixture(const std::string& _name)
{
    tools::Scriptable* loaded =
        ScriptManager::getInstance()->loadScriptFile(std::string(ZMARA_TEST_DATA) + "/cutscenes/" + _name);
    velko::Cutscene* cutscene = dynamic_cast<velko::Cutscene*>(loaded);
    if (!cutscene)
        delete loaded;
    return std::unique_ptr<velko::Cutscene>(cutscene);
}

// The engine's script types; the managers that actions reach, released after.
class CutsceneTest : public ::testing::Test {
protected:
    // Actions reach their targets through these process-wide managers, so what one test left
    // there, such as the registered address of a local entity, would be visible to the next.
    void TearDown() override
    {
        velko::clearValidationActions();
        velko::GUIManager::release();
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::StatManager::destroyInstance();
        velko::IdentifiableManager::release();
        velko::DataManager::releaseInstance();
    }

    EngineScripts m_scripts;
};

// An update serves one action: in the call in which it gets done, the action is ended and the next
// one begins, but that one is first updated in the following call. For counts 2 and 1 this takes
// three updates, and the begin of b falls into the second.
TEST_F(CutsceneTest, ActionsRunOneAfterAnotherOneUpdateEach)
{
    // log holds one entry more than finished: entry 0 is what play() itself causes, and entry u +
    // 1 belongs to update u.
    struct Case {
        const char* what;
        std::vector<int> updates; // per action, to be done
        std::vector<std::vector<std::string>> log; // play, then each update
        std::vector<bool> finished;
    };
    const Case cases[] = {
        {"no action: the first update stops it", {}, {{}, {}}, {true}},
        {"three actions done at once take three updates", {1, 1, 1},
         {{"begin a"},
          {"update a", "end a", "begin b"},
          {"update b", "end b", "begin c"},
          {"update c", "end c"}},
         {false, false, true}},
        {"an action updated until done", {2, 1},
         {{"begin a"}, {"update a"}, {"update a", "end a", "begin b"}, {"update b", "end b"}},
         {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        velko::Cutscene cutscene;
        for (std::size_t i = 0; i < c.updates.size(); ++i)
            cutscene.addAction(new Step(std::string(1, static_cast<char>('a' + i)), log, c.updates[i]));
        EXPECT_FALSE(cutscene.isRunning());
        cutscene.play();
        EXPECT_TRUE(cutscene.isRunning());
        EXPECT_EQ(log, c.log[0]);
        for (std::size_t u = 0; u < c.finished.size(); ++u) {
            // Emptied first, so the comparison sees the calls of this update alone.
            log.clear();
            cutscene.update(0.1f);
            EXPECT_EQ(log, c.log[u + 1]) << "update " << u;
            EXPECT_EQ(cutscene.isFinished(), c.finished[u]) << "update " << u;
        }
        EXPECT_EQ(cutscene.getIndex(), 0u);
    }
}

// The word yes counts as true just as 1 does, and an empty block leaves the flag false. canPlay()
// changes once a play-once cutscene has finished.
TEST_F(CutsceneTest, PlayOnceDecidesWhetherItCanPlayAgain)
{
    struct Case {
        const char* text;
        bool playOnce;
    };
    const Case cases[] = {{"playOnce 0", false}, {"playOnce 1", true}, {"playOnce yes", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<velko::Cutscene> cutscene =
            loadScriptText<velko::Cutscene>(std::string("Cutscene\n{\n") + c.text + "\n}\n");
        ASSERT_NE(cutscene, nullptr);
        EXPECT_EQ(cutscene->isPlayOnce(), c.playOnce);
        EXPECT_TRUE(cutscene->canPlay());
        cutscene->play();
        cutscene->update(0.1f);
        EXPECT_TRUE(cutscene->isFinished());
        EXPECT_FALSE(cutscene->isRunning());
        EXPECT_EQ(cutscene->canPlay(), !c.playOnce);
        // play() does not consult canPlay(): it starts a finished play-once cutscene again, so the
        // decision rests with the caller.
        cutscene->play();
        EXPECT_TRUE(cutscene->isRunning());
    }
}

TEST_F(CutsceneTest, StopKeepsTheActionsAndAReplayEndsDoneOnesAtOnce)
{
    std::vector<std::string> log;
    velko::Cutscene cutscene;
    cutscene.addAction(new Step("a", log));
    // b needs five updates and has only begun when the cutscene is stopped.
    cutscene.addAction(new Step("b", log, 5));
    cutscene.addAction(nullptr);
    ASSERT_EQ(cutscene.getActions().size(), 2u);
    cutscene.play();
    cutscene.update(0.1f);
    log.clear();
    // A stop ends nothing; the interrupted action ends on request.
    cutscene.stop();
    EXPECT_TRUE(cutscene.isFinished());
    EXPECT_TRUE(log.empty());
    cutscene.play();
    // endCurrent() ends a but does not move on. The next update therefore still goes to a, which
    // is already done and is ended a second time before b begins.
    cutscene.endCurrent();
    EXPECT_EQ(log, (std::vector<std::string>{"begin a", "end a"}));
    log.clear();
    cutscene.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "end a", "begin b"}));
    log.clear();
    // endAll() calls end() on both actions in order, although a has ended before. An end()
    // therefore has to bear repeated calls.
    cutscene.endAll();
    EXPECT_EQ(log, (std::vector<std::string>{"end a", "end b"}));

    // A copy keeps the flags and holds no action.
    cutscene.setPlayOnce(true);
    cutscene.setUserFlag(false);
    std::unique_ptr<tools::Scriptable> copy(cutscene.clone());
    auto& cloned = dynamic_cast<velko::Cutscene&>(*copy);
    EXPECT_TRUE(cloned.getActions().empty());
    EXPECT_TRUE(cloned.isPlayOnce());
    EXPECT_FALSE(cloned.getUserFlag());
    // The default is true, so the false above was copied and is not merely the initial value.
    EXPECT_TRUE(velko::Cutscene().getUserFlag());

    // The text form carries the play-once flag; neither the user flag nor the two actions appear
    // in it.
    std::ostringstream out;
    cutscene.write(out);
    EXPECT_EQ(out.str(), "Cutscene\n{\nplayOnce 1\n}\n");
}

// A broken file still yields a cutscene. In the truncated one the dialogue that was cut off is
// kept, and the end of the file is reported twice, once for the action and once for the cutscene.
// An unknown block is skipped with a message, and the actions around it remain.
TEST_F(CutsceneTest, FilesMakeTheirActionsAndBadFilesKeepWhatTheyCan)
{
    struct Case {
        const char* file;
        std::vector<std::string> words;
        bool playOnce;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"every_action.txt",
         {"ActionDialog", "ActionSetStat", "ActionChangeEntityAnimation", "ActionEntitySeek", "ActionEntityFlip",
          "ActionEntityChangeState", "ActionEntityChangeVelocity", "ActionChangeEntityPosition",
          "ActionEnableController", "ActionShakeCamera", "ActionBreak"},
         false,
         {}},
        {"dialogues.txt", {"ActionDialog", "ActionDialog"}, false, {}},
        {"scene_actions.txt",
         {"ActionEnableController", "ActionShakeCamera", "ActionBreak", "ActionSetStat", "ActionSetStat",
          "ActionEnableController"},
         true,
         {}},
        {"truncated.txt",
         {"ActionBreak", "ActionDialog"},
         false,
         {"Error while loading ActionDialog : unexpected end of file",
          "Error while loading Cutscene : unexpected end of file"}},
        {"unknown_block.txt", {"ActionBreak", "ActionSetStat"}, true, {"unknown type \"Fireworks\" skipped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        std::unique_ptr<velko::Cutscene> cutscene = loadFixture(c.file);
        ASSERT_NE(cutscene, nullptr);
        EXPECT_EQ(actionWords(*cutscene), c.words);
        EXPECT_EQ(cutscene->isPlayOnce(), c.playOnce);
        for (const std::string& message : c.messages)
            EXPECT_EQ(tools::countOccurrences(LogCapture::text(), message), 1) << message << "\n" << LogCapture::text();
        if (c.messages.empty()) {
            EXPECT_EQ(LogCapture::text(), "");
        }
    }

    // The block after the unknown one is read whole.
    std::unique_ptr<velko::Cutscene> skipped = loadFixture("unknown_block.txt");
    // Index 1 lies behind the break and the unknown block, so its values show that the skipping
    // stopped where that block ended.
    const auto* stat = dynamic_cast<const velko::ActionSetStat*>(skipped->getActions()[1]);
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->getValue(), "7");
    EXPECT_EQ(stat->getName(), "after");

    // The first dialogue of the file: its quoted text and portrait.
    std::unique_ptr<velko::Cutscene> dialogues = loadFixture("dialogues.txt");
    const auto* first = dynamic_cast<const velko::ActionDialog*>(dialogues->getActions()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getText(), "Pilot, the convoy is late. Hold the line.");
    EXPECT_EQ(first->getIconImageName(), "pilot.png");
}

TEST_F(CutsceneTest, ASeekWithoutItsBlockIsDoneAtOnceWithOneWarning)
{
    LogCapture log;
    velko::Entity hero;
    hero.setPhysicObject(new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f)));
    // The manager gets the address of a local object, so hero has to stay alive while the cutscene
    // plays.
    velko::IdentifiableManager::getInstance()->registerObject("hero", &hero);
    // The words after "Seek" are the action's own: the break after it is read.
    std::unique_ptr<velko::Cutscene> cutscene = loadFixture("blockless_seek.txt");
    ASSERT_NE(cutscene, nullptr);
    EXPECT_EQ(actionWords(*cutscene), (std::vector<std::string>{"ActionEntitySeek", "ActionBreak"}));
    // Loading is silent; the warning comes when the seek runs.
    EXPECT_EQ(LogCapture::text(), "");
    const int updates = updatesToFinish(*cutscene);
    // The seek at the first update, the break's 0.25 s in three more.
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "\n"), 1) << LogCapture::text();
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "no Seek block"), 1) << LogCapture::text();
    EXPECT_EQ(hero.getMind(), nullptr);
}

// Four actions take four updates: one that finds no entity is done in its first update instead of
// holding up those behind it. A count of 10 would mean that one of them hung.
TEST_F(CutsceneTest, EntityActionsWithoutTheirEntityFinishWithAWarningEach)
{
    LogCapture log;
    std::unique_ptr<velko::Cutscene> cutscene = loadFixture("unknown_entity.txt");
    ASSERT_NE(cutscene, nullptr);
    ASSERT_EQ(cutscene->getActions().size(), 4u);
    const int updates = updatesToFinish(*cutscene);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "no entity named \"nobody\""), 4) << LogCapture::text();
}

} // namespace
