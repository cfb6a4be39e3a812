/*
 * Drives particle pools, particle systems and point emitters with hand-picked time steps, then
 * checks counts, positions, life times and ownership. The pool cases work on a bare pool; the
 * system cases mostly add emitters, activate, start, update and then read the live particles by
 * index. Rates and steps are paired so that the expected count is a small whole number, for
 * example 100 per second over 0.05 s giving 5. The fixture fixes the trig table's seed before a
 * test and releases the shared particle manager after it, so that state does not carry over.
 */
#include "particletesthelpers.h"
#include "resourcetesthelpers.h"

#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/particle/basics/particlemanager.h"
#include "velko/graphic/particle/emitters/pointemitter.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/pool.h"
#include "velkp/maths/trigtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

using velko::Particle;
using velko::ParticleSystem;
using velko::PointEmitter;
using velko::Pool;
using Vec3 = velkp::Vector3<float>;

// A point emitter that stays on, emitting _rate particles per second from
// _position along _direction at speed 1.
PointEmitter* steadyEmitter(int _rate, const Vec3& _position = Vec3(), const Vec3& _direction = Vec3())
{
    // The raw pointer is meant to be handed to a system: every caller here passes it to addEmitter
    // and none deletes it.
    auto* emitter = new PointEmitter();
    // Zero means no end here, not an emitter that is over at once.
    emitter->setDuration(0.0f);
    emitter->setEmissionRate(static_cast<float>(_rate));
    emitter->setPosition(_position);
    // The direction travels as text, so x and y keep six decimals and the z of _direction is
    // dropped: Vec3(1, 0, 0) becomes "{ x 1.000000 y 0.000000 z 0 }".
    emitter->setParameter("direction", "{ x " + std::to_string(_direction.getX()) + " y " +
                                           std::to_string(_direction.getY()) + " z 0 }");
    emitter->setSpeed(1.0f);
    // Far longer than the time any test simulates, so emitted particles expire only where a test
    // sets a shorter life.
    emitter->setTimeToLive(100.0f);
    return emitter;
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { velkp::TrigTable::setFixedSeed(7); }
    void TearDown() override { velko::ParticleManager::release(); }
};

