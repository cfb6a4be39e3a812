/*
 * Checks how a sprite draws, moves, animates and passes through script text, comparing rendered
 * pixels, recorded events and written strings with fixed expectations. Helper images colour each
 * texel with its own coordinates, so a rendered pixel tells which texel was sampled. The first
 * fixture shares one render texture among its tests and empties the data manager after each; the
 * second builds on it with the script manager, the engine's script types and a temporary folder
 * holding a small picture. The last tests read scripts as a deferring thread would, then activate
 * the sprites as the main thread, so the two halves of the work can be observed apart.
 */
#include "velko/graphic/sprite.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>


#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include "utils/scriptmanager.h"
#include "velko/core/eventmanager.h"
#include "velko/core/eventobserver.h"
#include "velko/core/inputmanager.h"
#include "velko/core/scripttypes.h"
#include "velko/core/sfmlmanager.h"
#include "drawtesthelpers.h"
#include "resourcetesthelpers.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/animation/basics/spritesheetframe.h"
#include "velko/graphic/color.h"
#include "velko/graphic/image.h"
#include "velko/graphic/shape.h"
#include "velko/resources/datamanager.h"

namespace {

// Texels made by texel() have no blue, so a fully blue pixel can only be background and never a
// drawn coordinate.
const sf::Color kBackground(0, 0, 255, 255);


// The colour of texel (x, y) of a coordinate texture: red x, green y.
sf::Color texel(int _x, int _y)
{
    // The casts keep a coordinate exact only from 0 to 255; the largest sheet here is 128 texels
    // wide, so no two of its texels share a colour.
    return sf::Color(static_cast<sf::Uint8>(_x), static_cast<sf::Uint8>(_y), 0, 255);
}

// An image whose texels encode their own coordinates.
velko::ResourcePtr coordinateImage(const std::string& _name, unsigned _width, unsigned _height)
{
    sf::Image pixels;
    pixels.create(_width, _height);
    for (unsigned y = 0; y < _height; ++y)
        for (unsigned x = 0; x < _width; ++x)
            pixels.setPixel(x, y, texel(static_cast<int>(x), static_cast<int>(y)));
    auto* image = new velko::Image(_name, "");
    image->loadFromImage(pixels);
    return velko::ResourcePtr(static_cast<velko::Resource*>(image));
}

// Where a cell lies on its sheet, how large it was before its empty border was trimmed, and where
// the trimmed part sits inside that full size. For a rotated cell, width and height are those of
// the upright picture, not of the area it covers on the sheet.
struct CellSpec {
    int x, y, width, height;
    int fullWidth, fullHeight;
    int offsetX, offsetY;
    float rotation;
};

// A region of _sheet described by _cell.
velko::ResourcePtr region(const velko::ResourcePtr& _sheet, const CellSpec& _cell)
{
    auto* frame = new velko::SpriteSheetFrame();
    frame->setName("cell");
    frame->setPosition(velkp::Vector2<int>(_cell.x, _cell.y));
    frame->setSize(velkp::Vector2<int>(_cell.width, _cell.height));
    frame->setOriginalSize(velkp::Vector2<int>(_cell.fullWidth, _cell.fullHeight));
    frame->setOffset(velkp::Vector2<int>(_cell.offsetX, _cell.offsetY));
    frame->setRotated(_cell.rotation);
    // The rectangle follows from the position, size and rotation, so it is updated after they are
    // set.
    frame->updateTextureRect();
    frame->setImage(_sheet);
    auto* image = new velko::Image(velko::resourceToImage(_sheet), frame);
    return velko::ResourcePtr(static_cast<velko::Resource*>(image));
}

// An animation of _count frames of 100 ms, each the whole of its image.
struct TestAnimation {
    TestAnimation(const std::string& _name, const std::vector<velko::ResourcePtr>& _images)
    {
        animation = new velko::Animation();
        animation->setName(_name);
        animation->setLoops(-1);
        for (std::size_t i = 0; i < _images.size(); ++i) {
            auto* frame = new velko::AnimationFrame();
            frame->setPause(100.0f);
            frame->setImage(_images[i]);
            sf::Vector2u size = velko::resourceToImage(_images[i])->getSize();
            frame->setTextureRect(sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y)));
            animation->addFrame(static_cast<int>(i), frame);
        }
    }
    // This struct has no destructor and never deletes the animation; the tests hand it to the data
    // manager or to a sprite.
    velko::Animation* animation;
};

// Keeps the type and the vector of each event in order of arrival. The payload is cast without a
// check, so register it only for events that carry a Vector2<float>.
struct Recorder : velko::EventObserver {
    void onEvent(velko::Event& _event) override
    {
        const auto* data = static_cast<const velkp::Vector2<float>*>(_event.getData());
        seen.push_back({_event.getType(), data->getX(), data->getY()});
    }
    struct Seen {
        int type;
        float x, y;
        // Exact float comparison is enough because the tests use small whole numbers, which a
        // float holds exactly.
        bool operator==(const Seen& _o) const { return type == _o.type && x == _o.x && y == _o.y; }
    };
    std::vector<Seen> seen;
};

sf::Vector2i offsetOf(const velko::Sprite& _sprite)
{
    velkp::Vector2<int> offset = _sprite.getSheetOffset();
    return sf::Vector2i(offset.getX(), offset.getY());
}

