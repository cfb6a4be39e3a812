/*
 * Checks the script text of physics objects in both directions: what they write, what they read
 * back, and what they report when the text is bad. Objects are built in code or from literal
 * scripts, passed through writeText and readScript, and compared by exact text or by getters.
 * Diagnostics are caught by a LogCapture, whose lines are static and are cleared when a new one is
 * constructed, so each is created just before the step it watches. The expected strings hold every
 * tab and newline, so a change in the layout of the written text has to be made here as well.
 */
#include "physicstesthelpers.h"

#include "velkp/maths/shapes.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/sensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::PhysicObject;
using velkp::Sensor;
using velkp::Vector2;
using physicstest::LogCapture;
using physicstest::readScript;
using physicstest::writeText;

namespace {

class PhysicScriptTest : public physicstest::PhysicsTest {};

std::string tabs(int _count)
{
    return std::string(static_cast<std::string::size_type>(_count), '\t');
}

// Counts the objects that "userData" made and deleted.
struct UserData : tools::Scriptable {
    UserData() = default;
    // Starts from a fresh Scriptable instead of copying the base. Copies are not counted when
    // made, but their destruction is.
    UserData(const UserData&) : tools::Scriptable() {}
    ~UserData() override { ++deleted; }
    UserData* clone() const override { return new UserData(*this); }
    // Takes a single word, up to the next blank, so "userData Marker seen" leaves "seen" in
    // lastWord and the next key is still there for the enclosing object to read.
    std::istream& read(std::istream& _in) override
    {
        _in >> lastWord;
        return _in;
    }
    // Static, like lastWord, because the object read from the script is already deleted when the
    // test looks at the results.
    static inline int deleted = 0;
    static inline std::string lastWord;
};

// Writes each object, reads the text back and writes it again: equal texts mean that no written
// value was lost or changed on the way. The getters are compared too, since a value missing from
// both texts would go unnoticed.
TEST_F(PhysicScriptTest, EveryKindRoundTripsWithExactText)
{
    // Each maker returns a new object that the caller owns; the loop below puts it in a unique_ptr
    // at once.
    std::vector<std::function<PhysicObject*()>> makers = {
        [] {
            DynamicObject* body = new DynamicObject(new BoundingConvex(40.0f, 20.0f));
            // The values used here, such as 100.5, -20.25 and 0.125, have short exact decimal
            // forms, so they can pass through text without rounding and be compared with
            // EXPECT_EQ.
            body->setPosition(Vector2<float>(100.5f, -20.25f), false);
            body->setBoundingAngle(30.0f);
            body->setMaxSpeed(400);
            body->setLinearVelocity(Vector2<float>(12.5f, -3));
            body->setMass(2.5f);
            body->setBouncingCoef(0.5f);
            body->setLinearDamping(0.25f);
            body->setEnvironmentResistance(0.125f);
            body->setApplyGravity(true);
            body->setApplySupportReaction(true);
            body->setNoCollisionNormal(Vector2<float>(0, 1));
            return body;
        },
        [] {
            // Starts without a bounding shape and receives one afterwards, off the origin, so the
            // circle's own centre has to survive the round trip.
            DynamicObject* body = new DynamicObject(nullptr, Vector2<float>(), Vector2<float>(), 1000, 0, 0);
            body->setBoundingShape(new BoundingCircle(velkp::Point<float>(3, 4), 8.0f));
            body->setActive(false);
            return body;
        },
        [] {
            ColliderObject* floor = new ColliderObject(new BoundingConvex(200.0f));
            floor->setPosition(Vector2<float>(0, 500), false);
            floor->setBouncingCoef(0.75f);
            floor->setLinearDamping(0.5f);
            floor->setCollisionNormalType(2);
            return floor;
        },
        [] {
            // Five corners with no symmetry, so a lost or reordered point would show in the second
            // text.
            std::vector<velkp::Point<float>> points = {{0, 0}, {10, 0}, {12, 8}, {4, 12}, {-2, 6}};
            return new ColliderObject(new BoundingConvex(velkp::Convex<float>(points)));
        },
        [] {
            velkp::Segment<float> segment(velkp::Point<float>(-5, 0), velkp::Point<float>(5, 1));
            return new ColliderObject(new BoundingConvex(segment));
        },
        [] {
            Sensor* sensor = new Sensor(new BoundingCircle(6.0f));
            sensor->setOffset(Vector2<float>(10, -2));
            return sensor;
        },
        [] { return new Sensor(); },
    };
    for (std::size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<PhysicObject> made(makers[i]());
        const std::string text = writeText(*made);
        std::unique_ptr<PhysicObject> read = readScript<PhysicObject>(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(writeText(*read), text);
        // The id is part of the text, so the object read takes it over even though the first
        // object is still alive.
        EXPECT_EQ(read->getId(), made->getId());
        EXPECT_EQ(read->getBoundingKind(), made->getBoundingKind());
        EXPECT_EQ(read->getPosition().getX(), made->getPosition().getX());
        EXPECT_EQ(read->getPosition().getY(), made->getPosition().getY());
        EXPECT_EQ(read->getTypeName(), made->getTypeName());
    }
}

TEST_F(PhysicScriptTest, WrittenLinesOfTheDefaults)
{
    DynamicObject body;
    // A new object brings its own id, so the expected text is built around it and not around a
    // fixed number.
    const std::string id = std::to_string(body.getId());
    // The default max speed (1e9, above what the setter keeps) is left out,
    // so that reading the text back gives it unchanged; a set one is written.
    EXPECT_EQ(writeText(body), tabs(5) + "DynamicObject\n" + tabs(5) + "{\nphysicObjectId " + id + "\n" + tabs(6) +
                                   "isActive 1\n" + tabs(5) + "}\n");
    std::unique_ptr<DynamicObject> back = readScript<DynamicObject>(writeText(body));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getMaxSpeed(), 1e9f);
    // Puts the id of the second object in place of the first one's, so the comparison covers
    // everything but the id. The position found in one writeText result is valid in the other
    // because both hold the same text.
    EXPECT_EQ(writeText(*back), writeText(body).replace(writeText(body).find(id), id.size(), std::to_string(back->getId())));
    body.setMaxSpeed(250.0f);
    EXPECT_NE(writeText(body).find(tabs(6) + "maxSpeed 250\n"), std::string::npos);
    back = readScript<DynamicObject>(writeText(body));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getMaxSpeed(), 250.0f);

