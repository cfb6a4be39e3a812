// An entity has one body that counts: the world steps it while the entity's
// map is started and holds none for it otherwise; moves, teleports, seeks
// and drawing all act on that body, in the engine's own frame.
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "entitybodyhelpers.h"
#include "particletesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/ai/cutscene.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/colliderobject.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using bodytest::near;
using bodytest::ThreeMaps;
using bodytest::Vec;

std::unique_ptr<velko::Cutscene> playing(const std::string& _body)
{
    std::istringstream in(_body);
    auto cutscene = std::make_unique<velko::Cutscene>();
    cutscene->read(in);
    cutscene->play();
    return cutscene;
}

// A window for the frames that draw the entity groups; fixed frames of 20 ms.
class EntityBodyTest : public ::testing::Test {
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

// What a collision callback does: the entity it moves and where.
struct CallbackMove {
    velko::Entity* entity = nullptr;
    velko::Map* target = nullptr;
    bool deferred = false;
    int moves = 0;
};
CallbackMove g_callbackMove;

void moveOnCollision(velkp::PhysicObject* _self, velkp::PhysicObject*)
{
    const velkp::PhysicObject* body = g_callbackMove.entity->getPhysicObject();
    if (g_callbackMove.moves > 0 || (_self != body && _self->getSourceObject() != body))
        return;
    ++g_callbackMove.moves;
    velko::MapManager::getInstance()->moveToMap(g_callbackMove.target, g_callbackMove.entity, 0,
                                                g_callbackMove.deferred, nullptr);
}

// Each case failed before the entity's body became the one the world steps.
TEST_F(EntityBodyTest, OneBodyCountsWhoeverMovesTeleportsOrDrawsIt)
{
    struct Case {
        const char* name;
        std::function<void(ThreeMaps&, sf::RenderTarget&)> run;
    };
    const Case cases[] = {
        {"a teleport of a started map's member stays, drawn or not",
         [](ThreeMaps& _w, sf::RenderTarget& _target) {
             velko::Entity* walker = _w.member(_w.middle(), Vec(2100, 100));
             velko::IdentifiableManager::getInstance()->registerObject("walker", walker);
             _w.startAll();
             _w.frame(nullptr);
             std::unique_ptr<velko::Cutscene> teleport =
                 playing("ActionChangeEntityPosition\n{\n entityName walker\n"
                         " destinationPosition { x 2400 y 300 }\n destinationBasis WORLD\n}\n}\n");
             teleport->update(0.02f);
             for (sf::RenderTarget* drawn : {static_cast<sf::RenderTarget*>(nullptr), &_target}) {
                 _w.frame(drawn);
                 _w.frame(drawn);
                 EXPECT_TRUE(near(walker->getPosition(velko::PositionWorld), Vec(2400, 300), 0.01f));
                 const auto held = _w.held(walker->getPhysicObject());
                 ASSERT_EQ(held.size(), 1u);
                 EXPECT_TRUE(near(held[0]->getPosition(), Vec(2400, 300), 0.01f));
             }
         }},
        {"a moved member's body leaves the old map's group and goes with the target's start",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* walker = _w.member(_w.middle(), Vec(2100, 100), 100.0f);
             const int oldGroup = walker->getPhysicObject()->getGroupId();
             _w.startAll();
             _w.frame(nullptr);
             _w.manager->moveToMap(_w.right(), walker, 0, false, nullptr);
             _w.frame(nullptr);
             velkp::DynamicObject* body = walker->getPhysicObject();
             ASSERT_EQ(_w.held(body).size(), 1u);
             EXPECT_EQ(_w.held(body)[0], body);
             ASSERT_NE(_w.world->getGroup(oldGroup), nullptr);
             EXPECT_FALSE(_w.world->getGroup(oldGroup)->holds(body)) << "collides by the old map's rules";
             // Both maps released: the world holds nothing for it, and it
             // stays put at 100 pixels a second.
             body->setLinearVelocity(Vec(100, 0));
             _w.right()->deinit();
             _w.middle()->deinit();
             _w.frame(nullptr);
             const Vec before = body->getPosition();
             for (int step = 0; step < 10; ++step)
                 _w.frame(nullptr);
             EXPECT_TRUE(_w.held(body).empty());
             EXPECT_TRUE(near(body->getPosition(), before, 0.001f));
         }},
        {"a moved member put back into its old group outlives its old map's release",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* walker = _w.member(_w.middle(), Vec(2100, 100));
             velko::EntityGroup* group = walker->getEntityGroup();
             _w.startAll();
             _w.frame(nullptr);
             _w.manager->moveToMap(_w.right(), walker, 0, false, nullptr);
             _w.frame(nullptr);
             _w.layerOf(_w.right())->removeSprite(walker);
             ASSERT_TRUE(group->addEntity(walker));
             _w.middle()->deinit();
             _w.frame(nullptr);
             ASSERT_NE(walker->getPhysicObject(), nullptr);
             EXPECT_TRUE(near(walker->getPhysicObject()->getPosition(), Vec(2100, 100), 0.01f));
             EXPECT_TRUE(_w.held(walker->getPhysicObject()).empty());
         }},
        {"drawing a member of a map read at an offset, not started, leaves it in place",
         [](ThreeMaps& _w, sf::RenderTarget& _target) {
             // A member at (100, 100) of its map: its sprite and its body.
             velkp::DynamicObject* written = ThreeMaps::boxBody(200.0f);
             written->setPosition(Vec(100, 100), false);
             std::ostringstream body;
             written->write(body);
             delete written;
             const std::string block = "Entity 1\n{\nSprite 1\n{\nposition { x 100 y 100 }\n}\nDynamicObject 0" +
                                       body.str().substr(body.str().find('\n')) + "}\n";
             std::istringstream in("id 9\nlayers\n{\nMapLayer 0\n{\nEntityGroup 77\n{\n" + block +
                                   "}\n}\n}\nposition { x 1000 y 0 }\n}\n");
             auto* map = new velko::Map();
             map->readMap(in);
             _w.manager->registerMap(map);
             ASSERT_EQ(map->getLayer(0, false)->getEntityGroups().size(), 1u);
             const velko::EntityGroup* group = map->getLayer(0, false)->getEntityGroups().begin()->second;
             velko::Entity* member = group->getEntities().begin()->second;
             ASSERT_TRUE(near(member->getPosition(velko::PositionWorld), Vec(1100, 100), 0.01f)) << block;
             for (int draw = 0; draw < 3; ++draw)
                 map->getLayer(0, false)->drawEntityGroups(_target);
             EXPECT_TRUE(near(member->getPosition(velko::PositionWorld), Vec(1100, 100), 0.01f)) << "before init";
             map->init();
             _w.frame(&_target);
             ASSERT_EQ(_w.held(member->getPhysicObject()).size(), 1u);
             EXPECT_TRUE(near(_w.held(member->getPhysicObject())[0]->getPosition(), Vec(1100, 100), 0.01f));
             map->deinit();
             for (int draw = 0; draw < 3; ++draw)
                 map->getLayer(0, false)->drawEntityGroups(_target);
             EXPECT_TRUE(near(member->getPosition(velko::PositionWorld), Vec(1100, 100), 0.01f)) << "after deinit";
         }},
        {"a cutscene's seek on a group member ends through the map manager's frame alone",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* member = _w.member(_w.left(), Vec(100, 100));
             velko::IdentifiableManager::getInstance()->registerObject("member", member);
             _w.startAll();
             std::unique_ptr<velko::Cutscene> seek =
                 playing("ActionEntitySeek\n{\n entityName member\n Seek\n {\n currentTarget { x 200 y 100 }\n"
                         " activateDistance 8\n }\n}\n}\n");
             // 100 pixels at 200 pixels a second: half a second of the two allowed.
             int frames = 0;
             for (; frames < 100 && !seek->isFinished(); ++frames) {
                 _w.frame(nullptr);
                 seek->update(0.02f);
             }
             EXPECT_TRUE(seek->isFinished()) << frames;
             EXPECT_TRUE(near(member->getPosition(velko::PositionWorld), Vec(200, 100), 8.0f));
         }},
        {"two deferred moves in one frame: the last wins, and the maps free the entity once",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* walker = _w.member(_w.middle(), Vec(2100, 100));
             _w.startAll();
             _w.frame(nullptr);
             _w.manager->moveToMap(_w.left(), walker, 0, true, nullptr);
             _w.manager->moveToMap(_w.right(), walker, 0, true, nullptr);
             _w.frame(nullptr);
             EXPECT_EQ(walker->getLayer(), _w.layerOf(_w.right()));
             EXPECT_EQ(_w.layersHolding(walker), 1);
             ASSERT_EQ(_w.held(walker->getPhysicObject()).size(), 1u);
         }},
        {"the cutscene that moves its hero to another map and seeks ends through the map manager's frame",
         [](ThreeMaps& _w, sf::RenderTarget& _target) {
             velko::Entity* hero = _w.member(_w.left(), Vec(300, 400));
             velko::IdentifiableManager::getInstance()->registerObject("hero", hero);
             _w.startAll();
             _w.frame(nullptr);
             std::unique_ptr<velko::Cutscene> cutscene =
                 playing("ActionChangeEntityPosition\n{\n entityName hero\n destinationMap 3\n"
                         " destinationPosition { x 4300 y 1000 }\n destinationBasis WORLD\n}\n"
                         "ActionEntitySeek\n{\n entityName hero\n Seek\n {\n currentTarget { x 4400 y 1000 }\n"
                         " activateDistance 8\n }\n}\n}\n");
             int frames = 0;
             for (; frames < 100 && !cutscene->isFinished(); ++frames) {
                 _w.frame(frames % 2 ? &_target : nullptr);
                 cutscene->update(0.02f);
             }
             EXPECT_TRUE(cutscene->isFinished()) << frames;
             EXPECT_EQ(hero->getLayer(), _w.layerOf(_w.right()));
             EXPECT_TRUE(near(hero->getPosition(velko::PositionWorld), Vec(4400, 1000), 8.0f));
             ASSERT_EQ(_w.held(hero->getPhysicObject()).size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeMaps world;
        c.run(world, *m_target);
    }
}

// A group member's collision callback moves it to another map, at once or
// deferred: the step in course goes on with the body, which then takes its
// place in the target's world.
TEST_F(EntityBodyTest, ACollisionCallbackMovesAGroupMemberToAnotherMap)
{
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        ThreeMaps w;
        velko::Entity* walker = w.member(w.left(), Vec(100, 100));
        g_callbackMove = CallbackMove{walker, w.right(), deferred, 0};
        walker->getPhysicObject()->setCallback(&moveOnCollision);
        walker->getPhysicObject()->setLinearVelocity(Vec(200, 0));
        w.startAll();
        w.world->applyPendingChanges();
        // A static wall 60 pixels to its right, in a group it collides with.
        auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 200.0f));
        wall->setPosition(Vec(160, 100), false);
        ASSERT_TRUE(w.world->addObject(wall, 900, true));
        const int memberGroup = walker->getPhysicObject()->getGroupId();
        ASSERT_TRUE(w.world->addInteraction(memberGroup, 900, true));

        for (int frame = 0; frame < 40 && g_callbackMove.moves == 0; ++frame)
            w.frame(nullptr);
        ASSERT_EQ(g_callbackMove.moves, 1);
        w.frame(nullptr);
        w.frame(nullptr);
        EXPECT_EQ(walker->getLayer(), w.layerOf(w.right()));
        EXPECT_EQ(w.layersHolding(walker), 1);
        const auto held = w.held(walker->getPhysicObject());
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0], walker->getPhysicObject());
        EXPECT_FALSE(w.world->getGroup(memberGroup)->holds(walker->getPhysicObject()));
        walker->getPhysicObject()->setCallback(nullptr);
    }
}

} // namespace
