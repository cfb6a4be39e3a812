#ifndef VELKO_ENVIRONMENT_SCENE_H
#define VELKO_ENVIRONMENT_SCENE_H

#include "utils/scriptable.h"

#include <set>
#include <string>
#include <vector>

namespace velko {

class Zone;

// The unit in which the world is loaded and saved: named zones (owned)
// and the resource groups their maps need.
class Scene : public tools::Scriptable {
public:
    typedef std::vector<Zone*> ZoneList;

    Scene() = default;
    // Name and file path; no zones (they would be deleted twice), no groups.
    Scene(const Scene& _other);
    Scene& operator=(const Scene& _other) = delete;
    // Deletes the zones, then unloads the groups it loaded.
    ~Scene() override;

    Scene* clone() const override { return new Scene(*this); }
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    // "Scene" (the header's name, printed), "sceneName", "resourceGroup".
    void setParameter(const std::string& _key, const std::string& _value) override;

    void setName(const std::string& _name) { m_name = _name; }
    const std::string& getName() const { return m_name; }
    void setFilePath(const std::string& _path) { m_filePath = _path; }
    const std::string& getFilePath() const { return m_filePath; }
    ZoneList getZones() const { return m_zones; }
    // Takes _zone.
    void addZone(Zone* _zone);
    // Hands _zone back.
    void removeZone(Zone* _zone);

    void addResourceGroup(const std::string& _group) { m_resourceGroups.insert(_group); }
    bool hasResourceGroup(const std::string& _group) const { return m_resourceGroups.count(_group) != 0; }
    const std::set<std::string>& getResourceGroups() const { return m_resourceGroups; }
    void loadResources();
    void unloadResources();
    bool areResourcesLoaded() const { return m_resourcesLoaded; }

    // Writes the scene file (not its maps); with an empty file name, the
    // file path, else the name (refused when it could leave the folder).
    bool save(const std::string& _directory, const std::string& _fileName);

private:
    std::string m_name;
    ZoneList m_zones;
    std::string m_filePath;
    std::set<std::string> m_resourceGroups;
    bool m_resourcesLoaded = false;
};

} // namespace velko

#endif
