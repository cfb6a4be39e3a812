// Where images show, and sprite draws that leave out the work that changes
// no pixel: the same pictures with the shortcuts as without.
#include "velko/graphic/imagecoverage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "drawtesthelpers.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"

namespace {

// Cell side in texels. The expected cells in the tables below hold for a side of 32: a 256x160
// image then has 8 columns and 5 rows, and texel 63 is the last of column 1.
constexpr int kCell = velko::ImageCoverage::kCell;

// One texel whose alpha differs from the rest of a test image. It has to lie inside the image,
// since pixelsWith writes it without a bounds check.
struct Texel {
    int x;
    int y;
    std::uint8_t alpha;
};

// Builds RGBA bytes, row by row from the top, with _alpha throughout, then overwrites the alpha of
// the listed texels. A texel listed twice keeps the last value.
std::vector<std::uint8_t> pixelsWith(int _width, int _height, std::uint8_t _alpha, const std::vector<Texel>& _texels)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(_width * _height) * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Red stays at 200 even where alpha is 0, so a coverage that looked at colour instead of
        // alpha would fail the tests.
        pixels[i] = 200;
        pixels[i + 3] = _alpha;
    }
    for (const Texel& t : _texels)
        pixels[static_cast<std::size_t>(t.y * _width + t.x) * 4 + 3] = t.alpha;
    return pixels;
}

// Right and bottom edges are exclusive, so a rectangle counts as inside itself: left 0 with width
// 10 fits an outer rectangle ending at 10.
bool inside(const sf::IntRect& _outer, const sf::IntRect& _inner)
{
    return _inner.left >= _outer.left && _inner.top >= _outer.top &&
           _inner.left + _inner.width <= _outer.left + _outer.width &&
           _inner.top + _inner.height <= _outer.top + _outer.height;
}

TEST(ImageCoverageTest, CellsShowWhenTheyOrANeighbouringTexelShow)
{
    struct Case {
        const char* name;
        std::vector<Texel> texels;
        std::vector<std::pair<int, int>> shown; // every cell that shows
    };
    // Texel 40 lies in cell 40 / 32 = 1, away from the cell's edges, so one cell shows. Texel 63
    // touches texel 64 of the next cell, so cells 1 and 2 both show. Texel (32, 32) touches three
    // other cells, which gives four. At (255, 159) there is no neighbour beyond the image, so the
    // last cell stands alone. Alphas as low as 1 count as shown.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one texel inside a cell", {{40, 40, 1}}, {{1, 1}}},
        {"last column of a cell", {{63, 40, 255}}, {{1, 1}, {2, 1}}},
        {"first row of a cell", {{40, 64, 9}}, {{1, 1}, {1, 2}}},
        {"corner of four cells", {{32, 32, 3}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"image border", {{255, 159, 255}}, {{7, 4}}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> pixels = pixelsWith(256, 160, 0, c.texels);
        // The image is fully transparent but for the listed texels, so it can be known without
        // being opaque, even in the case with no texel at all.
        const velko::ImageCoverage coverage(pixels.data(), 256, 160);
        EXPECT_TRUE(coverage.isKnown()) << c.name;
        EXPECT_FALSE(coverage.isOpaque()) << c.name;
        int shown = 0;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 8; ++column) {
                const bool expected =
                    std::find(c.shown.begin(), c.shown.end(), std::make_pair(column, row)) != c.shown.end();
                EXPECT_EQ(coverage.isCellVisible(column, row), expected) << c.name << " cell " << column << "," << row;
                shown += expected ? 1 : 0;
            }
        // Guards the table itself: an expected cell outside the 8x5 grid, or listed twice, would
        // never be counted, and the totals would differ.
        EXPECT_EQ(shown, static_cast<int>(c.shown.size())) << c.name;
    }
}

