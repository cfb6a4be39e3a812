#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_SPRITESHEETFRAME_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_SPRITESHEETFRAME_H

#include <string>

#include <SFML/Graphics/Rect.hpp>

#include "utils/scriptable.h"
#include "velko/resources/resource.h"
#include "velkp/maths/vector2.h"

namespace velko {

// One named region of a sprite-sheet atlas page.
class SpriteSheetFrame : public tools::Scriptable {
public:
    SpriteSheetFrame();
    SpriteSheetFrame(const SpriteSheetFrame& _other) = default;
    ~SpriteSheetFrame() override;

    SpriteSheetFrame* clone() const override;

    void setName(const std::string& _name) { m_name = _name; }
    std::string getName() const { return m_name; }
    void setPosition(const velkp::Vector2<int>& _position) { m_position = _position; }
    void setSize(const velkp::Vector2<int>& _size) { m_size = _size; }
    void setOriginalSize(const velkp::Vector2<int>& _size) { m_originalSize = _size; }
    void setOffset(const velkp::Vector2<int>& _offset) { m_offset = _offset; }
    void setRotated(float _rotation) { m_rotation = _rotation; }
    // Keeps a copy of the page image's handle; the flag has no effect.
    void setImage(const ResourcePtr& _image, bool _unused = false);
    // The data manager's image of that name in group "General".
    void setImageByName(const std::string& _name);
    // The texture rectangle becomes (position, size).
    void updateTextureRect();

    const velkp::Vector2<int>& getPosition() const { return m_position; }
    const velkp::Vector2<int>& getSize() const { return m_size; }
    const velkp::Vector2<int>& getOriginalSize() const { return m_originalSize; }
    const velkp::Vector2<int>& getOffset() const { return m_offset; }
    float getRotation() const { return m_rotation; }
    float getRotated() const { return m_rotation; }
    ResourcePtr getImage() const { return m_image; }
    sf::IntRect getTextureRect() const { return m_textureRect; }

private:
    velkp::Vector2<int> m_position;
    velkp::Vector2<int> m_size;
    velkp::Vector2<int> m_originalSize;
    velkp::Vector2<int> m_offset;
    float m_rotation;
    ResourcePtr m_image;
    sf::IntRect m_textureRect;
    std::string m_name;
};

} // namespace velko

#endif
