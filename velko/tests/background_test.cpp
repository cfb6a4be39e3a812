/*
 * Pins down how a background is drawn, scrolled, read from script text and loaded, mostly by
 * rendering off screen and reading pixels back. Its source pictures hold their own coordinates, so
 * a pixel of a frame tells which texel landed there, and (-1, -1) stands for nothing drawn. The
 * first fixture hands SFML textures straight to the background and needs no loading. The second
 * goes through the resource queue: activation posts a request, the test answers it in place of a
 * worker, and the queue's update delivers the answer. Both share singletons that are released
 * after each test.
 */
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/mapmanager.h"
#include "velko/environment/background.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/environment/scene.h"
#include "velko/environment/zone.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <memory>
#include <sstream>

namespace {

using Vec = velkp::Vector2<float>;

sf::Image plainPicture(unsigned _width, unsigned _height, sf::Color _colour)
{
    sf::Image image;
    image.create(_width, _height, _colour);
    return image;
}

// The textures and the render target are members, so they are destroyed only after TearDown has
// released the singletons. Backgrounds made in a test body are gone before that, which matters
// because an SFML sprite keeps a pointer to its texture and not a copy.
class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Same size as the target below, so an unscrolled, unscaled background covers the frame
        // exactly and column and row numbers equal texel numbers.
        ASSERT_TRUE(m_sky.loadFromImage(worldtest::coordinatePicture(512, 256)));
        ASSERT_TRUE(m_target.create(512, 256));
    }
    void TearDown() override
    {
        // The data manager goes last, after the map manager, the queue and the window. Keep it
        // behind the queue, whose requests and responses refer to images it holds.
        velko::MapManager::destroyInstance();
        velko::ResourceBackgroundQueue::releaseInstance();
        closeTestWindow();
        velko::DataManager::releaseInstance();
    }

    // Clearing to transparent is what makes uncovered pixels recognisable. display() must come
    // before the copy, since SFML updates the target's texture there. The result is an independent
    // image, so a test can draw again into the same target and still compare with an earlier
    // frame.
    sf::Image drawn(const sf::Drawable& _drawable)
    {
        m_target.clear(sf::Color::Transparent);
        m_target.draw(_drawable);
        m_target.display();
        return m_target.getTexture().copyToImage();
    }

    // First member, so it is constructed before the others and destroyed after them.
    LeakCheckPause m_pause;
    EngineScripts m_scripts;
    sf::Texture m_sky;
    sf::RenderTexture m_target;
};

// Column c shows texel (c + offset) modulo 512: with offset 100, column 411 shows 511 and column
// 412 starts again at 0. A flip mirrors the index, so row 10 shows 255 - 10 = 245 and column 300
// shows 511 - 300 = 211. Probes sit on both sides of each seam to catch a shift by one pixel.
TEST_F(BackgroundTest, QuadsScrollWrapAndFlip)
{
    struct Case {
        const char* what;
        Vec offset;
        int loopX;
        bool flipX, flipY;
        std::vector<std::pair<unsigned, std::pair<int, int>>> probes; // column at row 10 -> texel
    };
    const Case cases[] = {
        {"offset 0: one quad over the picture", Vec(0, 0), 1, false, false,
         {{0, {0, 10}}, {300, {300, 10}}, {511, {511, 10}}}},
        {"offset 100, looping x: main and right quads", Vec(100, 0), 1, false, false,
         {{0, {100, 10}}, {411, {511, 10}}, {412, {0, 10}}, {511, {99, 10}}}},
        {"offset 100, not looping: a gap at the right", Vec(100, 0), 0, false, false,
         {{0, {100, 10}}, {411, {511, 10}}, {412, {-1, -1}}, {511, {-1, -1}}}},
        {"flip x", Vec(0, 0), 0, true, false, {{0, {511, 10}}, {511, {0, 10}}}},
        {"flip y", Vec(0, 0), 0, false, true, {{0, {0, 245}}, {511, {511, 245}}}},
        {"both flips", Vec(0, 0), 1, true, true, {{0, {511, 245}}, {300, {211, 245}}}},
    };
    for (const Case& c : cases) {
        velko::Background background;
        // The qualified call uses SFML's own setter, bypassing file names and the resource queue.
        // The true resets the texture rectangle to the whole picture, which gives the background
        // its size.
        background.sf::Sprite::setTexture(m_sky, true);
        background.setScrollingOffset(c.offset);
        background.setLooping(c.loopX, 0);
        background.setFlipX(c.flipX);
        background.setFlipY(c.flipY);
        const sf::Image frame = drawn(background);
        for (const auto& [column, texel] : c.probes)
            EXPECT_EQ(worldtest::texelAt(frame, column, 10), texel) << c.what << " at column " << column;
    }
}

