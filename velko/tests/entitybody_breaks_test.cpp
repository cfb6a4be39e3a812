// Roads next to an entity's one body: collision callbacks that move or
// delete entities, warp zones, copies of groups and entities, a map moved
// after its start. Each case states the rule it expects to hold.
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "entitybodyhelpers.h"
#include "particletesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/identifiablemanager.h"
#include "velko/ai/cutscene.h"
#include "utils/scriptmanager.h"
#include "velko/environment/camera.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/segment.h"
#include "velkp/physics/colliderobject.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using bodytest::near;
using bodytest::ThreeMaps;
using bodytest::Vec;

class EntityBodyBreaksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        m_target = openTestRenderTexture();
        ASSERT_NE(m_target, nullptr);
        velko::SFMLManager::getInstance()->setFixedFrameStep(0.02f);
        velko::SFMLManager::getInstance()->tick();
    }
    void TearDown() override
    {
        velko::IdentifiableManager::release();
        velko::MapManager::destroyInstance();
        velkp::PhysicManager::destroyInstance();
        closeTestWindow();
        velko::DataManager::releaseInstance();
    }

    worldtest::WorldFolder m_folder;
    EngineScripts m_scripts;
    LeakCheckPause m_pause;
    sf::RenderTexture* m_target = nullptr;
};

// What a collision callback does to the entity whose body collides.
struct CallbackPlan {
    velko::Entity* entity = nullptr;
    std::function<void(velko::Entity*)> act;
    int calls = 0;
    Vec before;
    Vec after;
};
CallbackPlan g_plan;

void actOnCollision(velkp::PhysicObject* _self, velkp::PhysicObject*)
{
    if (g_plan.calls > 0 || !g_plan.entity || _self != g_plan.entity->getPhysicObject())
        return;
    ++g_plan.calls;
    velko::Entity* entity = g_plan.entity;
    g_plan.before = entity->getPhysicObject()->getPosition();
    g_plan.act(entity);
    g_plan.after = g_plan.entity && g_plan.entity->getPhysicObject() ? g_plan.entity->getPhysicObject()->getPosition()
                                                                     : g_plan.before;
}

// A member of the left map heading right at 200 px/s into a static wall 60
// px away, its callback set; frames until the callback ran.
velko::Entity* runIntoWall(ThreeMaps& _w, std::function<void(velko::Entity*)> _act,
                           std::function<velko::Entity*(ThreeMaps&)> _make = nullptr)
{
    velko::Entity* walker = _make ? _make(_w) : _w.member(_w.left(), Vec(100, 100));
    g_plan = CallbackPlan{walker, std::move(_act), 0, Vec(), Vec()};
    walker->getPhysicObject()->setCallback(&actOnCollision);
    walker->getPhysicObject()->setLinearVelocity(Vec(200, 0));
    _w.startAll();
    _w.world->applyPendingChanges();
    auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 200.0f));
    wall->setPosition(Vec(160, 100), false);
    _w.world->addObject(wall, 900, true);
    _w.world->addInteraction(walker->getPhysicObject()->getGroupId(), 900, true);
    for (int frame = 0; frame < 40 && g_plan.calls == 0; ++frame)
        _w.frame(nullptr);
    return walker;
}

// A callback that moves its entity to another map keeps the body where the
// step has it: a move changes the map, not the place in the world.
TEST_F(EntityBodyBreaksTest, ACallbackMoveLeavesTheBodyWhereTheStepHasIt)
{
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        ThreeMaps w;
        velko::Entity* walker = runIntoWall(w, [&w, deferred](velko::Entity* _e) {
            w.manager->moveToMap(w.middle(), _e, 0, deferred, nullptr);
        });
        ASSERT_EQ(g_plan.calls, 1);
        EXPECT_TRUE(near(g_plan.after, g_plan.before, 0.01f))
            << "body at (" << g_plan.before.getX() << ", " << g_plan.before.getY() << ") in the callback, ("
            << g_plan.after.getX() << ", " << g_plan.after.getY() << ") after moveToMap";
        w.frame(nullptr);
        w.frame(nullptr);
        ASSERT_EQ(w.held(walker->getPhysicObject()).size(), 1u);
        EXPECT_TRUE(
            near(walker->getPosition(velko::PositionWorld), walker->getPhysicObject()->getPosition(), 0.01f));
        walker->getPhysicObject()->setCallback(nullptr);
    }
}

