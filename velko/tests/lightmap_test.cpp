#include "velko/light/lightmanager.h"

#include "drawtesthelpers.h"
#include "velko/light/directionallight.h"
#include "velko/light/pointlight.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using velko::Color;
using velko::LightManager;
using velkp::Vector2;

const Color kAmbient(40, 40, 60, 255);
const Color kWhite(255, 255, 255, 255);

// The light pass over a white 200 x 120 frame; needs a display (Xvfb in
// the test run).
class LightMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY"))
            s_frame = openTestRenderTexture();
    }
    static void TearDownTestSuite()
    {
        s_frame = nullptr;
        closeTestWindow();
    }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_NE(s_frame, nullptr);
        LeakCheckPause pause;
        m_lights = LightManager::getInstance();
        ASSERT_TRUE(m_lights->createLightMap(200, 120));
        m_lights->setAmbientColour(kAmbient);
    }
    void TearDown() override
    {
        LeakCheckPause pause;
        LightManager::release();
    }

    // A wall from (_x, _y0) to (_x, _y1).
    velkp::ColliderObject* wall(float _x, float _y0, float _y1)
    {
        const Vector2<float> ends[2] = {Vector2<float>(0, _y0), Vector2<float>(0, _y1)};
        return occluder(new velkp::BoundingConvex(ends, 2), _x, 0, 0);
    }
    velkp::ColliderObject* occluder(velkp::BoundingShape* _shape, float _x, float _y, int _mode)
    {
        m_objects.push_back(
            std::make_unique<velkp::ColliderObject>(_shape, Vector2<float>(_x, _y), 0.0f, 0.0f, 0.0f));
        m_objects.back()->setOccluderMode(_mode);
        m_lights->addOccluder(m_objects.back().get());
        return m_objects.back().get();
    }

    // Clears the frame to white, runs the light pass over it and reads it back.
    sf::Image lightFrame()
    {
        LeakCheckPause pause;
        s_frame->clear(sf::Color::White);
        m_lights->render();
        m_lights->draw(*s_frame);
        s_frame->display();
        return s_frame->getTexture().copyToImage();
    }

    static void expectColour(const sf::Image& _image, unsigned _x, unsigned _y, sf::Color _expected, int _tolerance = 1)
    {
        const sf::Color found = _image.getPixel(_x, _y);
        EXPECT_NEAR(found.r, _expected.r, _tolerance) << _x << "," << _y;
        EXPECT_NEAR(found.g, _expected.g, _tolerance) << _x << "," << _y;
        EXPECT_NEAR(found.b, _expected.b, _tolerance) << _x << "," << _y;
    }

    static sf::RenderTexture* s_frame;
    LightManager* m_lights = nullptr;
    std::vector<std::unique_ptr<velkp::ColliderObject>> m_objects;
};

sf::RenderTexture* LightMapTest::s_frame = nullptr;

TEST_F(LightMapTest, AmbientAloneMultipliesEveryPixel)
{
    const sf::Image image = lightFrame();
    for (unsigned x : {0u, 57u, 199u})
        for (unsigned y : {0u, 60u, 119u})
            expectColour(image, x, y, kAmbient);
    EXPECT_EQ(m_lights->getWidth(), 200u);
    EXPECT_EQ(m_lights->getHeight(), 120u);
}

TEST_F(LightMapTest, PointLightFallsOffLinearlyToTheAmbientAtItsRadius)
{
    m_lights->createPointLight(Vector2<float>(100, 60), 200.0f, 50.0f, 64, kWhite);
    const sf::Image image = lightFrame();
    // Ambient plus the light, which falls from 200 at the centre to 0 at 50.
    expectColour(image, 100, 60, sf::Color(240, 240, 255), 4);
    expectColour(image, 125, 60, sf::Color(140, 140, 160), 5);
    expectColour(image, 100, 35, sf::Color(140, 140, 160), 5);
    int previous = 256;
    for (unsigned x = 100; x < 150; x += 5) {
        const int red = image.getPixel(x, 60).r;
        EXPECT_LT(red, previous) << x;
        previous = red;
    }
    for (unsigned x : {151u, 160u, 199u})
        expectColour(image, x, 60, kAmbient);
    expectColour(image, 100, 5, kAmbient);
}