    ColliderObject collider;
    const std::string colliderId = std::to_string(collider.getId());
    // Unlike the dynamic body above, a plain collider writes its bouncing and damping values even
    // when they are the defaults.
    EXPECT_EQ(writeText(collider), tabs(5) + "ColliderObject\n" + tabs(5) + "{\nphysicObjectId " + colliderId + "\n" +
                                       tabs(6) + "isActive 1\n" + tabs(6) + "bouncingCoef 1\n" + tabs(6) +
                                       "linearDamping 1\n" + tabs(5) + "}\n");

    // A damping of 0 is not written.
    collider.setLinearDamping(0.0f);
    EXPECT_EQ(writeText(collider).find("linearDamping"), std::string::npos);

    BoundingCircle circle(2.0f);
    // The shape is a block of its own inside the bounding shape, one tab deeper, with its keys
    // deeper still: six, seven and eight tabs.
    EXPECT_EQ(writeText(circle), tabs(6) + "BoundingCircle\n" + tabs(6) + "{\nangle 0\n" + tabs(7) + "CircleFloat\n" +
                                     tabs(7) + "{\n" + tabs(8) + "radius 2\n" + tabs(8) +
                                     "center  {  pound 1 x 0 y 0 } \n" + tabs(7) + "}\n\n" + tabs(6) + "}\n");
    BoundingConvex empty;
    // With no points the pointList block is still written, empty, and is followed by a centre at
    // the origin and a radius of 0.
    EXPECT_EQ(writeText(empty), tabs(6) + "BoundingConvex\n" + tabs(6) + "{\nangle 0\n" + tabs(7) + "ConvexFloat\n" +
                                    tabs(7) + "{\n" + tabs(9) + "pointList\n" + tabs(9) + "{\n" + tabs(8) + "}\n" +
                                    tabs(8) + "center  {  pound 1 x 0 y 0 } \n" + tabs(7) + "}\n" + tabs(8) +
                                    "circleRadius 0\n" + tabs(6) + "}\n");
}

