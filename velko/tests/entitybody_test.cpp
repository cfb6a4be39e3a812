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
#include "velko/environment/camera.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/segment.h"
#include "velkp/physics/colliderobject.h"
#include "utils/scriptmanager.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using bodytest::near;
using bodytest::ThreeMaps;
using bodytest::Vec;

// The text is the inside of a cutscene block: the actions, then the brace that closes the block,
// with no opening one. The cutscene comes back already started but nothing advances it by itself;
// the caller owns it and has to call update, as the cases do with 0.02 s a frame.
std::unique_ptr<velko::Cutscene> playing(const std::string& _body)
{
    std::istringstream in(_body);
    auto cutscene = std::make_unique<velko::Cutscene>();
    cutscene->read(in);
    cutscene->play();
    return cutscene;
}

// A window for the frames that draw the entity groups; fixed frames of 20 ms.
using EntityBodyTest = bodytest::EntityFixture;

// What a collision callback does: the entity it moves and where.
struct CallbackMove {
    // Has to be set, with a body, before moveOnCollision is installed: the callback dereferences
    // it without a null check.
    velko::Entity* entity = nullptr;
    velko::Map* target = nullptr;
    // Passed straight on as moveToMap's fourth argument: false moves at once, true leaves the move
    // for the frame.
    bool deferred = false;
    // Doubles as the guard that lets one move through and as the signal that ends the test's frame
    // loop.
    int moves = 0;
};
// The callback's signature carries the two colliding objects and nothing else, so whatever it
// needs travels through this global. The test refills it before each run, which also puts the
// count back to 0.
CallbackMove g_callbackMove;

// Runs inside the world's step, so moveToMap is called here while the world is still working
// through its collisions.
void moveOnCollision(velkp::PhysicObject* _self, velkp::PhysicObject*)
{
    const velkp::PhysicObject* body = g_callbackMove.entity->getPhysicObject();
    // The collision may be reported by the body itself or by an object whose source is that body;
    // both count as the entity's. Once a move is made, later contacts return here, so a body still
    // touching the wall doesn't move twice.
    if (g_callbackMove.moves > 0 || (_self != body && _self->getSourceObject() != body))
        return;
    // Counted before the move, so a collision reported from within moveToMap would already find
    // the guard closed.
    ++g_callbackMove.moves;
    velko::MapManager::getInstance()->moveToMap(g_callbackMove.target, g_callbackMove.entity, 0,
                                                g_callbackMove.deferred, nullptr);
}

