/*
 * Checks how steering is computed, owned and stored. A Seek turns a sprite's position into a unit
 * vector towards its target and notes whether the target was reached; a Mind adds up such vectors
 * by weight. The mind keeps two lists: the steering list acts at once, while the scripted list is
 * what gets written and read, and it steers only after applyScriptedBehaviors. The tests go from a
 * single Seek through sums and ownership to text that is read back whole or cut short.
 */
#include <gtest/gtest.h>

#include <vector>

#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "velko/ai/mind.h"
#include "velko/ai/poundedbehavior.h"
#include "velko/ai/seek.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"
#include "worldtesthelpers.h"

#include <sstream>

namespace {

using Vec = velkp::Vector2<float>;
using worldtest::FixedBehavior;

// The mind's types registered for reading, and the data manager that
// steering records refer to, released at the end.
class MindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptManager* manager = ScriptManager::getInstance();
        // Reading finds a type by the word that opens its block, so these strings have to match
        // the script text used in the tests below.
        manager->registerType<velko::Mind>("Mind");
        manager->registerType<velko::PoundedBehavior>("PoundedBehavior");
        manager->registerType<velko::Seek>("Seek");
    }
    void TearDown() override
    {
        velko::DataManager::releaseInstance();
        ScriptManager::destroyInstance();
    }

    EngineScripts m_scripts;
};

TEST_F(MindTest, SeekSteersTowardsItsTargetAndReportsReached)
{
    // The expected vector has length 1 whatever the distance: from (3, 4) to the origin the length
    // is 5, giving (-0.6, -0.8). On the target itself it is zero, not a division by zero. With an
    // activate distance of 0 the target doesn't count as reached from afar.
    struct Case {
        Vec from;
        Vec target;
        float activateDistance;
        Vec expected;
        bool reached;
    };
    const Case cases[] = {
        {{0, 0}, {9, 0}, 20, {1, 0}, true},    // 9 is below 20 / 2
        {{0, 0}, {0, 10}, 20, {0, 1}, false},  // 10 is not
        {{5, 5}, {5, 5}, 1, {0, 0}, true},     // on the target
        {{3, 4}, {0, 0}, 0, {-0.6f, -0.8f}, false},
    };
    for (const Case& c : cases) {
        velko::Sprite sprite;
        sprite.setPosition(c.from, velko::PositionWorld);
        velko::Seek seek(c.target, c.activateDistance, 3);
        // Starts far from any expected result, so a steer that added to the vector instead of
        // overwriting it would fail.
        Vec out(100, 100);
        seek.steer(&sprite, out);
        EXPECT_NEAR(out.getX(), c.expected.getX(), 1e-5f);
        EXPECT_NEAR(out.getY(), c.expected.getY(), 1e-5f);
        EXPECT_EQ(seek.isReached(), c.reached);
    }
    // A target sprite is followed where it goes.
    velko::Sprite self;
    velko::Sprite target;
    target.setPosition(Vec(0, 50), velko::PositionWorld);
    velko::Seek follow(&target, 10, 0);
    // Moved after the Seek was built: a position copied at construction would still steer towards
    // (0, 50) and give x = 0.
    target.setPosition(Vec(-50, 0), velko::PositionWorld);
    Vec out;
    follow.steer(&self, out);
    EXPECT_EQ(out.getX(), -1.0f);
    EXPECT_EQ(follow.getTarget().getX(), -50.0f);
}

TEST_F(MindTest, SeekPassedOverWithinAFrameIsReached)
{
    // Steps of 3 around a target at 10 with reach 0.5 never land within it;
    // the frame that passes over the target counts.
    struct Case {
        std::vector<Vec> path;
        bool reached;
    };
    const Case cases[] = {
        {{{4, 0}, {7, 0}, {13, 0}}, true},   // 7 -> 13 passes 10
        {{{4, 0}, {7, 0}, {8, 0}}, false},   // short of it
        {{{7, 5}, {13, 5}}, false},          // passes 5 to the side
        {{{7, 0.2f}, {13, 0.2f}}, true},     // passes within 0.25
        {{{13, 0}}, false},                  // a first steer has no path
    };
    for (const Case& c : cases) {
        velko::Sprite sprite;
        // One Seek serves the whole path because it has to remember where the previous steer took
        // place; a new one for each case keeps the paths apart. The reach is half of 0.5, so a
        // path 0.2 to the side of the target counts and one 5 to the side does not.
        velko::Seek seek(Vec(10, 0), 0.5f, 3);
        for (const Vec& at : c.path) {
            sprite.setPosition(at, velko::PositionWorld);
            Vec out;
            seek.steer(&sprite, out);
        }
        EXPECT_EQ(seek.isReached(), c.reached) << c.path.back().getX() << "," << c.path.back().getY();
    }
}

