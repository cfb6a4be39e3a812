/*
 * Steers a view over a map: it follows a sprite, stops at the map's walls, shakes and glides.
 * Movement passes through m_pendingMove: followTarget and moveSmoothly fill it, clampToMap
 * corrects it, and glide or snapToTarget carries it out. update does the work of a frame, while
 * refreshPlacement renews the goal. The camera observes its map and, once following or clamping
 * asks for it, its target; the change and leave methods keep pointer, life token and registration
 * in step. Events switch the map, start a shake and place the light map.
 */
#include "velko/environment/camera.h"

#include "velko/core/event.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/matrix3x3.h"
#include "velko/environment/scenechange.h"
#include "velko/environment/zone.h"
#include "velko/graphic/graphic.h"
#include "velko/graphic/sprite.h"
#include "velko/light/lightmanager.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velko {

namespace {

// onEvent reads the data of an event with this number as a CameraShake, so a sender must pass that
// type.
const int kCameraShakeEvent = 140;
// The edge values are also what getNeighbour receives; 0 is kept free to mean that no edge is met.
const int kMapTop = 1;
const int kMapRight = 2;
const int kMapBottom = 4;
const int kMapLeft = 8;
// Each glide covers a fifth of what remains: of 100 it moves 20, then 16 of the 80 left.
const float kGlideDivisor = 5.0f;
// Compared with a squared length, so a glide ends once the remainder is 0.01 or shorter.
const float kNullMove = 0.0001f;
const float kNullShakeTime = 0.0001f;
// The light map is placed this far up and left of a target entering a map.
const float kLightMapHalf = 512.0f;

sf::Vector2f toSf(const velkp::Vector2<float>& _vector)
{
    return sf::Vector2f(_vector.getX(), _vector.getY());
}

velkp::Vector2<float> toVelkp(const sf::Vector2f& _vector)
{
    return velkp::Vector2<float>(_vector.x, _vector.y);
}

// Bounds beyond this many steps (from a script, or grown at each change of
// direction) are held here, and one that is not a number counts as 0.
const double kMaxShakeSteps = 1e9;

// A bound in hundredths of its tenths: i(1) = 99, i(5) = 499.
long long shakeSteps(float _value)
{
    // As a double, 0.1f is slightly more than 0.1, so a bound of 1 comes out just below 100 and
    // the cast cuts it to 99.
    const double steps = static_cast<double>(_value) / static_cast<double>(0.1f) * 10.0;
    // Tested before the clamp, which would let such a value through to a cast with no defined
    // result.
    if (std::isnan(steps))
        return 0;
    return static_cast<long long>(std::clamp(steps, -kMaxShakeSteps, kMaxShakeSteps));
}

// A whole number between the two bounds' steps, scaled back to units.
double drawShakeMagnitude(float _min, float _max)
{
    const long long low = shakeSteps(_min);
    const long long high = shakeSteps(_max);
    // The added 1 includes the upper bound and keeps the divisor above zero when both bounds are
    // equal. Bounds of 1 and 5 draw from 99 to 499, which gives magnitudes of about 0.99 to 4.99.
    const long long n = low + std::rand() % (std::llabs(high - low) + 1);
    return static_cast<double>(n) * static_cast<double>(0.1f) * static_cast<double>(0.1f);
}

// One offset component: a random sign, then a magnitude between the bounds.
float drawShakeComponent(float _min, float _max)
{
    const double sign = std::rand() % 2 == 1 ? 1.0 : -1.0;
    return static_cast<float>(drawShakeMagnitude(_min, _max) * sign);
}

// What the view meets along one axis: the edge (0 for none), and whether the
// pending move is corrected to fit exactly.
struct AxisEdge {
    int edge = 0;
    // When set, correction replaces the whole pending move; otherwise stopAtWall works out the
    // distance itself.
    bool fit = false;
    float correction = 0.0f;
};

// _r: the view centre in map coordinates; _half: half the view size;
// _extent: the map size; _move: the pending move.
AxisEdge findEdge(float _r, float _half, float _extent, float _move, int _nearEdge, int _farEdge)
{
    AxisEdge found;
    // The view already touches or passes the far edge. If the move is long enough to carry it
    // across to the near edge, it is fitted there: with extent 1000, half 200, centre 800 and move
    // -700, the correction is -600 and the centre ends at 200.
    if (_extent <= _r + _half) {
        if (_r - _half + _move <= 0.0f) {
            found = {_nearEdge, true, -(_r - _half)};
        } else {
            found.edge = _farEdge;
        }
    } else if (_r - _half <= 0.0f) {
        // The mirror case: the view is at the near edge, and a move that would reach the far one
        // is cut to end exactly there.
        if (_extent <= _move + _r + _half)
            found = {_farEdge, true, -(_r + _half - _extent)};
        else
            found.edge = _nearEdge;
    } else {
        const float goal = _r + _move;
        // From inside the map only the overshoot is removed: with extent 1000, half 200, centre
        // 700 and move 250, the view would reach 1150, so the move becomes 100 and the centre
        // stops at 800.
        if (_extent < goal + _half)
            found = {_farEdge, true, _move - (goal + _half - _extent)};
        else if (goal - _half < 0.0f)
            found = {_nearEdge, true, _move - (goal - _half)};
    }
    return found;
}

// A neighbour of the same zone (or one without zone information) lets the
// view pass; none, or one of another zone, is a wall.
bool isWall(const Map& _map, int _edge)
{
    const Map* neighbour = _map.getNeighbour(_edge);
    if (!neighbour)
        return true;
    // Zones are compared by name, so two zone objects with the same name count as one zone.
    return _map.getZone() && neighbour->getZone() && _map.getZone()->getName() != neighbour->getZone()->getName();
}

// Brings one pending move component back against a wall.
void stopAtWall(const AxisEdge& _edge, int _farEdge, float _mapStart, float _extent, float _half, float _centre,
                float& _pending, bool& _moving)
{
    if (_edge.fit) {
        _pending = _edge.correction;
        return;
    }
    const bool far = _edge.edge == _farEdge;
    // The centre at which the view just touches the wall, in world coordinates, since the map's
    // start is added.
    const float wanted = far ? _mapStart + _extent - _half : _mapStart + _half;
    const float distance = wanted - _centre;
    // A move further outwards is replaced by the way back, while an inward one keeps its length on
    // top of it. At a right wall with wanted centre 800 and current centre 820, a pending 50
    // becomes -20 and a pending -30 becomes -50.
    if ((far && _pending > 0.0f) || (!far && _pending < 0.0f))
        _pending = distance;
    else
        _pending += distance;
    // Without this, update would not call glide and the correction would wait unused.
    _moving = true;
}

Map* currentMap()
{
    // There may be no manager; callers then get null, the same as for no current map.
    MapManager* manager = MapManager::findInstance();
    return manager ? manager->getCurrentMap() : nullptr;
}

} // namespace

