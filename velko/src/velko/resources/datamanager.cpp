/*
 * Keeps the game's images, animations, animation models, sounds, musics and fonts in catalogues by
 * name, and loads and unloads them singly or by declared group. A load enters the name in the
 * group records, m_groupMapping from group to names and m_invGroupMapping from name to group, and
 * puts the object in its catalogue; most getters want the name on record before they hand anything
 * out. Unloading takes an object out of its catalogue at once. Images are shared handles, while
 * the other kinds are plain pointers whose deletion waits in m_unloaded until
 * deleteUnloadedResources runs.
 */
#include "velko/resources/datamanager.h"

#include "velko/core/sounddevice.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <tuple>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>

#include "platform/filesystem.h"
#include "platform/system.h"
#include "utils/fileutils.h"
#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/image.h"
#include "velko/resources/mediafiles.h"
#include "velko/resources/streamedmusic.h"

namespace velko {

namespace {

// Inserts _object under _name unless the name is taken; a refused object
// is deleted.
template <typename Map, typename T>
bool catalogue(Map& _catalogue, const std::string& _name, T* _object)
{
    // After a false return the caller's pointer is dead, so callers copy what they need, such as
    // the name, beforehand.
    if (_catalogue.emplace(_name, _object).second)
        return true;
    delete _object;
    return false;
}

// Empties a catalogue by repeatedly taking its first entry by name.
template <typename T, typename Deleter>
void emptyCatalogue(std::map<std::string, T*>& _catalogue, Deleter _delete)
{
    // Starts from the beginning on each pass, because deleting an object may change the map. The
    // entry is gone before its object is deleted, so code run by the deletion cannot find it.
    while (!_catalogue.empty()) {
        auto first = _catalogue.begin();
        T* object = first->second;
        first->second = nullptr;
        _catalogue.erase(first);
        if (object)
            _delete(object);
    }
}

// The same for a hashed catalogue, in name order too; names that deleting
// an object adds are taken on the next pass.
template <typename T, typename Deleter>
void emptyCatalogue(std::unordered_map<std::string, T*>& _catalogue, Deleter _delete)
{
    while (!_catalogue.empty()) {
        // The names are copied because a deletion may add or remove entries, which would upset a
        // loop over the map itself.
        std::vector<std::string> names;
        names.reserve(_catalogue.size());
        for (const auto& entry : _catalogue)
            names.push_back(entry.first);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // Looked up afresh: deleting an earlier object may have taken this one out.
            auto found = _catalogue.find(name);
            if (found == _catalogue.end())
                continue;
            T* object = found->second;
            _catalogue.erase(found);
            if (object)
                _delete(object);
        }
    }
}

void stopMusic(sf::Music* _music)
{
    // A paused music is stopped as well, since only the Stopped state is passed over.
    if (_music->getStatus() != sf::SoundSource::Stopped)
        _music->stop();
}

} // namespace

DataManager* DataManager::s_instance = nullptr;