// A callback moves its entity twice (deferred, to a map not started and to
// a started one, or at once), then deletes it; then the maps go. Nothing
// is freed twice, nothing is left in the world.
struct TwiceCase {
    const char* name;
    bool deferred;
    bool deinitTarget;
};

class CallbackMovesTwiceTest : public EntityBodyBreaksTest, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(CallbackMovesTwiceTest, ThenDeletesItsEntity)
{
    const TwiceCase c = GetParam();
    ThreeMaps w;
    runIntoWall(w, [&w, c](velko::Entity* _e) {
        if (c.deinitTarget)
            w.right()->deinit();
        w.manager->moveToMap(w.right(), _e, 0, c.deferred, nullptr);
        w.manager->moveToMap(w.middle(), _e, 0, c.deferred, nullptr);
        g_plan.entity = nullptr;
        delete _e;
    });
    ASSERT_EQ(g_plan.calls, 1);
    w.frame(nullptr);
    w.frame(nullptr);
    for (velko::Map* map : w.maps)
        for (velko::MapLayer* layer : map->getLayers())
            EXPECT_TRUE(layer->getSprites().empty());
    w.manager->setCurrentMap(nullptr);
    for (velko::Map* map : w.maps)
        w.manager->unregisterMap(map);
    for (velko::Map*& map : w.maps) {
        delete map;
        map = nullptr;
    }
    w.frame(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Moves, CallbackMovesTwiceTest,
                         ::testing::Values(TwiceCase{"DeferredFirstTargetNotStarted", true, true},
                                           TwiceCase{"DeferredBothStarted", true, false},
                                           TwiceCase{"AtOnceFirstTargetNotStarted", false, true},
                                           TwiceCase{"AtOnceBothStarted", false, false}),
                         [](const ::testing::TestParamInfo<TwiceCase>& _info) { return _info.param.name; });

void deleteAllMaps(ThreeMaps& _w)
{
    _w.manager->setCurrentMap(nullptr);
    for (velko::Map* map : _w.maps)
        _w.manager->unregisterMap(map);
    for (velko::Map*& map : _w.maps) {
        delete map;
        map = nullptr;
    }
}

// The engine's ways to delete from a callback: a member through its group,
// a group its caller filed (and owns) with the group's entities; the world
// holds nothing of them after the step, the frames go on, the maps go.
TEST_F(EntityBodyBreaksTest, ACallbackDeletesAMemberOrItsCallerOwnedGroup)
{
    for (const bool wholeGroup : {false, true}) {
        SCOPED_TRACE(wholeGroup ? "the group" : "the member");
        ThreeMaps w;
        velko::EntityGroup* owned = nullptr;
        velkp::DynamicObject* body = nullptr;
        runIntoWall(
            w,
            [&owned, &body, wholeGroup](velko::Entity* _e) {
                g_plan.entity = nullptr;
                body = _e->getPhysicObject();
                if (wholeGroup) {
                    owned->getLayer()->forgetEntityGroup(owned);
                    deleteEntityGroup(owned, false);
                    owned = nullptr;
                } else {
                    owned->removeEntity(_e);
                }
            },
            [&owned](ThreeMaps& _w) {
                auto* entity = new velko::Entity();
                entity->setPhysicObject(ThreeMaps::boxBody(200.0f));
                owned = new velko::EntityGroup();
                owned->addEntity(entity);
                _w.layerOf(_w.left())->addEntityGroup(owned);
                _w.layerOf(_w.left())->addPhysicGroup(owned->getPhysicGroup());
                entity->setPosition(Vec(100, 100), velko::PositionWorld);
                return entity;
            });
        ASSERT_EQ(g_plan.calls, 1);
        w.frame(nullptr);
        w.frame(nullptr);
        EXPECT_TRUE(w.held(body).empty());
        deleteAllMaps(w);
        delete owned;
        w.frame(nullptr);
    }
}

// A callback deletes the entity group of its entity (and the entities with
// it) that the layer read; the group's destructor takes it off the layer's
// entries. The frames go on, the maps go.
TEST_F(EntityBodyBreaksTest, ACallbackDeletesItsEntitysGroup)
{
    ThreeMaps w;
    runIntoWall(w, [](velko::Entity* _e) {
        g_plan.entity = nullptr;
        velko::EntityGroup* group = _e->getEntityGroup();
        group->getLayer()->forgetEntityGroup(group);
        deleteEntityGroup(group, false);
    });
    ASSERT_EQ(g_plan.calls, 1);
    w.frame(nullptr);
    w.frame(nullptr);
    w.manager->setCurrentMap(nullptr);
    for (velko::Map* map : w.maps)
        w.manager->unregisterMap(map);
    for (velko::Map*& map : w.maps) {
        delete map;
        map = nullptr;
    }
    w.frame(nullptr);
}

// The tracked hero, a group member heading right at 200 px/s, crosses the
// middle map's right warp zone into the right map: one body, its
// velocity, its place in the world (no jump beyond one frame's travel).
TEST_F(EntityBodyBreaksTest, AWarpZoneKeepsOneBodyItsVelocityAndItsPlace)
{
    ThreeMaps w;
    velko::Entity* hero = w.member(w.middle(), Vec(2850, 300));
    w.middle()->setTrackedEntity(hero, 0, true);
    w.middle()->setWarpZone(new velkp::Segment<float>(velkp::Point<float>(900, 0), velkp::Point<float>(900, 1000)),
                            velko::MapRight, false, 3);
    w.startAll();
    w.frame(nullptr);
    hero->getPhysicObject()->setLinearVelocity(Vec(200, 0));
    Vec last = hero->getPhysicObject()->getPosition();
    int frame = 0;
    for (; frame < 60 && w.manager->getCurrentMap() == w.middle(); ++frame) {
        last = hero->getPhysicObject()->getPosition();
        w.frame(nullptr);
    }
    ASSERT_EQ(w.manager->getCurrentMap(), w.right()) << "no warp after " << frame << " frames";
    w.frame(nullptr);
    EXPECT_EQ(w.layersHolding(hero), 1);
    ASSERT_EQ(w.held(hero->getPhysicObject()).size(), 1u);
    EXPECT_TRUE(near(hero->getPhysicObject()->getLinearVelocity(), Vec(200, 0), 0.01f));
    const Vec now = hero->getPhysicObject()->getPosition();
    EXPECT_LE(std::fabs(now.getX() - last.getX()), 3 * 200 * 0.02f + 0.1f)
        << "from x " << last.getX() << " to x " << now.getX();
    EXPECT_TRUE(near(hero->getPosition(velko::PositionWorld), now, 0.01f));
}

// A started map moved: its members' drawn places follow their bodies, and
// the world still holds one body for each.
TEST_F(EntityBodyBreaksTest, AMapMovedAfterItsStartKeepsItsEntitiesOnTheirBodies)
{
    ThreeMaps w;
    // The middle map is at (2000, 0): moved to (2500, 0), half a map on.
    velko::Entity* member = w.member(w.middle(), Vec(2100, 100));
    velko::Entity* plain = w.plain(w.middle(), Vec(2300, 100), true);
    w.startAll();
    w.frame(nullptr);
    w.middle()->setPosition(2500, 0);
    for (int frame = 0; frame < 3; ++frame)
        w.frame(&*m_target);
    for (velko::Entity* entity : {member, plain}) {
        SCOPED_TRACE(entity == member ? "member" : "plain");
        ASSERT_EQ(w.held(entity->getPhysicObject()).size(), 1u);
        const Vec drawn = entity->getPosition(velko::PositionWorld);
        const Vec body = entity->getPhysicObject()->getPosition();
        EXPECT_TRUE(near(drawn, body, 0.01f)) << "drawn (" << drawn.getX() << ", " << drawn.getY() << "), body ("
                                              << body.getX() << ", " << body.getY() << ")";
        const float start = entity == member ? 2100.0f : 2300.0f;
        EXPECT_NEAR(body.getX(), start + 500.0f, 0.01f) << "the map moved by 500";
    }
}

// A copy of an entity group holds its own entities' bodies and no other:
// filed in a started map, the world holds one body per copied member and
// none beside them.
TEST_F(EntityBodyBreaksTest, ACopiedEntityGroupBringsNoGhostBodies)
{
    ThreeMaps w;
    velko::Entity* member = w.member(w.left(), Vec(100, 100));
    velko::EntityGroup* source = member->getEntityGroup();
    auto* copy = new velko::EntityGroup(*source);
    ASSERT_EQ(copy->getEntities().size(), 1u);
    velko::Entity* copied = copy->getEntities().begin()->second;
    ASSERT_NE(copied->getPhysicObject(), nullptr);
    ASSERT_NE(copy->getPhysicGroup(), nullptr);
    EXPECT_EQ(copy->getPhysicGroup()->getObjects().size(), 1u) << "the copy's physic group holds a stray body";
    w.layerOf(w.right())->addChild("EntityGroup", copy);
    w.startAll();
    w.frame(nullptr);
    w.frame(nullptr);
    EXPECT_EQ(w.held(member->getPhysicObject()).size(), 1u);
    EXPECT_EQ(w.held(copied->getPhysicObject()).size(), 1u);
    std::size_t inWorld = 0;
    for (const auto& [groupId, group] : w.world->getGroups())
        inWorld += group->getObjects().size();
    EXPECT_EQ(inWorld, 2u) << "one body per member, of the source and of the copy";
}

// A clone of a started member filed as a sprite of a started map: each has
// one body in the world, its own.
TEST_F(EntityBodyBreaksTest, AClonedEntityHasItsOwnBody)
{
    ThreeMaps w;
    velko::Entity* member = w.member(w.left(), Vec(100, 100));
    w.startAll();
    w.frame(nullptr);
    velko::Entity* clone = member->clone();
    ASSERT_NE(clone->getPhysicObject(), member->getPhysicObject());
    w.layerOf(w.right())->addSprite(clone, false);
    clone->setPosition(Vec(4200, 700), velko::PositionWorld);
    w.frame(nullptr);
    w.frame(nullptr);
    EXPECT_EQ(w.held(member->getPhysicObject()).size(), 1u);
    EXPECT_EQ(w.held(clone->getPhysicObject()).size(), 1u);
    EXPECT_TRUE(near(member->getPhysicObject()->getPosition(), Vec(100, 100), 0.01f));
    EXPECT_TRUE(near(clone->getPhysicObject()->getPosition(), Vec(4200, 700), 0.01f));
}

// A map written with a started member and a plain entity, read back and
// started: one body each, where they stood.
TEST_F(EntityBodyBreaksTest, AMapWrittenAndReadBackHasOneBodyPerEntity)
{
    ThreeMaps w;
    velko::Entity* member = w.member(w.left(), Vec(100, 100));
    w.plain(w.left(), Vec(300, 100), true);
    w.startAll();
    w.frame(nullptr);
    member->setPosition(Vec(150, 120), velko::PositionWorld);
    w.frame(nullptr);
    std::ostringstream out;
    w.left()->writeMap(out);
    std::istringstream in(out.str());
    auto* again = new velko::Map();
    again->readMap(in);
    w.manager->registerMap(again);
    again->init();
    w.frame(nullptr);
    std::vector<velko::Entity*> read;
    for (velko::MapLayer* layer : again->getLayers()) {
        for (const auto& [id, group] : layer->getEntityGroups())
            for (const auto& [entityId, entity] : group->getEntities())
                read.push_back(entity);
        for (const auto& [id, sprite] : layer->getSprites())
            if (auto* entity = dynamic_cast<velko::Entity*>(sprite))
                read.push_back(entity);
    }
    EXPECT_EQ(read.size(), 2u) << "the member and the plain entity";
    for (velko::Entity* entity : read) {
        ASSERT_NE(entity->getPhysicObject(), nullptr);
        EXPECT_EQ(w.held(entity->getPhysicObject()).size(), 1u);
        const Vec drawn = entity->getPosition(velko::PositionWorld);
        const Vec body = entity->getPhysicObject()->getPosition();
        EXPECT_TRUE(near(drawn, body, 0.01f));
        EXPECT_TRUE(near(body, Vec(300, 100), 0.01f) || near(body, Vec(150, 120), 0.01f))
            << "drawn (" << drawn.getX() << ", " << drawn.getY() << "), body (" << body.getX() << ", "
            << body.getY() << ")";
    }
    std::size_t inWorld = 0;
    for (const auto& [groupId, group] : w.world->getGroups())
        inWorld += group->getObjects().size();
    EXPECT_EQ(inWorld, 4u) << "two entities in each map";
}

// A member of a map not started is teleported and given a velocity, then
// its map starts: the body enters at the teleport's place, with its speed.
TEST_F(EntityBodyBreaksTest, ATeleportAndAVelocityBeforeTheStartHold)
{
    ThreeMaps w;
    velko::Entity* member = w.member(w.right(), Vec(4100, 700));
    velko::Entity* plain = w.plain(w.right(), Vec(4300, 700), true);
    w.left()->init();
    w.middle()->init();
    w.frame(nullptr);
    for (velko::Entity* entity : {member, plain}) {
        entity->setPosition(entity->getPosition(velko::PositionWorld) + Vec(200, 100), velko::PositionWorld);
        entity->getPhysicObject()->setLinearVelocity(Vec(100, 0));
    }
    w.frame(nullptr);
    w.right()->init();
    w.frame(nullptr);
    for (velko::Entity* entity : {member, plain}) {
        SCOPED_TRACE(entity == member ? "member" : "plain");
        const float x0 = entity == member ? 4300.0f : 4500.0f;
        ASSERT_EQ(w.held(entity->getPhysicObject()).size(), 1u);
        const Vec body = entity->getPhysicObject()->getPosition();
        EXPECT_NEAR(body.getY(), 800.0f, 0.01f);
        EXPECT_GE(body.getX(), x0 - 0.01f);
        EXPECT_LE(body.getX(), x0 + 100 * 0.02f * 2 + 0.01f);
        EXPECT_TRUE(near(entity->getPhysicObject()->getLinearVelocity(), Vec(100, 0), 0.01f));
        EXPECT_TRUE(near(entity->getPosition(velko::PositionWorld), body, 0.01f));
    }
}

// An entity of a layer's entity list (the caller owns it) with a body: its
// map starts, it seeks, the map is released and deleted before it; the
// world holds one body for it while the map is started and none after.
TEST_F(EntityBodyBreaksTest, AnEntityListEntityOutlivesItsMap)
{
    ThreeMaps w;
    auto* listed = new velko::Entity();
    listed->setPhysicObject(ThreeMaps::boxBody(200.0f));
    w.layerOf(w.middle())->addEntity(listed);
    listed->setPosition(Vec(2100, 100), velko::PositionWorld);
    w.startAll();
    w.frame(nullptr);
    ASSERT_EQ(w.held(listed->getPhysicObject()).size(), 1u);
    EXPECT_TRUE(near(listed->getPhysicObject()->getPosition(), Vec(2100, 100), 0.01f));
    EXPECT_TRUE(near(listed->getPosition(velko::PositionWorld), Vec(2100, 100), 0.01f));
    w.middle()->deinit();
    w.frame(nullptr);
    EXPECT_TRUE(w.held(listed->getPhysicObject()).empty());
    velko::Map* middle = w.middle();
    w.manager->setCurrentMap(w.left());
    w.manager->unregisterMap(middle);
    delete middle;
    w.maps[1] = nullptr;
    w.maps[1] = new velko::Map(2);
    w.maps[1]->getLayer(0, true);
    w.frame(nullptr);
    listed->setPosition(Vec(2200, 100), velko::PositionWorld);
    w.frame(nullptr);
    EXPECT_TRUE(w.held(listed->getPhysicObject()).empty());
    delete listed;
}

// A camera follows a group member that is teleported, then moved at once
// and deferred to other maps: it settles on the body each time.
TEST_F(EntityBodyBreaksTest, ACameraFollowsTheBodyThroughTeleportsAndMoves)
{
    ThreeMaps w;
    velko::Entity* hero = w.member(w.middle(), Vec(2100, 100));
    w.startAll();
    w.frame(nullptr);
    velko::Camera camera(sf::Vector2f(2100, 100), sf::Vector2f(400, 300));
    camera.setTarget(hero);
    camera.setFollowing(true);
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"teleport", [&] { hero->setPosition(Vec(2600, 500), velko::PositionWorld); }},
        {"moved at once", [&] { w.manager->moveToMap(w.right(), hero, 0, false, nullptr); }},
        {"teleport in the new map", [&] { hero->setPosition(Vec(4500, 900), velko::PositionWorld); }},
        {"moved deferred", [&] { w.manager->moveToMap(w.left(), hero, 0, true, nullptr); }},
        {"teleport in the left map", [&] { hero->setPosition(Vec(300, 300), velko::PositionWorld); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        for (int f = 0; f < 80; ++f) {
            w.frame(nullptr);
            camera.followTarget();
            camera.update();
        }
        ASSERT_EQ(w.held(hero->getPhysicObject()).size(), 1u);
        const Vec body = hero->getPhysicObject()->getPosition();
        EXPECT_NEAR(camera.getCenter().x, body.getX(), 0.5f);
        EXPECT_NEAR(camera.getCenter().y, body.getY(), 0.5f);
    }
}

// A map that uses an entity group template, started: the world holds one
// body per member of the copy the map made, and nothing else.
TEST_F(EntityBodyBreaksTest, AMapUsingAnEntityGroupTemplateHoldsOneBodyPerMember)
{
    ThreeMaps w;
    const std::string member = "Entity 1\n{\nSprite 1\n{\nposition { x 100 y 100 }\n}\n"
                               "DynamicObject 0\n{\nisActive 1\nmaxSpeed 200\n}\n}\n";
    std::istringstream templates("template EntityGroup squad\n{\n" + member + "}\n");
    ScriptManager* scripts = ScriptManager::getInstance();
    tools::Scriptable* last = scripts->loadScriptStream(templates, "squads");
    if (!scripts->ownsObject(last))
        delete last;
    std::istringstream in("id 9\nlayers\n{\nMapLayer 0\n{\nsquad\n{\n}\n}\n}\n}\n");
    auto* map = new velko::Map();
    map->readMap(in);
    w.manager->registerMap(map);
    ASSERT_EQ(map->getLayer(0, false)->getEntityGroups().size(), 1u);
    const velko::EntityGroup* group = map->getLayer(0, false)->getEntityGroups().begin()->second;
    ASSERT_EQ(group->getEntities().size(), 1u);
    velko::Entity* entity = group->getEntities().begin()->second;
    map->init();
    w.frame(nullptr);
    EXPECT_EQ(w.held(entity->getPhysicObject()).size(), 1u);
    std::size_t inWorld = 0;
    for (const auto& [groupId, worldGroup] : w.world->getGroups())
        inWorld += worldGroup->getObjects().size();
    EXPECT_EQ(inWorld, 1u) << "the member's body alone";
}

// A cutscene teleports an entity filed as a sprite of a started map (no
// destination map): it stays on its layer, with one body in the world, at
// the teleport's place, and a seek after it ends through the frame alone.
TEST_F(EntityBodyBreaksTest, ACutsceneTeleportsAPlainEntityAndItSeeks)
{
    ThreeMaps w;
    velko::Entity* walker = w.plain(w.middle(), Vec(2100, 100), true);
    velko::IdentifiableManager::getInstance()->registerObject("walker", walker);
    w.startAll();
    w.frame(nullptr);
    std::istringstream text("ActionChangeEntityPosition\n{\n entityName walker\n"
                            " destinationPosition { x 2400 y 300 }\n destinationBasis WORLD\n}\n"
                            "ActionEntitySeek\n{\n entityName walker\n Seek\n {\n currentTarget { x 2500 y 300 }\n"
                            " activateDistance 8\n }\n}\n}\n");
    auto cutscene = std::make_unique<velko::Cutscene>();
    cutscene->read(text);
    cutscene->play();
    int frames = 0;
    for (; frames < 100 && !cutscene->isFinished(); ++frames) {
        w.frame(nullptr);
        cutscene->update(0.02f);
    }
    EXPECT_TRUE(cutscene->isFinished()) << frames;
    EXPECT_EQ(w.layersHolding(walker), 1);
    EXPECT_EQ(w.held(walker->getPhysicObject()).size(), 1u);
    EXPECT_TRUE(near(walker->getPhysicObject()->getPosition(), Vec(2500, 300), 8.0f));
    if (!walker->getLayer())
        delete walker;
}

// A plain entity moving right at 200 px/s is moved deferred, then at once
// to a third map: the removal the first move queued on its old layer does
// not pull its body back; it keeps moving on, frame after frame.
TEST_F(EntityBodyBreaksTest, AStaleQueuedRemovalDoesNotPullTheBodyBack)
{
    ThreeMaps w;
    velko::Entity* walker = w.plain(w.left(), Vec(100, 100), true);
    w.startAll();
    w.frame(nullptr);
    walker->getPhysicObject()->setLinearVelocity(Vec(200, 0));
    w.frame(nullptr);
    w.manager->moveToMap(w.middle(), walker, 0, true, nullptr);
    w.manager->moveToMap(w.right(), walker, 0, false, nullptr);
    float previous = walker->getPhysicObject()->getPosition().getX();
    for (int f = 0; f < 5; ++f) {
        w.frame(nullptr);
        const float x = walker->getPhysicObject()->getPosition().getX();
        EXPECT_NEAR(x - previous, 200 * 0.02f, 0.01f) << "frame " << f;
        previous = x;
    }
    EXPECT_EQ(w.layersHolding(walker), 1);
    EXPECT_EQ(w.held(walker->getPhysicObject()).size(), 1u);
}

// The world's bodies that are not static: the entities' bodies.
std::size_t movingBodies(velkp::PhysicManager& _world)
{
    std::size_t count = 0;
    for (const auto& [groupId, group] : _world.getGroups())
        for (const auto& [objectId, object] : group->getObjects())
            count += dynamic_cast<const velkp::DynamicObject*>(object) ? 1 : 0;
    return count;
}

// A scene whose first map holds a group member is loaded, its maps started,
// its member moved to another of its maps from a collision-free frame,
// unloaded, loaded again: each time the world holds one body per member of
// the started maps, none once the scene is gone.
TEST_F(EntityBodyBreaksTest, ASceneUnloadedAndLoadedAgainKeepsOneBodyPerMember)
{
    velko::MapManager* manager = velko::MapManager::getInstance();
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(manager->loadScene("first.scene"));
        std::vector<velko::Entity*> members;
        for (std::int32_t id = 1; id <= 4; ++id) {
            ASSERT_NE(manager->getMap(id), nullptr);
            manager->getMap(id)->init();
            for (velko::MapLayer* layer : manager->getMap(id)->getLayers())
                for (const auto& [groupId, group] : layer->getEntityGroups())
                    for (const auto& [entityId, entity] : group->getEntities())
                        if (entity->getPhysicObject())
                            members.push_back(entity);
        }
        ASSERT_FALSE(members.empty());
        manager->setCurrentMap(manager->getMap(1));
        for (int f = 0; f < 3; ++f) {
            world->update(0.02f);
            manager->update();
        }
        for (velko::Entity* member : members)
            EXPECT_EQ(world->getGroup(member->getPhysicObject()->getGroupId())->holds(member->getPhysicObject()), true);
        EXPECT_EQ(movingBodies(*world), members.size());
        manager->moveToMap(manager->getMap(2), members.front(), 0, false, nullptr);
        world->update(0.02f);
        manager->update();
        world->update(0.02f);
        manager->update();
        EXPECT_EQ(movingBodies(*world), members.size());
        manager->unloadScene("first");
        world->update(0.02f);
        manager->update();
        world->update(0.02f);
        EXPECT_EQ(movingBodies(*world), 0u);
    }
}

