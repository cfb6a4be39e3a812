/*
 * Forms the top of an element tree, giving the relative sizes below it real pixels taken from a
 * resolution and the current viewport.
 */
#include "velko/gui/guisheet.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "velko/core/sfmlmanager.h"

namespace velko {

GUISheet::GUISheet(const std::string& _name, int _id, const velkp::Vector2<int>& _resolution,
                   const Vector& _relativePosition)
    : GUIContainer(_name, _id, Vector(1.0f, 1.0f), _relativePosition, Vector(0.0f, 0.0f), Vector(0.0f, 0.0f)),
      m_resolution(_resolution)
{
    // Set outright, because a sheet without a parent would otherwise count as hidden and inactive.
    setVisible(1);
    setActive(1);
}

GUISheet::~GUISheet() = default;

// Ignores the relative size and any parent: 1280 by 720 with a viewport height of 0.5 gives 1280
// by 360.
GUIElement::Vector GUISheet::getAbsoluteSize() const
{
    const sf::FloatRect viewport = SFMLManager::getInstance()->getViewport();
    return Vector(static_cast<float>(m_resolution.getX()) * viewport.width,
                  static_cast<float>(m_resolution.getY()) * viewport.height);
}

GUIElement::Vector GUISheet::getAbsolutePosition() const
{
    const sf::FloatRect viewport = SFMLManager::getInstance()->getViewport();
    return Vector(viewport.left, viewport.top);
}

GUIElement::Vector GUISheet::getPixelOffset() const
{
    // Without a parent the sheet's own size serves as the measure, so a position stays a fraction
    // at the top too.
    const Vector size = getParent() ? getParent()->getAbsoluteSize() : getAbsoluteSize();
    return getRelativePosition() * size;
}

GUIElement::Vector GUISheet::getScaledSize() const
{
    const sf::RenderWindow* window = SFMLManager::getInstance()->getWindow();
    // A size of one leaves the products in the children's getScaledSize() unchanged.
    if (!window)
        return Vector(1.0f, 1.0f);
    const sf::Vector2f view = window->getView().getSize();
    return Vector(static_cast<float>(m_resolution.getX()) / view.x, static_cast<float>(m_resolution.getY()) / view.y);
}

void GUISheet::setResolution(float _width, float _height)
{
    m_resolution = velkp::Vector2<int>(static_cast<int>(_width), static_cast<int>(_height));
    // Updates the whole tree, so texts wrap again for the new size.
    update();
}

} // namespace velko