namespace {
// One flag for each thread, false at first, so marking one thread does not touch the others.
thread_local bool t_deferring = false;

// The keys of a catalogue, in name order.
template <typename Catalogue>
std::vector<std::string> sortedNames(const Catalogue& _catalogue)
{
    std::vector<std::string> names;
    names.reserve(_catalogue.size());
    for (const auto& entry : _catalogue)
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

void DataManager::setDeferringThread(bool _deferring)
{
    t_deferring = _deferring;
}

bool DataManager::isDeferringThread()
{
    return t_deferring;
}

DataManager* DataManager::getInstance()
{
    if (!s_instance)
        s_instance = new DataManager();
    return s_instance;
}

// The pointer is cleared after the delete, so code that calls getInstance while the destructor
// runs gets this object and does not create a second one. A later getInstance starts with a new,
// empty manager.
void DataManager::releaseInstance()
{
    if (s_instance) {
        delete s_instance;
        s_instance = nullptr;
    }
}

DataManager::DataManager() : m_scale(1.0f, 1.0f), m_definitionMode(0), m_definitionSuffix("-hd") {}

DataManager::~DataManager()
{
    // Done in the body, while the members still exist: the font deleters use m_fontFiles, and
    // queued deletions are run from m_unloaded.
    releaseAll();
}

// ---- Groups ----

void DataManager::addToGroup(const std::string& _kind, const std::string& _name, const std::string& _path,
                             const std::string& _group)
{
    // Only declares the resource; nothing is read until loadGroup asks for it.
    m_groups[_group].emplace(_kind, std::make_pair(_name, _path));
}

namespace {

typedef std::vector<std::tuple<std::string, std::string, std::string>> Selection;

// The group's entries of _kind, or all of them when it declares none.
Selection selectEntries(const DataManager::GroupMap& _groups, const std::string& _group, const std::string& _kind)
{
    // Holds copies of kind, name and path, so the loops in loadGroup and unloadGroup do not depend
    // on m_groups staying unchanged.
    Selection selection;
    auto group = _groups.find(_group);
    if (group == _groups.end())
        return selection;
    auto range = group->second.equal_range(_kind);
    // A group that declares two images and is asked for "music" gives both images. An unknown
    // group gives nothing.
    if (range.first == range.second)
        range = std::make_pair(group->second.begin(), group->second.end());
    for (auto entry = range.first; entry != range.second; ++entry)
        selection.emplace_back(entry->first, entry->second.first, entry->second.second);
    return selection;
}

} // namespace

void DataManager::loadGroup(const std::string& _group, const std::string& _kind)
{
    // Goes by each entry's own kind, since the selection may have fallen back to the whole group.
    // Results are not looked at, so one failed load does not stop the rest. For "anim" the
    // declared name is the path to read and the declared path is unused.
    for (const auto& [kind, name, path] : selectEntries(m_groups, _group, _kind)) {
        if (kind == "image")
            loadImage(name, path, nullptr, false, _group);
        else if (kind == "font")
            loadFont(name, path, _group);
        else if (kind == "sound")
            loadSound(name, path, _group);
        else if (kind == "music")
            loadMusic(name, path, _group);
        else if (kind == "anim")
            loadAnimation(name, _group);
    }
}

void DataManager::unloadGroup(const std::string& _group, const std::string& _kind)
{
    // The declarations in m_groups stay, so the group can be loaded again later.
    for (const auto& [kind, name, path] : selectEntries(m_groups, _group, _kind)) {
        if (kind == "image")
            unloadImage(name, nullptr, false);
        else if (kind == "font")
            unloadFont(name);
        else if (kind == "sound")
            unloadSound(name);
        else if (kind == "music")
            unloadMusic(name);
        else if (kind == "anim")
            unloadAnimation(name);
    }
}

// Records the name under the group in both directions. If "hero" belongs to group A and is
// registered for B, the inverse record changes to B with _replaceGroup and stays A without it; the
// pair for B is added either way.
void DataManager::registerName(const std::string& _group, const std::string& _name, bool _replaceGroup)
{
    m_groupMapping.emplace(_group, _name);
    if (_replaceGroup)
        m_invGroupMapping[_name] = _group;
    else
        m_invGroupMapping.emplace(_name, _group);
    // The flag in the image entry mirrors the presence of the name in m_invGroupMapping, which
    // spares getImage a second lookup. Code that changes that map has to keep the flag in step;
    // for images catalogued later, registerImage sets it.
    auto image = m_images.find(_name);
    if (image != m_images.end())
        image->second.registered = true;
}

// Takes the name by value, so it stays readable even when the caller's string lives in one of the
// entries erased here. A name that is not on record is left alone.
void DataManager::removeGroupMapping(std::string _name)
{
    auto registered = m_invGroupMapping.find(_name);
    if (registered == m_invGroupMapping.end())
        return;
    auto range = m_groupMapping.equal_range(registered->second);
    for (auto pair = range.first; pair != range.second; ++pair) {
        if (pair->second == _name) {
            m_groupMapping.erase(pair);
            // The erase has invalidated the iterator, so the loop must end here.
            break;
        }
    }
    m_invGroupMapping.erase(registered);
    auto image = m_images.find(_name);
    if (image != m_images.end())
        image->second.registered = false;
}

void DataManager::releaseAll()
{
    // Works on a sorted copy of the names, because dropping an image may take others out of the
    // catalogue. Erasing a name that has already gone does nothing.
    std::vector<std::string> images;
    for (const auto& entry : m_images)
        images.push_back(entry.first);
    std::sort(images.begin(), images.end());
    for (const std::string& name : images)
        m_images.erase(name);
    emptyCatalogue(m_anims, [](Animation* _object) { delete _object; });
    emptyCatalogue(m_animModels, [](AnimationModel* _object) { delete _object; });
    emptyCatalogue(m_sounds, [](sf::SoundBuffer* _object) { delete _object; });
    emptyCatalogue(m_musics, [](sf::Music* _object) {
        stopMusic(_object);
        delete _object;
    });
    emptyCatalogue(m_fonts, [this](sf::Font* _object) { deleteFont(_object); });
    // Last, to run the deletions queued by earlier unloads as well as those queued while the
    // catalogues were emptied.
    deleteUnloadedResources();
}

void DataManager::deleteLater(std::function<void()> _deleter)
{
    // Pointers given out earlier stay valid until deleteUnloadedResources next runs.
    m_unloaded.push_back(std::move(_deleter));
}

void DataManager::deleteUnloadedResources()
{
    // Deleting an animation may unload images, never queue more deletions;
    // the loop still takes whatever arrives meanwhile.
    while (!m_unloaded.empty()) {
        std::vector<std::function<void()>> pending;
        // The queue is swapped out first, since a deleter that queued another one would otherwise
        // change the vector being walked.
        pending.swap(m_unloaded);
        m_unloadedSinceRelease += pending.size();
        for (auto& deleter : pending)
            deleter();
    }
    // The count goes on from call to call and includes unloaded images, so many small unloads
    // reach the limit together. Testing after the loop gives back memory once at most for each
    // call.
    if (m_unloadedSinceRelease >= kLargeUnload) {
        m_unloadedSinceRelease = 0;
        platform::releaseFreeMemory();
    }
}

// ---- Scale and definition mode ----

void DataManager::setScale(float _x, float _y)
{
    m_scale = velkp::Vector2<float>(_x, _y);
}

namespace {

// A whole factor of at least 1.
float wholeFactor(float _size, float _reference)
{
    // 1920 over 640 gives 3, and 1000 over 640 is 1.56 and gives 1. A window smaller than the
    // reference would give 0 and gets 1 instead, as does a reference of 0, where the division is
    // not finite.
    float factor = std::floor(_size / _reference);
    return std::isfinite(factor) && factor >= 1.0f ? factor : 1.0f;
}

} // namespace

void DataManager::setScaleFromWindow(float _referenceWidth, float _referenceHeight)
{
    SFMLManager* window = SFMLManager::getInstance();
    // Each axis has its own factor: a 1920 by 1080 window with a 640 by 480 reference gives 3 and
    // 2.
    m_scale = velkp::Vector2<float>(wholeFactor(static_cast<float>(window->getWidth()), _referenceWidth),
                                    wholeFactor(static_cast<float>(window->getHeight()), _referenceHeight));
}

// Switches a path between its plain and its suffixed form. Modes 2 and 3 take the suffix away,
// "gfx/hero-hd.png" to "gfx/hero.png", and the other modes add it. True means the path is settled
// and loadImage does no check of its own; on false _path is unchanged.
bool DataManager::resolveDefinitionPath(std::string& _path)
{
    if (m_definitionMode == 2 || m_definitionMode == 3) {
        // An empty suffix would be found at position 0 of any path, so it is treated as not found.
        std::string::size_type found = m_definitionSuffix.empty() ? std::string::npos : _path.find(m_definitionSuffix);
        if (found == std::string::npos)
            return false;
        std::string candidate = _path;
        candidate.erase(found, m_definitionSuffix.size());
        if (!platform::exists(candidate))
            return false;
        _path = candidate;
        return true;
    }
    // A path that already carries the suffix is accepted as it is, without a look at the disk.
    if (_path.find(m_definitionSuffix) != std::string::npos)
        return true;
    std::string::size_type separator = _path.rfind('/');
    if (separator == std::string::npos)
        separator = _path.rfind('\\');
    if (separator == std::string::npos)
        return false;
    std::string directory = _path.substr(0, separator + 1);
    std::string file = _path.substr(separator + 1);
    std::string::size_type dot = file.rfind('.');
    if (dot == std::string::npos)
        return false;
    // The suffix goes before the last dot, so "a.b.png" becomes "a.b-hd.png".
    std::string candidate = file.substr(0, dot) + m_definitionSuffix + "." + file.substr(dot + 1);
    if (!fileIsInDirectory(directory, candidate))
        return false;
    _path = directory + candidate;
    return true;
}

void DataManager::dump()
{
    const std::string stars(40, '*');
    auto line = [](const char* _label, std::size_t _size) {
        // std::size_t is not unsigned long on every platform, so the cast is needed to match %lu.
        tools::logWarning("%s%lu Elements\n", _label, static_cast<unsigned long>(_size));
    };
    tools::logWarning("%s\n", stars.c_str());
    tools::logWarning("DataManager content : \n\n");
    line("Resource Groups : ", m_groups.size());
    line("GroupMapping : ", m_groupMapping.size());
    line("InvGroupMapping : ", m_invGroupMapping.size());
    line("Images : ", m_images.size());
    line("Anims : ", m_anims.size());
    line("Anims Models : ", m_animModels.size());
    line("file grouped animations : ", m_fileGroupedAnims.size());
    line("Animations sprite sheets : ", m_sheetAnims.size());
    line("Sounds : ", m_sounds.size());
    line("Musics : ", m_musics.size());
    line("Fonts : ", m_fonts.size());
    tools::logWarning("%s\n\n", stars.c_str());
}

// ---- Images ----

namespace {

// A name that is there while no file is (a link to nothing, or in a loop)
// is said in one line; a name that is not there at all is not.
void sayLinkToNothing(const std::string& _path, const char* _kind)
{
    std::string reason;
    if (platform::checkRegularFile(_path, &reason) == platform::FileRead::NotRegular)
        tools::logWarning("Unable to load %s %s : %s\n", _kind, _path.c_str(), reason.c_str());
}

} // namespace

// Returns 0 when nothing could be loaded, 1 for a sprite sheet that was read, the image's address
// for a name already in the catalogue, and otherwise what Image::load returns.
std::intptr_t DataManager::loadImage(const std::string& _name, const std::string& _path,
                                     Resource::Listener* _listener, bool _async, const std::string& _group)
{
    std::string path = _path;
    // Only background loads look for the other definition; a direct load takes the path as given.
    bool resolved = _async ? resolveDefinitionPath(path) : false;
    std::string extension = getFileExtension(path);
    if (!resolved) {
        std::string::size_type separator = path.rfind('/');
        if (separator == std::string::npos)
            separator = path.rfind('\\');
        std::string directory = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
        std::string file = separator == std::string::npos ? path : path.substr(separator + 1);
        if (!fileIsInDirectory(directory, file)) {
            sayLinkToNothing(path, extension == "txt" ? "spritesheet" : "image");
            return 0;
        }
    }
    // A sheet is handled before the name lookup, as it catalogues its regions under their own
    // names. _name, _listener and _async play no part in it.
    if (extension == "txt")
        return loadSpriteSheet(path, _group) ? 1 : 0;

    // The image already there is kept whatever path was asked for, and _listener is not added to
    // it.
    auto found = m_images.find(_name);
    if (found != m_images.end())
        return reinterpret_cast<std::intptr_t>(resourceToImageUnchecked(found->second.image));

    Image* image = new Image(_name, path);
    if (_listener)
        image->addListener(_listener);
    std::intptr_t result = image->load(_async);
    // A refused background request catalogued nothing: nothing to register.
    if (result != 0 && result != -1)
        registerName(_group, _name, true);
    return result;
}

// Takes the path as it stands: unlike loadImage it tries no other definition, does not check that
// the file is there and does not read sprite sheets. The callback is not set on an image that is
// already in the catalogue.
std::intptr_t DataManager::loadImageWithCallback(const std::string& _name, const std::string& _path,
                                                 Resource::Callback _callback, bool _async,
                                                 const std::string& _group)
{
    auto found = m_images.find(_name);
    if (found != m_images.end())
        return reinterpret_cast<std::intptr_t>(resourceToImageUnchecked(found->second.image));

    Image* image = new Image(_name, _path);
    if (_callback)
        image->setCallback(_callback);
    std::intptr_t result = image->load(_async);
    if (result != 0 && result != -1)
        registerName(_group, _name, true);
    return result;
}

ResourcePtr DataManager::loadRequestNow(const ResourceRequest& _request)
{
    Image* image = resourceToImageUnchecked(_request.resource);
    // Covers a request without an image as well as a failed read; either way the catalogue is left
    // untouched.
    if (!image || !image->loadFromFile(_request.path))
        return ResourcePtr();
    registerImage(_request.name, _request.resource);
    SFMLManager::getInstance()->flushGL();
    return _request.resource;
}

ResourcePtr DataManager::loadRequestThrottled(const ResourceRequest& _request, float _budget, float _period)
{
    // Unlike loadRequestNow, this makes no registerImage call of its own.
    Image* image = resourceToImageUnchecked(_request.resource);
    if (!image || !image->loadThrottled(_request.path, _budget, _period))
        return ResourcePtr();
    return _request.resource;
}

// The first image under a name stays; a second one is refused with false.
bool DataManager::registerImage(const std::string& _name, ResourcePtr _resource)
{
    // A name may be on record before its image arrives, so the flag is taken from the group
    // records here.
    const bool registered = m_invGroupMapping.find(_name) != m_invGroupMapping.end();
    return m_images.emplace(_name, ImageEntry{std::move(_resource), registered}).second;
}

void DataManager::discardImage(const std::string& _name, const Resource* _resource, bool _unregister)
{
    auto found = m_images.find(_name);
    // Compares the pointer too, so that discarding an old image does not remove a newer one
    // catalogued under the same name.
    if (found == m_images.end() || found->second.image.get() != _resource)
        return;
    // Holds the image until the method returns. Otherwise the erase could drop the last handle and
    // destroy the image while _name, which may be the image's own string, is still needed.
    ResourcePtr keep = found->second.image;
    m_images.erase(found);
    if (_unregister)
        removeGroupMapping(_name);
}

bool DataManager::addImage(const std::string& _name, Resource* _resource)
{
    return registerImage(_name, ResourcePtr(_resource));
}

std::int32_t DataManager::unloadImage(std::string _name, Resource::Listener* _listener, bool _async)
{
    // A sheet is unloaded through the page that shares its base name: "gfx/hud.txt" becomes
    // "gfx/hud.png".
    if (_name.find(".txt") != std::string::npos)
        _name = _name.substr(0, _name.rfind('.')) + ".png";
    return unloadCataloguedImage(_name, _listener, _async);
}

std::int32_t DataManager::unloadCataloguedImage(const std::string& _name, Resource::Listener* _listener, bool _async)
{
    auto found = m_images.find(_name);
    if (found == m_images.end())
        return 0;
    // This copy keeps the page alive after its entry is erased, for the region release and the
    // unload below.
    ResourcePtr handle = found->second.image;
    // Added before the unload starts, so that the listener is in place for it.
    if (_listener)
        handle->addListener(_listener);
    // Out of the catalogue before its regions go, so that no region's
    // unload finds this page again.
    m_images.erase(found);
    ++m_unloadedSinceRelease;
    Image* image = resourceToImageUnchecked(handle);
    // The regions refer to this page, so they are released before it.
    if (image && !image->getRegions().empty())
        image->releaseRegions();
    return handle->unload(_async);
}

// Takes the name as it is, without the change from .txt to .png that unloadImage makes. An unknown
// name returns 0 and the callback is not set.
std::int32_t DataManager::unloadImageWithCallback(std::string _name, Resource::Callback _callback, bool _async)
{
    auto found = m_images.find(_name);
    if (found == m_images.end())
        return 0;
    ResourcePtr handle = found->second.image;
    if (_callback)
        handle->setCallback(_callback);
    m_images.erase(found);
    ++m_unloadedSinceRelease;
    return handle->unload(_async);
}

bool DataManager::unloadRequest(const ResourceRequest& _request)
{
    // The unload methods may have erased the entry already, in which case this does nothing and
    // only the group records are left to clear.
    m_images.erase(_request.name);
    removeGroupMapping(_request.name);
    return true;
}

// The group is ignored: any registered name is found, while an image catalogued without
// registration gives an empty handle.
ResourcePtr DataManager::getImage(const std::string& _name, const std::string&)
{
    auto found = m_images.find(_name);
    return found == m_images.end() || !found->second.registered ? ResourcePtr() : found->second.image;
}

std::map<std::string, ResourcePtr> DataManager::getImages(const std::string& _group)
{
    // The group records cover all kinds of resource, so a name that belongs to a sound or an
    // animation appears here with an empty handle. Callers have to test each one.
    std::map<std::string, ResourcePtr> images;
    auto range = m_groupMapping.equal_range(_group);
    for (auto pair = range.first; pair != range.second; ++pair)
        images[pair->second] = getImage(pair->second, _group);
    return images;
}

std::vector<std::string> DataManager::getImageNames() const
{
    // Includes images that are not registered, which getImage does not return.
    return sortedNames(m_images);
}

// ---- Animations and animation models ----

bool DataManager::loadAnimation(const std::string& _path, const std::string& _group)
{
    // Read once, whole: a file that cannot be read to its end is refused.
    std::istringstream in;
    std::string refused;
    const std::string opened = openAnimationFile(_path, in, refused);
    if (opened.empty()) {
        // A refused file's line gives the path read and why.
        tools::logWarning("Unable to load animation %s\n", (refused.empty() ? _path : refused).c_str());
        return false;
    }
    std::streampos start = in.tellg();
    std::string first;
    tools::readLine(in, first);
    tools::trim(first);
    // The first line was read just to tell the formats apart, so the stream goes back to where
    // openAnimationFile left it. The clear comes first because seekg does nothing on a stream
    // marked as failed, as a very short file can leave it.
    in.clear();
    in.seekg(start);
    // A first line with "Animation" in it means a single animation; anything else is read as an
    // atlas.
    if (first.find("Animation") == std::string::npos)
        return loadAnimationAtlas(in, _path, _group);

    Animation* animation = new Animation(_path, in, opened);
    if (!animation->isLoaded()) {
        delete animation;
        return false;
    }
    // The catalogue key is the name the animation gives itself, not the path. It is copied because
    // catalogue deletes the animation if the name is taken.
    std::string key = animation->getName();
    registerName(_group, key, false);
    if (!catalogue(m_anims, key, animation))
        return false;
    // Unloading by path finds this name, the last block's.
    m_anmNames[_path] = key;
    return true;
}

bool DataManager::addAnimation(const std::string& _name, Animation* _animation)
{
    // When the name is taken the animation is not deleted and remains the caller's. No group
    // record is made either, so getAnimation finds it only when called with an empty group, until
    // the name is registered.
    return m_anims.emplace(_name, _animation).second;
}

std::vector<std::string> DataManager::getAnimationNames() const
{
    return sortedNames(m_anims);
}

// Accepts an animation's name, the path of its file or the path of an atlas. For an atlas, the
// animations it made go first and the page it loaded after them.
void DataManager::unloadAnimation(std::string _name)
{
    auto grouped = m_fileGroupedAnims.find(_name);
    if (grouped != m_fileGroupedAnims.end()) {
        // Forgotten first, so that an animation named like the atlas path
        // does not lead back here.
        std::list<std::string> names = grouped->second;
        m_fileGroupedAnims.erase(grouped);
        for (const std::string& name : names)
            unloadAnimation(name);
        auto sheet = m_sheetAnims.find(_name);
        if (sheet != m_sheetAnims.end()) {
            std::string page = sheet->second;
            m_sheetAnims.erase(sheet);
            unloadImage(page, nullptr, false);
        }
    }
    auto found = m_anims.find(_name);
    auto recorded = m_anmNames.find(_name);
    // A name in the catalogue comes first, then the name noted when this path was loaded. Only a
    // text with a separator that matches neither is opened as a file to read the animation's name
    // from it.
    if (found == m_anims.end() && recorded != m_anmNames.end()) {
        found = m_anims.find(recorded->second);
        m_anmNames.erase(recorded);
    } else if (found == m_anims.end() && _name.find_first_of("/\\") != std::string::npos) {
        std::string name = readAnimationName(_name);
        if (!name.empty())
            found = m_anims.find(name);
    }
    if (found != m_anims.end()) {
        // Found through its file's path: the name leaves the group records too.
        const std::string key = found->first;
        Animation* animation = found->second;
        found->second = nullptr;
        m_anims.erase(found);
        // Deleted later, so pointers that are still in use this moment stay valid until the queue
        // is run.
        if (animation)
            deleteLater([animation] { delete animation; });
        if (key != _name)
            removeGroupMapping(key);
    }
    removeGroupMapping(_name);
}

Animation* DataManager::getAnimation(std::string _name, const std::string& _group)
{
    // A group that is not empty only demands that the name is registered somewhere, not in that
    // very group.
    if (!_group.empty() && m_invGroupMapping.find(_name) == m_invGroupMapping.end())
        return nullptr;
    auto found = m_anims.find(_name);
    return found == m_anims.end() ? nullptr : found->second;
}

std::map<std::string, Animation*> DataManager::getAnimations(const std::string& _group)
{
    std::map<std::string, Animation*> animations;
    auto range = m_groupMapping.equal_range(_group);
    for (auto pair = range.first; pair != range.second; ++pair) {
        Animation* animation = getAnimation(pair->second, _group);
        // Names of other kinds of resource in the group give null and are left out, so the map
        // holds no null pointers.
        if (animation)
            animations[pair->second] = animation;
    }
    return animations;
}

bool DataManager::loadAnimationModel(const std::string& _path, const std::string& _group)
{
    AnimationModel* model = new AnimationModel(_path);
    if (!model->isLoaded()) {
        delete model;
        return false;
    }
    std::string key = model->getName();
    registerName(_group, key, false);
    return catalogue(m_animModels, key, model);
}

bool DataManager::addAnimationModel(const std::string& _name, AnimationModel* _model)
{
    // As with addAnimation, a refused model stays with the caller and no group record is made.
    return m_animModels.emplace(_name, _model).second;
}

void DataManager::unloadAnimationModel(std::string _name)
{
    auto found = m_animModels.find(_name);
    if (found != m_animModels.end()) {
        AnimationModel* model = found->second;
        m_animModels.erase(found);
        if (model)
            deleteLater([model] { delete model; });
    }
    removeGroupMapping(_name);
}

AnimationModel* DataManager::getAnimationModel(std::string _name, const std::string&)
{
    // The name must be on record in some group; which one does not matter.
    if (m_invGroupMapping.find(_name) == m_invGroupMapping.end())
        return nullptr;
    auto found = m_animModels.find(_name);
    return found == m_animModels.end() ? nullptr : found->second;
}

// ---- Sounds, musics and fonts ----

bool DataManager::loadSound(std::string _name, std::string _path, const std::string& _group)
{
    // Without a sound device the load fails before the file is touched, and without a message.
    if (!SoundDevice::available())
        return false;
    sf::SoundBuffer* sound = new sf::SoundBuffer();
    std::string reason;
    if (!loadSoundFile(*sound, _path, &reason)) {
        sayMediaRefused("sound", _path, reason);
        delete sound;
        return false;
    }
    registerName(_group, _name, false);
    return catalogue(m_sounds, _name, sound);
}

bool DataManager::loadMusic(std::string _name, std::string _path, const std::string& _group)
{
    if (!SoundDevice::available())
        return false;
    StreamedMusic* music = new StreamedMusic();
    std::string reason;
    if (!music->openFile(_path, &reason)) {
        sayMediaRefused("music", _path, reason);
        delete music;
        return false;
    }
    registerName(_group, _name, false);
    // The cast makes catalogue work with sf::Music, the type the map holds. Deleting through it is
    // right because that class has a virtual destructor.
    return catalogue(m_musics, _name, static_cast<sf::Music*>(music));
}

bool DataManager::loadFont(std::string _name, std::string _path, const std::string& _group)
{
    sf::Font* font = new sf::Font();
    // The font goes on reading from these bytes, so they must neither move nor go before it does.
    // On the heap the string stays in place when its pointer is moved into m_fontFiles.
    auto bytes = std::make_unique<std::string>();
    std::string reason;
    if (!loadFontFile(*font, *bytes, _path, &reason)) {
        sayMediaRefused("font", _path, reason);
        delete font;
        return false;
    }
    registerName(_group, _name, false);
    // On refusal catalogue has already deleted the font by the time the bytes are freed on return.
    if (!catalogue(m_fonts, _name, font))
        return false;
    m_fontFiles.emplace(font, std::move(bytes));
    return true;
}

bool DataManager::addSound(std::string _name, sf::SoundBuffer* _sound)
{
    return m_sounds.emplace(_name, _sound).second;
}

bool DataManager::addMusic(std::string _name, sf::Music* _music)
{
    return m_musics.emplace(_name, _music).second;
}

bool DataManager::addFont(std::string _name, sf::Font* _font)
{
    // A font added this way has no bytes in m_fontFiles, and deleteFont copes with that because
    // erasing an absent key does nothing.
    return m_fonts.emplace(_name, _font).second;
}

void DataManager::unloadSound(std::string _name)
{
    auto found = m_sounds.find(_name);
    if (found != m_sounds.end()) {
        sf::SoundBuffer* sound = found->second;
        m_sounds.erase(found);
        if (sound)
            deleteLater([sound] { delete sound; });
    }
    removeGroupMapping(_name);
}

void DataManager::unloadMusic(std::string _name)
{
    auto found = m_musics.find(_name);
    if (found != m_musics.end()) {
        sf::Music* music = found->second;
        m_musics.erase(found);
        if (music) {
            // The sound stops right away; just the deletion waits for the queue.
            stopMusic(music);
            deleteLater([music] { delete music; });
        }
    }
    removeGroupMapping(_name);
}

void DataManager::unloadFont(std::string _name)
{
    auto found = m_fonts.find(_name);
    if (found != m_fonts.end()) {
        sf::Font* font = found->second;
        m_fonts.erase(found);
        if (font)
            deleteLater([this, font] { deleteFont(font); });
    }
    // Done even when no font was found, so a name that is merely on record is cleared too.
    removeGroupMapping(_name);
}

void DataManager::deleteFont(sf::Font* _font)
{
    // From here on the pointer serves as a key only and must not be followed.
    delete _font;
    // After the font: it reads its file's bytes until it goes.
    m_fontFiles.erase(_font);
}

sf::SoundBuffer* DataManager::getSound(std::string _name, const std::string&)
{
    if (m_invGroupMapping.find(_name) == m_invGroupMapping.end())
        return nullptr;
    auto found = m_sounds.find(_name);
    return found == m_sounds.end() ? nullptr : found->second;
}

sf::Music* DataManager::getMusic(std::string _name, const std::string&)
{
    if (m_invGroupMapping.find(_name) == m_invGroupMapping.end())
        return nullptr;
    auto found = m_musics.find(_name);
    return found == m_musics.end() ? nullptr : found->second;
}

sf::Font* DataManager::getFont(std::string _name, const std::string& _group)
{
    auto registered = m_invGroupMapping.find(_name);
    // Stricter than the other getters: the group must be the recorded one. loadFont does not
    // replace an existing record, so a name first registered for another group is found under that
    // one.
    if (registered == m_invGroupMapping.end() || registered->second != _group)
        return nullptr;
    auto found = m_fonts.find(_name);
    return found == m_fonts.end() ? nullptr : found->second;
}

} // namespace velko

namespace velko {

sf::Texture* DataManager::getDefaultTexture()
{
    // A width of 0 means the texture has not been created, which puts off creating it until
    // someone needs it. The pointer leads to a member, so it ends with the manager and callers
    // must not delete it.
    if (m_defaultTexture.getSize().x == 0)
        m_defaultTexture.create(1, 1);
    return &m_defaultTexture;
}

} // namespace velko
