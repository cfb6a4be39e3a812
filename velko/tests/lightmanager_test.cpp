/*
 * Exercises the light manager's bookkeeping: ids, ownership of lights, the list of occluders and
 * the fade of the ambient colour. The tests share one singleton through the fixture, which
 * releases it around each test so that ids start at 1 again. Work reaches the lights in two steps:
 * update applies queued changes and moves the fade on by the window manager's clock, while render
 * builds the shapes of enabled dynamic lights. An unobstructed point light has one shape per
 * segment, so a higher count shows that a wall has split it.
 */
#include "velko/light/lightmanager.h"

#include "velko/core/sfmlmanager.h"
#include "velko/light/directionallight.h"
#include "velko/light/pointlight.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/physicmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using velko::Color;
using velko::LightManager;
using velko::PointLight;
using velkp::Vector2;

// A fresh manager for every test, released afterwards.
class LightManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A manager left over from another test in the same process would bring its lights, ids
        // and occluders along.
        LightManager::release();
        m_lights = LightManager::getInstance();
    }
    void TearDown() override
    {
        LightManager::release();
        // The fixed frame step set by tick lives in this singleton and would otherwise carry over
        // to the next test.
        velko::SFMLManager::destroyInstance();
    }

    // Advances the window manager's clock by one frame of _seconds.
    static void tick(float _seconds)
    {
        velko::SFMLManager* window = velko::SFMLManager::getInstance();
        // The fixed step makes the frame time independent of real time; it has to be set before
        // the tick that uses it.
        window->setFixedFrameStep(_seconds);
        window->tick();
    }

    // Points to the singleton without owning it, so it is stale after a release and must be
    // fetched again.
    LightManager* m_lights = nullptr;
};

TEST_F(LightManagerTest, IdsCountOnPastRegisteredLightsAndNeverGoBack)
{
    EXPECT_FALSE(m_lights->isEnabled());
    EXPECT_EQ(m_lights->createPointLight()->getId(), 1);
    EXPECT_EQ(m_lights->createDirectionalLight()->getId(), 2);
    // Back at 0, the counter skips the registered ids.
    m_lights->resetLightIds();
    // Asking uses the id up: although no light takes 3, the next call gives 4.
    EXPECT_EQ(m_lights->nextLightId(), 3);
    // A removed light's id is not handed out again.
    m_lights->removeLight(1);
    EXPECT_EQ(m_lights->getLight(1), nullptr);
    EXPECT_NE(m_lights->getLight(2), nullptr);
    EXPECT_EQ(m_lights->nextLightId(), 4);

    // Clearing deletes them all and starts the ids again.
    m_lights->clearLights();
    // The pointers handed out before the clearing are dangling now, so lights are looked up by id
    // only.
    EXPECT_EQ(m_lights->getLight(2), nullptr);
    EXPECT_EQ(m_lights->createPointLight()->getId(), 1);
}

TEST_F(LightManagerTest, CreatedLightsCarryTheirSettingsAndFlags)
{
    const Color colour(200, 100, 50, 255);
    PointLight* point = m_lights->createPointLight(Vector2<float>(10, 20), 300.0f, 40.0f, 16, colour);
    velko::DirectionalLight* cone =
        m_lights->createDirectionalLight(Vector2<float>(5, 6), 100.0f, 80.0f, 45.0f, 30.0f, colour);
    PointLight* still = m_lights->createStaticPointLight(Vector2<float>(0, 0), 255.0f, 50.0f, 8, colour);
    velko::DirectionalLight* stillCone =
        m_lights->createStaticDirectionalLight(Vector2<float>(0, 0), 255.0f, 50.0f, 0.0f, 90.0f, colour);

    EXPECT_EQ(point->getPosition().getX(), 10.0f);
    EXPECT_EQ(point->getPosition().getY(), 20.0f);
    // The 300 passed in comes back as 255, the upper limit of the intensity.
    EXPECT_EQ(point->getIntensity(), 255.0f);
    EXPECT_EQ(point->getRadius(), 40.0f);
    EXPECT_EQ(point->getSegmentCount(), 16);
    EXPECT_EQ(point->getColor(), colour);
    EXPECT_EQ(cone->getDirection(), 45.0f);
    EXPECT_EQ(cone->getSpread(), 30.0f);
    EXPECT_EQ(cone->getType(), 1);
    for (velko::Light* light : std::vector<velko::Light*>{point, cone})
        EXPECT_TRUE(light->isDynamic());
    // Static lights are built at once; the others wait for a render.
    EXPECT_TRUE(point->getShapes()->empty());
    EXPECT_FALSE(still->isDynamic());
    EXPECT_EQ(still->getShapes()->size(), 8u);
    EXPECT_FALSE(stillCone->isDynamic());
    // A cone is built as a single shape here, where the point light above has one for each of its
    // 8 segments.
    EXPECT_EQ(stillCone->getShapes()->size(), 1u);
    EXPECT_EQ(m_lights->getLight(4), stillCone);
}

