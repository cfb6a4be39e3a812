// Collision callbacks of group members that move, delete or unload their
// entity while the world steps: the world stays sound, and after the step
// the entity has one body that the world steps while its map is started.
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "entitybodyhelpers.h"
#include "particletesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/colliderobject.h"

#include <cstdlib>
#include <functional>

namespace {

using bodytest::ThreeMaps;
using bodytest::Vec;

using EntityCallbackTest = bodytest::EntityFixture;

// What the walker's callback does, once.
velko::Entity* g_walker = nullptr;
std::function<void()> g_act;
int g_acted = 0;

void actOnCollision(velkp::PhysicObject* _self, velkp::PhysicObject*)
{
    if (!g_walker || !g_act)
        return;
    const velkp::PhysicObject* body = g_walker->getPhysicObject();
    if (_self != body && _self->getSourceObject() != body)
        return;
    ++g_acted;
    auto act = std::move(g_act);
    g_act = nullptr;
    act();
}

// A walker of the left map at (100, 100) running right at 200 px/s into a
// static wall 60 px away, in a group that collides with it; a second wall
// just behind the first, so that the walker is told twice in one step.
velko::Entity* walkerOntoWalls(ThreeMaps& _w)
{
    velko::Entity* walker = _w.member(_w.left(), Vec(100, 100));
    walker->getPhysicObject()->setCallback(&actOnCollision);
    walker->getPhysicObject()->setLinearVelocity(Vec(200, 0));
    _w.startAll();
    _w.world->applyPendingChanges();
    for (float x : {160.0f, 140.0f}) {
        auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 200.0f));
        wall->setPosition(Vec(x, 100 + (x - 150.0f)), false);
        _w.world->addObject(wall, 900, true);
    }
    _w.world->addInteraction(walker->getPhysicObject()->getGroupId(), 900, true);
    return walker;
}

// Entities the three maps' layers hold: sprites, list entities and group
// members (one in two of them counts twice).
std::size_t entitiesOnLayers(const ThreeMaps& _w)
{
    std::size_t count = 0;
    for (const velko::Map* map : _w.maps)
        for (const velko::MapLayer* layer : map->getLayers()) {
            count += layer->getSprites().size() + layer->getEntities().size();
            for (const auto& [id, group] : layer->getEntityGroups())
                count += group->getEntities().size();
        }
    return count;
}

TEST_F(EntityCallbackTest, ACallbackDeletesMovesOrUnloadsItsEntity)
{
    struct Case {
        const char* name;
        std::function<void(ThreeMaps&, velko::Entity*&)> act;  // from the walker's callback
        bool walkerLives;
        velko::Map* (ThreeMaps::*endsIn)() const;  // null: still a member, no layer check
        bool bodyInWorld;
    };
    const Case cases[] = {
        {"deletes its entity", [](ThreeMaps&, velko::Entity*& _walker) {
             delete _walker;
             _walker = nullptr;
         },
         false, nullptr, false},
        {"moves it deferred twice: the last wins",
         [](ThreeMaps& _w, velko::Entity*& _walker) {
             _w.manager->moveToMap(_w.middle(), _walker, 0, true, nullptr);
             _w.manager->moveToMap(_w.right(), _walker, 0, true, nullptr);
         },
         true, &ThreeMaps::right, true},
        {"moves it at once twice: the last wins",
         [](ThreeMaps& _w, velko::Entity*& _walker) {
             _w.manager->moveToMap(_w.middle(), _walker, 0, false, nullptr);
             _w.manager->moveToMap(_w.right(), _walker, 0, false, nullptr);
         },
         true, &ThreeMaps::right, true},
        {"unloads its own map", [](ThreeMaps& _w, velko::Entity*&) { _w.left()->deinit(); }, true, nullptr,
         false},
        {"moves it to a map it then unloads",
         [](ThreeMaps& _w, velko::Entity*& _walker) {
             _w.manager->moveToMap(_w.right(), _walker, 0, false, nullptr);
             _w.right()->deinit();
         },
         true, &ThreeMaps::right, false},
        {"moves it, and its map is unloaded and started again",
         [](ThreeMaps& _w, velko::Entity*& _walker) {
             _w.manager->moveToMap(_w.right(), _walker, 0, true, nullptr);
             _w.left()->deinit();
             _w.left()->init();
         },
         true, &ThreeMaps::right, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ThreeMaps w;
            velko::Entity* walker = walkerOntoWalls(w);
            g_walker = walker;
            g_acted = 0;
            g_act = [&] { c.act(w, walker); };
            for (int frame = 0; frame < 40 && g_acted == 0; ++frame)
                w.frame(nullptr);
            ASSERT_EQ(g_acted, 1);
            g_walker = walker;
            for (int frame = 0; frame < 5; ++frame)
                w.frame(nullptr);
            // The two walls and the walker's body while it is placed.
            EXPECT_EQ(w.world->getObjectCount(), 2 + (c.bodyInWorld ? 1 : 0));
            EXPECT_EQ(entitiesOnLayers(w), c.walkerLives ? 1u : 0u);
            if (c.walkerLives) {
                ASSERT_TRUE(walker);
                if (c.endsIn) {
                    EXPECT_EQ(walker->getLayer(), w.layerOf((w.*c.endsIn)()));
                    EXPECT_EQ(w.layersHolding(walker), 1);
                }
                const auto held = w.held(walker->getPhysicObject());
                EXPECT_EQ(held.size(), c.bodyInWorld ? 1u : 0u);
                if (c.bodyInWorld && held.size() == 1u) {
                    EXPECT_EQ(held[0], walker->getPhysicObject());
                }
                walker->getPhysicObject()->setCallback(nullptr);
            }
            g_walker = nullptr;
            g_act = nullptr;
        }
    }
}

