/*
 * Reads a world description from text into scenes, their zones and their maps, writes it back, and
 * finds a map by its id. load splits the text into words and passes one stream down through
 * readScene, readZone and readMap, which consume their blocks up to the closing brace. An object
 * joins its parent once its block is complete; one cut short is deleted with what it holds.
 * m_scenes keeps the scenes by file name, while m_maps is an index of borrowed pointers that
 * indexMaps rebuilds from them.
 */
#include "velko/environment/worldmap.h"

#include "platform/filesystem.h"
#include "utils/fileutils.h"
#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"
#include "velko/environment/map.h"
#include "velko/environment/scene.h"
#include "velko/environment/zone.h"
#include "velkp/maths/vector2.h"

#include <filesystem>
#include <sstream>

namespace velko {

namespace {

// Accepts a word that is a number and nothing more, so the stream must be at its end after the
// digits. "12" gives 12, while "12a", an empty word or a value beyond 32 bits gives _otherwise.
std::int32_t integerOr(const std::string& _word, std::int32_t _otherwise)
{
    std::int32_t value = 0;
    std::istringstream in(_word);
    return (in >> value) && in.eof() ? value : _otherwise;
}

// The destructor of Zone leaves the maps alone, so they are deleted here first.
void deleteZone(Zone* _zone)
{
    for (Map* map : _zone->getMaps())
        delete map;
    delete _zone;
}

void deleteScene(Scene* _scene)
{
    for (Zone* zone : _scene->getZones()) {
        _scene->removeZone(zone);
        deleteZone(zone);
    }
    delete _scene;
}

// Reads "[name] {" after a block word: the name, and whether the brace came.
bool readBlockHeader(std::istream& _in, std::string& _name)
{
    std::string word;
    if (!(_in >> word))
        return false;
    // "Scene {" is a block without a name, and _name keeps what the caller put there. In "Scene
    // harbour {" the brace must be the very next word after the name.
    if (word == "{")
        return true;
    _name = word;
    return (_in >> word) && word == "{";
}

} // namespace

Map* WorldMap::makeMap(std::int32_t _id)
{
    return new Map(_id);
}

// Scenes already held stay, and those of the file are added to them. True means that the file
// could be read, even if it holds no WorldMap block or ends inside one.
bool WorldMap::load(const std::string& _file)
{
    // Read whole first: only a regular file, opened without waiting.
    std::string text;
    std::string reason;
    const platform::FileRead read = tools::readTextFile(_file, text, &reason);
    if (read == platform::FileRead::Missing) {
        tools::logWarning(" Error while loading file : %s\n", _file.c_str());
        return false;
    }
    if (read != platform::FileRead::Read) {
        tools::logWarning(" Error while loading file : %s : %s\n", _file.c_str(), reason.c_str());
        return false;
    }
    std::istringstream in(std::move(text));
    std::string word;
    while (in >> word) {
        if (word != "WorldMap")
            continue;
        if (!(in >> word) || word != "{")
            continue;
        // Depth inside blocks of unknown words: their words, braces
        // included, go to readExtra, and their "}" does not close this block.
        int unknownDepth = 0;
        // A WorldMap block inside this one is read as this one: its "}"
        // closes only itself.
        int worldDepth = 1;
        // A word read ahead after "WorldMap", handled next.
        std::string ahead;
        auto nextWord = [&] {
            if (ahead.empty())
                return static_cast<bool>(in >> word);
            word.swap(ahead);
            ahead.clear();
            return true;
        };
        while (nextWord()) {
            // With "weather { rain 3 }", "weather" goes to the last branch, "{" raises the depth
            // to 1, "rain" and "3" pass through here, and "}" brings it back to 0, so the next "}"
            // is again this block's own.
            if (unknownDepth > 0 || word == "{") {
                if (word == "{")
                    ++unknownDepth;
                else if (word == "}")
                    --unknownDepth;
                readExtra(word);
            } else if (word == "}") {
                if (--worldDepth == 0)
                    break;
            } else if (word == "WorldMap") {
                // When no brace follows, "WorldMap" was an ordinary word. The word after it stays
                // in ahead, so a "}" or "Scene" there still has its effect.
                if (in >> ahead && ahead == "{") {
                    ++worldDepth;
                    ahead.clear();
                } else {
                    readExtra(word);
                }
            } else if (word == "Scene") {
                std::string name;
                Scene* scene = new Scene();
                if (!readBlockHeader(in, name)) {
                    delete scene;
                    continue;
                }
                scene->setName(name);
                // readScene takes the scene over: it ends up in m_scenes or deleted.
                readScene(in, scene);
            } else {
                readExtra(word);
            }
        }
    }
    // Runs after all the reading, because a scene with a file name already held is deleted on the
    // way and its maps must not be indexed.
    indexMaps();
    return true;
}

void WorldMap::readScene(std::istream& _in, Scene* _scene)
{
    std::string word;
    while (_in >> word) {
        // The scene is filed under the path it has at its closing brace, so "filename" may come
        // before or after the zones.
        if (word == "}") {
            // The first scene of a file name stays.
            if (!m_scenes.emplace(_scene->getFilePath(), _scene).second)
                deleteScene(_scene);
            return;
        }
        if (word == "filename") {
            std::string path;
            if (_in >> path)
                _scene->setFilePath(path);
        } else if (word == "Zone") {
            readZone(_in, _scene);
        }
    }
    // Cut short: nothing is held.
    deleteScene(_scene);
}

void WorldMap::readZone(std::istream& _in, Scene* _scene)
{
    std::string name;
    if (!readBlockHeader(_in, name))
        return;
    Zone* zone = new Zone();
    zone->setName(name);
    std::string word;
    while (_in >> word) {
        if (word == "}") {
            _scene->addZone(zone);
            return;
        }
        if (word != "Map")
            continue;
        std::string id;
        std::string brace;
        if (!(_in >> id >> brace) || brace != "{")
            continue;
        Map* map = makeMap(integerOr(id, -1));
        readMap(_in, map);
        // readMap returns at the closing brace of the map or when the stream fails. In the second
        // case the map is not in the zone yet, so deleteZone below would miss it.
        if (!_in) {
            delete map;
            break;
        }
        zone->addMap(map);
    }
    deleteZone(zone);
}

void WorldMap::readMap(std::istream& _in, Map* _map)
{
    std::string word;
    while (_in >> word && word != "}") {
        if (word == "filename") {
            std::string path;
            _in >> path;
            _map->setFilePath(path);
        } else if (word == "position" || word == "size") {
            velkp::Vector2<float> value;
            velkp::readVector2(_in, value);
            if (word == "position")
                _map->setPosition(value.getX(), value.getY());
            else
                _map->setSize(value);
        } else if (word == "adjacentMap") {
            std::string target;
            std::string direction;
            _in >> target >> direction;
            // In "adjacentMap 12 3" the target is 12 and the direction 3, the order in which save
            // writes them. A number that cannot be read becomes -1.
            _map->setWarpZone(nullptr, integerOr(direction, -1), false, integerOr(target, -1));
        } else {
            _map->readExtra(word, _in);
        }
    }
}

bool WorldMap::save(const std::string& _directory, const std::string& _file) const
{
    const std::string file = _file.empty() ? std::string("worldMap") : _file;
    if (!_directory.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(_directory, ignored);
    }
    std::ostringstream text;
    text << "WorldMap\n{\n";
    writeExtra(text);
    for (const SceneMap::value_type& entry : m_scenes) {
        // The file name written below is the key, not the scene's own path, because loadScene
        // files a scene under the name it was given.
        text << "Scene " << entry.second->getName() << "\n{\n";
        // An empty name would take the next word as the file.
        if (!entry.first.empty())
            text << "filename " << entry.first << '\n';
        for (const Zone* zone : entry.second->getZones()) {
            text << "Zone " << zone->getName() << "\n{\n";
            for (const Map* map : zone->getMaps()) {
                text << "Map " << map->getId() << "\n{\n";
                if (!map->getFilePath().empty())
                    text << "filename " << map->getFilePath() << '\n';
                text << "position ";
                velkp::writeVector2(text, velkp::Vector2<float>(map->getPosition().x, map->getPosition().y)) << '\n';
                text << "size ";
                velkp::writeVector2(text, map->getSize()) << '\n';
                for (const Map::WarpZoneMap::value_type& zoneEntry : map->getWarpZones())
                    text << "adjacentMap " << zoneEntry.second.getTarget() << ' ' << zoneEntry.first << '\n';
                map->writeExtra(text);
                text << "}\n";
            }
            text << "}\n";
        }
        text << "}\n";
    }
    text << "}";
    return saveIndented(text.str(), _directory.empty() ? file : _directory + "/" + file);
}

// A scene already held under this name stays, and the new one is deleted. getMap does not find the
// maps of a scene added here until indexMaps has run.
void WorldMap::loadScene(const std::string& _file)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    tools::Scriptable* object = scripts->loadScriptFile(_file);
    // An object that the script manager owns is not for this class to hold or delete.
    if (!object || scripts->ownsObject(object))
        return;
    Scene* scene = dynamic_cast<Scene*>(object);
    if (scene && m_scenes.emplace(_file, scene).second)
        return;
    // Not held: its maps would be no one's.
    if (scene)
        deleteScene(scene);
    else
        scripts->dropObject(object);
}