// An id of -1 means no map, both for the current map and for the one left behind; refreshPlacement
// relies on this.
Camera::Camera()
    : m_clamping(false),
      m_following(false),
      m_target(nullptr),
      m_map(nullptr),
      m_previousMapId(-1),
      m_moving(false),
      m_shake(defaultCameraShake()),
      m_shakeDirection(0),
      m_shakePhaseTime(0.0f),
      m_mapId(-1),
      m_observingTarget(false)
{
}

Camera::Camera(const sf::View& _view) : Camera()
{
    static_cast<sf::View&>(*this) = _view;
}

Camera::Camera(const sf::FloatRect& _rect) : Camera(sf::View(_rect)) {}

Camera::Camera(const velkp::Rectangle<float>& _rect)
    : Camera(sf::Vector2f(_rect.getCenter().x, _rect.getCenter().y), sf::Vector2f(_rect.getWidth(), _rect.getHeight()))
{
}

Camera::Camera(const sf::Vector2f& _center, const sf::Vector2f& _size) : Camera(sf::View(_center, _size)) {}

// Copying the pointers is not enough, as observers are registered one by one: the copy starts
// without map and registration and then signs itself up. A glide in progress is not taken over.
Camera::Camera(const Camera& _other)
    : sf::View(_other),
      EventObserver(_other),
      m_clamping(_other.m_clamping),
      m_following(_other.m_following),
      m_target(_other.getTarget()),
      m_map(nullptr),
      m_previousMapId(_other.m_previousMapId),
      m_moving(false),
      m_shake(_other.m_shake),
      m_shakeDirection(_other.m_shakeDirection),
      m_shakePhaseTime(_other.m_shakePhaseTime),
      m_mapId(-1),
      m_observingTarget(false)
{
    if (m_target)
        m_targetLife = m_target->getLifeToken();
    if (_other.m_observingTarget)
        observeTarget();
    changeMap(_other.getMap());
}

