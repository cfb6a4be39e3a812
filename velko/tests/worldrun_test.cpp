// An entity walks through the world of the fixture scenes in a running
// engine: from map 1 into map 2 of the first scene, then through map 2's
// right side into map 10 of the second scene, which the world map names.
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "keepdriverloaded.h"
#include "worldrunhelpers.h"
#include "velko/ai/seek.h"
#include "velko/core/eventobserver.h"
#include "velko/core/game.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/background.h"
#include "velko/environment/entity.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/environment/worldmap.h"
#include "velko/environment/zone.h"
#include "velko/environment/zonelayerparallax.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/Image.hpp>

#include <cmath>
#include <sstream>

namespace {

using Vec = velkp::Vector2<float>;

// Turns each event into a line of type and payload, such as "130 2" or "180 first>second", so that
// their order can be compared as strings. The casts are unchecked: register it only for 130, whose
// data is read as a Map, and for types whose data is a SceneChange.
struct Recorder : velko::EventObserver {
    void onEvent(velko::Event& _event) override
    {
        std::ostringstream line;
        line << _event.getType() << " ";
        if (_event.getType() == 130)
            line << static_cast<velko::Map*>(_event.getData())->getId();
        else
            line << static_cast<velko::SceneChange*>(_event.getData())->left << ">"
                 << static_cast<velko::SceneChange*>(_event.getData())->entered;
        events.push_back(line.str());
    }
    std::vector<std::string> events;
};

TEST(WorldRunTest, AnEntityWalksAcrossMapsAndIntoAnotherScene)
{
    worldtest::WorldFolder folder;
    ASSERT_TRUE(worldtest::writeRunFiles());

    velko::Game game;
    velko::WorldMap world;
    Recorder recorder;
    // The hooks below capture these by reference, so they have to outlive game.run().
    velko::Entity* hero = nullptr;
    velko::MapManager* manager = nullptr;
    float skyOffset = -1.0f;
    bool moving = false;
    bool skyShot = false;
    float heroShift = 0.0f;
    bool spaceShot = false;
    int frames = 0;

    game.setInitHook([&] {
        // A fixed step ties movement to the number of frames and not to real time.
        velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 60.0f);
        velkp::TrigTable::setFixedSeed(7);
        manager = velko::MapManager::getInstance();
        manager->addObserver(180, &recorder);
        manager->addObserver(181, &recorder);
        if (!world.load("world.map") || !manager->loadScene("first.scene"))
            return false;
        manager->setWorldMap(&world);
        // Ids 1 to 4 are the maps of the first scene. Map 10 is initialised later, by the update
        // hook, when it becomes current.
        for (std::int32_t id = 1; id <= 4; ++id) {
            manager->getMap(id)->addObserver(130, &recorder);
            manager->getMap(id)->init();
        }
        hero = worldtest::placeHero(manager, manager->getMap(1), Vec(1200, 540));
        manager->setParallaxTarget(hero);
        return true;
    });
    game.setUpdateHook([&] {
        ++frames;
        // Streaming's stand-in: the map entered is initialised.
        velko::Map* current = manager->getCurrentMap();
        if (current && !current->isInitialised())
            current->init();
        manager->update();
        // Read again because update() can change the current map, and after a scene change the old
        // one may no longer exist.
        current = manager->getCurrentMap();
        // The hero sets off once the sky of map 1 has arrived, and the sky is
        // shot when the hero has gone 300 pixels.
        if (!moving && current && current->getId() == 1) {
            const velko::Background* sky = current->getLayer(2, false)->getBackground();
            if (sky && sky->isTextureReady() && sky->isVisible()) {
                // The target lies beyond map 2's right side at x 3840 and at the hero's own height
                // of 540, so a straight walk crosses both maps.
                hero->addBehavior(new velko::Seek(Vec(6000, 540), 10.0f, 0.0f), 1.0f);
                moving = true;
            }
        }
        if (moving && !skyShot && current && current->getId() == 1 &&
            hero->getPosition(velko::PositionWorld).getX() >= 1500.0f) {
            // Offset and shift are read in the frame that requests the picture, so that they
            // describe what it shows. At x 1500 the shift is 300 and the offset should be near
            // 150.
            skyOffset = current->getZone()->findParallax(2)->getCurrentOffset().getX();
            heroShift = hero->getPosition(velko::PositionWorld).getX() - 1200.0f;
            game.requestScreenshot("skyshot.png", 1920, 1080);
            skyShot = true;
        }
        // Map 10's stars, once there and loaded: the last frame.
        if (current && current->getId() == 10) {
            const velko::Background* stars = current->getLayer(0, false)->getBackground();
            if (stars && stars->isTextureReady() && stars->isVisible()) {
                game.requestScreenshot("space.png", 1920, 1080);
                spaceShot = true;
                return false;
            }
        }
        // At 60 steps a second, 3000 frames are 50 seconds of game time. A hero that does not
        // arrive ends the run here, and the check on spaceShot reports the frames.
        return frames < 3000;
    });

    ASSERT_TRUE(game.init("velko.cfg", "resources.cfg"));
    game.run();

    EXPECT_TRUE(skyShot);
    ASSERT_TRUE(spaceShot) << "frames " << frames;
    // 180 comes before the hero enters map 10 and 181 after it, both naming the same pair of
    // scenes.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"130 2", "180 first>second", "130 10", "181 first>second"}));
    EXPECT_EQ(manager->getScene("first"), nullptr);
    EXPECT_EQ(manager->getMap(1), nullptr);
    ASSERT_NE(manager->getCurrentMap(), nullptr);
    EXPECT_EQ(manager->getCurrentMap()->getTrackedEntity(), hero);
    // World positions run on over the scene change: map 2 ends at 1920 + 1920 = 3840, and the hero
    // is past it.
    EXPECT_GT(hero->getPosition(velko::PositionWorld).getX(), 3840.0f);
    game.quit();
    world.clear();

    // The sky at its parallax offset: half the hero's way since the start.
    EXPECT_NEAR(skyOffset, heroShift / 2.0f, 0.5f);
    sf::Image sky;
    ASSERT_TRUE(sky.loadFromFile("skyshot.png"));
    const int shift = static_cast<int>(std::lround(skyOffset));
    // A sky column is expected at screen column shift + column: with an offset of 150, column 10
    // appears at 160. The tolerance of one column allows for rounding the offset; rows are not
    // shifted, so they match exactly.
    for (int column : {10, 200, 500}) {
        const std::pair<int, int> texel = worldtest::texelAt(sky, static_cast<unsigned>(shift + column), 40);
        EXPECT_NEAR(texel.first, column, 1) << "column " << column << " offset " << skyOffset;
        EXPECT_EQ(texel.second, 40);
    }
    // Map 10's background stretched over the whole frame.
    sf::Image space;
    ASSERT_TRUE(space.loadFromFile("space.png"));
    EXPECT_EQ(worldtest::texelAt(space, 0, 0), std::make_pair(0, 0));
    // The 256 x 144 picture is enlarged 7.5 times: 1919 / 7.5 and 1079 / 7.5 round down to 255 and
    // 143, and the centre 960, 540 gives 128, 72.
    EXPECT_EQ(worldtest::texelAt(space, 1919, 1079), std::make_pair(255, 143));
    EXPECT_EQ(worldtest::texelAt(space, 960, 540), std::make_pair(128, 72));
}

} // namespace
