/*
 * Tests particle emitters and affectors on three levels: their timing and random draws, the effect
 * they have on a single particle, and the way they are read from script text. The fixture supplies
 * two drivers: eachBirth sends one pooled particle through initParticle again and again, and
 * timeToToggle steps emitCount until the emitter switches phase. Shapes, affectors and script
 * texts are checked through tables whose rows hold a factory or text and a check function, run by
 * one loop at the end of the test. Affectors need a started ParticleSystem around them, because
 * affect works on the system's particles and not on one passed in. Ownership is tested by
 * destroying originals before their copies are read.
 */
#include "particletesthelpers.h"
#include "resourcetesthelpers.h"

#include "velko/graphic/particle/affectors/directionrandomizeraffector.h"
#include "velko/graphic/particle/affectors/linearforceaffector.h"
#include "velko/graphic/particle/affectors/rotationaffector.h"
#include "velko/graphic/particle/affectors/scaleaffector.h"
#include "velko/graphic/particle/emitters/circleemitter.h"
#include "velko/graphic/particle/emitters/pointemitter.h"
#include "velko/graphic/particle/emitters/rectangleemitter.h"
#include "velko/graphic/particle/emitters/ringemitter.h"
#include "velko/graphic/particle/basics/particlemanager.h"
#include "velkp/maths/trigtable.h"
#include "velkp/physics/physicobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

namespace {

using velko::Particle;
using velko::ParticleEmitter;
using velko::ParticleSystem;
using Vec3 = velkp::Vector3<float>;

class EmitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed is given before the instance is asked for, so a table built by that request
        // already sees it. Keep this order if set-up steps are added.
        velkp::TrigTable::setFixedSeed(11);
        velkp::TrigTable::getInstance();
    }
    void TearDown() override { velko::ParticleManager::release(); }

    // Runs _particles births from the emitter on one pooled particle.
    static void eachBirth(ParticleEmitter& _emitter, int _particles, const std::function<void(const Particle&)>& _check)
    {
        // With a pool of one, index 0 is the particle just acquired, and releasing it makes room
        // for the next birth. A check must copy what it wants to keep, because the reference it
        // gets is to a particle that goes back to the pool right after the call.
        velko::Pool<Particle> pool(1);
        pool.allocateElements();
        for (int i = 0; i < _particles; ++i) {
            Particle* particle = pool.acquire();
            _emitter.initParticle(*particle);
            _check(*particle);
            pool.release(0);
        }
    }

    // Time until the emitter changes phase, in updates of _dt (at most _limit seconds).
    static float timeToToggle(ParticleEmitter& _emitter, float _dt, float _limit)
    {
        // Compares with the phase found on entry, so the same loop measures on phases and off
        // phases. The update that causes the switch is included in the result. If no switch comes,
        // the loop ends at the first sum that reaches _limit, so a result below _limit means that
        // the phase did change.
        const bool start = _emitter.isEnabled();
        float time = 0.0f;
        while (_emitter.isEnabled() == start && time < _limit) {
            _emitter.emitCount(_dt);
            time += _dt;
        }
        return time;
    }
};

TEST_F(EmitterTest, CountsCarryTheFractionAcrossUpdates)
{
    velko::PointEmitter emitter;
    // Without this the on phase would end in the first update, as the defaults case of
    // OnAndOffPhases shows, and the later counts would not add up.
    emitter.setDuration(0.0f);
    int total = 0;
    for (int i = 0; i < 100; ++i) {
        // The rate is 100 per second, so an update is worth 1.6 particles. The whole part is
        // returned and the rest carried: 1 (carry 0.6), 2 (0.2), 1 (0.8), 2 (0.4), 2 (0.0), which
        // is 8 in five updates and 160 in a hundred. Dropping the fraction would give 100 instead.
        const int count = emitter.emitCount(0.016f);
        EXPECT_TRUE(count == 1 || count == 2) << i << ": " << count;
        EXPECT_LT(emitter.getEmissionCarry(), 1.0f);
        total += count;
    }
    // The tolerance of 1 covers float rounding: a carry just under 1 at the last update leaves one
    // particle unsent.
    EXPECT_NEAR(total, 160, 1);

    emitter.setParameter("emissionRate", "0");
    // A full second at rate 0 adds nothing, and the carry left from before is below 1, so it
    // cannot produce a particle by itself.
    EXPECT_EQ(emitter.emitCount(1.0f), 0);
}

