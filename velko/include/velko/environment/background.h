#ifndef VELKO_ENVIRONMENT_BACKGROUND_H
#define VELKO_ENVIRONMENT_BACKGROUND_H

#include "velko/graphic/graphic.h"
#include "velko/resources/resource.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace velko {

class Animation;
class AnimationCursor;

// The picture at the back of a map layer, owned by the layer: drawn as up
// to four quads so that it scrolls by an offset and wraps around, stretched
// over the map when maximized. Its image is asked from the data manager when
// the layer activates it (in the background when not loaded yet) and given
// back when it is deactivated. Owns its animation cursors.
class Background : public sf::Sprite, public Graphic, public Resource::Listener {
public:
    Background();
    explicit Background(const ResourcePtr& _image);
    explicit Background(Animation* _animation);
    // Sprite part and file name; everything else starts afresh.
    Background(const Background& _other);
    Background& operator=(const Background& _other) = delete;
    ~Background() override;

    Background* clone() const override;
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;

    void setImage(const ResourcePtr& _image, bool _resetRectangle);
    AnimationCursor* setAnimationByName(const std::string& _name);
    AnimationCursor* setAnimation(Animation* _animation);
    AnimationCursor* getCurrentCursor() const { return m_currentCursor; }
    void setAnimationSpeed(float _speed);
    void playAnimation();
    void pauseAnimation();
    void stopAnimation() { pauseAnimation(); }
    void toggleAnimation();
    void rewindAnimation();
    void setAnimationFrame(std::int32_t _index);
    // Need a current cursor.
    int getFrameWidth() const;
    int getFrameHeight() const;

    void setScrollingOffset(float _x, float _y) { m_scrollingOffset = velkp::Vector2<float>(_x, _y); }
    void setScrollingOffset(const velkp::Vector2<float>& _offset) { m_scrollingOffset = _offset; }
    void setScrollingOffsetX(float _x) { m_scrollingOffset.setX(_x); }
    void setScrollingOffsetY(float _y) { m_scrollingOffset.setY(_y); }
    const velkp::Vector2<float>& getScrollingOffset() const { return m_scrollingOffset; }
    void setAutoScrolling(float _x, float _y) { m_autoScrolling = velkp::Vector2<float>(_x, _y); }
    void setAutoScrollingX(float _x) { m_autoScrolling.setX(_x); }
    void setAutoScrollingY(float _y) { m_autoScrolling.setY(_y); }
    const velkp::Vector2<float>& getAutoScrolling() const { return m_autoScrolling; }
    void setLooping(int _x, int _y) { m_looping = velkp::Vector2<int>(_x, _y); }
    void setLoopingX(int _x) { m_looping.setX(_x); }
    void setLoopingY(int _y) { m_looping.setY(_y); }
    const velkp::Vector2<int>& getLooping() const { return m_looping; }
    void setFlipX(bool _flip) { m_flipX = _flip; }
    void setFlipY(bool _flip) { m_flipY = _flip; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    const std::string& getFilename() const { return m_fileName; }
    void setFilename(const std::string& _name) { m_fileName = _name; }

    void maximize() { m_maximized = true; }
    void unmaximize();
    bool isMaximized() const { return m_maximized; }
    bool isTextureReady() const { return m_textureReady; }
    bool isActivated() const { return m_activated; }
    // The request id of the image asked in the background, or 0.
    std::int32_t getPendingRequest() const { return m_pendingRequest; }

    // Basis 0: world coordinates (the parent map's position taken off).
    virtual void setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis);
    virtual velkp::Vector2<float> getPosition(std::int32_t _basis) const;
    using sf::Sprite::getPosition;
    using sf::Sprite::setPosition;
    void setScale(float _x, float _y) override { sf::Sprite::setScale(_x, _y); }
    void setScale(const velkp::Vector2<float>& _scale) override { setScale(_scale.getX(), _scale.getY()); }
    void move(float _dx, float _dy) override { sf::Sprite::move(_dx, _dy); }
    void move(const velkp::Vector2<float>& _offset) override { move(_offset.getX(), _offset.getY()); }
    // Centred on the position plus half the scaled texture rectangle.
    tools::SharedPtr<velkp::Convex<float>> getBounds() const override;
    sf::FloatRect getGlobalBounds() const;

    // Advances the animation and the auto-scrolling offset.
    void updateAnimation() override;
    void onActivate() override;
    void onDeactivate() override;
    void onResponse(ResourceResponse* _response) override;

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    // The size the background fills: its map's, else the window's.
    velkp::Vector2<float> areaSize() const;
    void forgetPending();
    void makeCurrent(const std::string& _name, AnimationCursor* _cursor);

    std::int32_t m_pendingRequest;
    ResourcePtr m_pendingImage;
    // The image whose texture is shown.
    ResourcePtr m_imageHold;
    AnimationCursor* m_currentCursor;
    std::map<std::string, std::unique_ptr<AnimationCursor>> m_cursors;
    bool m_maximized;
    bool m_textureReady;
    bool m_activated;
    // A missing image file is said once, not at every activation.
    bool m_missingReported = false;
    velkp::Vector2<float> m_autoScrolling;
    velkp::Vector2<float> m_scrollingOffset;
    velkp::Vector2<int> m_looping;
    std::string m_fileName;
    bool m_flipX;
    bool m_flipY;
};

} // namespace velko

#endif
