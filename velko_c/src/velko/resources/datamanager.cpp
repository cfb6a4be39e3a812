/*
 * Passes the loading, lookup, registering and unloading of images, animations, sounds, music and
 * fonts to the single DataManager. Group, filter and kind strings may be null: the small helpers
 * turn them into std::string values with a fallback before the manager sees them. Loading with a
 * null group uses "General", which is also where most getters without a group look, so the short
 * forms work together. A resource put in another group is fetched with the matching InGroup
 * getter.
 */
#include "velko_c/resources.h"

#include <cmath>
#include <string>

#include "utils/loghook.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"

namespace {

const std::string kGeneral = "General";
const std::string kAnyGroup;

velko::DataManager* dataManager()
{
    return velko::DataManager::getInstance();
}

// Only null selects "General"; an empty string is a value of its own and passes unchanged.
std::string orGeneral(const char* _group)
{
    return _group ? std::string(_group) : kGeneral;
}

// Null has to be caught here, as building a std::string from a null pointer is undefined.
std::string orEmpty(const char* _text)
{
    return _text ? _text : "";
}

// The default replaces null only, so a caller can still pass an empty filter on purpose.
std::string orDefault(const char* _filter, const char* _default)
{
    return _filter ? _filter : _default;
}

} // namespace

void imageLoad(const char* _key, const char* _path, const char* _group)
{
    // A result of 0 counts as failure. It is only logged, because this function returns nothing; a
    // caller who must know can use imageLoadEx, which returns a value.
    if (dataManager()->loadImage(_key, _path, nullptr, false, orGeneral(_group)) == 0)
        tools::logWarning("Unable to load image %s\n", _path);
}

void* imageLoadEx(const char* _key, const char* _path, const char* _group, velko::Resource::Callback _callback)
{
    const std::intptr_t result = dataManager()->loadImageWithCallback(_key, _path, _callback, true, orGeneral(_group));
    // The manager answers with a pointer-sized integer. Both 0 and -1 are mapped to null, so the
    // caller has one failure value to test and never sees -1 as an address. Unlike imageLoad,
    // nothing is logged here.
    return result == 0 || result == -1 ? nullptr : reinterpret_cast<void*>(result);
}

void animationLoad(const char* _path, const char* _group)
{
    dataManager()->loadAnimation(_path, orGeneral(_group));
}

void animationModelLoad(const char* _path, const char* _group)
{
    dataManager()->loadAnimationModel(_path, orGeneral(_group));
}

void soundBufferLoad(const char* _key, const char* _path, const char* _group)
{
    dataManager()->loadSound(_key, _path, orGeneral(_group));
}

void musicLoad(const char* _key, const char* _path, const char* _group)
{
    dataManager()->loadMusic(_key, _path, orGeneral(_group));
}

void fontLoad(const char* _key, const char* _path, const char* _group)
{
    dataManager()->loadFont(_key, _path, orGeneral(_group));
}

// Looks in "General", the group imageLoad uses when its group is null. An image loaded under
// another group name needs imageGetInGroup.
velko::ResourcePtr imageGet(const char* _key)
{
    return dataManager()->getImage(_key, kGeneral);
}

velko::ResourcePtr imageGetInGroup(const char* _key, const char* _group)
{
    return dataManager()->getImage(_key, orGeneral(_group));
}

// Passes kAnyGroup where the other getters without a group pass "General", so do not fold it into
// their pattern.
velko::Animation* animationGet(const char* _key)
{
    return dataManager()->getAnimation(_key, kAnyGroup);
}

// A null group goes through orEmpty here, while the other InGroup getters turn null into
// "General".
velko::Animation* animationGetInGroup(const char* _key, const char* _group)
{
    return dataManager()->getAnimation(_key, orEmpty(_group));
}

velko::AnimationModel* animationModelGet(const char* _key)
{
    return dataManager()->getAnimationModel(_key, kGeneral);
}

velko::AnimationModel* animationModelGetInGroup(const char* _key, const char* _group)
{
    return dataManager()->getAnimationModel(_key, orGeneral(_group));
}

sf::SoundBuffer* soundBufferGet(const char* _key)
{
    return dataManager()->getSound(_key, kGeneral);
}

sf::SoundBuffer* soundBufferGetInGroup(const char* _key, const char* _group)
{
    return dataManager()->getSound(_key, orGeneral(_group));
}

sf::Music* musicGet(const char* _key)
{
    return dataManager()->getMusic(_key, kGeneral);
}

sf::Music* musicGetInGroup(const char* _key, const char* _group)
{
    return dataManager()->getMusic(_key, orGeneral(_group));
}

sf::Font* fontGet(const char* _key)
{
    return dataManager()->getFont(_key, kGeneral);
}