// The quads of a background without parent, not maximized and not flipped,
// built from the texture rectangle and the offset as the drawing rules give
// them, in plain vertices.
std::vector<sf::Vertex> wrapQuads(float _w, float _h, Vec _offset, bool _loopingX, bool _loopingY)
{
    // Example for 512 x 256 with offset (100, 50): the main quad is 412 x 206 and starts at texel
    // (100, 50). The remaining 100 columns and 50 rows are filled from the picture's start by up
    // to three more quads.
    const float ox = _offset.getX(), oy = _offset.getY();
    float qw = _w, qh = _h, rw = 0, rh = 0;
    // The comparison is strict, so offset 0 and negative offsets do not split the picture: offset
    // -20 still gives one full, unshifted quad on that axis. Offset 600 does split it, with a main
    // width of 512 - 600 = -88 and a right quad running from -88 to 512.
    const bool loopX = _w < ox + qw;
    const bool loopY = _h < oy + qh;
    if (loopX) {
        qw = _w - ox;
        rw = _w - qw;
    }
    if (loopY) {
        qh = _h - oy;
        rh = _h - qh;
    }
    // Mathematically this is just the width minus the offset, but dividing and multiplying back
    // can round differently in floats. The result is compared pixel by pixel, so do not simplify
    // it. For offset 100 it gives 412, hence texels 100 to 512 for the main quad.
    const float s1 = loopX ? (_w - ox) / _w * _w : _w;
    const float t1 = loopY ? (_h - oy) / _h * _h : _h;
    const float a0 = loopX ? _w - s1 : 0, a1 = loopX ? _w : s1;
    const float b0 = loopY ? _h - t1 : 0, b1 = loopY ? _h : t1;
    const float x0 = _w - ox, y0 = _h - oy;
    std::vector<sf::Vertex> quads;
    // Corners go top left, bottom left, bottom right, top right, and sf::Quads takes them four at
    // a time. Texture coordinates are in pixels, and the vertices keep SFML's default white, so
    // the picture's colours are unchanged.
    auto quad = [&](float _x0, float _y0, float _x1, float _y1, float _u0, float _v0, float _u1, float _v1) {
        quads.emplace_back(sf::Vector2f(_x0, _y0), sf::Vector2f(_u0, _v0));
        quads.emplace_back(sf::Vector2f(_x0, _y1), sf::Vector2f(_u0, _v1));
        quads.emplace_back(sf::Vector2f(_x1, _y1), sf::Vector2f(_u1, _v1));
        quads.emplace_back(sf::Vector2f(_x1, _y0), sf::Vector2f(_u1, _v0));
    };
    quad(0, 0, qw, qh, a0, b0, a1, b1);
    // The corner needs a split and looping on both axes. With offset (100, 50) looping only in x,
    // the right quad is still 206 high and the bottom 50 rows stay empty.
    if (loopX && loopY && _loopingX && _loopingY)
        quad(x0, y0, x0 + rw, y0 + rh, 0, 0, _w - s1, _h - t1);
    // Covers the columns the main quad leaves free, from x0 to the full width, with texels 0 to _w
    // - s1: for offset 100, columns 412 to 512 show texels 0 to 100. It shares the main quad's
    // rows.
    if (loopX && _loopingX)
        quad(x0, 0, x0 + rw, qh, 0, b0, _w - s1, b1);
    if (loopY && _loopingY)
        quad(0, y0, qw, y0 + rh, a0, 0, a1, _h - t1);
    return quads;
}