// The same move and deletion between frames, for comparison with the
// callback's.
TEST_F(EntityCallbackTest, AMemberMovedThenDeletedBetweenFrames)
{
    ThreeMaps w;
    velko::Entity* walker = walkerOntoWalls(w);
    walker->getPhysicObject()->setLinearVelocity(Vec());
    for (int frame = 0; frame < 10; ++frame)
        w.frame(nullptr);
    w.manager->moveToMap(w.right(), walker, 0, false, nullptr);
    EXPECT_EQ(w.layersHolding(walker), 1);
    EXPECT_EQ(entitiesOnLayers(w), 1u);
    EXPECT_EQ(w.world->getObjectCount(), 3);
    delete walker;
    for (int frame = 0; frame < 5; ++frame)
        w.frame(nullptr);
    // No layer holds it, and the world holds the two walls alone.
    EXPECT_EQ(entitiesOnLayers(w), 0u);
    EXPECT_EQ(w.world->getObjectCount(), 2);
}

// A map with a static wall, unloaded from a collision callback (or between
// frames) and deleted right after the step: the world's copy of its wall
// leaves the world with it.
TEST_F(EntityCallbackTest, AMapUnloadedThenDeletedTakesItsWallsOut)
{
    for (const bool fromCallback : {false, true}) {
        SCOPED_TRACE(fromCallback ? "from a callback" : "between frames");
        ThreeMaps w;
        auto* walls = new velkp::PhysicGroup(950);
        auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 200.0f));
        wall->setPosition(Vec(500, 100), false);
        walls->addObject(wall);
        ASSERT_TRUE(w.layerOf(w.right())->addPhysicGroup(walls));
        velko::Entity* walker = walkerOntoWalls(w);
        w.frame(nullptr);
        ASSERT_EQ(w.held(wall).size(), 1u);
        g_walker = walker;
        g_acted = 0;
        g_act = [&] { w.right()->deinit(); };
        if (fromCallback) {
            for (int frame = 0; frame < 40 && g_acted == 0; ++frame)
                w.frame(nullptr);
            ASSERT_EQ(g_acted, 1);
        } else {
            g_act();
            g_act = nullptr;
        }
        velko::Map* right = w.right();
        w.manager->unregisterMap(right);
        w.maps[2] = nullptr;
        delete right;
        int copies = 0;
        for (int frame = 0; frame < 3; ++frame) {
            w.world->update(0.02f);
            copies = 0;
            for (const auto& [groupId, group] : w.world->getGroups())
                copies += groupId == 950 ? group->getObjectCount() : 0;
        }
        EXPECT_EQ(copies, 0);
        walker->getPhysicObject()->setCallback(nullptr);
        g_walker = nullptr;
        g_act = nullptr;
    }
}

} // namespace
