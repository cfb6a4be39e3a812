#ifndef VELKO_RESOURCES_DATAMANAGER_H
#define VELKO_RESOURCES_DATAMANAGER_H

#include <cstdint>
#include <functional>
#include <istream>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SFML/Graphics/Texture.hpp>

#include "utils/includeguard.h"
#include "velko/resources/resource.h"
#include "velkp/maths/vector2.h"

namespace sf {
class Font;
class Music;
class SoundBuffer;
} // namespace sf

class TiXmlElement;

namespace velko {

class Animation;
class AnimationModel;
class Image;

// The engine's owner of loaded resources: one catalogue per kind keyed by
// name, the group declarations, the group registration of loaded names, the
// default texture, the engine-wide scale and the definition mode.
class DataManager {
public:
    // group -> kind -> (name, path)
    typedef std::map<std::string, std::multimap<std::string, std::pair<std::string, std::string>>> GroupMap;

    static DataManager* getInstance();
    static void releaseInstance();
    // The data manager is the main thread's. A thread that reads scripts
    // beside it (the map worker) marks itself: what it reads keeps the names
    // it would look up for the main thread to resolve.
    static void setDeferringThread(bool _deferring);
    static bool isDeferringThread();

    // Groups.
    void addToGroup(const std::string& _kind, const std::string& _name, const std::string& _path,
                    const std::string& _group);
    void loadGroup(const std::string& _group, const std::string& _kind);
    void unloadGroup(const std::string& _group, const std::string& _kind);
    void removeGroupMapping(std::string _name);
    // Empties the six catalogues.
    void releaseAll();
    // Deletes the fonts, animations, models, sound buffers and musics that
    // were unloaded since the last call; called once at the end of a frame.
    // After a large unload (a level's exit) the freed heap is given back to
    // the system.
    void deleteUnloadedResources();
    // Images unloaded and objects deleted since the heap was last given back
    // that make a large unload.
    static constexpr std::size_t kLargeUnload = 32;
    GroupMap* getGroups() { return &m_groups; }
    const std::multimap<std::string, std::string>& getGroupMapping() const { return m_groupMapping; }
    const std::unordered_map<std::string, std::string>& getInvGroupMapping() const { return m_invGroupMapping; }
    const std::map<std::string, std::list<std::string>>& getFileGroupedAnims() const { return m_fileGroupedAnims; }
    const std::map<std::string, std::string>& getSheetAnims() const { return m_sheetAnims; }

    // Made 1 x 1 on first use, so that the manager needs no graphics context.
    sf::Texture* getDefaultTexture();

    // Scale and definition mode.
    void setScale(float _x, float _y);
    void setScaleFromWindow(float _referenceWidth, float _referenceHeight);
    velkp::Vector2<float> getScale() const { return m_scale; }
    velkp::Vector2<float>* getScaleRef() { return &m_scale; }
    int getDefinitionMode() const { return m_definitionMode; }
    void setDefinitionMode(int _mode) { m_definitionMode = _mode; }
    std::string getDefinitionSuffix() const { return m_definitionSuffix; }
    void setDefinitionSuffix(std::string _suffix) { m_definitionSuffix = std::move(_suffix); }
    bool resolveDefinitionPath(std::string& _path);
    void dump();

    // Resource list file.
    bool loadResourcesConfig(std::string _fileName);
    void addImageDirectory(std::string _directory, std::string _extensions, const std::string& _group);
    void addFontDirectory(std::string _directory, std::string _extensions, const std::string& _group);
    void addSoundDirectory(std::string _directory, std::string _extensions, const std::string& _group);
    void addMusicDirectory(std::string _directory, std::string _extensions, const std::string& _group);
    void addAnimationDirectory(std::string _directory, std::string _extensions, const std::string& _group);

    // Images.
    std::intptr_t loadImage(const std::string& _name, const std::string& _path, Resource::Listener* _listener,
                            bool _async, const std::string& _group);
    std::intptr_t loadImageWithCallback(const std::string& _name, const std::string& _path,
                                        Resource::Callback _callback, bool _async, const std::string& _group);
    ResourcePtr loadRequestNow(const ResourceRequest& _request);
    ResourcePtr loadRequestThrottled(const ResourceRequest& _request, float _budget, float _period);
    bool registerImage(const std::string& _name, ResourcePtr _resource);
    // Removes the catalogue entry of _name when it holds _resource (and,
    // with _unregister, the name's registration): the end of a background
    // load that was refused or that failed.
    void discardImage(const std::string& _name, const Resource* _resource, bool _unregister);
    bool addImage(const std::string& _name, Resource* _resource);
    // An atlas name ("ship.txt") unloads its page ("ship.png").
    std::int32_t unloadImage(std::string _name, Resource::Listener* _listener, bool _async);
    // Unloads the image catalogued under exactly _name (a sheet's regions first).
    std::int32_t unloadCataloguedImage(const std::string& _name, Resource::Listener* _listener, bool _async);
    std::int32_t unloadImageWithCallback(std::string _name, Resource::Callback _callback, bool _async);
    bool unloadRequest(const ResourceRequest& _request);
    ResourcePtr getImage(const std::string& _name, const std::string& _group);
    std::map<std::string, ResourcePtr> getImages(const std::string& _group);
    std::size_t getImageCount() const { return m_images.size(); }
    // The catalogued image names, sorted.
    std::vector<std::string> getImageNames() const;

