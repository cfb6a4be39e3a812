// The camera without a display: shaking, gliding, clamping against the
// current map's edges, the map subscription and the light map's offset.
#include <gtest/gtest.h>

#include "worldtesthelpers.h"
#include "velko/ai/actionshakecamera.h"
#include "velko/core/eventmanager.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/camera.h"
#include "velko/environment/map.h"
#include "velko/environment/matrix3x3.h"
#include "velko/environment/scenechange.h"
#include "velko/environment/zone.h"
#include "velko/graphic/sprite.h"
#include "velko/light/lightmanager.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/trigtable.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using Vec = velkp::Vector2<float>;
using velko::Camera;
using velko::Map;
using velko::MapManager;

const float kFrame = 0.01f;

std::pair<float, float> xy(const Vec& _vector)
{
    return {_vector.getX(), _vector.getY()};
}

void expectCentre(const Camera& _camera, float _x, float _y)
{
    EXPECT_NEAR(_camera.getCenter().x, _x, 1e-3f);
    EXPECT_NEAR(_camera.getCenter().y, _y, 1e-3f);
}

bool observes(const velko::EventObservable& _observable, int _type, const velko::EventObserver* _observer)
{
    const velko::EventObservable::ObserverList* list = _observable.getObservers(_type);
    if (!list)
        return false;
    for (const auto& pair : *list)
        if (pair.second == _observer)
            return true;
    return false;
}

// A rotation in degrees as the signed angle nearest to 0.
float signedRotation(const Camera& _camera)
{
    const float angle = _camera.getRotation();
    return angle > 180.0f ? angle - 360.0f : angle;
}

// The map manager with registered maps, a fixed frame step and seed; the
// event manager carries the shakes to the camera.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velkp::TrigTable::setFixedSeed(11);
        velko::SFMLManager::getInstance()->setFixedFrameStep(kFrame);
        manager = MapManager::getInstance();
    }
    void TearDown() override
    {
        velko::EventManager::destroyInstance();
        velko::LightManager::release();
        worldtest::releaseWorldManagers();
    }

    // A registered map of that id and place, in the zone, with its
    // neighbours' ids by direction.
    Map* makeMap(std::int32_t _id, float _x, float _y, velko::Zone* _zone,
                 const std::map<std::int32_t, std::int32_t>& _neighbours = {})
    {
        Map* map = new Map(_id);
        map->setName("m" + std::to_string(_id));
        map->setPosition(_x, _y);
        map->setSize(1000.0f, 800.0f);
        map->setZone(_zone);
        for (const auto& [direction, id] : _neighbours)
            map->setNeighbourId(direction, id);
        manager->registerMap(map);
        return map;
    }
    velko::Zone* makeZone(const std::string& _name)
    {
        zones.push_back(std::make_unique<velko::Zone>());
        zones.back()->setName(_name);
        return zones.back().get();
    }
    // One frame of the owner: the clock, then the camera.
    void frame(Camera& _camera)
    {
        velko::SFMLManager::getInstance()->tick();
        _camera.update();
    }

    MapManager* manager = nullptr;
    std::vector<std::unique_ptr<velko::Zone>> zones;
};