sf::Font* fontGetInGroup(const char* _key, const char* _group)
{
    return dataManager()->getFont(_key, orGeneral(_group));
}

// Reduces the manager's result to a bool: nonzero is true. imageUnloadEx hands its result back as
// it is.
bool imageUnload(const char* _key)
{
    return dataManager()->unloadImage(_key, nullptr, false) != 0;
}

std::int32_t imageUnloadEx(const char* _key, velko::Resource::Callback _callback)
{
    return dataManager()->unloadImageWithCallback(_key, _callback, true);
}

void animationUnload(const char* _key)
{
    dataManager()->unloadAnimation(_key);
}

void animationModelUnload(const char* _key)
{
    dataManager()->unloadAnimationModel(_key);
}

void soundBufferUnload(const char* _key)
{
    dataManager()->unloadSound(_key);
}

void musicUnload(const char* _key)
{
    dataManager()->unloadMusic(_key);
}

void fontUnload(const char* _key)
{
    dataManager()->unloadFont(_key);
}

void imageRegister(const char* _key, velko::ResourcePtr _image)
{
    dataManager()->registerImage(_key, _image);
}

void animationRegister(const char* _key, velko::Animation* _animation)
{
    dataManager()->addAnimation(_key, _animation);
}

void animationModelRegister(const char* _key, velko::AnimationModel* _model)
{
    dataManager()->addAnimationModel(_key, _model);
}

void soundBufferRegister(const char* _key, sf::SoundBuffer* _buffer)
{
    dataManager()->addSound(_key, _buffer);
}

void musicRegister(const char* _key, sf::Music* _music)
{
    dataManager()->addMusic(_key, _music);
}

void fontRegister(const char* _key, sf::Font* _font)
{
    dataManager()->addFont(_key, _font);
}

// _kind and _key come before the path, and only _group may be null, in which case the entry goes
// to "General".
void resourceGroupAddEntry(const char* _kind, const char* _key, const char* _path, const char* _group)
{
    dataManager()->addToGroup(_kind, _key, _path, orGeneral(_group));
}

// The filter lists file extensions separated by '|'. Null selects the defaults given here, and a
// filter from the caller replaces the whole list instead of adding to it.
void imageAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    dataManager()->addImageDirectory(_directory, orDefault(_filter, "jpg|png|gif"), orGeneral(_group));
}

// There is no default list of extensions for animations: a null filter reaches the manager as an
// empty string.
void animationAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    dataManager()->addAnimationDirectory(_directory, orEmpty(_filter), orGeneral(_group));
}

void soundBufferAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    dataManager()->addSoundDirectory(_directory, orDefault(_filter, "wav|ogg|mp3"), orGeneral(_group));
}

void musicAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    dataManager()->addMusicDirectory(_directory, orDefault(_filter, "wav|ogg|mp3"), orGeneral(_group));
}

void fontAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    dataManager()->addFontDirectory(_directory, orDefault(_filter, "ttf"), orGeneral(_group));
}

// A null group means "General", not every group, so other groups must be loaded by name. A null
// _kind is passed on as an empty string.
void resourceGroupLoad(const char* _group, const char* _kind)
{
    dataManager()->loadGroup(orGeneral(_group), orEmpty(_kind));
}

void resourceGroupUnload(const char* _group, const char* _kind)
{
    // Treats null as resourceGroupLoad does, so a load and an unload with the same arguments name
    // the same group and kind.
    dataManager()->unloadGroup(orGeneral(_group), orEmpty(_kind));
}

bool resourcesLoadConfig(const char* _path)
{
    return dataManager()->loadResourcesConfig(_path);
}

velko::DataManager* resourcesGetManager()
{
    return dataManager();
}

void resourcesSetScale(velkp::Vector2<float> _scale)
{
    dataManager()->setScale(_scale.getX(), _scale.getY());
}

void resourcesSetScaleFromResolution(velkp::Vector2<float> _reference)
{
    // Whole factors of the window's video mode; a reference larger than the
    // window gives 0 on that axis.
    const velko::SFMLManager* window = velko::SFMLManager::getInstance();
    // Rounding down keeps the scaled reference within the window: 1920 by 1080 with a reference of
    // 640 by 360 gives (3, 3), while 1280 by 720 gives 1.5 on both axes and so (1, 1). Both
    // reference values must be nonzero. The window size is read only now, so call this again after
    // it changes.
    dataManager()->setScale(std::floor(static_cast<float>(window->getWidth()) / _reference.getX()),
                            std::floor(static_cast<float>(window->getHeight()) / _reference.getY()));
}

velkp::Vector2<float> resourcesGetScale()
{
    return dataManager()->getScale();
}
