#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko/resources/datamanager.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>

namespace {

// A plain picture of one colour, as the tests' crates and ships.
sf::Texture plainTexture(unsigned _size, sf::Color _colour)
{
    sf::Image image;
    image.create(_size, _size, _colour);
    sf::Texture texture;
    texture.loadFromImage(image);
    return texture;
}

class MapLayerDrawTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        velko::SFMLManager::destroyInstance();
        velko::DataManager::releaseInstance();
    }

    LeakCheckPause m_pause;
    EngineScripts m_scripts;
};

TEST_F(MapLayerDrawTest, ContentsByDepthAtTheMapOffsetWithTextsOnTop)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(120, 80));
    target.clear(sf::Color::Black);

    velko::Map map;
    map.setPosition(20, 10);
    velko::MapLayer layer(0, &map);
    const sf::Texture blue = plainTexture(20, sf::Color(0, 0, 255));
    const sf::Texture green = plainTexture(60, sf::Color(0, 255, 0));

    // Added first, deeper: the red crate is drawn over the blue ship.
    velko::Shape* crate =
        velko::createRectangleShape(0, 0, 20, 20, velko::Color(255, 0, 0, 255), velko::Color(255, 0, 0, 255), true);
    crate->setDepth(2);
    layer.addShape(crate, false);
    velko::Sprite* ship = new velko::Sprite();
    ship->sf::Sprite::setTexture(blue, true);
    ship->sf::Sprite::setPosition(10, 0);
    ship->setDepth(1);
    layer.addSprite(ship, true);

    // A half transparent text, then a sprite under all of it.
    sf::Font font;
    ASSERT_TRUE(font.loadFromFile(resourcetest::systemFont()));
    velko::Text* text = new velko::Text("MMM", font, 24.0f, nullptr);
    text->setFillColor(sf::Color(255, 255, 255, 128));
    text->sf::Text::setPosition(0, 30);
    layer.addText(text, true);
    velko::Sprite* backdrop = new velko::Sprite();
    backdrop->sf::Sprite::setTexture(green, true);
    backdrop->sf::Sprite::setPosition(-10, 25);
    layer.addSprite(backdrop, true);

    layer.drawContents(target, true);  // not initialised: nothing
    target.display();
    EXPECT_EQ(target.getTexture().copyToImage().getPixel(45, 15), sf::Color::Black);

    layer.init();
    layer.drawContents(target, true);
    target.display();
    const sf::Image picture = target.getTexture().copyToImage();
    EXPECT_EQ(picture.getPixel(25, 15), sf::Color(255, 0, 0));  // crate alone
    EXPECT_EQ(picture.getPixel(35, 15), sf::Color(255, 0, 0));  // crate over ship
    EXPECT_EQ(picture.getPixel(45, 15), sf::Color(0, 0, 255));  // ship alone
    EXPECT_EQ(picture.getPixel(5, 15), sf::Color::Black);       // left of the map offset

    // Over the green backdrop, the text's pixels are one draw of half white.
    int brightest = 0;
    for (unsigned y = 40; y < 70; ++y)
        for (unsigned x = 20; x < 80; ++x)
            brightest = std::max(brightest, int(picture.getPixel(x, y).r));
    EXPECT_GT(brightest, 100);
    EXPECT_LT(brightest, 150);
}

} // namespace
