/*
 * Checks that shapes survive the trip through script text: what write puts out, what the line and
 * token readers take in, and who frees objects met on the way. Several tests also pin where a
 * reader leaves the stream, since whatever follows a shape is read from there. Loading by type
 * word goes through the ScriptManager singleton, so registrations and templates outlive a single
 * load. The round trip writes a sample, loads it back by its header word and compares the two.
 */
#include "velkp/maths/shapes.h"

#include "utils/scriptmanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using velkp::Circle;
using velkp::Convex;
using velkp::GeomShape;
using velkp::Point;
using velkp::PoundedPoint;
using velkp::Rectangle;
using velkp::Segment;
using velkp::Triangle;

namespace {

std::string tabs(int _count)
{
    return std::string(static_cast<std::string::size_type>(_count), '\t');
}

// The manager is shared by the whole process and this runs before each load, so the tests count on
// registering a name again being harmless. The words have to match the written headers, the shape
// word plus typeName, as in "Convex" + "Float".
void registerShapes()
{
    ScriptManager* manager = ScriptManager::getInstance();
    manager->registerType<Convex<float>>("ConvexFloat");
    manager->registerType<Rectangle<float>>("RectangleFloat");
    manager->registerType<Segment<float>>("SegmentFloat");
    manager->registerType<Circle<float>>("CircleFloat");
    manager->registerType<Convex<int>>("ConvexInt");
    manager->registerType<Rectangle<int>>("RectangleInt");
    manager->registerType<Segment<int>>("SegmentInt");
    manager->registerType<Circle<int>>("CircleInt");
}

// Loads the text through the manager and hands the shape to the caller. T has to match the header:
// a CircleInt block asked for as float fails the cast, is deleted here and gives an empty pointer.
template <typename T>
std::unique_ptr<GeomShape<T>> loadShape(const std::string& _text)
{
    registerShapes();
    std::istringstream in(_text);
    tools::Scriptable* object = ScriptManager::getInstance()->loadScriptStream(in, "shapes.txt");
    auto* shape = dynamic_cast<GeomShape<T>*>(object);
    if (!shape)
        delete object;
    return std::unique_ptr<GeomShape<T>>(shape);
}

// Compares exactly, which works for floats because the tests use small values that decimal text
// holds without loss. The fatal count check stops the loop from indexing past a shorter shape, but
// it leaves this helper alone and the calling test goes on.
template <typename T>
void expectSameShape(GeomShape<T>& _read, GeomShape<T>& _written)
{
    ASSERT_EQ(_read.getPointCount(), _written.getPointCount());
    for (int i = 0; i < _written.getPointCount(); ++i) {
        EXPECT_EQ(_read.getPoint(i).x, _written.getPoint(i).x) << i;
        EXPECT_EQ(_read.getPoint(i).y, _written.getPoint(i).y) << i;
        EXPECT_EQ(_read.getPoint(i).pound, _written.getPoint(i).pound) << i;
    }
    EXPECT_EQ(_read.getCenter().x, _written.getCenter().x);
    EXPECT_EQ(_read.getCenter().y, _written.getCenter().y);
    EXPECT_EQ(_read.getCenter().pound, _written.getCenter().pound);
    EXPECT_EQ(_read.getRadius(), _written.getRadius());
}

// The Float and Int words are the endings of the registered script types. A type without a word of
// its own, here char and unsigned int, gives "void".
TEST(ShapeScript, TypeNames)
{
    EXPECT_EQ(velkp::typeName<float>(), "Float");
    EXPECT_EQ(velkp::typeName<int>(), "Int");
    EXPECT_EQ(velkp::typeName<bool>(), "Bool");
    EXPECT_EQ(velkp::typeName<long>(), "Long");
    EXPECT_EQ(velkp::typeName<double>(), "Double");
    EXPECT_EQ(velkp::typeName<char>(), "void");
    EXPECT_EQ(velkp::typeName<unsigned int>(), "void");
}

TEST(ShapeScript, CircleBlock)
{
    Circle<float> circle(Point<float>(1, -2), 2.5f);
    std::ostringstream out;
    circle.write(out);
    EXPECT_EQ(out.str(), tabs(7) + "CircleFloat\n" + tabs(7) + "{\n" + tabs(8) + "radius 2.5\n" + tabs(8) +
                             "center  {  pound 1 x 1 y -2 } \n" + tabs(7) + "}\n");
}

TEST(ShapeScript, PolygonBlocks)
{
    // The second argument is the full size, so 2 by 2 gives corners at -1 and 1, kept relative to
    // the centre. The centre's pound is 4, with four corners of pound 1.
    Rectangle<float> rectangle(Point<float>(10, 20), Point<float>(2, 2));
    rectangle.setObjectName("notWritten");
    std::ostringstream out;
    rectangle.write(out);
    // The rectangle, convex and triangle share this body. Their header word differs, and so does
    // the depth of the outer braces: 8 tabs, but 7 for the convex. The list's closing brace sits
    // one tab shallower than its opening one.
    const std::string body = tabs(9) + "pointList\n" + tabs(9) + "{\n" + tabs(9) +
                             "poundedPoint  {  pound 1 x -1 y -1 } \n" + tabs(9) +
                             "poundedPoint  {  pound 1 x 1 y -1 } \n" + tabs(9) +
                             "poundedPoint  {  pound 1 x 1 y 1 } \n" + tabs(9) +
                             "poundedPoint  {  pound 1 x -1 y 1 } \n" + tabs(8) + "}\n" + tabs(8) +
                             "center  {  pound 4 x 10 y 20 } \n";
    EXPECT_EQ(out.str(), tabs(8) + "RectangleFloat\n" + tabs(8) + "{\n" + body + tabs(8) + "}\n");

    Convex<float> convex;
    convex.assign(rectangle);
    std::ostringstream convexOut;
    convex.write(convexOut);
    EXPECT_EQ(convexOut.str(), tabs(7) + "ConvexFloat\n" + tabs(7) + "{\n" + body + tabs(7) + "}\n");

    Triangle<float> triangle;
    triangle.assign(rectangle);
    std::ostringstream triangleOut;
    triangle.writeTriangle(triangleOut);
    EXPECT_EQ(triangleOut.str(), tabs(8) + "TriangleFloat\n" + tabs(8) + "{\n" + body + tabs(8) + "}\n");
    // Through the script interface a triangle saves itself as a polygon.
    std::ostringstream asScriptable;
    static_cast<const tools::Scriptable&>(triangle).write(asScriptable);
    EXPECT_EQ(asScriptable.str(), convexOut.str());

    Segment<int> segment(Point<int>(0, 0), Point<int>(10, -5));
    // The normal is set to show that it does not reach the text.
    segment.setNormal(velkp::Vector2<int>(1, 0));
    std::ostringstream segmentOut;
    segment.write(segmentOut);
    EXPECT_EQ(segmentOut.str(), tabs(8) + "SegmentInt\n" + tabs(8) + "{\n" + tabs(9) + "pointList\n" + tabs(9) +
                                    "{\n" + tabs(9) + "poundedPoint  {  pound 1 x 0 y 0 } \n" + tabs(9) +
                                    "poundedPoint  {  pound 1 x 10 y -5 } \n" + tabs(8) + "}\n" + tabs(8) +
                                    "center  {  pound 1 x 0 y 0 } \n" + tabs(8) + "}\n");
}

// Uneven values make a lost or swapped field show up in the comparison. They are whole so that int
// works too: a rectangle of 8 by 4 has half sides of 4 and 2. A word other than the three tested
// gives a circle.
template <typename T>
std::unique_ptr<GeomShape<T>> sample(const std::string& _word)
{
    Point<T> a(3, 1);
    if (_word == "Convex") {
        auto convex = std::make_unique<Convex<T>>();
        convex->addPoint(PoundedPoint<T>(-3, -1, 2));
        convex->addPoint(PoundedPoint<T>(4, 0, 1));
        convex->addPoint(PoundedPoint<T>(1, 5, 3));
        convex->setCenter(PoundedPoint<T>(7, -8, 6));
        return convex;
    }
    if (_word == "Rectangle")
        return std::make_unique<Rectangle<T>>(velkp::Vector2<T>(-6, 9), velkp::Vector2<T>(8, 4));
    if (_word == "Segment") {
        auto segment = std::make_unique<Segment<T>>(a, Point<T>(-2, 7));
        segment->setCenter(PoundedPoint<T>(1, 2, 3));
        return segment;
    }
    auto circle = std::make_unique<Circle<T>>(Point<T>(4, -5), 6);
    circle->getCenter().pound = 2;
    return circle;
}

// The type name is compared as well as the geometry, because a polygon loaded as another type
// could still have the same points. Both have to agree for the header word to be right.
template <typename T>
void roundTripEveryTypeWord()
{
    for (const std::string word : {"Convex", "Rectangle", "Segment", "Circle"}) {
        std::unique_ptr<GeomShape<T>> written = sample<T>(word);
        std::ostringstream out;
        written->write(out);
        std::unique_ptr<GeomShape<T>> read = loadShape<T>(out.str());
        ASSERT_TRUE(read) << out.str();
        EXPECT_EQ(read->getTypeName(), word + velkp::typeName<T>());
        EXPECT_EQ(read->isSegment(), written->isSegment()) << word;
        EXPECT_EQ(read->isCircle(), written->isCircle()) << word;
        expectSameShape(*read, *written);
    }
}

TEST(ShapeScript, EveryTypeWordRoundTripsThroughTheScriptManager)
{
    roundTripEveryTypeWord<float>();
    roundTripEveryTypeWord<int>();
}

TEST(ShapeScript, LineReaderTakesTheBodyAfterTheOpeningBrace)
{
    Rectangle<float> written(Point<float>(10, 20), Point<float>(4, 2));
    written.getPoint(2).pound = 5;
    std::ostringstream out;
    written.write(out);
    std::string text = out.str();
    // Positioned after the header and "{" lines, as the script manager leaves it.
    std::istringstream in(text.substr(text.find("{\n") + 2) + "after\n");
    Rectangle<float> read;
    read.read(in);
    expectSameShape<float>(read, written);
    // The extra line shows that the reader takes the shape's closing brace line and nothing after
    // it.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "after");
}

// A point without a pound gets 1, and a value that is not a number gives 0 while the rest of the
// line is still read: "x bad y 6" becomes (0, 6). In the centre, missing keys keep what was there:
// (0, 7) with pound 2 and "x 9" becomes (9, 7) with pound 2. An unknown key is reported and also
// kept as text.
TEST(ShapeScript, LineReaderKeys)
{
    std::istringstream in("pointList\n{\npoint { x 1 y 2 }\npoundedPoint { pound 3 x 4 y 5 }\n"
                          "point { x bad y 6 }\n}\ncenter { x 9 }\nobjectName hull\nwings 2\n}\n");
    Convex<float> convex;
    convex.setCenter(PoundedPoint<float>(0, 7, 2));
    // A capture has to be ended before another can start, and the checks wait until then so that
    // their failure messages are not swallowed.
    testing::internal::CaptureStdout();
    convex.read(in);
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(convex.getPointCount(), 3);
    EXPECT_EQ(convex[0].x, 1.0f);
    EXPECT_EQ(convex[0].pound, 1.0f);
    EXPECT_EQ(convex[1].y, 5.0f);
    EXPECT_EQ(convex[1].pound, 3.0f);
    EXPECT_EQ(convex[2].x, 0.0f);
    EXPECT_EQ(convex[2].y, 6.0f);
    EXPECT_EQ(convex.getCenter().x, 9.0f);
    EXPECT_EQ(convex.getCenter().y, 7.0f);
    EXPECT_EQ(convex.getCenter().pound, 2.0f);
    EXPECT_EQ(convex.getObjectName(), "hull");
    ASSERT_EQ(convex.getUnknownParameters().count("wings"), 1u);
    EXPECT_EQ(convex.getUnknownParameters().at("wings"), "2");
    EXPECT_NE(output.find("operator wings unknown, skipped."), std::string::npos);
}

TEST(ShapeScript, CircleRadiusKey)
{
    struct Case {
        const char* body;
        float radius;
    };
    // The bodies start after the opening brace. An unreadable, empty or absent radius leaves the
    // starting 1 in place.
    const Case cases[] = {
        {"radius 4.5\n}\n", 4.5f},
        {"radius big\n}\n", 1.0f},
        {"radius\n}\n", 1.0f},
        {"center { pound 2 x 1 y 1 }\n}\n", 1.0f},
    };
    for (const Case& c : cases) {
        Circle<float> circle(Point<float>(), 1.0f);
        std::istringstream in(c.body);
        testing::internal::CaptureStdout();
        circle.read(in);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(circle.getRadius(), c.radius) << c.body;
    }
}

// The list counts as open even without its "{" line. The centre is read as usual, the first "}"
// ends the list, "after 1" becomes an unknown key of the shape, and the second "}" ends the shape,
// which leaves "last" in the stream.
TEST(ShapeScript, PointListWithoutBracesSwallowsTheNextClosingLine)
{
    std::istringstream in("pointList\ncenter { x 5 y 5 }\n}\nafter 1\n}\nlast\n");
    Convex<float> convex;
    testing::internal::CaptureStdout();
    convex.read(in);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(convex.getCenter().x, 5.0f);
    EXPECT_EQ(convex.getUnknownParameters().count("after"), 1u);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "last");
}

