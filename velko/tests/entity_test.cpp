/*
 * Checks how an entity ties its sprite to an optional physics body, and who may free that body
 * while groups, layers and the physics world hold it too. Tests feed in a constant steering vector
 * as a behaviour; an entity or layer update turns it into sprite movement, velocity or force, and
 * a step of the world then moves the body. The fixture fixes the frame time before each test and
 * releases the shared managers after it. Further tests write an entity out and read it back, and
 * give the group reader blocks with broken braces.
 */
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "velko/ai/mind.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"
#include "worldtesthelpers.h"

#include <sstream>

namespace {

using Vec = velkp::Vector2<float>;
using worldtest::FixedBehavior;

// Returns a body that nobody owns yet. The tests hand it straight to an entity and later delete
// only the entity. The speed given here also scales the steering when an entity's speed factor is
// -1.
velkp::DynamicObject* boxBody(float _maxSpeed)
{
    velkp::DynamicObject* body = new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f));
    body->setMaxSpeed(_maxSpeed);
    return body;
}

// Fixed frames of 0.02 s; the physics world; the managers the entities reach, released after.
class EntityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velko::SFMLManager* window = velko::SFMLManager::getInstance();
        // The step is fixed before the tick, so the frame that the tests see lasts 0.02 s instead
        // of a measured time.
        window->setFixedFrameStep(0.02f);
        window->tick();
        // The world registers the body and shape types for reading.
        velkp::PhysicManager::getInstance();
    }
    void TearDown() override
    {
        // Locals of the test body are already destroyed here, so their bodies left a world that
        // still existed.
        velkp::PhysicManager::destroyInstance();
        velko::IdentifiableManager::release();
        velko::SFMLManager::destroyInstance();
        velko::DataManager::releaseInstance();
    }

    EngineScripts m_scripts;
};

TEST_F(EntityTest, SteeringPushesTheBodyOrMovesTheSprite)
{
    // Without a body: (3, 4) per hundredth of a second, over 0.02 s.
    velko::Entity loose;
    loose.addBehavior(new FixedBehavior(Vec(3, 4)), 1.0f);
    loose.updateAnimation();
    // The entity starts at the origin, so its position is the step itself: 3 x 0.02 / 0.01 = 6,
    // and 4 gives 8.
    EXPECT_FLOAT_EQ(loose.getPosition(velko::PositionWorld).getX(), 6.0f);
    EXPECT_FLOAT_EQ(loose.getPosition(velko::PositionWorld).getY(), 8.0f);

    struct Case {
        Vec steering;
        float speedFactor;
        bool asForce;
        Vec velocity;
        Vec force;
    };
    // A speed factor of -1 takes the body's maximum speed: 0.5 x 200 = 100. A factor of 10 gives
    // 0.5 x 10 = 5. With asForce the same product lands in the force and the velocity stays 0. In
    // the last row 0.005 squared twice makes 0.00005, under the threshold; otherwise x would be 1.
    const Case cases[] = {
        {{0.5f, 0}, -1.0f, false, {100, 0}, {0, 0}},  // the body's max speed 200
        {{0.5f, 0}, -1.0f, true, {0, 0}, {100, 0}},
        {{0.5f, 0}, 10.0f, false, {5, 0}, {0, 0}},
        {{0.005f, 0.005f}, -1.0f, false, {0, 0}, {0, 0}},  // squared length below 0.0001
    };
    for (const Case& c : cases) {
        velko::Entity entity;
        entity.setPhysicObject(boxBody(200.0f));
        entity.getPhysicObject()->setPosition(Vec(40, 30), false);
        entity.setSpeedFactor(c.speedFactor);
        entity.setSteeringAsForce(c.asForce);
        entity.addBehavior(new FixedBehavior(c.steering), 1.0f);
        entity.updateAnimation();
        EXPECT_EQ(entity.getPhysicObject()->getLinearVelocity().getX(), c.velocity.getX());
        EXPECT_EQ(entity.getPhysicObject()->getForce().getX(), c.force.getX());
        // The sprite follows the body in every case.
        EXPECT_EQ(entity.getPosition(velko::PositionWorld).getX(), 40.0f);
        EXPECT_EQ(entity.getPosition(velko::PositionWorld).getY(), 30.0f);
    }

    // Behaviour operations other than adding need a mind.
    velko::Entity mindless;
    // A stack object that was never added: the entity must not try to delete it.
    FixedBehavior stray(Vec(1, 0));
    mindless.removeBehavior(&stray);
    mindless.clearBehaviors();
    EXPECT_EQ(mindless.getMind(), nullptr);
}

