#ifndef VELKO_GUI_GUIMANAGER_H
#define VELKO_GUI_GUIMANAGER_H

#include <memory>

#include <SFML/Graphics/RenderTexture.hpp>

#include "velko/graphic/color.h"
#include "velkp/maths/vector2.h"

namespace velko {

class GUISheet;
class Sprite;

// The GUI: owns the tree under its root sheet and draws it once per frame
// into a render texture of its own, covering the letterboxed game image in
// window pixels; its sprite shows that texture over the frame.
class GUIManager {
public:
    static GUIManager* getInstance();
    // The instance when one exists; never makes it.
    static GUIManager* getExistingInstance() { return s_instance; }
    static void release();

    // Gives the texture its storage at the root's size; needs the window.
    void init();
    // Lays out what is dirty and draws the tree into the texture. Nothing
    // is redrawn while the tree draws nothing and the texture is still
    // clear.
    void draw();
    // The root takes the game resolution again and lays the tree out; the
    // texture follows the root's size.
    void onResize(const velkp::Vector2<float>& _scale, const velkp::Vector2<float>& _offset);

    GUISheet* getRoot() const { return m_root.get(); }
    // Shows the texture unscaled: the frame draws it at the letterbox offset.
    Sprite* getSprite() const { return m_sprite.get(); }
    // Null before init.
    sf::RenderTexture* getTexture() const { return m_texture.get(); }
    // Whether the texture is clear since its last clearing, so that showing
    // it would change nothing.
    bool isBlank() const { return m_blank; }
    void clearRoot();
    // Kept for the manager's owner; the manager does not read it.
    Color getColor() const { return m_color; }
    void setColor(const Color& _color) { m_color = _color; }

private:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Storage at the root's absolute size in whole pixels (1 x 1 at least),
    // cleared.
    void createTexture();
    sf::Vector2u rootPixelSize() const;
    // Whether drawing the root could put anything into the texture.
    bool hasContent() const;

    static GUIManager* s_instance;

    std::unique_ptr<GUISheet> m_root;
    // Made by init: a texture touches the display.
    std::unique_ptr<sf::RenderTexture> m_texture;
    std::unique_ptr<Sprite> m_sprite;
    Color m_color;
    bool m_blank;
};

} // namespace velko

#endif