TEST(ShapeScript, NestedObjectsAreReportedAndDropped)
{
    registerShapes();
    std::istringstream in("CircleFloat\n{\nradius 3\n}\nradius 2\n}\n");
    Circle<float> circle;
    testing::internal::CaptureStdout();
    circle.read(in);
    std::string output = testing::internal::GetCapturedStdout();
    // The nested block takes its own "}" with it. Had that brace ended the outer circle, "radius
    // 2" would not have been read.
    EXPECT_EQ(circle.getRadius(), 2.0f);
    EXPECT_NE(output.find("operator CircleFloat unknown, skipped"), std::string::npos) << output;
}

// A circle that counts its live copies.
struct CountedCircle : Circle<int> {
    static int s_live;
    CountedCircle() { ++s_live; }
    CountedCircle(const CountedCircle& _other) : Circle<int>(_other) { ++s_live; }
    ~CountedCircle() override { --s_live; }
    // A clone made through a base pointer has to be a CountedCircle again, or it would escape the
    // count.
    CountedCircle* clone() const override { return new CountedCircle(*this); }
};
int CountedCircle::s_live = 0;

// A line beginning with a brace reads as a header when a template has that
// name: the object it heads belongs to the shape reading it, like any other.
TEST(ShapeScript, ObjectsHeadedByABraceWordAreFreed)
{
    struct Case {
        const char* text;
        int points;
        int radius;
    };
    // In the first case the template's name is "{wing". Inside the circle that line starts a copy
    // whose block ends at the next "}", and "radius 4" still belongs to the circle.
    const Case cases[] = {
        // The template declared at the top, used inside the shape.
        {"template CountedCircle {wing\n{\n}\nCircleInt\n{\n{wing\n{\n}\nradius 4\n}\n", 0, 4},
        // Declared inside the shape, then used there.
        {"CircleInt\n{\ntemplate CountedCircle {wing\n{\n}\n{wing\n{\n}\nradius 4\n}\n", 0, 4},
        {"ConvexInt\n{\ntemplate CountedCircle {wing\n{\n}\n{wing\n{\n}\npointList\n{\n"
         "poundedPoint { pound 1 x 1 y 2 }\n}\n}\n",
         1, 0},
        // Closing a point list, a line can also head an object.
        {"template CountedCircle }wing\n{\n}\nConvexInt\n{\npointList\n{\n"
         "poundedPoint { pound 1 x 1 y 2 }\n}wing\n{\n}\ncenter { x 5 y 6 }\n}\n",
         1, 0},
        // The header's block cut by the end of the input.
        {"template CountedCircle {wing\n{\n}\nCircleInt\n{\nradius 4\n{wing\n{\n", 0, 4},
    };
    registerShapes();
    ScriptManager* manager = ScriptManager::getInstance();
    manager->registerType<CountedCircle>("CountedCircle");
    for (const Case& c : cases) {
        // Drops any template left by an earlier case before the count is taken. Registered types
        // have to outlast this call, since they are registered once, ahead of the loop.
        manager->clear();
        const int before = CountedCircle::s_live;
        testing::internal::CaptureStdout();
        std::unique_ptr<GeomShape<int>> shape = loadShape<int>(c.text);
        testing::internal::GetCapturedStdout();
        // The shape itself is a plain circle or convex and adds nothing to the count. It is still
        // alive at the checks, so nested objects have to be gone before it is.
        ASSERT_TRUE(shape) << c.text;
        EXPECT_EQ(shape->getPointCount(), c.points) << c.text;
        EXPECT_EQ(shape->getRadius(), c.radius) << c.text;
        // The template stays with the manager until it is cleared; nothing else.
        EXPECT_EQ(CountedCircle::s_live, before + 1) << c.text;
        manager->clear();
        EXPECT_EQ(CountedCircle::s_live, before) << c.text;
    }
}

