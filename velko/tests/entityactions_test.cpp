// Entity actions on entities found by name: velocity, state, flips, seek,
// animation and position, their blocks, and what each does without its
// entity.
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "velko/ai/actionchangeentityanimation.h"
#include "velko/ai/actionchangeentityposition.h"
#include "velko/ai/actionentitychangestate.h"
#include "velko/ai/actionentitychangevelocity.h"
#include "velko/ai/actionentityflip.h"
#include "velko/ai/actionentityseek.h"
#include "velko/ai/cutscene.h"
#include "velko/ai/finitestatemachine.h"
#include "velko/ai/mind.h"
#include "velko/ai/seek.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Transformable.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using Vec = velkp::Vector2<float>;
using resourcetest::LogCapture;

// An entity that is also a state machine, recording its callbacks.
struct Guard : velko::Entity, velko::FiniteStateMachine {
    // Stores the phase and the state number as plain integers in the order the machine reports
    // them, so a test can compare the whole sequence at once.
    void onState(StatePhase _phase, State _state) override { calls.emplace_back(_phase, _state); }
    std::vector<std::pair<int, int>> calls;
};

// The caller must give the body to an entity, which then owns it. The maximum speed is also the
// limit that a velocity set on the body is clamped to.
velkp::DynamicObject* boxBody(float _maxSpeed)
{
    auto* body = new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f));
    body->setMaxSpeed(_maxSpeed);
    return body;
}

// Builds a default action and lets it read the block, so keys that the block leaves out show the
// action's defaults. The block may start at its brace or with the type name line, which is how the
// text from written() starts.
template <class T>
std::unique_ptr<T> readAction(const std::string& _block)
{
    auto action = std::make_unique<T>();
    std::istringstream in(_block);
    action->read(in);
    return action;
}

// Gives the action's own text, type name first. It can be fed back to readAction, but only what
// the action's writer puts out survives the trip; the entity's name does not.
std::string written(const tools::Scriptable& _action)
{
    std::ostringstream out;
    _action.write(out);
    return out.str();
}

// "hero" (a body) and "guard" (a body and states) in the registry; a fixed
// frame step for the machine.
class EntityActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velko::SFMLManager::getInstance()->setFixedFrameStep(0.02f);
        velko::SFMLManager::getInstance()->tick();
        hero.setPhysicObject(boxBody(100.0f));
        guard.setPhysicObject(boxBody(4.0f));
        // The registry gets the address of a fixture member, so it may look the entity up but must
        // not delete it.
        velko::IdentifiableManager::getInstance()->registerObject("hero", &hero);
        velko::IdentifiableManager::getInstance()->registerObject("guard", &guard);
    }
    void TearDown() override
    {
        // hero and guard are members and are destroyed after this, when the registry and the
        // window manager are already gone.
        velko::IdentifiableManager::release();
        velko::SFMLManager::destroyInstance();
        velko::DataManager::releaseInstance();
    }

    velko::Entity hero;
    Guard guard;
};