TEST(ImageCoverageTest, OpaqueOnlyWhenEveryTexelIs)
{
    // 200x100 is no multiple of the cell side, so the last column and row of cells are partial.
    // The texel made 254 below is the very last one, in the partial corner cell, which a scan of
    // whole cells alone would miss.
    const std::vector<std::uint8_t> opaque = pixelsWith(200, 100, 255, {});
    EXPECT_TRUE(velko::ImageCoverage(opaque.data(), 200, 100).isOpaque());
    const std::vector<std::uint8_t> oneShy = pixelsWith(200, 100, 255, {{199, 99, 254}});
    EXPECT_FALSE(velko::ImageCoverage(oneShy.data(), 200, 100).isOpaque());
    // A default-constructed coverage knows nothing, so it must not claim opacity and must refuse
    // to give parts. A refusal is not the same as an empty list of parts.
    const velko::ImageCoverage unknown;
    EXPECT_FALSE(unknown.isKnown());
    EXPECT_FALSE(unknown.isOpaque());
    std::vector<sf::IntRect> parts;
    EXPECT_FALSE(unknown.collectVisibleParts(sf::IntRect(0, 0, 10, 10), parts));
}

TEST(ImageCoverageTest, PartsAreDisjointInsideTheRectangleAndHoldEveryShownCell)
{
    // Two blobs and a lone texel in a 320x192 image.
    std::vector<Texel> texels;
    for (int y = 10; y < 70; ++y)
        for (int x = 20; x < 90; ++x)
            texels.push_back({x, y, 128});
    for (int y = 130; y < 180; ++y)
        for (int x = 200; x < 300; ++x)
            texels.push_back({x, y, 255});
    texels.push_back({160, 100, 1});
    const std::vector<std::uint8_t> pixels = pixelsWith(320, 192, 0, texels);
    const velko::ImageCoverage coverage(pixels.data(), 320, 192);

    // The whole image, a rectangle off the cell grid, and one that holds the lone texel but
    // neither blob. In the last, texel 160 is the first of column 5, so columns 4 and 5 of row 3
    // show: clipped to the rectangle that is 64 x 14 = 896 of its 2000 texels.
    for (const sf::IntRect rect : {sf::IntRect(0, 0, 320, 192), sf::IntRect(15, 7, 290, 170), sf::IntRect(100, 90, 100, 20)}) {
        std::vector<sf::IntRect> parts;
        // Fatal on failure, because the checks that follow read the parts.
        ASSERT_TRUE(coverage.collectVisibleParts(rect, parts)) << rect.left;
        ASSERT_FALSE(parts.empty());
        long area = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside(rect, parts[i])) << rect.left << " part " << i;
            EXPECT_GT(parts[i].width, 0);
            EXPECT_GT(parts[i].height, 0);
            area += static_cast<long>(parts[i].width) * parts[i].height;
            // Comparing each pair once is enough, as intersecting is symmetric. An overlap would
            // blend the same pixels twice, which shows on translucent texels.
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].intersects(parts[j])) << rect.left << " parts " << i << " and " << j;
        }
        // The parts must cover less than three quarters of the rectangle. Multiplying both sides
        // keeps the test in whole numbers, with no rounding from a division.
        EXPECT_LT(area * 4, static_cast<long>(rect.width) * rect.height * 3) << rect.left;
        // Every shown texel of the rectangle lies in a part.
        for (const Texel& t : texels) {
            if (!rect.contains(t.x, t.y))
                continue;
            // Parts may also hold transparent texels, since they follow cells. What must not
            // happen is a shown texel left out of them.
            bool held = false;
            for (const sf::IntRect& part : parts)
                held = held || part.contains(t.x, t.y);
            EXPECT_TRUE(held) << rect.left << " texel " << t.x << "," << t.y;
        }
    }
    // A rectangle that leaves the image, and one that keeps nearly everything.
    std::vector<sf::IntRect> parts;
    // The rectangle ends at column 300 + 40 = 340, past the image's 320.
    EXPECT_FALSE(coverage.collectVisibleParts(sf::IntRect(300, 0, 40, 20), parts));
    // This is exactly the first blob, where every texel shows, so splitting it would save nothing.
    EXPECT_FALSE(coverage.collectVisibleParts(sf::IntRect(20, 10, 70, 60), parts));
    EXPECT_TRUE(parts.empty());
    // Nothing shows there: no part at all.
    EXPECT_TRUE(coverage.collectVisibleParts(sf::IntRect(3 * kCell, 0, 2 * kCell, 2 * kCell), parts));
    // True with no parts means there is nothing to draw, while false means no usable answer. The
    // first blob ends at column 89, so not even its neighbour reaches column 96, where this
    // rectangle starts.
    EXPECT_TRUE(parts.empty());
}

