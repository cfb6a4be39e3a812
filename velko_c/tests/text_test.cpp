/*
 * Drives the flat text functions against real velko::Text objects: formatted creation, transforms,
 * appearance, bounds, drawing and the assertions on null arguments. The font path is set before
 * the format table and the windowed tests create their texts, and the default font is released
 * once they are done. FlatText adds that font handling to the window and render texture of
 * FlatWindow, so its tests need a display, while the format and death tests open no window.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <SFML/Graphics/Transformable.hpp>

#include "../../velko/tests/resourcetesthelpers.h"
#include "velko/core/event.h"
#include "velko/core/eventobserver.h"
#include "velko/graphic/text.h"
#include "velko_c/text.h"
#include "velko_c/windowmanager.h"
#include "windowfixture.h"

namespace {

typedef velkp::Vector2<float> Vf;

// Takes ownership: the content is copied into a std::string first and the text destroyed
// afterwards, so a text may be passed here just once.
std::string made(velko::Text* _text)
{
    const std::string string = textGetString(_text);
    textDestroy(_text);
    return string;
}

TEST(FlatTextFormat, Conversions)
{
    velko::Text::setDefaultFontPath(resourcetest::systemFont());
    // The initializers create all the texts at once, before the first comparison. A conversion is
    // one character after the percent sign: in "%5i" the 5 is consumed and prints nothing, leaving
    // "i", which is why that row passes no argument. An inserted string is not scanned again, so
    // "a%ib" keeps its percent. 'Z' + 256 is 346, which narrowed to eight bits is 90, 'Z' again.
    // Floats show six significant digits, so 1234567 becomes 1.23457e+06.
    const struct {
        const char* name;
        velko::Text* text;
        std::string expected;
    } cases[] = {
        {"word and int", textCreateFormatted("score %i", 42), "score 42"},
        {"float", textCreateFormatted("            %f", 2.5f), "            2.5"},
        {"small float", textCreateFormatted("            %f", 0.1f), "            0.1"},
        {"large float", textCreateFormatted("            %f", 1234567.0f), "            1.23457e+06"},
        {"negative int", textCreateFormatted("%i/%i", -3, 7), "-3/7"},
        {"d takes no value", textCreateFormatted("%d", 42), ""},
        {"string then int", textCreateFormatted("%s%i", "lives ", 7), "lives 7"},
        {"string holding a conversion", textCreateFormatted("%s%i", "a%ib", 5), "a%ib5"},
        {"percent percent vanishes", textCreateFormatted("100%% done"), "100 done"},
        {"trailing percent", textCreateFormatted("half%"), "half"},
        {"digit is taken as the conversion", textCreateFormatted("%5i"), "i"},
        {"character", textCreateFormatted("<%c>", 'Z' + 256), "<Z>"},
        {"zero character ends the text", textCreateFormatted("ab%ccd", 0), "ab"},
        {"no conversion", textCreateFormatted("plain"), "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(made(c.text), c.expected) << c.name;
    // Every text of the table has been destroyed by the loop at this point.
    velko::Text::releaseDefaultFont();
}

// The cast is unchecked, so register this only for an event whose data is a Vf. The coordinates
// are copied out, because the data pointer is used only during the call.
struct PositionRecorder : velko::EventObserver {
    void onEvent(velko::Event& _event) override
    {
        const auto* data = static_cast<const Vf*>(_event.getData());
        seen.emplace_back(data->getX(), data->getY());
    }
    std::vector<sf::Vector2f> seen;
};

class FlatText : public FlatWindow {
protected:
    void SetUp() override
    {
        velko::Text::setDefaultFontPath(resourcetest::systemFont());
        FlatWindow::SetUp();
    }
    // GoogleTest calls this even when SetUp skipped for want of a display, so both steps also have
    // to work with no window. The font goes first, while the managers still exist.
    void TearDown() override
    {
        velko::Text::releaseDefaultFont();
        FlatWindow::TearDown();
    }
};

TEST_F(FlatText, TransformAndPositions)
{
    velko::Text* text = textCreateFromString("Zmara");
    PositionRecorder recorder;
    // The recorder sits on the stack and outlives the text, which is destroyed at the end of the
    // body.
    text->addObserver(121, &recorder);
    textSetPosition(text, 10, 20);
    textSetPositionV(text, Vf(11, 21));
    textMove(text, 1, 1);
    textMoveV(text, Vf(1, 1));
    // Two setter calls and two moves give two events: a move changes the position without
    // reporting it under this event.
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1], sf::Vector2f(11, 21));
    float x = 0, y = 0;
    textGetPosition(text, &x, &y);
    // 11 + 1 + 1 = 13, and likewise 21 + 1 + 1 = 23.
    EXPECT_FLOAT_EQ(x, 13.0f);
    EXPECT_FLOAT_EQ(y, 23.0f);

    sf::Transformable parent;
    parent.setPosition(30, 20);
    text->setParent(&parent);
    // The world position is turned into a local one by taking off the parent's offset: 100 - 30 =
    // 70 here, and for the next setter 40 - 20 = 20 in y.
    textSetWorldPosition(text, 100, 50);
    EXPECT_EQ(textGetPositionV(text).getX(), 70.0f);
    textGetWorldPosition(text, &x, &y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
    textSetWorldPositionV(text, Vf(40, 40));
    EXPECT_FLOAT_EQ(textGetWorldPositionV(text).getY(), 40.0f);
    EXPECT_FLOAT_EQ(textGetPositionV(text).getY(), 20.0f);
    text->setParent(nullptr);

    textSetScale(text, 2, 3);
    textGetScale(text, &x, &y);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, 3.0f);
    textSetScaleV(text, Vf(1, 1));
    EXPECT_FLOAT_EQ(textGetScaleV(text).getX(), 1.0f);
    textSetRotation(text, 12);
    EXPECT_FLOAT_EQ(textGetRotation(text), 12.0f);
    // Rotation goes back to zero before the origin checks, since the string width they use is
    // measured with the transform applied.
    textSetRotation(text, 0);

    // No relative origin of its own: the setter changes nothing, the getter
    // divides the origin by the string width and the character size.
    textSetOrigin(text, 0, 0);
    textSetRelativeOrigin(text, 0.5f, 0.5f);
    textSetRelativeOriginV(text, Vf(0.5f, 0.5f));
    EXPECT_EQ(textGetOriginV(text).getX(), 0.0f);
    const float width = text->getStringWidth();
    ASSERT_GT(width, 0.0f);
    // The y part is 10 over the character size of 20, giving 0.5. For x the width has to be read
    // again afterwards, because moving the origin changes it.
    textSetOriginV(text, Vf(width / 4, 10));
    textGetOrigin(text, &x, &y);
    EXPECT_FLOAT_EQ(y, 10.0f);
    textGetRelativeOrigin(text, &x, &y);
    // The string width is measured with the transform, origin included.
    EXPECT_FLOAT_EQ(x, width / 4 / text->getStringWidth());
    // A width that ignored the origin would give exactly a quarter.
    EXPECT_NE(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_FLOAT_EQ(textGetRelativeOriginV(text).getY(), 0.5f);
    textUpdate(text);
    textDestroy(text);
    // Destroying null is accepted, unlike the calls in the death test below.
    textDestroy(nullptr);
}

TEST_F(FlatText, AppearanceContentAndBounds)
{
    velko::Text* text = textCreate();
    EXPECT_STREQ(textGetString(text), "");
    EXPECT_EQ(textGetCharacterSize(text), 20u);
    EXPECT_EQ(textGetColor(text), sf::Color::White);
    // The two escaped bytes are one UTF-8 character, so six bytes go in, five characters are
    // stored and the same six bytes come back.
    textSetString(text, "h\xc3\xa9llo");
    EXPECT_STREQ(textGetString(text), "h\xc3\xa9llo");
    EXPECT_EQ(text->getString().getSize(), 5u);

    textSetColor(text, colorCreate(0, 255, 0, 255));
    EXPECT_EQ(textGetColor(text), sf::Color::Green);
    // Blend mode and style are each put back after their check, so the drawing below uses the
    // plain settings.
    textSetBlendMode(text, 1);
    EXPECT_EQ(textGetBlendMode(text), 1);
    textSetBlendMode(text, 0);
    textSetStyle(text, sf::Text::Bold);
    EXPECT_EQ(textGetStyle(text), static_cast<unsigned>(sf::Text::Bold));
    textSetStyle(text, sf::Text::Regular);
    textSetCharacterSize(text, 40);
    EXPECT_EQ(textGetCharacterSize(text), 40u);

    // The text keeps this font's address, as the pointer comparison shows, so the font must stay
    // alive until textDestroy.
    sf::Font font;
    ASSERT_TRUE(font.loadFromFile(resourcetest::systemFont()));
    textSetFont(text, &font);
    EXPECT_EQ(text->getFont(), &font);
    EXPECT_EQ(textGetFont(text).getInfo().family, font.getInfo().family);

    textSetPosition(text, 20, 30);
    // Taken after the last change to font, size and position; the checks and the pixel scan below
    // rely on it staying current.
    const sf::FloatRect bounds = text->getGlobalBounds();
    // The flat getters return whole pixels, dropping the fraction.
    EXPECT_EQ(textGetWidth(text), static_cast<int>(bounds.width));
    EXPECT_EQ(textGetHeight(text), static_cast<int>(bounds.height));
    EXPECT_GT(textGetWidth(text), 0);
    velkp::Rectangle<float> rectangle = textGetBounds(text);
    // Point 0 is the top left corner and point 2 the one diagonally opposite.
    EXPECT_FLOAT_EQ(rectangle.getPoint(0).x, bounds.left);
    EXPECT_FLOAT_EQ(rectangle.getPoint(0).y, bounds.top);
    EXPECT_FLOAT_EQ(rectangle.getPoint(2).x, bounds.left + bounds.width);
    EXPECT_FLOAT_EQ(rectangle.getPoint(2).y, bounds.top + bounds.height);
    EXPECT_FLOAT_EQ(textFindCharacterPos(text, 0).getX(), 20.0f);
    EXPECT_GT(textFindCharacterPos(text, 2).getX(), textFindCharacterPos(text, 1).getX());

    {
        LeakCheckPause pause;
        windowDraw(text);
    }
    const sf::Image image = frame();
    // Counts clearly green pixels inside the bounds. The red limit would reject white text, and
    // the low threshold of 20 leaves room for blended glyph edges and differences between fonts.
    int green = 0;
    for (unsigned y = static_cast<unsigned>(bounds.top); y < bounds.top + bounds.height; ++y)
        for (unsigned x = static_cast<unsigned>(bounds.left); x < bounds.left + bounds.width; ++x)
            green += image.getPixel(x, y).g > 128 && image.getPixel(x, y).r < 64 ? 1 : 0;
    EXPECT_GT(green, 20);
    EXPECT_EQ(image.getPixel(300, 170), sf::Color::Black);
    textDestroy(text);
}

TEST(FlatTextDeathTest, NullArgumentsEndTheProgram)
{
    // In this style the child process runs the test again from its start, so the table is rebuilt
    // there before the call that dies.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    velko::Text* none = nullptr;
    float x = 0;
    const struct {
        const char* name;
        // Deferred in a lambda so that the call, and the local text some rows need, happen only in
        // the child process.
        std::function<void()> call;
        const char* expression;
    } cases[] = {
        {"set string", [&] { textSetString(none, "a"); }, "_text"},
        {"get string", [&] { textGetString(none); }, "_text"},
        {"move V", [&] { textMoveV(none, Vf()); }, "_text"},
        {"character size", [&] { textSetCharacterSize(none, 3); }, "_text"},
        {"bounds", [&] { textGetBounds(none); }, "_text"},
        {"width", [&] { textGetWidth(none); }, "_text"},
        {"font", [&] { velko::Text t; textSetFont(&t, nullptr); }, "_font"},
        {"scale x out", [&] { textGetScale(none, nullptr, &x); }, "_x"},
        {"world position y out", [&] { velko::Text t; textGetWorldPosition(&t, &x, nullptr); }, "_y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expression must match the asserted parameter name exactly. In the scale row both the
        // text and _x are null, yet _x is the one reported, so the output pointer is checked
        // before the text.
        EXPECT_DEATH(c.call(),
                     std::string("velko_c/src/velko/graphic/text:[0-9]+: .*Assertion `") + c.expression + "' failed");
    }
}

} // namespace