TEST_F(EntityActionTest, VelocityActionsReplaceTheComponentsTheyName)
{
    struct Case {
        const char* block;
        Vec before;
        Vec after;
    };
    // A key replaces its own component and the other keeps its value: (5, 0) with y_component 3
    // becomes (5, 3). The guard's body allows a speed of 4, so 30 ends as 4. A block without
    // either key leaves the velocity as it was.
    const Case cases[] = {
        {"{ entityName hero y_component 3 }", {5, 0}, {5, 3}},
        {"{ entityName hero x_component -2 y_component 1 }", {5, 7}, {-2, 1}},
        {"{ entityName hero x_component many }", {5, 7}, {0, 7}},   // does not parse: 0, still replaced
        {"{ entityName guard y_component 30 }", {0, 0}, {0, 4}},     // clamped to the maximum speed
        {"{ entityName hero }", {5, 7}, {5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // Both entities get the starting velocity because the block decides which one is the
        // target. The casts give the list a single element type, as a Guard pointer would not
        // match by itself.
        for (velko::Entity* entity : {static_cast<velko::Entity*>(&hero), static_cast<velko::Entity*>(&guard)})
            entity->getPhysicObject()->setLinearVelocity(c.before);
        auto action = readAction<velko::ActionEntityChangeVelocity>(c.block);
        action->begin();
        action->update(0.02f);
        EXPECT_TRUE(action->isDone());
        // The action is asked for its entity only after begin, so the same checks serve blocks
        // that name the hero and blocks that name the guard.
        velko::Entity* target = action->getEntity();
        ASSERT_NE(target, nullptr);
        EXPECT_FLOAT_EQ(target->getPhysicObject()->getLinearVelocity().getX(), c.after.getX());
        EXPECT_FLOAT_EQ(target->getPhysicObject()->getLinearVelocity().getY(), c.after.getY());
    }
}

TEST_F(EntityActionTest, StateActionsHandTheStateToTheMachineAndMayWaitForItsEnd)
{
    // Not waiting: done at once; the machine enters the state in its update.
    auto handed = readAction<velko::ActionEntityChangeState>("{ entityName guard state 260 }");
    handed->begin();
    handed->update(0.02f);
    EXPECT_TRUE(handed->isDone());
    // The action only hands the state over. The machine takes it up in its own update, so no
    // callback is recorded before this call. The qualified name picks the machine's update rather
    // than anything from the entity base.
    guard.FiniteStateMachine::update();
    // 260 is 256 + 4, so the low eight bits leave state 4. The 2 is the phase passed to the
    // callback.
    EXPECT_EQ(guard.calls, (std::vector<std::pair<int, int>>{{2, 4}})); // 260's low eight bits

    // Waiting on a state the machine has not entered yet: done at once.
    auto early = readAction<velko::ActionEntityChangeState>("{ entityName guard state 7 isDoneWhenLeaveState 1 }");
    early->begin();
    // The machine has not been updated since the handover, so state 7 is not active and there is
    // nothing to wait for, although the machine may still enter it later.
    early->update(0.02f);
    EXPECT_TRUE(early->isDone());

    // Waiting on the running state: done in the first update after it left.
    guard.FiniteStateMachine::update();
    auto waiting = readAction<velko::ActionEntityChangeState>("{ entityName guard state 7 isDoneWhenLeaveState 1 }");
    waiting->begin();
    guard.FiniteStateMachine::update();
    // The premise of the waiting checks: if state 7 were not active here, the action would finish
    // in its first update, as the early one did.
    ASSERT_TRUE(guard.isStateActive(7));
    waiting->update(0.02f);
    EXPECT_FALSE(waiting->isDone());
    // This only asks the machine to leave. The state counts as active until the machine's next
    // update, so the action needs that update and then one of its own before it is done.
    guard.leaveState(7);
    waiting->update(0.02f);
    EXPECT_FALSE(waiting->isDone()); // leaving, still active
    guard.FiniteStateMachine::update();
    waiting->update(0.02f);
    EXPECT_TRUE(waiting->isDone());

    // "isDoneWhenLeaveState" takes only "1"; an entity without states is not
    // waited on.
    EXPECT_FALSE(readAction<velko::ActionEntityChangeState>("{ isDoneWhenLeaveState true }")->isDoneWhenLeaveState());
    LogCapture log;
    auto stateless = readAction<velko::ActionEntityChangeState>("{ entityName hero state 2 isDoneWhenLeaveState 1 }");
    stateless->begin();
    stateless->update(0.02f);
    EXPECT_TRUE(stateless->isDone());
    // One warning for the whole run of begin and update, not one for each call.
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "\"hero\" has no states"), 1) << LogCapture::text();
}

