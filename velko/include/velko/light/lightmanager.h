#ifndef VELKO_LIGHT_LIGHTMANAGER_H
#define VELKO_LIGHT_LIGHTMANAGER_H

#include <map>
#include <memory>

#include "utils/mutex.h"
#include "velko/graphic/color.h"
#include "velko/graphic/colortransition.h"
#include "velko/light/light.h"
#include "velkp/maths/vector2.h"
#include "velkp/physics/deletionobserver.h"

namespace sf {
class RenderTarget;
class RenderTexture;
}

namespace velko {

class DirectionalLight;
class PointLight;

// The engine's lights and the light map they are drawn into: a render
// texture cleared with the ambient colour each frame, then multiplied over
// the frame. Owns the registered lights (not those still queued) and the
// ambient fade; the occluders are borrowed and watched: an occluder's
// deletion, by whoever deletes it, takes it out of the occluders.
class LightManager : private velkp::DeletionObserver {
public:
    static LightManager* getInstance();
    static void release();

    // Ids: the next id that names no registered light; the first is 1.
    int nextLightId();
    Light* getLight(int _id) const;
    void resetLightIds();

    // Registering (main thread). A light without an id gets one; a light
    // already registered under the id is replaced, not deleted.
    Light* addLight(Light* _light);
    // Also builds the light at once.
    Light* addStaticLight(Light* _light);
    PointLight* createPointLight();
    PointLight* createPointLight(const velkp::Vector2<float>& _position, float _intensity, float _radius,
                                 unsigned _segments, const Color& _color);
    PointLight* createStaticPointLight(const velkp::Vector2<float>& _position, float _intensity, float _radius,
                                       unsigned _segments, const Color& _color);
    DirectionalLight* createDirectionalLight();
    DirectionalLight* createDirectionalLight(const velkp::Vector2<float>& _position, float _intensity,
                                             float _radius, float _direction, float _spread, const Color& _color);
    DirectionalLight* createStaticDirectionalLight(const velkp::Vector2<float>& _position, float _intensity,
                                                   float _radius, float _direction, float _spread,
                                                   const Color& _color);
    // Deletes the light of that id.
    void removeLight(int _id);
    // Deletes every light and resets the ids.
    void clearLights();
    void enableLight(int _id);
    void disableLight(int _id);
    void rebuildLight(int _id);

    // Queues, safe from any thread; applied by the next update. A light
    // without an id gets one at once. Once its removal is queued, a light
    // must no longer be used: the update deletes it.
    void queueAdd(Light* _light);
    void queueRemove(Light* _light);

    // Occluders by physics id, not owned; watched until removed.
    bool addOccluder(velkp::PhysicObject* _object);
    bool removeOccluder(velkp::PhysicObject* _object);
    bool hasOccluder(velkp::PhysicObject* _object) const;
    void clearOccluders();
    const Light::OccluderMap& getOccluders() const { return m_occluders; }

    Color getAmbientColour() const { return m_ambientColour; }
    void setAmbientColour(const Color& _colour) { m_ambientColour = _colour; }
    // Fades the ambient colour from where it is, dropping a running fade; a
    // duration that is not a number is refused.
    void fadeAmbient(const Color& _colour, float _seconds);
    bool isFadingAmbient() const { return m_ambientFade != nullptr; }

    // The light map is 30 pixels larger than asked in each axis.
    bool createLightMap(unsigned _width, unsigned _height);
    // The asked size, 0 before the light map exists.
    unsigned getWidth() const;
    unsigned getHeight() const;
    velkp::Vector2<float> getOffset() const { return m_offset; }
    void setOffset(const velkp::Vector2<float>& _offset) { m_offset = _offset; }

    // The frame's light pass runs only while enabled (off at start).
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool _enabled) { m_enabled = _enabled; }

    // The ambient fade, then the queued removals and additions.
    void update();
    // Clears the light map, rebuilds and draws every enabled light.
    void render();
    // Multiplies the light map over the target at the offset.
    void draw(sf::RenderTarget& _target);

private:
    typedef std::map<int, Light*> LightMap;

    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    void onObjectDeleted(velkp::PhysicObject* _object) override;
    // Stops watching every occluder and empties the map.
    void forgetOccluders();

    // Both with the registry lock held.
    int takeLightId();
    void registerLight(Light* _light);
    template <typename T>
    T* registerNew(T* _light);

    static LightManager* s_instance;

    LightMap m_pendingAdditions;
    tools::Mutex m_additionsLock;
    LightMap m_pendingRemovals;
    tools::Mutex m_removalsLock;
    LightMap m_lights;
    Light::OccluderMap m_occluders;
    int m_idCounter;
    // Guards the id counter and the registry where ids are handed out and
    // where the registry changes; taken after a queue's lock, never before.
    mutable tools::Mutex m_registryLock;
    Color m_ambientColour;
    velkp::Vector2<float> m_offset;
    bool m_enabled;
    // Made by createLightMap: a render texture opens the display.
    std::unique_ptr<sf::RenderTexture> m_lightMap;
    std::unique_ptr<ColorTransition> m_ambientFade;
};

} // namespace velko

#endif