TEST(ImageCoverageTest, ScatteredCellsAreNotWorthManyDraws)
{
    // One texel in every other cell of a 24x24-cell image: too many parts.
    constexpr int kCells = 24;
    std::vector<Texel> texels;
    // Offset 10 keeps each texel off the edges of its cell, so no neighbouring cell shows. That
    // leaves 12 x 12 = 144 separate cells, a quarter of the area: it is their number, not their
    // area, that rules the parts out.
    for (int row = 0; row < kCells; row += 2)
        for (int column = 0; column < kCells; column += 2)
            texels.push_back({column * kCell + 10, row * kCell + 10, 255});
    const std::vector<std::uint8_t> pixels = pixelsWith(kCells * kCell, kCells * kCell, 0, texels);
    const velko::ImageCoverage coverage(pixels.data(), kCells * kCell, kCells * kCell);
    std::vector<sf::IntRect> parts;
    EXPECT_FALSE(coverage.collectVisibleParts(sf::IntRect(0, 0, kCells * kCell, kCells * kCell), parts));
    EXPECT_TRUE(parts.empty());
    // Three by three cells: the four corners.
    EXPECT_TRUE(coverage.collectVisibleParts(sf::IntRect(0, 0, 3 * kCell, 3 * kCell), parts));
    // Cells (0, 0), (2, 0), (0, 2) and (2, 2) show. None touches another by a side, so they stay
    // four parts.
    EXPECT_EQ(parts.size(), 4u);
}

// Drawn into the window manager's 200x120 render texture.
class DrawShortcutsTest : public ::testing::Test {
protected:
    // The render texture is opened once for the whole suite. With no display it stays null, and
    // SetUp skips each test before using it.
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
            return;
        s_texture = openTestRenderTexture();
    }
    static void TearDownTestSuite()
    {
        // The pointer is cleared, not deleted: this class does not own the texture. The suite's
        // end is reached without a display too, when nothing was opened.
        s_texture = nullptr;
        velko::DataManager::releaseInstance();
        closeTestWindow();
    }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_NE(s_texture, nullptr);
        // The process id keeps two runs at the same time from sharing, and deleting, each other's
        // images.
        m_folder = std::filesystem::temp_directory_path() / ("zmara_shortcuts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The switch is static, shared by all sprites, and render leaves it at its last value.
        // Resetting it here works even when a fatal check ends the test early.
        velko::Sprite::setDrawShortcuts(true);
        std::filesystem::remove_all(m_folder);
    }

    // An image loaded from a PNG file, so that its coverage is known.
    velko::ResourcePtr load(const sf::Image& _pixels, const std::string& _name)
    {
        const std::string path = (m_folder / (_name + ".png")).string();
        // EXPECT rather than ASSERT, since a fatal check returns without a value and this function
        // must return one.
        EXPECT_TRUE(_pixels.saveToFile(path));
        auto* image = new velko::Image(_name, path);
        EXPECT_TRUE(image->loadFromFile(path));
        return velko::ResourcePtr(static_cast<velko::Resource*>(image));
    }

    // A background with a gradient, then the sprites, with or without the shortcuts.
    static sf::Image render(const std::vector<const velko::Sprite*>& _sprites, bool _shortcuts)
    {
        LeakCheckPause pause;
        velko::Sprite::setDrawShortcuts(_shortcuts);
        sf::Image ground;
        ground.create(200, 120);
        // Red goes up to 199 and green up to 119 * 2 = 238, so neither wraps and no two ground
        // pixels are alike. A sprite pixel blended wrongly or left out is then likely to show.
        for (unsigned y = 0; y < 120; ++y)
            for (unsigned x = 0; x < 200; ++x)
                ground.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(x), static_cast<sf::Uint8>(y * 2), 90, 255));
        sf::Texture groundTexture;
        groundTexture.loadFromImage(ground);
        s_texture->clear();
        s_texture->draw(sf::Sprite(groundTexture));
        for (const velko::Sprite* sprite : _sprites)
            s_texture->draw(*sprite);
        // SFML needs display before the texture is read, or the picture may not hold the latest
        // draws.
        s_texture->display();
        return s_texture->getTexture().copyToImage();
    }

    // Counts the pixels that differ in any channel, alpha included. The -1 for other sizes fails
    // both kinds of check used here, equal to 0 and greater than a minimum.
    static int differingPixels(const sf::Image& _a, const sf::Image& _b)
    {
        // Pictures of other sizes: none of their pixels match.
        if (_a.getSize() != _b.getSize())
            return -1;
        int differing = 0;
        for (unsigned y = 0; y < _a.getSize().y; ++y)
            for (unsigned x = 0; x < _a.getSize().x; ++x)
                differing += _a.getPixel(x, y) != _b.getPixel(x, y) ? 1 : 0;
        return differing;
    }

    // Shared by all tests of the suite, so a test that changes its view has to put the old one
    // back.
    static sf::RenderTexture* s_texture;
    std::filesystem::path m_folder;
};

