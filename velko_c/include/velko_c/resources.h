#ifndef VELKO_C_RESOURCES_H
#define VELKO_C_RESOURCES_H

#include <cstdint>

#include "velko/resources/resource.h"
#include "velkp/maths/vector2.h"

namespace sf {
class Font;
class Music;
class SoundBuffer;
} // namespace sf

namespace velko {
class Animation;
class AnimationModel;
class DataManager;
} // namespace velko

// A null group is "General", except for animation look-ups, where it is the
// empty group, which matches an animation of any group.
void imageLoad(const char* _key, const char* _path, const char* _group);
// Loads in the background; null when nothing was started nor found.
void* imageLoadEx(const char* _key, const char* _path, const char* _group, velko::Resource::Callback _callback);
void animationLoad(const char* _path, const char* _group);
void animationModelLoad(const char* _path, const char* _group);
void soundBufferLoad(const char* _key, const char* _path, const char* _group);
void musicLoad(const char* _key, const char* _path, const char* _group);
void fontLoad(const char* _key, const char* _path, const char* _group);

velko::ResourcePtr imageGet(const char* _key);
velko::ResourcePtr imageGetInGroup(const char* _key, const char* _group);
velko::Animation* animationGet(const char* _key);
velko::Animation* animationGetInGroup(const char* _key, const char* _group);
velko::AnimationModel* animationModelGet(const char* _key);
velko::AnimationModel* animationModelGetInGroup(const char* _key, const char* _group);
sf::SoundBuffer* soundBufferGet(const char* _key);
sf::SoundBuffer* soundBufferGetInGroup(const char* _key, const char* _group);
sf::Music* musicGet(const char* _key);
sf::Music* musicGetInGroup(const char* _key, const char* _group);
sf::Font* fontGet(const char* _key);
sf::Font* fontGetInGroup(const char* _key, const char* _group);

bool imageUnload(const char* _key);
std::int32_t imageUnloadEx(const char* _key, velko::Resource::Callback _callback);
void animationUnload(const char* _key);
void animationModelUnload(const char* _key);
void soundBufferUnload(const char* _key);
void musicUnload(const char* _key);
void fontUnload(const char* _key);

// Objects made by the caller; the data manager owns what it adds (an image
// is shared). A key already present keeps its object.
void imageRegister(const char* _key, velko::ResourcePtr _image);
void animationRegister(const char* _key, velko::Animation* _animation);
void animationModelRegister(const char* _key, velko::AnimationModel* _model);
void soundBufferRegister(const char* _key, sf::SoundBuffer* _buffer);
void musicRegister(const char* _key, sf::Music* _music);
void fontRegister(const char* _key, sf::Font* _font);

// Group declarations; a null filter takes the kind's default filter.
void resourceGroupAddEntry(const char* _kind, const char* _key, const char* _path, const char* _group);
void imageAddDirectory(const char* _directory, const char* _filter, const char* _group);
void animationAddDirectory(const char* _directory, const char* _filter, const char* _group);
void soundBufferAddDirectory(const char* _directory, const char* _filter, const char* _group);
void musicAddDirectory(const char* _directory, const char* _filter, const char* _group);
void fontAddDirectory(const char* _directory, const char* _filter, const char* _group);
// A null kind loads (unloads) every entry of the group.
void resourceGroupLoad(const char* _group, const char* _kind);
void resourceGroupUnload(const char* _group, const char* _kind);
bool resourcesLoadConfig(const char* _path);

velko::DataManager* resourcesGetManager();
void resourcesSetScale(velkp::Vector2<float> _scale);
void resourcesSetScaleFromResolution(velkp::Vector2<float> _reference);
velkp::Vector2<float> resourcesGetScale();

#endif