TEST_F(PhysicScriptTest, KeysOfTheBody)
{
    // Makes the word Marker known to the script manager, so the first userData line can create a
    // UserData. "Nothing" is not registered here, and the keys after that line must still be read.
    ScriptManager::getInstance()->registerType<UserData>("Marker", true);
    // The counter outlives a single test run, so it is set back before the script is read.
    UserData::deleted = 0;
    LogCapture log;
    std::unique_ptr<PhysicObject> object = readScript<PhysicObject>("Sensor\n{\n"
                                                                    "physicObjectId 7\n"
                                                                    "isActive true\n"
                                                                    "PhysicGroupId 12\n"
                                                                    "userData Marker seen\n"
                                                                    "userData Nothing here\n"
                                                                    "noCollisionNormal { x 0 y -1 }\n"
                                                                    "offset { x 4 y 0 }\n"
                                                                    "objectName eye\n"
                                                                    "colour red\n"
                                                                    "}\n");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getId(), 7);
    // The word "true" in the script gives an inactive object, and the text written below
    // accordingly says isActive 0.
    EXPECT_FALSE(object->isActive());
    EXPECT_EQ(object->getGroupId(), 12);
    EXPECT_EQ(UserData::lastWord, "seen");
    // The Marker is already deleted while the sensor that read it is still alive, so the sensor
    // holds no pointer to it.
    EXPECT_EQ(UserData::deleted, 1);
    EXPECT_TRUE(object->hasNoCollisionNormal());
    EXPECT_EQ(object->getNoCollisionNormal().getY(), -1.0f);
    EXPECT_EQ(object->getOffset().getX(), 4.0f);
    EXPECT_EQ(object->getObjectName(), "eye");
    // A key the object does not know is kept by name and does not stop the reading.
    EXPECT_EQ(object->getUnknownParameters().count("colour"), 1u);
    const std::string text = writeText(*object);
    // The searched text must start right after the opening brace: 5 tabs, "Sensor" with its
    // newline, 5 tabs and "{" make 5 + 7 + 5 + 1 = 18, the expected position.
    EXPECT_EQ(text.find("\nphysicObjectId 7\n" + tabs(6) + "isActive 0\n"), std::string(tabs(5) + "Sensor\n" + tabs(5) + "{").size());
    // The group id and the user data are read from a script but not written back.
    EXPECT_EQ(text.find("PhysicGroupId"), std::string::npos);
    EXPECT_EQ(text.find("userData"), std::string::npos);

    // A nested object of another type is reported and dropped.
    std::unique_ptr<PhysicObject> withCircle =
        readScript<PhysicObject>("ColliderObject\n{\nCircleFloat\n{\nradius 2\n}\nbouncingCoef 0.5\n}\n");
    ASSERT_TRUE(withCircle);
    EXPECT_EQ(withCircle->getBoundingShape(), nullptr);
    // This key stands after the dropped block, so reading it shows that the block was passed over
    // up to its closing brace.
    EXPECT_EQ(withCircle->getBouncingCoef(), 0.5f);
    EXPECT_EQ(LogCapture::count("operator CircleFloat unknown"), 1);
}

// An object takes no object as a child: each one nested in it is said once.
// Nested past the readers' limit, the one line is the refusal's, and the
// outer object's own keys are read.
TEST_F(PhysicScriptTest, ObjectsNestedPastTheLimitAreSaidInOneLine)
{
    // One depth within the limit and one ten levels past it.
    for (int levels : {3, ScriptManager::MaxDepth + 10}) {
        SCOPED_TRACE(levels);
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "DynamicObject\n{\n";
        // The innermost object gets 3 and the outermost 7, so the speed read at the end tells
        // which object received which key.
        text += "maxSpeed 3\n";
        // Closes all levels but the first. With 3 levels, two braces are written here and the last
        // one follows maxSpeed 7, which therefore belongs to the outer object.
        for (int i = 1; i < levels; ++i)
            text += "}\n";
        text += "maxSpeed 7\n}\n";
        LogCapture log;
        std::unique_ptr<PhysicObject> read = readScript<PhysicObject>(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getMaxSpeed(), 7.0f);
        if (levels == 3) {
            // Of three levels two are nested, and each is reported once.
            EXPECT_EQ(LogCapture::count("operator DynamicObject unknown"), 2);
        } else {
            EXPECT_TRUE(LogCapture::on(stdout).empty());
            // Compares the whole list, so a second message from any deeper level would fail the
            // test.
            EXPECT_EQ(LogCapture::on(stderr), (std::vector<std::string>{"Error while loading script : blocks nested "
                                                                        "deeper than 256, block \"DynamicObject\" "
                                                                        "skipped\n"}));
        }
    }
}