// When maps share an id, as those read with -1 do, the last one visited takes the entry, whereas
// among scenes of one file name the first stays.
void WorldMap::indexMaps()
{
    m_maps.clear();
    for (const SceneMap::value_type& entry : m_scenes)
        for (const Zone* zone : entry.second->getZones())
            for (Map* map : zone->getMaps())
                m_maps[map->getId()] = map;
}

Map* WorldMap::getMap(std::int32_t _id) const
{
    const MapIndex::const_iterator found = m_maps.find(_id);
    return found == m_maps.end() ? nullptr : found->second;
}

void WorldMap::clear()
{
    for (SceneMap::value_type& entry : m_scenes)
        deleteScene(entry.second);
    m_scenes.clear();
    // The index is emptied too, since its pointers name maps that deleteScene has just freed.
    m_maps.clear();
}

// Counts through the scenes and not the index: two maps with the id -1 count as two here but fill
// one index entry.
void WorldMap::print() const
{
    std::size_t zones = 0;
    std::size_t maps = 0;
    for (const SceneMap::value_type& entry : m_scenes) {
        for (const Zone* zone : entry.second->getZones()) {
            ++zones;
            maps += zone->getMaps().size();
        }
    }
    tools::logWarning("WorldMap content : \n%zu Scenes\n%zu Zones\n%zu Maps\n\n", m_scenes.size(), zones, maps);
}

} // namespace velko