sf::RenderTexture* DrawShortcutsTest::s_texture = nullptr;

// Centre and radius in texels. Texels exactly at the radius belong to the disc.
struct Disc {
    int x;
    int y;
    int radius;
};

// A 256x160 image, transparent but for soft-edged discs of every alpha.
sf::Image discPixels(const std::vector<Disc>& _discs)
{
    sf::Image pixels;
    pixels.create(256, 160, sf::Color(255, 255, 255, 0));
    for (const Disc& d : _discs)
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 256; ++x) {
                const int dx = x - d.x;
                const int dy = y - d.y;
                const int d2 = dx * dx + dy * dy;
                // The alpha runs from 1 to 255, so no texel of a disc is fully transparent: the
                // centre gets 1, d2 = 36 gives 1 + 252 = 253, and d2 = 37 gives 1 + 259 % 255 = 5.
                // Where discs overlap, the later one replaces the earlier.
                if (d2 <= d.radius * d.radius)
                    pixels.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                                    sf::Color(static_cast<sf::Uint8>(x), 255 - static_cast<sf::Uint8>(y), 40,
                                              static_cast<sf::Uint8>(1 + (d2 * 7) % 255)));
            }
    return pixels;
}

// Discs far enough apart to leave many cells empty. The smallest spans columns 246 to 254 and rows
// 1 to 9, so it sits alone in the top right cell and is easily lost if a part is missed.
sf::Image sparsePixels()
{
    return discPixels({{40, 30, 18}, {200, 120, 30}, {110, 62, 30}, {250, 5, 4}});
}

TEST_F(DrawShortcutsTest, SparseImagesDrawTheSamePixels)
{
    const velko::ResourcePtr image = load(sparsePixels(), "sparse");
    // Without a known coverage no parts could be found, and the counts below would fail for a
    // reason that has nothing to do with drawing.
    ASSERT_TRUE(velko::resourceToImage(image)->getCoverage().isKnown());

    struct Case {
        const char* name;
        float x;
        float y;
        std::int32_t blend;
        sf::Color color;
        sf::IntRect rect;
    };
    // The background alone: each sprite must change it.
    const sf::Image ground = render({}, false);
    const Case cases[] = {
        {"whole image at a whole pixel", 0.0f, 0.0f, 0, sf::Color::White, sf::IntRect()},
        {"fractions of a pixel", -13.37f, 4.5f, 0, sf::Color::White, sf::IntRect()},
        {"half pixels", 20.5f, -7.5f, 0, sf::Color::White, sf::IntRect()},
        {"partly outside the target", -60.25f, -40.75f, 0, sf::Color::White, sf::IntRect()},
        {"additive and tinted", 3.2f, 1.9f, 1, sf::Color(200, 100, 50, 180), sf::IntRect()},
        {"a region of the image", 11.6f, 2.3f, 0, sf::Color::White, sf::IntRect(20, 10, 230, 140)},
    };
    for (const Case& c : cases) {
        velko::Sprite sprite(image);
        // An empty rectangle in the table means the whole image, so the sprite keeps the one it
        // was built with.
        if (c.rect.width > 0)
            sprite.setTextureRect(c.rect);
        sprite.setPosition(c.x, c.y);
        sprite.setBlendMode(c.blend);
        sprite.setColor(c.color);
        const sf::Image full = render({&sprite}, false);
        // Read between the two renders, so that only the draw with shortcuts can raise the count.
        // Equal pictures alone would not prove that the shortcut ran.
        const std::uint64_t before = velko::Sprite::getShortcutDraws();
        const sf::Image quick = render({&sprite}, true);
        EXPECT_EQ(velko::Sprite::getShortcutDraws(), before + 1) << c.name;
        EXPECT_EQ(differingPixels(full, quick), 0) << c.name;
        EXPECT_GT(differingPixels(ground, full), 500) << c.name << ": the sprite drew nothing";
    }
}

