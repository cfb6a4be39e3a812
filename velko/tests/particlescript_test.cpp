/*
 * Checks how particle systems, emitters and affectors are read from script text, written back,
 * cloned and protected from bad values. Text goes through loadScriptText to an object, and
 * written() turns an object back into text, so two objects with equal settings can be compared as
 * strings. The fixture registers the script types and starts the particle manager before a test
 * body runs. Tests of single keys call setParameter directly and count the lines that a LogCapture
 * holds. The colour fader is also driven by hand on one particle, without running a system's
 * update.
 */
#include "particletesthelpers.h"
#include "resourcetesthelpers.h"

#include "velko/graphic/particle/affectors/colourfaderaffector.h"
#include "velko/graphic/particle/affectors/directionrandomizeraffector.h"
#include "velko/graphic/particle/affectors/linearforceaffector.h"
#include "velko/graphic/particle/affectors/rotationaffector.h"
#include "velko/graphic/particle/affectors/scaleaffector.h"
#include "velko/graphic/particle/basics/particlemanager.h"
#include "utils/utils.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velko/graphic/particle/emitters/circleemitter.h"
#include "velko/graphic/particle/emitters/pointemitter.h"
#include "velko/graphic/particle/emitters/rectangleemitter.h"
#include "velko/graphic/particle/emitters/ringemitter.h"
#include "velkp/maths/trigtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

using velko::ColourFaderAffector;
using velko::ParticleSystem;
using Vec3 = velkp::Vector3<float>;

// Vectors compared through their text form.
std::string vec(const Vec3& _vector)
{
    // Comparing strings makes a failed EXPECT_EQ print both sets of coordinates.
    return velko::formatVector3(_vector);
}

// Each test gets its own fixture object, so the two managers are set up and torn down around every
// body and no system setting carries over through them.
class ParticleScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed is fixed so that whatever the table draws from it is the same in each run.
        velkp::TrigTable::setFixedSeed(5);
        velko::ParticleManager::getInstance()->init();
    }
    // Runs while m_scripts is still alive, because members are destroyed after TearDown: the
    // particle manager goes first and the script manager last.
    void TearDown() override { velko::ParticleManager::release(); }

    // Takes the base type, so the same helper serves whole systems, single emitters and single
    // affectors.
    static std::string written(const tools::Scriptable& _object)
    {
        std::ostringstream out;
        _object.write(out);
        return out.str();
    }

    // Built before SetUp, so the script types are known by the time a body loads text. Its
    // destructor destroys the script manager, and the next test starts with a new one.
    EngineScripts m_scripts;
};

// _position is the whole brace group, such as "{ x 5 y 5 z 0 }", not only the numbers. The block
// is indented to sit directly inside a ParticleSystem.
std::string emitterBlock(const std::string& _position)
{
    return "\tPointEmitter\n\t{\n\t\tposition " + _position + "\n\t}\n";
}