// A shake's offsets and rotations, frame by frame, against the ranges its
// bounds allow at that point. At 60 changes per second and 0.01 s a frame the
// direction changes after the third frame, then after every second one (the
// phase time restarts at 0 and the frame's time is added at once), and each
// change scales the bounds.
TEST_F(CameraTest, ShakeDrawsOffsetsAndRotationsInsideItsScaledRanges)
{
    struct Phase {
        float minXY, maxXY, minRotation, maxRotation;
        int direction; // 0: not checked
    };
    struct Case {
        const char* name;
        velko::CameraShake shake;
        int frames;
        std::vector<Phase> phases;
    };
    velko::CameraShake plain;
    velko::CameraShake growing;
    growing.amplificationOffset = 2.0f;
    growing.amplificationR = 2.0f;
    growing.minRotation = 1.0f;
    growing.maxRotation = 2.0f;
    velko::CameraShake shrinking;
    shrinking.amplificationOffset = 0.5f;
    shrinking.amplificationR = 1.0f;
    shrinking.minXY = Vec(8, 8);
    shrinking.maxXY = Vec(16, 16);
    const Case cases[] = {
        // i(1) = 99 and i(5) = 499; i(0.5) = 49.
        {"default", plain, 30, std::vector<Phase>(15, Phase{0.99f, 4.99f, 0.0f, 0.49f, 0})},
        {"growing",
         growing,
         9,
         {{0.99f, 4.99f, 0.99f, 1.99f, 1},
          {1.99f, 9.99f, 1.99f, 3.99f, -1},
          {3.99f, 19.99f, 3.99f, 7.99f, 1},
          {7.99f, 39.99f, 7.99f, 15.99f, -1}}},
        {"shrinking",
         shrinking,
         9,
         {{7.99f, 15.99f, 0.0f, 0.49f, 1},
          {3.99f, 7.99f, 0.0f, 0.49f, -1},
          {1.99f, 3.99f, 0.0f, 0.49f, 1},
          {0.99f, 1.99f, 0.0f, 0.49f, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(sf::Vector2f(500, 400), sf::Vector2f(200, 100));
        velko::EventManager::getInstance()->addObserver(140, &camera);
        velko::ActionShakeCamera action(c.shake);
        action.update(kFrame);
        ASSERT_EQ(camera.getShakeDirection(), 1);

        std::set<int> signs;
        std::set<int> magnitudes;
        for (int f = 0; f < c.frames; ++f) {
            const Phase& phase = c.phases[f < 3 ? 0 : 1 + (f - 3) / 2];
            SCOPED_TRACE("frame " + std::to_string(f));
            frame(camera);
            const sf::Vector2f offset = camera.getCenter() - sf::Vector2f(500, 400);
            for (float component : {offset.x, offset.y}) {
                const float magnitude = std::fabs(component);
                EXPECT_GE(magnitude, phase.minXY - 0.001f);
                EXPECT_LE(magnitude, phase.maxXY + 0.001f);
                // Whole hundredths.
                EXPECT_NEAR(magnitude * 100.0f, std::round(magnitude * 100.0f), 0.05f);
                signs.insert(component > 0.0f ? 1 : -1);
                magnitudes.insert(static_cast<int>(std::lround(magnitude * 100.0f)));
            }
            const float rotation = signedRotation(camera);
            if (phase.direction != 0 && rotation != 0.0f) {
                EXPECT_EQ(rotation > 0.0f ? 1 : -1, phase.direction);
            }
            EXPECT_GE(std::fabs(rotation), phase.minRotation - 0.001f);
            EXPECT_LE(std::fabs(rotation), phase.maxRotation + 0.001f);
        }
        EXPECT_EQ(signs.size(), 2u);
        EXPECT_GE(magnitudes.size(), static_cast<std::size_t>(c.frames));
        velko::EventManager::getInstance()->removeObserver(140, &camera);
    }
}

// Bounds out of the range of whole numbers (from a script, or grown by the
// amplification at every change of direction) still draw finite offsets.
TEST_F(CameraTest, ShakeBoundsBeyondWholeNumbersStayFinite)
{
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        Vec minXY, maxXY;
        float amplification;
    };
    const Case cases[] = {
        {"huge bounds", Vec(1e30f, -1e30f), Vec(-1e30f, 1e30f), 1.0f},
        {"not a number", Vec(nan, 1), Vec(5, nan), 1.0f},
        {"growing past every bound", Vec(1, 1), Vec(5, 5), 1e10f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(sf::Vector2f(500, 400), sf::Vector2f(200, 100));
        velko::CameraShake shake;
        shake.minXY = c.minXY;
        shake.maxXY = c.maxXY;
        shake.amplificationOffset = c.amplification;
        shake.amplificationR = c.amplification;
        velko::Event event(nullptr, 140, &shake);
        camera.onEvent(event);
        for (int f = 0; f < 12; ++f) {
            frame(camera);
            EXPECT_TRUE(std::isfinite(camera.getCenter().x) && std::isfinite(camera.getCenter().y));
            EXPECT_TRUE(std::isfinite(camera.getRotation()));
        }
    }
}

TEST_F(CameraTest, ShakeEndsWhenItsTimeIsUsedUpAndLeavesTheViewWhereItWas)
{
    Camera camera(sf::Vector2f(500, 400), sf::Vector2f(200, 100));
    velko::CameraShake shake;
    shake.shakeTime = 0.095f;
    shake.minRotation = 1.0f;
    shake.maxRotation = 2.0f;
    velko::Event event(nullptr, 140, &shake);
    camera.onEvent(event);
    // Ten frames of 0.01 s use the time up; the eleventh ends the shake.
    for (int f = 0; f < 10; ++f)
        frame(camera);
    EXPECT_EQ(camera.getShakeDirection(), 1);
    EXPECT_NE(camera.getCenter(), sf::Vector2f(500, 400));
    frame(camera);
    EXPECT_EQ(camera.getShakeDirection(), 0);
    expectCentre(camera, 500, 400);
    EXPECT_EQ(camera.getRotation(), 0.0f);
    EXPECT_EQ(camera.getPendingMove(), sf::Vector2f());
}

// Requests that are no shake stop a running one and leave its last offset
// applied; a real request afterwards starts from the undisplaced view.
TEST_F(CameraTest, RequestsWithoutTimeOrFrequencyStopAShakeWithoutUndoingIt)
{
    struct Case {
        const char* name;
        float shakeTime;
        int frequency;
    };
    const Case cases[] = {{"time 0", 0.0f, 60}, {"time near 0", -0.00005f, 60}, {"frequency 0", 1.0f, 0},
                          {"negative frequency", 1.0f, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(sf::Vector2f(500, 400), sf::Vector2f(200, 100));
        velko::CameraShake shake;
        velko::Event start(nullptr, 140, &shake);
        camera.onEvent(start);
        frame(camera);
        frame(camera);
        const sf::Vector2f shaken = camera.getCenter();
        ASSERT_NE(shaken, sf::Vector2f(500, 400));

        velko::CameraShake none;
        none.shakeTime = c.shakeTime;
        none.frequency = c.frequency;
        velko::Event stop(nullptr, 140, &none);
        camera.onEvent(stop);
        EXPECT_EQ(camera.getShakeDirection(), 0);
        frame(camera);
        EXPECT_EQ(camera.getCenter(), shaken);

        // The next shake takes the old offset back before drawing its own.
        shake.minXY = Vec(0, 0);
        shake.maxXY = Vec(0, 0);
        camera.onEvent(start);
        expectCentre(camera, 500, 400);
        frame(camera);
        expectCentre(camera, 500, 400);
    }
}

TEST_F(CameraTest, PendingMoveIsCoveredAFifthAtATime)
{
    Camera camera(sf::Vector2f(0, 0), sf::Vector2f(200, 100));
    camera.moveSmoothly(10.0f, 0.0f);
    const float steps[] = {2.0f, 1.6f, 1.28f, 1.024f};
    float previous = 0.0f;
    for (float step : steps) {
        camera.update();
        EXPECT_NEAR(camera.getCenter().x - previous, step, 1e-4f);
        previous = camera.getCenter().x;
    }
    // 10 * 0.8^30 is still above 0.01; 10 * 0.8^31 is not.
    for (int f = 4; f < 30; ++f)
        camera.update();
    EXPECT_TRUE(camera.isMoving());
    camera.update();
    EXPECT_FALSE(camera.isMoving());
    EXPECT_NEAR(camera.getCenter().x, 10.0f - 10.0f * std::pow(0.8f, 31.0f), 1e-3f);
    EXPECT_EQ(camera.getCenter().y, 0.0f);
    const float stopped = camera.getCenter().x;
    camera.update();
    EXPECT_EQ(camera.getCenter().x, stopped);

    // A new move replaces what was pending.
    camera.moveSmoothly(Vec(0.0f, -5.0f));
    EXPECT_EQ(camera.getPendingMove(), sf::Vector2f(0.0f, -5.0f));
}

TEST_F(CameraTest, ClampingNeedsBothFactorsOtherThanOne)
{
    const std::pair<Vec, bool> cases[] = {
        {Vec(1, 3), false}, {Vec(3, 1), false}, {Vec(1, 1), false}, {Vec(2, 3), true}, {Vec(0, 0), true}};
    for (const auto& [factor, clamping] : cases) {
        SCOPED_TRACE(std::to_string(factor.getX()) + " " + std::to_string(factor.getY()));
        Camera camera;
        camera.setClampFactor(factor);
        EXPECT_EQ(camera.isClamping(), clamping);
        EXPECT_EQ(xy(camera.getClampFactor()), xy(factor));
    }
}

// A 200 x 100 view in map 1 (at (100, 50), 1000 x 800, zone north): on the
// right, map 2 of the same zone; below, map 3 of zone south; on the left,
// map 4 of the zone the case names, or nothing.
TEST_F(CameraTest, ClampStopsAtWallsAndLetsTheViewPassIntoItsZone)
{
    struct Case {
        const char* name;
        const char* leftZone; // null: no left neighbour
        sf::Vector2f centre;
        sf::Vector2f pending;
        sf::Vector2f expectedPending;
        bool moving;
        sf::Vector2f settled; // where the view ends after gliding
    };
    const Case cases[] = {
        // Its left side 60 beyond the map's left edge.
        {"left, no neighbour", nullptr, {140, 450}, {0, 0}, {60, 0}, true, {200, 450}},
        {"left, other zone", "south", {140, 450}, {0, 0}, {60, 0}, true, {200, 450}},
        {"left, same zone", "north", {140, 450}, {0, 0}, {0, 0}, false, {140, 450}},
        {"left, neighbour without zone", "", {140, 450}, {0, 0}, {0, 0}, false, {140, 450}},
        // Moving away from a wall it is over: the move is replaced.
        {"left, moving out", nullptr, {140, 450}, {-30, 0}, {60, 0}, true, {200, 450}},
        // Inside, a move that would cross the wall stops exactly at it.
        {"inside towards the left", nullptr, {600, 450}, {-450, 0}, {-400, 0}, false, {200, 450}},
        {"inside towards the left, same zone", "north", {600, 450}, {-450, 0}, {-450, 0}, false, {150, 450}},
        // The right neighbour is of the zone: the view passes.
        {"right, same zone", nullptr, {1080, 450}, {0, 0}, {0, 0}, false, {1080, 450}},
        // Below is another zone: a wall.
        {"bottom, other zone", nullptr, {600, 830}, {0, 0}, {0, -30}, true, {600, 800}},
        {"top, no neighbour", nullptr, {600, 60}, {0, 0}, {0, 40}, true, {600, 100}},
        {"corner, top and left", nullptr, {140, 60}, {0, 0}, {60, 40}, true, {200, 100}},
    };
    velko::Zone* north = makeZone("north");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map* first = makeMap(1, 100, 50, north, {{2, 2}, {4, 3}, {8, 4}});
        makeMap(2, 1100, 50, north);
        makeMap(3, 100, 850, makeZone("south"));
        if (c.leftZone)
            makeMap(4, -900, 50, *c.leftZone ? makeZone(c.leftZone) : nullptr);
        manager->setCurrentMap(first);

        velko::Sprite target;
        Camera camera(c.centre, sf::Vector2f(200, 100));
        camera.setTarget(&target);
        camera.setMap(first);
        if (c.pending != sf::Vector2f())
            camera.moveSmoothly(c.pending.x, c.pending.y);
        camera.clampToMap();
        EXPECT_NEAR(camera.getPendingMove().x, c.expectedPending.x, 1e-3f);
        EXPECT_NEAR(camera.getPendingMove().y, c.expectedPending.y, 1e-3f);
        EXPECT_EQ(camera.isMoving(), c.moving || c.pending != sf::Vector2f());
        for (int f = 0; f < 80; ++f)
            camera.update();
        EXPECT_NEAR(camera.getCenter().x, c.settled.x, 0.05f);
        EXPECT_NEAR(camera.getCenter().y, c.settled.y, 0.05f);
        manager->clear();
    }
}

TEST_F(CameraTest, ClampAndFollowNeedATargetAndAMap)
{
    velko::Sprite target;
    Camera camera(sf::Vector2f(0, 0), sf::Vector2f(200, 100));
    // No map: nothing to clamp against.
    camera.clampToMap();
    EXPECT_FALSE(camera.isMoving());
    // No target: following and snapping do nothing.
    camera.setFollowing(true);
    camera.snapToTarget();
    camera.followTarget();
    EXPECT_FALSE(camera.isMoving());
    EXPECT_EQ(camera.getCenter(), sf::Vector2f(0, 0));

    // Snapping follows and clamps at once.
    Map* map = makeMap(1, 0, 0, nullptr);
    manager->setCurrentMap(map);
    target.setParent(map);
    target.setPosition(Vec(30, 400), velko::PositionWorld);
    camera.setTarget(&target);
    camera.setClampFactor(Vec(0, 0));
    camera.snapToTarget();
    EXPECT_EQ(camera.getCenter(), sf::Vector2f(100, 400));
    EXPECT_FALSE(camera.isMoving());

    // Following glides onto the target.
    target.setPosition(Vec(500, 300), velko::PositionWorld);
    camera.refreshPlacement();
    for (int f = 0; f < 80; ++f)
        camera.update();
    EXPECT_NEAR(camera.getCenter().x, 500.0f, 0.05f);
    EXPECT_NEAR(camera.getCenter().y, 300.0f, 0.05f);
}

// The camera observes its map's 130 and moves with it; it leaves what it
// observed when the target or map changes and when it goes.
TEST_F(CameraTest, MapChangeMovesTheSubscriptionAndNothingIsLeftBehind)
{
    Map* first = makeMap(1, 0, 0, nullptr);
    Map* second = makeMap(2, 1000, 0, nullptr);
    manager->setCurrentMap(first);
    velko::Sprite hero;
    velko::Sprite other;
    hero.setParent(first);
    hero.setPosition(Vec(600, 600), velko::PositionWorld);
    velko::LightManager* lights = velko::LightManager::getInstance();
    lights->setEnabled(true);
    {
        Camera camera(sf::Vector2f(0, 0), sf::Vector2f(200, 100));
        camera.setTarget(&hero);
        EXPECT_EQ(camera.getMap(), first);
        camera.setFollowing(true);
        EXPECT_TRUE(observes(*first, 130, &camera));
        EXPECT_TRUE(observes(hero, 121, &camera));

        camera.rotate(5.0f);
        velko::Event changed(manager, 130, second);
        first->notify(changed);
        EXPECT_EQ(camera.getMap(), second);
        EXPECT_EQ(camera.getPreviousMapId(), 1);
        EXPECT_EQ(camera.getRotation(), 0.0f);
        EXPECT_EQ(xy(lights->getOffset()), xy(Vec(88, 88)));
        EXPECT_FALSE(observes(*first, 130, &camera));
        EXPECT_TRUE(observes(*second, 130, &camera));
        camera.refreshPlacement();
        EXPECT_EQ(camera.getPreviousMapId(), -1);
        EXPECT_TRUE(observes(*second, 130, &camera));

        // The owner's update follows the map manager's current map.
        manager->setCurrentMap(first);
        camera.update();
        EXPECT_EQ(camera.getMap(), first);
        EXPECT_TRUE(observes(*first, 130, &camera));
        EXPECT_FALSE(observes(*second, 130, &camera));

        // A new target takes the 121 registration over.
        camera.setTarget(&other);
        EXPECT_FALSE(observes(hero, 121, &camera));
        EXPECT_TRUE(observes(other, 121, &camera));
    }
    EXPECT_EQ(first->getObservers(130), nullptr);
    EXPECT_EQ(second->getObservers(130), nullptr);
    EXPECT_EQ(other.getObservers(121), nullptr);

    // A map deleted under the camera is not touched again.
    {
        Camera camera;
        camera.setMap(second);
        manager->unregisterMap(second);
        delete second;
        camera.setMap(first);
        EXPECT_TRUE(observes(*first, 130, &camera));
    }
    EXPECT_EQ(first->getObservers(130), nullptr);
}

// The target and the map may go before the camera: a deleted one reads as
// none and is not touched again, and a living map is left even when the map
// manager no longer holds it.
TEST_F(CameraTest, ATargetOrAMapThatGoesFirstIsNotTouchedAgain)
{
    Map* map = makeMap(1, 0, 0, nullptr);
    manager->setCurrentMap(map);
    {
        Camera camera(sf::Vector2f(0, 0), sf::Vector2f(200, 100));
        auto target = std::make_unique<velko::Sprite>();
        target->setParent(map);
        target->setPosition(Vec(500, 300), velko::PositionWorld);
        camera.setTarget(target.get());
        camera.setClampFactor(Vec(0, 0));
        camera.setFollowing(true);
        ASSERT_TRUE(observes(*target, 121, &camera));
        target.reset();
        EXPECT_EQ(camera.getTarget(), nullptr);
        camera.refreshPlacement();
        camera.followTarget();
        camera.snapToTarget();
        camera.fitTarget(2.0f);
        frame(camera);
        // A later target is observed as the first one was; it goes first too.
        velko::Sprite next;
        camera.setTarget(&next);
        EXPECT_EQ(camera.getTarget(), &next);
        EXPECT_TRUE(observes(next, 121, &camera));
    }

    struct Case {
        const char* name;
        bool registered;
    };
    const Case cases[] = {{"never registered", false}, {"unregistered", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loose = std::make_unique<Map>(7);
        {
            Camera camera;
            camera.setMap(loose.get());
            EXPECT_TRUE(observes(*loose, 130, &camera));
            if (c.registered) {
                manager->registerMap(loose.get());
                manager->unregisterMap(loose.get());
            }
        }
        EXPECT_EQ(loose->getObservers(130), nullptr);
        velko::Event changed(manager, 130, map);
        loose->notify(changed);
    }
}

TEST_F(CameraTest, LightOffsetFollowsMovesPositionsAndMapChanges)
{
    velko::LightManager* lights = velko::LightManager::getInstance();
    Map* first = makeMap(1, 0, 0, nullptr);
    Map* second = makeMap(2, 1000, 0, nullptr);
    manager->setCurrentMap(first);
    velko::Sprite hero;
    hero.setPosition(Vec(700, 650), velko::PositionWorld);
    Camera camera(sf::Vector2f(300, 200), sf::Vector2f(200, 100));
    camera.setTarget(&hero);
    camera.setMap(first);
    // The owner's registration for 120.
    hero.addObserver(120, &camera);

    // 120: the moved-by vector itself; without a vector, nothing.
    hero.move(3.0f, -4.0f);
    EXPECT_EQ(xy(lights->getOffset()), xy(Vec(3, -4)));
    velko::Event empty(&hero, 120);
    camera.onEvent(empty);
    EXPECT_EQ(xy(lights->getOffset()), xy(Vec(3, -4)));

    // 121 reaches a clamping camera: the view's centre less half the light
    // map (none here).
    camera.setClampFactor(Vec(0, 0));
    hero.setPosition(Vec(720, 650), velko::PositionWorld);
    EXPECT_EQ(xy(lights->getOffset()), xy(Vec(300, 200)));

    // 130 moves the light map only while lights are on.
    velko::Event changed(manager, 130, second);
    first->notify(changed);
    EXPECT_EQ(xy(lights->getOffset()), xy(Vec(300, 200)));
    lights->setEnabled(true);
    velko::Event back(manager, 130, first);
    second->notify(back);
    EXPECT_EQ(xy(lights->getOffset()), xy(Vec(720 - 512, 650 - 512)));
    hero.removeObserver(120, &camera);
}

TEST_F(CameraTest, ViewRectangleMatrixAndCopies)
{
    const Camera fromRect(sf::FloatRect(10, 20, 200, 100));
    EXPECT_EQ(fromRect.getCenter(), sf::Vector2f(110, 70));
    const Camera fromShape(velkp::Rectangle<float>(Vec(50, 60), Vec(40, 30)));
    EXPECT_EQ(fromShape.getCenter(), sf::Vector2f(50, 60));
    EXPECT_EQ(fromShape.getSize(), sf::Vector2f(40, 30));
    EXPECT_EQ(fromRect.getViewRect(), sf::FloatRect(10, 20, 200, 100));
    EXPECT_TRUE(fromRect.intersects(200, 110, 50, 50));
    EXPECT_FALSE(fromRect.intersects(211, 20, 50, 50));

    const velko::Matrix3x3 identity(false);
    EXPECT_EQ(fromRect.getTransformMatrix().values, identity.values);
    EXPECT_EQ(velko::Matrix3x3(true).values, velko::Matrix3x3::Values({1, 1, 1, 1, 1, 1, 1, 1, 1}));

    // Without a target, a map's top-left corner goes to the view's.
    Map* map = makeMap(1, 400, 300, nullptr);
    Camera original(sf::Vector2f(0, 0), sf::Vector2f(200, 100));
    original.setMap(map);
    EXPECT_EQ(original.getCenter(), sf::Vector2f(500, 350));
    const velko::Matrix3x3::Values values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    original.setTransformMatrix(values);
    original.setClampFactor(Vec(2, 2));
    original.moveSmoothly(5, 5);

    // Each camera owns its matrix: a copy starts without one, and assignment
    // leaves the target's own.
    Camera copy(original);
    EXPECT_EQ(copy.getTransformMatrix().values, identity.values);
    EXPECT_EQ(copy.getMap(), map);
    EXPECT_TRUE(copy.isClamping());
    EXPECT_EQ(xy(copy.getClampFactor()), xy(Vec(0, 0)));
    EXPECT_EQ(copy.getPendingMove(), sf::Vector2f());
    EXPECT_TRUE(observes(*map, 130, &copy));
    Camera assigned;
    assigned = original;
    EXPECT_EQ(assigned.getTransformMatrix().values, identity.values);
    EXPECT_EQ(assigned.getPendingMove(), sf::Vector2f(5, 5));
    EXPECT_EQ(assigned.getCenter(), sf::Vector2f(500, 350));
    original.setTransformMatrix({9, 9, 9, 9, 9, 9, 9, 9, 9});
    assigned.setTransformMatrix(values);
    EXPECT_EQ(assigned.getTransformMatrix().values, values);
    // Setting one camera's matrix leaves the other's as it was.
    EXPECT_EQ(original.getTransformMatrix().values, velko::Matrix3x3::Values({9, 9, 9, 9, 9, 9, 9, 9, 9}));
}

} // namespace
