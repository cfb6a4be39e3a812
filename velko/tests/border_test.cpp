// Borders: pieces set four at a time, where each piece goes, the dot and
// dash walk, and what lands in the GUI texture.
#include "velko/gui/border.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/Context.hpp>

#include "guitesthelpers.h"
#include "velko/gui/guimanager.h"
#include "velko/gui/guisheet.h"
#include "velko/resources/datamanager.h"

namespace {

using guitest::drawGui;
using guitest::expectProbes;
using guitest::PlainElement;
using guitest::Vec;

const sf::Color kClear(0, 0, 0, 0);

TEST(Border, FourImagesAtATimeGoClockwiseAQuarterTurnApart)
{
    // Each piece is one bit, counted clockwise from the top-left corner: corners are 1, 4, 16 and
    // 64, edges 2, 8, 32 and 128. The next piece of the same kind is therefore four times the last
    // one, with 64 wrapping to 1 and 128 to 2.
    struct Case {
        bool edges;
        std::uint8_t first;
        std::vector<std::uint8_t> bits;
    };
    const Case cases[] = {
        {true, 2, {2, 8, 32, 128}},  {true, 8, {8, 32, 128, 2}}, {true, 32, {32, 128, 2, 8}},
        {true, 128, {128, 2, 8, 32}}, {false, 1, {1, 4, 16, 64}}, {false, 4, {4, 16, 64, 1}},
        {false, 16, {16, 64, 1, 4}}, {false, 64, {64, 1, 4, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first));
        velko::Border border;
        if (c.edges)
            border.setEdgeImages("picture", c.first, 10.0f);
        else
            border.setCornerImages("picture", c.first, 10.0f);
        EXPECT_EQ(border.getPieceCount(), 4u);
        for (std::size_t i = 0; i < c.bits.size(); ++i) {
            EXPECT_EQ(border.getPieceImage(c.bits[i]), "picture");
            // The start angle goes to the first piece and each later one adds a quarter turn: 10,
            // 100, 190, 280. With first = 32 that gives bit 32 the angle 10 and bit 2 the angle
            // 190, so the angle follows the order of setting, not the side.
            EXPECT_FLOAT_EQ(border.placePiece(c.bits[i], Vec(10, 10), Vec(10, 10)).angle,
                            10.0f + 90.0f * static_cast<float>(i));
        }
    }
    velko::Border border;
    EXPECT_EQ(border.getPieceImage(2), "");
    EXPECT_EQ(border.getPieceCount(), 0u);
    border.setPiece("a", 4, 0.0f);
    // A second image for the same bit replaces the first, so one removal is enough to empty the
    // border.
    border.setPiece("b", 4, 0.0f);
    EXPECT_EQ(border.getPieceImage(4), "b");
    border.removePiece(4);
    // Bit 8 was never set, so this removal has to leave the count alone.
    border.removePiece(8);
    EXPECT_EQ(border.getPieceCount(), 0u);
    EXPECT_EQ(border.getTypeName(), "border");
}

TEST(Border, PiecesCentreOnTheFrameLineAndRotatedEdgesExchangeTheirScales)
{
    // The dialogue box's frame: corners from the top-left at 0, edges from
    // the top at 0, 32 pixels thick, on a 200 x 100 element, from 16 x 8
    // images.
    velko::Border dialogue(32, sf::Color::White, 0);
    dialogue.setCornerImages("corner", 1, 0.0f);
    dialogue.setEdgeImages("edge", 2, 0.0f);
    // The same pieces set one by one: no edge images, no exchange.
    velko::Border single(32, sf::Color::White, 0);
    for (std::uint8_t bit : {1, 2, 4, 8, 16, 32, 64, 128})
        single.setPiece("piece", bit, 0.0f);

    struct Case {
        std::uint8_t bit;
        // Centre of the piece, relative to the element's top-left corner. The frame line runs 32 /
        // 2 = 16 outside the element, so corners sit at -16 or 200 + 16 = 216 across and 100 + 16
        // = 116 down, and an edge sits at the middle of its side.
        float x, y;
        // Across the frame a piece is scaled to the thickness: 32 / 16 = 2 in x, 32 / 8 = 4 in y.
        // Along its side an edge is scaled to the element: 200 / 16 = 12.5 or 100 / 8 = 12.5.
        float scaleX, scaleY;
        bool exchanged;
    };
    const Case cases[] = {
        {1, -16, -16, 2, 4, false},     {4, 216, -16, 2, 4, false},   {16, 216, 116, 2, 4, false},
        {64, -16, 116, 2, 4, false},    {2, 100, -16, 12.5f, 4, false}, {32, 100, 116, 12.5f, 4, false},
        {128, -16, 50, 2, 12.5f, true}, {8, 216, 50, 2, 12.5f, true},
    };
    const Vec size(200, 100);
    const Vec texture(16, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bit));
        const velko::Border::Placement plain = single.placePiece(c.bit, size, texture);
        EXPECT_FLOAT_EQ(plain.position.getX(), c.x);
        EXPECT_FLOAT_EQ(plain.position.getY(), c.y);
        EXPECT_FLOAT_EQ(plain.scale.getX(), c.scaleX);
        EXPECT_FLOAT_EQ(plain.scale.getY(), c.scaleY);
        const velko::Border::Placement framed = dialogue.placePiece(c.bit, size, texture);
        EXPECT_FLOAT_EQ(framed.position.getX(), c.x);
        EXPECT_FLOAT_EQ(framed.position.getY(), c.y);
        // For bit 8 the plain border gives (2, 12.5) and the dialogue border (12.5, 2). The
        // position is the same in both, since the exchange concerns the scale alone.
        EXPECT_FLOAT_EQ(framed.scale.getX(), c.exchanged ? c.scaleY : c.scaleX);
        EXPECT_FLOAT_EQ(framed.scale.getY(), c.exchanged ? c.scaleX : c.scaleY);
    }
}