// Keys act in the order they stand. A position is added to the emitters read so far, so the same
// line has an effect after the emitter blocks and none on them before.
TEST_F(ParticleScriptTest, SystemKeysAndWhereThePositionStands)
{
    // In the "twice" case the first emitter starts at x 1 and gets 10 and 0 in x, then 0 and 3 in
    // y, which makes (11, 3). The second position adds its full value, not its difference from the
    // first. The flag reads as true for "1" but not for the word "true".
    const struct {
        const char* name;
        std::string body;
        bool active;
        Vec3 first;
        Vec3 second;
    } cases[] = {
        {"active true is inactive",
         "\tactive true\n" + emitterBlock("{ x 0 y 0 z 0 }") + emitterBlock("{ x 0 y 0 z 0 }"), false, Vec3(),
         Vec3()},
        {"position after the emitters moves them",
         "\tactive 1\n" + emitterBlock("{ x 0 y 0 z 0 }") + emitterBlock("{ x 5 y 5 z 0 }") +
             "\tposition { x 10 y 0 z 0 }\n",
         true, Vec3(10, 0, 0), Vec3(15, 5, 0)},
        {"position before the emitters leaves them",
         "\tposition { x 10 y 0 z 0 }\n" + emitterBlock("{ x 0 y 0 z 0 }") + emitterBlock("{ x 5 y 5 z 0 }"), false,
         Vec3(0, 0, 0), Vec3(5, 5, 0)},
        {"position twice adds both",
         emitterBlock("{ x 1 y 0 z 0 }") + emitterBlock("{ x 0 y 0 z 0 }") + "\tposition { x 10 y 0 z 0 }\n" +
             "\tposition { x 0 y 3 z 0 }\n",
         false, Vec3(11, 3, 0), Vec3(10, 3, 0)},
        {"unknown blocks and keys are skipped",
         "\tobjectName fire\n\tNoSuchThing\n\t{\n\t\tx 1\n\t}\n\tColor\n\t{\n\t\tr 3\n\t}\n" +
             emitterBlock("{ x 2 y 0 z 0 }") + "\tLinearForceAffector\n\t{\n\t}\n" + emitterBlock("{ x 0 y 2 z 0 }"),
         false, Vec3(2, 0, 0), Vec3(0, 2, 0)},
    };
    for (const auto& c : cases) {
        // Each body is wrapped in one outer block whose name comes first, so the name check also
        // shows that the keys after it did not disturb it.
        std::unique_ptr<ParticleSystem> system =
            loadScriptText<ParticleSystem>("ParticleSystem\n{\n\tname fire\n" + c.body + "}\n");
        ASSERT_NE(system, nullptr) << c.name;
        EXPECT_EQ(system->getName(), "fire") << c.name;
        EXPECT_EQ(system->isActive(), c.active) << c.name;
        // Stops the test here on a wrong count, because the lines below index emitters 0 and 1. In
        // the last case this also shows that reading goes on after a skipped block.
        ASSERT_EQ(system->getEmitterCount(), 2) << c.name;
        EXPECT_EQ(vec(system->getEmitter(0)->getPosition()), vec(c.first)) << c.name;
        EXPECT_EQ(vec(system->getEmitter(1)->getPosition()), vec(c.second)) << c.name;
        // The emitter has to point back at the system that holds it, also when it was added by the
        // script reader.
        EXPECT_EQ(system->getEmitter(0)->getSystem(), system.get()) << c.name;
    }
}

// One system with every scriptable emitter and affector, away from their
// defaults.
const char* const kEverything = R"(ParticleSystem
{
	name everything
	active 1
	allowedParticles 1234
	direction { x 0 y 1 z 0 }
	PointEmitter
	{
		particle emitter
		imageName spark
		imageName smoke
		imageIdx 2
		emissionRate 33
		direction { x 0.25 y -1 z 0 }
		minScale { x 0.5 y 0.5 z 1 }
		maxScale { x 2 y 2.5 z 1 }
		minSpeed 3
		maxSpeed 7.5
		minTTL 0.75
		maxTTL 1.5
		startTime 2
		durationMin 1
		durationMax 4
		repeatDelayMin 0.5
		repeatDelayMax 0.25
		angle 40
		enabled 0
		name flame
		emitted 1
		colourRangeStart { r 255 g 128 b 0 a 255 }
		colourRangeEnd { r 255 g 200 b 20 a 128 }
	}
	RectangleEmitter
	{
		emissionRate 5
		durationMax 0
		position { x 100 y 50 z 0 }
		area { center { pound 1 x 3 y 4 } }
		XRange { x 30 y 0 z 0 }
	}
	CircleEmitter
	{
		name snow
		YRange { x 0 y 12 z 0 }
	}
	RingEmitter
	{
		innerSizeX 0.75
		innerSizeY 0.25
	}
	LinearForceAffector
	{
		target { x 1 y 2 z 3 }
		fixTime 4
		applicationRate 2.5
		force { x 0 y 98.5 z 0 }
		forceApplication average
	}
	DirectionRandomizerAffector
	{
		randomness 3.5
		scope 0.5
		keepVelocity 0
	}
	ScaleAffector
	{
		scale { x -0.5 y 0.25 }
	}
	RotationAffector
	{
		axe { x 1 y 2 z 0 }
		rotationSpeedRangeStart 0.5
		rotationSpeedRangeEnd 1.5
		rotationRangeStart 0.1
		rotationRangeEnd 0.2
	}
	ColourFaderAffector
	{
		color0 { r 1 g 0.5 b 0 }
		color1 { r 0.2 g 0 b 0 a 0 }
		changeStateValue0 0.4
		changeStateValue1 0.9
		scaleColorFactor 0.3
	}
}
)";