TEST_F(EntityTest, PositionsInAMapAtAnOffset)
{
    velko::Map map;
    map.setPosition(100, 50);
    velko::MapLayer layer(0, &map);
    velko::Entity* entity = new velko::Entity();
    entity->setPhysicObject(boxBody(100.0f));
    velko::EntityGroup group(4);
    ASSERT_TRUE(group.addEntity(entity));
    EXPECT_FALSE(group.addEntity(entity));
    layer.addEntityGroup(&group);
    // Joining a layer of the map makes the map the entity's parent, which is what local positions
    // are measured from.
    EXPECT_EQ(entity->getParent(), &map);

    struct Case {
        std::int32_t basis;
        Vec body;
        Vec sprite;
    };
    // The map sits at (100, 50). A world x of 10 is 10 - 100 = -90 locally; a local x of 10 puts
    // the body at 10 + 100 = 110.
    const Case cases[] = {{velko::PositionWorld, {10, 10}, {-90, -40}}, {velko::PositionLocal, {110, 60}, {10, 10}}};
    for (const Case& c : cases) {
        entity->setPosition(Vec(10, 10), c.basis);
        EXPECT_EQ(entity->getPhysicObject()->getPosition().getX(), c.body.getX());
        EXPECT_EQ(entity->getPhysicObject()->getPosition().getY(), c.body.getY());
        EXPECT_EQ(entity->getPosition(velko::PositionLocal).getX(), c.sprite.getX());
        EXPECT_EQ(entity->getPosition(velko::PositionLocal).getY(), c.sprite.getY());
        EXPECT_EQ(entity->getBodyPosition(velko::PositionWorld).getX(), c.body.getX());
        // Basis 1 gives the sprite's position, not the body's.
        EXPECT_EQ(entity->getBodyPosition(velko::PositionLocal).getX(), c.sprite.getX());
    }
    EXPECT_TRUE(group.removeEntity(entity));
    EXPECT_EQ(group.getEntity(0), nullptr);
    // Nobody took the group's physic group: it is ours.
    delete group.getPhysicGroup();
}

TEST_F(EntityTest, BodiesStepInThePhysicsWorld)
{
    // The entities of a layer that is initialised have their own bodies
    // stepped by the world, and follow them as the layer steps them.
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    velko::EntityGroup group(7);
    velko::MapLayer layer;
    layer.init();
    velko::Entity* entity = new velko::Entity();
    entity->setPhysicObject(boxBody(500.0f));
    ASSERT_TRUE(group.addEntity(entity));
    layer.addEntityGroup(&group);
    ASSERT_TRUE(layer.addPhysicGroup(group.getPhysicGroup()));
    ASSERT_NE(world->getGroup(7), nullptr);

    entity->addBehavior(new FixedBehavior(Vec(1, 0)), 1.0f);
    entity->setSpeedFactor(60.0f);
    for (int frame = 0; frame < 5; ++frame) {
        layer.update();
        world->update(0.02f);
    }
    // The world moved the body after the last layer update, so one more update brings the sprite
    // level. Without it the positions compared below would be one step apart.
    layer.update();
    const velkp::PhysicObject* held = world->getGroup(7)->getObject(entity->getPhysicObject()->getId());
    // The world holds the entity's own body, and no copy of it.
    ASSERT_EQ(held, entity->getPhysicObject());
    EXPECT_EQ(world->getObjectCount(), 1);
    EXPECT_GT(held->getPosition().getX(), 0.0f);
    EXPECT_EQ(entity->getPosition(velko::PositionWorld).getX(), held->getPosition().getX());
    // The entity takes its body out of the world as it goes, so the world keeps no dangling
    // object.
    delete entity;
    EXPECT_EQ(world->getObjectCount(), 0);
}