// Compares whole frames where the previous test only probes single columns. Each offset is drawn
// at each position, once by the background and once from plain vertices, and not one pixel may
// differ.
TEST_F(BackgroundTest, WrappedBackgroundShowsThePixelsOfItsQuads)
{
    struct Case {
        Vec offset;
        int loopX, loopY;
    };
    // Besides plain offsets these cover fractions, where sampling falls between texels, (511,
    // 255), where the main quad shrinks to one pixel, looping on one axis only, and offsets below
    // zero and above the width.
    const Case cases[] = {
        {Vec(100, 0), 1, 1},    {Vec(0, 50), 1, 1},     {Vec(100, 50), 1, 1},  {Vec(100.5f, 50.25f), 1, 1},
        {Vec(511, 255), 1, 1},  {Vec(37.75f, 0.5f), 1, 1}, {Vec(0.25f, 200), 1, 1}, {Vec(100, 50), 1, 0},
        {Vec(100, 50), 0, 1},   {Vec(-20, 50), 1, 1},   {Vec(600, 50), 1, 1},
    };
    const sf::Vector2f positions[] = {{0, 0}, {-7, 5}, {13.5f, -2.25f}};
    for (const Case& c : cases) {
        for (const sf::Vector2f& position : positions) {
            velko::Background background;
            background.sf::Sprite::setTexture(m_sky, true);
            background.sf::Sprite::setPosition(position);
            background.setScrollingOffset(c.offset);
            background.setLooping(c.loopX, c.loopY);
            const sf::Image frame = drawn(background);

            const std::vector<sf::Vertex> quads = wrapQuads(512, 256, c.offset, c.loopX, c.loopY);
            // The states carry the texture and, through the translation, the position the sprite
            // has. The vertices themselves stay relative to the background's own corner.
            sf::RenderStates states(&m_sky);
            states.transform.translate(position);
            m_target.clear(sf::Color::Transparent);
            m_target.draw(quads.data(), quads.size(), sf::Quads, states);
            m_target.display();
            const sf::Image expected = m_target.getTexture().copyToImage();

            // Counting gives one failure message per combination instead of one for each of up to
            // 131072 pixels.
            int differing = 0;
            for (unsigned y = 0; y < 256; ++y)
                for (unsigned x = 0; x < 512; ++x)
                    differing += frame.getPixel(x, y) != expected.getPixel(x, y);
            EXPECT_EQ(differing, 0) << "offset (" << c.offset.getX() << ", " << c.offset.getY() << "), looping "
                                    << c.loopX << c.loopY << ", at (" << position.x << ", " << position.y << ")";
        }
    }
    // The picture's texture is left as it was: not repeated.
    EXPECT_FALSE(m_sky.isRepeated());
}

TEST_F(BackgroundTest, AutoScrollingAdvancesAtEachDrawEvenWhenHidden)
{
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    window->setFixedFrameStep(0.5f);
    // There is one tick for the whole test, yet both scrolling draws below move the offset, so it
    // is the drawing that advances it. The speed is subtracted: a positive one lowers the offset.
    window->tick();
    velko::Background background;
    background.sf::Sprite::setTexture(m_sky, true);
    background.setVisible(false);
    background.setAutoScrolling(50, 0);
    background.setScrollingOffset(2, 0);
    const sf::Image frame = drawn(background);
    EXPECT_EQ(worldtest::texelAt(frame, 100, 10), std::make_pair(-1, -1));
    // At most 0.1 s counts: -5, and -3 wraps to 509.
    EXPECT_EQ(background.getScrollingOffset().getX(), 509.0f);
    // Downwards on the other axis, above the height: one height less.
    background.setAutoScrolling(0, -100);
    // A speed of -100 over 0.1 s adds 10, so 250 becomes 260, and 260 - 256 = 4.
    background.setScrollingOffset(0, 250);
    drawn(background);
    EXPECT_EQ(background.getScrollingOffset().getY(), 4.0f);
    // No speed: the offset stays.
    background.setAutoScrolling(0, 0);
    // Without a speed the negative offset is not wrapped to 505 either: wrapping belongs to the
    // scrolling step and not to setting or drawing an offset.
    background.setScrollingOffset(-7, 0);
    drawn(background);
    EXPECT_EQ(background.getScrollingOffset().getX(), -7.0f);
}

