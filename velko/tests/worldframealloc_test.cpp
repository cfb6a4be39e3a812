// A steady frame of the world allocates nothing: this binary replaces the
// global operator new to count the allocations of map manager updates.
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "streamingtesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Opens the count only around the measured updates. The operators below serve the whole binary and
// any thread may allocate, hence the atomics.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Shared by all the replaced forms of new. A request for zero bytes asks malloc for one, since
// malloc(0) may return null and would be taken for a failure.
void* allocate(std::size_t _size)
{
    if (g_counting)
        ++g_allocations;
    if (void* block = std::malloc(_size ? _size : 1))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t _size)
{
    return allocate(_size);
}

void* operator new[](std::size_t _size)
{
    return allocate(_size);
}

// The exception from allocate must be caught here: leaving a noexcept function would end the
// program, and callers of this form expect null.
void* operator new(std::size_t _size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(_size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t _size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(_size);
    } catch (...) {
        return nullptr;
    }
}

// Blocks come from malloc, so each form of delete has to be replaced too and hand them to free.
// Null is fine, as free ignores it.
void operator delete(void* _block) noexcept
{
    std::free(_block);
}

void operator delete[](void* _block) noexcept
{
    std::free(_block);
}

void operator delete(void* _block, std::size_t) noexcept
{
    std::free(_block);
}

void operator delete[](void* _block, std::size_t) noexcept
{
    std::free(_block);
}

void operator delete(void* _block, const std::nothrow_t&) noexcept
{
    std::free(_block);
}

void operator delete[](void* _block, const std::nothrow_t&) noexcept
{
    std::free(_block);
}

namespace {

using streamingtest::kMapSide;
using streamingtest::kSteps;

// Counts the times a layer draws it.
struct CountedSprite : velko::Sprite {
    // Mutable because draw is const.
    mutable int draws = 0;

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override
    {
        ++draws;
        // Draws for real after counting, so a watched sprite costs the frame the same work as a
        // plain one.
        velko::Sprite::draw(_target, _states);
    }
};

// SFML sprites keep only a pointer to their texture, so the texture must outlive the sprite.
// Passing true resets the texture rectangle to the whole picture.
CountedSprite* countedSprite(const sf::Texture& _texture)
{
    CountedSprite* sprite = new CountedSprite();
    sprite->sf::Sprite::setTexture(_texture, true);
    return sprite;
}

// Nine initialised maps of four layers, linked in every direction around
// the centre one, each layer with sprites of mixed depths and a text.
TEST(WorldFrame, ASteadyUpdateOfNineMapsAllocatesNothing)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    [[maybe_unused]] LeakCheckPause pause;
    worldtest::WorldFolder folder;
    ASSERT_NE(openTestRenderTexture(), nullptr);
    sf::Image picture;
    picture.create(8, 8, sf::Color(200, 120, 40));
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(picture));

    velko::MapManager* manager = velko::MapManager::getInstance();
    std::vector<velko::Map*> grid;
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t column = 0; column < 3; ++column) {
            // Ids run from 1 to 9 row by row, so the centre map (row 1, column 1) has id 5 and
            // sits at grid[4].
            velko::Map* map = new velko::Map(row * 3 + column + 1);
            map->setName("grid" + std::to_string(map->getId()));
            map->setSize(kMapSide, kMapSide);
            map->setPosition(column * kMapSide, row * kMapSide);
            for (std::int32_t index = 0; index < 4; ++index) {
                velko::MapLayer* layer = map->getLayer(index, true);
                for (int i = 0; i < 6; ++i) {
                    velko::Sprite* sprite = new velko::Sprite();
                    sprite->sf::Sprite::setTexture(texture, true);
                    sprite->sf::Sprite::setPosition(static_cast<float>(i * 10), static_cast<float>(index * 10));
                    // Depths come in as 0, 1, 2, 0, 1, 2, so the order of insertion is not the
                    // order of depth.
                    sprite->setDepth(i % 3);
                    layer->addSprite(sprite, true);
                }
                layer->addText(new velko::Text("t"), true);
            }
            for (const streamingtest::Step& step : kSteps) {
                const std::int32_t x = column + step.dx, y = row + step.dy;
                // Steps that leave the grid get no link. From the centre, one step right gives x =
                // 2, y = 1 and id 1 * 3 + 2 + 1 = 6. Links are ids, so a map can name a neighbour
                // that is not created yet.
                if (x >= 0 && x < 3 && y >= 0 && y < 3)
                    map->setNeighbourId(step.direction, y * 3 + x + 1);
            }
            manager->registerMap(map);
            grid.push_back(map);
        }
    }
    CountedSprite* watched = countedSprite(texture);
    // Map 1 is a corner, diagonal to the centre, so its draw count also shows that diagonal
    // neighbours are drawn.
    grid[0]->getLayer(2, false)->addSprite(watched, true);
    // Entities a layer steps itself: one of its entity list, one of a group.
    velko::Entity* listed = new velko::Entity();
    grid[4]->getLayer(1, false)->addEntity(listed);
    velko::EntityGroup* group = new velko::EntityGroup();
    group->addEntity(new velko::Entity());
    grid[4]->getLayer(1, false)->addChild("EntityGroup", group);
    for (velko::Map* map : grid)
        map->init();
    manager->setDirectionFlags(1 | 2 | 4);
    manager->setStreamingDepth(1);
    // The centre has all eight other maps one step away, which lets a streaming depth of 1 reach
    // the full grid.
    manager->setCurrentMap(grid[4]);
    sf::RenderTexture* frame = velko::SFMLManager::getInstance()->getRenderTexture();
    // The first frames build what the next ones keep.
    for (int f = 0; f < 3; ++f) {
        manager->update();
        frame->display();
    }
    // Checked before measuring, as a count of zero would mean little if some maps were not active.
    ASSERT_EQ(manager->getActiveMaps().size(), 9u);

    watched->draws = 0;
    g_allocations = 0;
    // Opened last and closed before the checks, so that neither the warm-up frames nor the test
    // macros' own allocations are counted.
    g_counting = true;
    for (int f = 0; f < 5; ++f)
        manager->update();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "allocations in five steady updates";
    // One draw per update in five updates: the frames that allocated nothing still drew their
    // sprites.
    EXPECT_EQ(watched->draws, 5);

    // A layer added to an active map is drawn from the next frame on.
    velko::MapLayer* added = grid[4]->getLayer(9, true);
    CountedSprite* late = countedSprite(texture);
    added->addSprite(late, true);
    // The maps were initialised before this layer existed, so it is initialised by hand.
    added->init();
    manager->update();
    EXPECT_EQ(late->draws, 1);
    // The five measured draws plus this update's one.
    EXPECT_EQ(watched->draws, 6);

    manager->clear();
    velko::MapManager::destroyInstance();
    // Deleted only after the manager is cleared and destroyed, because a layer of the centre map
    // was given this pointer.
    delete listed;
    closeTestWindow();
}

} // namespace