// The text goes in, out, in and out again. Equal texts alone would not be enough: a key dropped by
// the first read is missing from both texts, so the settings are then compared with the numbers in
// the script.
TEST_F(ParticleScriptTest, WrittenSystemsReadBackWithTheSameSettings)
{
    std::unique_ptr<ParticleSystem> original = loadScriptText<ParticleSystem>(kEverything);
    ASSERT_NE(original, nullptr);
    // Four emitters and five affectors are counted before and after the round trip, since the
    // checks below reach them by index and rely on the order of the blocks.
    ASSERT_EQ(original->getEmitterCount(), 4);
    ASSERT_EQ(original->getAffectorCount(), 5);
    const std::string text = written(*original);
    std::unique_ptr<ParticleSystem> copy = loadScriptText<ParticleSystem>(text);
    ASSERT_NE(copy, nullptr) << text;
    // A stable second writing shows that the reader accepts all that the writer puts out and that
    // no value drifts on the way.
    EXPECT_EQ(written(*copy), text);

    EXPECT_EQ(copy->getName(), "everything");
    EXPECT_TRUE(copy->isActive());
    EXPECT_EQ(copy->getAllowedParticles(), 1234);
    EXPECT_EQ(vec(copy->getDirection()), vec(Vec3(0, 1, 0)));
    ASSERT_EQ(copy->getEmitterCount(), 4);
    ASSERT_EQ(copy->getAffectorCount(), 5);

    const velko::ParticleEmitter* point = copy->getEmitter(0);
    EXPECT_TRUE(point->isParticleEmitter());
    // The repeated imageName key appends to the list, in order, and does not replace the name
    // before it.
    EXPECT_EQ(point->getImageNames(), (std::vector<std::string>{"spark", "smoke"}));
    EXPECT_EQ(point->getImageIndex(), 2);
    EXPECT_EQ(point->getEmissionRate(), 33.0f);
    EXPECT_EQ(vec(point->getDirection()), vec(Vec3(0.25f, -1, 0)));
    EXPECT_EQ(vec(point->getMaxScale()), vec(Vec3(2, 2.5f, 1)));
    EXPECT_EQ(point->getMaxSpeed(), 7.5f);
    EXPECT_EQ(point->getMinTimeToLive(), 0.75f);
    EXPECT_EQ(point->getStartTime(), 2.0f);
    // The maximum stays 0.25 although the script gives a minimum of 0.5: the reader neither swaps
    // nor clamps the pair.
    EXPECT_EQ(point->getRepeatDelayMax(), 0.25f);
    EXPECT_EQ(point->getAngle(), 40.0f);
    EXPECT_FALSE(point->isEnabled());
    EXPECT_EQ(point->getName(), "flame");
    EXPECT_TRUE(point->isEmitted());
    EXPECT_EQ(point->getColourRangeEnd(), sf::Color(255, 200, 20, 128));

    // The pointer cast with a check ends the test cleanly on a wrong type. The reference casts
    // further down throw std::bad_cast instead, which gtest reports as a failure.
    const auto* rectangle = dynamic_cast<const velko::RectangleEmitter*>(copy->getEmitter(1));
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(vec(rectangle->getPosition()), vec(Vec3(100, 50, 0)));
    // The centre sits two blocks deep, as area, then center, so this covers nested groups in both
    // directions.
    EXPECT_EQ(rectangle->getArea()->getCenter().x, 3.0f);
    EXPECT_EQ(vec(rectangle->getXRange()), vec(Vec3(30, 0, 0)));
    EXPECT_EQ(rectangle->getDurationMax(), 0.0f);
    EXPECT_EQ(copy->getEmitter(2)->getName(), "snow");
    const auto& circle = dynamic_cast<const velko::CircleEmitter&>(*copy->getEmitter(2));
    EXPECT_EQ(vec(circle.getYRange()), vec(Vec3(0, 12, 0)));
    const auto& ring = dynamic_cast<const velko::RingEmitter&>(*copy->getEmitter(3));
    EXPECT_EQ(ring.getInnerSizeX(), 0.75f);
    EXPECT_EQ(ring.getInnerSizeY(), 0.25f);

    const auto& force = dynamic_cast<const velko::LinearForceAffector&>(*copy->getAffector(0));
    EXPECT_EQ(vec(force.getTarget()), vec(Vec3(1, 2, 3)));
    EXPECT_EQ(force.getFixTime(), 4);
    EXPECT_EQ(force.getApplicationRate(), 2.5f);
    EXPECT_EQ(vec(force.getForce()), vec(Vec3(0, 98.5f, 0)));
    // The script gives the word "average", which is held as the value 0.
    EXPECT_EQ(force.getForceApplication(), 0);
    const auto& randomizer = dynamic_cast<const velko::DirectionRandomizerAffector&>(*copy->getAffector(1));
    EXPECT_EQ(randomizer.getRandomness(), 3.5f);
    EXPECT_EQ(randomizer.getScope(), 0.5f);
    EXPECT_FALSE(randomizer.getKeepVelocity());
    const auto& scaler = dynamic_cast<const velko::ScaleAffector&>(*copy->getAffector(2));
    EXPECT_EQ(scaler.getScale().getX(), -0.5f);
    EXPECT_EQ(scaler.getScale().getY(), 0.25f);
    const auto& rotator = dynamic_cast<const velko::RotationAffector&>(*copy->getAffector(3));
    ASSERT_NE(rotator.getAxis(), nullptr);
    EXPECT_EQ(vec(*rotator.getAxis()), vec(Vec3(1, 2, 0)));
    EXPECT_EQ(rotator.getRotationSpeedRangeEnd(), 1.5f);
    // 0.1 has no exact binary form, so this equality holds only if the writer prints enough digits
    // to give back the same float.
    EXPECT_EQ(rotator.getRotationRangeStart(), 0.1f);
    auto& fader = dynamic_cast<ColourFaderAffector&>(*copy->getAffector(4));
    // Unit values are multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and then 127. Color0
    // has no a key, and its alpha is 255.
    EXPECT_EQ(fader.getColours().at(0), sf::Color(255, 127, 0, 255));
    EXPECT_EQ(fader.getColours().at(1), sf::Color(51, 0, 0, 0));
    EXPECT_EQ(fader.getChangeStateValue(1), 0.9f);
    EXPECT_EQ(fader.getScaleColorFactor(), 0.3f);

    // With a header name only the short form: name, position, direction.
    ParticleSystem named;
    // The active flag and the emitter are set so that the output can show they are left out of the
    // short form. Position and direction are also absent until they are given a value below.
    named.setHeaderName("ParticleSystem fire");
    named.setName("fire");
    named.setActive(true);
    named.addEmitter(new velko::PointEmitter());
    EXPECT_EQ(written(named), "ParticleSystem fire\n{\n\tname fire\n}\n");
    named.setPosition(Vec3(4, 5, 0));
    named.setDirection(Vec3(0, -1, 0));
    EXPECT_EQ(written(named),
              "ParticleSystem fire\n{\n\tname fire\n\tposition { x 4 y 5 z 0 }\n\tdirection { x 0 y -1 z 0 }\n}\n");
}

