// Maps with entities read off the main thread, as the map worker reads
// them, while the main thread places the entities' bodies as its frame
// does. The thread sanitizer build is the one that sees what breaks here.
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/identifiablemanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velkp/physics/physicmanager.h"

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A map of one layer holding a group of _count members and _count plain
// entities, each with a body.
std::string mapText(int _count)
{
    const std::string body = "DynamicObject 0\n{\nisActive 1\nmaxSpeed 200\n}\n";
    std::string group = "EntityGroup 77\n{\n";
    std::string plain;
    for (int i = 0; i < _count; ++i) {
        const std::string at = "position { x " + std::to_string(10 * i) + " y 100 }\n";
        group += "Entity 1\n{\nSprite 1\n{\n" + at + "}\n" + body + "}\n";
        plain += "Entity\n{\nSprite 1\n{\n" + at + "}\n" + body + "}\n";
    }
    group += "}\n";
    return "id 9\nlayers\n{\nMapLayer 0\n{\n" + group + plain + "}\n}\nposition { x 1000 y 0 }\n}\n";
}

// Maps read on a second thread while the main thread runs the placements
// of the frame: the reader's entities are not touched by the main thread
// before their map is handed over.
TEST(MapWorkerBreaksTest, EntitiesReadOffTheMainThreadAreNotPlacedByItMeanwhile)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    worldtest::WorldFolder folder;
    EngineScripts scripts;
    velkp::PhysicManager::getInstance();
    velko::IdentifiableManager::getInstance();
    std::atomic<bool> done{false};
    std::vector<velko::Map*> read;
    std::thread reader([&read, &done] {
        for (int i = 0; i < 20; ++i) {
            std::istringstream in(mapText(8));
            auto* map = new velko::Map();
            map->readMap(in);
            read.push_back(map);
        }
        done = true;
    });
    while (!done)
        velko::Entity::placeBodies();
    reader.join();
    velko::Entity::placeBodies();
    std::size_t entities = 0;
    for (velko::Map* map : read) {
        for (velko::MapLayer* layer : map->getLayers())
            for (const auto& [id, group] : layer->getEntityGroups())
                entities += group->getEntities().size();
        delete map;
    }
    EXPECT_EQ(entities, 20u * 8u);
    velko::IdentifiableManager::release();
    velkp::PhysicManager::destroyInstance();
}

} // namespace
