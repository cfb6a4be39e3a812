// A camera in a running engine, owned by the game's hooks: it follows the
// tracked entity of the fixture world, stays against the walls of the first
// scene, passes from map 1 into map 2 of the same zone, and shakes when a
// shake action asks it to, after which following takes over again.
#include <gtest/gtest.h>

#include "keepdriverloaded.h"
#include "worldrunhelpers.h"
#include "velko/ai/actionshakecamera.h"
#include "velko/ai/seek.h"
#include "velko/core/eventmanager.h"
#include "velko/core/game.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/camera.h"
#include "velko/environment/entity.h"
#include "velko/environment/map.h"
#include "velko/environment/worldmap.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Vec = velkp::Vector2<float>;

// The view is a quarter of the 1920 x 1080 maps: half of it is 480 x 270.
const sf::Vector2f kViewSize(960.0f, 540.0f);
const Vec kStart(300.0f, 950.0f);
// Against map 1's left edge (no neighbour) and its bottom edge (map 3 below
// is of another zone).
const sf::Vector2f kCornerCentre(480.0f, 810.0f);
// Map 2's right edge at 3840: map 10 beyond it is of another scene.
const float kRightWallCentre = 3840.0f - 480.0f;
const int kSettleFrames = 40;
const int kShakeFrames = 30;

bool observes(const velko::EventObservable& _observable, int _type, const velko::EventObserver* _observer)
{
    const velko::EventObservable::ObserverList* list = _observable.getObservers(_type);
    return list && std::any_of(list->begin(), list->end(), [&](const auto& _pair) { return _pair.second == _observer; });
}

bool near(const sf::Vector2f& _a, const sf::Vector2f& _b, float _tolerance)
{
    return std::fabs(_a.x - _b.x) <= _tolerance && std::fabs(_a.y - _b.y) <= _tolerance;
}