// The picture sizes make the order visible: the sky fills the map, red covers the top left 64 x
// 64, and green covers 16 to 47 on both axes. Layer 0 is drawn last and ends up on top.
TEST_F(BackgroundTest, MapDrawsItsLayersFromTheHighestIndex)
{
    sf::Texture red;
    ASSERT_TRUE(red.loadFromImage(plainPicture(64, 64, sf::Color::Red)));
    sf::Texture green;
    ASSERT_TRUE(green.loadFromImage(plainPicture(32, 32, sf::Color::Green)));
    // Declared after the textures, so the map is destroyed before the pictures its backgrounds
    // point to.
    velko::Map map;
    map.setSize(512, 256);
    // Layers are filled in the order 0, 2, 1, so the result cannot come from insertion order. The
    // layer receives a raw pointer that the test never deletes; the returned copy is only for
    // further settings.
    auto layerBackground = [&map](std::int32_t _index, const sf::Texture& _texture) {
        velko::Background* background = new velko::Background();
        background->sf::Sprite::setTexture(_texture, true);
        map.getLayer(_index, true)->setBackground(background);
        return background;
    };
    layerBackground(0, green)->sf::Sprite::setPosition(16, 16);
    velko::Background* sky = layerBackground(2, m_sky);
    sky->setScrollingOffset(100, 0);
    sky->setLooping(1, 0);
    layerBackground(1, red);

    EXPECT_EQ(worldtest::texelAt(drawn(map), 100, 100), std::make_pair(-1, -1));  // not initialised
    map.init();
    // Without a file name, activation only marks the background.
    EXPECT_TRUE(sky->isActivated());
    EXPECT_EQ(sky->getPendingRequest(), 0);
    EXPECT_TRUE(sky->isVisible());
    const sf::Image frame = drawn(map);
    // (40, 40) lies inside both small pictures and shows the upper one. The next two points lie
    // beyond green's edge at 48, one on both axes and one only in y, and fall through to red.
    EXPECT_EQ(frame.getPixel(40, 40), sf::Color::Green);
    EXPECT_EQ(frame.getPixel(60, 60), sf::Color::Red);
    EXPECT_EQ(frame.getPixel(20, 60), sf::Color::Red);
    // The sky's first column shows at 512 - 100 (within the map's width).
    EXPECT_EQ(worldtest::texelAt(frame, 412, 100), std::make_pair(0, 100));
    EXPECT_EQ(worldtest::texelAt(frame, 411, 100), std::make_pair(511, 100));
    map.deinit();
}