// Each row builds its own pool or particle, so the rows do not depend on their order. An ASSERT
// that fails returns from its lambda only, and the rows after it still run; the trace adds the
// row's name to the failure.
TEST_F(ParticleTest, PoolAndParticleCases)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a pool of N hands out N, then null until one comes back",
         [] {
             Pool<Particle> pool(3);
             pool.allocateElements();
             for (int i = 0; i < 3; ++i)
                 EXPECT_NE(pool.acquire(), nullptr);
             EXPECT_EQ(pool.acquire(), nullptr);
             EXPECT_TRUE(pool.isExhausted());
             // With 0 and 2 still taken, index 1 is the only free element, so the next acquire has
             // to return exactly that one.
             pool.release(1);
             EXPECT_FALSE(pool.isExhausted());
             EXPECT_EQ(pool.acquire(), pool.getElement(1));
         }},
        {"the lowest free index comes first",
         [] {
             Pool<Particle> pool(4);
             pool.allocateElements();
             for (int i = 0; i < 4; ++i)
                 pool.acquire();
             // Index 3 is released before 2, so a free list that served the earliest release first
             // would give 3 here; the pool must give 2.
             pool.release(3);
             pool.release(2);
             Particle* first = pool.acquire();
             ASSERT_NE(first, nullptr);
             EXPECT_EQ(first->getIndex(), 2);
             EXPECT_EQ(pool.acquire(), pool.getElement(3));
             // Also after a reset, and for an element deactivated by hand.
             pool.resetAll();
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(pool.acquire(), pool.getElement(i));
             // This bypasses release, so the pool gets no notice of the free slot. Acquire still
             // has to find it, which means an element's own active state counts and not just what
             // release recorded.
             pool.getElement(1)->setActive(false);
             EXPECT_EQ(pool.acquire(), pool.getElement(1));
             EXPECT_EQ(pool.acquire(), nullptr);
         }},
        {"release deletes drawable and body and restores the state, not scale, centre or life time",
         [] {
             Pool<Particle> pool(1);
             pool.allocateElements();
             Particle* particle = pool.acquire();
             int shapes = 0;
             int bodies = 0;
             // Both counters start at 0 and must read 1 after the release: deleted once, neither
             // leaked nor deleted twice.
             particle->setDrawable(new CountedShape(shapes));
             particle->setPhysicObject(new CountedBody(bodies));
             // Each value differs from the one expected after the release, for example 0.5 against
             // 10 for the time to live, so a field that was not restored shows up.
             particle->m_position = Vec3(1, 2, 3);
             particle->m_direction = Vec3(4, 5, 6);
             particle->m_rotation = 7;
             particle->m_rotationSpeed = 8;
             particle->m_age = 9;
             particle->m_colour = sf::Color::Red;
             particle->m_timeToLive = 0.5f;
             particle->m_scale = velkp::Vector2<float>(2, 3);
             particle->m_lifeTime = 4;
             particle->setRotationCentre(Vec3(5, 6, 0));
             pool.release(0);
             EXPECT_EQ(shapes, 1);
             EXPECT_EQ(bodies, 1);
             EXPECT_FALSE(particle->hasDrawable());
             EXPECT_EQ(particle->getPhysicObject(), nullptr);
             EXPECT_TRUE(particle->m_position.isNull());
             EXPECT_TRUE(particle->m_direction.isNull());
             EXPECT_EQ(particle->m_rotation, 0);
             EXPECT_EQ(particle->m_rotationSpeed, 0);
             EXPECT_EQ(particle->m_age, 0);
             EXPECT_EQ(particle->m_colour, sf::Color::White);
             EXPECT_EQ(particle->m_timeToLive, 10.0f);
             // What release leaves alone passes to the next user of the slot: it starts with scale
             // (2, 3), life time 4 and the old rotation centre unless it sets its own.
             EXPECT_EQ(particle->m_scale.getX(), 2);
             EXPECT_EQ(particle->m_lifeTime, 4);
             ASSERT_TRUE(particle->hasRotationCentre());
             EXPECT_EQ(particle->getRotationCentre().getX(), 5);
         }},
        {"a released particle's sprite is destroyed and its memory serves the next sprite",
         [] {
             Pool<Particle> pool(1);
             pool.allocateElements();
             Particle* particle = pool.acquire();
             velko::Sprite* first = particle->makeSprite(velko::ResourcePtr());
             first->setColor(sf::Color::Red);
             // The qualified call goes straight to SFML's setPosition, whatever velko::Sprite
             // declares under that name.
             first->sf::Sprite::setPosition(5, 6);
             pool.release(0);
             EXPECT_FALSE(particle->hasDrawable());
             particle = pool.acquire();
             velko::Sprite* second = particle->makeSprite(velko::ResourcePtr());
             // Same address, yet white and at the origin: the storage is reused while the sprite
             // in it is built afresh. The pointer first serves only as an address here, since its
             // sprite ended with the release.
             EXPECT_EQ(second, first);
             // sf::Sprite has two bases, Drawable and Transformable, so the cast is needed to
             // compare the pointer to the Drawable part.
             EXPECT_EQ(particle->getDrawable(), static_cast<sf::Drawable*>(second));
             EXPECT_EQ(second->getColor(), sf::Color::White);
             EXPECT_EQ(second->getPosition(), sf::Vector2f(0, 0));
             // A drawable handed in replaces it and is deleted by the release.
             int shapes = 0;
             particle->setDrawable(new CountedShape(shapes));
             pool.release(0);
             EXPECT_EQ(shapes, 1);
         }},
        {"activating an active particle clears its new flag and keeps its age",
         [] {
             // The first call takes the particle from inactive to active and marks it new. The
             // second must not count as another birth: it drops the mark and leaves the age of 3
             // alone.
             Particle particle;
             particle.setActive(true);
             EXPECT_TRUE(particle.m_isNew);
             particle.m_age = 3;
             particle.setActive(true);
             EXPECT_FALSE(particle.m_isNew);
             EXPECT_EQ(particle.m_age, 3);
         }},
        {"without elements release changes nothing and resetAll only clears the flag",
         [] {
             // allocateElements is left out on purpose, so the pool has a size of 2 but nothing to
             // hand out.
             Pool<Particle> pool(2);
             EXPECT_EQ(pool.acquire(), nullptr);
             EXPECT_TRUE(pool.isExhausted());
             pool.release(0);
             EXPECT_TRUE(pool.isExhausted());
             pool.resetAll();
             // The flag reads false although there is still no element, so a pool that is not
             // exhausted is no promise that acquire will succeed.
             EXPECT_FALSE(pool.isExhausted());
             EXPECT_EQ(pool.getElement(0), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

// One update of a whole second makes each emitter ask for its full rate, so the rows put demands
// of 700, 500 and 150 against the default pool of 500. Only the total is checked, not how it is
// split between the two.
TEST_F(ParticleTest, ShortPoolScalesEveryEmitterAlike)
{
    struct Case {
        int first;
        int second;
        std::uint32_t emitted;
    };
    // 500 / 700 as a float gives 285 and 214, and the one left over fills the
    // pool; a total equal to the pool is kept.
    const Case cases[] = {{400, 300, 500}, {300, 200, 500}, {100, 50, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ParticleSystem system;
        system.addEmitter(steadyEmitter(c.first));
        system.addEmitter(steadyEmitter(c.second));
        system.setActive(true);
        system.start();
        system.update(1.0f);
        EXPECT_EQ(system.getParticleCount(), c.emitted);
    }
}

// Emitters too many for their truncated shares: 3,000 emitters of one
// particle each on a pool of 500 still fill it.
TEST_F(ParticleTest, ManyEmittersStillFillAShortPool)
{
    ParticleSystem system;
    for (int i = 0; i < 3000; ++i) {
        // The direction is zero, so a particle stays where it was born and its x tells which
        // emitter made it.
        PointEmitter* emitter = steadyEmitter(1, Vec3(static_cast<float>(i), 0, 0));
        // Shorter than the one-second step, so a batch is gone by the next update and its 500
        // slots are free again.
        emitter->setTimeToLive(0.5f);
        system.addEmitter(emitter);
    }
    system.setActive(true);
    system.start();
    // Each update the last batch expires and 500 emitters, one particle
    // each, fill the pool again.
    for (int batch = 0; batch < 3; ++batch) {
        SCOPED_TRACE(batch);
        system.update(1.0f);
        ASSERT_EQ(system.getParticleCount(), 500u);
        // A share of 500 / 3000 truncates to 0 for every emitter, so the whole pool is filled from
        // what is left over. 500 different x values prove that no emitter received two of those
        // particles.
        std::set<int> from;
        for (std::uint32_t i = 0; i < system.getParticleCount(); ++i)
            from.insert(static_cast<int>(system.getParticle(i)->m_position.getX()));
        EXPECT_EQ(from.size(), 500u);
    }
}

// A frame time that is not a number, infinite or negative changes nothing:
// the particles still expire and the emitter still emits afterwards.
TEST_F(ParticleTest, BadFrameTimesChangeNothing)
{
    // NAN fails every ordered comparison, so a test such as "less than zero" would let it through;
    // it needs its own row beside the infinities and the negative step.
    for (float bad : {NAN, INFINITY, -INFINITY, -0.5f}) {
        SCOPED_TRACE(bad);
        ParticleSystem system;
        PointEmitter* emitter = steadyEmitter(100, Vec3(), Vec3(1, 0, 0));
        emitter->setTimeToLive(0.1f);
        system.addEmitter(emitter);
        system.setActive(true);
        system.start();
        system.update(0.05f);
        ASSERT_EQ(system.getParticleCount(), 5u);
        const float position = system.getParticle(0)->m_position.getX();
        system.update(bad);
        ASSERT_EQ(system.getParticleCount(), 5u);
        EXPECT_EQ(system.getParticle(0)->m_position.getX(), position);
        // Still the full 0.1 s: the update that creates a particle takes nothing off its life, and
        // the bad step took nothing either.
        EXPECT_EQ(system.getParticle(0)->m_timeToLive, 0.1f);
        // Then 0.2 s: the first five expire, twenty new ones are born.
        system.update(0.2f);
        EXPECT_EQ(system.getParticleCount(), 20u);
        for (std::uint32_t i = 0; i < system.getParticleCount(); ++i)
            EXPECT_TRUE(std::isfinite(system.getParticle(i)->m_position.getX())) << i;
    }
}

// After a reset the pool hands out each particle once, and each is listed
// (so aged and moved) once.
TEST_F(ParticleTest, AResetPoolHandsOutEachParticleOnce)
{
    ParticleSystem system;
    system.setAllowedParticles(4);
    system.addEmitter(steadyEmitter(100, Vec3(), Vec3(1, 0, 0)));
    system.setActive(true);
    system.start();
    // 100 per second over 0.04 s asks for exactly four, which fills the pool and the live list
    // before the reset.
    system.update(0.04f);
    ASSERT_EQ(system.getParticleCount(), 4u);
    system.resetPool();
    std::set<Particle*> taken;
    for (int i = 0; i < 4; ++i) {
        Particle* particle = system.acquireParticle();
        ASSERT_NE(particle, nullptr);
        // insert reports false for a pointer already in the set, so a particle handed out twice
        // fails here.
        EXPECT_TRUE(taken.insert(particle).second) << i;
    }
    EXPECT_EQ(system.acquireParticle(), nullptr);
    // Four and not eight: the reset must empty the live list as well as the pool, because
    // acquireParticle lists each particle again.
    EXPECT_EQ(system.getParticleCount(), 4u);
    std::set<Particle*> listed;
    for (std::uint32_t i = 0; i < system.getParticleCount(); ++i)
        EXPECT_TRUE(listed.insert(system.getParticle(i)).second) << i;
    // Zeroing the ages makes one step readable: a particle listed twice would be aged to 0.02
    // instead of 0.01. The emitter wants one more particle in this step, but all four are taken.
    for (Particle* particle : taken)
        particle->m_age = 0.0f;
    system.update(0.01f);
    for (Particle* particle : taken)
        EXPECT_FLOAT_EQ(particle->m_age, 0.01f);
}

// 200 per second over 0.02 s gives four births, 0.005 s apart. At speed 1 along x, particle i
// therefore lies i * 0.005 beyond the emitter's x of 10; without the spreading all four would
// share one spot.
TEST_F(ParticleTest, ParticlesOfOneUpdateAreSpreadAcrossIt)
{
    ParticleSystem system;
    system.addEmitter(steadyEmitter(200, Vec3(10, 0, 0), Vec3(1, 0, 0)));
    system.setActive(true);
    system.start();
    system.update(0.02f);
    ASSERT_EQ(system.getParticleCount(), 4u);
    const float offsets[] = {0.0f, 0.005f, 0.01f, 0.015f};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(system.getParticle(i)->m_position.getX(), 10.0f + offsets[i], 1e-5f) << i;
}

// The start delay has to run down while the emitter is off, or it could never switch on. Two steps
// of 0.05 s use up the 0.1 s, and the step that switches it on emits nothing; the third gives 100
// * 0.05 = 5 particles.
TEST_F(ParticleTest, DisabledEmitterKeepsCountingItsTimers)
{
    ParticleSystem system;
    PointEmitter* emitter = steadyEmitter(100);
    emitter->setStartTime(0.1f);
    system.addEmitter(emitter);
    system.setActive(true);
    system.start();
    system.update(0.05f);
    EXPECT_FALSE(emitter->isEnabled());
    system.update(0.05f);
    EXPECT_TRUE(emitter->isEnabled());
    // Exact equality holds because 0.05f is precisely half of 0.1f, so the two subtractions leave
    // no remainder.
    EXPECT_EQ(emitter->getStartTime(), 0.0f);
    EXPECT_EQ(system.getParticleCount(), 0u);
    system.update(0.05f);
    EXPECT_EQ(system.getParticleCount(), 5u);
}

// A step equal to the time left brings it to zero but keeps the particle for that update; the next
// step is longer than what is left and removes it. There is no emitter, so the two acquired
// particles are the whole list.
TEST_F(ParticleTest, ExpiryUsesTheTimeLeftExactly)
{
    ParticleSystem system;
    system.setActive(true);
    system.start();
    Particle* mortal = system.acquireParticle();
    Particle* immortal = system.acquireParticle();
    ASSERT_TRUE(mortal && immortal);
    mortal->m_timeToLive = 0.016f;
    immortal->m_timeToLive = 0.016f;
    immortal->m_immortal = 1;
    system.update(0.016f);
    ASSERT_EQ(system.getParticleCount(), 2u);
    EXPECT_EQ(mortal->m_timeToLive, 0.0f);
    EXPECT_EQ(mortal->m_updateCount, 1);
    system.update(0.016f);
    ASSERT_EQ(system.getParticleCount(), 1u);
    EXPECT_EQ(system.getParticle(0), immortal);
    // The time left stops at zero for an immortal particle and does not go on to -0.016.
    EXPECT_EQ(immortal->m_timeToLive, 0.0f);
    // The pointer can still be read after the expiry because the particle's slot stays in the
    // pool.
    EXPECT_FALSE(mortal->isActive());
}

TEST_F(ParticleTest, StartedButInactiveSystemIsFrozen)
{
    ParticleSystem system;
    system.addEmitter(steadyEmitter(100, Vec3(), Vec3(1, 0, 0)));
    system.setActive(true);
    system.start();
    system.update(0.1f);
    const std::uint32_t count = system.getParticleCount();
    ASSERT_GT(count, 0u);
    const float x = system.getParticle(0)->m_position.getX();
    const float timeLeft = system.getParticle(0)->m_timeToLive;
    // Only the active flag is dropped; the system stays started. The five updates below would
    // otherwise add 50 particles, move the first by 0.5 and take 0.5 s off its life.
    system.setActive(false);
    for (int i = 0; i < 5; ++i)
        system.update(0.1f);
    EXPECT_EQ(system.getParticleCount(), count);
    EXPECT_EQ(system.getParticle(0)->m_position.getX(), x);
    EXPECT_EQ(system.getParticle(0)->m_timeToLive, timeLeft);
}

TEST_F(ParticleTest, StopReleasesEveryParticleAndStartMakesANewPool)
{
    ParticleSystem system;
    system.addEmitter(steadyEmitter(1000));
    system.setActive(true);
    system.start();
    system.update(0.1f);
    ASSERT_EQ(system.getParticleCount(), 100u);
    // Every particle carries a drawable and a body: stopping frees them.
    system.stop();
    EXPECT_EQ(system.getParticleCount(), 0u);
    EXPECT_EQ(system.getPool(), nullptr);
    // The new size is set between stop and start because start builds the pool from it. The active
    // flag survives the stop, so the system emits again without another setActive(true); the next
    // update asks for 100 and is held to 20.
    system.setAllowedParticles(20);
    system.start();
    ASSERT_NE(system.getPool(), nullptr);
    EXPECT_EQ(system.getPool()->getCount(), 20);
    system.update(0.1f);
    EXPECT_EQ(system.getParticleCount(), 20u);
    // Deleted while started: the destructor stops it.
}

// The map's position is added to the particle's own: 100 + 10 and 50 + 20 give (110, 70), and z
// plays no part. Map and layer are declared before the system so that they outlive it.
TEST_F(ParticleTest, DrawnAtTheMapPosition)
{
    velko::Map map;
    map.setPosition(100, 50);
    velko::MapLayer layer;
    layer.setMap(&map);
    ParticleSystem system;
    system.setLayer(&layer);
    system.setActive(true);
    system.start();
    Particle* particle = system.acquireParticle();
    ASSERT_NE(particle, nullptr);
    particle->setDrawable(new velko::Shape());
    particle->m_position = Vec3(10, 20, 5);
    // No time passes, yet the update still has to place the drawable.
    system.update(0.0f);
    EXPECT_EQ(particle->getTransformable()->getPosition(), sf::Vector2f(110, 70));
    layer.setMap(nullptr);
    system.update(0.0f);
    EXPECT_EQ(particle->getTransformable()->getPosition(), sf::Vector2f(10, 20));
}

TEST_F(ParticleTest, EmittersBelongToOneSystem)
{
    ParticleSystem first;
    ParticleSystem second;
    PointEmitter* emitter = steadyEmitter(100);
    PointEmitter stranger;
    // Already pointing at the system it is added to: it stays in the list.
    emitter->setSystem(&first);
    first.addEmitter(emitter);
    ASSERT_EQ(first.getEmitterCount(), 1);
    // Removing an emitter the system does not hold must do nothing. This one lives on the stack,
    // so deleting it would be an error.
    first.removeEmitter(&stranger);
    EXPECT_EQ(first.getEmitterCount(), 1);
    // Adding to the second system also takes the emitter out of the first, which leaves it with a
    // single owner.
    second.addEmitter(emitter);
    EXPECT_EQ(first.getEmitterCount(), 0);
    EXPECT_EQ(second.getEmitterCount(), 1);
    EXPECT_EQ(emitter->getSystem(), &second);
    // Without factories a type word gives nothing.
    EXPECT_EQ(second.addEmitter("Point"), nullptr);
    EXPECT_EQ(second.getEmitterCount(), 1);
    second.removeEmitter(0);
    EXPECT_EQ(second.getEmitterCount(), 0);
}

// The rows share one system, so a refused value leaves what the last accepted row set: "many"
// keeps the 12 before it, and "1000001" keeps the default 500. Both ends of the range are allowed.
// The system is not started, so no pool of a million is built.
TEST_F(ParticleTest, PoolSizesOutsideTheirRangeAreRefused)
{
    resourcetest::LogCapture log;
    ParticleSystem system;
    const struct {
        const char* value;
        std::int32_t kept;
    } cases[] = {{"0", 500}, {"-3", 500}, {"1000001", 500}, {"1000000", 1000000}, {"12", 12}, {"many", 12}};
    for (const auto& c : cases) {
        system.setParameter("allowedParticles", c.value);
        EXPECT_EQ(system.getAllowedParticles(), c.kept) << c.value;
    }
    EXPECT_NE(log.text().find("allowedParticles 0 is outside 1 to 1000000"), std::string::npos);
}

} // namespace
