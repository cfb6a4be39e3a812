/*
 * Places one node of the GUI tree, scales its background and draws it. Sizes and positions are
 * stored as fractions of the parent, and the absolute ones are worked out on request by walking up
 * to the topmost element, so nothing cached can go stale. update() turns the fractions into a
 * pixel position for the transform and clears m_dirty, while setters for the background only set
 * that flag and leave the work to updateIfDirty(). The grid methods also go up the tree, until an
 * element without a parent or an override answers.
 */
#include "velko/gui/guielement.h"

#include <algorithm>
#include <cmath>

#include <SFML/Graphics/RenderTarget.hpp>

#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko/gui/guicontainer.h"
#include "velko/resources/datamanager.h"

namespace velko {

namespace {

// A scale component never becomes zero.
const float kMinTarget = 0.0001f;

float roundComponent(float _value)
{
    const float low = std::floor(_value);
    return _value - low >= 0.5f ? std::ceil(_value) : low;
}

} // namespace

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
velkp::Vector2<float> roundHalfUp(const velkp::Vector2<float>& _value)
{
    return velkp::Vector2<float>(roundComponent(_value.getX()), roundComponent(_value.getY()));
}

// An index of -1 means not yet placed in a container. The value 2 in m_active and m_visible means
// that the parent decides.
GUIElement::GUIElement(const std::string& _name, int _id, const Vector& _relativeSize,
                       const Vector& _relativePosition, Vector _auxiliaryA, Vector _auxiliaryB)
    : m_dirty(true),
      m_name(_name),
      m_id(_id),
      m_index(-1),
      m_parent(nullptr),
      m_userValue(0),
      m_active(2),
      m_visible(2),
      m_relativePosition(_relativePosition),
      m_relativeSize(_relativeSize),
      m_auxiliaryA(_auxiliaryA),
      m_auxiliaryB(_auxiliaryB),
      m_stretchBackground(false)
{
    setPosition(_relativePosition.getX(), _relativePosition.getY());
}

GUIElement::~GUIElement() = default;

// The token expires when the element is destroyed, so a holder can test whether the element still
// exists without owning it. It is created on the first request and shared by later ones.
std::weak_ptr<const void> GUIElement::getLifeToken() const
{
    if (!m_life)
        m_life = std::make_shared<const char>('\0');
    return m_life;
}

// 1 and 0 decide at once, and other values pass the question to the parent. A topmost element that
// leaves it open counts as hidden; isActive() works the same way.
bool GUIElement::isVisible() const
{
    if (m_visible == 1)
        return true;
    if (m_visible == 0)
        return false;
    return m_parent && m_parent->isVisible();
}

bool GUIElement::isActive() const
{
    if (m_active == 1)
        return true;
    if (m_active == 0)
        return false;
    return m_parent && m_parent->isActive();
}

// Sizes depend on the parent, so a new one calls for an update. On detaching there is nothing to
// measure against, and the old placement stays.
void GUIElement::setParent(GUIContainer* _parent)
{
    m_parent = _parent;
    if (m_parent)
        update();
}

void GUIElement::setRelativePosition(Vector _position)
{
    m_relativePosition = _position;
    update();
}

void GUIElement::setRelativeSize(Vector _size)
{
    m_relativeSize = _size;
    update();
}

// Fractions multiply up the tree: under a sheet of 800 by 600, a child of (0.5, 0.5) holding one
// of (0.5, 1) makes the inner one 200 by 300.
GUIElement::Vector GUIElement::getAbsoluteSize() const
{
    if (!m_parent)
        return m_relativeSize;
    return m_relativeSize * m_parent->getAbsoluteSize();
}

GUIElement::Vector GUIElement::getAbsolutePosition() const
{
    if (!m_parent)
        return m_relativePosition;
    return m_parent->getAbsolutePosition() + m_relativePosition * m_parent->getAbsoluteSize();
}

// The offset is measured from the parent, not from the window, because draw() multiplies the
// transforms down the tree. An absolute position here would count each ancestor's offset twice.
GUIElement::Vector GUIElement::getPixelOffset() const
{
    if (!m_parent)
        return m_relativePosition;
    return m_relativePosition * m_parent->getAbsoluteSize();
}

GUIElement::Vector GUIElement::getScaledSize() const
{
    if (!m_parent)
        return m_relativeSize;
    return m_relativeSize * m_parent->getScaledSize();
}

void GUIElement::update()
{
    const Vector offset = getPixelOffset();
    setPosition(offset.getX(), offset.getY());
    fitBackground();
    m_dirty = false;
}

void GUIElement::updateIfDirty()
{
    if (m_dirty)
        update();
}

void GUIElement::fitBackground()
{
    if (!m_background || !m_stretchBackground)
        return;
    // Rounding to whole pixels makes the background fill an exact pixel size.
    Vector target = roundHalfUp(getAbsoluteSize());
    const sf::Texture* texture = m_background->getTexture();
    if (!texture)
        return;
    sf::Vector2f frame(static_cast<float>(texture->getSize().x), static_cast<float>(texture->getSize().y));
    // An animated sprite shows only one frame of its texture, so the scale must come from that
    // frame's rectangle and not from the whole sheet.
    if (AnimationCursor* cursor = m_background->getAnimationCursor()) {
        if (AnimationFrame* current = cursor->getCurrentFrameObject()) {
            const sf::IntRect rect = current->getTextureRect();
            frame = sf::Vector2f(static_cast<float>(rect.width), static_cast<float>(rect.height));
        }
    }
    // An empty frame would mean a division by zero below, so the old scale is kept.
    if (frame.x <= 0.0f || frame.y <= 0.0f)
        return;
    if (-kMinTarget < target.getX() && target.getX() < kMinTarget)
        target.setX(kMinTarget);
    if (-kMinTarget < target.getY() && target.getY() < kMinTarget)
        target.setY(kMinTarget);
    // A target of 200 by 50 over a frame of 100 by 100 gives the scale (2, 0.5).
    m_background->setScale(target.getX() / frame.x, target.getY() / frame.y);
}

GUIElement::Vector GUIElement::gridCellSize(int _count) const
{
    if (m_parent)
        return m_parent->gridCellSize(_count);
    // Cells are squares in relative terms: 4 children give a side of 0.5 and 9 give a third.
    // _count must be above zero.
    const float side = static_cast<float>(1.0 / std::sqrt(static_cast<double>(_count)));
    return Vector(side, side);
}

GUIElement::Vector GUIElement::gridCellStep(int _count) const
{
    return gridCellStepOf(_count, m_index);
}

GUIElement::Vector GUIElement::gridCellStepOf(int _count, int _index) const
{
    if (m_parent)
        return static_cast<const GUIElement*>(m_parent)->gridCellStepOf(_count, _index);
    // A square grid, row by row.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(_count)))));
    const float side = static_cast<float>(columns);
    return Vector(static_cast<float>(_index % columns) / side, static_cast<float>(_index / columns) / side);
}

void GUIElement::setBackgroundImage(std::string _name)
{
    // The old background goes first, so a name that gives no image leaves the element without one.
    m_background.reset();
    ResourcePtr image = DataManager::getInstance()->getImage(_name, "");
    if (resourceToImageUnchecked(image))
        m_background = std::make_unique<Sprite>(image);
    m_dirty = true;
}

// Takes ownership of the sprite, and null removes the background. The sprite must not belong to
// another owner or already be this element's background.
void GUIElement::setBackground(Sprite* _sprite)
{
    m_background.reset(_sprite);
    m_dirty = true;
}

void GUIElement::setStretchBackground(bool _stretch)
{
    m_stretchBackground = _stretch;
    m_dirty = true;
}

GUIOption* GUIElement::getOption(const std::string& _name) const
{
    auto found = m_options.find(_name);
    return found == m_options.end() ? nullptr : found->second.get();
}

void GUIElement::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    if (!isVisible())
        return;
    _states.transform *= getTransform();
    if (m_background)
        _target.draw(*m_background, _states);
    // Options come after the background and so lie over it.
    for (const auto& option : m_options)
        option.second->draw(this, _states);
}

} // namespace velko
