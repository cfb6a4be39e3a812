#ifndef VELKO_TESTS_WORLDRUNHELPERS_H
#define VELKO_TESTS_WORLDRUNHELPERS_H

// The fixture world in a running engine: the files the game starts from and
// the hero that walks its maps.

#include "velko/core/mapmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/map.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicmanager.h"

#include "worldtesthelpers.h"

#include <fstream>

namespace worldtest {

// In the working folder: the sky and stars pictures of the fixture scenes,
// a 1920 x 1080 screen and no resources. False when a picture was not saved.
inline bool writeRunFiles()
{
    if (!coordinatePicture(512, 256).saveToFile("sky.png") || !coordinatePicture(256, 144).saveToFile("stars.png"))
        return false;
    std::ofstream("velko.cfg") << "<velko><graphic><screen width=\"1920\" height=\"1080\" /></graphic></velko>\n";
    std::ofstream("resources.cfg") << "<resources></resources>\n";
    return true;
}

// A 32 x 32 entity in the physics world at _at, tracked by _first (its layer
// 1 holds it), which becomes the current map.
inline velko::Entity* placeHero(velko::MapManager* _manager, velko::Map* _first, const velkp::Vector2<float>& _at)
{
    velko::Entity* hero = new velko::Entity();
    velkp::DynamicObject* body = new velkp::DynamicObject(new velkp::BoundingConvex(32.0f, 32.0f));
    body->setMaxSpeed(600.0f);
    hero->setPhysicObject(body);
    velkp::PhysicManager::getInstance()->addObject(body, 77, true);
    hero->setSpeedFactor(60.0f);
    _first->setTrackedEntity(hero, 1, true);
    hero->setPosition(_at, velko::PositionWorld);
    _manager->setCurrentMap(_first);
    return hero;
}

} // namespace worldtest

#endif