// Values that are not finite, radii below 0 and ids beyond 32 bits are
// refused with one warning each, and the value before is kept.
TEST_F(PhysicScriptTest, BadValuesAreRefusedWithOneWarningEach)
{
    // One key with a bad value, a way to read the property back, and the value it must still have.
    // That value has to match what the setup in the loop gives.
    struct Case {
        const char* key;
        const char* value;
        std::function<float(const DynamicObject&)> read;
        float kept;
    };
    auto velocityX = [](const DynamicObject& _o) { return _o.getLinearVelocity().getX(); };
    auto velocityY = [](const DynamicObject& _o) { return _o.getLinearVelocity().getY(); };
    auto centreX = [](const DynamicObject& _o) { return _o.getPosition().getX(); };
    auto radius = [](const DynamicObject& _o) { return _o.getBoundingShape()->getShape()->getRadius(); };
    // Several values are numbers that do not fit their type: 1e39 is above the largest float,
    // about 3.4e38, -2147483649 is one below the smallest 32-bit int, and 4294967296 is 2 to the
    // power 32, which would become 0 if cut to 32 bits. For the velocity, the component that is
    // checked is the bad one.
    const std::vector<Case> cases = {
        {"mass", "nan", [](const DynamicObject& _o) { return _o.getMass(); }, 4},
        {"mass", "inf", [](const DynamicObject& _o) { return _o.getMass(); }, 4},
        {"maxSpeed", "1e39", [](const DynamicObject& _o) { return _o.getMaxSpeed(); }, 50},
        {"maxSpeed", "-inf", [](const DynamicObject& _o) { return _o.getMaxSpeed(); }, 50},
        {"bouncingCoef", "NAN", [](const DynamicObject& _o) { return _o.getBouncingCoef(); }, 0.5f},
        {"linearDamping", "infinity", [](const DynamicObject& _o) { return _o.getLinearDamping(); }, 0.25f},
        {"environmentResistance", "nan", [](const DynamicObject& _o) { return _o.getEnvironmentResistance(); }, 0},
        {"linearVelocity", "{ x nan y 7 }", velocityX, 1},
        {"linearVelocity", "{ x 7 y 1e40 }", velocityY, 2},
        {"physicObjectId", "99999999999", [](const DynamicObject& _o) { return float(_o.getId()); }, 70},
        {"physicObjectId", "-2147483649", [](const DynamicObject& _o) { return float(_o.getId()); }, 70},
        {"PhysicGroupId", "4294967296", [](const DynamicObject& _o) { return float(_o.getGroupId()); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        // A new body for each case, so no case depends on an earlier one. The environment
        // resistance is not set here, which is why its kept value is the default 0.
        DynamicObject body;
        body.setBoundingShape(new BoundingCircle(2.0f));
        body.setPosition(Vector2<float>(3, 4), false);
        body.setMass(4);
        body.setMaxSpeed(50);
        body.setLinearVelocity(Vector2<float>(1, 2));
        body.setParameter("bouncingCoef", "0.5");
        body.setParameter("linearDamping", "0.25");
        body.setId(70);
        body.setGroupId(9);
        // Created after the setup, so only the bad value can add to the count.
        LogCapture log;
        body.setParameter(c.key, c.value);
        EXPECT_EQ(LogCapture::on(stdout).size(), 1u);
        EXPECT_EQ(c.read(body), c.kept);
    }

    // The bounding shape's keys.
    const std::vector<Case> shapeCases = {
        {"radius", "-5", radius, 2},
        {"radius", "nan", radius, 2},
        {"center", "{ pound 1 x inf y 0 }", centreX, 3},
        {"center", "{ pound 1 x 8 y nan }", centreX, 3},
        {"angle", "nan", [](const DynamicObject& _o) { return _o.getBoundingAngle(); }, 0},
    };
    for (const Case& c : shapeCases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        DynamicObject body;
        body.setBoundingShape(new BoundingCircle(2.0f));
        body.setPosition(Vector2<float>(3, 4), false);
        LogCapture log;
        body.getBoundingShape()->setParameter(c.key, c.value);
        EXPECT_EQ(LogCapture::on(stdout).size(), 1u);
        EXPECT_EQ(c.read(body), c.kept);
    }

    // The same through a whole script block, and a circle's own radius.
    LogCapture log;
    std::unique_ptr<PhysicObject> read = readScript<PhysicObject>(
        "DynamicObject\n{\nBoundingCircle\n{\nCircleFloat\n{\nradius -3\ncenter { pound 1 x nan y 2 }\n}\n}\n"
        "mass nan\n}\n");
    ASSERT_TRUE(read);
    // One warning each for the radius, the centre and the mass. The mass then keeps its default of
    // 1.
    EXPECT_EQ(LogCapture::on(stdout).size(), 3u);
    EXPECT_EQ(read->getMass(), 1.0f);
    EXPECT_EQ(read->getPosition().getX(), 0.0f);
    EXPECT_TRUE(std::isfinite(read->getPosition().getY()));
    EXPECT_GE(read->getBoundingShape()->getShape()->getRadius(), 0.0f);
    std::unique_ptr<BoundingConvex> convex(new BoundingConvex(4.0f, 4.0f));
    const float before = convex->getRadius();
    convex->setParameter("circleRadius", "-1");
    convex->setParameter("circleRadius", "nan");
    // The same capture is still running, so the two refused radii add to the three lines above.
    EXPECT_EQ(LogCapture::on(stdout).size(), 5u);
    EXPECT_EQ(convex->getRadius(), before);
}

// Input that ends inside a block still gives an object with the keys read so far. Each object or
// bounding shape left open reports the end of file, the inner one first.
TEST_F(PhysicScriptTest, TruncatedBlocksKeepWhatWasRead)
{
    // The errors are listed in the order they must appear on stderr. The kind is 2 for the circle,
    // and 0 both with no shape and for the convex cut off inside its points.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> errors;
        float maxSpeed;
        int kind;
    };
    const std::string end = " : unexpected end of file\n";
    // In the second case the CircleFloat block is closed, so the circle is complete and stays
    // attached although its BoundingCircle is not. In the third, the open ConvexFloat and
    // pointList blocks add no message of their own. The last case has no key at all, so the
    // maximum speed is the default 1e9.
    const Case cases[] = {
        {"object body", "DynamicObject\n{\nphysicObjectId 3\nmaxSpeed 50", {"Error while loading DynamicObject" + end}, 50,
         0},
        {"inside the bounding shape",
         "DynamicObject\n{\nmaxSpeed 60\nBoundingCircle\n{\nangle 5\nCircleFloat\n{\nradius 3\n}\n",
         {"Error while loading BoundingCircle" + end, "Error while loading DynamicObject" + end}, 60, 2},
        {"inside the shape", "DynamicObject\n{\nmaxSpeed 70\nBoundingConvex\n{\nConvexFloat\n{\npointList\n{\n",
         {"Error while loading BoundingConvex" + end, "Error while loading DynamicObject" + end}, 70, 0},
        {"at the header", "DynamicObject\n{\n", {"Error while loading DynamicObject" + end}, 1e9f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::unique_ptr<DynamicObject> body = readScript<DynamicObject>(c.text);
        ASSERT_TRUE(body);
        EXPECT_EQ(LogCapture::on(stderr), c.errors);
        EXPECT_EQ(body->getMaxSpeed(), c.maxSpeed);
        EXPECT_EQ(body->getBoundingKind(), c.kind);
    }
}

} // namespace