TEST_F(LightMapTest, WallsCastShadowsThatKeepTheAmbient)
{
    m_lights->createPointLight(Vector2<float>(100, 60), 200.0f, 50.0f, 64, kWhite);
    wall(120, 30, 90);
    const sf::Image image = lightFrame();
    EXPECT_GT(image.getPixel(110, 60).r, 150);  // in front of the wall
    for (unsigned x : {125u, 135u, 145u})
        expectColour(image, x, 60, kAmbient);  // behind it
    EXPECT_GT(image.getPixel(100, 25).r, 60);  // beside it, within reach
}

TEST_F(LightMapTest, BoxesLightTheirInsideOnlyWhenTheirFrontEdgeIsLeftOut)
{
    struct Case {
        int mode;
        bool insideLit;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.mode);
        m_lights->clearLights();
        m_lights->clearOccluders();
        m_lights->createPointLight(Vector2<float>(100, 60), 200.0f, 60.0f, 64, kWhite);
        occluder(new velkp::BoundingConvex(20.0f, 20.0f), 130, 60, c.mode);
        const sf::Image image = lightFrame();
        if (c.insideLit)
            EXPECT_GT(image.getPixel(130, 60).r, 60);
        else
            expectColour(image, 130, 60, kAmbient);
        expectColour(image, 150, 60, kAmbient);  // behind the box either way
        EXPECT_GT(image.getPixel(115, 60).r, 100);
    }
}

TEST_F(LightMapTest, DirectionalLightLightsOnlyItsCone)
{
    m_lights->createDirectionalLight(Vector2<float>(100, 60), 200.0f, 80.0f, 0.0f, 60.0f, kWhite);
    const sf::Image image = lightFrame();
    EXPECT_GT(image.getPixel(140, 60).r, 100);
    EXPECT_GT(image.getPixel(150, 75).r, 60);  // within 30 degrees of the axis
    expectColour(image, 130, 100, kAmbient);  // below the cone
    expectColour(image, 60, 60, kAmbient);    // behind the light
}

TEST_F(LightMapTest, TheOffsetShiftsTheLightMapAndTheLightsBack)
{
    velko::PointLight* light = m_lights->createPointLight(Vector2<float>(150, 90), 255.0f, 15.0f, 16, kWhite);
    m_lights->setOffset(Vector2<float>(30, 40));
    // Into the light map the light draws at its position minus the offset.
    {
        LeakCheckPause pause;
        light->rebuild(m_lights->getOccluders());
        s_frame->clear(sf::Color::Black);
        light->draw(*s_frame);
        s_frame->display();
        const sf::Image drawn = s_frame->getTexture().copyToImage();
        EXPECT_GT(drawn.getPixel(120, 50).r, 200);
        EXPECT_EQ(drawn.getPixel(150, 90), sf::Color::Black);
        for (const velko::Shape& shape : *light->getShapes())
            EXPECT_EQ(shape.getPosition(), sf::Vector2f(150, 90));
    }
    // The light map itself is placed at the offset: the light shows where it
    // is, and the frame left of and above the offset is not covered.
    const sf::Image image = lightFrame();
    EXPECT_GT(image.getPixel(150, 90).r, 200);
    expectColour(image, 100, 100, kAmbient);
    expectColour(image, 10, 10, sf::Color::White);
}

TEST_F(LightMapTest, DisabledLightsLeaveTheAmbient)
{
    velko::PointLight* light = m_lights->createPointLight(Vector2<float>(100, 60), 200.0f, 50.0f, 32, kWhite);
    m_lights->disableLight(light->getId());
    expectColour(lightFrame(), 100, 60, kAmbient);
}

TEST_F(LightMapTest, LightMapAtTheGameResolution)
{
    LeakCheckPause pause;
    ASSERT_TRUE(m_lights->createLightMap(1920, 1080));
    EXPECT_EQ(m_lights->getWidth(), 1920u);
    EXPECT_EQ(m_lights->getHeight(), 1080u);
}

} // namespace