TEST(Border, DotsAndDashesStepBySixFromTheMargin)
{
    // The walk does not simply start at the margin: it begins at 0 for a size of 100, but at -1
    // for 102 and at 1 for 9. In these cases the last position stays below the size, as 96 does
    // below 100. The margin of 5.7 checks that a fraction still gives whole positions.
    struct Case {
        float margin, size;
        std::vector<int> positions;
    };
    std::vector<int> hundred;
    for (int x = 0; x <= 96; x += 6)
        hundred.push_back(x);
    std::vector<int> hundredTwo;
    for (int x = -1; x <= 101; x += 6)
        hundredTwo.push_back(x);
    const Case cases[] = {
        {0.0f, 100.0f, hundred},
        {0.0f, 102.0f, hundredTwo},
        {5.7f, 30.0f, {4, 10, 16, 22, 28}},
        {0.0f, 9.0f, {1, 7}},
        {0.0f, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.margin) + " to " + std::to_string(c.size));
        EXPECT_EQ(velko::Border::stepPositions(c.margin, c.size), c.positions);
    }
}

class BorderDrawTest : public guitest::GUIDrawTest {
protected:
    // An element at window x 170..470, y 90..270: texture x 150..450.
    static PlainElement* addElement()
    {
        // Centre 0.5 and half extent 0.25 are fractions of the GUI area. In a 600 x 360 texture
        // that is 150 to either side of 300 and 90 to either side of 180, from which the probes
        // are worked out.
        auto* element = new PlainElement("framed", Vec(0.5f, 0.5f), Vec(0.25f, 0.25f));
        velko::GUIManager::getInstance()->getRoot()->addChild(element);
        return element;
    }
};

TEST_F(BorderDrawTest, EightPiecesCentreOnTheLineSixteenPixelsOutside)
{
    // One colour for each bit, so that a piece drawn in another's place shows up as a wrong colour
    // and not only as a missing one.
    const std::map<std::uint8_t, sf::Color> colors = {
        {1, sf::Color(255, 0, 0)},   {2, sf::Color(0, 255, 0)},   {4, sf::Color(0, 0, 255)},
        {8, sf::Color(255, 255, 0)}, {16, sf::Color(255, 0, 255)}, {32, sf::Color(0, 255, 255)},
        {64, sf::Color(128, 0, 0)},  {128, sf::Color(0, 128, 0)},
    };
    velko::Border* border = addElement()->addOption<velko::Border>();
    // A thickness of 32 puts the top-left corner's centre at (150 - 16, 90 - 16) = (134, 74),
    // covering x 118 to 150 and y 58 to 90. Hence the probe at (119, 59) is coloured while 117
    // across or 57 down is clear.
    border->setThickness(32);
    border->setColor(velko::Color(255, 255, 255, 255));
    for (const auto& [bit, color] : colors) {
        const std::string name = "piece" + std::to_string(bit);
        // Loading comes before drawing because a piece whose image has no texture is skipped.
        ASSERT_TRUE(guitest::loadSolidImage(name, 4, 4, color));
        border->setPiece(name, bit, 0.0f);
    }
    // Element 150..450 x 90..270 in the texture; pieces 32 wide on the
    // line 16 outside.
    expectProbes(drawGui(), {{134, 74, colors.at(1)},   {119, 59, colors.at(1)},  {300, 74, colors.at(2)},
                             {151, 60, colors.at(2)},   {466, 74, colors.at(4)},  {466, 180, colors.at(8)},
                             {481, 91, colors.at(8)},   {466, 286, colors.at(16)}, {300, 286, colors.at(32)},
                             {134, 286, colors.at(64)}, {134, 180, colors.at(128)}, {300, 180, kClear},
                             {117, 74, kClear},         {134, 57, kClear},         {483, 180, kClear},
                             {300, 303, kClear}});
}