// Each case failed before the entity's body became the one the world steps.
TEST_F(EntityBodyTest, OneBodyCountsWhoeverMovesTeleportsOrDrawsIt)
{
    // The run functions return void because gtest's ASSERT macros leave by a plain return. A
    // failed ASSERT therefore ends its own case, and the loop goes on with the next one.
    struct Case {
        const char* name;
        std::function<void(ThreeMaps&, sf::RenderTarget&)> run;
    };
    const Case cases[] = {
        {"a teleport of a started map's member stays, drawn or not",
         [](ThreeMaps& _w, sf::RenderTarget& _target) {
             velko::Entity* walker = _w.member(_w.middle(), Vec(2100, 100));
             // The script knows the entity by name alone, so it has to be registered under the
             // name the script uses before the cutscene is updated.
             velko::IdentifiableManager::getInstance()->registerObject("walker", walker);
             _w.startAll();
             // One frame before the teleport lets the body enter the world first; the case is
             // about a body the world already steps.
             _w.frame(nullptr);
             std::unique_ptr<velko::Cutscene> teleport =
                 playing("ActionChangeEntityPosition\n{\n entityName walker\n"
                         " destinationPosition { x 2400 y 300 }\n destinationBasis WORLD\n}\n}\n");
             // A single tick is enough for the position change; the cutscene isn't updated again,
             // so the frames that follow have to keep the place by themselves.
             teleport->update(0.02f);
             // Two frames without a target, then two that draw. The second frame of each pair
             // shows whether the first one wrote an older position back over the teleport.
             for (sf::RenderTarget* drawn : {static_cast<sf::RenderTarget*>(nullptr), &_target}) {
                 _w.frame(drawn);
                 _w.frame(drawn);
                 EXPECT_TRUE(near(walker->getPosition(velko::PositionWorld), Vec(2400, 300), 0.01f));
                 // The entity's position and the body's are checked apart: the entity could report
                 // the new place while the world still steps a body at the old one.
                 const auto held = _w.held(walker->getPhysicObject());
                 ASSERT_EQ(held.size(), 1u);
                 EXPECT_TRUE(near(held[0]->getPosition(), Vec(2400, 300), 0.01f));
             }
         }},
        {"a moved member's body leaves the old map's group and goes with the target's start",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* walker = _w.member(_w.middle(), Vec(2100, 100), 100.0f);
             // Read before the move, since the last check asks about the group the body has left,
             // not the one it has by then.
             const int oldGroup = walker->getPhysicObject()->getGroupId();
             _w.startAll();
             _w.frame(nullptr);
             _w.manager->moveToMap(_w.right(), walker, 0, false, nullptr);
             _w.frame(nullptr);
             velkp::DynamicObject* body = walker->getPhysicObject();
             ASSERT_EQ(_w.held(body).size(), 1u);
             // One body isn't enough: it has to be the very object the entity points to, not
             // another one in its place.
             EXPECT_EQ(_w.held(body)[0], body);
             // The old group has to exist still, because the next check calls holds on it.
             ASSERT_NE(_w.world->getGroup(oldGroup), nullptr);
             EXPECT_FALSE(_w.world->getGroup(oldGroup)->holds(body)) << "collides by the old map's rules";
             // Both maps released: the world holds nothing for it, and it
             // stays put at 100 pixels a second.
             body->setLinearVelocity(Vec(100, 0));
             _w.right()->deinit();
             _w.middle()->deinit();
             _w.frame(nullptr);
             // Taken after the frame that follows the release, so only later motion counts. Were
             // the body still stepped, ten frames of 20 ms at 100 pixels a second would carry it
             // 20 pixels, against a tolerance of 0.001.
             const Vec before = body->getPosition();
             for (int step = 0; step < 10; ++step)
                 _w.frame(nullptr);
             EXPECT_TRUE(_w.held(body).empty());
             EXPECT_TRUE(near(body->getPosition(), before, 0.001f));
         }},
        {"a moved member put back into its old group outlives its old map's release",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* walker = _w.member(_w.middle(), Vec(2100, 100));
             // Kept before the move, because the move takes the walker out of this group and the
             // case needs it to put the walker back.
             velko::EntityGroup* group = walker->getEntityGroup();
             _w.startAll();
             _w.frame(nullptr);
             _w.manager->moveToMap(_w.right(), walker, 0, false, nullptr);
             _w.frame(nullptr);
             // The move filed the walker as a sprite of the right map's layer. It leaves that
             // layer before it joins the group again, so that one holder alone has it.
             _w.layerOf(_w.right())->removeSprite(walker);
             ASSERT_TRUE(group->addEntity(walker));
             // The map being released is the one the group belongs to, while the walker's last
             // move led elsewhere: the release has to leave the entity its body and its place, and
             // the world without it.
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
             // In the map's own coordinates: the map's offset of 1000 isn't part of what is
             // written, and the member should still come out at 1100 in the world.
             written->setPosition(Vec(100, 100), false);
             std::ostringstream body;
             // The body is created for its text alone; the entity read below gets a body of its
             // own from it, so this one can be deleted right away.
             written->write(body);
             delete written;
             // The first line of the written body is cut off at its line break and replaced by the
             // DynamicObject 0 header, which leaves the body's own block to follow the sprite's
             // inside the entity.
             const std::string block = "Entity 1\n{\nSprite 1\n{\nposition { x 100 y 100 }\n}\nDynamicObject 0" +
                                       body.str().substr(body.str().find('\n')) + "}\n";
             // The map's position comes after its layers, so the member is read before the offset
             // is known. The last brace closes the map's block, whose opening one isn't in the
             // text, just as with the cutscenes.
             std::istringstream in("id 9\nlayers\n{\nMapLayer 0\n{\nEntityGroup 77\n{\n" + block +
                                   "}\n}\n}\nposition { x 1000 y 0 }\n}\n");
             auto* map = new velko::Map();
             map->readMap(in);
             _w.manager->registerMap(map);
             // The group and the member are taken with begin() below, which needs both containers
             // to hold something.
             ASSERT_EQ(map->getLayer(0, false)->getEntityGroups().size(), 1u);
             const velko::EntityGroup* group = map->getLayer(0, false)->getEntityGroups().begin()->second;
             velko::Entity* member = group->getEntities().begin()->second;
             // 100 in the map plus the map's 1000 gives 1100. The text goes out with a failure,
             // since a wrong place here points to the reading and not to the drawing.
             ASSERT_TRUE(near(member->getPosition(velko::PositionWorld), Vec(1100, 100), 0.01f)) << block;
             // Drawn three times because an offset added on each draw would pile up: 2100 after
             // the first, 4100 after the third.
             for (int draw = 0; draw < 3; ++draw)
                 map->getLayer(0, false)->drawEntityGroups(_target);
             EXPECT_TRUE(near(member->getPosition(velko::PositionWorld), Vec(1100, 100), 0.01f)) << "before init";
             // The same member now goes through a start and a release, with the place checked at
             // each stage: 1100 has to hold before, during and after.
             map->init();
             _w.frame(&_target);
             ASSERT_EQ(_w.held(member->getPhysicObject()).size(), 1u);
             EXPECT_TRUE(near(_w.held(member->getPhysicObject())[0]->getPosition(), Vec(1100, 100), 0.01f));
             map->deinit();
             // Released, the map is again one the world holds nothing for, so the drawing is
             // repeated under the conditions of the first three draws.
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
             // The limit of 100 frames is two seconds. The seek needs about 25 frames, 100 pixels
             // at 4 a frame, so a seek that makes no headway ends the loop and fails the check
             // below.
             for (; frames < 100 && !seek->isFinished(); ++frames) {
                 _w.frame(nullptr);
                 // The cutscene is ticked after the frame, so it judges the distance from where
                 // that frame left the member. Nothing else in the case drives the entity.
                 seek->update(0.02f);
             }
             EXPECT_TRUE(seek->isFinished()) << frames;
             // The tolerance equals the script's activateDistance: the seek may end anywhere
             // within 8 pixels of its target.
             EXPECT_TRUE(near(member->getPosition(velko::PositionWorld), Vec(200, 100), 8.0f));
         }},
        {"two deferred moves in one frame: the last wins, and the maps free the entity once",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* walker = _w.member(_w.middle(), Vec(2100, 100));
             _w.startAll();
             _w.frame(nullptr);
             // No frame runs between the two calls, so the first move is still waiting when the
             // second one is asked for.
             _w.manager->moveToMap(_w.left(), walker, 0, true, nullptr);
             _w.manager->moveToMap(_w.right(), walker, 0, true, nullptr);
             _w.frame(nullptr);
             EXPECT_EQ(walker->getLayer(), _w.layerOf(_w.right()));
             // The walker must not stay in the left map's layer or in the one it came from.
             // Nothing in the case deletes it, so a second holder would show as a second deletion
             // when the maps go.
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
                 // Even frames run undrawn and odd ones draw, so a drawing that disturbed the body
                 // would hinder the seek.
                 _w.frame(frames % 2 ? &_target : nullptr);
                 cutscene->update(0.02f);
             }
             EXPECT_TRUE(cutscene->isFinished()) << frames;
             EXPECT_EQ(hero->getLayer(), _w.layerOf(_w.right()));
             EXPECT_TRUE(near(hero->getPosition(velko::PositionWorld), Vec(4400, 1000), 8.0f));
             ASSERT_EQ(_w.held(hero->getPhysicObject()).size(), 1u);
         }},
    };
    // Each case gets its own three maps, which go at the end of the turn, before the next case
    // builds its own.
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
    // The whole scene is built anew for each mode, because the first collision changes the
    // walker's map and uses up the callback's one move.
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        ThreeMaps w;
        velko::Entity* walker = w.member(w.left(), Vec(100, 100));
        g_callbackMove = CallbackMove{walker, w.right(), deferred, 0};
        walker->getPhysicObject()->setCallback(&moveOnCollision);
        walker->getPhysicObject()->setLinearVelocity(Vec(200, 0));
        w.startAll();
        // What the start left waiting is applied before the wall and the group interaction are
        // added, so the member's group is settled when its id is read below.
        w.world->applyPendingChanges();
        // A static wall 60 pixels to its right, in a group it collides with.
        auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 200.0f));
        wall->setPosition(Vec(160, 100), false);
        // The wall gets a group of its own, 900, and touches nothing until that group is told to
        // interact with the member's.
        ASSERT_TRUE(w.world->addObject(wall, 900, true));
        const int memberGroup = walker->getPhysicObject()->getGroupId();
        ASSERT_TRUE(w.world->addInteraction(memberGroup, 900, true));

        // At 200 pixels a second a frame covers 4 pixels, so 40 frames allow 160, well beyond the
        // 60 to the wall's centre. Without a collision the loop ends with the count at 0 and the
        // next check fails.
        for (int frame = 0; frame < 40 && g_callbackMove.moves == 0; ++frame)
            w.frame(nullptr);
        ASSERT_EQ(g_callbackMove.moves, 1);
        // The callback ran in the middle of a step; these frames let a deferred move land and the
        // body settle into the target's group before anything is checked.
        w.frame(nullptr);
        w.frame(nullptr);
        EXPECT_EQ(walker->getLayer(), w.layerOf(w.right()));
        EXPECT_EQ(w.layersHolding(walker), 1);
        const auto held = w.held(walker->getPhysicObject());
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0], walker->getPhysicObject());
        // The body has to be gone from the group that collides with the wall, not merely present
        // in another one.
        EXPECT_FALSE(w.world->getGroup(memberGroup)->holds(walker->getPhysicObject()));
        // Cleared while the walker still exists: the global keeps its pointer to the walker after
        // this round's maps are gone.
        walker->getPhysicObject()->setCallback(nullptr);
    }
}

