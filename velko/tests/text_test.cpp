/*
 * Checks velko::Text first through its values and then through the pixels it draws. TextTest
 * points the default font at a system font and covers construction, appending, measuring, cloning
 * and the script form. TextDrawTest builds on it with one render texture shared by its tests, and
 * skips them when no display is set. Each drawing test passes its text to render(), which clears
 * the texture, draws and hands back a copy of the picture, so no test sees the pixels of another.
 * The colours and boxes are then read from that image.
 */
#include "velko/graphic/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>


#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include "utils/scriptmanager.h"
#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/scripttypes.h"
#include "velko/core/sfmlmanager.h"
#include "drawtesthelpers.h"
#include "velko/graphic/color.h"

namespace {

const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";


class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The path is set before the release, so the next getDefaultFont() has to load from the
        // new path instead of returning a font kept from an earlier suite.
        velko::Text::setDefaultFontPath(kSystemFont);
        velko::Text::releaseDefaultFont();
    }
    static void TearDownTestSuite() { velko::Text::releaseDefaultFont(); }
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the default
    // font without checking it again.
    void SetUp() override { ASSERT_NE(velko::Text::getDefaultFont(), nullptr); }
};

TEST_F(TextTest, Constructors)
{
    // sf::Text keeps only a pointer to its font. Declared before the cases, the font is destroyed
    // after their texts.
    sf::Font font;
    ASSERT_TRUE(font.loadFromFile(kSystemFont));
    const velko::Color red(255, 0, 0, 255);
    const sf::Font* defaultFont = velko::Text::getDefaultFont();
    const sf::Color white = sf::Color::White;
    struct Case {
        const char* name;
        std::shared_ptr<velko::Text> text;
        std::string string;
        const sf::Font* font;
        unsigned size;
        sf::Color color;
    };
    // Sizes are cut to whole numbers, not rounded: 31.9 gives 31 and 8.5 gives 8, while -3 ends at
    // 0. Without a font or a colour, a text gets the default font at size 20 in white. Floats come
    // out with six significant digits, which turns 1234567 into 1.23457e+06.
    const Case cases[] = {
        {"default", std::make_shared<velko::Text>(), "", defaultFont, 20, white},
        {"string", std::make_shared<velko::Text>("h\xc3\xa9llo"), "h\xc3\xa9llo", defaultFont, 20, white},
        {"string, colour", std::make_shared<velko::Text>("a", &red), "a", defaultFont, 20, red},
        {"string, font", std::make_shared<velko::Text>("a", font, 31.9f, &red), "a", &font, 31, red},
        {"int", std::make_shared<velko::Text>(std::int32_t(-12)), "-12", defaultFont, 20, white},
        {"int, font", std::make_shared<velko::Text>(std::int32_t(7), font, 12.0f), "7", &font, 12, white},
        {"int, colour", std::make_shared<velko::Text>(std::int32_t(0), &red), "0", defaultFont, 20, red},
        {"int, font, colour", std::make_shared<velko::Text>(std::int32_t(42), font, 8.5f, &red), "42", &font, 8, red},
        {"float", std::make_shared<velko::Text>(0.5f, &red), "0.5", defaultFont, 20, red},
        {"float, font", std::make_shared<velko::Text>(2.5f, font, 10.0f, &red), "2.5", &font, 10, red},
        {"large float", std::make_shared<velko::Text>(1234567.0f, &red), "1.23457e+06", defaultFont, 20, red},
        {"negative size", std::make_shared<velko::Text>("a", font, -3.0f, &red), "a", &font, 0, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text->getUtf8String(), c.string);
        // Compares addresses: the text has to refer to the very font object it was given, not to a
        // copy.
        EXPECT_EQ(c.text->getFont(), c.font);
        EXPECT_EQ(c.text->getCharacterSize(), c.size);
        EXPECT_EQ(c.text->getFillColor(), c.color);
        EXPECT_EQ(c.text->getClipRect(), nullptr);
    }
    // UTF-8 reaches the media library as one character per code point.
    EXPECT_EQ(cases[1].text->getString().getSize(), 5u);
}

