// Who holds an entity's body, along the roads that end or move entities,
// layers, maps and groups: from code, from a collision callback, as a map
// is drawn, written, moved or unregistered. Each case is a fault that was
// seen; the leak checker stays on.
#include <gtest/gtest.h>

#include "entitybodyhelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/colliderobject.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include <functional>
#include <sstream>

namespace {

using bodytest::near;
using bodytest::ThreeMaps;
using bodytest::Vec;

// Bodies alive, to see one that nobody deletes.
int g_liveBodies = 0;

// Each case builds a small world of three maps, sends an entity, layer, map or group down one
// road, runs frames, then counts the world's copies of a body, its place, or the steps taken. The
// cases sit in one table, and the parameterised test at the end picks one by index and gives it a
// fresh ThreeMaps. What must happen inside the physics step goes through runIntoWall: it arms the
// global g_plan, and actOnCollision runs the plan once when the walker hits a wall. Roads about
// static walls share the body of runWallRoad and differ only in their table row. The live body
// counter and g_plan are shared by all cases, so the fixture resets both.
struct CountedBody : velkp::DynamicObject {
    CountedBody() : velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f))
    {
        // The limit equals the speed runIntoWall gives the walker, so the body is not held below
        // that speed on its way to the wall.
        setMaxSpeed(200.0f);
        ++g_liveBodies;
    }
    ~CountedBody() override { --g_liveBodies; }
};

// An entity that counts its steps.
struct CountedEntity : velko::Entity {
    int steps = 0;
    void updateAnimation() override
    {
        // Counted before the real step, which still runs, so an entity that is counted behaves
        // like any other.
        ++steps;
        velko::Entity::updateAnimation();
    }
};

// What a collision callback does to the entity whose body collides first.
struct CallbackPlan {
    // Null disarms the callback. An action that deletes things sets it to null first, so that a
    // later collision has no stale entity to look at.
    velko::Entity* entity = nullptr;
    // It runs inside the world's step, and must not assign g_plan as a whole: that would destroy
    // the function while it runs.
    std::function<void(velko::Entity*)> act;
    // Zero until the action has started; runIntoWall stops its frames on it, and the cases assert
    // that it is 1 before they check anything else.
    int calls = 0;
};
CallbackPlan g_plan;

void actOnCollision(velkp::PhysicObject* _self, velkp::PhysicObject*)
{
    // The order of the tests matters: the count is looked at first, so once the action has run,
    // the entity, which it may have deleted, is not read again. The last test drops collisions
    // reported for other bodies than the walker's present one.
    if (g_plan.calls > 0 || !g_plan.entity || _self != g_plan.entity->getPhysicObject())
        return;
    // Counted before the action runs, so a collision reported while the action is still at work
    // does not start it a second time.
    ++g_plan.calls;
    // The pointer is passed by value, so an action can set g_plan.entity to null and still use its
    // own argument, as the one that deletes the walker does.
    g_plan.act(g_plan.entity);
}

// A member of the left map heading right into a static wall; frames until
// its callback ran.
velko::Entity* runIntoWall(ThreeMaps& _w, std::function<void(velko::Entity*)> _act)
{
    // The walker is a group member and not a sprite of the layer, so its body also belongs to the
    // group's physic group; the case that replaces the body has to release it from there.
    auto* walker = new velko::Entity();
    walker->setPhysicObject(new CountedBody());
    auto* group = new velko::EntityGroup();
    group->addEntity(walker);
    _w.layerOf(_w.left())->addChild("EntityGroup", group);
    walker->setPosition(Vec(100, 100), velko::PositionWorld);
    // The plan is filled before the callback is set, so the callback can never run with the action
    // of an earlier plan.
    g_plan = CallbackPlan{walker, std::move(_act), 0};
    walker->getPhysicObject()->setCallback(&actOnCollision);
    walker->getPhysicObject()->setLinearVelocity(Vec(200, 0));
    _w.startAll();
    // Starting the maps queues changes in the world; they are applied here so that the walker's
    // body is in before the wall and the interaction are added.
    _w.world->applyPendingChanges();
    auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 200.0f));
    wall->setPosition(Vec(160, 100), false);
    _w.world->addObject(wall, 900, true);
    // The wall is in group 900 of the world, and the walker's group id is read only now, after its
    // group was filed and started. The pair must be declared to interact for the callback to be
    // reached.
    _w.world->addInteraction(walker->getPhysicObject()->getGroupId(), 900, true);
    // The walker starts at x 100 and the wall stands at x 160. The loop ends at the first call,
    // and the bound of 40 frames keeps a missed collision from hanging the test: the count then
    // stays 0 and the caller's assertion fails.
    for (int frame = 0; frame < 40 && g_plan.calls == 0; ++frame)
        _w.frame(nullptr);
    // If the action deleted the walker, this pointer is dead; such a caller must drop it.
    return walker;
}

void frames(ThreeMaps& _w, int _count)
{
    for (int i = 0; i < _count; ++i)
        _w.frame(nullptr);
}

