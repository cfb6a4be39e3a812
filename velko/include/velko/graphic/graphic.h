#ifndef VELKO_GRAPHIC_GRAPHIC_H
#define VELKO_GRAPHIC_GRAPHIC_H

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include <SFML/Graphics/BlendMode.hpp>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Transformable.hpp>

#include "utils/sharedptr.h"
#include "utils/utils.h"
#include "velko/core/eventobservable.h"
#include "velko/core/identifiable.h"
#include "velkp/maths/convex.h"
#include "velkp/maths/vector2.h"

namespace velko {

class MapLayer;
class Graphic;

// Basis of a drawable's position: world adds the parent's position.
enum PositionBasis : std::int32_t { PositionWorld = 0, PositionLocal = 1 };

// Transform events raised by the drawables on their Graphic.
enum GraphicEventCode : int { GraphicMoved = 120, GraphicPositionSet = 121, GraphicScaled = 123 };

typedef void (*GraphicHook)(Graphic*);

// The media library's blend mode of an engine blend mode (0 to 3).
sf::BlendMode toSfBlendMode(std::int32_t _mode);
// "Alpha", "Add", "Multiply", and "None" for any other mode.
const char* blendModeName(std::int32_t _mode);

// The engine half of every drawable: blend mode, visibility, depth, layer
// and parent, activation hooks, the per-frame step and the property block.
class Graphic : public EventObservable, public Identifiable {
public:
    Graphic();
    // Keeps the blend mode, user flag, parent, layer, visibility and the
    // two points; everything else takes its default and the id is fresh.
    Graphic(const Graphic& _other);
    Graphic& operator=(const Graphic& _other);
    ~Graphic() override;

    virtual void setRelativeOrigin(const velkp::Vector2<float>& _fraction);
    virtual velkp::Vector2<float> getRelativeOrigin() const;
    virtual void setScale(float _x, float _y) = 0;
    virtual void setScale(const velkp::Vector2<float>& _scale) = 0;
    virtual void move(float _dx, float _dy) = 0;
    virtual void move(const velkp::Vector2<float>& _offset) = 0;
    virtual tools::SharedPtr<velkp::Convex<float>> getBounds() const = 0;
    virtual void onLayerChange(MapLayer* _layer);
    virtual std::int32_t update(std::int32_t _unused);
    virtual void updateAnimation() = 0;
    virtual void onActivate() = 0;
    virtual void onDeactivate();

    Graphic* clone() const override = 0;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    // Hook, then animation, unless not updatable or held by a stopped map.
    void step();
    void activate();
    void deactivate();
    bool isActive() const { return m_active; }

    void setLayer(MapLayer* _layer);
    MapLayer* getLayer() const { return m_layer; }
    void setParent(sf::Transformable* _parent) { m_parent = _parent; }
    sf::Transformable* getParent() const { return m_parent; }

    void setBlendMode(std::int32_t _mode) { m_blendMode = _mode; }
    std::int32_t getBlendMode() const { return m_blendMode; }
    void setVisible(bool _visible) { m_visible = _visible; }
    bool isVisible() const { return m_visible; }
    void setUpdatable(bool _updatable) { m_updatable = _updatable; }
    bool isUpdatable() const { return m_updatable; }
    void setDepth(std::int32_t _depth) { m_depth = _depth; }
    std::int32_t getDepth() const { return m_depth; }
    void setRemoveRequested(bool _requested) { m_removeRequested = _requested; }
    bool isRemoveRequested() const { return m_removeRequested; }
    void setDeleteOnRemove(bool _delete) { m_deleteOnRemove = _delete; }
    bool isDeleteOnRemove() const { return m_deleteOnRemove; }
    void setScriptPosition(const velkp::Vector2<float>& _position) { m_scriptPosition = _position; }
    velkp::Vector2<float> getScriptPosition() const { return m_scriptPosition; }
    void setReferencePoint(const velkp::Vector2<float>& _point) { m_referencePoint = _point; }
    velkp::Vector2<float> getReferencePoint() const { return m_referencePoint; }
    void setUserFlag(bool _flag) { m_userFlag = _flag; }
    void toggleUserFlag() { m_userFlag = !m_userFlag; }
    bool getUserFlag() const { return m_userFlag; }
    void setUserValue(std::int32_t _value) { m_userValue = _value; }
    std::int32_t getUserValue() const { return m_userValue; }
    void setActivateHook(GraphicHook _hook) { m_activateHook = _hook; }
    void setStepHook(GraphicHook _hook) { m_stepHook = _hook; }
    bool hasStepHook() const { return m_stepHook != nullptr; }
    void setDeactivateHook(GraphicHook _hook) { m_deactivateHook = _hook; }

    // The property block lines of _drawable (this graphic's own drawable).
    void writeProperties(std::ostream& _out, const sf::Drawable* _drawable) const;
    // Reads property lines from _token (the first key, already read) until
    // the word "}" or the end of the input; _token then holds "}".
    void readProperty(std::istream& _in, sf::Drawable* _drawable, std::string& _token);

    // Shared by the drawables' setPosition and getPosition.
    void setPositionIn(sf::Transformable& _transform, const velkp::Vector2<float>& _position,
                       std::int32_t _basis);
    velkp::Vector2<float> getPositionIn(const sf::Transformable& _transform, std::int32_t _basis) const;

    // Whether DepthLess takes this graphic's depth (sprites and shapes).
    bool isDepthSorted() const { return m_depthSorted; }

protected:
    void setDepthSorted(bool _sorted) { m_depthSorted = _sorted; }
    // The "origin" line of a property block: the transform's origin.
    virtual void setScriptOrigin(const velkp::Vector2<float>& _origin);

private:
    std::int32_t m_blendMode;
    bool m_active;
    bool m_removeRequested;
    bool m_deleteOnRemove;
    std::int32_t m_depth;
    bool m_userFlag;
    sf::Transformable* m_parent;
    MapLayer* m_layer;
    bool m_visible;
    velkp::Vector2<float> m_referencePoint;
    bool m_updatable;
    velkp::Vector2<float> m_scriptPosition;
    std::int32_t m_userValue;
    GraphicHook m_activateHook;
    GraphicHook m_stepHook;
    GraphicHook m_deactivateHook;
    bool m_depthSorted;
};

using velkp::readVector2;
using velkp::writeVector2;

// Draw order inside a layer: the depth of sprites and shapes, 0 for others.
struct DepthLess {
    bool operator()(const sf::Drawable* _first, const sf::Drawable* _second) const;
};

} // namespace velko

#endif
