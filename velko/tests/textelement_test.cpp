// Text elements, labels and a whole page of GUI elements under Xvfb (glyphs
// need a graphics context), with DejaVu Sans as the font "Arial".
#include "velko/gui/textelement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include "guitesthelpers.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko/gui/border.h"
#include "velko/gui/button.h"
#include "velko/gui/guimanager.h"
#include "velko/gui/guisheet.h"
#include "velko/resources/datamanager.h"

namespace {

using guitest::drawGui;
using guitest::PlainContainer;
using guitest::PlainElement;
using guitest::Vec;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const sf::Color kClear(0, 0, 0, 0);

// By default the element asks for the whole of its parent. It is returned without an owner: a
// parent that accepts it in addChild takes it over, otherwise the caller has to delete it.
velko::TextElement* newText(const std::string& _name, const Vec& _size = Vec(1.0f, 1.0f),
                            const Vec& _position = Vec(0.0f, 0.0f))
{
    return new velko::TextElement(_name, 0, _size, _position, Vec(0.0f, 0.0f), Vec(0.0f, 0.0f));
}

std::vector<std::string> linesOf(const velko::TextElement& _element)
{
    std::vector<std::string> lines;
    for (const auto& [index, text] : _element.getLines()) {
        // The keys must run 0, 1, 2 without a gap, so that the position in the returned list is
        // also the line slot.
        EXPECT_EQ(index, static_cast<int>(lines.size()));
        lines.push_back(text->getUtf8String());
    }
    return lines;
}

// A 640 x 360 window showing a 200 x 120 game (GUI texture 600 x 360 at
// window offset (20, 0)), the font "Arial" in the group "General".
class TextElementTest : public guitest::GUIDrawTest {
protected:
    static void SetUpTestSuite()
    {
        // Set before the base class prepares its suite, and released in the opposite order in
        // TearDownTestSuite.
        velko::Text::setDefaultFontPath(kDejaVu);
        GUIDrawTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        velko::Text::releaseDefaultFont();
        GUIDrawTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        GUIDrawTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only leaves that function. Without this
        // check the font would still be loaded for a test that is not going to run.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(velko::DataManager::getInstance()->loadFont("Arial", kDejaVu, "General"));
    }