TEST_F(EmitterTest, OnAndOffPhases)
{
    {
        SCOPED_TRACE("defaults: a count in the first update, then off for 5 to 8 s, on for 100 to 200 s");
        velko::PointEmitter emitter;
        // The on phase ends within this very update, yet its share of 0.016 s at 100 per second,
        // 1.6 cut to 1, is still returned.
        EXPECT_EQ(emitter.emitCount(0.016f), 1);
        EXPECT_FALSE(emitter.isEnabled());
        const float off = timeToToggle(emitter, 0.01f, 20.0f);
        EXPECT_GE(off, 5.0f);
        // The upper bound is the longest delay of 8 s plus two steps of 0.01 s, since the switch
        // is noticed only at the end of a step and the summed time carries rounding.
        EXPECT_LE(off, 8.02f);
        // Switching on draws the length of the new on phase, so the remaining time can be read as
        // soon as the toggle is seen.
        EXPECT_GE(emitter.getDurationLeft(), 100.0f);
        EXPECT_LE(emitter.getDurationLeft(), 200.0f);
    }
    {
        SCOPED_TRACE("durationMax 0 never ends an on phase");
        velko::PointEmitter emitter;
        emitter.setDurationMax(0.0f);
        // Exact comparison works because steps of 1 add up without rounding in a float, so a loop
        // stopped by the limit returns precisely 500.
        EXPECT_EQ(timeToToggle(emitter, 1.0f, 500.0f), 500.0f);
    }
    {
        SCOPED_TRACE("repeatDelayMax 0 never ends an off phase");
        velko::PointEmitter emitter;
        emitter.setRepeatDelayMax(0.0f);
        emitter.setEnabled(false);
        EXPECT_EQ(timeToToggle(emitter, 1.0f, 100.0f), 100.0f);
    }
    {
        SCOPED_TRACE("a start time turns it on after 3 s");
        velko::PointEmitter emitter;
        emitter.setStartTime(3.0f);
        EXPECT_FALSE(emitter.isEnabled());
        // A repeat delay of at least 5 s is drawn when the emitter goes off, but the start time of
        // 3 s decides when it comes back on.
        EXPECT_GE(emitter.getDelayLeft(), 5.0f);
        EXPECT_NEAR(timeToToggle(emitter, 0.01f, 10.0f), 3.0f, 0.015f);
        // The start time is used once: it is back to 0 after the switch, so later off phases
        // follow the repeat delay.
        EXPECT_EQ(emitter.getStartTime(), 0.0f);
    }
    {
        SCOPED_TRACE("\"enabled\" other than 1 turns it off and draws a delay");
        velko::PointEmitter emitter;
        emitter.setParameter("enabled", "yes");
        EXPECT_FALSE(emitter.isEnabled());
        EXPECT_GE(emitter.getDelayLeft(), 5.0f);
        EXPECT_LE(emitter.getDelayLeft(), 8.0f);
        emitter.setParameter("enabled", "1");
        EXPECT_TRUE(emitter.isEnabled());
    }
}

TEST_F(EmitterTest, EqualBoundsDrawNoRandomNumber)
{
    velko::PointEmitter emitter;
    emitter.setScale(Vec3(2, 2, 2), Vec3(2, 2, 2));
    emitter.setSpeed(3.0f);
    emitter.setTimeToLive(4.0f);
    emitter.setDuration(6.0f);
    emitter.setRepeatDelay(7.0f);
    emitter.setParameter("direction", "{ x 1 y 0 z 0 }");
    emitter.setColourRange(sf::Color(10, 20, 30, 40));

    // The first number after seed 5 is noted and the seed set again. If it is still the next
    // number at the end of the test, nothing in between called std::rand. Any new step that draws
    // must therefore stay outside this stretch.
    std::srand(5);
    const int expected = std::rand();
    std::srand(5);
    eachBirth(emitter, 3, [](const Particle& _p) {
        EXPECT_EQ(_p.m_scale.getX(), 2.0f);
        // m_direction holds the velocity, not a unit vector: the axis (1, 0, 0) times the speed 3
        // gives 3.
        EXPECT_EQ(_p.m_direction.getX(), 3.0f);
        EXPECT_EQ(_p.m_timeToLive, 4.0f);
        EXPECT_EQ(_p.m_colour, sf::Color(10, 20, 30, 40));
    });
    // Each switch of phase takes a new length from its range, so both are made here to bring the
    // duration and the delay under the same no-draw check.
    emitter.setEnabled(true);
    EXPECT_EQ(emitter.getDurationLeft(), 6.0f);
    emitter.setEnabled(false);
    EXPECT_EQ(emitter.getDelayLeft(), 7.0f);
    EXPECT_EQ(std::rand(), expected);
}