// What a collision callback does to the entity whose body collides.
struct CallbackPlan {
    // An act that deletes the entity, or hands it over for deletion, has to set this to null
    // first; actOnCollision looks at it again after the act.
    velko::Entity* entity = nullptr;
    // May capture locals of the test by reference. It stays in the global after they are gone, and
    // a call count above 0 keeps it from being run again.
    std::function<void(velko::Entity*)> act;
    int calls = 0;
    // The body's place just before the act and, below, just after it, both read within the same
    // callback, so the step's own motion doesn't enter into the difference.
    Vec before;
    Vec after;
};
// Global for the same reason as g_callbackMove; runIntoWall replaces it whole, so a count or an
// entity from an earlier run doesn't carry over.
CallbackPlan g_plan;

// Stricter than moveOnCollision: it answers to the entity's body itself and not to an object that
// has the body as its source.
void actOnCollision(velkp::PhysicObject* _self, velkp::PhysicObject*)
{
    // The order matters: the count and the null check come before the entity is dereferenced, so
    // once a deleting act has run, further contacts return without touching it.
    if (g_plan.calls > 0 || !g_plan.entity || _self != g_plan.entity->getPhysicObject())
        return;
    ++g_plan.calls;
    // A copy of the pointer, because the act may set the one in the plan to null while it runs.
    velko::Entity* entity = g_plan.entity;
    g_plan.before = entity->getPhysicObject()->getPosition();
    g_plan.act(entity);
    // Read through the plan and not through the local copy, which may point to a deleted entity by
    // now. With the entity gone, after takes the value of before, so that it doesn't look like a
    // jump.
    g_plan.after = g_plan.entity && g_plan.entity->getPhysicObject() ? g_plan.entity->getPhysicObject()->getPosition()
                                                                     : g_plan.before;
}

// A member of the left map (or what _make makes) heading right at 200 px/s into a static wall 60
// px away, its callback set; frames until the callback ran.
velko::Entity* runIntoWall(ThreeMaps& _w, std::function<void(velko::Entity*)> _act,
                           std::function<velko::Entity*(ThreeMaps&)> _make = nullptr)
{
    // Whatever _make returns has to have a body already, since the callback and the velocity are
    // set on it right away.
    velko::Entity* walker = _make ? _make(_w) : _w.member(_w.left(), Vec(100, 100));
    // Done before the maps start, with the count at 0, so the first collision of this run is the
    // one that acts.
    g_plan = CallbackPlan{walker, std::move(_act), 0, Vec(), Vec()};
    walker->getPhysicObject()->setCallback(&actOnCollision);
    walker->getPhysicObject()->setLinearVelocity(Vec(200, 0));
    _w.startAll();
    _w.world->applyPendingChanges();
    auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 200.0f));
    wall->setPosition(Vec(160, 100), false);
    // Results aren't checked here. If the wall or the interaction were missing the callback
    // wouldn't run, and the callers' check that calls is 1 would fail.
    _w.world->addObject(wall, 900, true);
    _w.world->addInteraction(walker->getPhysicObject()->getGroupId(), 900, true);
    // Stops right after the frame in which the callback ran, so the callers look at the world as
    // that step left it. The limit of 40 frames is 160 pixels of travel.
    for (int frame = 0; frame < 40 && g_plan.calls == 0; ++frame)
        _w.frame(nullptr);
    // May point to an entity the act has deleted; callers whose act deletes must not dereference
    // it.
    return walker;
}

// The three maps unregistered and deleted, the current one first.
void deleteAllMaps(ThreeMaps& _w)
{
    // The manager has to let go of the current map before that map is deleted, or the next frame
    // would start from a freed one.
    _w.manager->setCurrentMap(nullptr);
    // All three are unregistered before the first is deleted, so the manager knows none of them
    // while they go one by one.
    for (velko::Map* map : _w.maps)
        _w.manager->unregisterMap(map);
    // By reference, so that null is written into the ThreeMaps slot itself and the slot isn't left
    // pointing to a deleted map.
    for (velko::Map*& map : _w.maps) {
        delete map;
        map = nullptr;
    }
}

// The middle map deinitialised, unregistered, deleted and replaced by an
// empty one; a frame.
void replaceMiddleMap(ThreeMaps& _w)
{
    _w.middle()->deinit();
    // Held in a local because the slot is given a new map below, after which middle() no longer
    // returns this one.
    velko::Map* middle = _w.middle();
    // The middle map may be the current one, so another takes its place before it is unregistered
    // and deleted.
    _w.manager->setCurrentMap(_w.left());
    _w.manager->unregisterMap(middle);
    delete middle;
    // Fills the slot again with an empty map of the same id, so that middle() and loops over the
    // maps keep working after the deletion.
    _w.maps[1] = new velko::Map(2);
    _w.maps[1]->getLayer(0, true);
    // The callers check the world right afterwards; the frame lets it act on the map's departure
    // first.
    _w.frame(nullptr);
}

std::size_t bodiesInWorld(const velkp::PhysicManager& _world)
{
    // Adds up the groups' members, static ones included, so a wall counts as 1 and a body that
    // sits in two groups counts as 2. That second property is what exposes a stray entry.
    std::size_t count = 0;
    for (const auto& [groupId, group] : _world.getGroups())
        count += group->getObjects().size();
    return count;
}

