#ifndef VELKO_GUI_GUICONTAINER_H
#define VELKO_GUI_GUICONTAINER_H

#include <map>
#include <string>

#include "velko/gui/guielement.h"

namespace velko {

// A GUI element holding children keyed by index and by name, drawn and
// updated after itself in index order; it can lay them out automatically
// in cells. The container owns its children until it detaches them.
class GUIContainer : public GUIElement {
public:
    typedef std::map<int, GUIElement*> ChildMap;

    GUIContainer(const std::string& _name, int _id, const Vector& _relativeSize, const Vector& _relativePosition,
                 Vector _auxiliaryA, Vector _auxiliaryB);
    // Destroys the children in index order.
    ~GUIContainer() override;

    void update() override;
    void updateIfDirty() override;
    // The element-level update of every container of the subtree.
    virtual void updateChildren();
    // The fraction of the container's size that the children occupy.
    virtual Vector getChildAreaRatio() const { return Vector(1.0f, 1.0f); }
    // Adopts _element under the lowest free index, unless its name is taken
    // (then it stays the caller's, untouched); lays the children out when
    // auto size or auto position is on.
    virtual void addChild(GUIElement* _element);
    // Adds _element at the position of the nearest children to its right
    // and below it (its own coordinate on an axis with none).
    virtual void insertChild(GUIElement* _element);
    // Hands the child back to the caller (parentless, its index kept), or
    // null when no child has that index.
    virtual GUIElement* detachChild(int _index);
    virtual void deleteChild(int _index);

    void setAutoSize(bool _auto) { m_autoSize = _auto; }
    bool isAutoSize() const { return m_autoSize; }
    void setAutoPosition(bool _auto) { m_autoPosition = _auto; }
    bool isAutoPosition() const { return m_autoPosition; }

    GUIElement* getChild(int _index) const;
    const ChildMap& getChildren() const { return m_children; }
    std::size_t getChildCount() const { return m_children.size(); }
    // A direct child first, then depth first through the child containers
    // in name order; null when the subtree lacks the name.
    GUIElement* findElement(std::string _name) const;
    void deleteAllChildren();
    int nextFreeIndex() const;
    // Enables or disables every interactive element of the subtree.
    void setInteractiveEnabled(bool _enabled);

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    bool m_autoSize;
    bool m_autoPosition;
    ChildMap m_children;
    std::map<std::string, GUIElement*> m_childrenByName;
};

} // namespace velko

#endif