// A clone has to carry the settings but none of the running state, and must own its children, so
// that either system can be deleted first.
TEST_F(ParticleScriptTest, ClonesShareNothingAndStartUnstarted)
{
    std::unique_ptr<ParticleSystem> original = loadScriptText<ParticleSystem>(kEverything);
    ASSERT_NE(original, nullptr);
    // Starting the original and taking a particle gives it a pool and a particle count that a
    // careless copy would carry over.
    original->start();
    ASSERT_NE(original->acquireParticle(), nullptr);
    std::unique_ptr<ParticleSystem> copy(original->clone());
    EXPECT_FALSE(copy->isStarted());
    EXPECT_EQ(copy->getParticleCount(), 0u);
    EXPECT_EQ(copy->getPool(), nullptr);
    EXPECT_EQ(written(*copy), written(*original));
    ASSERT_EQ(copy->getEmitterCount(), original->getEmitterCount());
    // Equal text with different addresses is the point here: the emitters match in their settings
    // but are separate objects.
    for (int i = 0; i < copy->getEmitterCount(); ++i)
        EXPECT_NE(copy->getEmitter(i), original->getEmitter(i));
    for (int i = 0; i < copy->getAffectorCount(); ++i)
        EXPECT_NE(copy->getAffector(i), original->getAffector(i));
    // The axis is held by pointer, so a member by member copy of the affector would show up here
    // as the same address.
    EXPECT_NE(dynamic_cast<velko::RotationAffector&>(*copy->getAffector(3)).getAxis(),
              dynamic_cast<velko::RotationAffector&>(*original->getAffector(3)).getAxis());
    // Deleting the original before the last write makes the copy use nothing but its own children.
    // The ring emitter's inner size is looked up since it is a setting of the derived type, which
    // a copy through the base alone would lose.
    original.reset();
    // The copy's children outlive the original's.
    EXPECT_NE(written(*copy).find("innerSizeX 0.75"), std::string::npos);
}

