/*
 * Tests the flat sprite functions: positions and the events they raise, origins, scale and texture
 * rectangles, colour and drawing, animations and flips, and the assertions that guard against null
 * pointers. Most tests run on a window fixture that also loads one red image of 64 by 32 pixels,
 * and the expected sizes and pixels follow from it. Sprites are held by a smart pointer that gives
 * them back through the flat destroy function. The null checks run in child processes, because a
 * failed assertion ends the program.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SFML/Graphics/Transformable.hpp>

#include "../../velko/tests/resourcetesthelpers.h"
#include "velko/core/event.h"
#include "velko/core/eventobserver.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"
#include "windowfixture.h"

namespace {

typedef velkp::Vector2<float> Vf;
typedef velkp::Vector2<int> Vi;

// Notes the type and coordinates of the events it receives. The cast takes the data to be a
// Vector2<float>, so it may be attached only to event types that carry one. The numbers are
// copied, so an entry does not depend on the event's data staying alive.
struct Recorder : velko::EventObserver {
    void onEvent(velko::Event& _event) override
    {
        const auto* data = static_cast<const Vf*>(_event.getData());
        seen.push_back({_event.getType(), data->getX(), data->getY()});
    }
    struct Seen {
        int type;
        float x, y;
    };
    std::vector<Seen> seen;
};

// spriteDestroy asserts on null, but unique_ptr does not call its deleter for a null pointer, so
// an empty handle is harmless.
struct SpriteDeleter {
    void operator()(velko::Sprite* _sprite) const { spriteDestroy(_sprite); }
};
typedef std::unique_ptr<velko::Sprite, SpriteDeleter> SpriteHandle;

class FlatSprite : public FlatWindow {
protected:
    void SetUp() override
    {
        FlatWindow::SetUp();
        // A skip in the base SetUp returns to this function and does not leave it, so without this
        // check the image would be loaded although the test is skipped.
        if (IsSkipped())
            return;
        imageLoad("ship", dir.image("ship.png", 64, 32, sf::Color::Red).c_str(), nullptr);
    }
    void TearDown() override
    {
        // The images are released before the base fixture is torn down, while its window is still
        // there. The sprites are locals of the tests and are gone by now.
        velko::DataManager::releaseInstance();
        FlatWindow::TearDown();
    }
    resourcetest::TempDir dir;
};

TEST_F(FlatSprite, PositionsRaiseEventsAndFollowTheParent)
{
    SpriteHandle sprite(spriteCreate());
    Recorder recorder;
    // Type 123 is watched although no step expects it: if one were raised, the count check would
    // fail.
    for (int type : {120, 121, 123})
        sprite->addObserver(type, &recorder);

    // Positions accumulate from row to row: (-5, 7) moved by (3, 4) gives (-2, 11), and then by
    // (2, -1) gives (0, 10). A 121 event carries the new position, a 120 event the offset and not
    // the result.
    const struct {
        const char* name;
        std::function<void(velko::Sprite*)> call;
        float x, y;
        std::vector<Recorder::Seen> events;
    } steps[] = {
        {"set", [](velko::Sprite* s) { spriteSetPosition(s, 10, 20); }, 10, 20, {{121, 10, 20}}},
        {"set V", [](velko::Sprite* s) { spriteSetPositionV(s, Vf(-5, 7)); }, -5, 7, {{121, -5, 7}}},
        {"move", [](velko::Sprite* s) { spriteMove(s, 3, 4); }, -2, 11, {{120, 3, 4}}},
        {"move V", [](velko::Sprite* s) { spriteMoveV(s, Vf(2, -1)); }, 0, 10, {{120, 2, -1}}},
        {"world without parent", [](velko::Sprite* s) { spriteSetWorldPosition(s, 8, 9); }, 8, 9, {{121, 8, 9}}},
        {"scale raises nothing", [](velko::Sprite* s) { spriteSetScale(s, 2, 3); }, 8, 9, {}},
        {"rotation raises nothing", [](velko::Sprite* s) { spriteRotate(s, 5); }, 8, 9, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Drops what earlier steps recorded, so the comparison covers this step alone.
        recorder.seen.clear();
        s.call(sprite.get());
        float x = 0, y = 0;
        spriteGetPosition(sprite.get(), &x, &y);
        EXPECT_FLOAT_EQ(x, s.x);
        EXPECT_FLOAT_EQ(y, s.y);
        EXPECT_FLOAT_EQ(spriteGetWorldPositionV(sprite.get()).getX(), s.x);
        // Fatal on purpose: with a different count the loop below could index past the end of
        // seen.
        ASSERT_EQ(recorder.seen.size(), s.events.size());
        for (std::size_t i = 0; i < s.events.size(); ++i) {
            EXPECT_EQ(recorder.seen[i].type, s.events[i].type);
            EXPECT_FLOAT_EQ(recorder.seen[i].x, s.events[i].x);
            EXPECT_FLOAT_EQ(recorder.seen[i].y, s.events[i].y);
        }
    }

    sf::Transformable parent;
    parent.setPosition(30, 20);
    sprite->setParent(&parent);
    // With a parent the stored position is the world position minus the parent's: 100 - 30 = 70
    // and 50 - 20 = 30. Reading the world position adds the parent back.
    spriteSetWorldPosition(sprite.get(), 100, 50);
    EXPECT_FLOAT_EQ(spriteGetPositionV(sprite.get()).getX(), 70.0f);
    EXPECT_FLOAT_EQ(spriteGetPositionV(sprite.get()).getY(), 30.0f);
    float x = 0, y = 0;
    spriteGetWorldPosition(sprite.get(), &x, &y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
    spriteSetWorldPositionV(sprite.get(), Vf(30, 30));
    EXPECT_FLOAT_EQ(spriteGetPositionV(sprite.get()).getY(), 10.0f);
    // The parent is a local declared after the sprite, so it is destroyed first. Detaching it
    // leaves the sprite without a pointer to a dead object.
    sprite->setParent(nullptr);
}

TEST_F(FlatSprite, TransformRectanglesAndOrigins)
{
    SpriteHandle sprite(spriteCreateFromImage("ship"));
    ASSERT_NE(spriteGetImage(sprite.get()), nullptr);
    Vi position, size;
    spriteGetTextureRect(sprite.get(), &position, &size);
    EXPECT_EQ(size.getX(), 64);
    EXPECT_EQ(size.getY(), 32);

    // Relative origins are fractions of the texture rectangle: 0.5 of 64 gives 32 and 0.5 of 32
    // gives 16. The pixel origin is what the plain getter returns.
    spriteSetRelativeOrigin(sprite.get(), 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(spriteGetOriginV(sprite.get()).getX(), 32.0f);
    EXPECT_FLOAT_EQ(spriteGetOriginV(sprite.get()).getY(), 16.0f);
    float fx = 0, fy = 0;
    spriteGetRelativeOrigin(sprite.get(), &fx, &fy);
    EXPECT_FLOAT_EQ(fx, 0.5f);
    EXPECT_FLOAT_EQ(spriteGetRelativeOriginV(sprite.get()).getY(), 0.5f);
    spriteSetRelativeOriginV(sprite.get(), Vf(1, 0));
    EXPECT_FLOAT_EQ(spriteGetOriginV(sprite.get()).getX(), 64.0f);
    EXPECT_FLOAT_EQ(spriteGetOriginV(sprite.get()).getY(), 0.0f);

    // The scaled size is the rectangle times the scale, 64 * 2 = 128 and 32 * 0.5 = 16. Unequal
    // factors would expose swapped axes.
    spriteSetScale(sprite.get(), 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(spriteGetScaledSize(sprite.get()).getX(), 128.0f);
    EXPECT_FLOAT_EQ(spriteGetScaledSize(sprite.get()).getY(), 16.0f);
    float sx = 0, sy = 0;
    spriteGetScale(sprite.get(), &sx, &sy);
    EXPECT_FLOAT_EQ(sx, 2.0f);
    EXPECT_FLOAT_EQ(sy, 0.5f);
    spriteSetScaleV(sprite.get(), Vf(3, 4));
    EXPECT_FLOAT_EQ(spriteGetScaleV(sprite.get()).getY(), 4.0f);

    spriteSetRotation(sprite.get(), 30.0f);
    // Rotating adds to the angle set before, 30 + 15 = 45, while spriteSetRotation replaces it.
    spriteRotate(sprite.get(), 15.0f);
    EXPECT_FLOAT_EQ(spriteGetRotation(sprite.get()), 45.0f);
    spriteSetOrigin(sprite.get(), 3, 4);
    float ox = 0, oy = 0;
    spriteGetOrigin(sprite.get(), &ox, &oy);
    EXPECT_FLOAT_EQ(ox, 3.0f);
    EXPECT_FLOAT_EQ(oy, 4.0f);
    spriteSetOriginV(sprite.get(), Vf(5, 6));
    EXPECT_FLOAT_EQ(spriteGetOriginV(sprite.get()).getY(), 6.0f);

    // The rectangle form is given by its centre and size, the texture rectangle by its top left
    // corner: centre (10, 10) with size (6, 4) starts at 10 - 3 = 7 and 10 - 2 = 8.
    const struct {
        const char* name;
        std::function<void(velko::Sprite*)> call;
        int left, top, width, height;
    } rects[] = {
        {"position and size", [](velko::Sprite* s) { spriteSetTextureRect(s, Vi(1, 2), Vi(30, 20)); }, 1, 2, 30, 20},
        {"from a rectangle's centre",
         [](velko::Sprite* s) { spriteSetTextureRectFromRectangle(s, velkp::Rectangle<int>(Vi(10, 10), Vi(6, 4))); },
         7, 8, 6, 4},
    };
    for (const auto& r : rects) {
        SCOPED_TRACE(r.name);
        r.call(sprite.get());
        spriteGetTextureRect(sprite.get(), &position, &size);
        EXPECT_EQ(position.getX(), r.left);
        EXPECT_EQ(position.getY(), r.top);
        EXPECT_EQ(size.getX(), r.width);
        EXPECT_EQ(size.getY(), r.height);
        // The way back must agree as well: point 0 lies on the left edge and point 2 on the bottom
        // one, top plus height.
        velkp::Rectangle<int> rectangle = spriteGetTextureRectangle(sprite.get());
        EXPECT_EQ(rectangle.getWidth(), r.width);
        EXPECT_EQ(rectangle.getHeight(), r.height);
        EXPECT_EQ(rectangle.getPoint(0).x, r.left);
        EXPECT_EQ(rectangle.getPoint(2).y, r.top + r.height);
    }
}

TEST_F(FlatSprite, ColourBlendAndDrawing)
{
    SpriteHandle sprite(spriteCreateFromImage("ship"));
    // An unknown key gives a sprite without an image. It can still be positioned and drawn, but
    // must leave no pixels behind.
    SpriteHandle empty(spriteCreateFromImage("unknown"));
    EXPECT_EQ(spriteGetImage(empty.get()), nullptr);

    spriteSetColor(sprite.get(), colorCreate(255, 255, 255, 255));
    spriteSetPosition(sprite.get(), 10, 10);
    spriteSetPosition(empty.get(), 100, 100);
    {
        LeakCheckPause pause;
        windowDraw(sprite.get());
        windowDraw(empty.get());
    }
    sf::Image image = frame();
    // The sprite at (10, 10) covers x from 10 to 73 and y from 10 to 41. So (40, 25) is inside,
    // (80, 25) just to the right of it, and (110, 110) lies where the empty sprite was placed.
    EXPECT_EQ(image.getPixel(40, 25), sf::Color::Red);
    EXPECT_EQ(image.getPixel(80, 25), sf::Color::Black);
    EXPECT_EQ(image.getPixel(110, 110), sf::Color::Black);

    spriteSetColor(sprite.get(), colorCreate(128, 255, 255, 255));
    EXPECT_EQ(spriteGetColor(sprite.get()), sf::Color(128, 255, 255, 255));
    // Ends with 0 so that the drawing below happens in that mode; another order would change the
    // pixel that is read.
    for (std::int32_t mode : {1, 2, 3, 0}) {
        spriteSetBlendMode(sprite.get(), mode);
        EXPECT_EQ(spriteGetBlendMode(sprite.get()), mode);
    }
    // Wipes the sprite drawn earlier, so the pixel shows nothing but the tinted drawing.
    clear();
    {
        LeakCheckPause pause;
        windowDraw(sprite.get());
    }
    image = frame();
    // The colour multiplies the image: full red times 128 / 255 gives 128, with a tolerance of 1
    // for rounding.
    EXPECT_NEAR(image.getPixel(40, 25).r, 128, 1);

    // An image handle that holds nothing leaves nothing to draw.
    spriteSetImage(sprite.get(), velko::ResourcePtr());
    Vi position, size;
    spriteGetTextureRect(sprite.get(), &position, &size);
    // Either side being zero is enough for an empty rectangle, hence the product.
    EXPECT_EQ(size.getX() * size.getY(), 0);
    spriteSetImage(sprite.get(), imageGet("ship"));
    EXPECT_NE(spriteGetImage(sprite.get()), nullptr);
}

TEST_F(FlatSprite, AnimationsAndFlips)
{
    // The frame images must exist beside the animation files before those are loaded, as the files
    // name them.
    dir.image("f0.png", 16, 8);
    dir.image("f1.png", 16, 8);
    animationLoad(dir.write("walk.anm", "Animation walk\n{\nFrames 2\n{\nf0.png -1 -1 -1 100\nf1.png -1 -1 -1 100\n}\n}\n")
                      .c_str(),
                  nullptr);
    animationLoad(dir.write("run.anm", "Animation run\n{\nFrames 1\n{\nf1.png -1 -1 -1 100\n}\n}\n").c_str(), nullptr);
    velko::Animation* walk = animationGet("walk");
    velko::Animation* run = animationGet("run");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(run, nullptr);

    SpriteHandle sprite(spriteCreateFromAnimation("walk"));
    // The cursor holds the playback state of one animation on this sprite. Creating the sprite
    // from an animation must already have started it.
    velko::AnimationCursor* walking = spriteGetAnimationCursor(sprite.get());
    ASSERT_NE(walking, nullptr);
    EXPECT_EQ(spriteGetAnimation(sprite.get()), walk);
    EXPECT_TRUE(walking->isPlaying());

    // Switching adds a cursor for the new animation and stops the old one without discarding it.
    // That is why the old cursor can still be found by name, and why switching back returns the
    // very same pointer.
    velko::AnimationCursor* running = spriteSetAnimation(sprite.get(), run);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(spriteGetAnimation(sprite.get()), run);
    EXPECT_FALSE(walking->isPlaying());
    EXPECT_EQ(spriteFindAnimationCursor(sprite.get(), "walk"), walking);
    EXPECT_EQ(spriteFindAnimationCursor(sprite.get(), "jump"), nullptr);
    EXPECT_EQ(spriteSetAnimation(sprite.get(), walk), walking);

    // The speed belongs to one cursor, picked by animation name, even when another animation is
    // current: run changes while walk stays at 1. A name without a cursor is ignored.
    spriteSetAnimationSpeed(sprite.get(), "run", 2.5f);
    EXPECT_FLOAT_EQ(running->getSpeed(), 2.5f);
    EXPECT_FLOAT_EQ(walking->getSpeed(), 1.0f);
    spriteSetAnimationSpeed(sprite.get(), "jump", 3.0f);
    EXPECT_FLOAT_EQ(walking->getSpeed(), 1.0f);

    // A model key that names no model changes nothing.
    EXPECT_EQ(spriteSetAnimationModel(sprite.get(), "none"), walking);
    EXPECT_EQ(spriteGetAnimationModel(sprite.get()), nullptr);
    spriteUpdateAnimation(sprite.get());

    // The two flips are given opposite values, so a function that set or read the wrong axis would
    // be noticed.
    for (bool flip : {true, false}) {
        spriteSetFlipX(sprite.get(), flip);
        spriteSetFlipY(sprite.get(), !flip);
        EXPECT_EQ(spriteGetFlipX(sprite.get()), flip);
        EXPECT_EQ(spriteGetFlipY(sprite.get()), !flip);
    }

    // Captures standard output just around the creation, to compare the message exactly. The
    // sprite is still created, with neither cursor nor animation.
    testing::internal::CaptureStdout();
    SpriteHandle missing(spriteCreateFromAnimation("jump"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sprite made from an animation that is not loaded : jump\n");
    EXPECT_EQ(spriteGetAnimationCursor(missing.get()), nullptr);
    EXPECT_EQ(spriteGetAnimation(missing.get()), nullptr);
}

// A plain TEST without the window fixture, since the calls fail before anything is drawn.
TEST(FlatSpriteDeathTest, NullArgumentsEndTheProgram)
{
    // Makes the child process start the test program afresh instead of continuing from a plain
    // fork, which is unreliable once other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    velko::Sprite* none = nullptr;
    float x = 0;
    Vi v;
    // The expression names the argument whose check must fail first. In the scale and rectangle
    // cases the sprite is null as well, yet "_x", "_y", "_position" or "_size" is expected, so the
    // output pointers are checked before the sprite.
    const struct {
        const char* name;
        std::function<void()> call;
        const char* expression;
    } cases[] = {
        {"destroy", [&] { spriteDestroy(none); }, "_sprite"},
        {"set position", [&] { spriteSetPosition(none, 1, 2); }, "_sprite"},
        {"move V", [&] { spriteMoveV(none, Vf()); }, "_sprite"},
        {"set scale", [&] { spriteSetScale(none, 1, 1); }, "_sprite"},
        {"set image", [&] { spriteSetImage(none, velko::ResourcePtr()); }, "_sprite"},
        {"relative origin", [&] { spriteSetRelativeOrigin(none, 0.5f, 0.5f); }, "_sprite"},
        {"update", [&] { spriteUpdateAnimation(none); }, "_sprite"},
        {"scale x out", [&] { spriteGetScale(none, nullptr, &x); }, "_x"},
        {"scale y out", [&] { spriteGetScale(none, &x, nullptr); }, "_y"},
        {"world position x out", [&] { velko::Sprite s; spriteGetWorldPosition(&s, nullptr, &x); }, "_x"},
        {"relative origin y out", [&] { velko::Sprite s; spriteGetRelativeOrigin(&s, &x, nullptr); }, "_y"},
        {"rect position out", [&] { spriteGetTextureRect(none, nullptr, &v); }, "_position"},
        {"rect size out", [&] { spriteGetTextureRect(none, &v, nullptr); }, "_size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Matches the source path and the text of the failed assertion, so a crash for another
        // reason does not pass. The sprite functions must be built with assertions on; with NDEBUG
        // defined assert does nothing and the expected message would not appear.
        EXPECT_DEATH(c.call(), std::string("velko_c/src/velko/graphic/sprite:[0-9]+: .*Assertion `") + c.expression +
                                   "' failed");
    }
}

} // namespace
