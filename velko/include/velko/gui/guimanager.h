#ifndef VELKO_GUI_GUIMANAGER_H
#define VELKO_GUI_GUIMANAGER_H

#include "velkp/maths/vector2.h"

namespace sf {
class RenderTexture;
class Sprite;
} // namespace sf

namespace velko {

// The GUI, drawn into a render texture of its own that the frame shows over
// the game image.
class GUIManager {
public:
    static GUIManager* getInstance();
    static void release();

    // Creates the GUI texture at the game resolution, cleared to transparent,
    // and the sprite that shows it.
    void init();
    void draw();
    // The sprite showing the GUI texture, null before init.
    sf::Sprite* getSprite() const { return m_sprite; }
    sf::RenderTexture* getRenderTexture() const { return m_texture; }
    void onResize(const velkp::Vector2<float>& _scale, const velkp::Vector2<float>& _offset);

private:
    GUIManager();
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    static GUIManager* s_instance;

    sf::RenderTexture* m_texture;
    sf::Sprite* m_sprite;
};

} // namespace velko

#endif