TEST_F(EntityActionTest, FlipsAreOnUnlessTheKeySaysOne)
{
    struct Case {
        const char* block;
        bool x, y;
    };
    // A missing key leaves the flip on. A key that is present turns it on only for the value 1, so
    // both 0 and the word true turn it off.
    const Case cases[] = {
        {"{ entityName hero }", true, true},
        {"{ entityName hero flipX 0 flipY 1 }", false, true},
        {"{ entityName hero flipX true }", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // Both axes start opposite to the expected result, so the action has to change each of
        // them for the checks to pass.
        hero.setFlipX(!c.x);
        hero.setFlipY(!c.y);
        auto action = readAction<velko::ActionEntityFlip>(c.block);
        action->begin();
        action->update(0.02f);
        EXPECT_TRUE(action->isDone());
        EXPECT_EQ(hero.isFlippedX(), c.x);
        EXPECT_EQ(hero.isFlippedY(), c.y);
        // Written and read back.
        auto back = readAction<velko::ActionEntityFlip>(written(*action));
        EXPECT_EQ(back->getFlipX(), c.x);
        EXPECT_EQ(back->getFlipY(), c.y);
    }
    // The writer puts out both keys even at their defaults, so a flip that is off also survives
    // being written and read back.
    EXPECT_EQ(written(velko::ActionEntityFlip()), "ActionEntityFlip\n{\n\tflipX 1\n\tflipY 1\n}\n");
}

TEST_F(EntityActionTest, SeekActionsHandTheirSeekToTheMindUntilTheTargetIsReached)
{
    hero.setPosition(Vec(0, 0), velko::PositionWorld);
    auto action = readAction<velko::ActionEntitySeek>(
        "{\n entityName hero\n flipLookX 1\n noGravity 1\n Seek\n {\n currentTarget { x 40 y 0 }\n activateDistance 8\n"
        " }\n}\n");
    ASSERT_NE(action->getSeek(), nullptr);
    EXPECT_TRUE(action->isNoGravity()); // the key alone; its "1" is passed over
    EXPECT_FLOAT_EQ(action->getSeek()->getActivateDistance(), 8.0f);
    // The block gives no stepNumber, so this is the seek's default.
    EXPECT_FLOAT_EQ(action->getSeek()->getStepNumber(), 5.0f);

    velkp::DynamicObject* body = hero.getPhysicObject();
    // Gravity is on beforehand, so that the test can see the action turn it off and give it back.
    body->setApplyGravity(true);
    action->begin();
    ASSERT_EQ(hero.getMind()->getBehaviorCount(), 1);
    // The look follows the body's velocity and not the target: the target at x 40 lies to the
    // right, yet a velocity of -3 flips the sprite to the left.
    body->setLinearVelocity(Vec(-3, 0));
    hero.steer();
    action->update(0.02f);
    EXPECT_FALSE(action->isDone());
    EXPECT_FALSE(body->appliesGravity());
    EXPECT_TRUE(hero.isFlippedX()); // moving left

    // At x 38 the target at 40 is 2 away, inside the activateDistance of 8, so the next update
    // finishes the action. From x 0 the distance was 40 and it went on.
    hero.setPosition(Vec(38, 0), velko::PositionWorld);
    body->setLinearVelocity(Vec(3, 0));
    hero.steer();
    action->update(0.02f);
    EXPECT_TRUE(action->isDone());
    // Gravity is back in the very update that finishes the action, before end is called.
    EXPECT_TRUE(body->appliesGravity());
    EXPECT_FALSE(hero.isFlippedX());
    // end takes the seek out of the mind again; otherwise the hero would go on steering towards a
    // target that no action follows.
    action->end();
    EXPECT_EQ(hero.getMind()->getBehaviorCount(), 0);
    // Begun again after its end it does nothing.
    action->begin();
    EXPECT_EQ(hero.getMind()->getBehaviorCount(), 0);
    action->end();
}

TEST_F(EntityActionTest, SeekBlocksReadBackAndTheLocalBasisFollowsTheParent)
{
    auto action = readAction<velko::ActionEntitySeek>(
        "{ entityName hero destinationBasis LOCAL Seek { currentTarget { x 4 y 5 } stepNumber 3 } "
        "destinationBasis SIDEWAYS }");
    // SIDEWAYS is no known basis, so the LOCAL read before it stays.
    EXPECT_EQ(action->getBasis(), velko::ActionEntitySeek::Local);
    auto back = readAction<velko::ActionEntitySeek>(written(*action));
    EXPECT_EQ(back->getBasis(), velko::ActionEntitySeek::Local);
    ASSERT_NE(back->getSeek(), nullptr);
    EXPECT_FLOAT_EQ(back->getSeek()->getTarget().getX(), 4.0f);
    EXPECT_FLOAT_EQ(back->getSeek()->getStepNumber(), 3.0f);
    // Compares whole texts, so a key that got lost or changed on the way back would show even if
    // no getter is checked for it.
    EXPECT_EQ(written(*back), written(*action));
    EXPECT_EQ(written(velko::ActionEntitySeek()), "ActionEntitySeek\n{\ndestinationBasis WORLD\n}\n");

    // A second "Seek" replaces the first; a copy takes its own seek.
    auto twice = readAction<velko::ActionEntitySeek>("{ Seek { activateDistance 2 } Seek { activateDistance 3 } }");
    EXPECT_FLOAT_EQ(twice->getSeek()->getActivateDistance(), 3.0f);
    std::unique_ptr<tools::Scriptable> copy(twice->clone());
    // clone returns the base type. The cast to a reference throws if the copy is of another type,
    // which fails the test without a separate null check.
    auto& seekCopy = dynamic_cast<velko::ActionEntitySeek&>(*copy);
    ASSERT_NE(seekCopy.getSeek(), nullptr);
    EXPECT_NE(seekCopy.getSeek(), twice->getSeek());

    sf::Transformable map;
    map.setPosition(100, 50);
    hero.setParent(&map);
    // No writer writes the entity's name.
    back->setEntityName("hero");
    // With the LOCAL basis begin adds the parent's position to the seek's own target: 4 + 100 =
    // 104 and 5 + 50 = 55.
    back->begin();
    EXPECT_FLOAT_EQ(back->getSeek()->getTarget().getX(), 104.0f);
    EXPECT_FLOAT_EQ(back->getSeek()->getTarget().getY(), 55.0f);
    back->end();
    // The parent is a local of this test while the hero lives on in the fixture, so the pointer
    // must be cleared before the parent goes out of scope.
    hero.setParent(nullptr);
}

TEST_F(EntityActionTest, WithoutEntityBodyOrSeekEveryActionEndsAtOnceWithAWarning)
{
    LogCapture log;
    velko::Entity bodiless;
    // Registered by address like the hero. It is a local declared before the actions, so the
    // actions that refer to it are destroyed first.
    velko::IdentifiableManager::getInstance()->registerObject("ghost", &bodiless);
    std::vector<std::unique_ptr<velko::EntityAction>> actions;
    actions.push_back(readAction<velko::ActionEntityChangeVelocity>("{ entityName nobody x_component 1 }"));
    actions.push_back(readAction<velko::ActionEntityChangeVelocity>("{ entityName ghost x_component 1 }"));
    actions.push_back(readAction<velko::ActionEntityChangeState>("{ entityName nobody isDoneWhenLeaveState 1 }"));
    actions.push_back(readAction<velko::ActionEntityFlip>("{ entityName nobody }"));
    actions.push_back(readAction<velko::ActionEntitySeek>("{ entityName nobody Seek { } }"));
    actions.push_back(readAction<velko::ActionEntitySeek>("{ entityName ghost Seek { } }"));
    actions.push_back(readAction<velko::ActionEntitySeek>("{ entityName hero }"));
    actions.push_back(readAction<velko::ActionChangeEntityAnimation>(
        "{ entityName nobody animationName walk waitAnimationEnd 1 }"));
    actions.push_back(readAction<velko::ActionChangeEntityAnimation>(
        "{ entityName hero animationName missing waitAnimationEnd 1 }"));
    // Every action must report itself done after one update, even those told to wait for a state
    // or an animation. An action that waited for something it cannot find would hold up its
    // cutscene for good.
    for (auto& action : actions) {
        action->begin();
        action->update(0.02f);
        EXPECT_TRUE(action->isDone()) << action->getEntityName();
        action->end();
    }
    const std::string text = LogCapture::text();
    // Five of the blocks name nobody: one each for velocity, state, flip, seek and animation.
    // Although begin, update and end all run, each block adds only one message.
    EXPECT_EQ(tools::countOccurrences(text, "no entity named \"nobody\""), 5) << text;
    EXPECT_EQ(tools::countOccurrences(text, "\"ghost\" has no body"), 2) << text;
    EXPECT_EQ(tools::countOccurrences(text, "no Seek block"), 1) << text;
    EXPECT_EQ(tools::countOccurrences(text, "No animation found with name missing\n"), 1) << text;
    // The same word is counted over the whole log, so the data manager's line is the only one
    // about the unknown animation and the action adds none of its own.
    EXPECT_EQ(tools::countOccurrences(text, "missing"), 1) << text;
    // The seek action without a Seek block must not leave an empty mind behind on the hero.
    EXPECT_EQ(hero.getMind(), nullptr);
}

// Maps 5 at (200, 10) and 6 at (-50, 0) in the map manager, which owns
// them and the entities their layers take.
class EntityPositionTest : public EntityActionTest {
protected:
    void SetUp() override
    {
        EntityActionTest::SetUp();
        for (const auto& [id, x, y] : {std::tuple(5, 200.0f, 10.0f), std::tuple(6, -50.0f, 0.0f)}) {
            auto* map = new velko::Map(id);
            map->setName("m" + std::to_string(id));
            map->setPosition(x, y);
            velko::MapManager::getInstance()->registerMap(map);
        }
    }
    void TearDown() override
    {
        // The maps go first, and with them the entities on their layers, while the registry that
        // holds those entities by name still exists.
        velko::MapManager::destroyInstance();
        EntityActionTest::TearDown();
    }

    // A new entity registered under _name, for a map layer to own.
    velko::Entity* walker(const std::string& _name)
    {
        // Nobody owns the entity until a layer takes it. A test that leaves it on no layer has to
        // free it itself, as the one with the twin does.
        auto* entity = new velko::Entity();
        velko::IdentifiableManager::getInstance()->registerObject(_name, entity);
        return entity;
    }

    static velko::Map* map(std::int32_t _id) { return velko::MapManager::getInstance()->getMap(_id); }
};

TEST_F(EntityPositionTest, WithoutAMapTheEntityIsPlacedAndMayLeaveItsLayer)
{
    // keepsLayer is false where the destination layer stays at -1 without a map: the entity is
    // then taken off its layer. With layer 2 it stays where it is. In the local basis the parent
    // counts only when a layer is given: 3 + 100 = 103 and 4 + 50 = 54.
    struct Case {
        const char* block;
        bool parented;
        Vec world;
        bool keepsLayer;
    };
    // The parent at (100, 50); the layer -1 unless the block says otherwise.
    const Case cases[] = {
        {"{ entityName hero destinationPosition { x 3 y 4 } destinationBasis WORLD }", true, {3, 4}, false},
        {"{ entityName hero destinationPosition { x 3 y 4 } }", true, {3, 4}, false}, // local, layer -1: no offset
        {"{ entityName hero destinationPosition { x 3 y 4 } destinationLayer 2 }", true, {103, 54}, true},
        {"{ entityName hero destinationPosition { x 3 y 4 } destinationLayer 2 }", false, {3, 4}, true},
        {"{ entityName hero destinationPosition { x 3 y 4 } destinationBasis WORLD destinationLayer 2 }", true, {3, 4},
         true},
        {"{ entityName hero destinationPosition { x 3 y 4 } destinationMap 99 destinationLayer 2 }", true, {103, 54},
         true}, // an unknown map id stores no map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        velko::MapLayer layer(4, nullptr);
        ASSERT_TRUE(layer.addSprite(&hero, true));
        sf::Transformable parent;
        parent.setPosition(100, 50);
        hero.setParent(c.parented ? &parent : nullptr);
        auto action = readAction<velko::ActionChangeEntityPosition>(c.block);
        EXPECT_EQ(action->getDestinationMap(), nullptr);
        action->begin();
        action->update(0.02f);
        EXPECT_TRUE(action->isDone());
        EXPECT_EQ(hero.getLayer() == &layer, c.keepsLayer);
        EXPECT_FLOAT_EQ(hero.getPosition(velko::PositionWorld).getX(), c.world.getX());
        EXPECT_FLOAT_EQ(hero.getPosition(velko::PositionWorld).getY(), c.world.getY());
        // The body has to move along with the sprite, or the next update would pull the sprite
        // back to where the body stayed.
        EXPECT_FLOAT_EQ(hero.getPhysicObject()->getPosition().getX(), c.world.getX());
        // The hero is a fixture member and this layer ends with the loop pass, so the hero must be
        // off it by then. In the cases that leave the layer there is nothing to remove.
        if (hero.getLayer())
            layer.removeSprite(&hero);
        hero.setParent(nullptr);
    }
}

TEST_F(EntityPositionTest, WithAMapTheEntityMovesOntoOneOfItsLayers)
{
    // A map read by id without a layer: layer 0, made, and the map's
    // position added to a local destination at each begin.
    velko::Entity* first = walker("first");
    auto action = readAction<velko::ActionChangeEntityPosition>(
        "{ entityName first destinationMap 5 destinationPosition { x 3 y 4 } }");
    ASSERT_EQ(action->getDestinationMap(), map(5));
    EXPECT_EQ(action->getDestinationLayer(), 0);
    // The false asks for the layer without making it, so this shows that reading the block creates
    // nothing; the layer appears with begin.
    ASSERT_EQ(map(5)->getLayer(0, false), nullptr);
    action->begin();
    action->update(0.02f);
    EXPECT_TRUE(action->isDone());
    ASSERT_NE(map(5)->getLayer(0, false), nullptr);
    EXPECT_EQ(first->getLayer(), map(5)->getLayer(0, false));
    EXPECT_EQ(first->getParent(), map(5));
    // Map 5 stands at (200, 10), so the destination (3, 4) becomes (203, 14).
    EXPECT_FLOAT_EQ(first->getPosition(velko::PositionWorld).getX(), 203.0f);
    EXPECT_FLOAT_EQ(first->getPosition(velko::PositionWorld).getY(), 14.0f);
    action->begin();
    action->update(0.02f);
    // begin shifts the stored destination itself, so a second begin adds the map's 200 to the 203
    // already there.
    EXPECT_FLOAT_EQ(first->getPosition(velko::PositionWorld).getX(), 403.0f);
    EXPECT_EQ(first->getLayer(), map(5)->getLayer(0, false)); // left and joined again

    // A later "destinationLayer" overrides the map's 0; the world basis adds
    // nothing; the entity leaves its layer on the other map.
    auto across = readAction<velko::ActionChangeEntityPosition>(
        "{ entityName first destinationMap 6 destinationLayer 3 destinationPosition { x 1 y 2 } "
        "destinationBasis WORLD }");
    across->begin();
    across->update(0.02f);
    // The layer finds its sprites by id. The entity must be gone from the old layer, as two layers
    // holding it would both step it and both claim it.
    EXPECT_EQ(map(5)->getLayer(0, false)->getSprite(static_cast<std::int32_t>(first->getId())), nullptr);
    ASSERT_NE(map(6)->getLayer(3, false), nullptr);
    EXPECT_EQ(first->getLayer(), map(6)->getLayer(3, false));
    EXPECT_FLOAT_EQ(first->getPosition(velko::PositionWorld).getX(), 1.0f);
    EXPECT_FLOAT_EQ(first->getPosition(velko::PositionWorld).getY(), 2.0f);

    // No layer set: the entity's own layer index, or 0 for an entity on no
    // layer; a layer set by the constructor is not replaced by the map's.
    velko::Entity* second = walker("second");
    map(5)->getLayer(7, true)->addSprite(second, true);
    velko::ActionChangeEntityPosition keeps("second", Vec(0, 0), velko::ActionChangeEntityPosition::Local, map(6), -1);
    keeps.begin();
    // begin alone completes the move to another layer; no update is needed. The -1 is replaced by
    // the entity's own layer index, 7, which the action then reports as its destination.
    EXPECT_EQ(second->getLayer(), map(6)->getLayer(7, false));
    EXPECT_EQ(keeps.getDestinationLayer(), 7);
    velko::Entity* third = walker("third");
    velko::ActionChangeEntityPosition loose(third, Vec(0, 0), velko::ActionChangeEntityPosition::World, map(6), -1);
    loose.begin();
    EXPECT_EQ(third->getLayer(), map(6)->getLayer(0, false));
    velko::ActionChangeEntityPosition layered("second");
    layered.setDestinationLayer(2);
    // The 0 would be used only if no layer had been set before, so the 2 from the line above wins.
    layered.setDestinationMap(map(5), 0);
    EXPECT_EQ(layered.getDestinationLayer(), 2);
}

TEST_F(EntityPositionTest, PositionBlocksAndActionsWithoutTheirEntity)
{
    // An unreadable layer gives -1, meaning no layer chosen, and not 0 as an unreadable velocity
    // component does. 0 would be a real layer. The unknown basis again leaves the earlier one in
    // force.
    auto action = readAction<velko::ActionChangeEntityPosition>(
        "{ destinationBasis WORLD destinationBasis SIDEWAYS destinationLayer many }");
    EXPECT_EQ(action->getBasis(), velko::ActionChangeEntityPosition::World);
    EXPECT_EQ(action->getDestinationLayer(), -1);
    EXPECT_EQ(velko::ActionChangeEntityPosition().getBasis(), velko::ActionChangeEntityPosition::Local);
    // The writer puts out no keys, so even the WORLD basis that was read is not in the text.
    EXPECT_EQ(written(*action), "ActionChangeEntityPosition\n{\n}\n");

    LogCapture log;
    auto lost = readAction<velko::ActionChangeEntityPosition>(
        "{ entityName nobody destinationMap 5 destinationPosition { x 3 y 4 } }");
    lost->begin();
    lost->update(0.02f);
    EXPECT_TRUE(lost->isDone());
    // Without its entity the action must not create the destination layer on the map either.
    EXPECT_EQ(map(5)->getLayer(0, false), nullptr);
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "no entity named \"nobody\""), 1) << LogCapture::text();

    // A layer that already holds the id: the entity is left on no layer,
    // with a warning, rather than on two.
    velko::Entity* twin = walker("twin");
    auto* other = new velko::Sprite();
    // Gives another sprite the twin's id, so that layer 1 of map 6 is already taken for the twin
    // when the action tries to add it.
    other->setId(twin->getId(), false);
    ASSERT_TRUE(map(6)->getLayer(1, true)->addSprite(other, true));
    // The clash leaves the twin without a layer to own it, so the test owns it. It is freed at the
    // end of the test, before the managers are released.
    std::unique_ptr<velko::Entity> kept(twin);
    velko::ActionChangeEntityPosition clash("twin", Vec(0, 0), velko::ActionChangeEntityPosition::World, map(6), 1);
    clash.begin();
    EXPECT_EQ(twin->getLayer(), nullptr);
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "is on no layer now"), 1) << LogCapture::text();
}