Camera& Camera::operator=(const Camera& _other)
{
    if (this == &_other)
        return *this;
    static_cast<sf::View&>(*this) = _other;
    // Goes through changeTarget so that the registration moves from the old target to the new one.
    // Whether this camera observes its target remains its own state and is not taken from the
    // other.
    changeTarget(_other.getTarget());
    m_clamping = _other.m_clamping;
    m_following = _other.m_following;
    m_previousMapId = _other.m_previousMapId;
    changeMap(_other.getMap());
    m_pendingMove = _other.m_pendingMove;
    return *this;
}

// Removes the camera from the observers of target and map, so that neither notifies a destroyed
// object.
Camera::~Camera()
{
    leaveTarget();
    leaveMap();
}

// Events.

void Camera::onEvent(Event& _event)
{
    switch (_event.getType()) {
    case GraphicMoved:
        if (const auto* moved = static_cast<const velkp::Vector2<float>*>(_event.getData()))
            LightManager::getInstance()->setOffset(*moved);
        break;
    case GraphicPositionSet: {
        LightManager* lights = LightManager::getInstance();
        const sf::Vector2f half(static_cast<float>(lights->getWidth()) / 2.0f,
                                static_cast<float>(lights->getHeight()) / 2.0f);
        // Centres the light map on the view: its offset is the view centre minus half the light
        // map's size.
        lights->setOffset(toVelkp(getCenter() - half));
        break;
    }
    case MapTargetChanged: {
        Map* entered = static_cast<Map*>(_event.getData());
        if (!entered)
            break;
        // Must precede setMap, which overwrites m_mapId. The old id is kept so that
        // refreshPlacement can later remove the camera from that map.
        m_previousMapId = m_map ? m_mapId : -1;
        setMap(entered);
        LightManager* lights = LightManager::getInstance();
        if (const Sprite* sprite = dynamic_cast<const Sprite*>(getTarget()); sprite && lights->isEnabled())
            lights->setOffset(sprite->getPosition(PositionWorld) - velkp::Vector2<float>(kLightMapHalf, kLightMapHalf));
        setRotation(0.0f);
        break;
    }
    case kCameraShakeEvent:
        if (const auto* request = static_cast<const CameraShake*>(_event.getData()))
            startShake(*request);
        break;
    default:
        break;
    }
}

void Camera::startShake(const CameraShake& _shake)
{
    m_shake = _shake;
    // A frequency of 0 has to be caught here because shake divides by it. A clearly negative time
    // passes this test, and the next shake call then ends the effect, taking back offset and
    // rotation.
    if ((m_shake.shakeTime > -kNullShakeTime && m_shake.shakeTime < kNullShakeTime) || m_shake.frequency <= 0) {
        // The offset and rotation applied so far stay.
        m_shakeDirection = 0;
        return;
    }
    m_shakeDirection = 1;
    // Takes back the offset of a shake still running. Since the record of it is zeroed next, it
    // would otherwise stay in the centre for good.
    move(-toSf(m_shakeOffset));
    m_shakeOffset = velkp::Vector2<float>(0.0f, 0.0f);
}

