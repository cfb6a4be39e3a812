#ifndef VELKO_ENVIRONMENT_BACKGROUND_H
#define VELKO_ENVIRONMENT_BACKGROUND_H

#include "velko/graphic/graphic.h"
#include "velko/resources/resource.h"

#include <SFML/Graphics/Sprite.hpp>

namespace velko {

// The background picture of a map layer, owned by the layer. So far a
// graphic with its properties; the picture and its loading come later.
class Background : public sf::Sprite, public Graphic, public Resource::Listener {
public:
    Background();
    Background(const Background& _other);
    Background& operator=(const Background& _other) = delete;
    ~Background() override;

    Background* clone() const override;
    std::ostream& write(std::ostream& _out) const override;
    // Graphic property lines up to "}".
    std::istream& read(std::istream& _in) override;

    using sf::Sprite::getPosition;
    using sf::Sprite::setPosition;
    void setScale(float _x, float _y) override { sf::Sprite::setScale(_x, _y); }
    void setScale(const velkp::Vector2<float>& _scale) override { setScale(_scale.getX(), _scale.getY()); }
    void move(float _dx, float _dy) override { sf::Sprite::move(_dx, _dy); }
    void move(const velkp::Vector2<float>& _offset) override { move(_offset.getX(), _offset.getY()); }
    // None so far: a background is not picked.
    tools::SharedPtr<velkp::Convex<float>> getBounds() const override;
    void updateAnimation() override {}
    void onActivate() override {}
};

} // namespace velko

#endif