// The layers of the three maps that hold _entity as a sprite.
velko::Map* homeMap(const ThreeMaps& _w, const velko::Entity* _entity)
{
    // The first match is returned, so an entity held twice looks like one held once; the cases
    // check layersHolding for that. Each slot of maps must hold a map here, so call it before a
    // case sets a slot to null.
    for (velko::Map* map : _w.maps)
        for (const velko::MapLayer* layer : map->getLayers())
            for (const auto& [id, sprite] : layer->getSprites())
                if (sprite == _entity)
                    return map;
    return nullptr;
}

// Gives each case a counter at zero and a disarmed plan, around the set-up and tear-down of the
// base fixture.
class EntityHoldTest : public bodytest::EntityFixture {
protected:
    void SetUp() override
    {
        bodytest::EntityFixture::SetUp();
        g_liveBodies = 0;
    }
    void TearDown() override
    {
        // The ThreeMaps of the test body is already destroyed here, so the plan's entity and the
        // references its action captured are stale. Dropping them keeps them from reaching the
        // next case.
        g_plan = CallbackPlan();
        bodytest::EntityFixture::TearDown();
    }
};

// The name is shown with each failure through SCOPED_TRACE; run gets a world that no other case
// has touched.
struct Case {
    const char* name;
    std::function<void(ThreeMaps&)> run;
};

// A started map with a wall (a floor at (200, 900) in a physic group of
// its layer 0 or 1), one road that ends, starts, deletes or copies it, and
// the world's copies of the floor after it (at the floor's place). The
// road may delete the map (and clears the pointer then).
struct WallRoad {
    const char* name;
    std::int32_t floorLayer;
    // The map pointer comes by reference so that a road which deletes the map can clear it. The
    // layer pointer is dead as soon as the map that owns it is deleted.
    std::function<void(ThreeMaps&, velko::Map*&, velko::MapLayer*)> act;
    // Counted two frames after the road, before any new start.
    std::size_t copiesLeft;
    // Started again after it: one copy at the floor's place.
    bool startAgain;
};

// Built on first use and constant afterwards, so references into it stay valid. The row's index
// also gives runWallRoad its ids.
const std::vector<WallRoad>& wallRoads()
{
    static const std::vector<WallRoad> table = {
        {"a started map ended then deleted takes its walls out of the world", 0,
         [](ThreeMaps&, velko::Map*& _map, velko::MapLayer*) {
             _map->deinit();
             delete _map;
             _map = nullptr;
         },
         0, false},
        {"a started map deleted without its end takes its walls out of the world", 0,
         [](ThreeMaps&, velko::Map*& _map, velko::MapLayer*) {
             delete _map;
             _map = nullptr;
         },
         0, false},
        {"a started map ended and deleted from a callback takes its walls out of the world", 0,
         [](ThreeMaps& _w, velko::Map*& _map, velko::MapLayer*) {
             // The action captures a copy of the pointer, not the reference: the plan keeps the
             // action until the fixture's tear-down, long after runWallRoad's own variable is
             // gone.
             velko::Map* map = _map;
             runIntoWall(_w, [map](velko::Entity*) {
                 g_plan.entity = nullptr;
                 map->deinit();
                 delete map;
             });
             // If the callback did not run, this returns before the pointer is cleared. That is
             // right, since the map then still lives and runWallRoad has to end and delete it.
             ASSERT_EQ(g_plan.calls, 1);
             _map = nullptr;
         },
         0, false},
        {"a started map ended, started and ended again before the world's queue runs keeps one copy of each wall",
         0,
         [](ThreeMaps&, velko::Map*& _map, velko::MapLayer*) {
             // No frame runs between the three calls, so the world sees them together when its
             // queue next runs. The last call wins: no copy is left, and the new start that
             // follows must give one copy, not two.
             _map->deinit();
             _map->init();
             _map->deinit();
         },
         0, true},
        {"a started map ended and started from a callback, ended after the step, keeps one copy of each wall", 0,
         [](ThreeMaps& _w, velko::Map*& _map, velko::MapLayer*) {
             velko::Map* map = _map;
             runIntoWall(_w, [map](velko::Entity*) {
                 g_plan.entity = nullptr;
                 // Both calls fall inside the step, while the last deinit comes after it, so the
                 // removal meets an addition that was asked for during the step.
                 map->deinit();
                 map->init();
             });
             ASSERT_EQ(g_plan.calls, 1);
             _map->deinit();
         },
         0, true},
        {"a map read back from another's file, started and ended, leaves the other's walls in the world", 0,
         [](ThreeMaps& _w, velko::Map*& _map, velko::MapLayer* _layer) {
             // Its walls carry the same group and object ids.
             std::ostringstream out;
             // The closing brace is added by hand before the text is read back.
             _map->writeMap(out);
             std::istringstream in(out.str() + "}\n");
             auto* again = new velko::Map(7);
             again->readMap(in);
             // The id comes from the original layer; finding the group under it in the new map
             // shows that the id went through the file unchanged.
             const std::int32_t groupId = _layer->getPhysicGroups().begin()->first;
             const velkp::PhysicGroup* read = again->getLayer(0, true)->getPhysicGroup(groupId);
             ASSERT_NE(read, nullptr);
             ASSERT_EQ(read->getObjectCount(), 1);
             const velkp::PhysicObject* readFloor = read->getObjects().begin()->second;
             again->init();
             frames(_w, 2);
             // The count is asked for the object and not for its id, because both floors carry the
             // same ids and both maps are started. The original floor is counted by runWallRoad
             // after the road, where one copy must be left.
             EXPECT_EQ(_w.held(readFloor).size(), 1u);
             again->deinit();
             // The frames run before the new map is deleted, so its removal from the world is seen
             // while its floor can still be asked about.
             frames(_w, 2);
             EXPECT_TRUE(_w.held(readFloor).empty());
             delete again;
         },
         1, false},
        {"a started layer taken out of its map and deleted takes its walls out of the world", 1,
         [](ThreeMaps&, velko::Map*& _map, velko::MapLayer* _layer) {
             // Once taken out, the layer is no longer the map's to delete, so the road deletes it;
             // the map itself is ended and deleted by runWallRoad.
             _map->removeLayer(_layer);
             delete _layer;
         },
         0, false},
    };
    return table;
}