// The 256 x 144 picture is stretched by 2 in x and about 1.78 in y, without keeping its
// proportions. The last pixel (511, 255) therefore shows texel (255, 143), and the middle (256,
// 128) shows (128, 72).
TEST_F(BackgroundTest, MaximizedBackgroundFillsItsMap)
{
    sf::Texture stars;
    ASSERT_TRUE(stars.loadFromImage(worldtest::coordinatePicture(256, 144)));
    velko::Map map;
    map.setSize(512, 256);
    velko::Background* background = new velko::Background();
    background->sf::Sprite::setTexture(stars, true);
    background->maximize();
    map.getLayer(0, true)->setBackground(background);
    map.init();
    const sf::Image frame = drawn(map);
    EXPECT_EQ(worldtest::texelAt(frame, 0, 0), std::make_pair(0, 0));
    EXPECT_EQ(worldtest::texelAt(frame, 511, 255), std::make_pair(255, 143));
    EXPECT_EQ(worldtest::texelAt(frame, 256, 128), std::make_pair(128, 72));
    const sf::FloatRect bounds = background->getGlobalBounds();
    EXPECT_EQ(bounds, sf::FloatRect(0, 0, 512, 256));
    background->unmaximize();
    EXPECT_FALSE(background->isMaximized());
    EXPECT_EQ(background->getGlobalBounds(), sf::FloatRect(0, 0, 256, 144));
    // The bounds are centred on the position plus half the scaled size.
    background->sf::Sprite::setPosition(10, 20);
    // The scaled size is 512 x 144, so the box runs from (10, 20) to (522, 164) around the centre
    // (266, 92). The first two points are one unit inside opposite corners and the third is one
    // unit outside the left edge.
    background->setScale(2, 1);
    tools::SharedPtr<velkp::Convex<float>> box = background->getBounds();
    EXPECT_TRUE(box->contains(velkp::Point<float>(11, 21)));
    EXPECT_TRUE(box->contains(velkp::Point<float>(521, 163)));
    EXPECT_FALSE(box->contains(velkp::Point<float>(9, 21)));
    map.deinit();
}

TEST_F(BackgroundTest, ScriptBlockReadsAndWritesBack)
{
    resourcetest::LogCapture log;
    // The text starts inside the block: read() is called with the opening brace already behind it
    // and consumes up to the matching closing brace. The nested empty braces check that an inner
    // block does not end it early.
    const std::string block = "id 42\nfilename pics/sky.png\nmapAnimationControl\n{\n}\nisMaximize 1\n"
                              "scrollingOffset { x 3 y 4 }\nautoScrolling { x -5 y 0 }\nisLooping { x 1 y 0 }\n"
                              "blendMode Add\n}\n";
    velko::Background background;
    std::istringstream in(block);
    background.read(in);
    EXPECT_EQ(background.getId(), 42u);
    EXPECT_EQ(background.getFilename(), "pics/sky.png");
    EXPECT_TRUE(background.isMaximized());
    EXPECT_EQ(background.getScrollingOffset().getX(), 3.0f);
    EXPECT_EQ(background.getAutoScrolling().getX(), -5.0f);
    EXPECT_EQ(background.getLooping().getX(), 1);
    EXPECT_EQ(background.getBlendMode(), 1);

    // Written, it reads back the same, and the layer after it is read whole.
    std::ostringstream written;
    background.write(written);
    velko::MapLayer layer(0, nullptr);
    // The sprite after the background shows where reading stopped: taking too little or too much
    // text would keep the layer from finding sprite 77. The last brace closes the layer.
    std::istringstream layerIn(written.str() + "Sprite 77\n{\n}\n}\n");
    layer.read(layerIn);
    ASSERT_NE(layer.getBackground(), nullptr);
    EXPECT_NE(layer.getSprite(77), nullptr);
    std::ostringstream again;
    layer.getBackground()->write(again);
    // Comparing the two texts covers every value that write() puts out, not just those checked one
    // by one above.
    EXPECT_EQ(again.str(), written.str());
    EXPECT_EQ(log.text().find("Error"), std::string::npos) << log.text();

    // Without "isLooping" a background does not loop; a broken one says so.
    struct Case {
        const char* block;
        int loopX;
        const char* message;
    };
    // The second case asks for looping but lacks the brace, so the value must stay 0. The third
    // ends in the middle of a block, and reading has to stop with a message.
    const Case cases[] = {
        {"isMaximize 0\n}\n", 0, ""},
        {"isLooping x 1 y 1 }\nisMaximize 1\n}\n", 0,
         "Error while loading Background : invalid syntax near isLooping, '{' missing"},
        {"filename a.png\nscrollingOffset { x", 0, "Error while loading Background : unexpected end of file"},
    };
    for (const Case& c : cases) {
        // The captured log is shared by all the cases, so it is emptied to keep an earlier message
        // from satisfying a later search.
        log.text().clear();
        velko::Background read;
        std::istringstream caseIn(c.block);
        read.read(caseIn);
        EXPECT_EQ(read.getLooping().getX(), c.loopX) << c.block;
        if (*c.message) {
            EXPECT_NE(log.text().find(c.message), std::string::npos) << c.block << log.text();
        }
    }
}

