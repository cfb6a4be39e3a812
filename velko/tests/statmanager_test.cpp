/*
 * Pins down the text that StatManager prints and reads back. Values go in through setStat under a
 * group and a name, print writes them as tagged words, and read parses such words after clearing
 * what was held. The manager is one shared instance, so the fixture fetches it before a test and
 * destroys it afterwards, which keeps stats from leaking into the next test. The checks mainly
 * compare a whole dump with an expected string.
 */
#include "velko/core/statmanager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using velko::StatManager;

class StatManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_stats = StatManager::getInstance(); }
    void TearDown() override { StatManager::destroyInstance(); }

    std::string dump() const
    {
        std::ostringstream out;
        m_stats->print(out);
        return out.str();
    }

    // Belongs to StatManager, not to the fixture. After destroyInstance it has to be fetched anew,
    // as the last test does.
    StatManager* m_stats = nullptr;
};

TEST_F(StatManagerTest, PrintsGroupsAndStatsInNameOrderWithTheirTags)
{
    EXPECT_EQ(dump(), "StatManager\n{\n}\n");

    // level goes in before boss, and spawn before ratio, so a dump in insertion order would not
    // match.
    m_stats->setStat("level", "spawn", velkp::Vector2<float>(10.f, 20.5f));
    m_stats->setStat("level", "score", 120);
    m_stats->setStat("level", "ratio", 0.125f);
    m_stats->setStat("boss", "name", std::string("Kraken"));
    m_stats->setStat("boss", "cell", velkp::Vector2<int>(-3, 4));
    // The dump shows six significant digits, so 1/3 comes out as 0.333333 and any further digits
    // are lost in the text.
    m_stats->setStat("boss", "third", 1.f / 3.f);
    EXPECT_EQ(dump(), "StatManager\n{\n"
                      "boss\n{\n\tcell v2i { x -3 y 4 }\n\tname s Kraken\n\tthird d 0.333333\n}\n"
                      "level\n{\n\tratio d 0.125\n\tscore i 120\n\tspawn v2d { x 10 y 20.5 }\n}\n"
                      "}\n");
}

TEST_F(StatManagerTest, SetStatUpdatesReplacesAndKeepsGroupsApart)
{
    m_stats->setStat("a", "n", 1);
    m_stats->setStat("a", "n", 2);
    m_stats->setStat("b", "n", 3);
    // Another type under a taken name replaces the stat.
    m_stats->setStat("a", "m", 4);
    // The printed tag follows the latest type: m in group a goes from i to s to v2i, and v in
    // group b from v2i to v2d to d.
    m_stats->setStat("a", "m", std::string("text"));
    m_stats->setStat("a", "m", velkp::Vector2<int>(1, 2));
    m_stats->setStat("b", "v", velkp::Vector2<int>(1, 2));
    m_stats->setStat("b", "v", velkp::Vector2<float>(0.5f, 2.f));
    m_stats->setStat("b", "v", 7.5f);
    EXPECT_EQ(dump(), "StatManager\n{\n"
                      "a\n{\n\tm v2i { x 1 y 2 }\n\tn i 2\n}\n"
                      "b\n{\n\tn i 3\n\tv d 7.5\n}\n"
                      "}\n");
    // Three calls for m and two for n leave two entries, not five.
    ASSERT_EQ(m_stats->getGroups().at("a").size(), 2u);
    const velko::BaseStat* stat = m_stats->getGroups().at("a").at("m");
    EXPECT_EQ(stat->getType(), typeid(velkp::Vector2<int>));
    EXPECT_EQ(stat->getName(), "m");

    m_stats->clear();
    EXPECT_TRUE(m_stats->getGroups().empty());
    EXPECT_EQ(dump(), "StatManager\n{\n}\n");
}