TEST_F(EmitterTest, SpreadAndPerAxisScale)
{
    velko::PointEmitter emitter;
    emitter.setParameter("direction", "{ x 1 y 0 z 0 }");
    emitter.setSpeed(1.0f);
    // The spread is made of whole degrees up to half the angle on either side. An angle of 1
    // leaves only 0, so the direction must come out exactly unchanged, without a tolerance.
    emitter.setParameter("angle", "1");
    eachBirth(emitter, 20, [](const Particle& _p) {
        EXPECT_EQ(_p.m_direction.getX(), 1.0f);
        EXPECT_EQ(_p.m_direction.getY(), 0.0f);
    });

    emitter.setParameter("angle", "10");
    std::set<int> angles;
    bool independentScales = false;
    eachBirth(emitter, 400, [&](const Particle& _p) {
        const double degrees = std::atan2(_p.m_direction.getY(), _p.m_direction.getX()) * 180.0 / M_PI;
        // Rounding to the nearest degree removes the small error of the sine, cosine and atan2
        // steps; plain truncation could turn 4.9999 into 4.
        angles.insert(static_cast<int>(std::lround(degrees)));
        for (float scale : {_p.m_scale.getX(), _p.m_scale.getY()}) {
            EXPECT_GE(scale, 1.0f);
            EXPECT_LE(scale, 1.5f);
            // Scales come in steps of 0.01, so a hundred times the scale must be a whole number,
            // for example 1.37 gives 137.
            EXPECT_NEAR(scale * 100.0f, std::round(scale * 100.0f), 1e-3f);
        }
        // One birth with differing axes is enough. A single birth may draw the same step for both,
        // so equality is not a failure by itself.
        independentScales = independentScales || _p.m_scale.getX() != _p.m_scale.getY();
    });
    EXPECT_EQ(*angles.begin(), -5);
    EXPECT_EQ(*angles.rbegin(), 5);
    // The angle 10 allows -5 to 5, which is 11 values. Together with the two end checks this shows
    // that no degree in between is skipped, and 400 births are plenty to meet them all.
    EXPECT_EQ(angles.size(), 11u);
    EXPECT_TRUE(independentScales);
}