// The image's life through the resource queue, the worker played by the test.
class BackgroundLoadingTest : public BackgroundTest {
protected:
    // The override replaces the base version, so that one is called first. The saved picture
    // matches the in-memory sky, which lets pixel checks work the same way on loaded images.
    void SetUp() override
    {
        BackgroundTest::SetUp();
        ASSERT_NE(openTestRenderTexture(), nullptr);
        m_queue = velko::ResourceBackgroundQueue::getInstance();
        m_queue->init();
        m_data = velko::DataManager::getInstance();
        m_path = m_dir.path("sky.png");
        ASSERT_TRUE(worldtest::coordinatePicture(512, 256).saveToFile(m_path));
    }

    // Takes a request and answers it as the worker would.
    bool workOnce()
    {
        velko::ResourceRequest request;
        // An id of 0 or less after this call means that nothing was waiting. Everything runs on
        // the test's own thread, so a test decides exactly what happens between posting, loading
        // and delivery.
        m_queue->takeRequest(request);
        if (request.id <= 0)
            return false;
        velko::ResourceResponse response;
        response.id = request.id;
        response.name = request.name;
        response.path = request.path;
        response.resource = request.resource;
        if (request.kind == velko::ResourceRequest::Load) {
            m_data->loadRequestThrottled(request, 1.0f, 1.0f);
            response.status = velko::ResourceResponse::Loaded;
        } else {
            response.status = velko::ResourceResponse::Unloaded;
        }
        // The background learns nothing yet: the response waits in the queue until the test calls
        // update().
        m_queue->pushResponse(response);
        return true;
    }

    // Tells whether the data manager still holds the image, independently of what any background
    // shows.
    bool catalogued() { return m_data->getImage(m_path, "General").get() != nullptr; }

    resourcetest::TempDir m_dir;
    velko::ResourceBackgroundQueue* m_queue = nullptr;
    velko::DataManager* m_data = nullptr;
    std::string m_path;
};

TEST_F(BackgroundLoadingTest, ShownWhenItsImageArrivesAndGivenBackOnDeactivation)
{
    velko::Background background;
    background.setFilename(m_path);
    background.activate();
    EXPECT_TRUE(background.isActivated());
    EXPECT_GT(background.getPendingRequest(), 0);
    EXPECT_FALSE(background.isVisible());
    EXPECT_FALSE(background.isTextureReady());
    ASSERT_TRUE(workOnce());
    m_queue->update();
    EXPECT_EQ(background.getPendingRequest(), 0);
    EXPECT_TRUE(background.isVisible());
    EXPECT_TRUE(background.isTextureReady());
    EXPECT_EQ(worldtest::texelAt(drawn(background), 300, 20), std::make_pair(300, 20));

    background.deactivate();
    EXPECT_FALSE(background.isVisible());
    EXPECT_EQ(background.getTexture(), m_data->getDefaultTexture());
    // The image is given back.
    workOnce();
    m_queue->update();
    EXPECT_FALSE(catalogued());

    // An image loaded at once is shown at once and stays loaded.
    ASSERT_NE(m_data->loadImage(m_path, m_path, nullptr, false, "General"), 0);
    background.activate();
    EXPECT_TRUE(background.isVisible());
    EXPECT_TRUE(background.isTextureReady());
    EXPECT_EQ(background.getPendingRequest(), 0);
    background.deactivate();
    m_queue->update();
    EXPECT_TRUE(catalogued());
}