// A collision callback moves or deletes its entity; the step goes on, the
// frames go on, the maps go; the body stays where the step has it.
TEST_F(EntityBodyTest, ACollisionCallbackThatMovesOrDeletesLeavesOneBody)
{
    // The act runs inside the collision callback, the check after the frame in which it ran. The
    // walker given to the check may be deleted already, depending on the act.
    struct Case {
        const char* name;
        std::function<void(velko::Entity*, ThreeMaps&)> act;
        std::function<void(ThreeMaps&, velko::Entity*)> check;
    };
    auto stays = [](ThreeMaps& _w, velko::Entity* _walker) {
        // The move has to leave the body's place alone while the step is still using it; both
        // positions come from within the callback.
        EXPECT_TRUE(near(g_plan.after, g_plan.before, 0.01f))
            << "body at (" << g_plan.before.getX() << ", " << g_plan.before.getY() << ") in the callback, ("
            << g_plan.after.getX() << ", " << g_plan.after.getY() << ") after the move";
        _w.frame(nullptr);
        _w.frame(nullptr);
        ASSERT_EQ(_w.held(_walker->getPhysicObject()).size(), 1u);
        // Two frames later the entity and its body must still agree, which they wouldn't if the
        // move had left the entity with a position of its own.
        EXPECT_TRUE(
            near(_walker->getPosition(velko::PositionWorld), _walker->getPhysicObject()->getPosition(), 0.01f));
        // The body came in at 200 to the right, so a bounce can send it back at up to 200. The
        // limit of -250 leaves some margin and fails on a collision that adds speed.
        EXPECT_GT(_walker->getPhysicObject()->getLinearVelocity().getX(), -250.0f);
        // This check is used where the walker survives, so it can still be dereferenced here; the
        // callback goes before the maps do.
        _walker->getPhysicObject()->setCallback(nullptr);
    };
    // Moved twice (to the right map, perhaps not started, then the middle
    // one), then deleted: nothing filed, nothing freed twice.
    auto twiceThenDelete = [](bool _deferred, bool _deinitTarget) {
        // The flags are captured by value, since the inner function runs long after the outer one
        // has returned.
        return [_deferred, _deinitTarget](velko::Entity* _e, ThreeMaps& _w) {
            // With the first target released, the first move leads to a map the world holds
            // nothing for, and the second one then leads to a started map.
            if (_deinitTarget)
                _w.right()->deinit();
            _w.manager->moveToMap(_w.right(), _e, 0, _deferred, nullptr);
            _w.manager->moveToMap(_w.middle(), _e, 0, _deferred, nullptr);
            // Set to null before the deletion, so that actOnCollision doesn't read the body of a
            // freed entity once the act returns.
            g_plan.entity = nullptr;
            delete _e;
        };
    };
    // The entity parameter is unnamed because the entity is gone by now. A layer that still listed
    // it would hold a dangling pointer, so every layer of the three maps has to be without
    // sprites.
    auto nothingFiled = [](ThreeMaps& _w, velko::Entity*) {
        _w.frame(nullptr);
        _w.frame(nullptr);
        for (velko::Map* map : _w.maps)
            for (velko::MapLayer* layer : map->getLayers())
                EXPECT_TRUE(layer->getSprites().empty());
    };
    const Case cases[] = {
        {"a move at once keeps the body where the step has it",
         [](velko::Entity* _e, ThreeMaps& _w) { _w.manager->moveToMap(_w.middle(), _e, 0, false, nullptr); }, stays},
        {"a deferred move keeps the body where the step has it",
         [](velko::Entity* _e, ThreeMaps& _w) { _w.manager->moveToMap(_w.middle(), _e, 0, true, nullptr); }, stays},
        {"the callback deletes its entity's group, which the layer read",
         [](velko::Entity* _e, ThreeMaps&) {
             // The group's deletion takes the entity with it, so the plan lets go of the entity
             // first.
             g_plan.entity = nullptr;
             velko::EntityGroup* group = _e->getEntityGroup();
             // The layer forgets the group before it is deleted; otherwise it would still list a
             // freed group in the next frame and when its map goes.
             group->getLayer()->forgetEntityGroup(group);
             deleteEntityGroup(group, false);
         },
         [](ThreeMaps& _w, velko::Entity*) {
             _w.frame(nullptr);
             _w.frame(nullptr);
             // Counted over all groups and not looked up by body, since the body is gone and there
             // is nothing left to look up.
             EXPECT_EQ(bodiesInWorld(*_w.world), 1u) << "the wall alone";
         }},
        {"moved deferred twice, the first target not started, then deleted", twiceThenDelete(true, true),
         nothingFiled},
        {"moved deferred twice, both started, then deleted", twiceThenDelete(true, false), nothingFiled},
        {"moved at once twice, the first target not started, then deleted", twiceThenDelete(false, true),
         nothingFiled},
        {"moved at once twice, both started, then deleted", twiceThenDelete(false, false), nothingFiled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeMaps w;
        // The closure refers to this turn's map set and case. It stays in the plan after the turn
        // ends, but the count is 1 by then, and runIntoWall replaces it before the maps of the
        // next turn are stepped.
        velko::Entity* walker = runIntoWall(w, [&w, &c](velko::Entity* _e) { c.act(_e, w); });
        // Without the collision, before and after would both still be zero vectors and the stays
        // check would pass its first comparison for no reason.
        ASSERT_EQ(g_plan.calls, 1);
        c.check(w, walker);
        // The maps go while the world lives on, and the frame after it steps the world once
        // without them: whatever a map left behind would be touched there.
        deleteAllMaps(w);
        w.frame(nullptr);
    }
}

// Maps that go, groups copied or used as templates, a map moved after its
// start, a deferred move outside the frame, a body replaced, a map saved:
// the world holds one body per entity of a started map, where the entity
// stands.
TEST_F(EntityBodyTest, OneBodyPerEntityWhenMapsGoMoveOrAreCopied)
{
    struct Case {
        const char* name;
        std::function<void(ThreeMaps&, sf::RenderTarget&)> run;
    };
    const Case cases[] = {
        {"an entity of a layer's entity list outlives its map",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             // The layer lists this entity but the case owns it and deletes it at the end, after
             // the map it was filed in is long gone.
             auto* listed = new velko::Entity();
             listed->setPhysicObject(ThreeMaps::boxBody(200.0f));
             _w.layerOf(_w.middle())->addEntity(listed);
             listed->setPosition(Vec(2100, 100), velko::PositionWorld);
             _w.startAll();
             _w.frame(nullptr);
             ASSERT_EQ(_w.held(listed->getPhysicObject()).size(), 1u);
             replaceMiddleMap(_w);
             EXPECT_TRUE(_w.held(listed->getPhysicObject()).empty());
             // The map it hung from is deleted, so a parent left in place would be a dangling
             // pointer that world positions are computed through.
             EXPECT_EQ(listed->getParent(), nullptr);
             EXPECT_TRUE(near(listed->getPosition(velko::PositionWorld), Vec(2100, 100), 0.01f));
             // Moving an entity that belongs to no map must not bring its body back into the
             // world, so the lookup is repeated after a frame.
             listed->setPosition(Vec(2200, 100), velko::PositionWorld);
             _w.frame(nullptr);
             EXPECT_TRUE(_w.held(listed->getPhysicObject()).empty());
             delete listed;
         }},
        {"a group its caller filed outlives its map",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             auto* entity = new velko::Entity();
             entity->setPhysicObject(ThreeMaps::boxBody(200.0f));
             auto* owned = new velko::EntityGroup();
             owned->addEntity(entity);
             // The caller files the group and, on the next line, its physic group, in two separate
             // calls. It also keeps ownership: the case deletes the group after the map has gone.
             _w.layerOf(_w.middle())->addEntityGroup(owned);
             _w.layerOf(_w.middle())->addPhysicGroup(owned->getPhysicGroup());
             entity->setPosition(Vec(2100, 100), velko::PositionWorld);
             _w.startAll();
             _w.frame(nullptr);
             // Makes sure the body was in the world at all, or the empty lookup after the map's
             // deletion would prove nothing.
             ASSERT_EQ(_w.held(entity->getPhysicObject()).size(), 1u);
             replaceMiddleMap(_w);
             EXPECT_TRUE(_w.held(entity->getPhysicObject()).empty());
             EXPECT_TRUE(near(entity->getPosition(velko::PositionWorld), Vec(2100, 100), 0.01f));
             deleteEntityGroup(owned, false);
         }},
        {"a copied entity group brings no stray body",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* member = _w.member(_w.left(), Vec(100, 100));
             // Copied before the start, so neither the original's body nor the copy's is in the
             // world yet.
             auto* copy = new velko::EntityGroup(*member->getEntityGroup());
             ASSERT_EQ(copy->getEntities().size(), 1u);
             velko::Entity* copied = copy->getEntities().begin()->second;
             ASSERT_NE(copy->getPhysicGroup(), nullptr);
             // The copy's physic group has to hold the copied entity's body and nothing more; two
             // here would mean that another body came along with the copy.
             EXPECT_EQ(copy->getPhysicGroup()->getObjects().size(), 1u);
             // The case doesn't delete the copy: from here on it belongs to the layer it was added
             // to.
             _w.layerOf(_w.right())->addChild("EntityGroup", copy);
             _w.startAll();
             _w.frame(nullptr);
             _w.frame(nullptr);
             EXPECT_EQ(_w.held(member->getPhysicObject()).size(), 1u);
             EXPECT_EQ(_w.held(copied->getPhysicObject()).size(), 1u);
             // One for the member and one for its copy. The two lookups above can't see a body
             // that belongs to no entity; the total can.
             EXPECT_EQ(bodiesInWorld(*_w.world), 2u);
         }},
        {"a map using an entity group template holds one body per member",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             // Defines a template named squad with one member. The map text below writes squad
             // where it would otherwise write EntityGroup, and gets the group from the template.
             std::istringstream templates("template EntityGroup squad\n{\nEntity 1\n{\nSprite 1\n{\n"
                                          "position { x 100 y 100 }\n}\nDynamicObject 0\n{\nisActive 1\n"
                                          "maxSpeed 200\n}\n}\n}\n");
             ScriptManager* scripts = ScriptManager::getInstance();
             tools::Scriptable* last = scripts->loadScriptStream(templates, "squads");
             // The loaded object is deleted only if the script manager doesn't own it, since
             // deleting an owned one here would free it twice.
             if (!scripts->ownsObject(last))
                 delete last;
             std::istringstream in("id 9\nlayers\n{\nMapLayer 0\n{\nsquad\n{\n}\n}\n}\n}\n");
             auto* map = new velko::Map();
             map->readMap(in);
             _w.manager->registerMap(map);
             ASSERT_EQ(map->getLayer(0, false)->getEntityGroups().size(), 1u);
             const velko::EntityGroup* group = map->getLayer(0, false)->getEntityGroups().begin()->second;
             ASSERT_EQ(group->getEntities().size(), 1u);
             map->init();
             _w.frame(nullptr);
             EXPECT_EQ(_w.held(group->getEntities().begin()->second->getPhysicObject()).size(), 1u);
             // The three maps of the fixture are empty in this case, so the total must be 1; a
             // body of the template itself entering the world would make it 2.
             EXPECT_EQ(bodiesInWorld(*_w.world), 1u);
         }},
        {"a map moved after its start moves its members' and its plain entities' bodies alike",
         [](ThreeMaps& _w, sf::RenderTarget& _target) {
             velko::Entity* member = _w.member(_w.middle(), Vec(2100, 100));
             velko::Entity* plain = _w.plain(_w.middle(), Vec(2300, 100), true);
             _w.startAll();
             _w.frame(nullptr);
             // Done while the map is started, so the bodies are already in the world and have to
             // be shifted there, not just placed at the next start.
             _w.middle()->setPosition(2500, 0);
             // Drawn, and more than once, so that a shift applied again by each frame or each draw
             // would add up and miss the expected x.
             for (int frame = 0; frame < 3; ++frame)
                 _w.frame(&_target);
             for (velko::Entity* entity : {member, plain}) {
                 SCOPED_TRACE(entity == member ? "member" : "plain");
                 ASSERT_EQ(_w.held(entity->getPhysicObject()).size(), 1u);
                 const Vec body = entity->getPhysicObject()->getPosition();
                 EXPECT_TRUE(near(entity->getPosition(velko::PositionWorld), body, 0.01f));
                 // The layers' contents move by the map's new position.
                 EXPECT_NEAR(body.getX(), (entity == member ? 2100.0f : 2300.0f) + 2500.0f, 0.01f);
             }
         }},
        {"a deferred move into a started map outside the frame lands",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             // The links to both neighbours are cut, so that the right map, although started,
             // can't be reached from the current left one and stays outside the frame.
             _w.middle()->setNeighbourId(velko::MapLeft, -1);
             _w.middle()->setNeighbourId(velko::MapRight, -1);
             _w.manager->setCurrentMap(_w.left());
             velko::Entity* walker = _w.member(_w.left(), Vec(100, 100));
             _w.startAll();
             _w.frame(nullptr);
             ASSERT_EQ(_w.held(walker->getPhysicObject()).size(), 1u);
             _w.manager->moveToMap(_w.right(), walker, 0, true, nullptr);
             // Checked after each frame and not just at the end: the body must not drop out of the
             // world, or be in it twice, while the move is pending.
             for (int f = 0; f < 5; ++f) {
                 _w.frame(nullptr);
                 EXPECT_EQ(_w.held(walker->getPhysicObject()).size(), 1u) << "frame " << f;
             }
             EXPECT_EQ(walker->getLayer(), _w.layerOf(_w.right()));
             EXPECT_TRUE(near(walker->getPhysicObject()->getPosition(), Vec(100, 100), 0.01f));
             // An entity that no layer holds and none is waiting for would be freed by nobody, so
             // the case does it after such a failure.
             if (!walker->getLayer() && !walker->getQueuedLayer())
                 delete walker;
         }},
        {"a deferred move out of a map outside the frame into a started map leaves the old layer",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             // The right map alone is in the frame: the middle one is not.
             _w.manager->setCurrentMap(_w.right());
             velko::Entity* walker = _w.plain(_w.middle(), Vec(2100, 100), true);
             _w.startAll();
             _w.frame(nullptr);
             _w.manager->moveToMap(_w.right(), walker, 0, true, nullptr);
             for (int f = 0; f < 3; ++f)
                 _w.frame(nullptr);
             // The old layer belongs to a map the frame doesn't reach, so it has to give the
             // walker up without being updated itself.
             EXPECT_EQ(_w.layersHolding(walker), 1);
             EXPECT_EQ(walker->getLayer(), _w.layerOf(_w.right()));
             EXPECT_EQ(_w.held(walker->getPhysicObject()).size(), 1u);
         }},
        {"a deferred move into a map outside the frame, not started, lands as it leaves",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             _w.manager->setCurrentMap(_w.right());
             velko::Entity* walker = _w.plain(_w.right(), Vec(4100, 700), true);
             // Only the right map is started. The target stays unstarted, so once the walker has
             // landed there the world should hold nothing for it.
             _w.right()->init();
             _w.frame(nullptr);
             _w.manager->moveToMap(_w.middle(), walker, 0, true, nullptr);
             for (int f = 0; f < 3; ++f)
                 _w.frame(nullptr);
             EXPECT_EQ(_w.layersHolding(walker), 1);
             EXPECT_EQ(walker->getLayer(), _w.layerOf(_w.middle()));
             EXPECT_TRUE(_w.held(walker->getPhysicObject()).empty());
             if (!walker->getLayer())
                 delete walker;
         }},
        {"a replaced body leaves the world and the new one enters",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* walker = _w.member(_w.left(), Vec(100, 100));
             _w.startAll();
             _w.frame(nullptr);
             // Setting a new body doesn't delete the old one here: the case keeps the pointer and
             // frees it at the end.
             velkp::DynamicObject* old = walker->getPhysicObject();
             walker->setPhysicObject(ThreeMaps::boxBody(200.0f));
             _w.frame(nullptr);
             _w.frame(nullptr);
             EXPECT_EQ(_w.held(walker->getPhysicObject()).size(), 1u);
             EXPECT_TRUE(_w.held(old).empty()) << "the old body still collides";
             // Needed after a failed check only: the old body is taken out of the world before it
             // is deleted, so that the teardown doesn't step a freed object.
             if (!_w.held(old).empty())
                 _w.world->removeObject(old, old->getGroupId(), false);
             // The entity group's own physic group may list the old body as well, and has to let
             // go of it for the same reason.
             if (velkp::PhysicGroup* own = walker->getEntityGroup()->getPhysicGroup())
                 own->releaseMember(old);
             delete old;
         }},
        {"an entity written and read back stands where its body was",
         [](ThreeMaps& _w, sf::RenderTarget&) {
             velko::Entity* plain = _w.plain(_w.middle(), Vec(2300, 100), true);
             _w.startAll();
             _w.frame(nullptr);
             // Moved after the start, so that the place to be written, (2350, 120), differs from
             // the one the entity was created at.
             plain->setPosition(Vec(2350, 120), velko::PositionWorld);
             _w.frame(nullptr);
             std::ostringstream out;
             _w.middle()->writeMap(out);
             // The written text lacks the brace that closes the map's block, which the reader
             // expects as it does in the texts above, so it is added here.
             std::istringstream in(out.str() + "}\n");
             auto* again = new velko::Map();
             again->readMap(in);
             _w.manager->registerMap(again);
             again->init();
             _w.frame(nullptr);
             std::vector<velko::Entity*> read;
             // The layers hold sprites of any kind; the cast picks out the entities among them.
             for (velko::MapLayer* layer : again->getLayers())
                 for (const auto& [id, sprite] : layer->getSprites())
                     if (auto* entity = dynamic_cast<velko::Entity*>(sprite))
                         read.push_back(entity);
             // The whole written map goes out with a failure, as the entity may have been lost in
             // writing or in reading.
             ASSERT_EQ(read.size(), 1u) << out.str();
             ASSERT_NE(read[0]->getPhysicObject(), nullptr);
             EXPECT_EQ(_w.held(read[0]->getPhysicObject()).size(), 1u);
             const Vec body = read[0]->getPhysicObject()->getPosition();
             EXPECT_TRUE(near(read[0]->getPosition(velko::PositionWorld), body, 0.01f));
             // The body must be where the entity was moved to, not at its first place of (2300,
             // 100) and not shifted a second time by the map's offset.
             EXPECT_TRUE(near(body, Vec(2350, 120), 0.01f))
                 << "body (" << body.getX() << ", " << body.getY() << ")\n" << out.str();
             // Its id is the middle map's: the manager's table keeps the
             // middle one, so it goes here.
             if (_w.manager->getMap(again->getId()) != again) {
                 // Unregistered first, then released, then deleted, so that neither the manager
                 // nor the world keeps anything of the map.
                 _w.manager->unregisterMap(again);
                 again->deinit();
                 delete again;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeMaps world;
        c.run(world, *m_target);
    }
}

// The engine's ways to delete from a callback: a member through its group,
// a group its caller filed (and owns) with the group's entities; the world
// holds nothing of them after the step, the frames go on, the maps go.
TEST_F(EntityBodyTest, ACallbackDeletesAMemberOrItsCallerOwnedGroup)
{
    for (const bool wholeGroup : {false, true}) {
        SCOPED_TRACE(wholeGroup ? "the group" : "the member");
        ThreeMaps w;
        // Both functions below capture it by reference: the second one creates the group before
        // the frames start, and the first one uses it once the wall is hit.
        velko::EntityGroup* owned = nullptr;
        velkp::DynamicObject* body = nullptr;
        runIntoWall(
            w,
            [&owned, &body, wholeGroup](velko::Entity* _e) {
                g_plan.entity = nullptr;
                // Noted before the entity goes, so that the world can be asked about this body
                // afterwards.
                body = _e->getPhysicObject();
                if (wholeGroup) {
                    owned->getLayer()->forgetEntityGroup(owned);
                    deleteEntityGroup(owned, false);
                    // With the group already deleted, null makes the final delete of this pointer
                    // do nothing.
                    owned = nullptr;
                } else {
                    // The group stays alive here and is deleted at the end of the turn, after the
                    // maps; the entity isn't touched again.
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
                // Placed after the group is filed in the layer, in world coordinates, at the same
                // spot where the default walker of runIntoWall starts.
                entity->setPosition(Vec(100, 100), velko::PositionWorld);
                return entity;
            });
        ASSERT_EQ(g_plan.calls, 1);
        w.frame(nullptr);
        w.frame(nullptr);
        EXPECT_TRUE(w.held(body).empty());
        deleteAllMaps(w);
        // Frees the group in the turn where only the member was deleted; the maps are gone by then
        // and have left it to its caller.
        delete owned;
        w.frame(nullptr);
    }
}

// The tracked hero, a group member heading right at 200 px/s, crosses the
// middle map's right warp zone into the right map: one body, its
// velocity, its place in the world (no jump beyond one frame's travel).
TEST_F(EntityBodyTest, AWarpZoneKeepsOneBodyItsVelocityAndItsPlace)
{
    ThreeMaps w;
    velko::Entity* hero = w.member(w.middle(), Vec(2850, 300));
    w.middle()->setTrackedEntity(hero, 0, true);
    // A vertical line at x 900 running from y 0 to 1000, so the hero, travelling level at y 300,
    // crosses it between its ends.
    w.middle()->setWarpZone(new velkp::Segment<float>(velkp::Point<float>(900, 0), velkp::Point<float>(900, 1000)),
                            velko::MapRight, false, 3);
    w.startAll();
    w.frame(nullptr);
    hero->getPhysicObject()->setLinearVelocity(Vec(200, 0));
    Vec last = hero->getPhysicObject()->getPosition();
    int frame = 0;
    // 60 frames allow 240 pixels at 4 a frame. The loop ends as soon as the manager has changed
    // its current map.
    for (; frame < 60 && w.manager->getCurrentMap() == w.middle(); ++frame) {
        // Read before each frame, so that after the loop it holds the place from just before the
        // frame that warped.
        last = hero->getPhysicObject()->getPosition();
        w.frame(nullptr);
    }
    ASSERT_EQ(w.manager->getCurrentMap(), w.right()) << "no warp after " << frame << " frames";
    w.frame(nullptr);
    EXPECT_EQ(w.layersHolding(hero), 1);
    ASSERT_EQ(w.held(hero->getPhysicObject()).size(), 1u);
    EXPECT_TRUE(near(hero->getPhysicObject()->getLinearVelocity(), Vec(200, 0), 0.01f));
    const Vec now = hero->getPhysicObject()->getPosition();
    // Two frames lie between the two readings, the warping one and the one after it, which makes 8
    // pixels of travel. The limit is 12.1, three frames and a little slack.
    EXPECT_LE(std::fabs(now.getX() - last.getX()), 3 * 200 * 0.02f + 0.1f)
        << "from x " << last.getX() << " to x " << now.getX();
    EXPECT_TRUE(near(hero->getPosition(velko::PositionWorld), now, 0.01f));
}

// A clone of a started member filed as a sprite of a started map: each has
// one body in the world, its own.
TEST_F(EntityBodyTest, AClonedEntityHasItsOwnBody)
{
    ThreeMaps w;
    velko::Entity* member = w.member(w.left(), Vec(100, 100));
    w.startAll();
    w.frame(nullptr);
    // Cloned while the original's body is in the world, the moment at which sharing or double
    // entry would be possible.
    velko::Entity* clone = member->clone();
    ASSERT_NE(clone->getPhysicObject(), member->getPhysicObject());
    w.layerOf(w.right())->addSprite(clone, false);
    // Placed after it is filed, in world coordinates and far from the member, so that a body
    // shared by the two would show in the positions below.
    clone->setPosition(Vec(4200, 700), velko::PositionWorld);
    w.frame(nullptr);
    w.frame(nullptr);
    EXPECT_EQ(w.held(member->getPhysicObject()).size(), 1u);
    EXPECT_EQ(w.held(clone->getPhysicObject()).size(), 1u);
    // The clone's teleport must not have dragged the original along.
    EXPECT_TRUE(near(member->getPhysicObject()->getPosition(), Vec(100, 100), 0.01f));
    EXPECT_TRUE(near(clone->getPhysicObject()->getPosition(), Vec(4200, 700), 0.01f));
}

// A member of a map not started is teleported and given a velocity, then
// its map starts: the body enters at the teleport's place, with its speed.
TEST_F(EntityBodyTest, ATeleportAndAVelocityBeforeTheStartHold)
{
    ThreeMaps w;
    velko::Entity* member = w.member(w.right(), Vec(4100, 700));
    velko::Entity* plain = w.plain(w.right(), Vec(4300, 700), true);
    // The left and middle maps are started one by one, and the right one is left out until the two
    // entities have been changed.
    w.left()->init();
    w.middle()->init();
    w.frame(nullptr);
    for (velko::Entity* entity : {member, plain}) {
        // The member goes from (4100, 700) to (4300, 800) and the plain entity from (4300, 700) to
        // (4500, 800).
        entity->setPosition(entity->getPosition(velko::PositionWorld) + Vec(200, 100), velko::PositionWorld);
        entity->getPhysicObject()->setLinearVelocity(Vec(100, 0));
    }
    // A frame passes while the map is still not started: it must neither move the bodies nor lose
    // the place and velocity they were given.
    w.frame(nullptr);
    w.right()->init();
    w.frame(nullptr);
    for (velko::Entity* entity : {member, plain}) {
        SCOPED_TRACE(entity == member ? "member" : "plain");
        const float x0 = entity == member ? 4300.0f : 4500.0f;
        ASSERT_EQ(w.held(entity->getPhysicObject()).size(), 1u);
        const Vec body = entity->getPhysicObject()->getPosition();
        EXPECT_NEAR(body.getY(), 800.0f, 0.01f);
        // Not behind the teleport's place, and on the next line at most 4 pixels past it: 100
        // pixels a second over two frames of 20 ms. A body that had run on before the start would
        // be further along.
        EXPECT_GE(body.getX(), x0 - 0.01f);
        EXPECT_LE(body.getX(), x0 + 100 * 0.02f * 2 + 0.01f);
        EXPECT_TRUE(near(entity->getPhysicObject()->getLinearVelocity(), Vec(100, 0), 0.01f));
        EXPECT_TRUE(near(entity->getPosition(velko::PositionWorld), body, 0.01f));
    }
}

// A camera follows a group member that is teleported, then moved at once
// and deferred to other maps: it settles on the body each time.
TEST_F(EntityBodyTest, ACameraFollowsTheBodyThroughTeleportsAndMoves)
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
    // The order matters: each step begins where the one before left the hero, so both kinds of
    // move are followed by a teleport in the new map.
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
        // 80 frames, or 1.6 seconds, give the camera time to catch up. It follows after the frame,
        // so it aims at the position the body has just been given.
        for (int f = 0; f < 80; ++f) {
            w.frame(nullptr);
            camera.followTarget();
            camera.update();
        }
        ASSERT_EQ(w.held(hero->getPhysicObject()).size(), 1u);
        const Vec body = hero->getPhysicObject()->getPosition();
        // Compared with the body the world steps and not with the entity's own position, so a
        // camera following something left behind would miss.
        EXPECT_NEAR(camera.getCenter().x, body.getX(), 0.5f);
        EXPECT_NEAR(camera.getCenter().y, body.getY(), 0.5f);
    }
}