// The frame.

void Camera::update()
{
    // The order matters: the map is brought up to date, shake and glide then move the view, and
    // the render texture receives it last, so that it shows this frame's position.
    Map* current = currentMap();
    if (current != getMap())
        changeMap(current);
    if (m_shakeDirection != 0)
        shake(SFMLManager::getInstance()->getFrameTime());
    if (m_moving)
        glide();
    if (sf::RenderTexture* texture = SFMLManager::getInstance()->getRenderTexture())
        texture->setView(*this);
}

void Camera::shake(float _dt)
{
    const sf::Vector2f applied = toSf(m_shakeOffset);
    // The time is checked at the start of a call, so the last displacement stays visible for a
    // frame before it is undone here.
    if (m_shake.shakeTime <= 0.0f) {
        m_shakeDirection = 0;
        move(-applied);
        setRotation(0.0f);
        m_shakeOffset = velkp::Vector2<float>(0.0f, 0.0f);
        m_pendingMove = sf::Vector2f();
        return;
    }
    // Rotation and offset are both reset before new ones are drawn, so each frame's shake is
    // measured from the steady view and does not add up.
    setRotation(0.0f);
    m_pendingMove -= applied;
    move(-applied);
    // Five draws, in this order: sign x, magnitude x, sign y, magnitude y,
    // rotation.
    const float x = drawShakeComponent(m_shake.minXY.getX(), m_shake.maxXY.getX());
    const float y = drawShakeComponent(m_shake.minXY.getY(), m_shake.maxXY.getY());
    m_shakeOffset = velkp::Vector2<float>(x, y);
    move(x, y);
    // The sign follows the current phase, so the view tilts one way and then the other, unlike the
    // offsets, whose signs are random.
    rotate(static_cast<float>(drawShakeMagnitude(m_shake.minRotation, m_shake.maxRotation) * m_shakeDirection));
    // A phase lasts 1 / frequency seconds: with frequency 10 the tilt changes sides after a little
    // more than 0.1 s. Each change also scales the bounds, so with a factor of 0.5 a bound of 8
    // becomes 4, then 2.
    if (m_shakePhaseTime > 1.0f / static_cast<float>(m_shake.frequency)) {
        m_shakeDirection = -m_shakeDirection;
        m_shakePhaseTime = 0.0f;
        m_shake.minXY *= m_shake.amplificationOffset;
        m_shake.maxXY *= m_shake.amplificationOffset;
        m_shake.maxRotation *= m_shake.amplificationR;
        m_shake.minRotation *= m_shake.amplificationR;
    }
    m_shake.shakeTime -= _dt;
    m_shakePhaseTime += _dt;
}

void Camera::glide()
{
    // The step is a share of the remainder and takes no account of frame time, so a glide starts
    // fast, slows down and lasts a number of frames.
    const sf::Vector2f step = m_pendingMove / kGlideDivisor;
    m_pendingMove -= step;
    move(step);
    if (m_pendingMove.x * m_pendingMove.x + m_pendingMove.y * m_pendingMove.y <= kNullMove)
        m_moving = false;
}