// The colour the fader gives a particle of that age and life time (its
// previous colour plays no part).
sf::Color fadedColour(ColourFaderAffector& _fader, float _age, float _lifeTime)
{
    // The system is started before a particle is taken, because the pool comes with the start. The
    // particle belongs to the system, so the colour is returned by value before the system goes
    // away.
    ParticleSystem system;
    system.start();
    velko::Particle* particle = system.acquireParticle();
    particle->m_age = _age;
    particle->m_lifeTime = _lifeTime;
    // This colour matches none of the expected ones, so a fader that left the particle untouched
    // would fail the cases.
    particle->m_colour = sf::Color(1, 2, 3, 4);
    // The time step is 0: the result depends on the age and life time set above, not on time
    // passing.
    _fader.affect(system, 0.0f);
    return particle->m_colour;
}

// The fader works on the part of life that has passed, age divided by life time, and finds the two
// states that lie around it.
TEST_F(ParticleScriptTest, ColourFaderBlendsTheStatesOverTheLife)
{
    const sf::Color red(255, 0, 0, 255);
    const sf::Color blue(0, 0, 255, 255);
    const sf::Color black(0, 0, 0, 255);
    // Half way: age 1.5 of 2 is 0.75, the middle between 0.5 and 1, so red and blue are each
    // 127.5, cut to 127. With one change at 0.5 the same age fades blue towards the missing state
    // 2, which is black and opaque: blue falls to 127 and alpha stays 255. A life time of 0 counts
    // as a finished life, which avoids a division by zero.
    const struct {
        const char* name;
        std::vector<std::pair<std::int32_t, float>> changes;
        std::vector<std::pair<std::int32_t, sf::Color>> colours;
        float age;
        float lifeTime;
        sf::Color expected;
    } cases[] = {
        {"defaults: white all life", {}, {}, 0.0f, 2.0f, sf::Color::White},
        {"defaults at the end of life", {}, {}, 2.0f, 2.0f, sf::Color::White},
        {"red up to the first change", {{0, 0.5f}, {1, 1.0f}}, {{0, red}, {1, blue}}, 1.0f, 2.0f, red},
        {"half way from red to blue", {{0, 0.5f}, {1, 1.0f}}, {{0, red}, {1, blue}}, 1.5f, 2.0f,
         sf::Color(127, 0, 127, 255)},
        {"blue at the end", {{0, 0.5f}, {1, 1.0f}}, {{0, red}, {1, blue}}, 2.0f, 2.0f, blue},
        {"a short first span is done early", {{0, 0.25f}, {1, 1.0f}}, {{0, red}, {1, blue}}, 1.0f, 2.0f, blue},
        {"past the last change: missing states are black", {{0, 0.5f}}, {{0, red}, {1, blue}}, 1.5f, 2.0f,
         sf::Color(0, 0, 127, 255)},
        {"a first change of 0 at birth: t is 1", {{0, 0.0f}, {1, 1.0f}}, {{0, red}, {1, blue}}, 0.0f, 2.0f,
         sf::Color(0, 0, 0, 0)},
        {"a span of 0 past the end", {{0, 1.0f}}, {{0, red}, {1, blue}}, 3.0f, 2.0f, black},
        {"no life time is the end of life", {{0, 0.5f}, {1, 1.0f}}, {{0, red}, {1, blue}}, 0.0f, 0.0f, blue},
    };
    for (const auto& c : cases) {
        // A new fader for each case, because running one can add states to it, and those would
        // leak into the next case.
        ColourFaderAffector fader;
        // The pairs hold the state first, but both setters take the state last, so the two halves
        // swap places in the calls.
        for (const auto& change : c.changes)
            fader.setChangeStateValue(change.second, change.first);
        for (const auto& colour : c.colours)
            fader.setColour(colour.second.r, colour.second.g, colour.second.b, colour.second.a, colour.first);
        EXPECT_EQ(fadedColour(fader, c.age, c.lifeTime), c.expected) << c.name;
    }

    // A tiny span gives a huge t: the channels saturate, none is NaN.
    {
        // Age 1 of 2 is 0.5, and 0.5 over 1e-30 is about 5e29. Blended with that, red runs far
        // below 0 and blue far above 255, so the result has to be clamped before it is turned into
        // bytes.
        ColourFaderAffector fader;
        fader.setChangeStateValue(1.0e-30f, 0);
        fader.setChangeStateValue(1.0f, 1);
        fader.setColour(255, 0, 0, 255, 0);
        fader.setColour(0, 0, 255, 255, 1);
        const sf::Color colour = fadedColour(fader, 1.0f, 2.0f);
        EXPECT_EQ(colour.r, 0);
        EXPECT_EQ(colour.b, 255);
    }

    // Past the last change value the missing states are added, black.
    ColourFaderAffector fader;
    // 0.75 lies past the only change value, 0.5, so the fader needs states 1 and 2 and adds them
    // while it runs. That makes three colours with state 0.
    fader.setChangeStateValue(0.5f, 0);
    fadedColour(fader, 0.75f, 1.0f);
    ASSERT_EQ(fader.getColours().size(), 3u);
    EXPECT_EQ(fader.getColours().at(2), black);
}

