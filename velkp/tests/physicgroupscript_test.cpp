/*
 * Feeds group text to the reader in memory and checks what comes out: the group's state, the lines
 * sent to standard error and the text the group writes back. Fixture files are loaded by bare
 * name, so the tests depend on the working directory that the test class sets. Malformed input is
 * judged by the captured error text together with what the group kept from before the reader
 * stopped. A separate route sets the same properties through key and value strings, without the
 * block reader.
 */
#include "physicstesthelpers.h"

#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/sensor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using velkp::PhysicGroup;

namespace {

// The working directory belongs to the whole process, so it is changed for one test at a time and
// put back afterwards; a test that left it changed would alter how later tests resolve relative
// paths.
class PhysicGroupScriptTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override
    {
        physicstest::PhysicsTest::SetUp();
        // Must be saved before the next line replaces it.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(ZMARA_TEST_DATA);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        physicstest::PhysicsTest::TearDown();
    }
    std::filesystem::path m_previous;
};

// A file that can't be opened yields an empty string rather than a failure here, so a wrong name
// shows up only in the caller's checks.
std::string fixture(const std::string& _name)
{
    std::ifstream in(_name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads a "PhysicGroup" block the way a map layer does: type word, optional
// id, "{", then the group's reader. Standard error is returned in _errors.
std::unique_ptr<PhysicGroup> readGroup(const std::string& _text, std::string* _errors = nullptr)
{
    std::istringstream in(_text);
    std::string word;
    auto group = std::make_unique<PhysicGroup>();
    // Consumes everything up to and including "{", because the group's reader starts inside the
    // block. For "PhysicGroup 9 {" the id becomes 9; text that starts with "{" leaves the default
    // id. Any other word goes to std::stoi, which throws if it doesn't start with a number.
    while (in >> word && word != "{")
        if (word != "PhysicGroup")
            group->setId(std::stoi(word));
    // Only one capture of standard error can be open at a time, so it is closed right after the
    // read. The output is swallowed even when the caller passes no _errors.
    testing::internal::CaptureStderr();
    group->read(in);
    const std::string errors = testing::internal::GetCapturedStderr();
    if (_errors)
        *_errors = errors;
    return group;
}

std::string written(const PhysicGroup& _group)
{
    std::ostringstream out;
    _group.write(out);
    return out.str();
}

TEST_F(PhysicGroupScriptTest, FullBlockReadsEveryKey)
{
    std::string errors;
    std::unique_ptr<PhysicGroup> group = readGroup(fixture("group_full.txt"), &errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(group->getId(), 4);
    EXPECT_TRUE(group->isSelfTesting());
    EXPECT_TRUE(group->isSelfColliding());
    // One entry per group: the first flag stays; a stray word is skipped.
    const PhysicGroup::InteractionList expected = {{2, true}, {5, false}};
    // Compares order and flags as well as group ids.
    EXPECT_EQ(group->getInteractingGroups(), expected);
    // The second "DynamicObject 11" takes the largest id + 1.
    std::vector<int> keys;
    for (const auto& entry : group->getObjects()) {
        keys.push_back(entry.first);
        EXPECT_EQ(entry.second->getId(), entry.first);
        EXPECT_EQ(entry.second->getGroupId(), 4);
        // A group the world does not hold marks nothing.
        EXPECT_FALSE(entry.second->isInWorld());
    }
    EXPECT_EQ(keys, (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(group->getObject(11)->getBoundingKind(), 2);
    EXPECT_EQ(group->getObject(12)->getLinearDamping(), 0.5f);
    EXPECT_TRUE(group->getObject(13)->isSensor());
    EXPECT_EQ(group->getObject(13)->getBoundingKind(), 1);
    EXPECT_EQ(group->getObject(14)->getMaxSpeed(), 100.0f);
}

TEST_F(PhysicGroupScriptTest, EveryFixtureWritesTheSameTextTwice)
{
    for (const char* name : {"group_full.txt", "group_world.txt", "group_unknown_type.txt", "group_missing_brace.txt",
                             "group_truncated.txt", "group_bad_flag.txt", "group_empty.txt"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<PhysicGroup> first = readGroup(fixture(name));
        // The fixture itself is not the reference, since its layout may differ from the writer's.
        // The first write sets the form, and reading and writing that must reproduce it exactly,
        // also for what remains of a malformed block.
        const std::string text = written(*first);
        std::unique_ptr<PhysicGroup> second = readGroup(text);
        EXPECT_EQ(written(*second), text);
        // Equal texts alone would miss a member that the writer leaves out both times; the count
        // catches it.
        EXPECT_EQ(second->getObjectCount(), first->getObjectCount());
    }
    std::unique_ptr<PhysicGroup> empty = readGroup("PhysicGroup 9\n{\n}\n");
    // The id given before the brace comes back as a physicGroupId line inside the block.
    EXPECT_EQ(written(*empty), "\t\t\tPhysicGroup\n\t\t\t{\nphysicGroupId 9\n\t\t\t\tselfTesting 0\n"
                               "\t\t\t\tselfColliding 0\n\n\t\t\t}\n");
}

TEST_F(PhysicGroupScriptTest, MalformedBlocksStopWithOneLine)
{
    struct Case {
        const char* name;
        std::string errors;
        int members;
        bool selfTesting;
    };
    // The compiler may name the source by a relative path.
    const std::string file = "velkp/src/velkp/physics/physicgroupscript.cpp";
    // This message holds a line number and a path, so it is taken from a real run with one unknown
    // type instead of being spelled out.
    std::string objectLine;
    {
        std::string errors;
        readGroup("{\nlistPhysicObject\n{\nWrong\n}\n}\n", &errors);
        objectLine = errors;
    }
    // Stops the test on a mismatch, because the table below builds its expected text from this
    // line.
    ASSERT_EQ(objectLine.find("Error object PhysicObject NULL ( line "), 0u);
    EXPECT_NE(objectLine.find(", file "), std::string::npos) << objectLine;
    EXPECT_NE(objectLine.find(file + " ) \n"), std::string::npos) << objectLine;
    const Case cases[] = {
        {"group_unknown_type.txt", objectLine + objectLine + objectLine + objectLine, 0, false},
        {"group_missing_brace.txt",
         "Error while loading PhysicGroup 6 : invalid syntax near interactingGroups, '{' missing\n", 0, false},
        {"group_truncated.txt", "Error while loading PhysicGroup 4 : unexpected end of file\n", 3, true},
        {"group_bad_flag.txt", "Error while loading PhysicGroup 8 : invalid syntax near yes\n", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string errors;
        std::unique_ptr<PhysicGroup> group = readGroup(fixture(c.name), &errors);
        // Compares only the end of the output, so earlier lines are ignored. With 200 characters
        // captured and 80 expected, the comparison starts at 120; if fewer were captured than
        // expected, it starts at 0, which keeps the unsigned subtraction from wrapping.
        EXPECT_EQ(errors.substr(errors.size() < c.errors.size() ? 0 : errors.size() - c.errors.size()), c.errors);
        // What was read before the error stays: the truncated block keeps three members and its
        // selfTesting flag.
        EXPECT_EQ(group->getObjectCount(), c.members);
        EXPECT_EQ(group->isSelfTesting(), c.selfTesting);
    }
    struct WordCase {
        const char* text;
        const char* error;
    };
    // Here the whole output must match. A number has to fill its word: "2x" and "1e3" are refused
    // although each begins with digits. The -1 is the id of a group that was given none.
    const WordCase words[] = {
        {"{\nphysicGroupId twelve\n}\n", "Error while loading PhysicGroup -1 : invalid syntax near twelve\n"},
        {"{\ninteractingGroups\n{\ngroup 2x 1\n}\n}\n", "Error while loading PhysicGroup -1 : invalid syntax near 2x\n"},
        {"{\nlistPhysicObject\n{\nSensor 1e3\n{\n}\n}\n}\n",
         "Error while loading PhysicGroup -1 : invalid syntax near 1e3\n"},
        {"{\nselfColliding", "Error while loading PhysicGroup -1 : unexpected end of file\n"},
    };
    for (const WordCase& c : words) {
        SCOPED_TRACE(c.text);
        std::string errors;
        readGroup(c.text, &errors);
        EXPECT_EQ(errors, c.error);
    }
}

TEST_F(PhysicGroupScriptTest, KeyValueRouteAndSvgLines)
{
    PhysicGroup group;
    // This form carries no flags, so both groups are entered as colliding.
    group.setParameter("interactingGroups", "2|5|");
    group.setParameter("selfTesting", "1");
    // "true" does not switch the flag on, while "1" does so for selfTesting above.
    group.setParameter("selfColliding", "true");
    group.setParameter("svg", "arena.svg");
    const PhysicGroup::InteractionList expected = {{2, true}, {5, true}};
    EXPECT_EQ(group.getInteractingGroups(), expected);
    EXPECT_TRUE(group.isSelfTesting());
    EXPECT_FALSE(group.isSelfColliding());
    EXPECT_EQ(group.getObjectCount(), 3);
    // The three members were imported, yet no source is recorded on this route, unlike the svg
    // line of a block, which is written back below.
    EXPECT_TRUE(group.getSvgSources().empty());

    // The imported members are not written; the svg line brings them back.
    std::unique_ptr<PhysicGroup> world = readGroup(fixture("group_world.txt"));
    EXPECT_EQ(world->getObjectCount(), 6);
    const std::string text = written(*world);
    EXPECT_NE(text.find("\t\t\t\tsvg arena.svg collider\n"), std::string::npos);
    EXPECT_EQ(text.find("ColliderObject"), std::string::npos);
    std::unique_ptr<PhysicGroup> again = readGroup(text);
    EXPECT_EQ(again->getObjectCount(), 6);
    int colliders = 0;
    // Three of the six members carry the SVG mark after the second read, so the import ran again
    // and did not double them.
    for (const auto& entry : again->getObjects())
        colliders += entry.second->isFromSvg() ? 1 : 0;
    EXPECT_EQ(colliders, 3);
}

} // namespace
