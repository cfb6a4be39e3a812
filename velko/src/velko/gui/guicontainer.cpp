/*
 * Owns a set of GUI elements and passes updates, drawing, searches and enabling down to them. The
 * children sit in two maps, by index and by name, which hold the same pointers and have to change
 * together. addChild() takes ownership and, unless automatic layout is off, lays out all children
 * again for the new count. Ownership ends with detachChild(), which hands the element back, or
 * with a delete.
 */
#include "velko/gui/guicontainer.h"

#include <SFML/Graphics/RenderTarget.hpp>

#include "velko/gui/userinteract.h"

namespace velko {

GUIContainer::GUIContainer(const std::string& _name, int _id, const Vector& _relativeSize,
                           const Vector& _relativePosition, Vector _auxiliaryA, Vector _auxiliaryB)
    : GUIElement(_name, _id, _relativeSize, _relativePosition, _auxiliaryA, _auxiliaryB),
      m_autoSize(true),
      m_autoPosition(true)
{
}

GUIContainer::~GUIContainer()
{
    deleteAllChildren();
}

void GUIContainer::update()
{
    GUIElement::update();
    for (const auto& child : m_children)
        child.second->update();
}

// A dirty container updates its whole subtree through update(). The loop still has to run for a
// clean one, because a child's dirty flag is not passed up to its parent.
void GUIContainer::updateIfDirty()
{
    GUIElement::updateIfDirty();
    for (const auto& child : m_children)
        child.second->updateIfDirty();
}

// Runs only the base placement, not an override such as Button::update(), and descends only into
// containers. Leaves such as a TextElement are not updated.
void GUIContainer::updateChildren()
{
    GUIElement::update();
    for (const auto& child : m_children) {
        if (auto* container = dynamic_cast<GUIContainer*>(child.second))
            container->updateChildren();
    }
}

// A null element or a name already present is ignored, and the element then still belongs to the
// caller.
void GUIContainer::addChild(GUIElement* _element)
{
    if (!_element || m_childrenByName.count(_element->getName()))
        return;
    const int index = nextFreeIndex();
    m_children[index] = _element;
    m_childrenByName[_element->getName()] = _element;
    // Index and parent must be set before the layout below: gridCellStep() reads the index, and
    // the default grid methods ask the parent.
    _element->setIndex(index);
    _element->setParent(this);

    // Every child is laid out again, since a new count changes every cell. In the default grid a
    // fourth child shrinks all sizes to (0.5, 0.5) and itself lands at (0.5, 0.5).
    if (m_autoSize || m_autoPosition) {
        const int count = static_cast<int>(m_children.size());
        for (const auto& child : m_children) {
            GUIElement* element = child.second;
            if (m_autoSize)
                element->setRelativeSize(element->gridCellSize(count));
            if (m_autoPosition)
                element->setRelativePosition(element->gridCellStep(count));
            if (element != _element)
                element->update();
        }
    }
    _element->setDirty(true);
}

// Snaps the element to the nearest child further right and the nearest one further down, each axis
// on its own. With children at x 0 and 0.5, a wish of 0.3 becomes 0.5; with none further on, the
// wish stays.
void GUIContainer::insertChild(GUIElement* _element)
{
    if (!_element)
        return;
    Vector position = _element->getRelativePosition();
    const GUIElement* right = nullptr;
    const GUIElement* below = nullptr;
    for (const auto& child : m_children) {
        const Vector at = child.second->getRelativePosition();
        if (at.getX() > position.getX() && (!right || at.getX() < right->getRelativePosition().getX()))
            right = child.second;
        if (at.getY() > position.getY() && (!below || at.getY() < below->getRelativePosition().getY()))
            below = child.second;
    }
    if (right)
        position.setX(right->getRelativePosition().getX());
    if (below)
        position.setY(below->getRelativePosition().getY());

    // Automatic placement would overwrite the snapped position inside addChild(), so it is off for
    // that call. Automatic sizing still applies.
    m_autoPosition = false;
    _element->setRelativePosition(position);
    addChild(_element);
    m_autoPosition = true;
}

// The caller owns the returned element and has to delete it or add it elsewhere. An unknown index
// gives null.
GUIElement* GUIContainer::detachChild(int _index)
{
    auto found = m_children.find(_index);
    if (found == m_children.end())
        return nullptr;
    GUIElement* element = found->second;
    element->setParent(nullptr);
    m_children.erase(found);
    auto named = m_childrenByName.find(element->getName());
    if (named != m_childrenByName.end())
        m_childrenByName.erase(named);
    return element;
}

void GUIContainer::deleteChild(int _index)
{
    auto found = m_children.find(_index);
    if (found == m_children.end())
        return;
    GUIElement* element = found->second;
    // The element leaves both maps before it is deleted, so no lookup during its destructor can
    // return it.
    m_childrenByName.erase(element->getName());
    m_children.erase(found);
    delete element;
}

GUIElement* GUIContainer::getChild(int _index) const
{
    auto found = m_children.find(_index);
    return found == m_children.end() ? nullptr : found->second;
}

// Direct children win over deeper ones. Names are unique only within one container, so a name used
// in several branches gives the first match found.
GUIElement* GUIContainer::findElement(std::string _name) const
{
    auto named = m_childrenByName.find(_name);
    if (named != m_childrenByName.end())
        return named->second;
    for (const auto& child : m_childrenByName) {
        if (const auto* container = dynamic_cast<const GUIContainer*>(child.second)) {
            if (GUIElement* found = container->findElement(_name))
                return found;
        }
    }
    return nullptr;
}

void GUIContainer::deleteAllChildren()
{
    // Taken out first: a child's destructor may look at its siblings.
    ChildMap children;
    children.swap(m_children);
    m_childrenByName.clear();
    for (const auto& child : children)
        delete child.second;
}

// Finds the lowest unused index, relying on the map's ascending keys: 0, 1, 3 gives 2, and 0, 1, 2
// gives 3. An empty container gives 0, and gaps left by removed children are filled.
int GUIContainer::nextFreeIndex() const
{
    int index = 0;
    for (const auto& child : m_children) {
        if (child.first > index)
            return index;
        if (child.first == index)
            ++index;
    }
    return index;
}

void GUIContainer::setInteractiveEnabled(bool _enabled)
{
    for (const auto& child : m_children) {
        // The two casts are independent because one child can be both: a Button is switched itself
        // and then passes the call on to its own children.
        if (auto* interactive = dynamic_cast<UserInteract*>(child.second)) {
            if (_enabled)
                interactive->enable();
            else
                interactive->disable();
        }
        if (auto* container = dynamic_cast<GUIContainer*>(child.second))
            container->setInteractiveEnabled(_enabled);
    }
}

void GUIContainer::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    GUIElement::draw(_target, _states);
    // GUIElement::draw() changed only its own copy of the states, so the transform is applied
    // again here for the children.
    _states.transform *= getTransform();
    for (const auto& child : m_children) {
        // A hidden child is skipped with its whole subtree, even if something inside it is set
        // visible on its own.
        if (child.second->isVisible())
            _target.draw(*child.second, _states);
    }
}

} // namespace velko
