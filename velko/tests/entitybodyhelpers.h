#ifndef VELKO_TESTS_ENTITYBODYHELPERS_H
#define VELKO_TESTS_ENTITYBODYHELPERS_H

#include "drawtesthelpers.h"
#include "particletesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"
#include "velko/resources/datamanager.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTarget.hpp>

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bodytest {

using Vec = velkp::Vector2<float>;

// A world of three registered maps at different offsets: left (id 1),
// middle (id 2, current, its neighbours left and right so that the map
// manager's frame covers all three) and right (id 3). Made and released
// with the map manager and the physics world it uses.
class ThreeMaps {
public:
    ThreeMaps()
    {
        world = velkp::PhysicManager::getInstance();
        world->update(0.02f);
        manager = velko::MapManager::getInstance();
        const std::array<Vec, 3> offsets = {Vec(0, 0), Vec(2000, 0), Vec(4000, 600)};
        for (std::size_t i = 0; i < maps.size(); ++i) {
            maps[i] = new velko::Map(static_cast<std::int32_t>(i + 1));
            maps[i]->setName("m" + std::to_string(i + 1));
            maps[i]->setSize(1000, 1000);
            maps[i]->setPosition(offsets[i].getX(), offsets[i].getY());
            maps[i]->getLayer(0, true);
            manager->registerMap(maps[i]);
        }
        maps[1]->setNeighbourId(velko::MapLeft, 1);
        maps[1]->setNeighbourId(velko::MapRight, 3);
        manager->setDirectionFlags(1);
        manager->setCurrentMap(maps[1]);
    }
    ~ThreeMaps()
    {
        // The maps the manager does not hold (put in place of one) go too.
        std::vector<velko::Map*> loose;
        for (velko::Map* map : maps)
            if (map && !manager->holdsMap(map))
                loose.push_back(map);
        velko::IdentifiableManager::release();
        velko::MapManager::destroyInstance();
        for (velko::Map* map : loose)
            delete map;
        velkp::PhysicManager::destroyInstance();
    }
    ThreeMaps(const ThreeMaps&) = delete;
    ThreeMaps& operator=(const ThreeMaps&) = delete;

    velko::Map* left() const { return maps[0]; }
    velko::Map* middle() const { return maps[1]; }
    velko::Map* right() const { return maps[2]; }
    velko::MapLayer* layerOf(velko::Map* _map) const { return _map->getLayer(0, false); }
    void startAll()
    {
        for (velko::Map* map : maps)
            map->init();
    }

    static velkp::DynamicObject* boxBody(float _maxSpeed)
    {
        auto* body = new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f));
        body->setMaxSpeed(_maxSpeed);
        return body;
    }

    // A member of a new entity group on _map's layer 0, at a world position.
    velko::Entity* member(velko::Map* _map, const Vec& _position, float _maxSpeed = 200.0f)
    {
        auto* entity = new velko::Entity();
        entity->setPhysicObject(boxBody(_maxSpeed));
        auto* group = new velko::EntityGroup();
        group->addEntity(entity);
        layerOf(_map)->addChild("EntityGroup", group);
        entity->setPosition(_position, velko::PositionWorld);
        return entity;
    }

    // An entity filed as a sprite of _map's layer 0, with or without a body.
    velko::Entity* plain(velko::Map* _map, const Vec& _position, bool _withBody)
    {
        auto* entity = new velko::Entity();
        if (_withBody)
            entity->setPhysicObject(boxBody(200.0f));
        layerOf(_map)->addSprite(entity, true);
        entity->setPosition(_position, velko::PositionWorld);
        return entity;
    }

    // One frame as the engine runs it: the world's step, then the map
    // manager's frame; the entity groups drawn when a target is given.
    void frame(sf::RenderTarget* _drawInto)
    {
        world->update(0.02f);
        manager->update();
        if (_drawInto)
            for (velko::Map* map : maps)
                for (velko::MapLayer* layer : map->getLayers())
                    layer->drawEntityGroups(*_drawInto);
    }

    // The objects of the world's groups that stand for _body: itself or
    // copies made from it.
    std::vector<const velkp::PhysicObject*> held(const velkp::PhysicObject* _body) const
    {
        std::vector<const velkp::PhysicObject*> found;
        for (const auto& [groupId, group] : world->getGroups())
            for (const auto& [objectId, object] : group->getObjects())
                if (object == _body || object->getSourceObject() == _body)
                    found.push_back(object);
        return found;
    }

    // The layers of the three maps whose sprites hold _entity.
    int layersHolding(const velko::Entity* _entity) const
    {
        int count = 0;
        for (const velko::Map* map : maps)
            for (const velko::MapLayer* layer : map->getLayers())
                for (const auto& [id, sprite] : layer->getSprites())
                    count += sprite == _entity ? 1 : 0;
        return count;
    }

    velkp::PhysicManager* world = nullptr;
    velko::MapManager* manager = nullptr;
    std::array<velko::Map*, 3> maps{};
};

// Registers (once) the entity group template _name: one member at each
// of _places in its map's coordinates, sprite and 16 by 16 body there.
inline void registerGroupTemplate(const std::string& _name, const std::vector<Vec>& _places)
{
    std::ostringstream text;
    text << "template EntityGroup " << _name << "\n{\n";
    for (const Vec& place : _places) {
        velkp::DynamicObject* body = ThreeMaps::boxBody(200.0f);
        body->setPosition(place, false);
        std::ostringstream written;
        body->write(written);
        delete body;
        const std::string block = written.str();
        text << "Entity 0\n{\nSprite 0\n{\nposition { x " << place.getX() << " y " << place.getY()
             << " }\n}\nDynamicObject 0" << block.substr(block.find('\n')) << "}\n";
    }
    text << "}\n";
    std::istringstream in(text.str());
    // The physics world registers the bodies' script types.
    velkp::PhysicManager::getInstance();
    ScriptManager* scripts = ScriptManager::getInstance();
    tools::Scriptable* last = scripts->loadScriptStream(in, _name);
    if (last && !scripts->ownsObject(last))
        delete last;
}

// A group made from the template _name, as a map file's use of it makes it.
inline velko::EntityGroup* groupFromTemplate(const std::string& _name)
{
    tools::Scriptable* made = ScriptManager::getInstance()->createUserObject(_name);
    auto* group = dynamic_cast<velko::EntityGroup*>(made);
    if (!group)
        delete made;
    return group;
}

// The setting of the entity tests: the window's render texture (opened
// with the leak checker paused, skipped without a display), a fixed frame
// step, private folders and the engine's scripts. The managers a test left
// go after it, the window last but the data manager.
class EntityFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        {
            // The drivers' own allocations are not the entities'.
            LeakCheckPause pause;
            m_target = openTestRenderTexture();
        }
        ASSERT_NE(m_target, nullptr);
        velko::SFMLManager::getInstance()->setFixedFrameStep(0.02f);
        velko::SFMLManager::getInstance()->tick();
    }
    void TearDown() override
    {
        velko::IdentifiableManager::release();
        velko::MapManager::destroyInstance();
        velkp::PhysicManager::destroyInstance();
        closeTestWindow();
        velko::DataManager::releaseInstance();
    }

    worldtest::WorldFolder m_folder;
    EngineScripts m_scripts;
    sf::RenderTexture* m_target = nullptr;
};

inline bool near(const Vec& _a, const Vec& _b, float _tolerance)
{
    return std::fabs(_a.getX() - _b.getX()) <= _tolerance && std::fabs(_a.getY() - _b.getY()) <= _tolerance;
}

} // namespace bodytest

#endif
