// Points lists of SVG colliders with no size, tried along the edges.
#include "physicstesthelpers.h"

#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using velkp::BoundingConvex;
using velkp::PhysicGroup;
using velkp::Vector2;

namespace fs = std::filesystem;

namespace {

class PhysicSvgBreaksTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override
    {
        physicstest::PhysicsTest::SetUp();
        m_folder = fs::temp_directory_path() / ("zmara_svg_breaks_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        physicstest::PhysicsTest::TearDown();
    }
    std::string writeDrawing(const std::string& _body)
    {
        const fs::path target = m_folder / "drawing.svg";
        std::ofstream(target) << "<svg width=\"800\" height=\"600\">" << _body << "</svg>\n";
        return target.string();
    }
    fs::path m_folder;
};

// The number of points of every member, in id order.
std::vector<std::size_t> pointCounts(const PhysicGroup& _group)
{
    std::vector<std::size_t> counts;
    for (const auto& entry : _group.getObjects()) {
        std::vector<Vector2<float>> points;
        static_cast<const BoundingConvex*>(entry.second->getBoundingShape())->getWorldPoints(points);
        counts.push_back(points.size());
    }
    return counts;
}

// Fails: a polyline whose every step (and the step back to the first
// point) is shorter than the segment path takes, while one point lies a
// little further than that from the first, makes no collider and says
// nothing: the size test looks at the distance to the first point only.
TEST_F(PhysicSvgBreaksTest, AListThatMakesNoColliderIsNotPassedOverSilently)
{
    PhysicGroup drawing(2);
    physicstest::LogCapture log;
    ASSERT_TRUE(drawing.loadSvg(writeDrawing("<polyline id=\"c\" points=\"0,0 0.006,0 0.012,0 0.006,0\"/>"), "c"));
    EXPECT_TRUE(pointCounts(drawing).empty());
    EXPECT_EQ(physicstest::LogCapture::count("have no size"), 1);
}

// Held: coincident points 1e-7 apart, huge and not-a-number coordinates, a
// rect of sub-pixel size give one warning each and no collider; lists with
// a size beside them are read as before.
TEST_F(PhysicSvgBreaksTest, DegenerateListsGiveOneWarningAndNothingElse)
{
    struct Case {
        const char* body;
        const char* warning;
    };
    const Case cases[] = {
        {"<polygon id=\"c\" points=\"5,5 5.0000001,5 5,5.0000001\"/>", "have no size"},
        {"<polyline id=\"c\" points=\"5,5 5.0000001,5.0000001\"/>", "have no size"},
        {"<polygon id=\"c\" points=\"1e30,1e30 2e30,1e30 1e30,2e30\"/>", "have no size"},
        {"<polygon id=\"c\" points=\"-1e30,-1e30 -2e30,-1e30\"/>", "have no size"},
        {"<polygon id=\"c\" points=\"1e39,1 2,2 3,1\"/>", "are not pairs of numbers"},
        {"<polygon id=\"c\" points=\"nan,nan 1,1 2,2\"/>", "are not pairs of numbers"},
        {"<polygon id=\"c\" points=\"inf,1 1,1 2,2\"/>", "are not pairs of numbers"},
        {"<rect id=\"c\" x=\"10\" y=\"20\" width=\"0.0000001\" height=\"0.0000001\"/>", "have no size"},
    };
    const char* sized = "<polygon id=\"c\" points=\"0,0 10,0 10,10\"/><polyline id=\"c\" points=\"0,0 5,0 5,5\"/>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        PhysicGroup drawing(2);
        physicstest::LogCapture log;
        ASSERT_TRUE(drawing.loadSvg(writeDrawing(std::string(c.body) + sized), "c"));
        EXPECT_EQ(physicstest::LogCapture::count(c.warning), 1);
        EXPECT_EQ(physicstest::LogCapture::on(stdout).size() + physicstest::LogCapture::on(stderr).size(), 1u);
        // The triangle, then the polyline's three segments.
        EXPECT_EQ(pointCounts(drawing), (std::vector<std::size_t>{3, 2, 2, 2}));
    }
}

} // namespace