TEST_F(BorderDrawTest, DialogueFrameTurnsOneEdgeImageRoundTheElement)
{
    const sf::Color corner(255, 0, 0);
    const sf::Color edge(0, 0, 255);
    ASSERT_TRUE(guitest::loadSolidImage("corner", 8, 8, corner));
    ASSERT_TRUE(guitest::loadSolidImage("edge", 8, 8, edge));
    velko::Border* border = addElement()->addOption<velko::Border>();
    border->setThickness(32);
    border->setColor(velko::Color(255, 255, 255, 255));
    border->setCornerImages("corner", 1, 0.0f);
    // The left edge is 180 long and 32 thick, which for the unrotated 8 x 8 image means scales of
    // 4 in x and 22.5 in y. After the turn to 270 degrees these must be exchanged, or the edge
    // would lie 180 wide and 32 high and miss the probes at (134, 91) and (134, 269).
    border->setEdgeImages("edge", 2, 0.0f);
    // Every side covered along its whole length, 32 pixels wide.
    expectProbes(drawGui(), {{134, 74, corner},  {466, 286, corner}, {151, 74, edge},  {449, 74, edge},
                             {134, 91, edge},    {134, 269, edge},   {119, 180, edge}, {149, 180, edge},
                             {466, 91, edge},    {466, 269, edge},   {300, 286, edge}, {300, 180, kClear},
                             {117, 180, kClear}, {484, 180, kClear}});
}

TEST_F(BorderDrawTest, StylesDrawOnTheElementsEdgesAndMissingPiecesAreSkipped)
{
    PlainElement* element = addElement();
    velko::Border* border = element->addOption<velko::Border>();
    border->setColor(velko::Color(255, 255, 255, 255));
    border->setThickness(2);

    // A one-pixel line on the pixel edge at x or y lands on either side.
    const auto lineAt = [](const sf::Image& _image, unsigned _x, unsigned _y, bool _horizontal) {
        // Which side of the edge the line falls on is left open, so full opacity in the pixel
        // before it or in the one after it is enough.
        const sf::Color before = _horizontal ? _image.getPixel(_x, _y - 1) : _image.getPixel(_x - 1, _y);
        return before.a == 255 || _image.getPixel(_x, _y).a == 255;
    };

    // Style 0: an outline through the element's corners.
    sf::Image picture = drawGui();
    EXPECT_TRUE(lineAt(picture, 300, 90, true));
    EXPECT_TRUE(lineAt(picture, 300, 270, true));
    EXPECT_TRUE(lineAt(picture, 150, 180, false));
    EXPECT_TRUE(lineAt(picture, 450, 180, false));
    EXPECT_EQ(picture.getPixel(300, 180), kClear);

    // Style 7: nothing at all.
    border->setStyle(7);
    picture = drawGui();
    EXPECT_FALSE(lineAt(picture, 300, 90, true));
    EXPECT_FALSE(lineAt(picture, 150, 180, false));

    // Pieces whose images have no texture: skipped, one warning per name.
    border->setStyle(0);
    // Style 0 is back on, so the missing line at the end shows that set pieces take the outline's
    // place even when none of them can be drawn. This call gives four bits the same name and two
    // frames are drawn, yet a single warning is expected.
    border->setEdgeImages("missing", 2, 0.0f);
    ::testing::internal::CaptureStdout();
    picture = drawGui();
    drawGui();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Border piece skipped, no image with a texture named missing\n");
    EXPECT_FALSE(lineAt(picture, 300, 90, true));
}

} // namespace