// Every test needs a graphics context (textures); the drawing tests also
// use the window manager's render texture.
class SpriteTest : public ::testing::Test {
protected:
    // Being inherited, this runs once for each of the two suites, so the window is opened and
    // closed twice in a full run. Without a display it leaves s_created false and SetUp skips the
    // tests.
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
            return;
        s_texture = openTestRenderTexture();
        s_created = s_texture != nullptr;
    }
    static void TearDownTestSuite()
    {
        // The data manager goes before the window, while the textures of its images still have a
        // graphics context. The render texture is only forgotten here, not deleted.
        s_texture = nullptr;
        velko::DataManager::releaseInstance();
        closeTestWindow();
    }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        // A missing display skips the test, but a display on which the texture could not be opened
        // is a failure.
        ASSERT_TRUE(s_created);
    }
    void TearDown() override
    {
        // The data manager is shared by the tests: without this, a name such as "walk" registered
        // by one test would still be taken in the next.
        velko::DataManager::getInstance()->releaseAll();
        velko::DataManager::getInstance()->deleteUnloadedResources();
    }

    // Drawing is not free of side effects: a sprite with a playing animation advances by the
    // current frame step on each call, which the animation tests rely on.
    static sf::Image render(const velko::Sprite& _sprite)
    {
        LeakCheckPause pause;
        s_texture->clear(kBackground);
        s_texture->draw(_sprite);
        // A render texture has to be finished with display() before its contents are read back.
        s_texture->display();
        return s_texture->getTexture().copyToImage();
    }

    // Steps the window manager's clock by _seconds.
    static void tick(float _seconds)
    {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        // The step stays in force after this call, so several draws after one tick each advance by
        // the same _seconds.
        manager->setFixedFrameStep(_seconds);
        manager->tick();
    }

    static sf::RenderTexture* s_texture;
    static bool s_created;
};

sf::RenderTexture* SpriteTest::s_texture = nullptr;
bool SpriteTest::s_created = false;

