/*
 * Owns the lights by id, watches the occluders without owning them, and combines the lights into
 * one texture. Per frame, update applies the ambient fade and the queued changes, render rebuilds
 * and draws the enabled lights into the light map, and draw multiplies that map over the target.
 * The registry lock covers changes to m_lights, while each queue has its own lock. Where both are
 * needed, the queue lock is taken before the registry lock, and new code must keep that order.
 */
#include "velko/light/lightmanager.h"

#include <climits>
#include <cmath>
#include <iterator>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include "velko/core/sfmlmanager.h"
#include "velko/light/directionallight.h"
#include "velko/light/pointlight.h"
#include "velkp/physics/physicobject.h"

namespace velko {

namespace {

// Extra texture size in each direction: a light map asked for as 800 by 600 is created as 830 by
// 630, and getWidth and getHeight subtract the margin again.
const unsigned kMargin = 30;

} // namespace

LightManager* LightManager::s_instance = nullptr;

LightManager* LightManager::getInstance()
{
    if (!s_instance)
        s_instance = new LightManager();
    return s_instance;
}

// The pointer is cleared so that a later getInstance does not use the
// deleted manager.
void LightManager::release()
{
    delete s_instance;
    s_instance = nullptr;
}

LightManager::LightManager()
    : m_idCounter(0), m_ambientColour(0, 0, 0, 0), m_enabled(false)
{
}

LightManager::~LightManager()
{
    for (auto& entry : m_lights)
        delete entry.second;
    m_lights.clear();
    // Occluders are not deleted, but they must stop reporting their deletion to a manager that is
    // gone.
    forgetOccluders();
}

int LightManager::takeLightId()
{
    // Callers hold m_registryLock, as the search reads m_lights. Ids start at 1 and skip those in
    // use: with the counter at 0 and ids 1 and 2 taken, the result is 3.
    do {
        ++m_idCounter;
    } while (m_lights.count(m_idCounter));
    return m_idCounter;
}

int LightManager::nextLightId()
{
    ScopedMutexLock lock(&m_registryLock);
    return takeLightId();
}

Light* LightManager::getLight(int _id) const
{
    auto found = m_lights.find(_id);
    return found == m_lights.end() ? nullptr : found->second;
}

void LightManager::resetLightIds()
{
    ScopedMutexLock lock(&m_registryLock);
    // Lights still registered keep their ids, since takeLightId passes over them.
    m_idCounter = 0;
}

void LightManager::registerLight(Light* _light)
{
    // A negative id means that none was assigned; any other id is kept as the key.
    if (_light->getId() < 0)
        _light->setId(takeLightId());
    m_lights[_light->getId()] = _light;
}

template <typename T>
T* LightManager::registerNew(T* _light)
{
    m_lights[_light->getId()] = _light;
    return _light;
}

Light* LightManager::addLight(Light* _light)
{
    if (!_light)
        return nullptr;
    _light->setDynamic(true);
    ScopedMutexLock lock(&m_registryLock);
    registerLight(_light);
    return _light;
}

Light* LightManager::addStaticLight(Light* _light)
{
    if (!_light)
        return nullptr;
    _light->setDynamic(false);
    {
        ScopedMutexLock lock(&m_registryLock);
        registerLight(_light);
    }
    // The shapes are built at once, after the registry lock has been released.
    _light->rebuild(m_occluders);
    return _light;
}

PointLight* LightManager::createPointLight()
{
    ScopedMutexLock lock(&m_registryLock);
    return registerNew(new PointLight(takeLightId(), true));
}

PointLight* LightManager::createPointLight(const velkp::Vector2<float>& _position, float _intensity, float _radius,
                                           unsigned _segments, const Color& _color)
{
    ScopedMutexLock lock(&m_registryLock);
    // The constructor takes an int, so larger counts are capped; converted as they are, they could
    // turn negative, and rebuild emits nothing for a negative count.
    return registerNew(new PointLight(takeLightId(), true, _position, _intensity, _radius,
                                      static_cast<int>(_segments > INT_MAX ? INT_MAX : _segments), _color));
}

PointLight* LightManager::createStaticPointLight(const velkp::Vector2<float>& _position, float _intensity,
                                                 float _radius, unsigned _segments, const Color& _color)
{
    PointLight* light;
    {
        ScopedMutexLock lock(&m_registryLock);
        light = registerNew(new PointLight(takeLightId(), false, _position, _intensity, _radius,
                                           static_cast<int>(_segments > INT_MAX ? INT_MAX : _segments), _color));
    }
    light->rebuild(m_occluders);
    return light;
}

DirectionalLight* LightManager::createDirectionalLight()
{
    ScopedMutexLock lock(&m_registryLock);
    return registerNew(new DirectionalLight(takeLightId(), true));
}

DirectionalLight* LightManager::createDirectionalLight(const velkp::Vector2<float>& _position, float _intensity,
                                                       float _radius, float _direction, float _spread,
                                                       const Color& _color)
{
    ScopedMutexLock lock(&m_registryLock);
    return registerNew(
        new DirectionalLight(takeLightId(), true, _position, _intensity, _radius, _direction, _spread, _color));
}

DirectionalLight* LightManager::createStaticDirectionalLight(const velkp::Vector2<float>& _position,
                                                             float _intensity, float _radius, float _direction,
                                                             float _spread, const Color& _color)
{
    DirectionalLight* light;
    {
        ScopedMutexLock lock(&m_registryLock);
        light = registerNew(new DirectionalLight(takeLightId(), false, _position, _intensity, _radius, _direction,
                                                 _spread, _color));
    }
    light->rebuild(m_occluders);
    return light;
}

void LightManager::removeLight(int _id)
{
    Light* light = nullptr;
    {
        ScopedMutexLock lock(&m_registryLock);
        auto found = m_lights.find(_id);
        if (found == m_lights.end())
            return;
        light = found->second;
        // The entry goes under the lock, but the light is deleted after it, so its destructor runs
        // without the registry held.
        m_lights.erase(found);
    }
    delete light;
}

void LightManager::clearLights()
{
    LightMap lights;
    {
        ScopedMutexLock lock(&m_registryLock);
        // The swap empties the registry in one step under the lock, and the lights are then
        // deleted outside it. Numbering starts again at 1.
        lights.swap(m_lights);
        m_idCounter = 0;
    }
    for (auto& entry : lights)
        delete entry.second;
}

void LightManager::enableLight(int _id)
{
    if (Light* light = getLight(_id))
        light->setEnabled(true);
}

void LightManager::disableLight(int _id)
{
    if (Light* light = getLight(_id))
        light->setEnabled(false);
}

void LightManager::rebuildLight(int _id)
{
    if (Light* light = getLight(_id))
        light->rebuild(m_occluders);
}

void LightManager::queueAdd(Light* _light)
{
    if (!_light)
        return;
    ScopedMutexLock lock(&m_additionsLock);
    // The id is the key of the queue, so it is needed now, although getLight finds the light only
    // after update has registered it.
    if (_light->getId() < 0)
        _light->setId(nextLightId());
    m_pendingAdditions.emplace(_light->getId(), _light);
}

void LightManager::queueRemove(Light* _light)
{
    if (!_light)
        return;
    ScopedMutexLock lock(&m_removalsLock);
    m_pendingRemovals.emplace(_light->getId(), _light);
}

bool LightManager::addOccluder(velkp::PhysicObject* _object)
{
    // An id already listed makes emplace fail, and the object is then not observed.
    if (!_object || !m_occluders.emplace(_object->getId(), _object).second)
        return false;
    _object->addDeletionObserver(this);
    return true;
}

bool LightManager::removeOccluder(velkp::PhysicObject* _object)
{
    if (!_object)
        return false;
    auto found = m_occluders.find(_object->getId());
    if (found == m_occluders.end())
        return false;
    // The entry of that id may hold another object; an object listed again
    // under another id stays watched.
    velkp::PhysicObject* listed = found->second;
    m_occluders.erase(found);
    for (const auto& entry : m_occluders)
        if (entry.second == listed)
            return true;
    listed->removeDeletionObserver(this);
    return true;
}

bool LightManager::hasOccluder(velkp::PhysicObject* _object) const
{
    return _object && m_occluders.count(_object->getId()) > 0;
}

void LightManager::clearOccluders()
{
    forgetOccluders();
}

void LightManager::forgetOccluders()
{
    for (auto& entry : m_occluders)
        entry.second->removeDeletionObserver(this);
    m_occluders.clear();
}

// Every entry of the object goes, whatever id it now has.
void LightManager::onObjectDeleted(velkp::PhysicObject* _object)
{
    // Entries are matched by pointer alone, so the object under destruction is not asked for
    // anything.
    for (auto it = m_occluders.begin(); it != m_occluders.end();)
        it = it->second == _object ? m_occluders.erase(it) : std::next(it);
}

void LightManager::fadeAmbient(const Color& _colour, float _seconds)
{
    if (std::isnan(_seconds))
        return;
    m_ambientFade = std::make_unique<ColorTransition>(m_ambientColour, _colour, _seconds);
}

bool LightManager::createLightMap(unsigned _width, unsigned _height)
{
    // Keeps the sums below from wrapping around to a tiny texture. On either failure the previous
    // light map stays in use.
    if (_width > UINT_MAX - kMargin || _height > UINT_MAX - kMargin)
        return false;
    auto lightMap = std::make_unique<sf::RenderTexture>();
    if (!lightMap->create(_width + kMargin, _height + kMargin, sf::ContextSettings()))
        return false;
    m_lightMap = std::move(lightMap);
    return true;
}

unsigned LightManager::getWidth() const
{
    return m_lightMap ? m_lightMap->getSize().x - kMargin : 0;
}

unsigned LightManager::getHeight() const
{
    return m_lightMap ? m_lightMap->getSize().y - kMargin : 0;
}

void LightManager::update()
{
    if (m_ambientFade) {
        m_ambientFade->update(SFMLManager::getInstance()->getFrameTime());
        if (m_ambientFade->isFinished()) {
            m_ambientColour = m_ambientFade->getTargetColor();
            m_ambientFade.reset();
        } else {
            m_ambientColour = m_ambientFade->getColor();
        }
    }
    {
        ScopedMutexLock lock(&m_removalsLock);
        // Removals come before additions: if the light with id 5 is queued for removal and a new
        // one with id 5 for addition, the old one is deleted and the new one stays registered.
        for (const auto& entry : m_pendingRemovals)
            removeLight(entry.first);
        m_pendingRemovals.clear();
    }
    ScopedMutexLock lock(&m_additionsLock);
    for (const auto& entry : m_pendingAdditions)
        addLight(entry.second);
    m_pendingAdditions.clear();
}

void LightManager::render()
{
    // The ambient colour is the base on which the lights are drawn. Without a light map the lights
    // are still rebuilt, just not drawn.
    if (m_lightMap)
        m_lightMap->clear(m_ambientColour);
    for (auto& entry : m_lights) {
        Light* light = entry.second;
        if (!light->isEnabled())
            continue;
        light->rebuild(m_occluders);
        if (m_lightMap)
            light->draw(*m_lightMap);
    }
    if (m_lightMap)
        m_lightMap->display();
}

void LightManager::draw(sf::RenderTarget& _target)
{
    if (!m_lightMap)
        return;
    sf::Sprite sprite(m_lightMap->getTexture());
    sprite.setPosition(m_offset.getX(), m_offset.getY());
    // Multiplying keeps the target where the map is white and blackens it where the map is black;
    // a channel of 200 under a map value of 128 becomes about 100.
    _target.draw(sprite, sf::RenderStates(sf::BlendMultiply));
}

} // namespace velko
