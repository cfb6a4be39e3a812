// Streaming of neighbour maps in immediate mode, on a grid of stub maps.
#include <gtest/gtest.h>

#include "streamingtesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/environment/entity.h"
#include "velkp/physics/physicmanager.h"

#include <map>
#include <set>

namespace {

using streamingtest::StubMap;
using velko::MapManager;

// The tests share one map manager, so it is emptied after each of them; otherwise maps with the
// same ids would meet in it.
class MapStreamingTest : public ::testing::Test {
protected:
    void SetUp() override { manager = MapManager::getInstance(); }
    void TearDown() override
    {
        manager->clear();
        worldtest::releaseWorldManagers();
    }

    void enter(std::int32_t _id)
    {
        manager->setCurrentMap(manager->getMap(_id));
        manager->update();
    }

    std::set<std::int32_t> tableIds() const
    {
        std::set<std::int32_t> ids;
        for (const auto& [id, entry] : manager->getStreamingTable())
            ids.insert(id);
        return ids;
    }

    MapManager* manager = nullptr;
};

TEST_F(MapStreamingTest, DepthAndDirectionFlagsChooseTheMapsAroundTheCurrentOne)
{
    // Directions are bits, seen from map 5: 1 leads to map 2, 2 to map 6, 4 to map 8 and 8 to map
    // 4. A diagonal is their sum, so map 1 is reached with 1 + 8 = 9, and -1 marks the map that
    // streaming started from. The flags add up too: 1 admits the row, 2 the column and 4 the
    // diagonals.
    struct Case {
        std::int32_t depth, flags, current;
        std::set<std::int32_t> initialised;
        // Direction through which streaming reached each map.
        std::map<std::int32_t, std::int32_t> directions;
    };
    const Case cases[] = {
        {0, 7, 5, {5}, {{5, -1}}},
        {1, 0, 5, {5}, {{5, -1}}},
        {1, 1, 5, {4, 5, 6}, {{4, 8}, {5, -1}, {6, 2}}},
        {1, 2, 5, {2, 5, 8}, {{2, 1}, {5, -1}, {8, 4}}},
        {1, 4, 5, {1, 3, 5, 7, 9}, {{1, 9}, {3, 3}, {5, -1}, {7, 12}, {9, 6}}},
        {1, 7, 1, {1, 2, 4, 5}, {{1, -1}, {2, 2}, {4, 4}, {5, 6}}},
        // The second level finds the current map again, from its neighbour.
        {2, 1, 4, {4, 5, 6}, {{4, 8}, {5, 2}, {6, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<StubMap*> grid = streamingtest::makeGrid(manager);
        manager->setStreamingDepth(c.depth);
        manager->setDirectionFlags(c.flags);
        enter(c.current);
        EXPECT_EQ(streamingtest::initialisedIds(grid), c.initialised) << c.depth << " " << c.flags;
        std::map<std::int32_t, std::int32_t> directions;
        for (const auto& [id, entry] : manager->getStreamingTable()) {
            directions[id] = entry.direction;
            EXPECT_EQ(entry.map, manager->getMap(id));
            // The requester is the current map even for maps found at the second level: entering 4
            // with depth 2, map 6 is found through 5 but still names grid4.
            EXPECT_EQ(entry.requester, "grid" + std::to_string(c.current));
        }
        EXPECT_EQ(directions, c.directions) << c.depth << " " << c.flags;
        // Without a change of map, or while held, nothing more happens.
        manager->update();
        manager->setHoldVector(velkp::Vector2<float>(1.0f, 0.0f));
        // The map entered here has to differ from the current one, or the hold would have no
        // change to suppress: 5 moves to 6, while 1 and 4 move to 5.
        enter(c.current == 5 ? 6 : 5);
        manager->setHoldVector(velkp::Vector2<float>());
        manager->updateStreaming(true);
        EXPECT_EQ(streamingtest::initialisedIds(grid), c.initialised) << c.depth << " " << c.flags;
        // The set of ids can't show a map initialised twice, which the second level could cause by
        // finding the start again, so the count is checked as well.
        for (const StubMap* map : grid)
            EXPECT_LE(map->inits, 1);
        manager->clear();
    }
}

TEST_F(MapStreamingTest, MovingOnReleasesWhatFellOutOfReach)
{
    for (const streamingtest::Walk& walk : streamingtest::walks()) {
        const std::vector<StubMap*> grid = streamingtest::makeGrid(manager);
        manager->setStreamingDepth(walk.depth);
        manager->setDirectionFlags(walk.flags);
        std::map<std::int32_t, int> expectedInits;
        std::set<std::int32_t> before;
        for (const streamingtest::WalkStep& step : walk.steps) {
            enter(step.enter);
            EXPECT_EQ(streamingtest::initialisedIds(grid), step.initialised)
                << "flags " << walk.flags << " entering " << step.enter;
            // A released map has to leave the streaming table too, not just lose its initialised
            // state.
            EXPECT_EQ(tableIds(), step.initialised);
            // An initialisation is expected only when a map enters the set. One that drops out and
            // comes back counts twice, and one that never enters gets 0 from the map's default
            // below.
            for (std::int32_t id : step.initialised)
                expectedInits[id] += before.count(id) == 0 ? 1 : 0;
            before = step.initialised;
        }
        // A map that stayed loaded was not initialised again.
        for (const StubMap* map : grid)
            EXPECT_EQ(map->inits, expectedInits[map->getId()]) << "flags " << walk.flags << " map " << map->getId();
        manager->clear();
    }
}

TEST_F(MapStreamingTest, AFocusLoadsTheNearestMapsFirst)
{
    std::vector<std::int32_t> order;
    streamingtest::makeGrid(manager, &order);
    manager->setStreamingDepth(1);
    manager->setDirectionFlags(7);
    // Inside map 3: 2 and 6 lie at the same distance, as do 1 and 9, 4 and 8.
    velko::Entity focus;
    focus.setPosition(velkp::Vector2<float>(250.0f, 50.0f), velko::PositionWorld);
    manager->setStreamingFocus(&focus);
    enter(5);
    // Equal distances come out in ascending id order: 2 before 6, 1 before 9, 4 before 8. The
    // current map 5 gets no precedence and loads fourth.
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 2, 6, 5, 1, 9, 4, 8, 7}));
    // The focus changes the loading order but not the direction, which is still counted from map
    // 5: up and right, 1 + 2 = 3.
    EXPECT_EQ(manager->getStreamingTable().at(3).direction, 3);
    // The focus is a local that is gone before TearDown runs, so the manager must drop its pointer
    // here.
    manager->setStreamingFocus(nullptr);
}

} // namespace
