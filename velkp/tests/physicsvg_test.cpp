/*
 * Checks how a physics group turns SVG drawings into convex colliders and writes them back. Most
 * tests write a small drawing or copy a fixture into a scratch folder, load it with an id filter,
 * and compare the world points of the resulting objects in id order. Rects and polygons give one
 * collider each, while lines and polylines give one per segment. A group that has read an "svg"
 * line remembers the drawing and the filter, and saveSvg uses both to replace the matching
 * elements.
 */
#include "physicstesthelpers.h"

#include "velkp/maths/segment.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::PhysicGroup;
using velkp::Vector2;

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder, so that saving never touches the fixtures themselves.
class PhysicSvgTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override
    {
        physicstest::PhysicsTest::SetUp();
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_folder = fs::temp_directory_path() / ("zmara_svg_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the folder first, then the singletons of the base
        // fixture.
        fs::remove_all(m_folder);
        physicstest::PhysicsTest::TearDown();
    }
    // A copy of a fixture in the scratch folder.
    std::string copyOf(const std::string& _name, const std::string& _as)
    {
        const fs::path target = m_folder / _as;
        // Overwrites, because copy_file would otherwise throw if the target were already there.
        fs::copy_file(fs::path(ZMARA_TEST_DATA) / _name, target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    // Writes the body unchecked, so a test can also pass broken markup. Each call replaces the
    // same drawing.svg, so a path returned earlier then leads to the new content.
    std::string writeDrawing(const std::string& _body, const std::string& _root = "<svg>")
    {
        const fs::path target = m_folder / "drawing.svg";
        // The stream is a temporary that is closed at the end of this statement, so the text is on
        // disk before the caller opens the path.
        std::ofstream(target) << _root << _body << "</svg>\n";
        return target.string();
    }
    fs::path m_folder;
};

// The world points of every member, in id order.
std::vector<std::vector<Vector2<float>>> outlines(const PhysicGroup& _group)
{
    std::vector<std::vector<Vector2<float>>> result;
    for (const auto& entry : _group.getObjects()) {
        std::vector<Vector2<float>> points;
        // The cast is not checked: each member must have a BoundingConvex, as the SVG import
        // creates. A group holding a circle must not be passed here.
        static_cast<const BoundingConvex*>(entry.second->getBoundingShape())->getWorldPoints(points);
        result.push_back(points);
    }
    return result;
}

void expectOutline(const std::vector<Vector2<float>>& _actual, const std::vector<Vector2<float>>& _expected)
{
    // A failed ASSERT leaves only this helper, not the calling test, and needs it to return void.
    // It keeps the loop from reading past the shorter list.
    ASSERT_EQ(_actual.size(), _expected.size());
    for (std::size_t i = 0; i < _actual.size(); ++i) {
        // The points are compared with a small tolerance because they are computed from a centre
        // and offsets, which can round.
        EXPECT_NEAR(_actual[i].getX(), _expected[i].getX(), 1e-3f) << i;
        EXPECT_NEAR(_actual[i].getY(), _expected[i].getY(), 1e-3f) << i;
    }
}

TEST_F(PhysicSvgTest, ImportReadsEveryKindOfElement)
{
    PhysicGroup group(1);
    physicstest::LogCapture log;
    ASSERT_TRUE(group.loadSvg(std::string(ZMARA_TEST_DATA) + "/shapes.svg", "collider"));
    // The fixture holds one malformed points list, which is reported and adds no collider.
    EXPECT_EQ(physicstest::LogCapture::count("are not pairs of numbers"), 1);
    const auto shapes = outlines(group);
    // rect 1, L 6, polyline 3, nested polygon and line 2, spaced polygon 1.
    ASSERT_EQ(shapes.size(), 13u);
    expectOutline(shapes[0], {{10, 20}, {40, 20}, {40, 60}, {10, 60}});
    expectOutline(shapes[1], {{0, 0}, {200, 0}});
    expectOutline(shapes[6], {{0, 200}, {0, 0}});
    expectOutline(shapes[7], {{300, 300}, {400, 300}});
    expectOutline(shapes[9], {{400, 400}, {300, 300}});
    expectOutline(shapes[10], {{500, 500}, {600, 500}, {550, 600}});
    expectOutline(shapes[11], {{700, 10}, {800, 10}});
    expectOutline(shapes[12], {{900, 700}, {1000, 700}, {950, 760}});
    for (const auto& entry : group.getObjects()) {
        const ColliderObject* collider = static_cast<const ColliderObject*>(entry.second);
        EXPECT_TRUE(collider->isFromSvg());
        EXPECT_TRUE(collider->isActive());
        EXPECT_EQ(collider->getLinearDamping(), 1.0f);
        EXPECT_EQ(collider->getGroupId(), 1);
    }
    // Neither a missing file nor broken markup may change the group, which still has its 13
    // objects afterwards.
    EXPECT_FALSE(group.loadSvg(m_folder.string() + "/missing.svg", "collider"));
    EXPECT_FALSE(group.loadSvg(writeDrawing("<polygon"), "collider"));
    EXPECT_EQ(group.getObjectCount(), 13);
}

TEST_F(PhysicSvgTest, PointsTextsAndBounds)
{
    PhysicGroup group(1);
    // No blank after the last pair: the last y still reads 50.
    group.loadSvgPoints("0,0 100,0 100,50 0,50", 1900, 1900, true);
    ASSERT_EQ(group.getObjectCount(), 1);
    const auto* shape = static_cast<const BoundingConvex*>(group.getObjects().begin()->second->getBoundingShape());
    // Points are stored relative to the centre. The corners run from 0,0 to 100,50, so the centre
    // is 50,25, the first corner is stored with x = 0 - 50 = -50 and the third with y = 50 - 25 =
    // 25.
    EXPECT_EQ(shape->getCenter().x, 50.0f);
    EXPECT_EQ(shape->getCenter().y, 25.0f);
    EXPECT_EQ(shape->getConvexShape()->getPointList()[0].x, -50.0f);
    EXPECT_EQ(shape->getConvexShape()->getPointList()[2].y, 25.0f);

    // The root tag sets the bounds, the body holds the elements, and shapes lists the expected
    // world points of each collider in order.
    struct Case {
        const char* name;
        const char* root;
        const char* body;
        std::vector<std::vector<Vector2<float>>> shapes;
    };
    // Polygon points are clamped to the drawing: with a width of 800, x = 900 becomes 800 and -5
    // becomes 0, while the line beside it keeps both ends. A width that is not a number counts as
    // 1900 and leaves the height of 100 in force, but a width without a height gives 1900 for
    // both. In the case with signs, -1e1 is read as -10 and then clamped to 0. A repeated point
    // adds no segment of its own.
    const Case cases[] = {
        {"clamped to a width of 800", "<svg width=\"800\" height=\"600\">",
         "<polygon id=\"collider\" points=\"900,10 -5,10 400,300\"/><line id=\"collider2\" x1=\"-5\" y1=\"0\" x2=\"900\" y2=\"0\"/>",
         {{{800, 10}, {0, 10}, {400, 300}}, {{-5, 0}, {900, 0}}}},
        {"width in px", "<svg width=\"1024px\" height=\"768\">", "<polygon id=\"c\" points=\"2000,2000 0,0 10,0\"/>",
         {{{1024, 768}, {0, 0}, {10, 0}}}},
        {"only a width", "<svg width=\"800\">", "<polygon id=\"c\" points=\"2000,2000 0,0 10,0\"/>",
         {{{1900, 1900}, {0, 0}, {10, 0}}}},
        {"width not a number", "<svg width=\"wide\" height=\"100\">", "<polygon id=\"c\" points=\"2000,2000 0,0 10,0\"/>",
         {{{1900, 100}, {0, 0}, {10, 0}}}},
        {"a repeated point", "<svg>", "<polyline id=\"c\" points=\"0,0 10,0 10,0 10,10\"/>",
         {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 0}}}},
        {"two points", "<svg>", "<polyline id=\"c\" points=\"0,0 10,0\"/>", {{{0, 0}, {10, 0}}}},
        {"signs, exponents, no commas", "<svg>", "<polygon id=\"c\" points=\"-1e1 +5 2.5e1,5\n0 2E1\"/>",
         {{{0, 5}, {25, 5}, {0, 20}}}},
        {"a rect", "<svg>", "<rect id=\"c\" x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>",
         {{{10, 20}, {40, 20}, {40, 60}, {10, 60}}}},
        {"no point", "<svg>", "<polygon id=\"c\" points=\" , \"/>", {}},
        {"filter", "<svg>", "<line id=\"wall\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\"/><line id=\"xcWall\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\"/>",
         {{{0, 0}, {5, 0}}}},
        {"a g ending in text", "<svg>", "<g><g>text</g><line id=\"c\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\"/></g>",
         {{{0, 0}, {5, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicGroup drawing(2);
        // The filter matches anywhere in an id: "c" takes "collider" and "xcWall" but not "wall".
        ASSERT_TRUE(drawing.loadSvg(writeDrawing(c.body, c.root), "c"));
        const auto shapes = outlines(drawing);
        ASSERT_EQ(shapes.size(), c.shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i)
            expectOutline(shapes[i], c.shapes[i]);
    }
}

// A points list with no size (no step from a point to the next, or from the
// last back to the first, of a segment's least length) makes no collider,
// closed or open: the element is skipped with one warning, as an odd list
// is, and says nothing else; lists with a size beside it are still read.
TEST_F(PhysicSvgTest, PointsListsWithNoSizeAreSkippedWithAWarning)
{
    struct Case {
        const char* name;
        const char* body;
        const char* warning;
    };
    const char* noSize = "have no size";
    // Some lists lose their size only while being read. The points 2000,2000 3000,2500 and
    // 1950,4000 all lie beyond the default bound of 1900 and end on the same corner. A float near
    // 5 has steps of about 4.8e-7, so 5.0000001 cannot be told from 5. A value such as 1e39 does
    // not fit a float at all and gets the other warning.
    const Case cases[] = {
        {"empty polygon", "<polygon id=\"c\" points=\"\"/>", noSize},
        {"blank polygon", "<polygon id=\"c\" points=\"  \n\t \"/>", noSize},
        {"only separators", "<polygon id=\"c\" points=\" , \"/>", noSize},
        {"one point", "<polygon id=\"c\" points=\"5,5\"/>", noSize},
        {"two equal points", "<polygon id=\"c\" points=\"5,5 5,5\"/>", noSize},
        {"every point on the first", "<polygon id=\"c\" points=\"7,8 7,8 7,8 7,8\"/>", noSize},
        {"points clamped onto one corner", "<polygon id=\"c\" points=\"2000,2000 3000,2500 1950,4000\"/>", noSize},
        {"a rect of no width or height", "<rect id=\"c\" x=\"10\" y=\"20\" width=\"0\" height=\"0\"/>", noSize},
        {"empty polyline", "<polyline id=\"c\" points=\"\"/>", noSize},
        {"polyline on one point", "<polyline id=\"c\" points=\"3,3 3,3 3,3\"/>", noSize},
        {"points 1e-7 apart", "<polygon id=\"c\" points=\"5,5 5.0000001,5 5,5.0000001\"/>", noSize},
        {"polyline of two points 1e-7 apart", "<polyline id=\"c\" points=\"5,5 5.0000001,5.0000001\"/>", noSize},
        {"huge points clamped onto one corner", "<polygon id=\"c\" points=\"1e30,1e30 2e30,1e30 1e30,2e30\"/>", noSize},
        {"huge negative points clamped onto the origin", "<polygon id=\"c\" points=\"-1e30,-1e30 -2e30,-1e30\"/>",
         noSize},
        {"a rect of sub-pixel size", "<rect id=\"c\" x=\"10\" y=\"20\" width=\"0.0000001\" height=\"0.0000001\"/>",
         noSize},
        // Every step shorter than a segment's least length, though one point
        // lies further than that from the first.
        {"polyline of short steps", "<polyline id=\"c\" points=\"0,0 0.006,0 0.012,0 0.006,0\"/>", noSize},
        {"polygon of short steps", "<polygon id=\"c\" points=\"0,0 0.006,0 0.012,0 0.006,0\"/>", noSize},
        {"a number out of range", "<polygon id=\"c\" points=\"1e39,1 2,2 3,1\"/>", "are not pairs of numbers"},
        {"not a number", "<polygon id=\"c\" points=\"nan,nan 1,1 2,2\"/>", "are not pairs of numbers"},
        {"infinity", "<polygon id=\"c\" points=\"inf,1 1,1 2,2\"/>", "are not pairs of numbers"},
    };
    // Placed after the odd element in the same drawing, to show that reading goes on. Two points
    // make one segment and the triangle one polygon, so two shapes are expected.
    const char* sized = "<polyline id=\"c\" points=\"0,0 10,0\"/><polygon id=\"c\" points=\"0,0 10,0 10,10\"/>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicGroup drawing(2);
        physicstest::LogCapture log;
        ASSERT_TRUE(drawing.loadSvg(writeDrawing(std::string(c.body) + sized), "c"));
        EXPECT_EQ(physicstest::LogCapture::count(c.warning), 1);
        // Counts both streams together, so any further message fails the test, whatever its text.
        EXPECT_EQ(physicstest::LogCapture::on(stdout).size() + physicstest::LogCapture::on(stderr).size(), 1u);
        const auto shapes = outlines(drawing);
        ASSERT_EQ(shapes.size(), 2u);
        expectOutline(shapes[0], {{0, 0}, {10, 0}});
        expectOutline(shapes[1], {{0, 0}, {10, 0}, {10, 10}});
    }
}

TEST_F(PhysicSvgTest, ExportWritesWholePixelLinesAndPolygons)
{
    // The id "keep" does not match the filter and must survive the save. The line colliderOld does
    // match, inside a nested group, and must be gone afterwards.
    const std::string path = writeDrawing("<rect id=\"keep\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>"
                                          "<g><line id=\"colliderOld\" x1=\"0\" y1=\"0\" x2=\"9\" y2=\"9\"/></g>",
                                          "<svg width=\"1000\" height=\"1000\">");
    std::unique_ptr<PhysicGroup> group = std::make_unique<PhysicGroup>(1);
    // Goes through the script form, not loadSvg, so that the group knows which drawing and filter
    // saveSvg has to use. The brace ends the group's block.
    std::istringstream in("svg " + path + " collider\n}\n");
    group->read(in);
    ASSERT_EQ(group->getObjectCount(), 1);
    // Empties the group, so the two objects added below are the only ones to be written.
    group->removeObject(group->getObjects().begin()->second, true);
    velkp::Segment<float> segment(velkp::Point<float>(-10.1f, -9.9f), velkp::Point<float>(10.1f, 9.9f));
    // Moves the segment, whose ends are relative to its centre. They land on about 10.7, 20.2 and
    // 30.9, 40.0, which are saved as 10, 20 and 30, 40: fractions are cut off, since rounding
    // would give 11 and 31.
    segment.setCenter(velkp::PoundedPoint<float>(20.8f, 30.1f, 2.0f));
    group->addObject(new ColliderObject(new BoundingConvex(segment)));
    group->addObject(new ColliderObject(new BoundingConvex(4.0f, 2.0f)));
    ASSERT_TRUE(group->saveSvg());

    std::ifstream saved(path);
    std::stringstream text;
    text << saved.rdbuf();
    // The new ids are made of the filter and a running number, so they match the same filter when
    // the drawing is loaded again.
    EXPECT_NE(text.str().find("<line id=\"collider_0_\" x1=\"10\" y1=\"20\" x2=\"30\" y2=\"40\" />"),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("<polygon id=\"collider_1_\" points=\"-2,-1 2,-1 2,1 -2,1 \" />"), std::string::npos);
    EXPECT_NE(text.str().find("id=\"keep\""), std::string::npos);
    EXPECT_EQ(text.str().find("colliderOld"), std::string::npos);
    // A group that never read a drawing has nothing to save into.
    EXPECT_FALSE(PhysicGroup(3).saveSvg());
}

// Each cycle loads what the one before saved. If saving left the old elements in place, the second
// load would find 26 shapes where the first found 13.
TEST_F(PhysicSvgTest, SaveAndLoadCyclesAddNothing)
{
    const std::string path = copyOf("shapes.svg", "cycle.svg");
    std::size_t count = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        PhysicGroup group(1);
        std::istringstream in("svg " + path + " collider\n}\n");
        group.read(in);
        if (cycle == 0)
            count = group.getObjects().size();
        EXPECT_EQ(group.getObjects().size(), count);
        ASSERT_TRUE(group.saveSvg());
    }
    // Without this the loop would also pass if every load gave nothing.
    EXPECT_EQ(count, 13u);
}

TEST_F(PhysicSvgTest, DeeplyNestedDrawingIsRefusedOnImportAndExport)
{
    // 50,000 nested groups would overflow the parser's stack.
    std::string body;
    for (int i = 0; i < 50000; ++i)
        body += "<g>";
    body += "<line id=\"c\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\"/>";
    for (int i = 0; i < 50000; ++i)
        body += "</g>";
    const std::string path = writeDrawing(body);
    physicstest::LogCapture log;
    PhysicGroup group(1);
    // A refused drawing is reported as a failure and adds no object.
    EXPECT_FALSE(group.loadSvg(path, "c"));
    EXPECT_EQ(group.getObjectCount(), 0);
    std::istringstream in("svg " + path + " c\n}\n");
    group.read(in);
    // Gives the group an object to write, so the save has a reason to open the drawing and must
    // refuse it too.
    group.addObject(new ColliderObject(new BoundingConvex(4.0f, 2.0f)));
    EXPECT_FALSE(group.saveSvg());
    // One message each for loadSvg, read and saveSvg.
    EXPECT_EQ(physicstest::LogCapture::count("nested deeper than 256"), 3);
}

TEST_F(PhysicSvgTest, AMissingDrawingNamedByAGroupIsReported)
{
    physicstest::LogCapture log;
    PhysicGroup group(4);
    std::istringstream in("svg " + m_folder.string() + "/missing.svg collider\n}\n");
    // Reading the group has no result to check here, so the log line is what tells that the
    // drawing was missing.
    group.read(in);
    EXPECT_EQ(group.getObjectCount(), 0);
    EXPECT_EQ(physicstest::LogCapture::count("SVG file \"" + m_folder.string() + "/missing.svg\" not found"), 1);
}

TEST_F(PhysicSvgTest, FailedSaveLeavesTheDrawingUnchanged)
{
    // A name so long that no temporary file can be made beside it, even by root.
    const std::string path = copyOf("arena.svg", std::string(250, 'a') + ".svg");
    std::ifstream before(path);
    std::stringstream original;
    original << before.rdbuf();
    PhysicGroup group(1);
    std::istringstream in("svg " + path + " collider\n}\n");
    group.read(in);
    ASSERT_EQ(group.getObjectCount(), 3);
    // Makes the group differ from the drawing, so a save that did go through would change the
    // file.
    group.addObject(new ColliderObject(new BoundingConvex(4.0f, 2.0f)));
    EXPECT_FALSE(group.saveSvg());
    std::ifstream after(path);
    std::stringstream kept;
    kept << after.rdbuf();
    // Compares the whole text, so a drawing that was emptied or half written would be noticed.
    EXPECT_EQ(kept.str(), original.str());
}

} // namespace
