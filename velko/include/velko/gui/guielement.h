#ifndef VELKO_GUI_GUIELEMENT_H
#define VELKO_GUI_GUIELEMENT_H

#include <map>
#include <memory>
#include <string>

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Transformable.hpp>

#include "velko/gui/guioption.h"
#include "velkp/maths/vector2.h"

namespace velko {

class GUIContainer;
class Sprite;

// A node of the GUI tree: a rectangle placed and sized in fractions of its
// parent's size, with an optional background sprite and named options drawn
// over it. The element owns its background and options; its parent
// container (not owned) owns the element.
class GUIElement : public sf::Drawable, public sf::Transformable {
public:
    typedef velkp::Vector2<float> Vector;

    GUIElement(const std::string& _name, int _id, const Vector& _relativeSize, const Vector& _relativePosition,
               Vector _auxiliaryA, Vector _auxiliaryB);
    // Does not leave the parent: callers detach or delete through it.
    ~GUIElement() override;
    GUIElement(const GUIElement&) = delete;
    GUIElement& operator=(const GUIElement&) = delete;

    virtual void update();
    // In window pixels once the element hangs under the root sheet.
    virtual Vector getAbsoluteSize() const;
    virtual Vector getAbsolutePosition() const;
    // The offset inside the parent, in the parent's absolute units.
    virtual Vector getPixelOffset() const;
    virtual Vector getScaledSize() const;
    virtual Vector getRelativePosition() const { return m_relativePosition; }
    virtual Vector getRelativeSize() const { return m_relativeSize; }
    virtual std::string getTypeName() const = 0;
    virtual void updateIfDirty();
    // Scales a stretched background to the absolute size in whole pixels.
    virtual void fitBackground();
    // The cell size and position that automatic layout gives this element
    // among _count children.
    virtual Vector gridCellSize(int _count) const;
    virtual Vector gridCellStep(int _count) const;

    // Tri-states: 0 no, 1 yes, 2 as the parent (no without parent).
    void setVisible(int _visible) { m_visible = _visible; }
    bool isVisible() const;
    void setActive(int _active) { m_active = _active; }
    bool isActive() const;

    const std::string& getName() const { return m_name; }
    int getId() const { return m_id; }
    int getIndex() const { return m_index; }
    void setIndex(int _index) { m_index = _index; }
    GUIContainer* getParent() const { return m_parent; }
    // Expires when the element is deleted: a holder that does not own it
    // keeps this beside its pointer.
    std::weak_ptr<const void> getLifeToken() const;
    // Updates the element at once when the parent is not null.
    void setParent(GUIContainer* _parent);
    void setUserValue(int _value) { m_userValue = _value; }
    int getUserValue() const { return m_userValue; }
    void setAuxiliaryA(const Vector& _value) { m_auxiliaryA = _value; }
    Vector getAuxiliaryA() const { return m_auxiliaryA; }
    void setAuxiliaryB(const Vector& _value) { m_auxiliaryB = _value; }
    Vector getAuxiliaryB() const { return m_auxiliaryB; }

    // Both update the element at once.
    void setRelativePosition(Vector _position);
    void setRelativeSize(Vector _size);

    // The data manager's image of that name, or no background when it has
    // none.
    void setBackgroundImage(std::string _name);
    // Takes ownership of _sprite (null for none).
    void setBackground(Sprite* _sprite);
    Sprite* getBackground() const { return m_background.get(); }
    void setStretchBackground(bool _stretch);
    bool isStretchBackground() const { return m_stretchBackground; }
    void setDirty(bool _dirty) { m_dirty = _dirty; }
    bool isDirty() const { return m_dirty; }

    // Makes a T, files it under its type name (destroying an option of the
    // same name) and answers it; the element owns it.
    template <class T>
    T* addOption()
    {
        T* option = new T();
        m_options[option->getTypeName()].reset(option);
        return option;
    }
    // The option filed under _name, or null.
    GUIOption* getOption(const std::string& _name) const;
    std::size_t getOptionCount() const { return m_options.size(); }
    void clearOptions() { m_options.clear(); }

protected:
    // Background, then the options, when the element resolves visible.
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;
    // The cell position that the tree's root gives the child of index
    // _index among _count: every element asks its parent, up to the root.
    virtual Vector gridCellStepOf(int _count, int _index) const;

private:
    bool m_dirty;
    std::string m_name;
    int m_id;
    int m_index;
    GUIContainer* m_parent;
    int m_userValue;
    int m_active;
    int m_visible;
    Vector m_relativePosition;
    Vector m_relativeSize;
    Vector m_auxiliaryA;
    Vector m_auxiliaryB;
    std::unique_ptr<Sprite> m_background;
    bool m_stretchBackground;
    std::map<std::string, std::unique_ptr<GUIOption>> m_options;
    // Made on the first request.
    mutable std::shared_ptr<const char> m_life;
};

// Rounds each component to the nearest whole number, halves up.
velkp::Vector2<float> roundHalfUp(const velkp::Vector2<float>& _value);

} // namespace velko

#endif