// The digits after "color" choose the state, and a bare "color" means state 0. Channels left out
// of the group are 255.
TEST_F(ParticleScriptTest, ColourFaderKeys)
{
    // Out of range channels wrap and do not saturate. 1.5 gives 382, less 256 is 126, and -0.5
    // gives -127, plus 256 is 129. The last value lacks its closing brace and is still read.
    const struct {
        const char* key;
        const char* value;
        std::int32_t state;
        sf::Color colour;
    } colourCases[] = {
        {"color1", "{ r 0.5 }", 1, sf::Color(127, 255, 255, 255)},
        {"color2", "{ r 0 g 0.25 b 1 a 0 }", 2, sf::Color(0, 63, 255, 0)},
        {"color3", "{ r 1.5 g -0.5 }", 3, sf::Color(126, 129, 255, 255)},
        {"color", "{ b 0", 0, sf::Color(255, 255, 0, 255)},
    };
    for (const auto& c : colourCases) {
        ColourFaderAffector fader;
        fader.setParameter(c.key, c.value);
        EXPECT_EQ(fader.getColours().at(c.state), c.colour) << c.key << ' ' << c.value;
    }
    ColourFaderAffector fader;
    fader.setParameter("changeStateValue3", "0.6");
    // A value that is not a number reads back as 0.
    fader.setParameter("changeStateValue4", "soon");
    fader.setParameter("scaleColorFactor", "0.7");
    fader.setParameter("colour", "{ r 0 }");
    EXPECT_EQ(fader.getChangeStateValue(3), 0.6f);
    EXPECT_EQ(fader.getChangeStateValue(4), 0.0f);
    EXPECT_EQ(fader.getScaleColorFactor(), 0.7f);
    // "colour" holds no "color": ignored, and kept nowhere.
    EXPECT_EQ(fader.getColours().size(), 1u);
    // Getters add what they ask for.
    EXPECT_EQ(fader.getBlue(9), 0.0f);
    // A state nobody set is opaque black: blue is 0 and alpha is 255.
    EXPECT_EQ(fader.getAlpha(9), 255.0f);

    // Every byte reads back from the written unit value.
    ColourFaderAffector all;
    // Reading cuts the fraction off, so a unit value written slightly too low would come back one
    // less. Red runs up and blue runs down through all 256 bytes to catch that.
    for (int c = 0; c < 256; ++c)
        all.setColour(static_cast<float>(c), 0.0f, 255.0f - static_cast<float>(c), 255.0f, c);
    std::unique_ptr<ColourFaderAffector> copy = loadScriptText<ColourFaderAffector>(written(all));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getColours(), all.getColours());
}

