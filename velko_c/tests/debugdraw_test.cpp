/*
 * Tests the debug drawing calls by comparing pixels: a stroke is rendered once through the call
 * under test and once as quads with corners worked out by hand, and the two captured images must
 * not differ. The fixture's helpers clear the window before a rendering and read it back
 * afterwards, so the cases share one window but not their pictures. A further test ties the cross
 * without a size to the sized one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "velko/graphic/shape.h"
#include "velko_c/debugdraw.h"
#include "velko_c/windowmanager.h"
#include "windowfixture.h"

namespace {

typedef velkp::Vector2<float> Vf;
typedef std::vector<sf::Vector2f> Quad;

class FlatDebugDraw : public FlatWindow {
protected:
    sf::Image draw(const std::function<void()>& _draw)
    {
        // Lives until the function returns, so the clear, the callback and the read-back all
        // happen during the pause.
        LeakCheckPause pause;
        clear();
        _draw();
        return frame();
    }

    // Shapes in their default state holding the given quads, drawn in order.
    sf::Image drawQuads(const std::vector<Quad>& _quads, const velko::Color& _color)
    {
        return draw([&] {
            for (const Quad& quad : _quads) {
                // A new shape per quad keeps the two strokes of a cross apart; one shared shape
                // would receive all eight points as a single outline.
                velko::Shape shape;
                for (const sf::Vector2f& point : quad)
                    shape.addPoint(point.x, point.y, _color);
                windowDraw(&shape);
            }
        });
    }

    // Counts the pixels that differ. The loops run over the size of _a and getPixel does no bounds
    // check, so _b must be at least as large.
    static int differences(const sf::Image& _a, const sf::Image& _b)
    {
        int count = 0;
        for (unsigned y = 0; y < _a.getSize().y; ++y)
            for (unsigned x = 0; x < _a.getSize().x; ++x)
                count += _a.getPixel(x, y) != _b.getPixel(x, y) ? 1 : 0;
        return count;
    }

    static bool blank(const sf::Image& _image) { return differences(_image, blackImage()) == 0; }
    static sf::Image blackImage()
    {
        sf::Image image;
        image.create(320, 180, sf::Color::Black);
        return image;
    }
};

// Distance from a cross's centre to its arm ends along x and y, about 3.54, which puts the ends
// about 5 units away on the diagonal.
const float kK5 = 0.707105f * 5.0f;
const float kK20 = 0.707105f * 20.0f;

TEST_F(FlatDebugDraw, StrokesAreQuadsAroundTheSegment)
{
    const velko::Color blue = colorCreate(0, 0, 255, 255);
    const velko::Color green = colorCreate(0, 255, 0, 200);
    // The corners are the segment's two ends shifted by half the width along (dy, -dx) and then
    // back on the other side. With vector (0, 25), factor 2 and width 10 the stroke runs from
    // (100, 20) to (100, 70); its direction (0, 50) gives the sideways shift (5, 0), hence x = 105
    // first and x = 95 after. On the diagonals of a cross the shift per axis is half the width
    // times 0.7071068: 0.707 for width 2 and 2.121 for width 6.
    const struct {
        const char* name;
        std::function<void()> call;
        std::vector<Quad> quads;
        velko::Color color;
    } cases[] = {
        {"fixed width, half-width 1",
         [&] { debugDrawVector(Vf(50, 0), Vf(10, 10), blue); },
         {{{10, 9}, {60, 9}, {60, 11}, {10, 11}}},
         blue},
        {"scaled and thick",
         [&] { debugDrawVectorScaled(Vf(0, 25), Vf(100, 20), 2.0f, 10.0f, green); },
         {{{105, 20}, {105, 70}, {95, 70}, {95, 20}}},
         green},
        {"negative factor turns the stroke round",
         [&] { debugDrawVectorScaled(Vf(40, 0), Vf(200, 100), -1.0f, 4.0f, blue); },
         {{{200, 102}, {160, 102}, {160, 98}, {200, 98}}},
         blue},
        {"null vector: four coincident points",
         [&] { debugDrawVector(Vf(0, 0), Vf(40, 40), blue); },
         {{{40, 40}, {40, 40}, {40, 40}, {40, 40}}},
         blue},
        {"cross: two diagonals reaching 0.707105 * 5",
         [&] { debugDrawCross(Vf(60, 60), green); },
         {{{60 - kK5 - 0.7071068f, 60 + kK5 - 0.7071068f},
           {60 + kK5 - 0.7071068f, 60 - kK5 - 0.7071068f},
           {60 + kK5 + 0.7071068f, 60 - kK5 + 0.7071068f},
           {60 - kK5 + 0.7071068f, 60 + kK5 + 0.7071068f}},
          {{60 - kK5 + 0.7071068f, 60 - kK5 - 0.7071068f},
           {60 + kK5 + 0.7071068f, 60 + kK5 - 0.7071068f},
           {60 + kK5 - 0.7071068f, 60 + kK5 + 0.7071068f},
           {60 - kK5 - 0.7071068f, 60 - kK5 + 0.7071068f}}},
         green},
        {"sized cross",
         [&] { debugDrawCrossSized(Vf(150, 90), 40.0f, 6.0f, blue); },
         {{{150 - kK20 - 2.1213203f, 90 + kK20 - 2.1213203f},
           {150 + kK20 - 2.1213203f, 90 - kK20 - 2.1213203f},
           {150 + kK20 + 2.1213203f, 90 - kK20 + 2.1213203f},
           {150 - kK20 + 2.1213203f, 90 + kK20 + 2.1213203f}},
          {{150 - kK20 + 2.1213203f, 90 - kK20 - 2.1213203f},
           {150 + kK20 + 2.1213203f, 90 + kK20 - 2.1213203f},
           {150 + kK20 - 2.1213203f, 90 + kK20 + 2.1213203f},
           {150 - kK20 - 2.1213203f, 90 - kK20 + 2.1213203f}}},
         blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sf::Image actual = draw(c.call);
        // Only the null stroke leaves nothing to see.
        EXPECT_EQ(blank(actual), c.quads.front()[0] == c.quads.front()[2]);
        EXPECT_EQ(differences(actual, drawQuads(c.quads, c.color)), 0);
    }
}

TEST_F(FlatDebugDraw, CrossSizedTenByTwoIsTheFixedCross)
{
    const velko::Color red = colorCreate(255, 0, 0, 255);
    const sf::Image fixed = draw([&] { debugDrawCross(Vf(80, 50), red); });
    const sf::Image sized = draw([&] { debugDrawCrossSized(Vf(80, 50), 10.0f, 2.0f, red); });
    // The third picture guards the comparison itself: size 12 must show a difference, or equal
    // images would prove nothing.
    const sf::Image other = draw([&] { debugDrawCrossSized(Vf(80, 50), 12.0f, 2.0f, red); });
    EXPECT_EQ(differences(fixed, sized), 0);
    EXPECT_GT(differences(fixed, other), 0);
}

} // namespace
