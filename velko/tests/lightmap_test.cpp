#include "velko/light/lightmanager.h"

#include "drawtesthelpers.h"
#include "velko/light/directionallight.h"
#include "velko/light/pointlight.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cmath>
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

// Counts the pixels of a cone seen from the light (_lx, _ly), between the
// angles _from and _to (degrees) and within its radius less a pixel, where
// _where holds (coordinates relative to the light) and the pixel is lit
// (above the ambient) when _lit, dark otherwise.
template <typename Where>
int countInCone(const sf::Image& _image, float _lx, float _ly, float _from, float _to, float _radius, Where _where,
                bool _lit)
{
    int found = 0;
    for (unsigned x = 0; x < _image.getSize().x; ++x) {
        for (unsigned y = 0; y < _image.getSize().y; ++y) {
            const float px = static_cast<float>(x) + 0.5f - _lx;
            const float py = static_cast<float>(y) + 0.5f - _ly;
            const float angle = std::atan2(py, px) * 57.29578f;
            if (angle > _from && angle < _to && std::sqrt(px * px + py * py) < _radius - 1.0f && _where(px, py) &&
                (_image.getPixel(x, y).r > kAmbient.r + 2) == _lit)
                ++found;
        }
    }
    return found;
}

template <typename Where>
int litInShadow(const sf::Image& _image, float _lx, float _ly, float _from, float _to, float _radius, Where _where)
{
    return countInCone(_image, _lx, _ly, _from, _to, _radius, _where, true);
}

template <typename Where>
int darkInLight(const sf::Image& _image, float _lx, float _ly, float _from, float _to, float _radius, Where _where)
{
    return countInCone(_image, _lx, _ly, _from, _to, _radius, _where, false);
}

// A circle of radius 30 at 120 from the light hides the cone of the
// tangents, asin(30 / 120) = 14.48 degrees on each side, from 150 on.
TEST_F(LightMapTest, CirclesShadowTheWholeConeOfTheirTangents)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        m_lights->clearLights();
        m_lights->clearOccluders();
        m_lights->createPointLight(Vector2<float>(10, 60), 200.0f, 185.0f, 64, kWhite);
        occluder(new velkp::BoundingCircle(30.0f), 130, 60, mode);
        const sf::Image image = lightFrame();
        // Behind: farther than 1 from the circle, beyond its centre.
        auto behind = [](float _x, float _y) {
            return _x > 120.0f && std::sqrt((_x - 120.0f) * (_x - 120.0f) + _y * _y) > 31.0f;
        };
        EXPECT_EQ(litInShadow(image, 10, 60, -13.5f, 13.5f, 185.0f, behind), 0);
        EXPECT_GT(image.getPixel(90, 60).r, 100);   // in front of the circle
        EXPECT_GT(image.getPixel(120, 15).r, 60);   // beside the cone
    }
}

// Walls whose ends stand a hair apart in x cast the shadow of an upright
// wall, near the light and far from it.
TEST_F(LightMapTest, NearVerticalWallsCastTheShadowOfAnUprightWall)
{
    ASSERT_TRUE(m_lights->createLightMap(480, 240));
    struct Case {
        float distance;
        float half;  // half the wall's height
        float dx;
    };
    const Case cases[] = {{100, 100, 0.0f},     {100, 100, 0.0002f}, {100, 60, 0.0002f},
                          {300, 60, 0.0005f}, {300, 10, 0.0002f},  {200, 100, -0.0003f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.half << " " << c.dx);
        const float radius = c.distance * 1.5f;
        m_lights->clearLights();
        m_lights->clearOccluders();
        m_objects.clear();
        m_lights->createPointLight(Vector2<float>(10, 120), 200.0f, radius, 64, kWhite);
        const Vector2<float> ends[2] = {Vector2<float>(0, -c.half), Vector2<float>(c.dx, c.half)};
        occluder(new velkp::BoundingConvex(ends, 2), 10 + c.distance, 120, 0);
        const sf::Image image = lightFrame();
        const float cone = std::atan(c.half / c.distance) * 57.29578f - 0.5f;
        const float wall = c.distance + 1.0f;
        auto behind = [wall](float _x, float) { return _x > wall; };
        EXPECT_EQ(litInShadow(image, 10, 120, -cone, cone, radius, behind), 0);
        // In front of the wall nothing is dark.
        auto before = [wall](float _x, float) { return _x > 2.0f && _x < wall - 3.0f; };
        EXPECT_EQ(darkInLight(image, 10, 120, -cone, cone, radius, before), 0);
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
