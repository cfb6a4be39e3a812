#include "velko/graphic/particle/basics/particlemanager.h"

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/particle/affectors/colourfaderaffector.h"
#include "velko/graphic/particle/affectors/directionrandomizeraffector.h"
#include "velko/graphic/particle/affectors/dynamicaffector.h"
#include "velko/graphic/particle/affectors/linearforceaffector.h"
#include "velko/graphic/particle/affectors/rotationaffector.h"
#include "velko/graphic/particle/affectors/scaleaffector.h"
#include "velko/graphic/particle/basics/particlefactories.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velko/graphic/particle/emitters/circleemitter.h"
#include "velko/graphic/particle/emitters/pointemitter.h"
#include "velko/graphic/particle/emitters/rectangleemitter.h"
#include "velko/graphic/particle/emitters/ringemitter.h"
#include "velkp/maths/trigtable.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>
#include <memory>
#include <string>
#include <thread>

namespace {

using velko::ParticleManager;
using velko::ParticleSystem;
using Vec3 = velkp::Vector3<float>;

class ParticleManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velkp::TrigTable::setFixedSeed(11);
        m_manager = ParticleManager::getInstance();
        m_manager->init();
    }
    void TearDown() override
    {
        ParticleManager::release();
        velkp::PhysicManager::destroyInstance();
    }

    // A started, active system of the manager with _count particles taken
    // by hand (no drawable, no body), so that updates only age them.
    ParticleSystem* runningSystem(const std::string& _name, int _count)
    {
        ParticleSystem* system = m_manager->createSystem(_name);
        system->setActive(true);
        system->start();
        for (int i = 0; i < _count; ++i)
            system->acquireParticle();
        return system;
    }

    ParticleManager* m_manager = nullptr;
};

TEST_F(ParticleManagerTest, FactoriesMakeTheirClassesForTheSystem)
{
    ParticleSystem system;
    const struct {
        const char* word;
        const std::type_info& made;
    } emitters[] = {{"Circle", typeid(velko::CircleEmitter)},
                    {"Rectangle", typeid(velko::RectangleEmitter)},
                    {"Ring", typeid(velko::RingEmitter)},
                    {"Point", typeid(velko::PointEmitter)}};
    for (const auto& c : emitters) {
        std::unique_ptr<velko::ParticleEmitter> emitter(m_manager->createEmitter(c.word, &system));
        ASSERT_NE(emitter, nullptr) << c.word;
        EXPECT_EQ(typeid(*emitter), c.made) << c.word;
        EXPECT_EQ(emitter->getTypeName(), c.word);
        EXPECT_EQ(emitter->getSystem(), &system) << c.word;
        // A word of the other kind makes nothing.
        EXPECT_EQ(m_manager->createAffector(c.word, &system), nullptr) << c.word;
    }
    const struct {
        const char* word;
        const std::type_info& made;
    } affectors[] = {{"LinearForce", typeid(velko::LinearForceAffector)},
                     {"DirectionRandomizer", typeid(velko::DirectionRandomizerAffector)},
                     {"ColourFader", typeid(velko::ColourFaderAffector)},
                     {"Rotator", typeid(velko::RotationAffector)},
                     {"Scaler", typeid(velko::ScaleAffector)},
                     {"Physicalize", typeid(velko::DynamicAffector)}};
    for (const auto& c : affectors) {
        std::unique_ptr<velko::ParticleAffector> affector(m_manager->createAffector(c.word, &system));
        ASSERT_NE(affector, nullptr) << c.word;
        EXPECT_EQ(typeid(*affector), c.made) << c.word;
        EXPECT_EQ(affector->getTypeName(), c.word);
        EXPECT_EQ(affector->getSystem(), &system) << c.word;
    }
    EXPECT_EQ(m_manager->createEmitter("Sphere", &system), nullptr);
    EXPECT_EQ(m_manager->createAffector("", &system), nullptr);

    // Through the system: appended, and cleared through the manager.
    ASSERT_NE(system.addEmitter("Ring"), nullptr);
    ASSERT_NE(system.addAffector("ColourFader"), nullptr);
    EXPECT_EQ(system.addEmitter("Sphere"), nullptr);
    EXPECT_EQ(system.getEmitterCount(), 1);
    EXPECT_EQ(system.getAffectorCount(), 1);
}

// A factory that counts what it makes and its own deletion.
struct CountingFactory : velko::ParticleEmitterFactory {
    CountingFactory(int& _made, int& _deleted) : made(_made), deleted(_deleted) {}
    ~CountingFactory() override { ++deleted; }
    std::string getType() const override { return "Point"; }
    velko::ParticleEmitter* create(ParticleSystem* _system) override
    {
        ++made;
        return new velko::PointEmitter(_system);
    }
    int& made;
    int& deleted;
};