TEST_F(TextTest, AppendWidthBoundsAndCopies)
{
    velko::Text text("x=");
    text.appendInt(-3);
    text.appendString(" ");
    text.appendFloat(0.25f);
    EXPECT_EQ(text.getUtf8String(), "x=-3 0.25");

    velko::Text wide("WWWW");
    const float width = wide.getStringWidth();
    // Rules out a width of zero, with which the 5/4 ratio below would hold for nothing.
    EXPECT_GT(width, 40.0f);
    wide.appendString("W");
    // Five equal letters take 5/4 of the width of four; the tolerance of one pixel leaves room for
    // rounding.
    EXPECT_NEAR(wide.getStringWidth(), width * 5 / 4, 1.0f);
    wide.setPosition(100, 0);
    // The width is measured from x = 0 and not from the start of the text, so moving it to x = 100
    // adds 100. Code that wants the bare width must measure at position 0.
    EXPECT_NEAR(wide.getStringWidth(), 100 + width * 5 / 4, 1.0f);

    // The bounds are the drawn size centred on (0, 0), wherever the text is.
    auto bounds = wide.getBounds();
    ASSERT_TRUE(bounds.get());
    float w = 0;
    float h = 0;
    bounds->getSize(w, h);
    EXPECT_FLOAT_EQ(w, wide.getGlobalBounds().width);
    EXPECT_FLOAT_EQ(h, wide.getGlobalBounds().height);
    EXPECT_FLOAT_EQ(bounds->getCenter().x, 0.0f);
    EXPECT_FLOAT_EQ(bounds->getCenter().y, 0.0f);

    wide.setClipRect(1, 2, 3, 4);
    // The second call replaces the first rectangle; the two are not intersected.
    wide.setClipRect(5, 6, 7, 8);
    ASSERT_NE(wide.getClipRect(), nullptr);
    EXPECT_EQ(*wide.getClipRect(), sf::FloatRect(5, 6, 7, 8));
    wide.setBlendMode(1);
    // The caller owns the clone. It takes over the string and the position, but starts without a
    // clip rectangle, with blend mode 0 and with an id of its own.
    std::unique_ptr<velko::Text> copy(wide.clone());
    EXPECT_EQ(copy->getClipRect(), nullptr);
    EXPECT_EQ(copy->getUtf8String(), "WWWWW");
    EXPECT_EQ(copy->sf::Text::getPosition(), sf::Vector2f(100, 0));
    EXPECT_EQ(copy->getBlendMode(), 0);
    EXPECT_NE(copy->getId(), wide.getId());
}