void Camera::clampToMap()
{
    // The geometry comes from the manager's current map; m_map only has to be set.
    const Map* current = currentMap();
    if (!m_map || !current)
        return;
    const sf::Vector2f origin = current->getPosition();
    const sf::Vector2f size = toSf(current->getSize());
    const sf::Vector2f centre = getCenter();
    const sf::Vector2f half = getSize() / 2.0f;
    const sf::Vector2f relative = centre - origin;
    // Nothing moves here. The two axes are examined separately and only the pending move is
    // changed, so a wall on one axis does not hold back the other.
    const AxisEdge vertical = findEdge(relative.y, half.y, size.y, m_pendingMove.y, kMapTop, kMapBottom);
    const AxisEdge horizontal = findEdge(relative.x, half.x, size.x, m_pendingMove.x, kMapLeft, kMapRight);
    if (horizontal.edge != 0 && isWall(*current, horizontal.edge))
        stopAtWall(horizontal, kMapRight, origin.x, size.x, half.x, centre.x, m_pendingMove.x, m_moving);
    if (vertical.edge != 0 && isWall(*current, vertical.edge))
        stopAtWall(vertical, kMapBottom, origin.y, size.y, half.y, centre.y, m_pendingMove.y, m_moving);
}

void Camera::followTarget()
{
    if (!m_following)
        return;
    // Only a Sprite can be followed; other targets leave the pending move as it is.
    if (const Sprite* sprite = dynamic_cast<const Sprite*>(getTarget()))
        moveSmoothly(sprite->getPosition(PositionWorld) - toVelkp(getCenter()));
}

// Placement.

void Camera::setTarget(Graphic* _target)
{
    // Null is ignored, so a target cannot be removed this way.
    if (!_target)
        return;
    changeTarget(_target);
    if (Map* holder = dynamic_cast<Map*>(_target->getParent()))
        setMap(holder);
}

void Camera::setMap(Map* _map)
{
    changeMap(_map);
    // Without a target, the view's top left corner is laid on the map's position; with one, the
    // target decides the placement.
    if (_map && !getTarget())
        setCenter(_map->getPosition() + getSize() / 2.0f);
}

void Camera::setClampFactor(const velkp::Vector2<float>& _factor)
{
    m_clampFactor = _factor;
    // Both components must differ from 1: a factor of (1, 0) leaves the clamping off.
    m_clamping = _factor.getX() != 1.0f && _factor.getY() != 1.0f;
    if (!m_clamping || !getTarget())
        return;
    observeTarget();
    clampToMap();
}

void Camera::setFollowing(bool _following)
{
    m_following = _following;
    if (!m_following)
        return;
    const Sprite* sprite = dynamic_cast<const Sprite*>(getTarget());
    if (!sprite)
        return;
    observeTarget();
    setCenter(toSf(sprite->getPosition(PositionWorld)));
    // The view is already on the sprite, so this sets a pending move of zero and thereby drops an
    // earlier glide.
    followTarget();
}

void Camera::moveSmoothly(float _x, float _y)
{
    // Replaces what was pending instead of adding to it, so calling this every frame with the full
    // distance does not pile up.
    m_pendingMove = sf::Vector2f(_x, _y);
    m_moving = true;
}

void Camera::moveSmoothly(const velkp::Vector2<float>& _offset)
{
    moveSmoothly(_offset.getX(), _offset.getY());
}

void Camera::snapToTarget()
{
    if (!getTarget())
        return;
    // Does at once what glide spreads over frames. Following is carried out and cleared first,
    // because clampToMap reads both the centre and the pending move.
    if (m_following) {
        followTarget();
        move(m_pendingMove);
        m_pendingMove = sf::Vector2f();
    }
    if (m_clamping) {
        clampToMap();
        move(m_pendingMove);
        m_pendingMove = sf::Vector2f();
    }
    m_moving = false;
}

void Camera::refreshPlacement()
{
    if (m_previousMapId >= 0) {
        forgetMap(m_previousMapId);
        m_previousMapId = -1;
    }
    // Following writes a new pending move and clamping then corrects it; the other way round, the
    // correction would be overwritten.
    if (m_following)
        followTarget();
    if (m_clamping)
        clampToMap();
}