TEST_F(ParticleManagerTest, RegisteringAndUnregisteringFactories)
{
    int made = 0;
    int deleted = 0;
    ParticleSystem system;
    auto* counting = new CountingFactory(made, deleted);
    m_manager->unregisterEmitterFactory("Point");
    m_manager->registerEmitterFactory(counting);
    delete m_manager->createEmitter("Point", &system);
    EXPECT_EQ(made, 1);

    // A second factory under the word replaces the first, which the manager
    // no longer reaches nor deletes.
    auto* plain = new velko::PointEmitterFactory();
    m_manager->registerEmitterFactory(plain);
    delete m_manager->createEmitter("Point", &system);
    EXPECT_EQ(made, 1);
    m_manager->unregisterEmitterFactory("Point");
    EXPECT_EQ(m_manager->createEmitter("Point", &system), nullptr);
    EXPECT_EQ(deleted, 0);
    m_manager->unregisterEmitterFactory("Point");
    m_manager->unregisterAffectorFactory("Scaler");
    EXPECT_EQ(m_manager->createAffector("Scaler", &system), nullptr);
    EXPECT_NE(std::unique_ptr<velko::ParticleAffector>(m_manager->createAffector("Rotator", &system)), nullptr);

    // destroy leaves alone what create made: the caller owns it.
    velko::ParticleEmitter* emitter = counting->create(&system);
    counting->destroy(emitter);
    emitter->setEmissionRate(3.0f);
    EXPECT_EQ(emitter->getEmissionRate(), 3.0f);
    delete emitter;
    delete counting;
    EXPECT_EQ(deleted, 1);
}

TEST_F(ParticleManagerTest, SystemsHeldByNameAreUpdatedAndDeletedWhenRemoved)
{
    ParticleSystem* first = runningSystem("b", 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_manager->createSystem("b"), nullptr);
    EXPECT_EQ(m_manager->getSystem("b"), first);
    EXPECT_EQ(first->getName(), "b");

    ParticleSystem* other = runningSystem("a", 1);
    m_manager->update();
    EXPECT_EQ(first->getParticle(0)->m_updateCount, 1);
    EXPECT_EQ(other->getParticle(0)->m_updateCount, 1);

    // An unknown name changes nothing; a removed system is not updated and
    // goes at the next update, after which its name is free.
    m_manager->removeSystem("zz");
    m_manager->removeSystem("b");
    EXPECT_TRUE(first->isRemoved());
    EXPECT_FALSE(first->isActive());
    EXPECT_EQ(m_manager->getSystems().size(), 2u);
    m_manager->update();
    EXPECT_EQ(m_manager->getSystem("b"), nullptr);
    EXPECT_EQ(other->getParticle(0)->m_updateCount, 2);
    EXPECT_NE(m_manager->createSystem("b"), nullptr);

    // addSystem keeps the first of a name; addSystems activates the others.
    auto* taken = new ParticleSystem();
    taken->setName("a");
    m_manager->addSystem(taken);
    EXPECT_EQ(m_manager->getSystem("a"), other);
    EXPECT_FALSE(taken->isActive());
    auto* fresh = new ParticleSystem();
    fresh->setName("c");
    m_manager->addSystems({{"x", taken}, {"y", fresh}});
    EXPECT_TRUE(taken->isActive());
    EXPECT_EQ(m_manager->getSystem("c"), fresh);
    delete taken;

    // removeSystems marks by the map's keys; destroySystem as removeSystem.
    m_manager->removeSystems({{"a", nullptr}, {"q", nullptr}});
    m_manager->destroySystem("c");
    m_manager->deleteRemovedSystems();
    ASSERT_EQ(m_manager->getSystems().size(), 1u);
    EXPECT_EQ(m_manager->getSystems().begin()->first, "b");
}

TEST_F(ParticleManagerTest, UpdateThreadRunsWhileStartedAndStopsCleanly)
{
    velko::SFMLManager::getInstance();
    ParticleSystem* first = runningSystem("first", 3);
    ParticleSystem* second = runningSystem("second", 1);
    ParticleSystem* removed = runningSystem("removed", 1);
    m_manager->removeSystem("removed");

    // Started and stopped until the thread has updated both systems; the
    // counts are read while it is stopped.
    while (first->getParticle(0)->m_updateCount == 0 || second->getParticle(0)->m_updateCount == 0) {
        m_manager->startUpdateThread();
        EXPECT_TRUE(m_manager->isUpdateThreadStarted());
        m_manager->startUpdateThread();
        std::this_thread::yield();
        m_manager->stopUpdateThread();
        EXPECT_FALSE(m_manager->isUpdateThreadStarted());
    }
    EXPECT_EQ(removed->getParticle(0)->m_updateCount, 0);
    // The loop skips removed systems but leaves their deletion to update.
    EXPECT_EQ(m_manager->getSystem("removed"), removed);

    // Released while the thread runs: it is stopped before the systems go.
    m_manager->startUpdateThread();
    ParticleManager::release();
    m_manager = ParticleManager::getInstance();
    EXPECT_TRUE(m_manager->getSystems().empty());
    velko::SFMLManager::destroyInstance();
}