TEST_F(TextTest, ScriptForm)
{
    velko::Text text("two words");
    text.setCharacterSize(31);
    text.setScriptPosition(velkp::Vector2<float>(5, 6));
    text.setBlendMode(2);
    std::ostringstream out;
    velko::writeText(out, text);
    const std::string expectedStart = "\t\t\tText\n\t\t\t{\nid " + std::to_string(text.getId()) +
                                      "\n\t\t\t\tstring two words\n\t\t\t\tsize 31\nposition { x 5 y 6 }\n";
    // rfind with position 0 can only match at the very beginning, so this is a "starts with" test.
    EXPECT_EQ(out.str().rfind(expectedStart, 0), 0u) << out.str();
    EXPECT_NE(out.str().find("blendMode Multiply\n\t\t\t}\n"), std::string::npos) << out.str();

    // Read back: the string is one word; the second word goes on as a key.
    std::string body = out.str().substr(out.str().find("{\n") + 2);
    // readText gets what follows the opening brace, so the type name and the brace must already be
    // consumed by the caller.
    velko::Text back;
    std::istringstream in(body);
    velko::readText(in, back);
    EXPECT_EQ(back.getUtf8String(), "two");
    // From the stray word on, every line goes through the property reader,
    // which does not know "size".
    EXPECT_EQ(back.getCharacterSize(), 20u);
    EXPECT_EQ(back.getScriptPosition().getX(), 5);
    EXPECT_EQ(back.getBlendMode(), 2);

    struct Case {
        const char* body;
        unsigned size;
        std::string string;
    };
    // A size is read as far as its digits go: "12px" gives 12 and "abc" gives 0. Negative values
    // end at 0, and values too large stop at the highest unsigned number. The last body has no
    // closing brace, so the end of the stream ends the reading too. An empty expected string means
    // that the text stays "old".
    const Case cases[] = {
        {"size abc\n}\n", 0, ""},
        {"size 12px\n}\n", 12, ""},
        {"size -4\n}\n", 0, ""},
        {"size 99999999999999\n}\n", 4294967295u, ""},
        {"string caf\xc3\xa9\nsize 9\n", 9, "caf\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        velko::Text read("old");
        // 50 is none of the expected sizes, so a size line that was ignored would show.
        read.setCharacterSize(50);
        std::istringstream caseIn(c.body);
        velko::readText(caseIn, read);
        EXPECT_EQ(read.getCharacterSize(), c.size);
        EXPECT_EQ(read.getUtf8String(), c.string.empty() ? std::string("old") : c.string);
    }

    ScriptManager::getInstance()->init();
    // The types must be registered before loadScriptStream, which has to turn the word "Text" into
    // a velko::Text.
    velko::registerEngineScriptTypes(*ScriptManager::getInstance());
    // A single word, because a string with a space would not survive the reading, as shown above.
    text.setUtf8String("caf\xc3\xa9");
    std::ostringstream oneWord;
    text.write(oneWord);
    std::istringstream script(oneWord.str());
    std::unique_ptr<tools::Scriptable> object(ScriptManager::getInstance()->loadScriptStream(script, "text"));
    auto* loaded = dynamic_cast<velko::Text*>(object.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getCharacterSize(), 31u);
    EXPECT_EQ(loaded->getUtf8String(), "caf\xc3\xa9");
    EXPECT_EQ(loaded->getScriptPosition().getY(), 6);
    EXPECT_EQ(loaded->getBlendMode(), 2);
    // The loaded object is deleted while the manager still exists.
    object.reset();
    ScriptManager::destroyInstance();
}

// ---- drawing ----

class TextDrawTest : public TextTest {
protected:
    static void SetUpTestSuite()
    {
        // A static function hides the one of the base class and the test framework calls only this
        // one, so the font setup has to be called by hand.
        TextTest::SetUpTestSuite();
        if (!std::getenv("DISPLAY"))
            return;
        s_texture = openTestRenderTexture();
        s_created = s_texture != nullptr;
    }
    static void TearDownTestSuite()
    {
        s_texture = nullptr;
        closeTestWindow();
        TextTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        TextTest::SetUp();
        // Without a display the tests are skipped, but with one a texture that could not be
        // created is a failure.
        ASSERT_TRUE(s_created);
    }

    // Draws _before (when given), then the text, then _after (when given).
    static sf::Image render(const velko::Text& _text, const sf::Drawable* _before = nullptr,
                            const sf::Drawable* _after = nullptr)
    {
        LeakCheckPause pause;
        s_texture->clear(sf::Color::Black);
        if (_before)
            s_texture->draw(*_before);
        s_texture->draw(_text);
        if (_after)
            s_texture->draw(*_after);
        // The drawn content reaches the texture only with display(), so it has to come before the
        // copy.
        s_texture->display();
        return s_texture->getTexture().copyToImage();
    }

    // The bounding box of the pixels that are not black, as (left, top,
    // right, bottom) inclusive; empty when none is lit.
    static sf::IntRect litBox(const sf::Image& _image, const sf::IntRect& _area)
    {
        // Start values outside any picture used here: the first lit pixel replaces all four, and
        // right stays -1 when there is none.
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        for (int y = _area.top; y < _area.top + _area.height; ++y) {
            for (int x = _area.left; x < _area.left + _area.width; ++x) {
                if (_image.getPixel(x, y) == sf::Color::Black)
                    continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0)
            return sf::IntRect();
        return sf::IntRect(left, top, right, bottom);
    }

    static sf::RenderTexture* s_texture;
    static bool s_created;
};

sf::RenderTexture* TextDrawTest::s_texture = nullptr;
bool TextDrawTest::s_created = false;

TEST_F(TextDrawTest, ClipKeepsExactlyTheRectangle)
{
    // Full blocks: solid glyphs that touch each other.
    std::string blocks;
    for (int i = 0; i < 8; ++i)
        blocks += "\xe2\x96\x88";
    velko::Text text(blocks);
    text.setCharacterSize(40);
    text.setPosition(20, 10);
    const sf::IntRect whole(0, 0, 200, 120);
    // Unclipped, the glyphs reach beyond the rectangle on every side.
    sf::IntRect unclipped = litBox(render(text), whole);
    ASSERT_LT(unclipped.left, 40);
    ASSERT_LT(unclipped.top, 30);
    // In a box from litBox, width and height hold the right and bottom edges, so this asks for
    // pixels beyond x = 120.
    ASSERT_GT(unclipped.width, 120);
    ASSERT_GT(unclipped.height, 45);

    // Something drawn before with a transform of its own does not move the
    // planes; something drawn after is not clipped.
    sf::CircleShape before(3.0f);
    before.setPosition(150, 100);
    before.setFillColor(sf::Color::Red);
    sf::RectangleShape after(sf::Vector2f(4, 4));
    after.setPosition(2, 110);
    after.setFillColor(sf::Color::Blue);

    // Covers x 40 to 119 and y 30 to 44, since 40 + 80 - 1 = 119 and 30 + 15 - 1 = 44.
    text.setClipRect(40, 30, 80, 15);
    // The text is still expected in the picture: drawing it directly does not ask for its
    // visibility.
    text.setVisible(false);
    sf::Image image = render(text, &before, &after);
    EXPECT_EQ(image.getPixel(153, 103), sf::Color::Red);
    EXPECT_EQ(image.getPixel(3, 111), sf::Color::Blue);
    // The area ends before the circle (from x 150) and the square (from y 110), so only the text
    // can light it.
    sf::IntRect clipped = litBox(image, sf::IntRect(0, 0, 140, 100));
    EXPECT_EQ(clipped, sf::IntRect(40, 30, 119, 44));
    // The box proves only the outer edges; this count proves that no pixel inside is left out or
    // has another colour.
    int unlit = 0;
    for (int y = 30; y < 45; ++y)
        for (int x = 40; x < 120; ++x)
            unlit += image.getPixel(x, y) != text.getFillColor();
    EXPECT_EQ(unlit, 0);

    // A copy is not clipped.
    velko::Text copy(text);
    sf::IntRect copied = litBox(render(copy), whole);
    EXPECT_EQ(copied, unclipped);
}

TEST_F(TextDrawTest, BlendModeApplies)
{
    velko::Text text("MMMM");
    text.setCharacterSize(40);
    text.setFillColor(sf::Color(0, 255, 0, 255));
    text.setBlendMode(1);
    sf::RectangleShape ground(sf::Vector2f(200, 120));
    ground.setFillColor(sf::Color(255, 0, 0, 255));
    sf::Image image = render(text, &ground);
    bool yellow = false;
    for (unsigned y = 0; y < 60 && !yellow; ++y)
        for (unsigned x = 0; x < 120 && !yellow; ++x)
            yellow = image.getPixel(x, y) == sf::Color(255, 255, 0, 255);
    // Mode 1 adds the colours: green over red gives yellow, where plain alpha blending would leave
    // pure green. One fully covered pixel is enough.
    EXPECT_TRUE(yellow);
}

// Global, so that the hook can count without capturing anything.
int g_steps = 0;

TEST_F(TextDrawTest, DrawingStepsTheTextOncePerCall)
{
    velko::Text text("a");
    g_steps = 0;
    text.setStepHook([](velko::Graphic*) { ++g_steps; });
    render(text);
    render(text, &text);
    // One step from the first picture and two from the second, where the text is also passed as
    // the drawable that comes before.
    EXPECT_EQ(g_steps, 3);
    text.setUpdatable(false);
    // Still drawn, but a text that is not updatable no longer steps.
    render(text);
    EXPECT_EQ(g_steps, 3);
}

} // namespace
