#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONFRAME_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONFRAME_H

#include <string>

#include <SFML/Graphics/Rect.hpp>

#include "utils/scriptable.h"
#include "velko/resources/resource.h"
#include "velkp/maths/vector2.h"

namespace velko {

// One frame of an animation: its image, its pause and the part of the
// image it shows.
class AnimationFrame : public tools::Scriptable {
public:
    AnimationFrame();
    AnimationFrame(const AnimationFrame& _other) = default;
    // Asks the data manager to unload the frame's image by its name.
    ~AnimationFrame() override;

    AnimationFrame* clone() const override;

    virtual velkp::Vector2<int> getSize() const;
    // Keeps a copy of the handle; the flag has no effect.
    virtual void setImage(const ResourcePtr& _image, bool _unused = false);
    virtual ResourcePtr getImage() const { return m_image; }

    void setPause(float _pause) { m_pause = _pause; }
    float getPause() const { return m_pause; }
    void setTextureRect(const sf::IntRect& _rect) { m_textureRect = _rect; }
    sf::IntRect getTextureRect() const { return m_textureRect; }

private:
    float m_pause;
    sf::IntRect m_textureRect;
    ResourcePtr m_image;
};

} // namespace velko

#endif
