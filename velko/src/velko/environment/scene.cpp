/*
 * Holds a scene's zones and the names of its resource groups, and moves both between script text
 * and memory. Script keys and children arrive through setParameter and addChild, while write puts
 * out the same keys for save to wrap in a Scene block. One loaded flag pairs loading with
 * unloading, so repeated calls do nothing.
 */
#include "velko/environment/scene.h"

#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "velko/core/mapmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/zone.h"
#include "velko/resources/datamanager.h"

#include <algorithm>
#include <sstream>

namespace velko {

// Zones are not copied: each scene deletes its own, and shared pointers would be deleted twice.
Scene::Scene(const Scene& _other) : tools::Scriptable(_other), m_name(_other.m_name), m_filePath(_other.m_filePath) {}

Scene::~Scene()
{
    for (Zone* zone : m_zones)
        delete zone;
    m_zones.clear();
    unloadResources();
}

// The scene takes ownership, so a zone may be added just once; null is ignored.
void Scene::addZone(Zone* _zone)
{
    if (!_zone)
        return;
    _zone->setScene(this);
    m_zones.push_back(_zone);
}

// Only detaches the zone. It is not deleted, so the caller must take care of it from then on.
void Scene::removeZone(Zone* _zone)
{
    const ZoneList::iterator found = std::find(m_zones.begin(), m_zones.end(), _zone);
    if (found != m_zones.end())
        m_zones.erase(found);
}

void Scene::loadResources()
{
    if (m_resourcesLoaded)
        return;
    for (const std::string& group : m_resourceGroups)
        DataManager::getInstance()->loadGroup(group, std::string());
    m_resourcesLoaded = true;
}

void Scene::unloadResources()
{
    if (!m_resourcesLoaded)
        return;
    for (const std::string& group : m_resourceGroups)
        DataManager::getInstance()->unloadGroup(group, std::string());
    m_resourcesLoaded = false;
}

void Scene::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "Scene") {
        tools::logWarning("Create Scene object %s\n", _value.c_str());
    } else if (_key == "sceneName") {
        m_name = _value;
    } else if (_key == "resourceGroup") {
        m_resourceGroups.insert(_value);
        // When loading at once, the flag is set here too, so a later loadResources returns early
        // and unloadResources still releases the groups.
        if (MapManager::getInstance()->isLoadingResourcesAtOnce()) {
            m_resourcesLoaded = true;
            DataManager::getInstance()->loadGroup(_value, std::string());
        }
    } else {
        tools::Scriptable::setParameter(_key, _value);
    }
}

void Scene::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (Zone* zone = dynamic_cast<Zone*>(_child))
        addZone(zone);
    else
        tools::Scriptable::addChild(_name, _child);
}

std::istream& Scene::read(std::istream& _in)
{
    ScriptManager::getInstance()->readObjectBody(_in, this);
    return _in;
}

// Writes the body alone, without the enclosing Scene braces, but each zone gets its own block.
std::ostream& Scene::write(std::ostream& _out) const
{
    _out << "sceneName " << m_name << '\n';
    for (const std::string& group : m_resourceGroups)
        _out << "resourceGroup " << group << '\n';
    for (const Zone* zone : m_zones) {
        _out << "Zone\n{\n";
        zone->write(_out);
        _out << "}\n";
    }
    return _out;
}

bool Scene::save(const std::string& _directory, const std::string& _fileName)
{
    // An empty file name falls back to the scene's stored path. If no path results, nothing is
    // written and false is returned.
    const std::string path = editorFilePath(_directory, _fileName.empty() ? m_filePath : _fileName, m_name, "Scene");
    if (path.empty())
        return false;
    std::ostringstream text;
    text << editorBanner("Velko Scene from Editor") << "Scene\n{\n";
    write(text);
    text << "}\n";
    return saveIndented(text.str(), path);
}

} // namespace velko