// Animations need textures: a display.
class EntityAnimationTest : public EntityActionTest {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY"))
            s_created = openTestRenderTexture() != nullptr;
    }
    static void TearDownTestSuite() { closeTestWindow(); }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(s_created);
        EntityActionTest::SetUp();
        sf::Image pixels;
        pixels.create(4, 4, sf::Color::White);
        auto* image = new velko::Image("frame", "");
        image->loadFromImage(pixels);
        m_image = velko::ResourcePtr(static_cast<velko::Resource*>(image));
        auto* walk = new velko::Animation();
        walk->setName("walk");
        // One loop is the animation's own setting, which the cases without a usable loops key
        // expect to find on the cursor.
        walk->setLoops(1);
        for (int i = 0; i < 4; ++i) {
            auto* frame = new velko::AnimationFrame();
            frame->setPause(10.0f);
            frame->setImage(m_image);
            frame->setTextureRect(sf::IntRect(0, 0, 4, 4));
            walk->addFrame(i, frame);
        }
        ASSERT_TRUE(velko::DataManager::getInstance()->addAnimation("walk", walk));
    }

    velko::ResourcePtr m_image;
    static inline bool s_created = false;
};

TEST_F(EntityAnimationTest, AnimationActionsStartTheirRangeAndMayWaitForTheEnd)
{
    struct Case {
        const char* block;
        int startFrame, endFrame, loops;
        bool reverse;
    };
    // A startFrame or loops of 0 counts as not given: the frames stay at -1 and the loops at the
    // animation's 1. For reverse, yes turns it on and 0 leaves it off.
    const Case cases[] = {
        {"{ entityName hero animationName walk }", -1, -1, 1, false},
        {"{ entityName hero animationName walk startFrame 0 loops 0 }", -1, -1, 1, false},
        {"{ entityName hero animationName walk startFrame 1 endFrame 2 loops 3 reverse yes }", 1, 2, 3, true},
        {"{ entityName hero animationName walk reverse 0 }", -1, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        auto action = readAction<velko::ActionChangeEntityAnimation>(c.block);
        action->begin();
        velko::AnimationCursor* cursor = hero.getAnimationCursor();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->getStartFrame(), c.startFrame);
        EXPECT_EQ(cursor->getEndFrame(), c.endFrame);
        EXPECT_EQ(cursor->getLoops(), c.loops);
        EXPECT_EQ(cursor->isReverse(), c.reverse);
        EXPECT_TRUE(cursor->isPlaying());
        action->update(0.02f);
        EXPECT_TRUE(action->isDone());
        // The hero is shared by all cases. The range 1 to 2 and the reverse flag from the third
        // case are reset here so that they cannot show up in the fourth. The loops are not reset:
        // the fourth case expects 1 straight after a 3.
        cursor->setReverse(false);
        cursor->setStartFrame(-1);
        cursor->setEndFrame(-1);
    }

    // Waiting for the end: done once the cursor stops playing.
    auto waiting = readAction<velko::ActionChangeEntityAnimation>(
        "{ entityName hero animationName walk waitAnimationEnd yes }");
    EXPECT_TRUE(waiting->isWaitingEnd());
    waiting->begin();
    waiting->update(0.02f);
    EXPECT_FALSE(waiting->isDone());
    // Pausing stands in for the end of the animation, since the action only asks whether the
    // cursor is still playing.
    hero.getAnimationCursor()->pause();
    waiting->update(0.02f);
    EXPECT_TRUE(waiting->isDone());
    EXPECT_EQ(written(*waiting), "ActionChangeEntityAnimation\n{\n}\n");
}