// The common course of a wall road: build and start a map with one floor, check for one copy, run
// the road, count again, start again if the row says so, then clean up.
void runWallRoad(ThreeMaps& _w, std::size_t _index)
{
    const WallRoad& road = wallRoads()[_index];
    // Group and map ids follow the row's index, so roads do not share them: row 6 gets group
    // 1000006 and map 16.
    auto* walls = new velkp::PhysicGroup(1000000 + static_cast<std::int32_t>(_index));
    auto* floor = new velkp::ColliderObject(new velkp::BoundingConvex(400.0f, 20.0f));
    floor->setPosition(Vec(200, 900), false);
    walls->addObject(floor);
    velko::Map* map = new velko::Map(10 + static_cast<std::int32_t>(_index));
    velko::MapLayer* layer = map->getLayer(road.floorLayer, true);
    layer->addPhysicGroup(walls);
    map->init();
    frames(_w, 2);
    // The starting point must be exactly one copy, otherwise a count of 0 or 1 after the road
    // would prove nothing.
    ASSERT_EQ(_w.held(floor).size(), 1u);
    // The road may delete the map and with it the layer, the group and the floor. From here on the
    // floor pointer serves only as the key handed to held().
    road.act(_w, map, layer);
    frames(_w, 2);
    const auto expectCopies = [&_w, floor](std::size_t _count) {
        const auto copies = _w.held(floor);
        // An assertion in a lambda leaves only the lambda, so the map is still cleaned up below
        // after a wrong count.
        ASSERT_EQ(copies.size(), _count);
        for (const velkp::PhysicObject* copy : copies)
            EXPECT_TRUE(near(copy->getPosition(), Vec(200, 900), 0.01f));
    };
    expectCopies(road.copiesLeft);
    // Only for roads that leave the map alive and ended.
    if (road.startAgain) {
        map->init();
        frames(_w, 2);
        expectCopies(1);
    }
    // Null when the road deleted the map.
    if (map) {
        map->deinit();
        // One frame between the end and the delete lets the world carry out the removal while the
        // map still exists.
        frames(_w, 1);
        delete map;
    }
}