// A plain entity moving right at 200 px/s is moved deferred, then at once
// to a third map: the removal the first move queued on its old layer does
// not pull its body back; it keeps moving on, frame after frame.
TEST_F(EntityBodyTest, AStaleQueuedRemovalDoesNotPullTheBodyBack)
{
    ThreeMaps w;
    velko::Entity* walker = w.plain(w.left(), Vec(100, 100), true);
    w.startAll();
    w.frame(nullptr);
    walker->getPhysicObject()->setLinearVelocity(Vec(200, 0));
    w.frame(nullptr);
    w.manager->moveToMap(w.middle(), walker, 0, true, nullptr);
    // No frame in between: the first move has queued its work but not landed when this one puts
    // the walker into the right map straight away.
    w.manager->moveToMap(w.right(), walker, 0, false, nullptr);
    // Read after both calls, so what they do to the position stays out of it and the loop sees the
    // frames' motion alone.
    float previous = walker->getPhysicObject()->getPosition().getX();
    for (int f = 0; f < 5; ++f) {
        w.frame(nullptr);
        const float x = walker->getPhysicObject()->getPosition().getX();
        // Each frame has to add 200 * 0.02 = 4 pixels. Comparing frame by frame catches a single
        // pull back that a check of the final place could blur.
        EXPECT_NEAR(x - previous, 200 * 0.02f, 0.01f) << "frame " << f;
        previous = x;
    }
    EXPECT_EQ(w.layersHolding(walker), 1);
    EXPECT_EQ(w.held(walker->getPhysicObject()).size(), 1u);
}