// A member of an entity group is on no layer: its group's layer steps it,
// animated or not, so a cutscene's seek steers it to its target; drawing
// the group steps nothing.
class GroupMemberTest : public EntityActionTest {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp before the fixture is built, but googletest still calls TearDown,
        // so the release calls there also run when nothing was set up.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        EntityActionTest::SetUp();
        m_target = openTestRenderTexture();
        ASSERT_NE(m_target, nullptr);
        m_world = velkp::PhysicManager::getInstance();
        m_world->update(0.02f);
    }
    void TearDown() override
    {
        // The test's map is a local and already gone, so its member left a world that still
        // existed. The base fixture comes last, as it was set up first.
        velkp::PhysicManager::destroyInstance();
        closeTestWindow();
        EntityActionTest::TearDown();
    }

    // "member", of a group on the map's first layer, at _position; the map
    // started and the body in the world.
    velko::Entity* startMember(velko::Map& _map, const Vec& _position)
    {
        m_layer = _map.getLayer(0, true);
        auto* member = new velko::Entity();
        member->setPhysicObject(boxBody(200.0f));
        auto* group = new velko::EntityGroup();
        group->addEntity(member);
        m_layer->addChild("EntityGroup", group);
        // Placed after the group has joined the layer, so the position is set with the map already
        // in place as the parent.
        member->setPosition(_position, velko::PositionWorld);
        velko::IdentifiableManager::getInstance()->registerObject("member", member);
        _map.init();
        // The world queues what init adds. Applying the queue now lets a test look the body up
        // before the first frame.
        m_world->applyPendingChanges();
        return member;
    }

    // _body: a cutscene's body, after its "Cutscene" and "{" lines.
    static std::unique_ptr<velko::Cutscene> playing(const char* _body)
    {
        // The reader starts inside the cutscene's block, so the text must hold one closing brace
        // more than its actions need.
        std::istringstream in(_body);
        auto cutscene = std::make_unique<velko::Cutscene>();
        cutscene->read(in);
        cutscene->play();
        return cutscene;
    }

    // A frame of 20 ms: the layer updated and the group drawn, the world
    // stepped, the cutscene updated.
    void frame(velko::Cutscene& _cutscene)
    {
        // The order matters. The layer update turns steering into the body's velocity and moves
        // the sprite to the body, the world then moves the body, and the cutscene judges the
        // result last. Drawing sits in between to show that it does not step the member a second
        // time.
        m_layer->update();
        m_layer->drawEntityGroups(*m_target);
        m_world->update(0.02f);
        _cutscene.update(0.02f);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so leak checking is off
    // while the window opens and closes.
    LeakCheckPause m_pause;
    // Belongs to the window manager and is no longer valid once TearDown has closed the window.
    sf::RenderTexture* m_target = nullptr;
    velkp::PhysicManager* m_world = nullptr;
    // Set by startMember, which therefore has to run before the first frame.
    velko::MapLayer* m_layer = nullptr;
};