TEST_F(LightManagerTest, AddedLightsGetAnIdAndReplaceWithoutDeleting)
{
    PointLight* first = new PointLight(Vector2<float>(0, 0), 255.0f, 50.0f, 4, Color(255, 255, 255, 255));
    EXPECT_EQ(m_lights->addLight(first), first);
    EXPECT_EQ(first->getId(), 1);
    EXPECT_TRUE(first->isDynamic());

    // Same id: the new light takes the place, the old one is still ours.
    PointLight* second = new PointLight(1, false, Vector2<float>(0, 0), 255.0f, 50.0f, 4, Color(255, 0, 0, 255));
    m_lights->addLight(second);
    EXPECT_EQ(m_lights->getLight(1), second);
    EXPECT_EQ(first->getId(), 1);
    // Reading the old light's id above relies on the replacement not having freed it. Whoever
    // replaces a light this way must delete the old one, or it leaks.
    delete first;

    PointLight* still = new PointLight(Vector2<float>(0, 0), 255.0f, 50.0f, 6, Color(255, 255, 255, 255));
    // Set to true first, so that the false found below can only come from addStaticLight.
    still->setDynamic(true);
    m_lights->addStaticLight(still);
    EXPECT_EQ(still->getId(), 2);
    EXPECT_FALSE(still->isDynamic());
    EXPECT_EQ(still->getShapes()->size(), 6u);
    EXPECT_EQ(m_lights->addLight(nullptr), nullptr);
}

TEST_F(LightManagerTest, QueuedLightsArriveAndLeaveAtTheNextUpdate)
{
    PointLight* queued = new PointLight(Vector2<float>(0, 0), 255.0f, 50.0f, 4, Color(255, 255, 255, 255));
    m_lights->queueAdd(queued);
    m_lights->queueAdd(queued);  // the id is pending already
    m_lights->queueAdd(nullptr);
    // The id is assigned on queueing, but the light can be found under it only after an update.
    EXPECT_EQ(queued->getId(), 1);
    EXPECT_EQ(m_lights->getLight(1), nullptr);
    m_lights->render();
    // Rendering does not take in the queue, so a light that is still waiting has no shapes.
    EXPECT_TRUE(queued->getShapes()->empty());

    m_lights->update();
    EXPECT_EQ(m_lights->getLight(1), queued);
    EXPECT_TRUE(queued->isDynamic());
    m_lights->render();
    EXPECT_EQ(queued->getShapes()->size(), 4u);

    // A removal deletes the light at the next update (the sanitizer build
    // reports the leak otherwise); removals run before additions.
    PointLight* other = m_lights->createPointLight();
    // The light stays registered until the update and is freed there; queued must not be used
    // after that.
    m_lights->queueRemove(queued);
    m_lights->queueRemove(nullptr);
    PointLight* late = new PointLight();
    m_lights->queueAdd(late);
    // Ids 1 and 2 are still taken at this point, since the removal is only queued.
    EXPECT_EQ(late->getId(), 3);
    m_lights->update();
    EXPECT_EQ(m_lights->getLight(1), nullptr);
    EXPECT_EQ(m_lights->getLight(2), other);
    EXPECT_EQ(m_lights->getLight(3), late);
}

