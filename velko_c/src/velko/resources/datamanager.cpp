#include "velko_c/resources.h"

#include <cmath>
#include <string>

#include "utils/loghook.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"

namespace {

const std::string kGeneral = "General";
const std::string kAnyGroup;

velko::DataManager* manager()
{
    return velko::DataManager::getInstance();
}

std::string orGeneral(const char* _group)
{
    return _group ? std::string(_group) : kGeneral;
}

std::string orEmpty(const char* _text)
{
    return _text ? _text : "";
}

std::string orDefault(const char* _filter, const char* _default)
{
    return _filter ? _filter : _default;
}

} // namespace

void imageLoad(const char* _key, const char* _path, const char* _group)
{
    if (manager()->loadImage(_key, _path, nullptr, false, orGeneral(_group)) == 0)
        tools::logWarning("Unable to load image %s\n", _path);
}

void* imageLoadEx(const char* _key, const char* _path, const char* _group, velko::Resource::Callback _callback)
{
    const std::intptr_t result = manager()->loadImageWithCallback(_key, _path, _callback, true, orGeneral(_group));
    return result == 0 || result == -1 ? nullptr : reinterpret_cast<void*>(result);
}

void animationLoad(const char* _path, const char* _group)
{
    manager()->loadAnimation(_path, orGeneral(_group));
}

void animationModelLoad(const char* _path, const char* _group)
{
    manager()->loadAnimationModel(_path, orGeneral(_group));
}

void soundBufferLoad(const char* _key, const char* _path, const char* _group)
{
    manager()->loadSound(_key, _path, orGeneral(_group));
}

void musicLoad(const char* _key, const char* _path, const char* _group)
{
    manager()->loadMusic(_key, _path, orGeneral(_group));
}

void fontLoad(const char* _key, const char* _path, const char* _group)
{
    manager()->loadFont(_key, _path, orGeneral(_group));
}

velko::ResourcePtr imageGet(const char* _key)
{
    return manager()->getImage(_key, kGeneral);
}

velko::ResourcePtr imageGetInGroup(const char* _key, const char* _group)
{
    return manager()->getImage(_key, orGeneral(_group));
}

velko::Animation* animationGet(const char* _key)
{
    return manager()->getAnimation(_key, kAnyGroup);
}

velko::Animation* animationGetInGroup(const char* _key, const char* _group)
{
    return manager()->getAnimation(_key, orEmpty(_group));
}

velko::AnimationModel* animationModelGet(const char* _key)
{
    return manager()->getAnimationModel(_key, kGeneral);
}

velko::AnimationModel* animationModelGetInGroup(const char* _key, const char* _group)
{
    return manager()->getAnimationModel(_key, orGeneral(_group));
}

sf::SoundBuffer* soundBufferGet(const char* _key)
{
    return manager()->getSound(_key, kGeneral);
}

sf::SoundBuffer* soundBufferGetInGroup(const char* _key, const char* _group)
{
    return manager()->getSound(_key, orGeneral(_group));
}

sf::Music* musicGet(const char* _key)
{
    return manager()->getMusic(_key, kGeneral);
}

sf::Music* musicGetInGroup(const char* _key, const char* _group)
{
    return manager()->getMusic(_key, orGeneral(_group));
}

sf::Font* fontGet(const char* _key)
{
    return manager()->getFont(_key, kGeneral);
}

sf::Font* fontGetInGroup(const char* _key, const char* _group)
{
    return manager()->getFont(_key, orGeneral(_group));
}

bool imageUnload(const char* _key)
{
    return manager()->unloadImage(_key, nullptr, false) != 0;
}

std::int32_t imageUnloadEx(const char* _key, velko::Resource::Callback _callback)
{
    return manager()->unloadImageWithCallback(_key, _callback, true);
}

void animationUnload(const char* _key)
{
    manager()->unloadAnimation(_key);
}

void animationModelUnload(const char* _key)
{
    manager()->unloadAnimationModel(_key);
}

void soundBufferUnload(const char* _key)
{
    manager()->unloadSound(_key);
}

void musicUnload(const char* _key)
{
    manager()->unloadMusic(_key);
}

void fontUnload(const char* _key)
{
    manager()->unloadFont(_key);
}

void imageRegister(const char* _key, velko::ResourcePtr _image)
{
    manager()->registerImage(_key, _image);
}

void animationRegister(const char* _key, velko::Animation* _animation)
{
    manager()->addAnimation(_key, _animation);
}

void animationModelRegister(const char* _key, velko::AnimationModel* _model)
{
    manager()->addAnimationModel(_key, _model);
}

void soundBufferRegister(const char* _key, sf::SoundBuffer* _buffer)
{
    manager()->addSound(_key, _buffer);
}

void musicRegister(const char* _key, sf::Music* _music)
{
    manager()->addMusic(_key, _music);
}

void fontRegister(const char* _key, sf::Font* _font)
{
    manager()->addFont(_key, _font);
}

void resourceGroupAddEntry(const char* _kind, const char* _key, const char* _path, const char* _group)
{
    manager()->addToGroup(_kind, _key, _path, orGeneral(_group));
}

void imageAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    manager()->addImageDirectory(_directory, orDefault(_filter, "jpg|png|gif"), orGeneral(_group));
}

void animationAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    manager()->addAnimationDirectory(_directory, orEmpty(_filter), orGeneral(_group));
}

void soundBufferAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    manager()->addSoundDirectory(_directory, orDefault(_filter, "wav|ogg|mp3"), orGeneral(_group));
}

void musicAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    manager()->addMusicDirectory(_directory, orDefault(_filter, "wav|ogg|mp3"), orGeneral(_group));
}

void fontAddDirectory(const char* _directory, const char* _filter, const char* _group)
{
    manager()->addFontDirectory(_directory, orDefault(_filter, "ttf"), orGeneral(_group));
}

void resourceGroupLoad(const char* _group, const char* _kind)
{
    manager()->loadGroup(orGeneral(_group), orEmpty(_kind));
}

void resourceGroupUnload(const char* _group, const char* _kind)
{
    manager()->unloadGroup(orGeneral(_group), orEmpty(_kind));
}

bool resourcesLoadConfig(const char* _path)
{
    return manager()->loadResourcesConfig(_path);
}

velko::DataManager* resourcesGetManager()
{
    return manager();
}

void resourcesSetScale(velkp::Vector2<float> _scale)
{
    manager()->setScale(_scale.getX(), _scale.getY());
}

void resourcesSetScaleFromResolution(velkp::Vector2<float> _reference)
{
    // Whole factors of the window's video mode; a reference larger than the
    // window gives 0 on that axis.
    const velko::SFMLManager* window = velko::SFMLManager::getInstance();
    manager()->setScale(std::floor(static_cast<float>(window->getWidth()) / _reference.getX()),
                        std::floor(static_cast<float>(window->getHeight()) / _reference.getY()));
}

velkp::Vector2<float> resourcesGetScale()
{
    return manager()->getScale();
}