TEST_F(GroupMemberTest, ACutsceneSeekSteersAGroupMember)
{
    velko::Map map(7);
    velko::Entity* member = startMember(map, Vec(100, 100));
    std::unique_ptr<velko::Cutscene> cutscene = playing(
        "ActionEntitySeek\n{\n entityName member\n Seek\n {\n currentTarget { x 200 y 100 }\n"
        " activateDistance 8\n }\n}\n}\n");
    ASSERT_EQ(cutscene->getActions().size(), 1u);
    // 100 pixels at 200 pixels a second: half a second of the two allowed.
    int frames = 0;
    // At full speed the way takes 0.5 / 0.02 = 25 frames. The limit of 100 keeps a member that
    // never arrives from hanging the test.
    for (; frames < 100 && !cutscene->isFinished(); ++frames)
        frame(*cutscene);
    EXPECT_TRUE(cutscene->isFinished()) << frames;
    // The seek ends as soon as the target is within activateDistance, so the member may stop up to
    // 8 pixels short of it.
    EXPECT_NEAR(member->getPosition(velko::PositionWorld).getX(), 200.0f, 8.0f);
    EXPECT_NEAR(member->getPosition(velko::PositionWorld).getY(), 100.0f, 1.0f);
}

// The world steps a started map's member body itself: a cutscene's
// velocity acts on it, and a seek's look and gravity follow it.
TEST_F(GroupMemberTest, CutsceneVelocityAndSeekLookActOnTheBodyTheWorldSteps)
{
    velko::Map map(8);
    velko::Entity* member = startMember(map, Vec(300, 100));
    const velkp::PhysicGroup* physic = m_world->getGroup(member->getPhysicObject()->getGroupId());
    ASSERT_NE(physic, nullptr);
    auto* copy = dynamic_cast<velkp::DynamicObject*>(physic->getObject(member->getPhysicObject()->getId()));
    // Despite its name this is the entity's own body and not a duplicate. The checks below rely on
    // that when they read gravity through it.
    ASSERT_EQ(copy, member->getPhysicObject());

    // 100 pixels a second to the right for half a second.
    std::unique_ptr<velko::Cutscene> push =
        playing("ActionEntityChangeVelocity\n{\n entityName member\n x_component 100\n y_component 0\n}\n}\n");
    // 25 frames of 0.02 s are half a second, so 100 a second moves the member by 50, from 300 to
    // 350. The tolerance of 6 is three frames of 2 pixels.
    for (int step = 0; step < 25; ++step)
        frame(*push);
    EXPECT_NEAR(member->getPosition(velko::PositionWorld).getX(), 350.0f, 6.0f);

    // A seek to the left: the member looks left while it moves, without
    // gravity, which comes back when it arrives.
    copy->setApplyGravity(true);
    std::unique_ptr<velko::Cutscene> seek =
        playing("ActionEntitySeek\n{\n entityName member\n flipLookX 1\n noGravity 1\n Seek\n {\n"
                " currentTarget { x 250 y 100 }\n activateDistance 8\n }\n}\n}\n");
    bool lookedLeft = false;
    bool gravityOff = false;
    int frames = 0;
    // Look and gravity are noted only while the seek runs. The frame that finishes it already
    // gives gravity back, so the loop stops before looking at that frame.
    for (; frames < 100 && !seek->isFinished(); ++frames) {
        frame(*seek);
        if (seek->isFinished())
            break;
        // Once true the flag stays true, so it is enough that the member looked left in one frame
        // of the run.
        lookedLeft = lookedLeft || member->isFlippedX();
        gravityOff = gravityOff || !copy->appliesGravity();
    }
    EXPECT_TRUE(seek->isFinished()) << frames;
    EXPECT_TRUE(lookedLeft);
    EXPECT_TRUE(gravityOff);
    // Gravity was switched on before the seek, so being on again here means the seek gave it back
    // on arrival.
    EXPECT_TRUE(copy->appliesGravity());
    EXPECT_NEAR(member->getPosition(velko::PositionWorld).getX(), 250.0f, 8.0f);
}

} // namespace
