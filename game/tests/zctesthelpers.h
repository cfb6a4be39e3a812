/*
 * Drives the third level's global state in tests without opening a window. A fixture creates the
 * engine's input for each test and afterwards empties the object and shot lists, clears both ships
 * and destroys the managers. Helpers press and release keys through real input steps and load tiny
 * pictures and animations from the test folder. Sprites can then be checked by name, since each
 * loaded image is remembered under its key. Two more helpers paint the terrain mask, which must be
 * opened before walls are drawn.
 */
#ifndef GAME_TESTS_ZCTESTHELPERS_H
#define GAME_TESTS_ZCTESTHELPERS_H

// The third level's logic without a window: input through the engine's
// input step, pictures under their keys told apart, a terrain mask.

#include "third/zclevel.h"
#include "third/zcworld.h"

#include "filetestdir.h"
#include "inputevents.h"
#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/text.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

using inputevents::inputStep;
using inputevents::key;
using inputevents::padAxis;
using inputevents::padButton;
using inputevents::padConnected;

class ZcLogicTest : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        velko::InputManager::getInstance()->init();
    }

    void TearDown() override
    {
        // Shots, objects and ship sprites go first, while the managers still exist, and the base's
        // own clean-up comes last, the reverse of SetUp.
        while (zcObjectList != nullptr)
            zcObjectRemove(zcObjectList);
        while (zcShotList != nullptr)
            zcShotRemove(zcShotList);
        clearShip(zcShip1);
        clearShip(zcShip2);
        zcTerrainMask = sf::Image();
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
        FileTestDir::TearDown();
    }

    // Keys pressed in one input step are held from the next one.
    static void hold(const std::vector<sf::Keyboard::Key>& _keys)
    {
        std::vector<sf::Event> pressed;
        for (sf::Keyboard::Key k : _keys)
            pressed.push_back(key(k));
        inputStep(pressed);
        // The second step carries no events; it turns the fresh press into a held key.
        inputStep();
    }

    static void release(const std::vector<sf::Keyboard::Key>& _keys)
    {
        std::vector<sf::Event> released;
        for (sf::Keyboard::Key k : _keys)
            released.push_back(key(k, false));
        inputStep(released);
        inputStep();
    }

    // Small distinct pictures under these keys; keyOf tells them apart.
    void loadPictures(const std::vector<std::string>& _keys)
    {
        sf::Image image;
        image.create(2, 2, sf::Color::White);
        const std::string file = path("picture.png").string();
        image.saveToFile(file);
        for (const std::string& k : _keys) {
            imageLoad(k.c_str(), file.c_str(), "");
            // The image's address is the map key, so all keys can share one file as long as each
            // load gives its own image.
            m_pictures[velko::resourceToImage(imageGet(k.c_str()))] = k;
        }
    }

    // One-frame animations under these names.
    void loadAnimations(const std::vector<std::string>& _names)
    {
        // With no keys this only writes picture.png, which the animation files name as their
        // frame.
        loadPictures({});
        for (const std::string& name : _names) {
            const std::string file = path(name + ".anm").string();
            std::ofstream(file) << "Animation " << name << "\n{\nloops -1\nFrames 1\n{\npicture.png -1 -1 -1 80\n}\n}\n";
            animationLoad(file.c_str(), "");
        }
    }

    // The animation a sprite plays, or the key of the picture it shows.
    std::string pictureOf(velko::Sprite* _sprite) const
    {
        // The animation name is asked first, because an animated sprite's current image is not in
        // m_pictures and would come out as "other".
        if (_sprite != nullptr && !_sprite->getAnimationName().empty())
            return _sprite->getAnimationName();
        return keyOf(_sprite);
    }

    std::string keyOf(velko::Sprite* _sprite) const
    {
        if (_sprite == nullptr)
            return "none";
        const auto found = m_pictures.find(spriteGetImage(_sprite));
        return found != m_pictures.end() ? found->second : "other";
    }

    // Frees what a ship record holds and zeroes it.
    static void clearShip(ZcShip& _ship)
    {
        // The slots are passed by address so that zcReplaceSprite can work on the ship's own
        // pointers.
        for (velko::Sprite** slot : {&_ship.shipSprite, &_ship.shadowSprite, &_ship.droneSprite1, &_ship.droneSprite2, &_ship.droneShadow1,
                 &_ship.droneShadow2, &_ship.spawnSprite, &_ship.gaugeSprite, &_ship.labelSprite, &_ship.smokeSprite, &_ship.flashSprite,
                 &_ship.explosionSprite})
            zcReplaceSprite(*slot, nullptr);
        textDestroy(_ship.scoreText);
        // Zeroing comes last, as it drops the pointers. It also clears playerNumber and lives, so
        // a fixture has to set them again.
        _ship = ZcShip{};
    }

    // A mask with no wall, then black blocks where asked.
    static void openMask()
    {
        zcTerrainMask.create(2400, 2400, sf::Color::White);
    }

    // Paints x0 to x1 - 1 and y0 to y1 - 1. Level y 0 is mask row 1298, so y 50 to 59 fills rows
    // 1348 to 1357. setPixel does not check its range: in the open mask x must stay within 0 to
    // 2399 and y within -1298 to 1101.
    static void wall(int _x0, int _y0, int _x1, int _y1)
    {
        for (int y = _y0; y < _y1; ++y)
            for (int x = _x0; x < _x1; ++x)
                zcTerrainMask.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y + 1298), sf::Color::Black);
    }

    std::map<const velko::Image*, std::string> m_pictures;
};

#endif