    // Atlases.
    bool loadSpriteSheet(const std::string& _path, const std::string& _group);
    bool loadAnimationAtlas(std::istream& _in, const std::string& _path, const std::string& _group);

    // Animations and animation models.
    bool loadAnimation(const std::string& _path, const std::string& _group);
    bool addAnimation(const std::string& _name, Animation* _animation);
    void unloadAnimation(std::string _name);
    Animation* getAnimation(std::string _name, const std::string& _group);
    std::map<std::string, Animation*> getAnimations(const std::string& _group);
    std::size_t getAnimationCount() const { return m_anims.size(); }
    // The catalogued animation names, sorted.
    std::vector<std::string> getAnimationNames() const;
    bool loadAnimationModel(const std::string& _path, const std::string& _group);
    bool addAnimationModel(const std::string& _name, AnimationModel* _model);
    void unloadAnimationModel(std::string _name);
    AnimationModel* getAnimationModel(std::string _name, const std::string& _group);

    // Sounds, musics and fonts.
    bool loadSound(std::string _name, std::string _path, const std::string& _group);
    bool loadMusic(std::string _name, std::string _path, const std::string& _group);
    bool loadFont(std::string _name, std::string _path, const std::string& _group);
    bool addSound(std::string _name, sf::SoundBuffer* _sound);
    bool addMusic(std::string _name, sf::Music* _music);
    bool addFont(std::string _name, sf::Font* _font);
    void unloadSound(std::string _name);
    void unloadMusic(std::string _name);
    void unloadFont(std::string _name);
    sf::SoundBuffer* getSound(std::string _name, const std::string& _group);
    sf::Music* getMusic(std::string _name, const std::string& _group);
    sf::Font* getFont(std::string _name, const std::string& _group);

private:
    DataManager();
    virtual ~DataManager();
    DataManager(const DataManager& _other) = delete;
    DataManager& operator=(const DataManager& _other) = delete;

    void registerName(const std::string& _group, const std::string& _name, bool _replaceGroup);
    void readResourceList(TiXmlElement* _root);
    void readSection(TiXmlElement* _section, bool _graphic, const std::string& _basePath, const std::string& _group);
    void addDirectory(const std::string& _kind, const std::string& _directory, const std::string& _extensions,
                      const std::string& _group);
    void deleteLater(std::function<void()> _deleter);
    // Deletes a font, then the file bytes it read.
    void deleteFont(sf::Font* _font);
    // The page image of an atlas line, loaded at once when not handed out.
    ResourcePtr findOrLoadPage(const std::string& _line, const std::string& _atlas, const std::string& _group,
                               bool* _loaded);

    static DataManager* s_instance;

    std::map<std::string, std::list<std::string>> m_fileGroupedAnims;
    std::map<std::string, std::string> m_sheetAnims;
    // The name each animation file was registered under, by its path.
    std::map<std::string, std::string> m_anmNames;
    GroupMap m_groups;
    sf::Texture m_defaultTexture;
    std::multimap<std::string, std::string> m_groupMapping;
    // Looked up for every get of every kind: hashed. The image and
    // animation catalogues are hashed too; their release still goes by name
    // order.
    std::unordered_map<std::string, std::string> m_invGroupMapping;
    // An image and whether its name is registered in a group, so that a get
    // takes one look-up.
    struct ImageEntry {
        ResourcePtr image;
        bool registered = false;
    };
    std::unordered_map<std::string, ImageEntry> m_images;
    std::unordered_map<std::string, Animation*> m_anims;
    std::map<std::string, AnimationModel*> m_animModels;
    std::map<std::string, sf::SoundBuffer*> m_sounds;
    std::map<std::string, sf::Music*> m_musics;
    std::map<std::string, sf::Font*> m_fonts;
    // The file bytes each loaded font reads while it lives.
    std::unordered_map<const sf::Font*, std::unique_ptr<std::string>> m_fontFiles;
    velkp::Vector2<float> m_scale;
    int m_definitionMode;
    std::string m_definitionSuffix;
    // The resource lists of the load under way, against lists that include
    // each other, twice or too deep.
    tools::IncludeGuard m_lists;
    // The sprite-sheet atlases of the load under way: an atlas named as a
    // page of itself, read already or too deep is not read again.
    tools::IncludeGuard m_sheets;
    std::vector<std::function<void()>> m_unloaded;
    // Images unloaded and objects deleted since the heap was last given back.
    std::size_t m_unloadedSinceRelease = 0;
};

} // namespace velko

#endif