TEST(CameraRunTest, TheCameraFollowsClampsPassesBetweenMapsAndShakes)
{
    worldtest::WorldFolder folder;
    ASSERT_TRUE(worldtest::writeRunFiles());

    velko::Game game;
    velko::WorldMap world;
    velko::MapManager* manager = nullptr;
    velko::Entity* hero = nullptr;
    std::unique_ptr<velko::Camera> camera;
    velko::CameraShake strong;
    strong.shakeTime = kShakeFrames / 60.0f;
    strong.minXY = Vec(10, 10);
    strong.maxXY = Vec(20, 20);
    strong.minRotation = 1.0f;
    strong.maxRotation = 2.0f;
    velko::ActionShakeCamera shakeAction(strong);

    struct Seen {
        sf::Vector2f settled;          // after standing still
        float largestShakeOffset = 0;  // from the settled centre, while shaking
        int rotatedFrames = 0;
        int firstRotated = 0;
        int lastRotated = 0;
        sf::Vector2f afterShake;
        float afterShakeRotation = -1;
        float furthestInMap1 = 0;      // view centre x while map 1 is current
        float largestLag = 0;          // hero x - view x, walking in map 1
        float lowestCentre = 0;        // largest view centre y while walking
        float furthestInMap2 = 0;
        float heroFurthestInMap2 = 0;
        bool viewApplied = true;       // the render texture draws through it
        int framesInMap10 = 0;
        bool observesMap10 = false;
    } seen;
    int frames = 0;
    bool walking = false;

    game.setInitHook([&] {
        velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 60.0f);
        velkp::TrigTable::setFixedSeed(5);
        manager = velko::MapManager::getInstance();
        if (!world.load("world.map") || !manager->loadScene("first.scene"))
            return false;
        manager->setWorldMap(&world);
        for (std::int32_t id = 1; id <= 4; ++id)
            manager->getMap(id)->init();
        velko::Map* first = manager->getMap(1);
        hero = worldtest::placeHero(manager, first, kStart);

        // The owner's part: the camera, its 140 and 120 registrations, and
        // the window manager drawing through it.
        camera = std::make_unique<velko::Camera>(sf::Vector2f(kStart.getX(), kStart.getY()), kViewSize);
        camera->setTarget(hero);
        camera->setFollowing(true);
        camera->setClampFactor(Vec(0, 0));
        velko::EventManager::getInstance()->addObserver(140, camera.get());
        hero->addObserver(120, camera.get());
        velko::SFMLManager::getInstance()->setCamera(camera.get());
        return camera->getMap() == first;
    });
    game.setUpdateHook([&] {
        ++frames;
        velko::Map* current = manager->getCurrentMap();
        if (current && !current->isInitialised())
            current->init();
        camera->refreshPlacement();
        camera->update();
        const sf::Vector2f centre = camera->getCenter();
        seen.viewApplied =
            seen.viewApplied && velko::SFMLManager::getInstance()->getRenderTexture()->getView().getCenter() == centre;
        manager->update();
        current = manager->getCurrentMap();
        const float heroX = hero->getPosition(velko::PositionWorld).getX();

        if (frames == kSettleFrames)
            seen.settled = centre;
        // The shake action is updated every frame; only its first update
        // raises the shake.
        if (frames > kSettleFrames && frames <= kSettleFrames + kShakeFrames + 1) {
            if (frames > kSettleFrames + 1) {
                const sf::Vector2f offset = centre - seen.settled;
                seen.largestShakeOffset = std::max({seen.largestShakeOffset, std::fabs(offset.x), std::fabs(offset.y)});
            }
            shakeAction.update(1.0f / 60.0f);
        }
        if (camera->getRotation() != 0.0f) {
            ++seen.rotatedFrames;
            seen.firstRotated = seen.firstRotated ? seen.firstRotated : frames;
            seen.lastRotated = frames;
        }
        const int calm = kSettleFrames + kShakeFrames + kSettleFrames;
        if (frames == calm) {
            seen.afterShake = centre;
            seen.afterShakeRotation = camera->getRotation();
            hero->addBehavior(new velko::Seek(Vec(6000, kStart.getY()), 10.0f, 0.0f), 1.0f);
            walking = true;
        }
        if (walking && current) {
            seen.lowestCentre = std::max(seen.lowestCentre, centre.y);
            if (current->getId() == 1) {
                seen.furthestInMap1 = std::max(seen.furthestInMap1, centre.x);
                if (heroX > 800.0f)
                    seen.largestLag = std::max(seen.largestLag, std::fabs(heroX - centre.x));
            }
            if (current->getId() == 2) {
                seen.furthestInMap2 = std::max(seen.furthestInMap2, centre.x);
                seen.heroFurthestInMap2 = std::max(seen.heroFurthestInMap2, heroX);
            }
            if (current->getId() == 10) {
                ++seen.framesInMap10;
                seen.observesMap10 = camera->getMap() == current && observes(*current, 130, camera.get());
            }
        }
        return seen.framesInMap10 < 20 && frames < 2000;
    });
    game.setExitHook([&] {
        velko::SFMLManager::getInstance()->removeCamera("DefaultCamera");
        velko::EventManager::getInstance()->removeObserver(140, camera.get());
        hero->removeObserver(120, camera.get());
        camera.reset();
        return true;
    });

    ASSERT_TRUE(game.init("velko.cfg", "resources.cfg"));
    game.run();
    game.quit();
    world.clear();

    // The hero standing near map 1's bottom-left corner: the view rests
    // against the left edge and the bottom wall of another zone.
    EXPECT_TRUE(near(seen.settled, kCornerCentre, 0.5f)) << seen.settled.x << " " << seen.settled.y;
    // The shake (offsets of 10 to 20 pixels, carried further by the glide)
    // turns the view in every frame of its time, and in no other.
    EXPECT_GE(seen.largestShakeOffset, 10.0f);
    EXPECT_LE(seen.largestShakeOffset, 60.0f);
    EXPECT_EQ(seen.firstRotated, kSettleFrames + 2);
    EXPECT_GE(seen.rotatedFrames, kShakeFrames);
    EXPECT_LE(seen.rotatedFrames, kShakeFrames + 1);
    EXPECT_EQ(seen.lastRotated, seen.firstRotated + seen.rotatedFrames - 1);
    // Then following and clamping bring it back, upright.
    EXPECT_TRUE(near(seen.afterShake, kCornerCentre, 0.5f)) << seen.afterShake.x << " " << seen.afterShake.y;
    EXPECT_EQ(seen.afterShakeRotation, 0.0f);
    // Walking: the view keeps up with the hero and passes map 1's right edge
    // into map 2 of the same zone, staying above the other zone's maps.
    EXPECT_LE(seen.largestLag, 80.0f);
    EXPECT_GT(seen.furthestInMap1, 1440.0f + 200.0f);
    EXPECT_NEAR(seen.lowestCentre, kCornerCentre.y, 0.5f);
    // At map 2's right edge the scene ends: the view stops there while the
    // hero goes on.
    EXPECT_GT(seen.heroFurthestInMap2, kRightWallCentre + 300.0f);
    EXPECT_LE(seen.furthestInMap2, kRightWallCentre + 0.5f);
    EXPECT_GE(seen.furthestInMap2, kRightWallCentre - 0.5f);
    // Into the second scene, the camera follows to map 10.
    EXPECT_EQ(seen.framesInMap10, 20) << "frames " << frames;
    EXPECT_TRUE(seen.observesMap10);
    EXPECT_TRUE(seen.viewApplied);
}

} // namespace