// The order of the table gives each case its test index: the cases written out come first and the
// wall roads follow. With 22 written out, road 0 is case 22.
std::vector<Case> makeCases()
{
    std::vector<Case> table = {
        {"an entity of a layer's list deleted while its layer lives is not read again",
         [](ThreeMaps& _w) {
             // The same deletion twice, first with the map not started and then with it started,
             // since a started layer also has the entity's body in the world.
             for (bool started : {false, true}) {
                 auto* listed = new velko::Entity();
                 listed->setPhysicObject(new CountedBody());
                 _w.layerOf(_w.middle())->addEntity(listed);
                 if (started)
                     _w.middle()->init();
                 frames(_w, 1);
                 delete listed;
                 frames(_w, 2);
                 // Zero shows that the body went with its entity.
                 EXPECT_EQ(g_liveBodies, 0);
             }
         }},
        {"a member also in its layer's list, its group deleted, is not read again",
         [](ThreeMaps& _w) {
             velko::Entity* member = _w.member(_w.middle(), Vec(2100, 100));
             _w.layerOf(_w.middle())->addEntity(member);
             _w.startAll();
             frames(_w, 1);
             velko::EntityGroup* group = member->getEntityGroup();
             // The layer must drop the group before it is deleted, or it would keep a pointer to
             // it. The member stays in the layer's list on purpose, as its deletion has to take it
             // out of there.
             group->getLayer()->forgetEntityGroup(group);
             deleteEntityGroup(group, false);
             // There is no count to check: the case passes if these frames read nothing of the
             // deleted member.
             frames(_w, 2);
         }},
        {"a body replaced from its collision callback and deleted by the caller is not stepped",
         [](ThreeMaps& _w) {
             // The world has the handed-back body until its step ends: the
             // caller deletes it then (deleting it in the callback stops
             // the program).
             velko::Entity* walker = runIntoWall(_w, [&_w](velko::Entity* _e) {
                 velkp::DynamicObject* old = _e->getPhysicObject();
                 // The entity gives up the old body here without deleting it, so the caller has to
                 // from now on.
                 _e->setPhysicObject(new CountedBody());
                 // The group's physic group still holds the old body after the exchange, so it
                 // must let go of it before the delete.
                 _e->getEntityGroup()->getPhysicGroup()->releaseMember(old);
                 _w.world->callAfterStep([old] {
                     EXPECT_FALSE(old->isInWorld());
                     delete old;
                 });
             });
             ASSERT_EQ(g_plan.calls, 1);
             frames(_w, 3);
             EXPECT_EQ(_w.held(walker->getPhysicObject()).size(), 1u);
             // Two counted bodies were made, the first one and its replacement, and one was
             // deleted. The wall is not a CountedBody and does not count.
             EXPECT_EQ(g_liveBodies, 1);
         }},
        {"a callback that clears the world then deletes its entity frees the body",
         [](ThreeMaps& _w) {
             runIntoWall(_w, [&_w](velko::Entity* _e) {
                 // The world is emptied in the middle of its own step, so the entity's deletion
                 // finds its body already out of the world and must still free it.
                 _w.world->clear();
                 g_plan.entity = nullptr;
                 delete _e;
             });
             ASSERT_EQ(g_plan.calls, 1);
             frames(_w, 2);
             EXPECT_EQ(g_liveBodies, 0);
         }},
        {"a callback that starts then ends a map leaves none of its bodies in the world",
         [](ThreeMaps& _w) {
             velko::Entity* other = _w.member(_w.right(), Vec(4100, 700));
             runIntoWall(_w, [&_w](velko::Entity*) {
                 // runIntoWall has started all the maps, so the right one is running here: it is
                 // ended, started and ended again within one step and must come out ended.
                 _w.right()->deinit();
                 _w.right()->init();
                 _w.right()->deinit();
                 EXPECT_TRUE(_w.world->isStepping());
             });
             ASSERT_EQ(g_plan.calls, 1);
             frames(_w, 2);
             EXPECT_TRUE(_w.held(other->getPhysicObject()).empty());
             velko::Map* right = _w.right();
             // Unregistered before the delete, so that the manager keeps no pointer to it. The
             // slot in maps must not keep one either: it gets a new map for the next frames and
             // null at the end.
             _w.manager->unregisterMap(right);
             delete right;
             _w.maps[2] = new velko::Map(3);
             frames(_w, 2);
             delete _w.maps[2];
             _w.maps[2] = nullptr;
         }},
        {"a map written and read back leaves a live member's body alone",
         [](ThreeMaps& _w) {
             velko::Entity* member = _w.member(_w.middle(), Vec(2100, 100));
             _w.startAll();
             frames(_w, 1);
             std::ostringstream out;
             _w.middle()->writeMap(out);
             std::istringstream in(out.str() + "}\n");
             auto* again = new velko::Map(7);
             again->readMap(in);
             again->init();
             frames(_w, 1);
             // The copy read from the file must not touch the original's body at any stage. The
             // same count is checked while the copy runs, after it ended and after it was deleted.
             EXPECT_EQ(_w.held(member->getPhysicObject()).size(), 1u);
             again->deinit();
             frames(_w, 2);
             EXPECT_EQ(_w.held(member->getPhysicObject()).size(), 1u);
             delete again;
             frames(_w, 2);
             EXPECT_EQ(_w.held(member->getPhysicObject()).size(), 1u);
         }},
        {"a map unregistered then deleted is not drawn next frame",
         [](ThreeMaps& _w) {
             _w.plain(_w.right(), Vec(4100, 700), true);
             _w.startAll();
             frames(_w, 1);
             velko::Map* right = _w.right();
             _w.manager->unregisterMap(right);
             // The manager must have dropped the map before the delete, or the next frame would
             // draw freed memory.
             EXPECT_FALSE(_w.manager->holdsMap(right));
             delete right;
             _w.maps[2] = new velko::Map(3);
             frames(_w, 2);
             delete _w.maps[2];
             _w.maps[2] = nullptr;
         }},
        {"a deferred move into its own layer among other moves keeps the entity",
         [](ThreeMaps& _w) {
             // Entity 3 is moved into the layer it is on.
             const char plan[] = "LLRRM";
             std::vector<velko::Entity*> entities;
             for (int i = 0; i < 5; ++i) {
                 velko::Map* home = plan[i] == 'L' ? _w.left() : plan[i] == 'M' ? _w.middle() : _w.right();
                 // Each entity gets its own place, 100 to the right of the one before it: entity
                 // 3, on the right map at (4000, 600), stands at (4400, 700).
                 entities.push_back(_w.plain(home,
                                             Vec(home->getPosition().x + 100.0f * static_cast<float>(i + 1),
                                                 home->getPosition().y + 100.0f),
                                             true));
             }
             _w.startAll();
             frames(_w, 1);
             velko::Map* expected[] = {_w.right(), _w.middle(), _w.middle(), _w.right(), nullptr};
             // Entity 4 is not moved, so its home is noted before the moves and must be the same
             // afterwards.
             expected[4] = homeMap(_w, entities[4]);
             // The four moves wait in one queue until a frame runs. The move of entity 3 into its
             // own layer comes third, with real moves before and after it.
             _w.manager->moveToMap(_w.right(), entities[0], 0, true, nullptr);
             _w.manager->moveToMap(_w.middle(), entities[2], 0, true, nullptr);
             _w.manager->moveToMap(_w.right(), entities[3], 0, true, nullptr);
             _w.manager->moveToMap(_w.middle(), entities[1], 0, true, nullptr);
             frames(_w, 2);
             for (std::size_t i = 0; i < entities.size(); ++i) {
                 SCOPED_TRACE("entity " + std::to_string(i));
                 // homeMap stops at the first hit, so this count is what rules out an entity filed
                 // in two layers.
                 EXPECT_EQ(_w.layersHolding(entities[i]), 1);
                 EXPECT_EQ(homeMap(_w, entities[i]), expected[i]);
                 EXPECT_EQ(_w.held(entities[i]->getPhysicObject()).size(), 1u);
             }
         }},
        {"a deferred move into its own layer outside the frame lands when another move takes its removal out",
         [](ThreeMaps& _w) {
             // The right map is neither started nor in the frame.
             _w.middle()->setNeighbourId(velko::MapLeft, -1);
             // With both neighbours of the middle map cut, the right map cannot come into the
             // frame through it.
             _w.middle()->setNeighbourId(velko::MapRight, -1);
             velko::Entity* staying = _w.plain(_w.right(), Vec(4100, 700), true);
             velko::Entity* leaving = _w.plain(_w.right(), Vec(4200, 700), true);
             _w.left()->init();
             frames(_w, 1);
             _w.manager->moveToMap(_w.right(), staying, 0, true, nullptr);
             // This second move takes an entity out of the same layer, and that must also settle
             // the first move, which removes an entity from the layer and adds it there again.
             _w.manager->moveToMap(_w.left(), leaving, 0, true, nullptr);
             frames(_w, 2);
             EXPECT_EQ(homeMap(_w, leaving), _w.left());
             EXPECT_EQ(homeMap(_w, staying), _w.right());
             EXPECT_EQ(_w.layersHolding(staying), 1);
             // Without a layer nobody would delete the entity, so the case does it, and a failed
             // check does not bring a leak on top.
             if (!staying->getLayer())
                 delete staying;
         }},
        {"a started map moved takes its walls' world copies with its bodies",
         [](ThreeMaps& _w) {
             auto* walls = new velkp::PhysicGroup(1000000);
             auto* floor = new velkp::ColliderObject(new velkp::BoundingConvex(400.0f, 20.0f));
             floor->setPosition(Vec(200, 500), false);
             walls->addObject(floor);
             _w.layerOf(_w.left())->addPhysicGroup(walls);
             velko::Entity* member = _w.member(_w.left(), Vec(200, 480));
             _w.startAll();
             frames(_w, 2);
             const auto before = _w.held(floor);
             ASSERT_EQ(before.size(), 1u);
             // Places are taken after two frames, so the checks below compare the shift alone and
             // not absolute places.
             const Vec wallBefore = before[0]->getPosition();
             const Vec bodyBefore = member->getPhysicObject()->getPosition();
             _w.left()->setPosition(0, 300);
             frames(_w, 2);
             // The copies are asked for again, since the move may have replaced the copy seen
             // before.
             const auto after = _w.held(floor);
             ASSERT_EQ(after.size(), 1u);
             EXPECT_TRUE(near(after[0]->getPosition(), wallBefore + Vec(0, 300), 0.01f));
             // The wall is static and must match to 0.01. The member's body is simulated during
             // the two frames, so it is given a whole unit.
             EXPECT_TRUE(near(member->getPhysicObject()->getPosition(), bodyBefore + Vec(0, 300), 1.0f));
         }},
        {"a map moved before its start takes its sprite, list and member entities",
         [](ThreeMaps& _w) {
             velko::Entity* member = _w.member(_w.right(), Vec(4100, 700));
             velko::Entity* plain = _w.plain(_w.right(), Vec(4200, 700), true);
             auto* listed = new velko::Entity();
             listed->setPhysicObject(ThreeMaps::boxBody(200.0f));
             _w.layerOf(_w.right())->addEntity(listed);
             listed->setPosition(Vec(4300, 700), velko::PositionWorld);
             // The layers' contents move by the map's new position.
             _w.right()->setPosition(4000, 900);
             _w.right()->init();
             frames(_w, 2);
             // One entity for each way of being in a layer: group member, sprite and list. Each
             // moves by (4000, 900), so the member goes from (4100, 700) to (8100, 1600).
             const std::pair<velko::Entity*, Vec> expected[] = {
                 {member, Vec(8100, 1600)}, {plain, Vec(8200, 1600)}, {listed, Vec(8300, 1600)}};
             for (const auto& [entity, at] : expected) {
                 ASSERT_EQ(_w.held(entity->getPhysicObject()).size(), 1u);
                 const Vec body = entity->getPhysicObject()->getPosition();
                 EXPECT_TRUE(near(body, at, 0.01f)) << "(" << body.getX() << ", " << body.getY() << ")";
                 // The sprite must have moved as far as its body; a shift applied to one alone, or
                 // twice to one, shows here.
                 EXPECT_TRUE(near(entity->getPosition(velko::PositionWorld), body, 0.01f));
             }
             // The layer's list does not own the entity, so the case deletes it; the member and
             // the sprite are left to their map.
             delete listed;
         }},
        {"a map moved before its start takes the entities whose sprites still hold their place as the others",
         [](ThreeMaps& _w) {
             // A template's member and a sprite entity placed as a map file
             // reads it (its sprite at its place, its body not yet there),
             // beside a member placed from code.
             bodytest::registerGroupTemplate("squad", {Vec(100, 50)});
             velko::EntityGroup* made = bodytest::groupFromTemplate("squad");
             ASSERT_NE(made, nullptr);
             _w.layerOf(_w.right())->addChild("EntityGroup", made);
             velko::Entity* fromTemplate = made->getEntities().begin()->second;
             auto* read = new velko::Entity();
             read->setPhysicObject(ThreeMaps::boxBody(200.0f));
             // The qualified call runs the sprite's own setPosition and passes by the entity's, so
             // the body is not moved along.
             read->Sprite::setPosition(Vec(200, 100), velko::PositionLocal);
             _w.layerOf(_w.right())->addSprite(read, true);
             velko::Entity* placed = _w.member(_w.right(), Vec(4300, 700));
             frames(_w, 1);
             // The layers' contents move by the map's new position.
             _w.right()->setPosition(4000, 900);
             _w.right()->init();
             frames(_w, 2);
             // The template's member starts at (100, 50) in a map at (4000, 600), so at (4100,
             // 650) in the world; the move by (4000, 900) takes it to (8100, 1550). The other two
             // were at y 700 and end at 1600.
             const std::pair<velko::Entity*, Vec> expected[] = {
                 {fromTemplate, Vec(8100, 1550)}, {read, Vec(8200, 1600)}, {placed, Vec(8300, 1600)}};
             for (const auto& [entity, at] : expected) {
                 ASSERT_EQ(_w.held(entity->getPhysicObject()).size(), 1u);
                 const Vec body = entity->getPhysicObject()->getPosition();
                 EXPECT_TRUE(near(body, at, 0.01f)) << "(" << body.getX() << ", " << body.getY() << ")";
                 EXPECT_TRUE(near(entity->getPosition(velko::PositionWorld), body, 0.01f));
             }
         }},
        {"a map moved takes the members of a group filed without its physic group",
         [](ThreeMaps& _w) {
             // The group filed with addEntityGroup alone: its bodies are in
             // no physic group of the layer. Moved before and after the start.
             auto* entity = new velko::Entity();
             entity->setPhysicObject(ThreeMaps::boxBody(200.0f));
             auto* group = new velko::EntityGroup();
             group->addEntity(entity);
             _w.layerOf(_w.right())->addEntityGroup(group);
             entity->setPosition(Vec(4100, 700), velko::PositionWorld);
             _w.right()->setPosition(4000, 900);
             _w.right()->init();
             frames(_w, 2);
             Vec body = entity->getPhysicObject()->getPosition();
             EXPECT_TRUE(near(body, Vec(8100, 1600), 0.01f)) << "(" << body.getX() << ", " << body.getY() << ")";
             // Now the map is started and the body is in the world. The shift is again the whole
             // new position: (8100, 1600) plus (4000, 1000) gives (12100, 2600).
             _w.right()->setPosition(4000, 1000);
             frames(_w, 2);
             body = entity->getPhysicObject()->getPosition();
             EXPECT_TRUE(near(body, Vec(12100, 2600), 1.0f)) << "(" << body.getX() << ", " << body.getY() << ")";
             EXPECT_TRUE(near(entity->getPosition(velko::PositionWorld), body, 0.01f));
             // Its physic group is no layer's: it goes with it.
             deleteEntityGroup(group, true);
         }},
        {"an entity added to a layer's list whose sprite holds its place stands at it in the map",
         [](ThreeMaps& _w) {
             auto* listed = new velko::Entity();
             listed->setPhysicObject(ThreeMaps::boxBody(200.0f));
             listed->Sprite::setPosition(Vec(100, 100), velko::PositionLocal);
             _w.layerOf(_w.right())->addEntity(listed);
             _w.right()->init();
             frames(_w, 2);
             const Vec body = listed->getPhysicObject()->getPosition();
             // The sprite's place (100, 100) is local to a map at (4000, 600), so the body must be
             // brought to (4100, 700) by the start.
             EXPECT_TRUE(near(body, Vec(4100, 700), 0.01f)) << "(" << body.getX() << ", " << body.getY() << ")";
             delete listed;
         }},
        {"a drawn map steps its entities once a frame",
         [](ThreeMaps& _w) {
             auto* listed = new CountedEntity();
             _w.layerOf(_w.middle())->addEntity(listed);
             _w.startAll();
             sf::RenderTexture target;
             ASSERT_TRUE(target.create(64, 64));
             for (int i = 0; i < 10; ++i) {
                 _w.frame(nullptr);
                 // Drawing comes on top of the frame, which already steps the entities. If the
                 // draw stepped them too, the count would be 20 and not 10.
                 target.draw(*_w.middle());
             }
             EXPECT_EQ(listed->steps, 10);
             delete listed;
         }},
        {"a member also in its layer's list steps once a frame",
         [](ThreeMaps& _w) {
             auto* member = new CountedEntity();
             auto* group = new velko::EntityGroup();
             group->addEntity(member);
             _w.layerOf(_w.middle())->addChild("EntityGroup", group);
             // The member can now be reached in two ways, through its group and through the list,
             // and must still be stepped once a frame.
             _w.layerOf(_w.middle())->addEntity(member);
             _w.startAll();
             frames(_w, 10);
             EXPECT_EQ(member->steps, 10);
         }},
        {"a started map outside the frame's maps steers its entities",
         [](ThreeMaps& _w) {
             _w.middle()->setNeighbourId(velko::MapRight, -1);
             // The left map is current and the middle one no longer leads to the right one, so the
             // right map is started but outside the frame.
             _w.manager->setCurrentMap(_w.left());
             auto* listed = new CountedEntity();
             listed->setPhysicObject(ThreeMaps::boxBody(200.0f));
             _w.layerOf(_w.right())->addEntity(listed);
             listed->setPosition(Vec(4100, 700), velko::PositionWorld);
             _w.startAll();
             frames(_w, 1);
             // Set after a first frame, when the body is already in the world. That frame is also
             // why 11 steps are expected below and not 10.
             listed->getPhysicObject()->setLinearVelocity(Vec(100, 0));
             frames(_w, 10);
             EXPECT_EQ(listed->steps, 11);
             EXPECT_TRUE(near(listed->getPosition(velko::PositionWorld), listed->getPhysicObject()->getPosition(),
                              0.01f));
             delete listed;
         }},
        {"a copy of a started group filed in another started map stands at its place there",
         [](ThreeMaps& _w) {
             velko::Entity* member = _w.member(_w.middle(), Vec(2100, 100));
             _w.startAll();
             frames(_w, 1);
             // Copied while the original is running, so the copy starts out with the places of a
             // started group in another map.
             auto* copy = new velko::EntityGroup(*member->getEntityGroup());
             _w.layerOf(_w.right())->addChild("EntityGroup", copy);
             frames(_w, 2);
             velko::Entity* copied = copy->getEntities().begin()->second;
             ASSERT_EQ(_w.held(copied->getPhysicObject()).size(), 1u);
             const Vec body = copied->getPhysicObject()->getPosition();
             // The original stands at (2100, 100) in the middle map. The copy must keep its place
             // within the map, not in the world: (100, 100) from the right map's corner at (4000,
             // 600).
             EXPECT_TRUE(near(body, Vec(4100, 700), 0.01f)) << "(" << body.getX() << ", " << body.getY() << ")";
         }},
        {"an entity group template's member filed into a map stands at its place there, started or not",
         [](ThreeMaps& _w) {
             // Filed into layer 0 of the right map (at (4000, 600)) before
             // its start, then into its layer 1 after it.
             bodytest::registerGroupTemplate("squad", {Vec(100, 50)});
             // One check for all three moments, since the place must be the same in each: (4000,
             // 600) plus the template's (100, 50) gives (4100, 650), for the sprite as for the
             // body.
             const auto expectAtPlace = [&_w](const velko::EntityGroup* _group, const char* _when) {
                 SCOPED_TRACE(_when);
                 ASSERT_EQ(_group->getEntities().size(), 1u);
                 const velko::Entity* member = _group->getEntities().begin()->second;
                 const Vec at = member->getPosition(velko::PositionWorld);
                 const Vec body = member->getPhysicObject()->getPosition();
                 EXPECT_TRUE(near(at, Vec(4100, 650), 0.01f)) << "(" << at.getX() << ", " << at.getY() << ")";
                 EXPECT_TRUE(near(body, at, 0.01f)) << "body (" << body.getX() << ", " << body.getY() << ")";
                 // Before the start the body has its place but is not in the world; after it there
                 // is exactly one.
                 EXPECT_EQ(_w.held(member->getPhysicObject()).size(), _w.right()->isInitialised() ? 1u : 0u);
             };
             velko::EntityGroup* before = bodytest::groupFromTemplate("squad");
             ASSERT_NE(before, nullptr);
             _w.layerOf(_w.right())->addChild("EntityGroup", before);
             frames(_w, 2);
             expectAtPlace(before, "filed before the start");
             _w.right()->init();
             frames(_w, 2);
             expectAtPlace(before, "filed before the start, started");
             velko::EntityGroup* after = bodytest::groupFromTemplate("squad");
             ASSERT_NE(after, nullptr);
             _w.right()->getLayer(1, true)->addChild("EntityGroup", after);
             frames(_w, 2);
             expectAtPlace(after, "filed after the start");
         }},
        {"a followed entity deleted is read by no map's next frame",
         [](ThreeMaps& _w) {
             // Followed by the current map, then by the map it was taken to
             // while the map it left names it still.
             for (bool moved : {false, true}) {
                 velko::Entity* followed = _w.plain(_w.middle(), Vec(2100, 100), true);
                 _w.startAll();
                 _w.middle()->setTrackedEntity(followed, 0, true);
                 frames(_w, 1);
                 if (moved) {
                     // No entity is named here, yet the followed one goes along to the right map,
                     // as the next two checks show.
                     _w.manager->moveToMap(_w.right(), nullptr, 0, false, nullptr);
                     frames(_w, 1);
                     ASSERT_EQ(homeMap(_w, followed), _w.right());
                     EXPECT_EQ(_w.right()->getTrackedEntity(), followed);
                     // Back to the map the entity left, which may still name it, so that the next
                     // frames would read the deleted entity through it.
                     _w.manager->setCurrentMap(_w.middle());
                 }
                 delete followed;
                 // The deletion itself must clear the pointer in all the maps, before any frame
                 // runs.
                 for (velko::Map* map : _w.maps)
                     EXPECT_EQ(map->getTrackedEntity(), nullptr);
                 frames(_w, 2);
             }
         }},
        {"an entity queued into a layer after it landed in another is filed by the last one alone",
         [](ThreeMaps& _w) {
             // Another thread may queue it twice while a frame lands the
             // first addition between the two.
             auto* entity = new velko::Entity();
             entity->setPhysicObject(new CountedBody());
             entity->setPosition(Vec(100, 100), velko::PositionWorld);
             _w.startAll();
             frames(_w, 1);
             _w.layerOf(_w.left())->queueAddSprite(entity);
             frames(_w, 1);
             // The entity is already filed in the left map by now, so landing this addition has to
             // take it out of there as well.
             _w.layerOf(_w.right())->queueAddSprite(entity);
             frames(_w, 2);
             EXPECT_EQ(_w.layersHolding(entity), 1);
             EXPECT_EQ(homeMap(_w, entity), _w.right());
             EXPECT_TRUE(near(entity->getPosition(velko::PositionWorld), entity->getPhysicObject()->getPosition(),
                              0.01f));
             // The layer it left deletes it not.
             velko::Map* left = _w.left();
             // Deleting the map the entity came from is the real test: had its layer kept the
             // entity, it would delete it here, and the body would be gone from the right map.
             _w.manager->unregisterMap(left);
             left->deinit();
             delete left;
             _w.maps[0] = nullptr;
             frames(_w, 2);
             EXPECT_EQ(_w.held(entity->getPhysicObject()).size(), 1u);
         }},
        {"an entity deleted by another entity's step is not stepped after it",
         [](ThreeMaps& _w) {
             // The killer is of the layer's list and steps first; its
             // victims: an entity of the list and a member of a group.
             struct Killer : velko::Entity {
                 std::vector<velko::Entity*> victims;
                 void updateAnimation() override
                 {
                     // A group member has to leave through its group, which then frees it, while
                     // the entity of the list is simply deleted. Both are still due for their own
                     // step in this frame.
                     for (velko::Entity* victim : victims)
                         if (velko::EntityGroup* group = victim->getEntityGroup())
                             group->removeEntity(victim);
                         else
                             delete victim;
                     // The killer steps in each of the three frames, so the list must be emptied
                     // or the second step would delete the same entities again.
                     victims.clear();
                     velko::Entity::updateAnimation();
                 }
             };
             auto* killer = new Killer();
             _w.layerOf(_w.middle())->addEntity(killer);
             auto* listed = new velko::Entity();
             listed->setPhysicObject(new CountedBody());
             _w.layerOf(_w.middle())->addEntity(listed);
             velko::Entity* member = _w.member(_w.middle(), Vec(2100, 100));
             killer->victims = {listed, member};
             _w.startAll();
             frames(_w, 3);
             // An empty list shows that the killer did step; without this, the count of bodies
             // alone would not say why it failed.
             EXPECT_TRUE(killer->victims.empty());
             EXPECT_EQ(g_liveBodies, 0);
             delete killer;
         }},
    };
    // The roads of a started map's walls, one case each.
    for (std::size_t road = 0; road < wallRoads().size(); ++road)
        table.push_back({wallRoads()[road].name, [road](ThreeMaps& _w) { runWallRoad(_w, road); }});
    return table;
}

// The range of test indexes and the test body both use this one table, so an index always means
// the same case. It is built on first use.
const std::vector<Case>& cases()
{
    static const std::vector<Case> table = makeCases();
    return table;
}

// The parameter is an index into cases(), not the case itself.
class EntityHoldCase : public EntityHoldTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EntityHoldCase, KeepsOneBodyAndFreesNoneInUse)
{
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    // Destroyed at the end of the test body, before the fixture's tear-down, so the clean-up of
    // whatever the case left behind is part of the test.
    ThreeMaps world;
    c.run(world);
}

// The end of the range is not included, so the indexes run from 0 to the last case, and a new row
// in either table becomes a test with no change here.
INSTANTIATE_TEST_SUITE_P(Roads, EntityHoldCase, ::testing::Range<std::size_t>(0, cases().size()));

} // namespace