TEST_F(StatManagerTest, PrintedDumpReadsBackWholeOrFromItsSecondWord)
{
    m_stats->setStat("level", "score", 120);
    m_stats->setStat("level", "spawn", velkp::Vector2<float>(10.f, -2.25f));
    m_stats->setStat("player", "name", std::string("Ada"));
    m_stats->setStat("player", "cell", velkp::Vector2<int>(3, -4));
    m_stats->setStat("player", "speed", 2.5f);
    const std::string written = dump();

    // The second text starts at the first brace and so lacks the heading word. Reading replaces
    // the contents, so each round has to rebuild all the stats from its text.
    for (const std::string& text : {written, written.substr(written.find('{'))}) {
        std::istringstream in(text);
        m_stats->read(in);
        EXPECT_EQ(dump(), written) << text;
    }
}

TEST_F(StatManagerTest, ReadsDumpsWithOddOrBrokenContent)
{
    struct Case {
        const char* name;
        std::string input;
        std::string expected;  // the dump printed after reading
    };
    const std::string empty = "StatManager\n{\n}\n";
    // Words are taken as name, tag and value. In the first case n has the unknown tag q, so 5
    // becomes the next name, with tag i and value 7. A stat is stored once its value is complete,
    // which is why b and v are missing from the cut-off cases. A vector closed early is complete:
    // its unnamed component stays 0.
    const std::vector<Case> cases = {
        {"tag that is none of the five consumes no value", "{ g { n q 5 i 7 } }",
         "StatManager\n{\ng\n{\n\t5 i 7\n}\n}\n"},
        {"string with a blank keeps its first word", "{ g { msg s two words i 3 } }",
         "StatManager\n{\ng\n{\n\tmsg s two\n\twords i 3\n}\n}\n"},
        {"cut off inside a group keeps what was read", "{ g { a i 1 b i", "StatManager\n{\ng\n{\n\ta i 1\n}\n}\n"},
        {"cut off inside a vector", "{ g { a i 1 v v2d { x 1", "StatManager\n{\ng\n{\n\ta i 1\n}\n}\n"},
        {"value that is no number ends reading", "{ g { a i 1 b i x c i 3 } h { d i 4 } }",
         "StatManager\n{\ng\n{\n\ta i 1\n}\n}\n"},
        {"vector component that is no number ends reading", "{ g { a i 1 v v2i { x one y 2 } c i 3 } }",
         "StatManager\n{\ng\n{\n\ta i 1\n}\n}\n"},
        {"vectors skip other words and keep unnamed components",
         "{ g { v v2d { z 9 y 2 } w v2i { x 5 } } }",
         "StatManager\n{\ng\n{\n\tv v2d { x 0 y 2 }\n\tw v2i { x 5 y 0 }\n}\n}\n"},
        {"group name without brace is dropped", "{ g x h { a i 1 } }", "StatManager\n{\nh\n{\n\ta i 1\n}\n}\n"},
        {"closing brace at group level ends reading", "{ g { a i 1 } } h { b i 2 }",
         "StatManager\n{\ng\n{\n\ta i 1\n}\n}\n"},
        {"only a heading", "StatManager", empty},
        {"nothing", "", empty},
        {"a second heading is a group name", "StatManager StatManager { a i 1 }",
         "StatManager\n{\nStatManager\n{\n\ta i 1\n}\n}\n"},
        {"later value under the same name wins", "{ g { a i 1 a s one } }",
         "StatManager\n{\ng\n{\n\ta s one\n}\n}\n"},
    };
    for (const Case& c : cases) {
        m_stats->setStat("old", "stale", 1);  // reading clears first
        std::istringstream in(c.input);
        m_stats->read(in);
        EXPECT_EQ(dump(), c.expected) << c.name;
    }
}

TEST_F(StatManagerTest, InstanceLivesUntilDestroyed)
{
    m_stats->setStat("g", "a", 1);
    EXPECT_EQ(StatManager::getInstance(), m_stats);
    StatManager::destroyInstance();
    StatManager::destroyInstance();  // none left: nothing happens
    // The new instance may lie at the old address, so the test looks at its contents and not at
    // the pointer.
    m_stats = StatManager::getInstance();
    EXPECT_TRUE(m_stats->getGroups().empty());
}

} // namespace