// A deferred move into a map that is started but not among the map
// manager's active maps (its current map has no neighbours): the entity
// lands there and its body stays in the world.
TEST_F(EntityBodyBreaksTest, ADeferredMoveIntoAStartedMapOutsideTheFrameLands)
{
    ThreeMaps w;
    w.middle()->setNeighbourId(velko::MapLeft, -1);
    w.middle()->setNeighbourId(velko::MapRight, -1);
    w.manager->setCurrentMap(w.left());
    velko::Entity* walker = w.member(w.left(), Vec(100, 100));
    w.startAll();
    w.frame(nullptr);
    ASSERT_EQ(w.held(walker->getPhysicObject()).size(), 1u);
    w.manager->moveToMap(w.right(), walker, 0, true, nullptr);
    for (int f = 0; f < 5; ++f)
        w.frame(nullptr);
    EXPECT_EQ(walker->getLayer(), w.layerOf(w.right()));
    EXPECT_EQ(w.held(walker->getPhysicObject()).size(), 1u) << "a started map, and no body in the world";
    if (!walker->getLayer() && !walker->getQueuedLayer())
        delete walker;
}

// An entity filed as a sprite asks from its own callback to be removed and
// deleted, the layer's way: the body leaves the world after the step, the
// entity goes with the frame.
TEST_F(EntityBodyBreaksTest, ACallbackAsksItsSpriteEntityToBeRemovedAndDeleted)
{
    ThreeMaps w;
    velkp::DynamicObject* body = nullptr;
    runIntoWall(
        w,
        [&body](velko::Entity* _e) {
            g_plan.entity = nullptr;
            body = _e->getPhysicObject();
            _e->setDeleteOnRemove(true);
            _e->setRemoveRequested(true);
        },
        [](ThreeMaps& _w) { return _w.plain(_w.left(), Vec(100, 100), true); });
    ASSERT_EQ(g_plan.calls, 1);
    for (int f = 0; f < 3; ++f)
        w.frame(nullptr);
    EXPECT_TRUE(w.layerOf(w.left())->getSprites().empty());
    EXPECT_TRUE(w.held(body).empty());
}