// The world's bodies that are not static: the entities' bodies.
std::size_t movingBodies(velkp::PhysicManager& _world)
{
    // Counts entries per group, so a body listed in two groups counts twice; walls, being no
    // DynamicObject, add 0.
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
TEST_F(EntityBodyTest, ASceneUnloadedAndLoadedAgainKeepsOneBodyPerMember)
{
    // This test works on the manager and the world directly, without ThreeMaps, so it runs its
    // frames by hand: the world's step first, then the manager's update.
    velko::MapManager* manager = velko::MapManager::getInstance();
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    // The second round repeats everything with the same scene, so anything the first one left in
    // the manager or the world would throw its counts off.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(manager->loadScene("first.scene"));
        // Filled anew in each round, because the entities of the round before are gone with the
        // scene.
        std::vector<velko::Entity*> members;
        for (std::int32_t id = 1; id <= 4; ++id) {
            // The scene has to bring maps 1 to 4; the lines below dereference each of them.
            ASSERT_NE(manager->getMap(id), nullptr);
            manager->getMap(id)->init();
            for (velko::MapLayer* layer : manager->getMap(id)->getLayers())
                for (const auto& [groupId, group] : layer->getEntityGroups())
                    for (const auto& [entityId, entity] : group->getEntities())
                        if (entity->getPhysicObject())
                            members.push_back(entity);
        }
        // The checks below would hold for an empty list as well, and front() needs at least one
        // member.
        ASSERT_FALSE(members.empty());
        manager->setCurrentMap(manager->getMap(1));
        for (int f = 0; f < 3; ++f) {
            world->update(0.02f);
            manager->update();
        }
        for (velko::Entity* member : members)
            EXPECT_EQ(world->getGroup(member->getPhysicObject()->getGroupId())->holds(member->getPhysicObject()), true);
        // Each member was found in its group just before; the total adds that the world has no
        // further moving body besides them.
        EXPECT_EQ(movingBodies(*world), members.size());
        manager->moveToMap(manager->getMap(2), members.front(), 0, false, nullptr);
        world->update(0.02f);
        manager->update();
        world->update(0.02f);
        manager->update();
        // The move changes where one body is filed, not how many there are: a copy left behind
        // would give one too many, a lost body one too few.
        EXPECT_EQ(movingBodies(*world), members.size());
        // The members are freed with the scene, so the list isn't used again in this round.
        manager->unloadScene("first");
        world->update(0.02f);
        manager->update();
        // Ends on a step of the world, so that whatever the manager's update left for it is dealt
        // with before the count.
        world->update(0.02f);
        EXPECT_EQ(movingBodies(*world), 0u);
    }
}