TEST_F(LightManagerTest, DisabledLightsAreNeitherRebuiltNorDrawn)
{
    PointLight* light = m_lights->createPointLight(Vector2<float>(0, 0), 255.0f, 50.0f, 8, Color(255, 255, 255, 255));
    m_lights->render();
    ASSERT_EQ(light->getShapes()->size(), 8u);

    m_lights->disableLight(1);
    EXPECT_FALSE(light->isEnabled());
    // An occluder that would split the light shows only after a rebuild.
    velkp::ColliderObject wall(new velkp::BoundingConvex(200.0f));
    wall.setBoundingAngle(90.0f);
    // At 20 from the light the wall is within the radius of 50, but beyond the radius of 10 set
    // later.
    wall.setPosition(Vector2<float>(20, 0), false);
    m_lights->addOccluder(&wall);
    m_lights->render();
    EXPECT_EQ(light->getShapes()->size(), 8u);

    // An explicit rebuild works on a disabled light too; only render passes it over.
    m_lights->rebuildLight(1);
    const size_t clipped = light->getShapes()->size();
    // The exact count depends on how the wall meets the triangles, so only the split itself is
    // checked.
    EXPECT_GT(clipped, 8u);
    m_lights->enableLight(1);
    EXPECT_TRUE(light->isEnabled());
    light->setRadius(10.0f);
    m_lights->render();
    EXPECT_EQ(light->getShapes()->size(), 8u);  // the wall is out of reach now

    // Unknown ids change nothing.
    m_lights->enableLight(42);
    m_lights->disableLight(42);
    m_lights->rebuildLight(42);
    m_lights->removeLight(42);
    // The wall is a local and is destroyed before TearDown releases the manager, so it leaves the
    // list first.
    m_lights->removeOccluder(&wall);
}

TEST_F(LightManagerTest, OccludersAreKeptByPhysicsIdAndNeverDeleted)
{
    velkp::ColliderObject wall(new velkp::BoundingConvex(10.0f, 10.0f));
    velkp::ColliderObject other(new velkp::BoundingConvex(10.0f, 10.0f));
    velkp::ColliderObject sameId(new velkp::BoundingConvex(10.0f, 10.0f));
    // A different object with the same id: adding it is refused and the first object stays listed,
    // while hasOccluder answers true for it because it compares ids, not addresses.
    sameId.setId(wall.getId());

    EXPECT_TRUE(m_lights->addOccluder(&wall));
    EXPECT_FALSE(m_lights->addOccluder(&wall));
    EXPECT_FALSE(m_lights->addOccluder(&sameId));
    EXPECT_TRUE(m_lights->addOccluder(&other));
    EXPECT_FALSE(m_lights->addOccluder(nullptr));
    EXPECT_EQ(m_lights->getOccluders().at(wall.getId()), &wall);
    EXPECT_TRUE(m_lights->hasOccluder(&sameId));

    EXPECT_TRUE(m_lights->removeOccluder(&wall));
    EXPECT_FALSE(m_lights->removeOccluder(&wall));
    EXPECT_FALSE(m_lights->hasOccluder(&wall));
    EXPECT_TRUE(m_lights->hasOccluder(&other));
    m_lights->clearOccluders();
    EXPECT_TRUE(m_lights->getOccluders().empty());
    // The objects live on (their destructors run at the end of the test).
    EXPECT_EQ(other.getBoundingShape()->getKind(), velkp::BoundingShape::KindConvex);
}

// The world deletes its objects on its own; an occluder deleted that way
// leaves the lights, and the next render reads nothing freed.
TEST_F(LightManagerTest, OccludersDeletedByTheWorldLeaveTheLights)
{
    enum End { DeleteGroup, ClearWorld, QueuedRemoval, DestroyWorld };
    PointLight* light = m_lights->createPointLight(Vector2<float>(0, 0), 255.0f, 50.0f, 8, Color(255, 255, 255, 255));
    for (End end : {DeleteGroup, ClearWorld, QueuedRemoval, DestroyWorld}) {
        SCOPED_TRACE(end);
        velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
        world->update(0.0f);
        // Allocated on the heap because the world takes it over and deletes it in each of the four
        // endings; the test itself never does.
        auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(200.0f));
        wall->setBoundingAngle(90.0f);
        wall->setPosition(Vector2<float>(20, 0), false);
        ASSERT_TRUE(world->addObject(wall, 2, true));
        // A second occluder that the world does not own stays listed.
        velkp::ColliderObject kept(new velkp::BoundingConvex(10.0f, 10.0f));
        // At 300 it is out of the light's reach, so it stays listed without changing the number of
        // shapes.
        kept.setPosition(Vector2<float>(0, 300), false);
        ASSERT_TRUE(m_lights->addOccluder(wall));
        ASSERT_TRUE(m_lights->addOccluder(&kept));
        m_lights->render();
        // Without this the final count of 8 would prove nothing, as the wall might never have
        // clipped the light.
        ASSERT_GT(light->getShapes()->size(), 8u);
        switch (end) {
        case DeleteGroup:
            world->deleteGroup(world->getGroup(2));
            break;
        case ClearWorld:
            world->clear();
            break;
        case QueuedRemoval:
            world->queueRemoveObject(wall, true);
            // The queued removal is carried out only by this update; before it, the wall would
            // still be listed.
            world->update(0.016f);
            break;
        case DestroyWorld:
            velkp::PhysicManager::destroyInstance();
            break;
        }
        EXPECT_EQ(m_lights->getOccluders().size(), 1u);
        EXPECT_TRUE(m_lights->hasOccluder(&kept));
        m_lights->render();
        EXPECT_EQ(light->getShapes()->size(), 8u);
        // The object goes out of scope with this pass of the loop, and the light is reused by the
        // next one, which must start without occluders.
        m_lights->removeOccluder(&kept);
        velkp::PhysicManager::destroyInstance();
    }
}

