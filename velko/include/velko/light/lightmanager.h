#ifndef VELKO_LIGHT_LIGHTMANAGER_H
#define VELKO_LIGHT_LIGHTMANAGER_H

namespace sf {
class RenderTexture;
}

namespace velko {

// The lights and the light map drawn over the frame.
class LightManager {
public:
    static LightManager* getInstance();
    static void release();

    // False from construction: the frame's light pass runs only while set.
    bool isActive() const { return m_active; }

    void update();
    void render();
    void draw(sf::RenderTexture& _target);

private:
    LightManager();
    virtual ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    static LightManager* s_instance;

    bool m_active;
};

} // namespace velko

#endif