// Counts the lines of a captured log.
int lineCount(const std::string& _text)
{
    // Counts newlines, so a warning must end with one to be seen.
    return static_cast<int>(std::count(_text.begin(), _text.end(), '\n'));
}

// Values that would put NaN into the particles, or that are out of range,
// are refused when read, with one warning each, and the value before is
// kept: the object writes the same text as before.
TEST_F(ParticleScriptTest, BadValuesAreRefusedWithOneWarningEach)
{
    // The type is the short name that addAffector and addEmitter take, such as "Scaler", not the
    // name of a block in a script.
    struct Case {
        const char* type;
        const char* key;
        const char* value;
    };
    // 1e39 is beyond the range of a float, while 1e30 and 3e38 fit in one and are refused all the
    // same, so the limits lie below what the type can hold. The last colour fader rows have a
    // state that is not a plain number, or a value that is NaN.
    const Case cases[] = {
        {"LinearForce", "force", "{ x 0 y 1e39 z 0 }"},
        {"LinearForce", "force", "{ x nan y 0 z 0 }"},
        {"LinearForce", "target", "{ x inf y 0 z 0 }"},
        {"LinearForce", "applicationRate", "nan"},
        {"DirectionRandomizer", "randomness", "inf"},
        {"DirectionRandomizer", "scope", "-1e12"},
        {"Scaler", "scale", "{ x 1e30 y 1 }"},
        {"Rotator", "axe", "{ x nan y 0 z 0 }"},
        {"Rotator", "rotationSpeedRangeStart", "-3e38"},
        {"Rotator", "rotationSpeedRangeEnd", "3e38"},
        {"Rotator", "rotationRangeEnd", "nan"},
        {"ColourFader", "color-1", "{ r 0 }"},
        {"ColourFader", "colorRed", "{ r 0 }"},
        {"ColourFader", "changeStateValueX", "0.5"},
        {"ColourFader", "changeStateValue2", "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.key + " " + c.value);
        ParticleSystem system;
        velko::ParticleAffector* affector = system.addAffector(c.type);
        ASSERT_NE(affector, nullptr);
        // The text is taken before the key is set, and the capture starts after that, so the only
        // lines counted are those of setParameter.
        const std::string before = written(*affector);
        resourcetest::LogCapture log;
        affector->setParameter(c.key, c.value);
        EXPECT_EQ(lineCount(log.text()), 1) << log.text();
        EXPECT_EQ(written(*affector), before);
    }

    // Times, delays and durations are also refused when negative, and 1e20 is refused as a delay
    // although it is finite.
    const Case emitterCases[] = {
        {"Point", "emissionRate", "1e39"},
        {"Point", "emissionRate", "nan"},
        {"Point", "minTTL", "-1"},
        {"Point", "maxTTL", "inf"},
        {"Point", "startTime", "-0.5"},
        {"Point", "durationMin", "-2"},
        {"Point", "durationMax", "nan"},
        {"Point", "repeatDelayMin", "-1"},
        {"Point", "repeatDelayMax", "1e20"},
        {"Point", "minSpeed", "nan"},
        {"Point", "direction", "{ x nan y 1 z 0 }"},
        {"Point", "position", "{ x 1e39 y 0 z 0 }"},
    };
    for (const Case& c : emitterCases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        ParticleSystem system;
        velko::ParticleEmitter* emitter = system.addEmitter(c.type);
        ASSERT_NE(emitter, nullptr);
        const std::string before = written(*emitter);
        resourcetest::LogCapture log;
        emitter->setParameter(c.key, c.value);
        EXPECT_EQ(lineCount(log.text()), 1) << log.text();
        EXPECT_EQ(written(*emitter), before);
    }

    // A huge rotation range on a running system: no particle is NaN.
    ParticleSystem system;
    velko::ParticleEmitter* emitter = system.addEmitter("Point");
    emitter->setDuration(0.0f);
    emitter->setParameter("emissionRate", "100");
    velko::ParticleAffector* rotator = system.addAffector("Rotator");
    {
        // These warnings are expected and were counted above, so here they are only captured. The
        // capture ends with the block, before the system runs.
        resourcetest::LogCapture log;
        rotator->setParameter("rotationSpeedRangeStart", "-3e38");
        rotator->setParameter("rotationSpeedRangeEnd", "3e38");
        system.addAffector("LinearForce")->setParameter("force", "{ x 1e39 y 0 z 0 }");
    }
    system.setActive(true);
    system.start();
    for (int i = 0; i < 5; ++i)
        system.update(0.1f);
    // Without particles the loop below would check nothing and still pass.
    ASSERT_GT(system.getParticleCount(), 0u);
    for (std::uint32_t i = 0; i < system.getParticleCount(); ++i) {
        EXPECT_TRUE(std::isfinite(system.getParticle(i)->m_position.getX())) << i;
        EXPECT_TRUE(std::isfinite(system.getParticle(i)->m_position.getY())) << i;
    }
}

// A system takes no system as a child: each one nested in it is said once.
// Nested past the readers' limit, the one line is the refusal's, and the
// outer system's own keys are read.
TEST_F(ParticleScriptTest, SystemsNestedPastTheLimitAreSaidInOneLine)
{
    // Three levels stay under the limit and the other count goes past it, so both kinds of message
    // are covered.
    for (int levels : {3, ScriptManager::MaxDepth + 10}) {
        SCOPED_TRACE(levels);
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "ParticleSystem\n{\n";
        // This name lands in the innermost block. The loop then closes all blocks but one, which
        // puts the next name in the outer system. If a skipped block lost count of its braces, the
        // outer name would be wrong.
        text += "name inner\n";
        for (int i = 1; i < levels; ++i)
            text += "}\n";
        text += "name outer\n}\n";
        resourcetest::LogCapture log;
        std::unique_ptr<ParticleSystem> system = loadScriptText<ParticleSystem>(text);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getName(), "outer");
        // Three levels hold two nested systems, hence two messages. Past the limit the whole log
        // is compared, so the 256 in the text has to follow any change of MaxDepth.
        if (levels == 3)
            EXPECT_EQ(tools::countOccurrences(log.text(), "operator ParticleSystem unknown"), 2) << log.text();
        else
            EXPECT_EQ(log.text(), "Error while loading script : blocks nested deeper than 256, block "
                                  "\"ParticleSystem\" skipped\n")
                << log.text().substr(0, 2000);
    }
}