TEST_F(MindTest, WeightedSumOfTheSteeringList)
{
    // Weights 1 and 2 on (1, 0) give (3, 0); a weight within 0.0001 of zero
    // costs no steer call.
    velko::Mind mind;
    FixedBehavior* one = new FixedBehavior(Vec(1, 0));
    FixedBehavior* two = new FixedBehavior(Vec(1, 0));
    FixedBehavior* idle = new FixedBehavior(Vec(50, 50));
    mind.addBehavior(1.0f, one);
    mind.addBehavior(2.0f, two);
    // Were it not skipped, this behaviour would add 50 * 0.00005 = 0.0025 to both components and
    // break the exact comparisons below.
    mind.addBehavior(0.00005f, idle);
    // The sum replaces the incoming velocity; the 7s must not show up in the result.
    Vec velocity(7, 7);
    mind.steer(nullptr, velocity);
    EXPECT_EQ(velocity.getX(), 3.0f);
    EXPECT_EQ(velocity.getY(), 0.0f);
    EXPECT_EQ(mind.getSteering().getLinear().getX(), 3.0f);
    EXPECT_EQ(idle->calls, 0);
    EXPECT_EQ(one->calls, 1);

    // Default weights: 1, then 1/2, then 1/3.
    velko::Mind weighted(new FixedBehavior(Vec(1, 0)));
    weighted.addBehavior(new FixedBehavior(Vec(1, 0)));
    weighted.addBehavior(new FixedBehavior(Vec(1, 0)));
    ASSERT_EQ(weighted.getBehaviorCount(), 3);
    EXPECT_FLOAT_EQ(weighted.getBehaviors()[0].getWeight(), 1.0f);
    EXPECT_FLOAT_EQ(weighted.getBehaviors()[1].getWeight(), 0.5f);
    EXPECT_FLOAT_EQ(weighted.getBehaviors()[2].getWeight(), 1.0f / 3.0f);
}

TEST_F(MindTest, OwnershipOfBehaviours)
{
    // Lives outside the block because behaviours the mind still holds at its end may count their
    // deletion here.
    int deleted = 0;
    {
        velko::Mind mind;
        FixedBehavior* first = new FixedBehavior(Vec(1, 0), &deleted);
        mind.addBehavior(1.0f, first);
        // Same type: replaced and deleted.
        FixedBehavior* second = new FixedBehavior(Vec(0, 1), &deleted);
        // The match is by type, not by pointer: second takes the place of first along with its own
        // weight, and the list doesn't grow.
        mind.setBehavior(0.5f, second);
        EXPECT_EQ(deleted, 1);
        ASSERT_EQ(mind.getBehaviorCount(), 1);
        EXPECT_EQ(mind.getBehaviors()[0].getBehavior(), second);
        EXPECT_EQ(mind.getBehaviors()[0].getWeight(), 0.5f);

        // Removed: handed back, not deleted; unknown: (-1, null).
        const velko::PoundedBehavior::Pair pair = mind.removeBehavior(second);
        EXPECT_EQ(pair.second, second);
        EXPECT_EQ(mind.removeBehavior(second), velko::PoundedBehavior::Pair(-1.0f, nullptr));
        EXPECT_EQ(mind.removeBehaviorByName("SeekBehavior").first, -1.0f);
        // Removal passes ownership to the caller, so the test has to delete it, which brings the
        // count to 2.
        delete second;
        EXPECT_EQ(deleted, 2);

        // A behaviour both steering and scripted is held twice, one copy each.
        FixedBehavior* shared = new FixedBehavior(Vec(1, 1), &deleted);
        mind.addBehavior(1.0f, shared);
        mind.addScriptedBehavior(1.0f, shared);
        EXPECT_NE(mind.getScriptedBehaviors()[0].getBehavior(), shared);
        // Applying replaces the steering entry of the same type: one instance dies, taking the
        // count from 2 to 3, and one entry remains instead of two.
        mind.applyScriptedBehaviors();
        EXPECT_EQ(deleted, 3);
        ASSERT_EQ(mind.getBehaviorCount(), 1);

        std::unique_ptr<velko::Mind> copy(mind.clone());
        ASSERT_EQ(copy->getBehaviorCount(), 1);
        // The clone needs behaviours of its own, since both minds are destroyed at the end of this
        // block and would otherwise delete the same object.
        EXPECT_NE(copy->getBehaviors()[0].getBehavior(), mind.getBehaviors()[0].getBehavior());
    }
}