// Removed or cleared occluders, and a light manager released first, are no
// longer watched: deleting the object afterwards touches nothing.
TEST_F(LightManagerTest, OccludersLeftBehindAreNoLongerWatched)
{
    auto wall = std::make_unique<velkp::ColliderObject>(new velkp::BoundingConvex(10.0f, 10.0f));
    auto other = std::make_unique<velkp::ColliderObject>(new velkp::BoundingConvex(10.0f, 10.0f));
    m_lights->addOccluder(wall.get());
    m_lights->addOccluder(other.get());
    m_lights->removeOccluder(wall.get());
    wall.reset();
    EXPECT_EQ(m_lights->getOccluders().size(), 1u);
    // The other occluder is still listed here, so the release has to end the watch on it before it
    // is deleted below.
    LightManager::release();
    other.reset();
    m_lights = LightManager::getInstance();
    EXPECT_TRUE(m_lights->getOccluders().empty());
}

TEST_F(LightManagerTest, AmbientFadeEndsOnItsTargetWhateverTheFrameTimes)
{
    EXPECT_EQ(m_lights->getAmbientColour(), Color(0, 0, 0, 0));
    m_lights->setAmbientColour(Color(0, 0, 0, 255));
    m_lights->fadeAmbient(Color(100, 200, 50, 255), 1.0f);
    const std::vector<float> frames = {0.3f, 0.3f, 0.3f};
    for (float frame : frames) {
        // The clock must move before the update, which takes the elapsed time from it.
        tick(frame);
        m_lights->update();
        EXPECT_TRUE(m_lights->isFadingAmbient());
    }
    const Color reached = m_lights->getAmbientColour();
    // Three frames of 0.3 make 0.9 of the one second: 90 of 100 in red and 180 of 200 in green.
    // The tolerance of 1 allows for rounding to whole colour steps.
    EXPECT_NEAR(reached.r, 90, 1);
    EXPECT_NEAR(reached.g, 180, 1);

    // A second fade starts from the colour reached so far.
    m_lights->fadeAmbient(Color(0, 0, 0, 255), 2.0f);
    tick(1.0f);
    m_lights->update();
    // One of two seconds on the way to black leaves half of the colour reached, about 45 and 90.
    EXPECT_NEAR(m_lights->getAmbientColour().r, reached.r / 2, 1);
    EXPECT_NEAR(m_lights->getAmbientColour().g, reached.g / 2, 1);
    // This brings the fade to 2.7 of its 2 seconds. It must stop exactly on the target instead of
    // running past it, hence the comparison without tolerance.
    tick(1.7f);
    m_lights->update();
    EXPECT_EQ(m_lights->getAmbientColour(), Color(0, 0, 0, 255));
    EXPECT_FALSE(m_lights->isFadingAmbient());

    // A duration of zero ends at the first update; one that is not a
    // number is refused.
    m_lights->fadeAmbient(Color(40, 40, 60, 255), NAN);
    EXPECT_FALSE(m_lights->isFadingAmbient());
    m_lights->fadeAmbient(Color(40, 40, 60, 255), 0.0f);
    tick(0.01f);
    m_lights->update();
    EXPECT_EQ(m_lights->getAmbientColour(), Color(40, 40, 60, 255));
}

TEST_F(LightManagerTest, WithoutALightMapTheSizeIsZeroAndDrawingDoesNothing)
{
    EXPECT_EQ(m_lights->getWidth(), 0u);
    EXPECT_EQ(m_lights->getHeight(), 0u);
    // The width is just below the largest 32-bit unsigned value; creation must report failure for
    // it instead of leaving a map of some other size.
    EXPECT_FALSE(m_lights->createLightMap(4294967290u, 10));
    m_lights->setOffset(Vector2<float>(30, 40));
    EXPECT_EQ(m_lights->getOffset().getX(), 30.0f);
    EXPECT_EQ(m_lights->getOffset().getY(), 40.0f);
    m_lights->setEnabled(true);
    EXPECT_TRUE(m_lights->isEnabled());
}

} // namespace