TEST_F(EmitterTest, ShapesPlaceParticlesWithinTheirReach)
{
    // make hands over a new emitter that the loop below takes into a unique_ptr. check sees every
    // birth, after the loop has set position, colours and lifetime, so its expected values rest on
    // those settings.
    struct Case {
        const char* name;
        std::function<ParticleEmitter*()> make;
        std::function<void(const Particle&)> check;
    };
    const sf::Color start(200, 100, 50, 255);
    const Case cases[] = {
        {"point: at the position, along +x at 1 to 2 units per second",
         [] {
             auto* e = new velko::PointEmitter();
             e->setParameter("direction", "{ x 1 y 0 z 0 }");
             return e;
         },
         [](const Particle& _p) {
             EXPECT_TRUE((_p.m_position - Vec3(30, 40, 0)).isNull());
             EXPECT_GE(_p.m_direction.getX(), 1.0f);
             EXPECT_LE(_p.m_direction.getX(), 2.0f);
             EXPECT_EQ(_p.m_direction.getY(), 0.0f);
         }},
        {"rectangle: whole offsets within 100 on each side, z 0",
         [] { return new velko::RectangleEmitter(); },
         [](const Particle& _p) {
             // The offset is taken from the position (30, 40) that the loop gives to each emitter.
             const float dx = _p.m_position.getX() - 30;
             const float dy = _p.m_position.getY() - 40;
             EXPECT_LE(std::fabs(dx), 100.0f);
             EXPECT_LE(std::fabs(dy), 100.0f);
             EXPECT_NEAR(dx, std::round(dx), 1e-3f);
             EXPECT_EQ(_p.m_position.getZ(), 0.0f);
         }},
        {"circle: inside the unit disc, in the start colour",
         [] { return new velko::CircleEmitter(); },
         [start](const Particle& _p) {
             // Dividing by the reach of 100 turns the offset into unit coordinates, where the
             // circle's edge is at length 1 whatever the direction.
             const float x = (_p.m_position.getX() - 30) / 100.0f;
             const float y = (_p.m_position.getY() - 40) / 100.0f;
             EXPECT_LE(x * x + y * y, 1.0f + 1e-4f);
             // The range given by the loop ends in white, so an exact match over 300 births shows
             // that the circle takes the start of the range and does not draw from it.
             EXPECT_EQ(_p.m_colour, start);
         }},
        {"ring: between the inner size and the edge, z from -1 to 1",
         [] { return new velko::RingEmitter(); },
         [](const Particle& _p) {
             const float x = (_p.m_position.getX() - 30) / 100.0f;
             const float y = (_p.m_position.getY() - 40) / 100.0f;
             const float length = std::sqrt(x * x + y * y);
             // The inner size defaults to 0.5 of the reach, so no particle may come closer than 50
             // units to the centre; the small slack is for rounding.
             EXPECT_GE(length, 0.5f - 1e-4f);
             EXPECT_LE(length, 1.0f + 1e-4f);
             EXPECT_LE(std::fabs(_p.m_position.getZ()), 1.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ParticleEmitter> emitter(c.make());
        emitter->setPosition(Vec3(30, 40, 0));
        emitter->setColourRange(start, sf::Color(255, 255, 255, 255));
        emitter->setTimeToLive(1.0f, 3.0f);
        eachBirth(*emitter, 300, [&](const Particle& _p) {
            c.check(_p);
            EXPECT_EQ(_p.m_age, 0.0f);
            // m_lifeTime is the upper end of the range, 3, for every particle, while m_timeToLive
            // is drawn between 1 and 3.
            EXPECT_EQ(_p.m_lifeTime, 3.0f);
            EXPECT_GE(_p.m_timeToLive, 1.0f);
            EXPECT_LE(_p.m_timeToLive, 3.0f);
            EXPECT_TRUE(_p.hasDrawable());
            // A body at rest at the emitter's position, with its maximum speed.
            const velkp::PhysicObject* body = _p.getPhysicObject();
            // ASSERT_NE returns from this lambda only. The remaining body checks of this birth are
            // skipped, but eachBirth goes on with the next one.
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->getPosition().getX(), 30.0f);
            EXPECT_EQ(body->getPosition().getY(), 40.0f);
            EXPECT_EQ(body->getMaxSpeed(), 1.0f);
            EXPECT_EQ(body->getBouncingCoef(), 0.0f);
        });
    }

    velko::RingEmitter ring;
    ring.setParameter("innerSizeX", "2");
    // The value 2 is stored as given, although it lies beyond the outer edge at 1.
    EXPECT_EQ(ring.getInnerSizeX(), 2.0f);
    ring.setInnerSize(2.0f, 0.5f);
    EXPECT_EQ(ring.getInnerSizeX(), 2.0f);
    ring.setInnerSize(0.25f, 0.75f);
    EXPECT_EQ(ring.getInnerSizeY(), 0.75f);
}

TEST_F(EmitterTest, CopiesOwnTheirAreaShapeAndAxis)
{
    auto rectangle = std::make_unique<velko::RectangleEmitter>();
    std::unique_ptr<velko::RectangleEmitter> copy(rectangle->clone());
    ASSERT_NE(copy->getArea(), nullptr);
    EXPECT_NE(copy->getArea(), rectangle->getArea());
    // The original goes first, so the width below is read from the copy's own area. With a shared
    // area this would be a read of freed memory.
    rectangle.reset();
    EXPECT_EQ(copy->getWidth(), 100.0f);

    auto rotator = std::make_unique<velko::RotationAffector>();
    rotator->setParameter("axe", "{ x 1 y 2 z 0 }");
    // Setting the axis a second time replaces the first one; the 3 checked further down comes from
    // this line.
    rotator->setParameter("axe", "{ x 3 y 4 z 0 }");
    std::unique_ptr<velko::RotationAffector> rotatorCopy(rotator->clone());
    ASSERT_NE(rotatorCopy->getAxis(), nullptr);
    EXPECT_NE(rotatorCopy->getAxis(), rotator->getAxis());

    // A particle keeps its own centre when the axis changes or goes.
    Particle particle;
    rotator->initParticle(particle);
    rotator.reset();
    ASSERT_TRUE(particle.hasRotationCentre());
    EXPECT_EQ(particle.getRotationCentre().getX(), 3.0f);
    // reset leaves the centre in place, so a reused particle can still have one from its earlier
    // life.
    particle.reset();
    EXPECT_TRUE(particle.hasRotationCentre());
}

TEST_F(EmitterTest, AffectorCases)
{
    // prepare runs after the affector's initParticle and so has the last word on the starting
    // state. affect is then called updates times with dt; with 0 updates the check sees the work
    // of initParticle alone.
    struct Case {
        const char* name;
        std::function<velko::ParticleAffector*()> make;
        std::function<void(Particle&)> prepare;
        int updates;
        float dt;
        std::function<void(const Particle&)> check;
    };
    const Case cases[] = {
        {"linear force defaults push by (0, -10 dt, 0) each update",
         [] { return new velko::LinearForceAffector(); }, [](Particle& _p) { _p.m_direction = Vec3(1, 0, 0); }, 3,
         0.1f,
         [](const Particle& _p) {
             EXPECT_FLOAT_EQ(_p.m_direction.getX(), 1.0f);
             // Three updates of 0.1 s at -10 per second squared add up to -3.
             EXPECT_FLOAT_EQ(_p.m_direction.getY(), -3.0f);
         }},
        {"linear force average: (4, 0, 0) becomes (2, -5, 0), then (1, -7.5, 0)",
         [] {
             auto* a = new velko::LinearForceAffector();
             a->setParameter("forceApplication", "average");
             return a;
         },
         [](Particle& _p) { _p.m_direction = Vec3(4, 0, 0); }, 2, 0.1f,
         [](const Particle& _p) {
             EXPECT_FLOAT_EQ(_p.m_direction.getX(), 1.0f);
             // Averaging takes the mean of direction and force and leaves dt out: (0 - 10) / 2 is
             // -5, then (-5 - 10) / 2 is -7.5.
             EXPECT_FLOAT_EQ(_p.m_direction.getY(), -7.5f);
         }},
        {"linear force with fix time 2 stops after the update count passes 2",
         [] {
             auto* a = new velko::LinearForceAffector();
             // The fix time is compared with the particle's update count, not with seconds. A
             // count of 3 is past 2, so the force is off; the next case shows that 2 itself still
             // counts as inside.
             a->setParameter("fixTime", "2");
             return a;
         },
         [](Particle& _p) { _p.m_updateCount = 3; }, 1, 1.0f,
         [](const Particle& _p) { EXPECT_EQ(_p.m_direction.getY(), 0.0f); }},
        {"linear force with fix time 2 pushes at update count 2",
         [] {
             auto* a = new velko::LinearForceAffector();
             a->setParameter("fixTime", "2");
             return a;
         },
         [](Particle& _p) { _p.m_updateCount = 2; }, 1, 1.0f,
         [](const Particle& _p) { EXPECT_EQ(_p.m_direction.getY(), -10.0f); }},
        {"linear force with rate 0 pushes new particles only",
         [] {
             auto* a = new velko::LinearForceAffector();
             a->setParameter("applicationRate", "0");
             return a;
         },
         [](Particle& _p) { _p.m_isNew = false; }, 2, 1.0f,
         [](const Particle& _p) { EXPECT_EQ(_p.m_direction.getY(), 0.0f); }},
        {"randomizer with randomness 0 changes nothing",
         [] {
             auto* a = new velko::DirectionRandomizerAffector();
             a->setParameter("randomness", "0");
             return a;
         },
         [](Particle& _p) { _p.m_direction = Vec3(3, 4, 0); }, 5, 0.1f,
         [](const Particle& _p) {
             EXPECT_EQ(_p.m_direction.getX(), 3.0f);
             EXPECT_EQ(_p.m_direction.getY(), 4.0f);
         }},
        {"randomizer keeping the velocity keeps the speed",
         [] { return new velko::DirectionRandomizerAffector(); },
         [](Particle& _p) { _p.m_direction = Vec3(3, 4, 0); }, 20, 0.1f,
         [](const Particle& _p) {
             EXPECT_NEAR(_p.m_direction.length(), 5.0f, 1e-4f);
             // Keeping the speed alone would also hold if nothing happened, so this makes sure
             // that the direction has really turned.
             EXPECT_TRUE((_p.m_direction - Vec3(3, 4, 0)).length() > 1e-3f);
         }},
        {"randomizer leaves a zero direction alone",
         [] {
             auto* a = new velko::DirectionRandomizerAffector();
             // Keeping the velocity is switched off on purpose: with it on, a kept speed of 0
             // would hide any push given to a zero direction.
             a->setParameter("keepVelocity", "0");
             return a;
         },
         [](Particle&) {}, 5, 0.1f, [](const Particle& _p) { EXPECT_TRUE(_p.m_direction.isNull()); }},
        {"scaler (1, 1) grows the scale by 1 in one second",
         [] {
             auto* a = new velko::ScaleAffector();
             a->setParameter("scale", "{ x 1 y 1 }");
             return a;
         },
         [](Particle& _p) { _p.m_scale = velkp::Vector2<float>(1, 2); }, 10, 0.1f,
         [](const Particle& _p) {
             // The growth is added, not multiplied: ten updates of 0.1 s add 1 to each axis, so
             // (1, 2) becomes (2, 3) and the ratio changes.
             EXPECT_NEAR(_p.m_scale.getX(), 2.0f, 1e-5f);
             EXPECT_NEAR(_p.m_scale.getY(), 3.0f, 1e-5f);
         }},
        {"rotator defaults give rotation and speed 0.001",
         [] { return new velko::RotationAffector(); }, [](Particle&) {}, 0, 0.1f,
         [](const Particle& _p) {
             EXPECT_FLOAT_EQ(_p.m_rotation, 0.001f);
             EXPECT_FLOAT_EQ(_p.m_rotationSpeed, 0.001f);
             EXPECT_FALSE(_p.hasRotationCentre());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem system;
        velko::ParticleAffector* affector = c.make();
        // The system takes over the affector; nothing here deletes it, and the pointer is good for
        // as long as the system lives.
        system.addAffector(affector);
        system.start();
        Particle* particle = system.acquireParticle();
        ASSERT_NE(particle, nullptr);
        affector->initParticle(*particle);
        c.prepare(*particle);
        for (int i = 0; i < c.updates; ++i)
            affector->affect(system, c.dt);
        c.check(*particle);
    }
}

TEST_F(EmitterTest, ReadersTakeKeysChildrenAndTruncatedBlocks)
{
    EngineScripts scripts;
    // A message must appear in the captured log; nullptr demands that the log holds no "Error" at
    // all. check only borrows the object, which the loop owns.
    struct Case {
        const char* text;
        std::function<void(tools::Scriptable*)> check;
        const char* message;
    };
    const Case cases[] = {
        {"PointEmitter\n{\n\temissionRate 40\n\tdirection { x 0 y -1 z 0 }\n\timageName spark\n\timageName smoke\n"
         "\tunknownKey 3\n\tColor colourRangeStart\n\t{\n\t\tr 10 g 20 b 30 a 40\n\t}\n\tShape\n\t{\n\t}\n"
         "\tWhatever\n\t{\n\t\temissionRate 9\n\t}\n\tname sparks here\n\tparticle emitter\n}\n",
         [](tools::Scriptable* _o) {
             auto* e = dynamic_cast<velko::PointEmitter*>(_o);
             ASSERT_NE(e, nullptr);
             // The rate stays 40 because the block of the unknown child Whatever is skipped as a
             // whole, including its own emissionRate 9.
             EXPECT_EQ(e->getEmissionRate(), 40.0f);
             EXPECT_EQ(e->getDirection().getY(), -1.0f);
             // A repeated imageName adds to the list and does not replace the earlier one.
             EXPECT_EQ(e->getImageNames().size(), 2u);
             EXPECT_EQ(e->getColourRangeStart(), sf::Color(10, 20, 30, 40));
             EXPECT_NE(e->getShape(), nullptr);
             // A name ends at the first blank, so "sparks here" gives "sparks".
             EXPECT_EQ(e->getName(), "sparks");
             EXPECT_TRUE(e->isParticleEmitter());
         },
         nullptr},
        {"RectangleEmitter\n{\n\tarea { center { x 5 y 6 } }\n\tXRange { x 1 y 2 z 3 }\n\temissionRate -4\n}\n",
         [](tools::Scriptable* _o) {
             auto* e = dynamic_cast<velko::RectangleEmitter*>(_o);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->getArea()->getCenter().x, 5.0f);
             EXPECT_EQ(e->getXRange().getZ(), 3.0f);
             // A negative rate is reported in the log and becomes 0; the object is still returned.
             EXPECT_EQ(e->getEmissionRate(), 0.0f);
         },
         "emission rate -4 is negative"},
        {"CircleEmitter\n{\n\tminSpeed 7\n\tdurationMax 0\n",
         [](tools::Scriptable* _o) {
             auto* e = dynamic_cast<velko::CircleEmitter*>(_o);
             ASSERT_NE(e, nullptr);
             // The text ends without the closing brace. The keys read up to there are kept and the
             // object is returned, with the error only in the log.
             EXPECT_EQ(e->getMinSpeed(), 7.0f);
             EXPECT_EQ(e->getDurationMax(), 0.0f);
         },
         "Error while loading CircleEmitter : unexpected end of file"},
        {"RingEmitter\n{\n\tinnerSizeY 0.25\n\tarea { center { x 5 y 6 } }\n}\n",
         [](tools::Scriptable* _o) {
             auto* e = dynamic_cast<velko::RingEmitter*>(_o);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->getInnerSizeY(), 0.25f);
             // A ring does not take its area from the script: the centre stays at the default 400
             // and not the 5 in the text.
             EXPECT_EQ(e->getArea()->getCenter().x, 400.0f);
         },
         nullptr},
        {"LinearForceAffector\n{\n\tforce { x 1 y 2 z 3 }\n\tforceApplication average\n\tapplicationRate 2.5\n"
         "\tfixTime 4\n\ttarget { x 9 y 9 z 9 }\n\tkeptKey 1\n}\n",
         [](tools::Scriptable* _o) {
             auto* a = dynamic_cast<velko::LinearForceAffector*>(_o);
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->getForce().getZ(), 3.0f);
             EXPECT_EQ(a->getForceApplication(), 0);
             EXPECT_EQ(a->getApplicationRate(), 2.5f);
             EXPECT_EQ(a->getFixTime(), 4);
             EXPECT_EQ(a->getTarget().getX(), 9.0f);
             // Keys the affector does not know are stored under their name and cause no error.
             EXPECT_EQ(a->getUnknownParameters().count("keptKey"), 1u);
             EXPECT_EQ(a->getTypeName(), "LinearForce");
         },
         nullptr},
        {"DirectionRandomizerAffector\n{\n\trandomness 0.5\n\tscope 0.25\n\tkeepVelocity 2\n",
         [](tools::Scriptable* _o) {
             auto* a = dynamic_cast<velko::DirectionRandomizerAffector*>(_o);
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->getRandomness(), 0.5f);
             EXPECT_EQ(a->getScope(), 0.25f);
             // Any number but 1 is not taken as true here: 2 switches the flag off.
             EXPECT_FALSE(a->getKeepVelocity());
         },
         "Error while loading DirectionRandomizerAffector : unexpected end of file"},
        {"ScaleAffector\n{\n\tscale { x 2 y 3 }\n\tColor stray\n\t{\n\t}\n}\n",
         [](tools::Scriptable* _o) {
             auto* a = dynamic_cast<velko::ScaleAffector*>(_o);
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->getScale().getY(), 3.0f);
         },
         nullptr},
        {"RotationAffector\n{\n\taxe { x 1 y 2 z 3 }\n\trotationSpeedRangeStart 1\n\trotationSpeedRangeEnd 2\n"
         "\trotationRangeStart 3\n\trotationRangeEnd 4\n}\n",
         [](tools::Scriptable* _o) {
             auto* a = dynamic_cast<velko::RotationAffector*>(_o);
             ASSERT_NE(a, nullptr);
             ASSERT_NE(a->getAxis(), nullptr);
             EXPECT_EQ(a->getAxis()->getY(), 2.0f);
             EXPECT_EQ(a->getRotationSpeedRangeEnd(), 2.0f);
             EXPECT_EQ(a->getRotationRangeEnd(), 4.0f);
         },
         nullptr},
        {"ParticleSystem\n{\n\tname smoke\n\tactive true\n\tallowedParticles 64\n\tPointEmitter\n\t{\n\t}\n"
         "\tPointEmitter\n\t{\n\t\tposition { x 5 y 5 z 0 }\n\t}\n\tposition { x 10 y 0 z 0 }\n"
         "\tScaleAffector\n\t{\n\t}\n\tMapLayer\n\t{\n\t}\n}\n",
         [](tools::Scriptable* _o) {
             auto* s = dynamic_cast<ParticleSystem*>(_o);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getName(), "smoke");
             // The text says active true, yet a loaded system is inactive.
             EXPECT_FALSE(s->isActive());
             EXPECT_EQ(s->getAllowedParticles(), 64);
             ASSERT_EQ(s->getEmitterCount(), 2);
             EXPECT_EQ(s->getEmitter(0)->getPosition().getX(), 10.0f);
             // The system's position is added to that of its emitters, even though it comes after
             // them in the text: 10 + 5 is 15, while the first emitter, without a position, lands
             // at 10.
             EXPECT_EQ(s->getEmitter(1)->getPosition().getX(), 15.0f);
             EXPECT_EQ(s->getEmitter(1)->getPosition().getY(), 5.0f);
             EXPECT_EQ(s->getEmitter(1)->getSystem(), s);
             EXPECT_EQ(s->getAffectorCount(), 1);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The capture starts before the loading so that it sees the messages, and it is made anew
        // for each case so that one case's errors cannot satisfy or fail another.
        resourcetest::LogCapture log;
        std::unique_ptr<tools::Scriptable> object = loadScriptText<tools::Scriptable>(c.text);
        c.check(object.get());
        if (c.message)
            EXPECT_NE(log.text().find(c.message), std::string::npos) << log.text();
        else
            EXPECT_EQ(log.text().find("Error"), std::string::npos) << log.text();
    }
}

TEST_F(EmitterTest, ReplacedShapesAndAreasAreReleased)
{
    EngineScripts scripts;
    // Under the leak checker: every replaced shape, area and axis is freed.
    std::unique_ptr<velko::RectangleEmitter> emitter = loadScriptText<velko::RectangleEmitter>(
        "RectangleEmitter\n{\n\tShape\n\t{\n\t}\n\tShape\n\t{\n\t}\n\tShape { }\n"
        "\tCircleFloat area\n\t{\n\t}\n\tColor area\n\t{\n\t}\n\tColor Shape\n\t{\n\t}\n}\n");
    ASSERT_NE(emitter, nullptr);
    EXPECT_NE(emitter->getShape(), nullptr);
    ParticleSystem system;
    // The system owns the emitter from here on, hence the release from the unique_ptr.
    system.addEmitter(emitter.release());
    std::unique_ptr<ParticleSystem> copy(system.clone());
    EXPECT_EQ(copy->getEmitterCount(), 1);
    EXPECT_NE(copy->getEmitter(0), system.getEmitter(0));
    // The cloned emitter must point back to the clone; a pointer to the original would dangle once
    // that system is gone.
    EXPECT_EQ(copy->getEmitter(0)->getSystem(), copy.get());
}

} // namespace