    // The width of _string in the element's font at _size.
    static float widthOf(const std::string& _string, unsigned _size)
    {
        // A fresh text stands at x = 0, which matters because getStringWidth() counts the position
        // in. Measuring with the element's own font and size lets the tests derive their widths
        // instead of fixing numbers that depend on the glyphs.
        velko::Text text(_string);
        text.setFont(*velko::DataManager::getInstance()->getFont("Arial", "General"));
        text.setCharacterSize(_size);
        return text.getStringWidth();
    }

};

TEST_F(TextElementTest, TextsSplitAndWrapIntoTheLineSlots)
{
    // Characters of 48 pixels in a 300 pixel high element.
    const unsigned size = 48;
    // One pixel more than two words need, so that "aaa bbb" fits on a line and the third word has
    // to move to the next.
    const float threeWords = widthOf("aaa bbb", size) + 1.0f;
    ASSERT_LT(threeWords, widthOf("aaa bbb ccc", size));
    // The widest single word plus one pixel. "dd " is measured with its space because the last
    // word keeps one when it wraps. The check below makes sure that two words never fit together.
    float oneWord = 0.0f;
    for (const char* word : {"aa", "bb", "cc", "dd "})
        oneWord = std::max(oneWord, widthOf(word, size) + 1.0f);
    ASSERT_LT(oneWord, widthOf("aa bb", size));

    struct Case {
        const char* name;
        float width;
        int maxLines;
        std::string text;
        std::vector<std::string> lines;
    };
    // Breaks are split first, and lines beyond the last slot are dropped. A break in the middle
    // can leave an empty line, a final one adds none. Wrapping needs a free slot: with five lines
    // in five slots "a b c" stays whole although it is too wide, and with two slots the second
    // takes all the remaining words. A single word that is too long is not cut.
    const Case cases[] = {
        {"seven lines in five slots", 1000.0f, 5, "1\n2\n3\n4\n5\n6\n7", {"1", "2", "3", "4", "5"}},
        {"two breaks in a row", 1000.0f, 5, "one\n\ntwo", {"one", "", "two"}},
        {"a final break", 1000.0f, 5, "one\n", {"one"}},
        {"a long word overflows", 50.0f, 5, "Overflowing", {"Overflowing"}},
        {"full slots are not wrapped", 50.0f, 5, "a b c\nd\ne\nf\ng", {"a b c", "d", "e", "f", "g"}},
        {"the last word wraps with a space", threeWords, 5, "aaa bbb ccc", {"aaa bbb", "ccc "}},
        {"one word a line", oneWord, 5, "aa bb cc dd", {"aa", "bb", "cc", "dd "}},
        {"wrapping stops at the last slot", oneWord, 2, "aa bb cc dd", {"aa", "bb cc dd "}},
        {"UTF-8 words", 1000.0f, 5, "\xc3\xa9t\xc3\xa9\nna\xc3\xafve", {"\xc3\xa9t\xc3\xa9", "na\xc3\xafve"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainContainer page("page", Vec(c.width, 300.0f));
        velko::TextElement* element = newText("text");
        page.addChild(element);
        // Limits the number of slots without making them taller: the case with two lines expects
        // the same character size as those with five.
        element->setMaxLines(c.maxLines);
        EXPECT_TRUE(element->setText(c.text));
        EXPECT_EQ(linesOf(*element), c.lines);
        // A slot is a fifth of the height and the characters take 0.8 of it: 300 / 5 * 0.8 = 48.
        EXPECT_EQ(element->getLines().at(0)->getCharacterSize(), size);
        EXPECT_EQ(element->getLines().at(0)->getFont(),
                  velko::DataManager::getInstance()->getFont("Arial", "General"));
    }
}

TEST_F(TextElementTest, EmptyTextOrNoParentShowsNothing)
{
    velko::TextElement lonely("Lonely", "lonely", 0, Vec(1, 1), Vec(0, 0), Vec(0, 0), Vec(0, 0));
    // Without a parent the new text is refused and the element keeps the string from its
    // constructor, as the last check of this block shows. An empty text also returns false, but it
    // is stored.
    EXPECT_FALSE(lonely.setText("shown?"));
    EXPECT_TRUE(lonely.getLines().empty());
    EXPECT_EQ(static_cast<const std::string&>(lonely), "Lonely");

    PlainContainer page("page", Vec(400.0f, 300.0f));
    auto* element = new velko::TextElement("kept", "text", 0, Vec(1, 1), Vec(0, 0), Vec(0, 0), Vec(0, 0));
    page.addChild(element);
    // Laid out when it joined; characters at half a slot.
    EXPECT_EQ(linesOf(*element), (std::vector<std::string>{"kept"}));
    // Elements built with a text use half a slot, 300 / 5 / 2 = 30, unlike the 0.8 seen with
    // newText().
    EXPECT_EQ(element->getLines().at(0)->getCharacterSize(), 30u);
    EXPECT_FALSE(element->setText(""));
    EXPECT_TRUE(element->getLines().empty());
    // The empty text stays: a later layout does not bring the old one back.
    element->update();
    EXPECT_TRUE(element->getLines().empty());
    EXPECT_EQ(static_cast<const std::string&>(*element), "");
    // An explicit refresh works from the stored empty string too, so nothing comes back.
    element->refreshText();
    EXPECT_TRUE(element->getLines().empty());
    EXPECT_TRUE(element->setText("again"));
    EXPECT_EQ(linesOf(*element), (std::vector<std::string>{"again"}));
}

TEST_F(TextElementTest, CharacterSizeIsEvenAndAMissingFontLeavesTheDefault)
{
    struct Case {
        float height;
        unsigned size;
    };
    // The size is cut to a whole number and then lowered to an even one. Height 310 gives 62 * 0.8
    // = 49.6, so 49 and then 48; height 320 gives 64 * 0.8 = 51.2, so 51 and then 50.
    for (const Case& c : {Case{300.0f, 48}, Case{310.0f, 48}, Case{320.0f, 50}}) {
        SCOPED_TRACE(c.height);
        PlainContainer page("page", Vec(400.0f, c.height));
        velko::TextElement* element = newText("text");
        page.addChild(element);
        element->setText("x");
        EXPECT_EQ(element->getLines().at(0)->getCharacterSize(), c.size);
    }
    PlainContainer page("page", Vec(400.0f, 300.0f));
    velko::TextElement* element = newText("text");
    // An unknown font name must not leave the lines without a font: they fall back to the default
    // one.
    element->setFont("NoSuchFont");
    page.addChild(element);
    element->setText("default");
    EXPECT_EQ(element->getLines().at(0)->getFont(), velko::Text::getDefaultFont());
}

TEST_F(TextElementTest, CentringAndClippingPlaceTheLines)
{
    velko::GUISheet* root = velko::GUIManager::getInstance()->getRoot();
    // 300 x 100 at texture (150, 90): window (170, 90).
    velko::TextElement* centred = newText("centred", Vec(0.5f, 100.0f / 360.0f), Vec(0.25f, 0.25f));
    root->addChild(centred);
    centred->setCentering(1, 1);
    centred->setText("one\ntwo");
    // Clipped by an element starting 20 pixels lower, then by one ending
    // 30 pixels higher.
    velko::TextElement* clipped = newText("clipped", Vec(0.5f, 0.25f), Vec(0.25f, 0.25f));
    root->addChild(clipped);
    clipped->setText("clipped");
    auto* lower = new PlainElement("lower", Vec(1.0f, 0.5f), Vec(0.0f, 110.0f / 360.0f));
    root->addChild(lower);
    clipped->setClipElement(lower);
    drawGui();

    ASSERT_EQ(centred->getLines().size(), 2u);
    // Line positions are relative to the element. Vertically, the two slots leave 100 - 40 = 60
    // pixels, half of them above, and each line is centred in its slot by its glyph height.
    // Horizontally, the middle is 300 / 2 = 150.
    for (const auto& [index, text] : centred->getLines()) {
        SCOPED_TRACE(index);
        const sf::FloatRect bounds = text->getLocalBounds();
        // The block of two 20-pixel slots starts at 30.
        EXPECT_NEAR(text->getPosition().y, 30.0f + 20.0f * static_cast<float>(index) + 10.0f - bounds.height / 2.0f,
                    1e-3f);
        EXPECT_NEAR(text->getPosition().x, 150.0f - bounds.width / 2.0f, 1e-3f);
    }
    // Clip rectangles are in texture coordinates, unlike the line positions. The clip element
    // covers y 110 to 290 and the text y 90 to 180, which leaves 110 to 180, a height of 70.
    const sf::FloatRect* clip = clipped->getLines().at(0)->getClipRect();
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->left, 150.0f, 1e-3f);
    EXPECT_NEAR(clip->top, 110.0f, 1e-3f);
    EXPECT_NEAR(clip->width, 300.0f, 1e-3f);
    EXPECT_NEAR(clip->height, 70.0f, 1e-3f);

    auto* upper = new PlainElement("upper", Vec(1.0f, 150.0f / 360.0f), Vec(0.0f, 0.0f));
    root->addChild(upper);
    clipped->setClipElement(upper);
    // Lays the lines out again for the new clip element.
    clipped->refreshText();
    drawGui();
    // Fetched again, since the old pointer belongs to a line from before the refresh. The clip
    // element now ends at y 150, so 90 to 150 remains, a height of 60.
    clip = clipped->getLines().at(0)->getClipRect();
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->top, 90.0f, 1e-3f);
    EXPECT_NEAR(clip->height, 60.0f, 1e-3f);
}

TEST_F(TextElementTest, ButtonsStackInAColumnTextsInARowAndLabelsFillTheirButton)
{
    struct Case {
        const char* name;
        bool buttons;
        int count;
        float sizeX, sizeY, stepX, stepY;
    };
    const float third = 1.0f / 3.0f;
    // Every child asks for the full size, and the container divides it by their number: buttons
    // share the height, texts share the width. The step is the offset between one child and the
    // next.
    const Case cases[] = {
        {"three buttons", true, 3, 1, third, 0, third},
        {"four buttons", true, 4, 1, 0.25f, 0, 0.25f},
        {"four texts", false, 4, 0.25f, 1, 0.25f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainContainer page("page", Vec(400.0f, 300.0f));
        for (int i = 0; i < c.count; ++i) {
            // The names must differ, because a container refuses a child whose name is taken.
            const std::string name = "e" + std::to_string(i);
            if (c.buttons)
                page.addChild(new velko::Button(name, 0, Vec(1, 1), Vec(0, 0), Vec(0, 0), Vec(0, 0)));
            else
                page.addChild(newText(name));
        }
        for (const auto& [index, child] : page.getChildren()) {
            EXPECT_NEAR(child->getRelativeSize().getX(), c.sizeX, 1e-6f);
            EXPECT_NEAR(child->getRelativeSize().getY(), c.sizeY, 1e-6f);
            EXPECT_NEAR(child->getRelativePosition().getX(), c.stepX * static_cast<float>(index), 1e-6f);
            EXPECT_NEAR(child->getRelativePosition().getY(), c.stepY * static_cast<float>(index), 1e-6f);
        }
    }

    PlainContainer page("page", Vec(400.0f, 300.0f));
    auto* button = new velko::Button("ok", 0, Vec(1, 1), Vec(0, 0), Vec(0, 0), Vec(0, 0));
    page.addChild(button);
    velko::TextElement* label = button->setLabel("OK", velko::Color(255, 255, 255, 255), "label");
    ASSERT_EQ(label->getParent(), button);
    // The label's name is prefixed with that of its button, so different buttons can all have a
    // label called "label".
    EXPECT_EQ(label->getName(), "ok/label");
    EXPECT_EQ(label->getId(), INT_MAX);
    EXPECT_EQ(label->getMaxLines(), 1);
    EXPECT_FLOAT_EQ(label->getLineHeightRatio(), 0.8f);
    EXPECT_FLOAT_EQ(label->getCharacterRatio(), 0.8f);
    EXPECT_EQ(label->getCentering().getX(), 1);
    EXPECT_EQ(label->getCentering().getY(), 0);
    EXPECT_EQ(linesOf(*label), (std::vector<std::string>{"OK"}));
    // 300 * 0.8 * 0.8 = 192.
    EXPECT_EQ(label->getLines().at(0)->getCharacterSize(), 192u);
    // A second label shares the row.
    velko::TextElement* second = button->setLabel("Too", velko::Color(255, 255, 255, 255), "second");
    EXPECT_FLOAT_EQ(label->getRelativeSize().getX(), 0.5f);
    EXPECT_FLOAT_EQ(second->getRelativePosition().getX(), 0.5f);
    // A taken name: the label stays the caller's and shows nothing.
    velko::TextElement* twin = button->setLabel("Twin", velko::Color(255, 255, 255, 255), "label");
    EXPECT_EQ(twin->getParent(), nullptr);
    EXPECT_TRUE(twin->getLines().empty());
    EXPECT_EQ(button->getChildCount(), 2u);
    // The button refused it, so no parent will delete it.
    delete twin;
}

// The bounding box of the pixels of _color inside _area.
sf::IntRect boxOf(const sf::Image& _image, const sf::IntRect& _area, const sf::Color& _color)
{
    // Only exact matches of the colour count, so smoothed glyph edges are left out and the box can
    // be slightly smaller than the drawn text.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = _area.top; y < _area.top + _area.height; ++y) {
        for (int x = _area.left; x < _area.left + _area.width; ++x) {
            if (_image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) == _color) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Unlike a box with inclusive edges, this one holds a real width and height, hence the + 1.
    // Without a match the width is 0, which the callers use as "nothing drawn".
    return right < 0 ? sf::IntRect() : sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

TEST_F(TextElementTest, PageOfButtonsTextAndBorders)
{
    const sf::Color white(255, 255, 255, 255);
    const sf::Color yellow(255, 255, 0, 255);
    velko::GUISheet* root = velko::GUIManager::getInstance()->getRoot();

    // A column of three labelled buttons: texture x 60..240, y 36..216.
    auto* menu = new PlainContainer("menu", Vec(0.3f, 0.5f), Vec(0.1f, 0.1f));
    root->addChild(menu);
    const char* const labels[] = {"Play", "Options", "Quit"};
    for (const char* label : labels) {
        auto* button = new velko::Button(label, 0, Vec(1, 1), Vec(0, 0), Vec(0, 0), Vec(0, 0));
        menu->addChild(button);
        button->setBackground(new velko::Sprite(guitest::solidImage(label, 4, 4, sf::Color(0, 0, 128))));
        // The image is only 4 x 4 pixels. Stretched, it fills the button, which the pixel check
        // near the corner relies on.
        button->setStretchBackground(true);
        button->setLabel(label, velko::Color(white), "label");
    }
    // Two lines of yellow text, centred: texture x 300..570, y 36..144.
    velko::TextElement* text = newText("story", Vec(0.45f, 0.3f), Vec(0.5f, 0.1f));
    root->addChild(text);
    text->setColor(velko::Color(yellow));
    text->setCentering(1, 1);
    text->setText("A GUI page\nin the texture");
    // Four framed boxes, styles 0 to 3: 60 x 60 at texture x 60, 180, 300,
    // 420, y 252.
    for (int style = 0; style < 4; ++style) {
        // The left edges follow from 600 * (0.1 + 0.2 * style): 60, 180, 300 and 420. The top is
        // 0.7 * 360 = 252.
        auto* box = new PlainElement("box" + std::to_string(style), Vec(0.1f, 1.0f / 6.0f),
                                     Vec(0.1f + 0.2f * static_cast<float>(style), 0.7f));
        root->addChild(box);
        velko::Border* border = box->addOption<velko::Border>();
        border->setColor(velko::Color(white));
        border->setThickness(2);
        border->setStyle(style);
    }
    const sf::Image picture = drawGui();
    // Kept over a dark grey, as it would show over a frame.
    {
        LeakCheckPause pause;
        sf::RenderTexture shown;
        ASSERT_TRUE(shown.create(picture.getSize().x, picture.getSize().y));
        shown.clear(sf::Color(64, 64, 64));
        shown.draw(*velko::GUIManager::getInstance()->getSprite());
        shown.display();
        // The folder lies next to the one that holds the test program, wherever the test is
        // started from. It is found through /proc, so this needs Linux.
        const std::filesystem::path shots =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(shots);
        shown.getTexture().copyToImage().saveToFile((shots / "gui_page.png").string());
    }

    // Each label centred in its button (60 pixels high, 180 wide).
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        const sf::IntRect button(60, 36 + 60 * i, 180, 60);
        // One pixel inside the corner, away from the centred glyphs, so the background has to show
        // here.
        EXPECT_EQ(picture.getPixel(61, static_cast<unsigned>(button.top + 1)), sf::Color(0, 0, 128));
        const sf::IntRect glyphs = boxOf(picture, button, white);
        ASSERT_GT(glyphs.width, 0);
        // The middle of the button is 60 + 180 / 2 = 150. The tolerance allows for the uneven
        // space around the glyphs.
        EXPECT_NEAR(glyphs.left + glyphs.width / 2.0f, 150.0f, 6.0f);
        EXPECT_LT(glyphs.height, 60);
    }
    // The text's two lines, centred in its box.
    const sf::IntRect lines = boxOf(picture, sf::IntRect(300, 36, 270, 108), yellow);
    ASSERT_GT(lines.width, 0);
    // The box is 270 x 108 at (300, 36), so its middle is at 300 + 135 = 435 and 36 + 54 = 90.
    EXPECT_NEAR(lines.left + lines.width / 2.0f, 435.0f, 6.0f);
    EXPECT_NEAR(lines.top + lines.height / 2.0f, 90.0f, 6.0f);

    // Where each style draws: along the box's top side, in its middle, and
    // two thicknesses below and right of it (the shadow of style 3).
    struct Style {
        int left;
        bool onTop, inside, shadow;
    };
    const Style styles[] = {{60, true, false, false}, {180, true, false, false}, {300, true, false, false},
                            {420, true, false, true}};
    for (const Style& style : styles) {
        SCOPED_TRACE(style.left);
        // Eight rows around the top edge at y 252, so the line is found whether it lies inside or
        // outside the box.
        const sf::IntRect top(style.left, 248, 61, 8);
        EXPECT_EQ(boxOf(picture, top, white).width > 0, style.onTop);
        // Starts 10 pixels in from the frame and must stay empty for every style: a border does
        // not fill its box.
        EXPECT_EQ(boxOf(picture, sf::IntRect(style.left + 10, 262, 40, 40), white).width > 0, style.inside);
        // The box ends 60 pixels right of its left edge. Starting at 63 passes over the frame
        // itself, and only the shadow of the last style reaches this far.
        EXPECT_EQ(boxOf(picture, sf::IntRect(style.left + 63, 262, 4, 40), white).width > 0, style.shadow);
    }
}

} // namespace