// Each case is drawn on a cleared background. Nine pixels inside the quad, from three columns and
// three rows, must show the texels the case predicts, and the pixels just beyond its edges must
// still be background. Together they pin position, size, flip and rotation.
TEST_F(SpriteTest, QuadSamplesTheRightTexels)
{
    velko::ResourcePtr sheet = coordinateImage("sheet", 128, 128);
    // Each case: how the sprite is set up, where the drawn quad lies
    // (left, top, width, height) and which texel a pixel inside shows.
    struct Case {
        const char* name;
        std::function<void(velko::Sprite&)> setup;
        sf::IntRect quad;
        // Takes a pixel of the rendered image, not one relative to the quad, which is why the
        // lambdas subtract the quad's left and top themselves.
        std::function<sf::Vector2i(int, int)> texelAt;
    };
    // The 64 by 64 cell keeps 4 empty columns on the left and 64 - 4 - 50 = 10 on the right, with
    // 6 empty rows above and 64 - 6 - 52 = 6 below. A horizontal flip therefore moves the drawn
    // part from x 4 to x 10.
    const CellSpec trimmed{10, 20, 50, 52, 64, 64, 4, 6, 0.0f};
    // On the sheet this cell covers 40 by 30 texels from (10, 20). Going down the upright picture
    // moves right on the sheet, and going right moves up: pixel (0, 0) shows texel (10, 49) and
    // pixel (29, 39) shows texel (49, 20).
    const CellSpec rotated{10, 20, 30, 40, 30, 40, 0, 0, -90.0f};
    const Case cases[] = {
        {"plain image", [&](velko::Sprite& s) { s.setImage(coordinateImage("plain", 40, 30)); },
         sf::IntRect(0, 0, 40, 30), [](int x, int y) { return sf::Vector2i(x, y); }},
        {"plain image, flipped x",
         [&](velko::Sprite& s) {
             s.setImage(coordinateImage("plain", 40, 30));
             s.setFlipX(true);
         },
         sf::IntRect(0, 0, 40, 30), [](int x, int y) { return sf::Vector2i(39 - x, y); }},
        {"plain image, flipped y",
         [&](velko::Sprite& s) {
             s.setImage(coordinateImage("plain", 40, 30));
             s.setFlipY(true);
         },
         sf::IntRect(0, 0, 40, 30), [](int x, int y) { return sf::Vector2i(x, 29 - y); }},
        {"trimmed cell", [&](velko::Sprite& s) { s.setImage(region(sheet, trimmed)); },
         sf::IntRect(4, 6, 50, 52), [](int x, int y) { return sf::Vector2i(10 + x - 4, 20 + y - 6); }},
        {"trimmed cell, flipped x",
         [&](velko::Sprite& s) {
             // The border is mirrored along with the texels: the quad starts at x 10, where pixel
             // 10 shows texel column 59, and ends at pixel 59, which shows column 10.
             s.setImage(region(sheet, trimmed));
             s.setFlipX(true);
         },
         sf::IntRect(10, 6, 50, 52), [](int x, int y) { return sf::Vector2i(10 + 49 - (x - 10), 20 + y - 6); }},
        {"trimmed cell, centred",
         [&](velko::Sprite& s) {
             s.setImage(region(sheet, trimmed));
             // The relative origin is taken from the full 64 by 64 cell, not from the trimmed
             // part: the cell starts at 100 - 32 = 68 and 60 - 32 = 28, and the offset (4, 6)
             // brings the quad to (72, 34).
             s.setRelativeOrigin(velkp::Vector2<float>(0.5f, 0.5f));
             s.setPosition(100, 60);
         },
         sf::IntRect(72, 34, 50, 52), [](int x, int y) { return sf::Vector2i(10 + x - 72, 20 + y - 34); }},
        {"rotated cell", [&](velko::Sprite& s) { s.setImage(region(sheet, rotated)); },
         sf::IntRect(0, 0, 30, 40), [](int x, int y) { return sf::Vector2i(10 + y, 49 - x); }},
        {"rotated cell, flipped x",
         [&](velko::Sprite& s) {
             s.setImage(region(sheet, rotated));
             // The flip applies to the upright picture, so on the sheet it reverses rows: pixel
             // (0, 0) shows texel (10, 20) instead of (10, 49).
             s.setFlipX(true);
         },
         sf::IntRect(0, 0, 30, 40), [](int x, int y) { return sf::Vector2i(10 + y, 20 + x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velko::Sprite sprite;
        c.setup(sprite);
        sf::Image image = render(sprite);
        const sf::IntRect& q = c.quad;
        // Corners and centre inside the quad.
        const int xs[] = {q.left, q.left + q.width - 1, q.left + q.width / 2};
        const int ys[] = {q.top, q.top + q.height - 1, q.top + q.height / 2};
        for (int x : xs) {
            for (int y : ys) {
                sf::Vector2i t = c.texelAt(x, y);
                EXPECT_EQ(image.getPixel(x, y), texel(t.x, t.y)) << "pixel " << x << ", " << y;
            }
        }
        // Just outside the quad.
        if (q.left > 0) {
            // A quad that starts at 0 has no pixel before it, and getPixel() does not accept
            // coordinates outside the image.
            EXPECT_EQ(image.getPixel(q.left - 1, q.top + 1), kBackground);
        }
        if (q.top > 0) {
            EXPECT_EQ(image.getPixel(q.left + 1, q.top - 1), kBackground);
        }
        // These two reads have no guard, so the render texture must reach beyond every quad. The
        // centred case reads furthest, at column 72 + 50 = 122 and row 34 + 52 = 86.
        EXPECT_EQ(image.getPixel(q.left + q.width, q.top + 1), kBackground);
        EXPECT_EQ(image.getPixel(q.left + 1, q.top + q.height), kBackground);
    }
}

TEST_F(SpriteTest, ColourBlendModeAndVisibility)
{
    velko::Sprite sprite(coordinateImage("plain", 40, 30));
    sprite.setColor(sf::Color(255, 255, 255, 255));
    sprite.setBlendMode(1);
    // Mode 1 adds to what is there: texel (20, 10, 0) on the blue background gives (20, 10, 255).
    EXPECT_EQ(render(sprite).getPixel(20, 10), sf::Color(20, 10, 255, 255));
    sprite.setBlendMode(0);
    sprite.setColor(sf::Color(255, 0, 255, 255));
    // Mode 0 covers the background when the texel is opaque, so the blue is gone, and the sprite's
    // colour multiplies the texel: green 10 times 0 gives 0.
    EXPECT_EQ(render(sprite).getPixel(20, 10), sf::Color(20, 0, 0, 255));
    sprite.setVisible(false);
    EXPECT_EQ(render(sprite).getPixel(20, 10), kBackground);
    sprite.setVisible(true);
    // The sprite is made visible again first, so that the empty picture below comes from the
    // missing image and not from the hidden state.
    sprite.setImage(velko::ResourcePtr());
    EXPECT_EQ(render(sprite).getPixel(20, 10), kBackground);
    EXPECT_EQ(sprite.getTexture(), nullptr);
    EXPECT_EQ(sprite.getWidth(), 0);
    EXPECT_FALSE(sprite.getBounds().get());
}

TEST_F(SpriteTest, GeometryQueries)
{
    velko::Sprite sprite(coordinateImage("plain", 32, 16));
    sprite.setPosition(100, 50);
    sprite.setScale(3.0f, 2.0f);
    sprite.setOrigin(5, 5);
    auto bounds = sprite.getBounds();
    ASSERT_TRUE(bounds.get());
    float width = 0;
    float height = 0;
    // The bounds ignore the scale of (3, 2) and the origin of (5, 5): the size stays that of the
    // image and the centre is the sprite's position.
    bounds->getSize(width, height);
    EXPECT_FLOAT_EQ(width, 32);
    EXPECT_FLOAT_EQ(height, 16);
    EXPECT_FLOAT_EQ(bounds->getCenter().x, 100);
    EXPECT_FLOAT_EQ(bounds->getCenter().y, 50);
    EXPECT_EQ(sprite.getWidth(), 32);
    EXPECT_EQ(sprite.getHeight(), 16);

    sprite.setRelativeOrigin(velkp::Vector2<float>(0.5f, 0.5f));
    sf::FloatRect world = sprite.getWorldRect();
    // Unlike the bounds, the world rectangle takes in scale and origin: 32 * 3 = 96 wide and 16 *
    // 2 = 32 high, with half of each lying before the position (100, 50).
    EXPECT_FLOAT_EQ(world.width, 96);
    EXPECT_FLOAT_EQ(world.height, 32);
    EXPECT_FLOAT_EQ(world.left, 100 - 48);
    EXPECT_FLOAT_EQ(world.top, 50 - 16);

    velko::Sprite empty;
    EXPECT_EQ(empty.getWorldRect(), sf::FloatRect(0, 0, 0, 0));
    EXPECT_EQ(empty.getWidth(), 0);

    sprite.setReferencePoint(110, 55, velko::PositionWorld);
    // The local reference point is the plain distance from the position, 110 - 100 = 10; neither
    // the scale of 3 nor the centred origin changes it.
    EXPECT_FLOAT_EQ(sprite.getReferencePoint(velko::PositionLocal).getX(), 10);
    EXPECT_FLOAT_EQ(sprite.getReferencePoint(velko::PositionWorld).getY(), 55);
}

TEST_F(SpriteTest, TransformEvents)
{
    velko::Sprite sprite;
    sf::Transformable parent;
    parent.setPosition(30, 10);
    sprite.setParent(&parent);
    Recorder recorder;
    sprite.addObserver(velko::GraphicMoved, &recorder);
    sprite.addObserver(velko::GraphicPositionSet, &recorder);
    sprite.addObserver(velko::GraphicScaled, &recorder);
    sprite.setPosition(velkp::Vector2<float>(100, 100), velko::PositionWorld);
    // The parent stands at (30, 10), so the world position (100, 100) is stored as (70, 90)
    // relative to it.
    EXPECT_EQ(sprite.getPosition(velko::PositionLocal).getX(), 70);
    sprite.move(1, 2);
    sprite.setScale(velkp::Vector2<float>(2, 3));
    // One event for each call, in call order. The first carries the world position as it was
    // passed, not the stored local one, and setting a position does not raise a move event as
    // well.
    const std::vector<Recorder::Seen> expected = {{121, 100, 100}, {120, 1, 2}, {123, 2, 3}};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(sprite.sf::Sprite::getPosition(), sf::Vector2f(71, 92));
    // The recorder is declared after the sprite and so destroyed before it; without these calls
    // the sprite would be left with a dangling observer.
    sprite.removeObserver(velko::GraphicMoved, &recorder);
    sprite.removeObserver(velko::GraphicPositionSet, &recorder);
    sprite.removeObserver(velko::GraphicScaled, &recorder);
}

TEST_F(SpriteTest, AnimationsPlayByNameAndAdvanceInDraw)
{
    // The three images differ in width, so the width of the texture rectangle tells which frame is
    // showing.
    velko::ResourcePtr a = coordinateImage("a", 10, 10);
    velko::ResourcePtr b = coordinateImage("b", 20, 10);
    velko::ResourcePtr c = coordinateImage("c", 30, 10);
    TestAnimation walk("walk", {a, b, c});
    TestAnimation idle("idle", {c});
    velko::DataManager* data = velko::DataManager::getInstance();
    ASSERT_TRUE(data->addAnimation("walk", walk.animation));
    ASSERT_TRUE(data->addAnimation("idle", idle.animation));

    velko::Sprite sprite;
    ASSERT_NE(sprite.setAnimationByName("walk"), nullptr);
    EXPECT_EQ(sprite.getWidth(), 10);
    EXPECT_EQ(sprite.getTextureRect().width, 10);
    // A sprite without a layer advances once per draw call.
    tick(0.101f);
    // The step of 101 ms is just longer than a frame's 100 ms, and the clock is not ticked between
    // the draws: each draw adds one more step and moves on by one frame, 0 to 1 to 2.
    render(sprite);
    EXPECT_EQ(sprite.getAnimationCursor()->getCurrentFrame(), 1);
    render(sprite);
    EXPECT_EQ(sprite.getAnimationCursor()->getCurrentFrame(), 2);
    EXPECT_EQ(sprite.getTextureRect().width, 30);
    // Not updatable: drawing does not advance.
    sprite.setUpdatable(false);
    render(sprite);
    EXPECT_EQ(sprite.getAnimationCursor()->getCurrentFrame(), 2);
    sprite.setUpdatable(true);

    // An unknown name writes its line and keeps the current animation,
    // which plays afterwards even if it was paused.
    sprite.pauseAnimation();
    testing::internal::CaptureStdout();
    velko::AnimationCursor* kept = sprite.setAnimationByName("nothing");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No animation found with name nothing\n");
    EXPECT_EQ(kept, sprite.findAnimationCursor("walk"));
    EXPECT_TRUE(kept->isPlaying());

    // Playing by name again restarts; playing the animation resumes.
    sprite.setAnimationByName("idle");
    EXPECT_EQ(sprite.getAnimationName(), "idle");
    EXPECT_FALSE(kept->isPlaying());
    sprite.setAnimationByName("walk");
    // The sprite kept the cursor of "walk" while "idle" played, so the same object comes back. It
    // had stopped at frame 2, and playing by name set it to frame 0.
    EXPECT_EQ(sprite.getAnimationCursor(), kept);
    EXPECT_EQ(kept->getCurrentFrame(), 0);
    EXPECT_EQ(sprite.getTextureRect().width, 10);
    render(sprite);
    EXPECT_EQ(kept->getCurrentFrame(), 1);
    // Switching away and back by pointer leaves the cursor at frame 1, where playing by name would
    // have sent it back to 0.
    sprite.setAnimation(idle.animation);
    sprite.setAnimation(walk.animation);
    EXPECT_EQ(kept->getCurrentFrame(), 1);

    // A copy plays a cursor of its own from the same frame.
    velko::Sprite copy(sprite);
    ASSERT_NE(copy.getAnimationCursor(), nullptr);
    EXPECT_NE(copy.getAnimationCursor(), kept);
    EXPECT_EQ(copy.getAnimationCursor()->getCurrentFrame(), 1);
    EXPECT_EQ(copy.getTexture(), sprite.getTexture());

    // A model maps a key to its animation names.
    auto* model = new velko::AnimationModel();
    model->setName("hero");
    model->setParameter("run", "walk");
    ASSERT_TRUE(data->addAnimationModel("hero", model));
    velko::Sprite modelled(model, "run");
    ASSERT_NE(modelled.getAnimationCursor(), nullptr);
    EXPECT_EQ(modelled.getAnimation(), walk.animation);
    // With a model the cursor is filed under the model's key "run", not under the animation's own
    // name "walk".
    EXPECT_EQ(modelled.findAnimationCursor("run"), modelled.getAnimationCursor());
    // Sets the shared clock's step to zero, so that draws in later tests do not advance by this
    // test's 101 ms.
    tick(0.0f);
}

TEST_F(SpriteTest, AnimationsThatAreNotLoadedGiveAnEmptySprite)
{
    testing::internal::CaptureStdout();
    // The cast selects the constructor that takes an animation pointer. A null one must give an
    // empty sprite and a line of output, not a crash.
    velko::Sprite fromNull(static_cast<velko::Animation*>(nullptr));
    std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fromNull.getAnimationCursor(), nullptr);
    EXPECT_EQ(fromNull.getTexture(), nullptr);
    EXPECT_NE(line.find("(null)"), std::string::npos);

    // The model lives on the stack, so a sprite must not delete a model given to its constructor.
    // Declared before the sprite, it also outlives it.
    velko::AnimationModel model;
    model.setParameter("run", "ghost");
    testing::internal::CaptureStdout();
    velko::Sprite fromModel(&model, "run");
    line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fromModel.getAnimationCursor(), nullptr);
    EXPECT_EQ(fromModel.getTexture(), nullptr);
    EXPECT_NE(line.find("ghost"), std::string::npos);
    // The failed lookup must be reported once, not repeated by each step of the construction.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

TEST_F(SpriteTest, DebugFrameAndScaleGrid)
{
    velko::Sprite sprite(coordinateImage("plain", 40, 30));
    sprite.setPosition(0, 10);
    sprite.setDebugFrame(true);
    ASSERT_EQ(sprite.getDebugFrame().size(), 4u);
    // Switching the frame on twice must not add a second set of four edges.
    sprite.setDebugFrame(true);
    EXPECT_EQ(sprite.getDebugFrame().size(), 4u);
    // The top edge runs from (1, 10) to (40, 10): x 0 is cut to 1.
    const velko::Shape* top = sprite.getDebugFrame().front();
    const sf::Transform& toWorld = top->getTransform();
    // An edge is drawn as a thin four-cornered shape. Points 0 and 3 are the corners of one end
    // and 1 and 2 those of the other, so the mean of each pair lies on the middle line, whatever
    // the thickness.
    sf::Vector2f start = (toWorld.transformPoint(top->getPoint(0)) + toWorld.transformPoint(top->getPoint(3))) / 2.0f;
    sf::Vector2f end = (toWorld.transformPoint(top->getPoint(1)) + toWorld.transformPoint(top->getPoint(2))) / 2.0f;
    EXPECT_NEAR(start.x, 1.0f, 1e-4f);
    EXPECT_NEAR(start.y, 10.0f, 1e-4f);
    EXPECT_NEAR(end.x, 40.0f, 1e-4f);
    EXPECT_NEAR(end.y, 10.0f, 1e-4f);
    EXPECT_EQ(top->getCenterColor(), velko::Color(0, 255, 0, 255));

    velko::DataManager* data = velko::DataManager::getInstance();
    // No grid has been set yet in this test, so nothing is snapped, and a call that does nothing
    // leaves the debug frame in place.
    EXPECT_FALSE(sprite.snapToScaleGrid());
    EXPECT_EQ(sprite.getDebugFrame().size(), 4u);
    data->setScale(16.0f, 7.0f);
    EXPECT_TRUE(sprite.snapToScaleGrid());
    // 40 / 16 -> 2 cells of 16 = 32; 30 / 7 -> 4 cells of 7 = 28.
    EXPECT_FLOAT_EQ(sprite.getScale().x, 32.0f / 40.0f);
    EXPECT_FLOAT_EQ(sprite.getScale().y, 28.0f / 30.0f);
    // A successful snap changes the scale, and the edges drawn for the old size are dropped.
    EXPECT_TRUE(sprite.getDebugFrame().empty());
    data->setScale(64.0f, 64.0f);
    sprite.setScale(1.0f, 1.0f);
    EXPECT_TRUE(sprite.snapToScaleGrid());
    // The image is narrower than one grid cell: the result is one whole cell, 64 / 40 = 1.6, and
    // never a scale of zero.
    EXPECT_FLOAT_EQ(sprite.getScale().x, 64.0f / 40.0f);
    // The grid belongs to the shared data manager, so it must not carry over into later tests.
    data->setScale(1.0f, 1.0f);
}

TEST_F(SpriteTest, FlipsAndTheSheetOffset)
{
    velko::ResourcePtr sheet = coordinateImage("sheet", 128, 128);
    const CellSpec trimmed{10, 20, 50, 52, 64, 64, 4, 6, 0.0f};
    velko::Sprite sprite(region(sheet, trimmed));
    EXPECT_EQ(offsetOf(sprite), sf::Vector2i(4, 6));
    // A region draws from its sheet's own texture; no copy of the cell's pixels is made.
    EXPECT_EQ(sprite.getTexture(), velko::resourceToImage(sheet));
    // The script key sets the flag without refreshing the offset.
    sprite.setParameter("flipX", "1");
    EXPECT_TRUE(sprite.isFlippedX());
    EXPECT_EQ(offsetOf(sprite), sf::Vector2i(4, 6));
    // The flag is already set here, yet the offset must change from 4 to 64 - 50 - 4 = 10. A
    // setter that returned early on an unchanged flag would break this.
    sprite.setFlipX(true);
    EXPECT_EQ(offsetOf(sprite), sf::Vector2i(10, 6));
    sprite.setFlipY(true);
    // The border is 6 rows above and 64 - 52 - 6 = 6 below, so a vertical flip gives the same
    // offset.
    EXPECT_EQ(offsetOf(sprite), sf::Vector2i(10, 6));
    sprite.setFlipX(false);
    EXPECT_EQ(offsetOf(sprite), sf::Vector2i(4, 6));

    velko::Sprite plain(coordinateImage("plain", 40, 30));
    // A plain image has no trimmed border to mirror, so both flips leave its offset at zero.
    plain.setFlipX(true);
    plain.setFlipY(true);
    EXPECT_EQ(offsetOf(plain), sf::Vector2i(0, 0));
}

TEST_F(SpriteTest, ScriptChildren)
{
    velko::Sprite sprite;
    auto* model = new velko::AnimationModel();
    sprite.addChild("AnimationModel", model);
    EXPECT_EQ(sprite.getAnimationModel(), model);
    // A child of another type under the same key does not keep the earlier model: the failed
    // conversion leaves the sprite with none.
    sprite.addChild("AnimationModel", new velko::Color());
    EXPECT_EQ(sprite.getAnimationModel(), nullptr);

    TestAnimation walk("walk", {coordinateImage("a", 6, 5)});
    sprite.addChild("Animation", walk.animation);
    EXPECT_EQ(sprite.getAnimation(), walk.animation);
    EXPECT_EQ(sprite.getWidth(), 6);

    // The copy has its own playing state, so clearing the source's animations must not stop the
    // copy's.
    velko::Sprite copy(sprite);
    sprite.clearAnimations();
    EXPECT_EQ(copy.getAnimation(), walk.animation);
}

// ---- script form ----

class SpriteScriptTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // GTEST_SKIP() returns only from the base SetUp, so the skip has to be looked for here
        // before anything is created.
        if (IsSkipped())
            return;
        ScriptManager::getInstance()->init();
        velko::registerEngineScriptTypes(*ScriptManager::getInstance());
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("sprite_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_png = (m_dir / "cell.png").string();
        sf::Image pixels;
        // The width of 8 is how the tests below recognise this picture; the others they load are 4
        // wide or less.
        pixels.create(8, 4, sf::Color::Red);
        ASSERT_TRUE(pixels.saveToFile(m_png));
    }
    void TearDown() override
    {
        // The base class empties the data manager first, while the script manager and its
        // templates still exist. This also runs after a skipped SetUp, when m_dir is still empty,
        // so the removal below takes an error code rather than throwing.
        SpriteTest::TearDown();
        ScriptManager::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Templates read on this thread: "regionT", the region "r" (1, 1, 3, 2)
    // of an atlas of cell.png, and "plainT", an empty one.
    void readRegionAndPlainTemplates()
    {
        const std::string atlas = (m_dir / "cells.txt").string();
        // The region's 3 by 2 texels from (1, 1) lie inside the 8 by 4 picture. The atlas names
        // cell.png without a folder; the two files lie side by side in m_dir.
        std::ofstream(atlas) << "\ncell.png\nformat: RGBA8888\nr\n  xy: 1, 1\n  size: 3, 2\n  orig: 3, 2\n  index: -1\n";
        ASSERT_EQ(velko::DataManager::getInstance()->loadImage("cells.txt", atlas, nullptr, false, "General"), 1);
        std::istringstream templates("template Sprite regionT\n{\nimageName r\n}\ntemplate Sprite plainT\n{\n}\n");
        ScriptManager::getInstance()->loadScriptStream(templates, "templates");
    }

    static std::unique_ptr<velko::Sprite> readBlock(const std::string& _body)
    {
        // The text starts after the opening brace, as readSprite() fills a sprite that already
        // exists. The callers supply the closing brace, except for the one that tests its absence.
        auto sprite = std::make_unique<velko::Sprite>();
        std::istringstream in(_body);
        velko::readSprite(in, *sprite);
        return sprite;
    }

    std::filesystem::path m_dir;
    std::string m_png;
};

TEST_F(SpriteScriptTest, AMissingImageFileIsReported)
{
    resourcetest::LogCapture log;
    const std::string missing = (m_dir / "gone.png").string();
    auto sprite = readBlock("filename " + missing + "\n}\n");
    EXPECT_EQ(sprite->getTextureImage(), nullptr);
    EXPECT_EQ(resourcetest::LogCapture::text(), "Sprite : image file \"" + missing + "\" not found\n");
    // The captured text is shared and keeps growing, so it is emptied before the check that an
    // existing file reports nothing.
    resourcetest::LogCapture::text().clear();
    readBlock("filename " + m_png + "\n}\n");
    EXPECT_EQ(resourcetest::LogCapture::text(), "");
}

TEST_F(SpriteScriptTest, ReadingBlocks)
{
    auto first = readBlock("filename " + m_png + "\nposition { x 10 y 20 }\n}\n");
    EXPECT_EQ(first->getWidth(), 8);
    EXPECT_EQ(first->getScriptPosition().getX(), 10);
    EXPECT_EQ(first->sf::Sprite::getPosition(), sf::Vector2f(10, 20));
    // A file named before the position is loaded at once and leaves no pending name behind.
    EXPECT_EQ(first->getPendingFile(), "");

    auto later = readBlock("position { x 1 y 2 }\nfilename " + m_png + "\nflipX 1\n}\n");
    EXPECT_EQ(later->getWidth(), 8);
    // Named after the position, the same file still shows its picture, but its name is also kept
    // as pending.
    EXPECT_EQ(later->getPendingFile(), m_png);
    EXPECT_TRUE(later->isFlippedX());

    auto missing = readBlock("filename no_such_file.png\n}\n");
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getPendingFile(), "no_such_file.png");

    auto word = readBlock("position { x 0 y 0 }\nflipX yes\nflipY 3\nanimStartFrame 2\n}\n");
    // Flags are read as numbers: a word such as "yes" counts as 0, and a value other than 0, such
    // as 3, counts as set. The start frame has no animation to apply to and creates no cursor.
    EXPECT_FALSE(word->isFlippedX());
    EXPECT_TRUE(word->isFlippedY());
    EXPECT_EQ(word->getAnimationCursor(), nullptr);

    // The closing brace is missing: the end of the text ends the block, and what was read before
    // it still counts.
    auto truncated = readBlock("position { x 4 y 5 }\nflipX 1\n");
    EXPECT_TRUE(truncated->isFlippedX());
}

TEST_F(SpriteScriptTest, WritingBlocks)
{
    velko::DataManager* data = velko::DataManager::getInstance();
    sf::Image pixels;
    pixels.create(4, 4, sf::Color::Green);
    const std::string heroPath = (m_dir / "hero.png").string();
    ASSERT_TRUE(pixels.saveToFile(heroPath));
    data->loadImage("hero", heroPath, nullptr, false, "General");
    ASSERT_TRUE(data->getImage("hero", "General").get());

    auto named = readBlock("position { x 0 y 0 }\nimageName hero\n}\n");
    EXPECT_EQ(named->getWidth(), 4);
    std::ostringstream out;
    named->write(out);
    const std::string idLine = "id " + std::to_string(named->getId()) + "\n";
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
    // image name was read after the position, and it is written back under "filename".
    EXPECT_EQ(out.str().rfind("\t\t\tSprite\n\t\t\t{\n" + idLine + "\t\t\t\tfilename hero\nposition ", 0), 0u)
        << out.str();
    EXPECT_EQ(out.str().substr(out.str().size() - 5), "\t\t\t}\n");

    velko::Sprite flipped;
    flipped.setImage(data->getImage("hero", "General"));
    flipped.setFlipX(true);
    std::ostringstream flippedOut;
    velko::writeSpriteBody(flippedOut, flipped);
    const std::string flippedId = "id " + std::to_string(flipped.getId()) + "\n";
    // A picture given by setImage() is written under "imageName" instead, and the body has neither
    // the type name nor the braces that write() puts around it.
    EXPECT_EQ(flippedOut.str().rfind(flippedId + "\t\t\t\timageName hero\n\t\t\t\tflipX 1\nposition ", 0), 0u)
        << flippedOut.str();

    TestAnimation walk("walk", {coordinateImage("a", 2, 2), coordinateImage("b", 2, 2)});
    ASSERT_TRUE(data->addAnimation("walk", walk.animation));
    velko::Sprite playing;
    playing.setAnimation(walk.animation);
    playing.getAnimationCursor()->setEndFrame(1);
    std::ostringstream playingOut;
    velko::writeSpriteBody(playingOut, playing);
    const std::string playingId = "id " + std::to_string(playing.getId()) + "\n";
    EXPECT_EQ(playingOut.str().rfind(playingId + "\t\t\t\tanimationName walk\n\t\t\t\tanimEndFrame 1\nposition ", 0),
              0u)
        << playingOut.str();
    // The sprite does show a frame's image, but that picture belongs to the animation and must not
    // be written as the sprite's own.
    EXPECT_EQ(playingOut.str().find("filename"), std::string::npos);
}

TEST_F(SpriteScriptTest, RoundTripThroughTheScriptManager)
{
    velko::Sprite original;
    original.setParameter("filename", m_png);
    original.setParameter("flipY", "1");
    original.setScriptPosition(velkp::Vector2<float>(12, 34));
    original.setBlendMode(2);
    original.sf::Sprite::setScale(2, 3);
    original.setRelativeOrigin(velkp::Vector2<float>(0.5f, 1.0f));
    std::ostringstream out;
    original.write(out);

    std::istringstream in(out.str());
    std::unique_ptr<tools::Scriptable> object(ScriptManager::getInstance()->loadScriptStream(in, "round trip"));
    auto* copy = dynamic_cast<velko::Sprite*>(object.get());
    ASSERT_NE(copy, nullptr) << out.str();
    EXPECT_EQ(copy->getPendingFile(), m_png);
    EXPECT_TRUE(copy->isFlippedY());
    EXPECT_FALSE(copy->isFlippedX());
    EXPECT_EQ(copy->getWidth(), 8);
    EXPECT_EQ(copy->getScriptPosition().getX(), 12);
    EXPECT_EQ(copy->getBlendMode(), 2);
    EXPECT_EQ(copy->getScale(), sf::Vector2f(2, 3));
    EXPECT_FLOAT_EQ(copy->getRelativeOrigin().getY(), 1.0f);
    // The relative origin (0.5, 1.0) of the 8 by 4 picture gives (4, 4), so it must be applied to
    // the size of the loaded picture.
    EXPECT_EQ(copy->getOrigin(), sf::Vector2f(4, 4));
    EXPECT_EQ(copy->getId(), original.getId());
    std::ostringstream again;
    copy->write(again);
    // Writing the copy again must give the same text, which catches a written value that is lost
    // or altered on reading, even if it has no check above.
    EXPECT_EQ(again.str(), out.str());

    std::unique_ptr<velko::Sprite> cloned(copy->clone());
    EXPECT_EQ(cloned->getTexture(), copy->getTexture());
    EXPECT_EQ(cloned->getPendingFile(), m_png);
}

TEST_F(SpriteScriptTest, AnImageChildHasOneOwnerWhetherItLoadsOrNot)
{
    struct Case {
        const char* what;
        std::string path;
        bool shown;
    };
    const Case cases[] = {{"loads", m_png, true}, {"missing file", (m_dir / "none.png").string(), false}};
    velko::DataManager* manager = velko::DataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool catalogueGoesFirst : {false, true}) {
            auto sprite = std::make_unique<velko::Sprite>();
            sprite->addChild("Image", new velko::Image("child", c.path));
            EXPECT_EQ(sprite->getTextureImage() != nullptr, c.shown);
            EXPECT_EQ(sprite->getWidth(), c.shown ? 8 : 0);
            // An image that loads is also registered with the data manager, while one that fails
            // is not. The count starts from zero in each round because both branches below end
            // with the manager emptied.
            EXPECT_EQ(manager->getImageCount(), c.shown ? 1u : 0u);
            // Either holder may let go first; the image is deleted once.
            if (catalogueGoesFirst) {
                manager->releaseAll();
                // The sprite holds the image in its own right, so emptying the catalogue does not
                // take the picture away.
                EXPECT_EQ(sprite->getWidth(), c.shown ? 8 : 0);
                sprite.reset();
            } else {
                sprite.reset();
                manager->releaseAll();
            }
        }
    }
}

