#ifndef VELKO_GRAPHIC_SHAPE_H
#define VELKO_GRAPHIC_SHAPE_H

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <vector>

#include <SFML/Graphics/Shape.hpp>

#include "velko/graphic/color.h"
#include "velko/graphic/graphic.h"
#include "velkp/maths/circle.h"
#include "velkp/maths/convex.h"
#include "velkp/maths/geomshape.h"

namespace velko {

// A polygon drawn as a triangle fan around its origin, one colour per point,
// with an optional one-pixel outline through the points.
class Shape : public sf::Shape, public Graphic {
public:
    Shape();
    // Copies the points, colours and flags; the graphic part is new.
    Shape(const Shape& _other);
    // Copies the transform, colours and outline thickness; no points.
    explicit Shape(const sf::Shape& _shape);
    // A null pointer gives an empty shape.
    explicit Shape(const velkp::GeomShape<float>* _shape);
    explicit Shape(const velkp::GeomShape<float>& _shape);
    explicit Shape(const velkp::Circle<float>& _circle);
    // A two-point convex becomes a quad two units wide.
    explicit Shape(const velkp::Convex<float>& _convex);
    Shape& operator=(const Shape& _other);
    ~Shape() override;

    using sf::Shape::getPosition;
    using sf::Shape::setPosition;

    std::size_t getPointCount() const override;
    // (0, 0) for an index out of range.
    sf::Vector2f getPoint(std::size_t _index) const override;
    // Ignored for an index out of range.
    void setPoint(unsigned _index, float _x, float _y);
    void addPoint(float _x, float _y);
    void addPoint(float _x, float _y, const Color& _color);

    // Raises the position-set event with _position before storing it.
    void setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis);
    velkp::Vector2<float> getPosition(std::int32_t _basis) const;

    void setPointColor(std::int32_t _index, const Color& _color);
    void setPointOutlineColor(std::int32_t _index, const Color& _color);
    // The point's own colour, else the centre colour.
    Color getPointColor(std::int32_t _index) const;
    Color getPointOutlineColor(std::int32_t _index) const;

    void setFillEnabled(bool _enabled) { m_fillEnabled = _enabled; }
    bool isFillEnabled() const { return m_fillEnabled; }
    // Also sets the media library's outline thickness to 1 or 0.
    void setOutlineEnabled(bool _enabled);
    bool isOutlineEnabled() const { return m_outlineEnabled; }
    void setCenterColor(const Color& _color) { m_centerColor = _color; }
    Color getCenterColor() const { return m_centerColor; }
    void setCenterOutlineColor(const Color& _color) { m_centerOutlineColor = _color; }
    Color getCenterOutlineColor() const { return m_centerOutlineColor; }

    void setScale(float _x, float _y) override;
    void setScale(const velkp::Vector2<float>& _scale) override;
    void move(float _dx, float _dy) override;
    void move(const velkp::Vector2<float>& _offset) override;
    // The points in the shape's own coordinates; null without points.
    tools::SharedPtr<velkp::Convex<float>> getBounds() const override;
    void updateAnimation() override;
    void onActivate() override;

    Shape* clone() const override;
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;

private:
    // Steps the graphic, then draws the fan and the outline strip.
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;
    void setCirclePoints(float _radius);
    void setLineQuad(const velkp::Vector2<float>& _a, const velkp::Vector2<float>& _b, float _halfScale);
    void fromGeomShape(const velkp::GeomShape<float>& _shape);

    bool m_fillEnabled;
    bool m_outlineEnabled;
    std::vector<sf::Vector2f> m_points;
    std::map<std::int32_t, Color> m_pointColors;
    std::map<std::int32_t, Color> m_pointOutlineColors;
    Color m_centerColor;
    Color m_centerOutlineColor;

    friend std::istream& readShape(std::istream& _in, Shape& _shape);
    friend std::ostream& writeShape(std::ostream& _out, const Shape& _shape);
    friend Shape* createLineShape(float, float, float, float, float, const Color*);
    friend Shape* createCircleShape(float, float, float, const Color*, bool);
};

// The script form: type word, braces, id, points, flags and properties.
std::ostream& writeShape(std::ostream& _out, const Shape& _shape);
// Reads a shape body up to its "}" (or the end of the input).
std::istream& readShape(std::istream& _in, Shape& _shape);

// A quad one unit wide from (x1, y1) to (x2, y2); a positive width sets
// its full width and a colour sets its centre colours.
Shape* createLineShape(float _x1, float _y1, float _x2, float _y2, float _width, const Color* _color);
// 41 points around (0, 0), moved to (x, y); *_color becomes the media
// library's fill colour only.
Shape* createCircleShape(float _x, float _y, float _radius, const Color* _color, bool _fill);
// Corners (0, 0), (w, 0), (w, h), (0, h), moved to (x, y).
Shape* createRectangleShape(float _x, float _y, float _width, float _height, const Color& _color,
                            const Color& _outlineColor, bool _fill);

} // namespace velko

#endif
