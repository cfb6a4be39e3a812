#ifndef VELKO_ENVIRONMENT_CAMERA_H
#define VELKO_ENVIRONMENT_CAMERA_H

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/View.hpp>

#include <array>
#include <cstdint>
#include <memory>

#include "velko/ai/camerashake.h"
#include "velko/core/eventobserver.h"
#include "velkp/maths/vector2.h"

namespace sf {
class RenderTarget;
}

namespace velkp {
template <typename T>
class Rectangle;
}

namespace velko {

class Graphic;
class Map;
struct Matrix3x3;

// A view onto the world that follows a target graphic, stays inside the
// current map unless the neighbour beyond an edge is of the same zone, glides
// a fifth of the way left per frame, shakes on event 140 and keeps the light
// map's offset in step. The window manager keeps cameras by name and draws
// through the current one's view. The target and the maps are not owned
// (their layer and the map manager own them); the camera owns its matrix.
// Its owner registers it for 140 and 120 and calls update once per frame;
// the camera observes its target's 121 and its map's 130 itself and leaves
// them when the target or the map changes and when it is destroyed. It keeps
// the life tokens of both: a target or map deleted first reads as none.
class Camera : public sf::View, public EventObserver {
public:
    Camera();
    explicit Camera(const sf::View& _view);
    explicit Camera(const sf::FloatRect& _rect);
    // Centred on the rectangle's centre, of its width and height.
    explicit Camera(const velkp::Rectangle<float>& _rect);
    Camera(const sf::Vector2f& _center, const sf::Vector2f& _size);
    // The copy starts with no clamp factor, matrix, pending move or shake
    // offset; it observes what the original observes.
    Camera(const Camera& _other);
    // Copies the view, target, flags, maps and pending move; the matrix,
    // shake and clamp factor stay this camera's.
    Camera& operator=(const Camera& _other);
    ~Camera() override;

    // 120: the light offset becomes the event's vector; 121: the view's
    // top-left for the light map; 130: into the map entered; 140: a shake.
    void onEvent(Event& _event) override;
    // Follows the map manager's current map, shakes, glides, and gives the
    // window manager's render texture this view.
    virtual void update();
    // Keeps the pending move inside the current map where its edges are
    // walls.
    virtual void clampToMap();
    // While following a sprite: the pending move leads onto it.
    virtual void followTarget();

    const sf::View& getView() const { return *this; }

    // A null graphic changes nothing; a graphic held by a map also sets the
    // map.
    void setTarget(Graphic* _target);
    // Null once the target is deleted.
    Graphic* getTarget() const { return m_targetLife.expired() ? nullptr : m_target; }
    // Without a target the map's top-left corner goes to the view's.
    void setMap(Map* _map);
    // Null once the map is deleted.
    Map* getMap() const { return m_mapLife.expired() ? nullptr : m_map; }
    // Clamping is on when neither component is 1.
    void setClampFactor(const velkp::Vector2<float>& _factor);
    const velkp::Vector2<float>& getClampFactor() const { return m_clampFactor; }
    bool isClamping() const { return m_clamping; }
    void setFollowing(bool _following);
    bool isFollowing() const { return m_following; }
    // Replaces the pending move.
    void moveSmoothly(float _x, float _y);
    void moveSmoothly(const velkp::Vector2<float>& _offset);
    const sf::Vector2f& getPendingMove() const { return m_pendingMove; }
    bool isMoving() const { return m_moving; }
    // Follows and clamps at once instead of gliding.
    void snapToTarget();
    // Forgets the previous map, then follows and clamps.
    void refreshPlacement();
    std::int32_t getPreviousMapId() const { return m_previousMapId; }
    // Zooms and centres onto the target sprite's texture rectangle.
    void fitTarget(float _scale);

    void setTransformMatrix(const std::array<float, 9>& _values);
    // The identity when none was set.
    Matrix3x3 getTransformMatrix() const;

    const CameraShake& getShake() const { return m_shake; }
    // 0 when not shaking, else +1 or -1.
    int getShakeDirection() const { return m_shakeDirection; }

    // (centre - size / 2, size).
    sf::FloatRect getViewRect() const;
    bool intersects(float _left, float _top, float _width, float _height) const;
    void applyTo(sf::RenderTarget& _target) const;

private:
    void shake(float _dt);
    void glide();
    void startShake(const CameraShake& _shake);

    // The target's 121 registration moves with the target; the map's 130
    // registration with the map.
    void changeTarget(Graphic* _target);
    void observeTarget();
    void leaveTarget();
    void changeMap(Map* _map);
    void leaveMap();
    // Stops observing the map of that id unless it is the camera's map.
    void forgetMap(std::int32_t _id);

    velkp::Vector2<float> m_clampFactor;
    bool m_clamping;
    bool m_following;
    Graphic* m_target;
    std::weak_ptr<const void> m_targetLife;
    Map* m_map;
    std::weak_ptr<const void> m_mapLife;
    std::unique_ptr<Matrix3x3> m_matrix;
    std::int32_t m_previousMapId;
    sf::Vector2f m_pendingMove;
    bool m_moving;
    CameraShake m_shake;
    int m_shakeDirection;
    float m_shakePhaseTime;
    velkp::Vector2<float> m_shakeOffset;

    // The map's id, read when the map is set: a deleted map is not read.
    std::int32_t m_mapId;
    bool m_observingTarget;
};

} // namespace velko

#endif