// Marks the test's thread as one that reads scripts beside the main thread
// (as the map worker does) while it lives.
struct DeferringThread {
    DeferringThread() { velko::DataManager::setDeferringThread(true); }
    ~DeferringThread() { velko::DataManager::setDeferringThread(false); }
    // A copy's destructor would clear the mark while the first object still needs it.
    DeferringThread(const DeferringThread&) = delete;
    DeferringThread& operator=(const DeferringThread&) = delete;
};

// Every form of a sprite's picture read on a deferring thread: nothing is
// asked of the data manager and no picture is shown there; the sprite shows
// it once first used on the main thread (activated), and a missing file is
// reported then, once.
TEST_F(SpriteScriptTest, WhatADeferringThreadReadShowsWhenFirstActivatedHere)
{
    velko::DataManager* data = velko::DataManager::getInstance();
    readRegionAndPlainTemplates();
    const std::string gone = (m_dir / "gone.png").string();
    struct Case {
        const char* what;
        std::string text;
        sf::IntRect rect; // width 0: nothing shown
        bool animated;
        std::string report;
    };
    const Case cases[] = {
        {"sprite block", "Sprite\n{\nfilename " + m_png + "\n}\n", {0, 0, 8, 4}, false, ""},
        {"missing file", "Sprite\n{\nfilename " + gone + "\n}\n", {0, 0, 0, 0}, false,
         "Sprite : image file \"" + gone + "\" not found\n"},
        {"region template", "regionT\n{\n}\n", {1, 1, 3, 2}, false, ""},
        {"image block", "plainT\n{\nImage\n{\nbox " + m_png + "\n}\n}\n", {0, 0, 8, 4}, false, ""},
        {"animation block", "plainT\n{\nAnimation\n{\nFrames 1\n{\n" + m_png + " -1 -1 -1 50\n}\n}\n}\n", {0, 0, 8, 4},
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resourcetest::LogCapture log;
        // The count is taken anew for each case, as the atlas and earlier cases may have left
        // images in the data manager.
        const std::size_t images = data->getImageCount();
        std::unique_ptr<velko::Sprite> sprite;
        {
            DeferringThread deferring;
            std::istringstream in(c.text);
            sprite.reset(dynamic_cast<velko::Sprite*>(ScriptManager::getInstance()->loadScriptStream(in, "map")));
            ASSERT_NE(sprite, nullptr);
            EXPECT_TRUE(sprite->hasDeferred());
            // Asking for the deferred work on the deferring thread must do nothing; it stays
            // pending until the mark is gone.
            sprite->resolveDeferred();
            EXPECT_TRUE(sprite->hasDeferred());
        }
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(data->getImageCount(), images);
        EXPECT_EQ(data->getAnimationCount(), 0u);
        EXPECT_EQ(log.text(), "");
        sprite->activate();
        EXPECT_FALSE(sprite->hasDeferred());
        EXPECT_EQ(sprite->getTexture() != nullptr, c.rect.width > 0);
        if (c.rect.width > 0) {
            EXPECT_EQ(sprite->getTextureRect(), c.rect);
        }
        EXPECT_EQ(sprite->getAnimation() != nullptr, c.animated);
        // A second activation must not look for the picture again: the log is compared as a whole,
        // so a repeated report would fail the check.
        sprite->deactivate();
        sprite->activate();
        EXPECT_EQ(log.text(), c.report);
    }
}

// A copy made on a deferring thread shares what its source left for the
// main thread: the source deleted first, the copy still shows its picture
// when first used here.
TEST_F(SpriteScriptTest, ADeferredCopyOutlivesTheSpriteItWasMadeFrom)
{
    readRegionAndPlainTemplates();
    struct Case {
        const char* what;
        std::string text;
        sf::IntRect rect;
        bool animated;
    };
    const Case cases[] = {
        {"region template", "regionT\n{\n}\n", {1, 1, 3, 2}, false},
        {"image block", "plainT\n{\nImage\n{\nbox " + m_png + "\n}\n}\n", {0, 0, 8, 4}, false},
        {"animation block", "plainT\n{\nAnimation\n{\nFrames 1\n{\n" + m_png + " -1 -1 -1 50\n}\n}\n}\n", {0, 0, 8, 4},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<velko::Sprite> copy;
        {
            DeferringThread deferring;
            std::istringstream in(c.text);
            // Declared after the mark, the source is destroyed before it is lifted, so it goes
            // without ever having resolved what the copy shares with it.
            std::unique_ptr<velko::Sprite> source(
                dynamic_cast<velko::Sprite*>(ScriptManager::getInstance()->loadScriptStream(in, "map")));
            ASSERT_NE(source, nullptr);
            copy = std::make_unique<velko::Sprite>(*source);
        }
        ASSERT_TRUE(copy->hasDeferred());
        copy->activate();
        EXPECT_FALSE(copy->hasDeferred());
        ASSERT_NE(copy->getTexture(), nullptr);
        EXPECT_EQ(copy->getTextureRect(), c.rect);
        EXPECT_EQ(copy->getAnimation() != nullptr, c.animated);
    }
}

TEST_F(SpriteScriptTest, AnimationFromFileWhoseNameIsTakenPlaysTheRegisteredOne)
{
    velko::DataManager* data = velko::DataManager::getInstance();
    TestAnimation registered("walk", {coordinateImage("a", 2, 2)});
    ASSERT_TRUE(data->addAnimation("walk", registered.animation));
    std::ostringstream script;
    script << "Animation walk\n{\n}\n";
    const std::string path = (m_dir / "walk.script").string();
    {
        // The inner scope closes the file, so its text is on disk before the sprite reads it.
        std::ofstream file(path);
        file << script.str();
    }
    velko::Sprite sprite;
    sprite.setParameter("AnimationFromFile", path);
    EXPECT_EQ(sprite.getAnimation(), registered.animation);
    EXPECT_EQ(data->getAnimation("walk", ""), registered.animation);
}

TEST_F(SpriteScriptTest, AnimationFromFileNamedAgainInALoadPlaysTheAnimationReadFirst)
{
    // The file is read once in the load; its second naming, under another
    // spelling, plays what the first gave, whether the first kept the
    // animation or, as a dependency, only read the file.
    struct Case {
        const char* what;
        const char* first; // the naming before the sprite's, with the path after it
    };
    const Case cases[] = {{"another sprite's AnimationFromFile", "Sprite s\n{\nAnimationFromFile "},
                          {"a dependency", "dependency "}};
    const std::string dir = m_dir.string();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an animation name and files of its own, since the animation of the first
        // case is still registered when the second runs. The index is raised only when the last of
        // these names is built.
        const std::string name = "walk" + std::to_string(index);
        const std::string animation = name + ".script";
        const std::string path = (m_dir / ("sprites" + std::to_string(index++) + ".script")).string();
        std::ofstream(m_dir / animation) << "Animation " << name << "\n{\n}\n";
        // The first naming is either a sprite block, recognised by its "S" and still in need of a
        // closing brace, or a single dependency line. The second adds "/./" to the path, so the
        // same file is named by a different string.
        std::ofstream(path) << c.first << dir << "/" << animation << (c.first[0] == 'S' ? "\n}\n" : "\n")
                            << "Sprite t\n{\nAnimationFromFile " << dir << "/./" << animation << "\n}\n";
        std::unique_ptr<tools::Scriptable> object(ScriptManager::getInstance()->loadScriptFile(path));
        auto* sprite = dynamic_cast<velko::Sprite*>(object.get());
        ASSERT_NE(sprite, nullptr);
        velko::Animation* walk = velko::DataManager::getInstance()->getAnimation(name, "");
        ASSERT_NE(walk, nullptr);
        EXPECT_EQ(sprite->getAnimation(), walk);
    }
}

TEST_F(SpriteScriptTest, AnimationFromFileNeverTakesATemplate)
{
    // The file's last object is a template, which the script manager keeps.
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {{"a colour template", "template Color c\n{\n}\n"},
                          {"an animation template", "template Animation a\n{\n}\n"}};
    velko::DataManager* data = velko::DataManager::getInstance();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (m_dir / ("templates" + std::to_string(index++) + ".script")).string();
        std::ofstream(path) << c.text;
        {
            // The sprite is gone before the script manager is destroyed below, so a template it
            // had wrongly taken would already have been deleted once.
            velko::Sprite sprite;
            sprite.setParameter("AnimationFromFile", path);
            EXPECT_EQ(sprite.getAnimation(), nullptr);
        }
        EXPECT_EQ(data->getAnimation("a", ""), nullptr);
    }
    // The manager deletes its templates once (ASan reports a second delete).
    ScriptManager::destroyInstance();
    // Emptied after the script manager has deleted its templates: one that had also been
    // registered here would now be deleted a second time.
    data->releaseAll();
}

} // namespace