// A system whose one point emitter sends one particle per update along
// _direction; the physicalize affector of the manager's factory is returned.
struct PhysicalizedSystem {
    explicit PhysicalizedSystem(const Vec3& _direction)
    {
        auto* emitter = static_cast<velko::PointEmitter*>(system.addEmitter("Point"));
        emitter->setDuration(0.0f);
        emitter->setEmissionRate(60.0f);
        emitter->setPosition(Vec3(10.0f, 20.0f, 0.0f));
        emitter->setParameter("direction", "{ x " + std::to_string(_direction.getX()) + " y " +
                                               std::to_string(_direction.getY()) + " z 0 }");
        emitter->setSpeed(1.0f);
        emitter->setTimeToLive(100.0f);
        affector = static_cast<velko::DynamicAffector*>(system.addAffector("Physicalize"));
        system.setActive(true);
        system.start();
    }

    ParticleSystem system;
    velko::DynamicAffector* affector = nullptr;
};

TEST_F(ParticleManagerTest, PhysicalizedParticlesFollowTheirBodies)
{
    const float dt = 1.0f / 60.0f;
    {
        // Never given a group: the body stays out of the world and the
        // particle moves by its direction.
        PhysicalizedSystem plain(Vec3(0.5f, -1.0f, 0.0f));
        ASSERT_NE(plain.affector, nullptr);
        EXPECT_EQ(plain.affector->getGroupId(), -1);
        plain.system.update(dt);
        ASSERT_EQ(plain.system.getParticleCount(), 1u);
        const velkp::PhysicObject* body = plain.system.getParticle(0)->getPhysicObject();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isInWorld());
        EXPECT_FALSE(body->hasOutsideOwner());
        EXPECT_EQ(velkp::PhysicManager::getInstance()->getGroup(3), nullptr);
        plain.system.update(dt);
        EXPECT_NEAR(plain.system.getParticle(0)->m_position.getX(), 10.0f + 0.5f * dt, 1e-4f);
    }

    PhysicalizedSystem physical(Vec3(0.5f, -1.0f, 0.0f));
    physical.affector->setGroupId(3);
    physical.system.update(dt);
    ASSERT_EQ(physical.system.getParticleCount(), 1u);
    velko::Particle* particle = physical.system.getParticle(0);
    auto* body = dynamic_cast<velkp::DynamicObject*>(particle->getPhysicObject());
    ASSERT_NE(body, nullptr);
    velkp::PhysicGroup* group = velkp::PhysicManager::getInstance()->getGroup(3);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getObject(body->getId()), body);
    EXPECT_NEAR(body->getMaxSpeed(), std::sqrt(1.25f), 1e-4f);
    // The velocity is clamped to the max speed: the direction's own.
    EXPECT_NEAR(body->getLinearVelocity().getX(), 0.5f, 1e-3f);
    EXPECT_NEAR(body->getLinearVelocity().getY(), -1.0f, 1e-3f);
    EXPECT_NEAR(body->getPosition().getX(), 10.0f, 1e-4f);
    EXPECT_NEAR(body->getPosition().getY(), 20.0f, 1e-4f);

    // After world steps the particle stands on its body, z 0, and the
    // system no longer moves it on its own.
    particle->m_position.setZ(5.0f);
    for (int i = 0; i < 30; ++i)
        velkp::PhysicManager::getInstance()->update(dt);
    physical.system.update(dt);
    const velkp::Vector2<float> at = body->getPosition();
    EXPECT_GT(at.getX(), 10.1f);
    EXPECT_EQ(particle->m_position.getX(), at.getX());
    EXPECT_EQ(particle->m_position.getY(), at.getY());
    EXPECT_EQ(particle->m_position.getZ(), 0.0f);

    // A released particle's body leaves its group.
    physical.system.stop();
    EXPECT_EQ(group->getObjectCount(), 0);

    // Speeds beyond the world's limit are held at 1,000,000.
    PhysicalizedSystem fast(Vec3(3.0e6f, 0.0f, 0.0f));
    fast.affector->setGroupId(4);
    fast.system.update(dt);
    ASSERT_EQ(fast.system.getParticleCount(), 1u);
    auto* fastBody = dynamic_cast<velkp::DynamicObject*>(fast.system.getParticle(0)->getPhysicObject());
    ASSERT_NE(fastBody, nullptr);
    EXPECT_EQ(fastBody->getMaxSpeed(), 1000000.0f);
}

TEST_F(ParticleManagerTest, DeletingTheGroupOfRunningParticlesLeavesTheBodiesToThem)
{
    const float dt = 1.0f / 60.0f;
    PhysicalizedSystem physical(Vec3(0.0f, 1.0f, 0.0f));
    physical.affector->setGroupId(3);
    for (int i = 0; i < 3; ++i)
        physical.system.update(dt);
    ASSERT_GE(physical.system.getParticleCount(), 2u);
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->deleteGroup(world->getGroup(3));
    EXPECT_EQ(world->getGroup(3), nullptr);
    world->update(dt);
    physical.system.update(dt);
    ASSERT_NE(physical.system.getParticle(0)->getPhysicObject(), nullptr);
    // A cleared world too; stopping then deletes every body once.
    for (int i = 0; i < 2; ++i)
        physical.system.update(dt);
    world->clear();
    world->update(dt);
    physical.system.update(dt);
    physical.system.stop();
    EXPECT_EQ(physical.system.getParticleCount(), 0u);
}

} // namespace