void Camera::fitTarget(float _scale)
{
    const sf::Sprite* sprite = dynamic_cast<const sf::Sprite*>(getTarget());
    // The two zero tests protect the divisions below.
    if (!sprite || _scale == 0.0f || getSize().y == 0.0f)
        return;
    const sf::IntRect frame = sprite->getTextureRect();
    // zoom multiplies the view's size, so its height becomes the frame height divided by _scale. A
    // frame 100 high at scale 0.5 in a view 400 high gives the factor 0.5 and a height of 200, of
    // which the frame fills half.
    zoom((1.0f / _scale) * (static_cast<float>(frame.height) / getSize().y));
    setCenter(sprite->getPosition() +
              sf::Vector2f(static_cast<float>(frame.width), static_cast<float>(frame.height)) / 2.0f);
}

void Camera::setTransformMatrix(const std::array<float, 9>& _values)
{
    m_matrix = std::make_unique<Matrix3x3>(_values);
}

Matrix3x3 Camera::getTransformMatrix() const
{
    return m_matrix ? *m_matrix : Matrix3x3(false);
}

sf::FloatRect Camera::getViewRect() const
{
    // Rotation is not included, so during a shake this is the upright rectangle around the centre.
    return sf::FloatRect(getCenter() - getSize() / 2.0f, getSize());
}

bool Camera::intersects(float _left, float _top, float _width, float _height) const
{
    const sf::FloatRect view = getViewRect();
    return velkp::checkRectanglesOverlap(_left, _top, _width, _height, view.left, view.top, view.width, view.height);
}

void Camera::applyTo(sf::RenderTarget& _target) const
{
    _target.setView(*this);
}

// Registrations.

void Camera::changeTarget(Graphic* _target)
{
    if (_target == getTarget())
        return;
    // Saved because leaveTarget clears it. leaveTarget also has to run while m_target still points
    // to the old target, which it must sign off from.
    const bool observing = m_observingTarget;
    leaveTarget();
    m_target = _target;
    m_targetLife = _target ? _target->getLifeToken() : std::weak_ptr<const void>();
    if (observing)
        observeTarget();
}

void Camera::observeTarget()
{
    Graphic* target = getTarget();
    // The flag allows one registration at a time, and it stays false without a target, so a later
    // call can still register.
    if (m_observingTarget || !target)
        return;
    target->addObserver(GraphicPositionSet, this);
    m_observingTarget = true;
}

void Camera::leaveTarget()
{
    if (!m_observingTarget)
        return;
    // A deleted target took its registrations with it.
    if (Graphic* target = getTarget())
        target->removeObserver(GraphicPositionSet, this);
    m_observingTarget = false;
}

void Camera::changeMap(Map* _map)
{
    if (_map == getMap())
        return;
    leaveMap();
    m_map = _map;
    m_mapLife = _map ? _map->getLifeToken() : std::weak_ptr<const void>();
    // The id is stored apart from the pointer so that it can be read without touching the map.
    m_mapId = _map ? _map->getId() : -1;
    if (m_map)
        m_map->addObserver(MapTargetChanged, this);
}

void Camera::leaveMap()
{
    // Tests the bare pointer, so that the fields are also cleared when the map itself no longer
    // exists.
    if (!m_map)
        return;
    // A deleted map took its observers with it; a living one, registered or
    // not, is left.
    if (Map* map = getMap())
        map->removeObserver(MapTargetChanged, this);
    m_map = nullptr;
    m_mapLife.reset();
    m_mapId = -1;
}

void Camera::forgetMap(std::int32_t _id)
{
    MapManager* manager = MapManager::findInstance();
    // Looked up by id, because the map left behind may have been deleted meanwhile; the manager
    // then has to find it again.
    Map* map = manager ? manager->getMap(_id) : nullptr;
    // The current map is left out, as the camera still needs its MapTargetChanged events.
    if (map && map != getMap())
        map->removeObserver(MapTargetChanged, this);
}

} // namespace velko