TEST_F(DrawShortcutsTest, PartsKeptBetweenDrawsFollowTheRectangleTheTransformAndTheImage)
{
    // One sprite drawn after each change, its parts kept from the draw
    // before: each change must give the pixels of a draw without shortcuts.
    const velko::ResourcePtr image = load(sparsePixels(), "sparse");
    const velko::ResourcePtr other = load(discPixels({{180, 40, 26}, {60, 110, 34}, {128, 150, 9}}), "other");
    const std::string moved = (m_folder / "moved.png").string();
    ASSERT_TRUE(discPixels({{30, 30, 14}, {110, 80, 12}, {230, 90, 28}}).saveToFile(moved));
    velko::Sprite sprite(image);
    sprite.setPosition(4.0f, 3.0f);
    // The texture outlives this test, and one step moves its view.
    const sf::View kept = s_texture->getView();

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The images' discs lie in cells where the image before shows nothing,
    // inside the target.
    const Step steps[] = {
        {"first draw", [] {}},
        {"another image", [&] { sprite.setImage(other); }},
        {"the image reloaded with other pixels",
         [&] { ASSERT_TRUE(velko::resourceToImage(other)->loadFromFile(moved)); }},
        {"moved", [&] { sprite.setPosition(-31.25f, 17.5f); }},
        {"origin moved", [&] { sprite.setOrigin(-12.0f, 9.0f); }},
        {"moved by its own move", [&] { sprite.move(40.0f, -20.0f); }},
        {"view moved", [&] { s_texture->setView(sf::View(sf::FloatRect(-23.0f, 14.0f, 200.0f, 120.0f))); }},
        {"a region of the image", [&] { sprite.setTextureRect(sf::IntRect(20, 10, 230, 140)); }},
        {"another region", [&] { sprite.setTextureRect(sf::IntRect(96, 40, 160, 120)); }},
    };
    // The steps add up: each one starts from the sprite, image and view the last one left, so
    // their order matters.
    for (const Step& step : steps) {
        step.change();
        // Drawn again for each step, because the view also moves the ground. An old ground would
        // differ from the new picture even if the sprite drew nothing.
        const sf::Image ground = render({}, false);
        const sf::Image full = render({&sprite}, false);
        const std::uint64_t before = velko::Sprite::getShortcutDraws();
        const sf::Image quick = render({&sprite}, true);
        EXPECT_EQ(velko::Sprite::getShortcutDraws(), before + 1) << step.name;
        EXPECT_EQ(differingPixels(full, quick), 0) << step.name;
        EXPECT_GT(differingPixels(ground, full), 500) << step.name << ": the sprite drew nothing";
    }
    s_texture->setView(kept);
}