// An entity's body replaced while the world holds the old one: the world
// holds the new one alone.
TEST_F(EntityBodyBreaksTest, AReplacedBodyLeavesTheWorld)
{
    ThreeMaps w;
    velko::Entity* walker = w.member(w.left(), Vec(100, 100));
    w.startAll();
    w.frame(nullptr);
    velkp::DynamicObject* old = walker->getPhysicObject();
    walker->setPhysicObject(ThreeMaps::boxBody(200.0f));
    w.frame(nullptr);
    w.frame(nullptr);
    EXPECT_EQ(w.held(walker->getPhysicObject()).size(), 1u);
    EXPECT_TRUE(w.held(old).empty()) << "the old body still collides";
    if (!w.held(old).empty())
        w.world->removeObject(old, old->getGroupId(), false);
    if (velkp::PhysicGroup* own = walker->getEntityGroup()->getPhysicGroup())
        own->releaseMember(old);
    delete old;
}

// A group its caller filed (and owns) outlives the map whose layer held
// it: its members' placement reads no freed map.
TEST_F(EntityBodyBreaksTest, ACallerOwnedGroupOutlivesItsMap)
{
    ThreeMaps w;
    auto* entity = new velko::Entity();
    entity->setPhysicObject(ThreeMaps::boxBody(200.0f));
    auto* owned = new velko::EntityGroup();
    owned->addEntity(entity);
    w.layerOf(w.middle())->addEntityGroup(owned);
    w.layerOf(w.middle())->addPhysicGroup(owned->getPhysicGroup());
    entity->setPosition(Vec(2100, 100), velko::PositionWorld);
    w.startAll();
    w.frame(nullptr);
    ASSERT_EQ(w.held(entity->getPhysicObject()).size(), 1u);
    w.middle()->deinit();
    velko::Map* middle = w.middle();
    w.manager->setCurrentMap(w.left());
    w.manager->unregisterMap(middle);
    delete middle;
    w.maps[1] = new velko::Map(2);
    w.maps[1]->getLayer(0, true);
    w.frame(nullptr);
    EXPECT_TRUE(w.held(entity->getPhysicObject()).empty());
    deleteEntityGroup(owned, false);
}

} // namespace