// Blocks of a type nobody knows, and particle images nobody loaded, are
// said once.
TEST_F(ParticleScriptTest, UnknownBlocksAndImagesAreSaidOnce)
{
    resourcetest::LogCapture log;
    std::unique_ptr<ParticleSystem> system = loadScriptText<ParticleSystem>(
        "ParticleSystem\n{\n\tSparkleEmitter\n\t{\n\t\temissionRate 9\n\t}\n"
        "\tPointEmitter\n\t{\n\t\temissionRate 100\n\t\timageName nowhere\n\t}\n"
        "\tGlitterAffector\n\t{\n\t}\n}\n");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterCount(), 1);
    EXPECT_EQ(system->getAffectorCount(), 0);
    EXPECT_NE(log.text().find("SparkleEmitter"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("GlitterAffector"), std::string::npos) << log.text();
    // Loading reports the two unknown blocks and nothing for the key inside the first. The missing
    // image is not mentioned yet.
    EXPECT_EQ(lineCount(log.text()), 2) << log.text();
    system->getEmitter(0)->setDuration(0.0f);
    system->setActive(true);
    system->start();
    // Two steps of 0.1 at a rate of 100 create well over 10 particles that want the missing image.
    system->update(0.1f);
    system->update(0.1f);
    EXPECT_GT(system->getParticleCount(), 10u);
    // One line more than after loading, however many particles asked for the image.
    EXPECT_EQ(lineCount(log.text()), 3) << log.text();
    EXPECT_NE(log.text().find("nowhere"), std::string::npos) << log.text();
}

} // namespace