TEST_F(EntityTest, EntitiesOutliveTheGroupsThatHoldTheirBodies)
{
    // A body in a world group: deleting the group, then the entity.
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    velko::Entity* first = new velko::Entity();
    first->setPhysicObject(boxBody(100.0f));
    velkp::PhysicGroup* worldGroup = world->makeGroup(3);
    worldGroup->addObject(first->getPhysicObject());
    // Deleting the group must detach the body without freeing it, as the entity frees it below.
    // The world update in between shows that no step still reaches for it.
    world->deleteGroup(worldGroup);
    EXPECT_FALSE(first->getPhysicObject()->isInWorld());
    world->update(0.02f);
    delete first;

    // Clearing the world first.
    velko::Entity* second = new velko::Entity();
    second->setPhysicObject(boxBody(100.0f));
    world->makeGroup(5)->addObject(second->getPhysicObject());
    world->clear();
    delete second;

    // A layer deletes the physic group of an entity group it read.
    velko::Entity* third = new velko::Entity();
    third->setPhysicObject(boxBody(100.0f));
    velko::EntityGroup group(9);
    group.addEntity(third);
    {
        velko::MapLayer layer;
        layer.addEntityGroup(&group);
        layer.addPhysicGroup(group.getPhysicGroup());
    }
    EXPECT_FALSE(third->getPhysicObject()->isInWorld());
    delete third;
    EXPECT_TRUE(group.getEntities().empty());

    // An entity registered by name leaves the registry with its deletion.
    velko::Entity* named = new velko::Entity();
    velko::IdentifiableManager::getInstance()->registerObject("hero", named);
    delete named;
    EXPECT_EQ(velko::IdentifiableManager::getInstance()->findByName("hero"), nullptr);
}

TEST_F(EntityTest, EntityWrittenAndReadBackAsAnEntity)
{
    velko::Entity entity;
    entity.setPhysicObject(boxBody(250.0f));
    entity.getPhysicObject()->setPosition(Vec(12, 34), false);
    // The qualified call reaches the base sprite alone. The entity's own setPosition would move
    // the body too and lose its (12, 34).
    entity.sf::Sprite::setPosition(5, 6);
    entity.setBlendMode(1);
    std::ostringstream written;
    entity.write(written);

    std::unique_ptr<velko::Entity> read = loadScriptText<velko::Entity>(written.str());
    ASSERT_TRUE(read);
    ASSERT_NE(read->getPhysicObject(), nullptr);
    EXPECT_EQ(read->getPhysicObject()->getMaxSpeed(), 250.0f);
    EXPECT_EQ(read->getPhysicObject()->getPosition().getX(), 12.0f);
    EXPECT_TRUE(read->getPhysicObject()->hasOutsideOwner());
    EXPECT_EQ(read->getBlendMode(), 1);
    std::unique_ptr<velko::Entity> copy(read->clone());
    ASSERT_NE(copy->getPhysicObject(), nullptr);
    // Each entity frees its own body, so a clone that shared one would lead to a double delete.
    EXPECT_NE(copy->getPhysicObject(), read->getPhysicObject());
}

TEST_F(EntityTest, GroupBlocks)
{
    resourcetest::LogCapture log;
    struct Case {
        const char* block;
        std::size_t entities;
        bool missingBrace;
    };
    // Each block starts after the group's own opening brace, so a lone closing brace at its end
    // closes the group.
    const Case cases[] = {
        {"Entity 1 {\nSprite 0 {\n}\n}\nEntity 2 {\n}\n}\n", 2, false},
        // The entity is kept, unread, and the rest read as group words.
        {"Entity 1 Sprite 0 {\n}\n}\n", 1, true},
        // A "position" vector's closing brace ends the group.
        {"position { x 1 y 2 }\nEntity 1 {\n}\n}\n", 0, false},
        {"Entity 1 {\nSprite 0 {\n", 1, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so after the loop the log holds only the last one. That must stay
        // the truncated block, as the end-of-file check below reads this log.
        log.text().clear();
        std::istringstream in(c.block);
        velko::EntityGroup group(1);
        velko::readEntityGroup(in, group);
        EXPECT_EQ(group.getEntities().size(), c.entities) << c.block;
        EXPECT_EQ(log.text().find("'{' missing") != std::string::npos, c.missingBrace) << c.block;
        // Walks a copy of the map, since removeEntity takes entries out of the group's own map
        // while the loop runs.
        for (const auto& entry : velko::EntityGroup::EntityMap(group.getEntities()))
            group.removeEntity(entry.second);
    }
    EXPECT_NE(log.text().find("unexpected end of file"), std::string::npos);
}

} // namespace