TEST_F(DrawShortcutsTest, SparseImagesDrawTheSamePixelsInAWindow)
{
    LeakCheckPause pause;
    sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow();
    ASSERT_NE(window, nullptr);
    const sf::View kept = window->getView();
    // The default view maps one unit to one pixel, whatever view the window had before.
    window->setView(window->getDefaultView());
    const velko::ResourcePtr image = load(sparsePixels(), "sparse");
    velko::Sprite sprite(image);
    // Near the top left: rows counted from the wrong side would cut it away.
    sprite.setPosition(20.4f, 10.6f);
    // Draws the sprite on a plain colour and reads the window back. There is no display call, so
    // the copy takes what was just drawn, before any swap of buffers.
    const auto shot = [&](bool _shortcuts) {
        velko::Sprite::setDrawShortcuts(_shortcuts);
        window->clear(sf::Color(30, 60, 90));
        window->draw(sprite);
        sf::Texture copy;
        // The texture needs the window's size before the update, which copies into existing
        // storage and does not enlarge it.
        copy.create(window->getSize().x, window->getSize().y);
        copy.update(*window);
        return copy.copyToImage();
    };
    const sf::Image full = shot(false);
    const std::uint64_t before = velko::Sprite::getShortcutDraws();
    const sf::Image quick = shot(true);
    window->setView(kept);
    EXPECT_EQ(velko::Sprite::getShortcutDraws(), before + 1);
    EXPECT_EQ(differingPixels(full, quick), 0);
    // The sprite is there: its discs cover thousands of pixels.
    int drawn = 0;
    for (unsigned y = 0; y < full.getSize().y; ++y)
        for (unsigned x = 0; x < full.getSize().x; ++x)
            drawn += full.getPixel(x, y) != sf::Color(30, 60, 90) ? 1 : 0;
    // The three larger discs come to about 1018 + 2827 + 2827 = 6672 pixels. The lower limit
    // leaves room for those outside the window and those too faint to change the colour.
    EXPECT_GT(drawn, 3000);
}

TEST_F(DrawShortcutsTest, OpaqueImagesDrawTheSamePixelsUnblended)
{
    sf::Image pixels;
    pixels.create(160, 140);
    for (unsigned y = 0; y < 140; ++y)
        for (unsigned x = 0; x < 160; ++x)
            pixels.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(x * 3), static_cast<sf::Uint8>(y), 7, 255));
    const velko::ResourcePtr image = load(pixels, "opaque");
    ASSERT_TRUE(velko::resourceToImage(image)->getCoverage().isOpaque());
    const velko::ResourcePtr sparse = load(sparsePixels(), "sparse");

    velko::Sprite opaque(image);
    opaque.setPosition(30.3f, -10.6f);
    velko::Sprite above(sparse);
    above.setPosition(-5.0f, 2.0f);
    // The order matters: the sparse sprite comes after the opaque one and must still blend, so a
    // draw that left blending off for the next would show here.
    const sf::Image full = render({&opaque, &above}, false);
    const std::uint64_t before = velko::Sprite::getShortcutDraws();
    const sf::Image quick = render({&opaque, &above}, true);
    // One for each sprite: the opaque one and the sparse one each take their own shortcut.
    EXPECT_EQ(velko::Sprite::getShortcutDraws(), before + 2);
    EXPECT_EQ(differingPixels(full, quick), 0);
    // The opaque image alone spans the target's full height, from -10.6 to 129.4, and 160 columns:
    // about 160 * 120 = 19200 pixels.
    EXPECT_GT(differingPixels(render({}, false), full), 5000) << "the sprites drew nothing";
}

TEST_F(DrawShortcutsTest, DrawsThatMustBlendEverythingTakeNoShortcut)
{
    const velko::ResourcePtr image = load(sparsePixels(), "sparse");
    sf::Image pixels;
    pixels.create(160, 140, sf::Color(10, 20, 30, 255));
    const velko::ResourcePtr opaqueImage = load(pixels, "opaque");

    velko::Sprite multiplied(image);
    multiplied.setBlendMode(2);
    velko::Sprite scaled(image);
    scaled.setScale(0.75f, 0.75f);
    velko::Sprite flipped(image);
    flipped.setFlipX(true);
    velko::Sprite translucent(opaqueImage);
    // The image is opaque, but a tint with alpha 254 makes the result slightly translucent, so the
    // ground must still come through.
    translucent.setColor(sf::Color(255, 255, 255, 254));
    for (const velko::Sprite* sprite : {&multiplied, &scaled, &flipped, &translucent}) {
        const sf::Image full = render({sprite}, false);
        const std::uint64_t before = velko::Sprite::getShortcutDraws();
        const sf::Image quick = render({sprite}, true);
        // The count must not move at all: each of these sprites has to be drawn whole and blended,
        // even with the shortcuts on.
        EXPECT_EQ(velko::Sprite::getShortcutDraws(), before);
        EXPECT_EQ(differingPixels(full, quick), 0);
    }
}

} // namespace