// Input that runs out ends the read with a message and keeps the points finished so far. A point
// cut short is not added: "poundedPoint { pound" leaves the one before it, "point { x 1 y" leaves
// none.
TEST(ShapeScript, ReadersStopAtTheEndOfTheInput)
{
    struct Case {
        const char* text;
        bool tokenReader;
        int points;
    };
    const Case cases[] = {
        {"pointList\n{\npoundedPoint { pound 1 x 1 y 1 }\n", false, 1},
        {"pointList\n{\npoundedPoint { pound 1 x 1 y 1 }\n}\ncenter { x 2 y 2 }\n", false, 1},
        {"", false, 0},
        {"pointList { poundedPoint { pound 1 x 1 y 1 } poundedPoint { pound", true, 1},
        {"pointList { poundedPoint { pound 1 x 1 y 1 } } center { x 2", true, 1},
        {"pointList { point { x 1 y", true, 0},
        {"pointList", true, 0},
        {"", true, 0},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        Segment<float> shape;
        testing::internal::CaptureStdout();
        // Segment's own read is the token reader. The line reader is reached by naming GeomShape
        // in the call, which bypasses virtual dispatch.
        if (c.tokenReader)
            shape.read(in);
        else
            static_cast<Convex<float>&>(shape).GeomShape<float>::read(in);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shape.getPointCount(), c.points) << c.text;
        EXPECT_NE(output.find("Script ended inside a block"), std::string::npos) << c.text << ": " << output;
    }
}