TEST_F(MindTest, ScriptedMindWrittenAndReadBack)
{
    velko::Mind mind;
    mind.addScriptedBehavior(0.25f, new velko::Seek(Vec(10, 20), 8, 4));
    mind.addScriptedBehavior(2.0f, new velko::Seek(Vec(-5, 0), 2, 1));
    std::ostringstream written;
    mind.write(written);

    // Capturing starts before the read, so the empty log shows that the reader accepted everything
    // the writer produced.
    resourcetest::LogCapture log;
    std::unique_ptr<velko::Mind> read = loadScriptText<velko::Mind>(written.str());
    EXPECT_EQ(log.text(), "");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->getScriptedBehaviors().size(), 2u);
    // Read from a script, it steers nothing until its list is applied.
    EXPECT_EQ(read->getBehaviorCount(), 0);
    // Starts non-zero to show that a mind with an empty steering list sets the velocity to zero
    // instead of leaving it alone.
    Vec velocity(1, 1);
    read->steer(nullptr, velocity);
    EXPECT_TRUE(velocity.isNull());

    const auto* seek = dynamic_cast<const velko::Seek*>(read->getScriptedBehaviors()[0].getBehavior());
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(read->getScriptedBehaviors()[0].getWeight(), 0.25f);
    EXPECT_EQ(seek->getTarget().getX(), 10.0f);
    EXPECT_EQ(seek->getTarget().getY(), 20.0f);
    EXPECT_EQ(seek->getActivateDistance(), 8.0f);
    EXPECT_EQ(seek->getStepNumber(), 4.0f);
    std::ostringstream again;
    read->write(again);
    // Comparing the two texts also covers what isn't checked field by field, such as the second
    // Seek and the order of the list.
    EXPECT_EQ(again.str(), written.str());

    read->applyScriptedBehaviors();
    ASSERT_EQ(read->getBehaviorCount(), 2);
    read->steer(nullptr, velocity);
    // Without a sprite the seeks steer from the origin. The first gives x = 10 / sqrt(500) =
    // 0.447, times 0.25 is 0.112; the second points along -x with weight 2, so the sum is about
    // -1.888.
    EXPECT_NEAR(velocity.getX(), 0.25f * (10 / std::sqrt(500.0f)) - 2.0f, 1e-5f);
}

TEST_F(MindTest, TruncatedBlocksKeepWhatWasRead)
{
    resourcetest::LogCapture log;
    // The text is the inside of a Seek block without its closing brace; the fields read before the
    // end must survive.
    std::istringstream in("currentTarget { x 4 y 5 }\nactivateDistance 6\n");
    velko::Seek seek;
    seek.read(in);
    EXPECT_EQ(seek.getTarget().getX(), 4.0f);
    EXPECT_EQ(seek.getActivateDistance(), 6.0f);
    EXPECT_NE(log.text().find("Error while loading Seek : unexpected end of file"), std::string::npos);

    // The two closing braces end Seek and PoundedBehavior, so only Mind is cut short. The finished
    // pair is kept with its weight of 3, and the error names Mind.
    std::unique_ptr<velko::Mind> mind =
        loadScriptText<velko::Mind>("Mind\n{\nPoundedBehavior\n{\npound 3\nSeek\n{\nactivateDistance 1\n}\n}\n");
    ASSERT_TRUE(mind);
    ASSERT_EQ(mind->getScriptedBehaviors().size(), 1u);
    EXPECT_EQ(mind->getScriptedBehaviors()[0].getWeight(), 3.0f);
    EXPECT_NE(log.text().find("Error while loading Mind : unexpected end of file"), std::string::npos);
}

} // namespace
