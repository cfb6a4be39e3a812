/*
 * Checks how a Shape is built from geometry, how it keeps points and colours, how its script text
 * is written and read, and how its position, stepping, activation, depth order and drawing behave.
 * The first tests work in memory and compare with worked coordinates or with a second shape read
 * from the first one's text. ShapeDrawTest renders into one texture shared by the suite and reads
 * single pixels back. Tests that count hook calls share a global counter, which each of them
 * resets before use.
 */
#include "velko/graphic/shape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>


#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include "utils/scriptmanager.h"
#include "velko/core/eventmanager.h"
#include "velko/core/eventobserver.h"
#include "velko/core/inputmanager.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "drawtesthelpers.h"
#include "velkp/maths/circle.h"
#include "velkp/maths/convex.h"

namespace {

const velko::Color kRed(255, 0, 0, 255);
const velko::Color kGreen(0, 255, 0, 255);
const velko::Color kBlue(0, 0, 255, 255);
const velko::Color kWhite(255, 255, 255, 255);

// The points are relative to the shape's position, so two shapes with equal outlines compare equal
// wherever they stand.
std::vector<sf::Vector2f> pointsOf(const velko::Shape& _shape)
{
    std::vector<sf::Vector2f> points;
    for (std::size_t i = 0; i < _shape.getPointCount(); ++i)
        points.push_back(_shape.getPoint(i));
    return points;
}

void expectPoints(const velko::Shape& _shape, const std::vector<sf::Vector2f>& _expected)
{
    // ASSERT leaves this helper only, so the loop does not index past a shorter shape, while the
    // calling test carries on.
    ASSERT_EQ(_shape.getPointCount(), _expected.size());
    for (std::size_t i = 0; i < _expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(_shape.getPoint(i).x, _expected[i].x, 1e-4f);
        EXPECT_NEAR(_shape.getPoint(i).y, _expected[i].y, 1e-4f);
    }
}

velkp::Point<float> point(float _x, float _y)
{
    velkp::Point<float> p;
    p.x = _x;
    p.y = _y;
    return p;
}

// Reads the event data as a float vector, so it may be registered only for events that carry one,
// such as GraphicPositionSet. The values are copied during the call, and the recorder keeps no
// pointer into the event.
struct Recorder : velko::EventObserver {
    void onEvent(velko::Event& _event) override
    {
        const auto* data = static_cast<const velkp::Vector2<float>*>(_event.getData());
        seen.emplace_back(data->getX(), data->getY());
    }
    std::vector<sf::Vector2f> seen;
};

TEST(ShapeTest, LineQuadsAndCircles)
{
    std::unique_ptr<velko::Shape> line(velko::createLineShape(0, 0, 10, 0, 1.0f, nullptr));
    // Half the thickness goes to each side of the line. The points run along one side from start
    // to end and return along the other. For the vertical line below, with thickness 4, the first
    // side is at x = 2 and the other at x = -2.
    expectPoints(*line, {{0, -0.5f}, {10, -0.5f}, {10, 0.5f}, {0, 0.5f}});
    EXPECT_EQ(line->getPosition(), sf::Vector2f(0, 0));
    std::unique_ptr<velko::Shape> wide(velko::createLineShape(0, 0, 0, 10, 4.0f, &kRed));
    expectPoints(*wide, {{2, 0}, {2, 10}, {-2, 10}, {-2, 0}});
    EXPECT_EQ(wide->getCenterColor(), kRed);

    velkp::Convex<float> segment(std::vector<velkp::Point<float>>{point(0, 0), point(10, 0)});
    velko::Shape fromConvex(segment);
    // The cast selects the GeomShape constructor for the same object. The two constructors differ
    // in thickness: 2 for a Convex, 1 for a GeomShape, measured here between the two points at the
    // line's end.
    velko::Shape fromGeom(static_cast<const velkp::GeomShape<float>&>(segment));
    EXPECT_NEAR(fromConvex.getPoint(2).y - fromConvex.getPoint(1).y, 2.0f, 1e-4f);
    EXPECT_NEAR(fromGeom.getPoint(2).y - fromGeom.getPoint(1).y, 1.0f, 1e-4f);
    EXPECT_EQ(fromGeom.getPosition(), sf::Vector2f(segment.getCenter().x, segment.getCenter().y));

    std::unique_ptr<velko::Shape> circle(velko::createCircleShape(5, 6, 10, &kRed, true));
    ASSERT_EQ(circle->getPointCount(), 41u);
    for (sf::Vector2f p : pointsOf(*circle))
        EXPECT_NEAR(p.x * p.x + p.y * p.y, 100.0f, 0.5f);
    EXPECT_NEAR(circle->getPoint(40).x, 0.0f, 0.05f);
    EXPECT_NEAR(circle->getPoint(40).y, 10.0f, 0.05f);
    EXPECT_EQ(circle->getPosition(), sf::Vector2f(5, 6));
    EXPECT_EQ(circle->getFillColor(), kRed);
    // The colour passed in becomes the fill colour; the centre colour stays white. The drawing
    // test further down shows which of them reaches the screen.
    EXPECT_EQ(circle->getCenterColor(), kWhite);

    // A radius of zero still gives the full set of 41 points.
    velko::Shape dot(velkp::Circle<float>(point(1, 2), 0.0f));
    ASSERT_EQ(dot.getPointCount(), 41u);
    EXPECT_NEAR(dot.getPoint(40).y, 2.0f, 0.01f);
    EXPECT_EQ(dot.getPosition(), sf::Vector2f(1, 2));

    // A null geometry is accepted and gives a shape without points, for which getBounds() holds
    // null.
    velko::Shape none(static_cast<const velkp::GeomShape<float>*>(nullptr));
    EXPECT_EQ(none.getPointCount(), 0u);
    EXPECT_FALSE(none.getBounds().get());
}

TEST(ShapeTest, PointsAndColours)
{
    velko::Shape shape;
    // A colour may be set before its point exists; it is kept and applies once point 1 has been
    // added.
    shape.setPointColor(1, kGreen);
    for (int i = 0; i < 4; ++i)
        shape.addPoint(static_cast<float>(i), 0);
    // An index past the end reads as (0, 0), and writing to it adds no point: the bounds below
    // count the four points plus the one added later.
    EXPECT_EQ(shape.getPoint(9), sf::Vector2f(0, 0));
    shape.setPoint(9, 5, 5);
    shape.setPoint(2, 7, 8);
    EXPECT_EQ(shape.getPoint(2), sf::Vector2f(7, 8));
    EXPECT_EQ(shape.getPointColor(1), kGreen);
    EXPECT_EQ(shape.getPointColor(2), kWhite);
    shape.setCenterColor(kBlue);
    // A point without a colour of its own follows the centre colour, so changing that changes the
    // point too.
    EXPECT_EQ(shape.getPointColor(0), kBlue);
    shape.addPoint(1, 1, kRed);
    EXPECT_EQ(shape.getPointColor(4), kRed);
    shape.setOutlineEnabled(false);
    EXPECT_EQ(shape.getOutlineThickness(), 0.0f);
    shape.setOutlineEnabled(true);
    // Turning the outline back on gives it a thickness of 1.
    EXPECT_EQ(shape.getOutlineThickness(), 1.0f);
    auto bounds = shape.getBounds();
    ASSERT_TRUE(bounds.get());
    EXPECT_EQ(bounds->getPointCount(), 5);
}

TEST(ShapeTest, ScriptFormRoundTripKeepsPointsFlagsAndProperties)
{
    std::unique_ptr<velko::Shape> shape(velko::createRectangleShape(10, 20, 100, 50, kRed, kBlue, false));
    shape->setOutlineEnabled(false);
    shape->setBlendMode(1);
    shape->setRotation(30);
    // The writer puts out the script position and not the current one, so it is set here to the
    // value expected in the text.
    shape->setScriptPosition(velkp::Vector2<float>(10, 20));
    std::ostringstream out;
    shape->write(out);
    const std::string text = out.str();
    // Searching backwards from index 0 can match only at the very start, so this is a "starts
    // with" check. The expected text stops before the id because that number differs from shape to
    // shape.
    EXPECT_EQ(text.rfind("\t\t\tShape\n\t\t\t{\nid ", 0), 0u) << text;
    // Point 2 is the corner opposite the origin, at (width, height). The shape's own position is
    // not added to it but written separately.
    EXPECT_NE(text.find("\t\t\t\tGraphicPoint 2\n\t\t\t\t{ \n\t\t\t\t\tposition { x 100 y 50 }\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t\t\tenableFill 0\n\t\t\t\tenableOutline 0\nposition { x 10 y 20 }\n"),
              std::string::npos);
    EXPECT_NE(text.find("blendMode Add\n\t\t\t}\n"), std::string::npos);

    // Read back after the header and "{" lines, as the script manager does.
    std::istringstream in(text.substr(text.find("{\n") + 2));
    velko::Shape copy;
    copy.read(in);
    expectPoints(copy, pointsOf(*shape));
    EXPECT_FALSE(copy.isFillEnabled());
    EXPECT_FALSE(copy.isOutlineEnabled());
    EXPECT_EQ(copy.getBlendMode(), 1);
    EXPECT_EQ(copy.getPosition(), sf::Vector2f(10, 20));
    EXPECT_FLOAT_EQ(copy.getRotation(), 30.0f);
    // Colours are not carried.
    EXPECT_EQ(copy.getCenterColor(), kWhite);
}

TEST(ShapeTest, ReadThroughTheScriptManager)
{
    ScriptManager* manager = ScriptManager::getInstance();
    // The name must match the first word of the written block, because the manager picks the type
    // to create by it.
    manager->registerType<velko::Shape>("Shape");
    std::unique_ptr<velko::Shape> original(velko::createRectangleShape(3, 4, 20, 10, kRed, kBlue, true));
    original->setDepth(2);
    std::ostringstream out;
    original->write(out);
    std::istringstream in(out.str());
    std::unique_ptr<tools::Scriptable> object(manager->loadScriptStream(in, "shape.script"));
    auto* shape = dynamic_cast<velko::Shape*>(object.get());
    ASSERT_TRUE(shape);
    expectPoints(*shape, pointsOf(*original));
    // The id comes from the text, unlike that of a copied shape, which gets a new one.
    EXPECT_EQ(shape->getId(), original->getId());
    EXPECT_TRUE(shape->isFillEnabled());
    // If the manager owns the object, the pointer must let go of it before destroyInstance(), or
    // it would be deleted twice.
    if (manager->ownsObject(object.get()))
        object.release();
    ScriptManager::destroyInstance();
}

TEST(ShapeTest, ReaderCases)
{
    // The text starts after the opening brace, as the reader expects. A value that is not a number
    // gives 0, and a coordinate cut off by the end of the text stays 0, so "x 4" alone yields (4,
    // 0). In "missing brace" point 0 is dropped with a message, but reading goes on at the next
    // word: the thickness of 2 and the point after it still arrive. A point without a position is
    // added at (0, 0).
    struct Case {
        const char* name;
        const char* text;
        std::vector<sf::Vector2f> points;
        float thickness;
        bool error;
    };
    const Case cases[] = {
        {"thickness", "thickness 3.5 }", {}, 3.5f, false},
        {"thickness not a number", "thickness abc }", {}, 0.0f, false},
        {"point without position", "GraphicPoint 0 { color { r 1 g 2 b 3 a 4 } } }", {{0, 0}}, 0.0f, false},
        {"missing brace", "GraphicPoint 0 thickness 2 GraphicPoint 1 { position { x 1 y 2 } } }", {{1, 2}}, 2.0f,
         true},
        {"truncated point", "GraphicPoint 0 { position { x 4 y 5 }", {{4, 5}}, 0.0f, false},
        {"truncated vector", "GraphicPoint 0 { position { x 4", {{4, 0}}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velko::Shape shape;
        std::istringstream in(c.text);
        // googletest allows one capture of stderr at a time, so each pass ends its own before the
        // next begins. The text is fetched ahead of the checks so that it can be shown if one
        // fails.
        testing::internal::CaptureStderr();
        shape.read(in);
        const std::string err = testing::internal::GetCapturedStderr();
        expectPoints(shape, c.points);
        EXPECT_EQ(shape.getOutlineThickness(), c.thickness);
        EXPECT_EQ(err.find("Error while loading Shape : invalid syntax near GraphicPoint, '{' missing") !=
                      std::string::npos,
                  c.error)
            << err;
    }
}

TEST(ShapeTest, CopiesKeepThePolygonButNotTheGraphicState)
{
    velko::Shape shape;
    shape.addPoint(1, 2, kGreen);
    shape.setDepth(7);
    shape.setBlendMode(2);
    shape.setRemoveRequested(true);
    velko::Shape copy(shape);
    expectPoints(copy, pointsOf(shape));
    EXPECT_EQ(copy.getPointColor(0), kGreen);
    // Depth, blend mode and the removal request go back to their defaults in the copy, and the id
    // is a new one; points and their colours are carried over.
    EXPECT_EQ(copy.getDepth(), 0);
    EXPECT_EQ(copy.getBlendMode(), 0);
    EXPECT_FALSE(copy.isRemoveRequested());
    EXPECT_NE(copy.getId(), shape.getId());
    std::unique_ptr<velko::Shape> clone(shape.clone());
    expectPoints(*clone, pointsOf(shape));
}

TEST(GraphicTest, PropertyBlockReader)
{
    // The text starts right after the word "position", which the caller has already read. Words
    // map to numbers: Alpha 0, Add 1, Multiply 2, Screen 3. A rotation that is not a number gives
    // 0 and the keys after it are still read. The four numbers after "color" are skipped, even out
    // of range. In the truncated scale x becomes 2 and y keeps its default of 1.
    struct Case {
        const char* name;
        const char* text;
        sf::Vector2f position;
        sf::Vector2f scale;
        float rotation;
        int blend;
    };
    const Case cases[] = {
        {"position only", "{ x 10 y 20 } }", {10, 20}, {1, 1}, 0, 0},
        {"all", "{ x 1 y 2 } scale { x 2 y 3 } rotation 45 blendMode Multiply }", {1, 2}, {2, 3}, 45, 2},
        {"odd words", "{ x 1 y 2 } rotation abc blendMode Screen }", {1, 2}, {1, 1}, 0, 3},
        {"colour dropped", "{ x 1 y 1 } color 256 -1 3 4 blendMode Add }", {1, 1}, {1, 1}, 0, 1},
        {"other keys to setParameter", "{ x 1 y 1 }\nobjectName box // note\nblendMode Alpha }", {1, 1}, {1, 1}, 0,
         0},
        {"truncated", "{ x 3 y 4 } scale { x 2", {3, 4}, {2, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velko::Shape shape;
        shape.setBlendMode(0);
        Recorder recorder;
        shape.addObserver(velko::GraphicPositionSet, &recorder);
        std::istringstream in(c.text);
        // The token goes in as the key already read and comes out as the word that ended the
        // block. It is "}" even when the text stops early.
        std::string token = "position";
        shape.readProperty(in, &shape, token);
        EXPECT_EQ(token, "}");
        EXPECT_EQ(shape.getPosition(), c.position);
        // Reading sets the script position as well as the current one.
        EXPECT_EQ(shape.getScriptPosition().getX(), c.position.x);
        EXPECT_EQ(shape.getScale(), c.scale);
        EXPECT_FLOAT_EQ(shape.getRotation(), c.rotation);
        EXPECT_EQ(shape.getBlendMode(), c.blend);
        // Reading a position from a script does not notify observers, whereas setPosition() with a
        // basis does.
        EXPECT_TRUE(recorder.seen.empty());
        if (std::string(c.name) == "other keys to setParameter") {
            // The key is passed on to setParameter(), and the "// note" after the value is left
            // out of it.
            EXPECT_EQ(shape.getObjectName(), "box");
        }
        // The recorder is declared after the shape and so destroyed first; removing it keeps the
        // shape from holding a pointer to a dead observer.
        shape.removeObserver(velko::GraphicPositionSet, &recorder);
    }
}

TEST(GraphicTest, PropertyWriterAndKeyValueForm)
{
    velko::Shape shape;
    shape.setParameter("position", "{ x 5 y 6 }");
    EXPECT_EQ(shape.getPosition(), sf::Vector2f(5, 6));
    // Setting the position by key leaves the script position alone, which is why the writer below
    // puts out { x 0 y 0 } although the shape stands at (5, 6).
    EXPECT_EQ(shape.getScriptPosition().getX(), 0.0f);
    shape.setParameter("scale", "{ x 2 y 2 }");
    shape.setParameter("origin", "{ x 1 y 3 }");
    shape.setParameter("rotation", "90");
    // An unknown blend word is accepted here and is written back as None.
    shape.setParameter("blendMode", "Glow");
    shape.setParameter("id", "4242");
    EXPECT_EQ(shape.getId(), 4242u);
    std::ostringstream out;
    shape.writeProperties(out, &shape);
    EXPECT_EQ(out.str(), "position { x 0 y 0 }\nscale { x 2 y 2 }\norigin { x 1 y 3 }\nrotation 90\nblendMode None\n");
}

TEST(GraphicTest, PositionBasisAndEvent)
{
    sf::Transformable parent;
    parent.setPosition(30, 10);
    velko::Shape shape;
    shape.setParent(&parent);
    Recorder recorder;
    shape.addObserver(velko::GraphicPositionSet, &recorder);
    shape.setPosition(velkp::Vector2<float>(100, 100), velko::PositionWorld);
    // The parent stands at (30, 10), so the world position (100, 100) is stored as (70, 90)
    // relative to it.
    EXPECT_EQ(shape.getPosition(), sf::Vector2f(70, 90));
    EXPECT_EQ(shape.getPosition(velko::PositionWorld).getX(), 100.0f);
    EXPECT_EQ(shape.getPosition(velko::PositionLocal).getY(), 90.0f);
    shape.setPosition(velkp::Vector2<float>(1, 2), velko::PositionLocal);
    EXPECT_EQ(shape.getPosition(), sf::Vector2f(1, 2));
    // The event carries the coordinates as the caller passed them, here the world position, and
    // not the stored (70, 90).
    EXPECT_EQ(recorder.seen, (std::vector<sf::Vector2f>{{100, 100}, {1, 2}}));
    shape.removeObserver(velko::GraphicPositionSet, &recorder);
}

// Counts hook calls across tests. The hooks are lambdas without captures, so the count has to live
// outside them.
int g_hookCalls = 0;

TEST(GraphicTest, StepActivationAndDepth)
{
    velko::Shape shape;
    g_hookCalls = 0;
    shape.setStepHook([](velko::Graphic*) { ++g_hookCalls; });
    shape.step();
    // A shape that is not updatable skips its hook, so the count stays at 1.
    shape.setUpdatable(false);
    shape.step();
    EXPECT_EQ(g_hookCalls, 1);
    shape.setUpdatable(true);
    // The pointer stands for "in a layer" and is no real MapLayer, so this works only as long as
    // step() does not read through it.
    shape.setLayer(reinterpret_cast<velko::MapLayer*>(&shape));
    // Pausing the map manager stops a graphic that belongs to a layer. One without a layer goes on
    // stepping, as the call after setLayer(nullptr) shows.
    velko::MapManager::getInstance()->pause();
    shape.step();
    EXPECT_EQ(g_hookCalls, 1);
    shape.setLayer(nullptr);
    shape.step();
    EXPECT_EQ(g_hookCalls, 2);
    // Back on, the graphic in the layer steps again.
    velko::MapManager::getInstance()->resume();
    shape.setLayer(reinterpret_cast<velko::MapLayer*>(&shape));
    shape.step();
    EXPECT_EQ(g_hookCalls, 3);
    // The made-up layer is taken off again so that nothing later in the test follows that pointer.
    shape.setLayer(nullptr);
    velko::MapManager::destroyInstance();

    g_hookCalls = 0;
    shape.setActivateHook([](velko::Graphic*) { ++g_hookCalls; });
    shape.activate();
    // Activating an active shape does nothing, so the hook runs once for two calls.
    shape.activate();
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_TRUE(shape.isActive());
    // Adding 10 keeps the two hooks apart in one counter: 11 means one activation and one
    // deactivation, while a second deactivation would give 21.
    shape.setDeactivateHook([](velko::Graphic*) { g_hookCalls += 10; });
    shape.deactivate();
    shape.deactivate();
    EXPECT_EQ(g_hookCalls, 11);

    velko::Shape deep;
    deep.setDepth(5);
    velko::Shape shallow;
    shallow.setDepth(-1);
    sf::CircleShape other;
    velko::DepthLess less;
    EXPECT_TRUE(less(&shallow, &deep));
    EXPECT_FALSE(less(&deep, &shallow));
    // The circle is a plain SFML drawable without a depth of its own; it sorts between the depths
    // -1 and 5.
    EXPECT_TRUE(less(&shallow, &other));
    EXPECT_TRUE(less(&other, &deep));
}


// Drawing into a render texture; needs a display (Xvfb in the test run).
class ShapeDrawTest : public ::testing::Test {
protected:
    // One render texture for every drawing test.
    static void SetUpTestSuite()
    {
        // Leaving here without a display is enough, because SetUp() skips each test on the same
        // condition.
        if (!std::getenv("DISPLAY"))
            return;
        s_texture = openTestRenderTexture();
        // Remembers whether the texture could be opened, so that SetUp() fails the test before
        // anything draws through a null pointer.
        s_created = s_texture != nullptr;
    }
    static void TearDownTestSuite()
    {
        // The pointer is only borrowed: this class does not delete the texture, it drops the
        // address before the helper closes the window.
        s_texture = nullptr;
        closeTestWindow();
    }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(s_created);
    }

    sf::Image render(velko::Shape& _shape, sf::Color _background = sf::Color::Black)
    {
        // The software GL driver compiles its pipeline into code of its own
        // when the drawing is carried out, and keeps a few blocks from there
        // that the leak checker cannot trace; they are not the engine's.
        LeakCheckPause pause;
        // The texture is shared, so each picture starts by clearing what the one before it left.
        // display() has to come before the copy, since it completes the drawing into the texture.
        s_texture->clear(_background);
        s_texture->draw(_shape);
        s_texture->display();
        return s_texture->getTexture().copyToImage();
    }

    static sf::RenderTexture* s_texture;
    static bool s_created;
};

sf::RenderTexture* ShapeDrawTest::s_texture = nullptr;
bool ShapeDrawTest::s_created = false;

TEST_F(ShapeDrawTest, RectangleFillAndOutline)
{
    std::unique_ptr<velko::Shape> rect(velko::createRectangleShape(10, 20, 100, 50, kRed, kBlue, true));
    sf::Image image = render(*rect);
    // The rectangle covers x 10 to 110 and y 20 to 70, so (60, 45) is its middle, and the two
    // pixels checked next lie outside it.
    EXPECT_EQ(image.getPixel(60, 45), sf::Color::Red);
    EXPECT_EQ(image.getPixel(5, 45), sf::Color::Black);
    EXPECT_EQ(image.getPixel(60, 80), sf::Color::Black);
    // The outline runs along the top edge, one pixel.
    int blue = 0;
    // Which row the line falls on is left to the rasteriser, so five rows around y = 20 are
    // searched and exactly one must be blue.
    for (unsigned y = 18; y <= 22; ++y)
        blue += image.getPixel(60, y) == sf::Color::Blue;
    EXPECT_EQ(blue, 1);

    // Without the fill the inside shows the background.
    rect->setFillEnabled(false);
    image = render(*rect);
    EXPECT_EQ(image.getPixel(60, 45), sf::Color::Black);
    rect->setOutlineEnabled(false);
    rect->setFillEnabled(true);
    image = render(*rect);
    for (unsigned y = 18; y <= 22; ++y)
        EXPECT_NE(image.getPixel(60, y), sf::Color::Blue);
    rect->setVisible(false);
    image = render(*rect);
    EXPECT_EQ(image.getPixel(60, 45), sf::Color::Black);
}

TEST_F(ShapeDrawTest, FanColoursComeFromTheCentreAndThePoints)
{
    // A square around the origin with one green corner: texels near that
    // corner are mostly green, near the others the centre colour.
    velko::Shape shape;
    // The shape is drawn as a fan around a centre point, and the three corners without a colour of
    // their own take the centre colour.
    shape.setCenterColor(kRed);
    shape.addPoint(-40, -40);
    shape.addPoint(40, -40, kGreen);
    shape.addPoint(40, 40);
    shape.addPoint(-40, 40);
    shape.setOutlineEnabled(false);
    shape.setPosition(100, 60);
    sf::Image image = render(shape);
    // The pixel lies 36 / 40 = 90 percent of the way from the centre to the green corner, so green
    // is near 230 and red near 25. The bounds leave room for rounding.
    const sf::Color nearGreen = image.getPixel(100 + 36, 60 - 36);
    EXPECT_GT(nearGreen.g, 200);
    EXPECT_LT(nearGreen.r, 60);
    const sf::Color nearRed = image.getPixel(100 - 36, 60 + 36);
    // The triangles that meet at this corner have only red points, so the colour must match
    // exactly.
    EXPECT_EQ(nearRed, sf::Color::Red);
    const sf::Color centre = image.getPixel(100, 61);
    EXPECT_GT(centre.r, 200);

    std::unique_ptr<velko::Shape> circle(velko::createCircleShape(100, 60, 30, &kRed, true));
    circle->setOutlineEnabled(false);
    image = render(*circle);
    // The circle was made with a red fill colour but draws white: the pixels come from the centre
    // and point colours. With a radius of 30, y = 85 is inside and y = 95 outside.
    EXPECT_EQ(image.getPixel(100, 60), sf::Color::White);
    EXPECT_EQ(image.getPixel(100, 85), sf::Color::White);
    EXPECT_EQ(image.getPixel(100, 95), sf::Color::Black);
}

TEST_F(ShapeDrawTest, BlendModes)
{
    // The square's alpha is 128 / 255, about 0.5. For red, mode 0 mixes both: 64 + 50 = 114. Mode
    // 1 adds the weighted source to the background: 64 + 100 = 164, and blue stops at 255. Mode 2
    // multiplies: 100 * 128 / 255 = 50. Mode 3 replaces the background by the source colour.
    struct Case {
        int mode;
        sf::Color result;
    };
    // A half-transparent grey square over a background of (100, 50, 200).
    const Case cases[] = {
        {0, sf::Color(114, 89, 164)},
        {1, sf::Color(164, 114, 255)},
        {2, sf::Color(50, 25, 100)},
        {3, sf::Color(128, 128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<velko::Shape> rect(velko::createRectangleShape(0, 0, 200, 120, velko::Color(128, 128, 128, 128),
                                                                       velko::Color(128, 128, 128, 128), true));
        rect->setOutlineEnabled(false);
        rect->setBlendMode(c.mode);
        sf::Image image = render(*rect, sf::Color(100, 50, 200));
        const sf::Color got = image.getPixel(100, 60);
        // A difference of 2 per channel is allowed for rounding in the driver. Alpha is not
        // compared.
        EXPECT_NEAR(got.r, c.result.r, 2);
        EXPECT_NEAR(got.g, c.result.g, 2);
        EXPECT_NEAR(got.b, c.result.b, 2);
    }
}

TEST_F(ShapeDrawTest, DrawingStepsTheShape)
{
    velko::Shape shape;
    g_hookCalls = 0;
    shape.setStepHook([](velko::Graphic*) { ++g_hookCalls; });
    // Drawing steps the shape even when it is invisible, so hidden shapes go on being updated: two
    // renders give two calls.
    shape.setVisible(false);
    render(shape);
    render(shape);
    EXPECT_EQ(g_hookCalls, 2);
}

} // namespace