// The token reader starts at the "{", so the header word is taken off first. The text comes from a
// rectangle, and the segment and triangle still take all four points: neither holds the count to
// two or three.
TEST(ShapeScript, TokenReaderReadsTheWrittenBlock)
{
    Rectangle<float> written(Point<float>(-3, 4), Point<float>(6, 2));
    std::ostringstream out;
    written.write(out);
    std::istringstream in(out.str() + " next");
    std::string header;
    in >> header;
    Segment<float> read;
    read.read(in);
    expectSameShape<float>(read, written);
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "next");

    Triangle<float> triangle;
    std::istringstream again(out.str());
    again >> header;
    triangle.readTriangle(again);
    expectSameShape<float>(triangle, written);
}

TEST(ShapeScript, TokenReaderOddBlocks)
{
    struct Case {
        const char* text;
        int points;
        float centerX;
        const char* rest;
        bool error;
    };
    // In the second case the first point's "}" ends the list, "point { x 3 y 4" is passed over and
    // its "}" ends the shape, so the centre is not reached and stays 0. An unknown word inside a
    // list, such as "other", is skipped without an error.
    const Case cases[] = {
        // The centre first: the list is passed over up to its first "}".
        {"{ center { pound 1 x 5 y 5 } pointList { poundedPoint { pound 1 x 1 y 1 } } } rest", 0, 5.0f,
         "} } rest", false},
        // A plain point leaves its "}" to the list, which ends there.
        {"{ pointList { point { x 1 y 2 } point { x 3 y 4 } } center { x 7 } } rest", 1, 0.0f, "} center { x 7", false},
        {"{ pointList x center { pound 1 x 2 y 0 } } rest", 0, 2.0f, "rest", true},
        {"{ pointList { poundedPoint { pound 1 x 1 y 1 } other poundedPoint { pound 1 x 2 y 2 } } } rest", 2, 0.0f,
         "rest", false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        Segment<float> segment;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        segment.read(in);
        testing::internal::GetCapturedStdout();
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(segment.getPointCount(), c.points) << c.text;
        EXPECT_EQ(segment.getCenter().x, c.centerX) << c.text;
        std::string rest;
        std::string token;
        // Joins the remaining tokens until they are as long as the expected text, which may stop
        // early, as in "} center { x 7". One token beyond that may be read and dropped.
        while (in >> token && rest.size() < std::string(c.rest).size())
            rest += (rest.empty() ? "" : " ") + token;
        EXPECT_EQ(rest, c.rest) << c.text;
        // The message names Convex although a Segment is being read.
        if (c.error)
            EXPECT_EQ(errors, "Error while loading Convex : invalid syntax near pointList, '{' missing\n") << c.text;
        else
            EXPECT_EQ(errors, "") << c.text;
    }
}

} // namespace