// An entity filed as a sprite asks from its own callback to be removed and
// deleted, the layer's way: the body leaves the world after the step, the
// entity goes with the frame.
TEST_F(EntityBodyTest, ACallbackAsksItsSpriteEntityToBeRemovedAndDeleted)
{
    ThreeMaps w;
    velkp::DynamicObject* body = nullptr;
    runIntoWall(
        w,
        [&body](velko::Entity* _e) {
            // The entity isn't freed yet, but it is on its way out, so the plan lets go of it
            // already and actOnCollision doesn't look at it again.
            g_plan.entity = nullptr;
            body = _e->getPhysicObject();
            // Set before the request, so that the entity is already marked for deletion by the
            // time the layer acts on its removal.
            _e->setDeleteOnRemove(true);
            _e->setRemoveRequested(true);
        },
        [](ThreeMaps& _w) { return _w.plain(_w.left(), Vec(100, 100), true); });
    ASSERT_EQ(g_plan.calls, 1);
    // The callback left only flags on the entity; these frames give the layer and the world time
    // to act on them.
    for (int f = 0; f < 3; ++f)
        w.frame(nullptr);
    // Two separate ends are checked: here the layer no longer lists the sprite, and on the next
    // line the world no longer holds its body.
    EXPECT_TRUE(w.layerOf(w.left())->getSprites().empty());
    EXPECT_TRUE(w.held(body).empty());
}

} // namespace