TEST_F(BackgroundLoadingTest, AMissingImageFileIsReportedOnce)
{
    resourcetest::LogCapture log;
    const std::string missing = m_dir.path("gone.png");
    velko::Background background;
    background.setFilename(missing);
    for (int time = 0; time < 3; ++time) {
        background.activate();
        EXPECT_EQ(background.getPendingRequest(), 0);
        background.deactivate();
    }
    // The whole log is compared, so a second report on a later activation, or any other line,
    // fails the test. No request is posted for a file that does not exist.
    EXPECT_EQ(resourcetest::LogCapture::text(), "Background : image file \"" + missing + "\" not found\n");
}

TEST_F(BackgroundLoadingTest, DeactivatedOrDeletedBeforeTheImageArrives)
{
    // Deactivated first: the request is cancelled and the image released.
    velko::Background background;
    background.setFilename(m_path);
    background.activate();
    const std::int32_t request = background.getPendingRequest();
    ASSERT_GT(request, 0);
    background.deactivate();
    EXPECT_FALSE(background.isActivated());
    workOnce();
    m_queue->update();
    m_queue->update();
    EXPECT_FALSE(background.isVisible());
    EXPECT_FALSE(background.isTextureReady());
    EXPECT_FALSE(catalogued());

    // Activated again while a new load is under way, then deleted: the
    // response is dropped, nothing reaches the deleted background.
    velko::Background* doomed = new velko::Background();
    doomed->setFilename(m_path);
    doomed->activate();
    ASSERT_GT(doomed->getPendingRequest(), 0);
    ASSERT_TRUE(workOnce());
    delete doomed;
    m_queue->update();
    m_queue->update();
    EXPECT_FALSE(m_queue->hasPendingRequests());
    // Its cancellation keeps the loaded image.
    EXPECT_TRUE(catalogued());
    // The next activation must start a real load. With the image still held, it would be shown at
    // once with no pending request, and the check for a positive request below would fail.
    m_data->unloadImage(m_path, nullptr, false);

    // Deactivated and activated again before the worker took the request:
    // the same request goes on and shows the picture.
    background.activate();
    const std::int32_t again = background.getPendingRequest();
    ASSERT_GT(again, 0);
    background.deactivate();
    background.activate();
    EXPECT_EQ(background.getPendingRequest(), again);
    ASSERT_TRUE(workOnce());
    m_queue->update();
    EXPECT_TRUE(background.isVisible());
    EXPECT_TRUE(background.isTextureReady());
}

TEST_F(BackgroundLoadingTest, SceneFileLoadsItsMapWhoseBackgroundFillsIt)
{
    worldtest::WorldFolder folder;
    // Written before the map is initialised, because a background whose image file is missing
    // posts no request and workOnce() would then return false.
    ASSERT_TRUE(worldtest::coordinatePicture(256, 144).saveToFile("stars.png"));
    std::unique_ptr<velko::Scene> scene(
        dynamic_cast<velko::Scene*>(ScriptManager::getInstance()->loadScriptFile("second.scene")));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getZones().size(), 1u);
    ASSERT_EQ(scene->getZones()[0]->getMaps().size(), 1u);
    // The map gets an owner of its own, declared after the scene's, so it is destroyed first. The
    // sizes are asserted above because the indexing here is unchecked.
    std::unique_ptr<velko::Map> map(scene->getZones()[0]->getMaps()[0]);
    EXPECT_EQ(map->getId(), 10);
    map->init();
    ASSERT_NE(map->getLayerBackground(0), nullptr);
    EXPECT_FALSE(map->getLayerBackground(0)->isVisible());
    ASSERT_TRUE(workOnce());
    m_queue->update();
    EXPECT_TRUE(map->getLayerBackground(0)->isVisible());
    // Stretched over the map's 1920 x 1080: the target shows its top left.
    const sf::Image frame = drawn(*map);
    EXPECT_EQ(worldtest::texelAt(frame, 0, 0), std::make_pair(0, 0));
    // The scale is 1920 / 256 = 1080 / 144 = 7.5, so the target's last pixel shows texel 511 / 7.5
    // = 68 and 255 / 7.5 = 34, rounded down.
    EXPECT_EQ(worldtest::texelAt(frame, 511, 255), std::make_pair(68, 34));
    map->deinit();
}

} // namespace
