/*
 * A drawable polygon that keeps its own points and colours and uses sf::Shape for the transform.
 * Constructors and the create functions at the end fill m_points, in local coordinates that the
 * transform then places. draw() turns them into a filled fan and an outline strip, taking the
 * centre colours for points without their own. writeShape() and readShape() store and restore the
 * shape as a script block.
 */
#include "velko/graphic/shape.h"

#include <string>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include "utils/utils.h"

namespace velko {

namespace {

const Color kWhite(255, 255, 255, 255);
// Belongs together with the step below: points times step must make 360 degrees, or the circle
// does not close evenly.
const int kCirclePoints = 41;
const float kCircleStep = 360.0f / 41.0f;

} // namespace

Shape::Shape()
    : m_fillEnabled(true), m_outlineEnabled(true), m_centerColor(kWhite), m_centerOutlineColor(kWhite)
{
    setDepthSorted(true);
}

Shape::Shape(const Shape& _other)
    : sf::Shape(_other), Graphic(), m_fillEnabled(_other.m_fillEnabled), m_outlineEnabled(_other.m_outlineEnabled),
      m_points(_other.m_points), m_pointColors(_other.m_pointColors),
      m_pointOutlineColors(_other.m_pointOutlineColors), m_centerColor(_other.m_centerColor),
      m_centerOutlineColor(_other.m_centerOutlineColor)
{
    // The Graphic base is built afresh here and not copied, so depth sorting has to be switched on
    // again.
    setDepthSorted(true);
}

Shape::Shape(const sf::Shape& _shape) : Shape()
{
    setPosition(_shape.getPosition());
    setRotation(_shape.getRotation());
    setScale(_shape.getScale().x, _shape.getScale().y);
    setOrigin(_shape.getOrigin());
    setFillColor(_shape.getFillColor());
    setOutlineColor(_shape.getOutlineColor());
    setOutlineThickness(_shape.getOutlineThickness());
}

// A null shape gives a Shape without points.
Shape::Shape(const velkp::GeomShape<float>* _shape) : Shape()
{
    if (_shape)
        fromGeomShape(*_shape);
}

Shape::Shape(const velkp::GeomShape<float>& _shape) : Shape()
{
    fromGeomShape(_shape);
}

Shape::Shape(const velkp::Circle<float>& _circle) : Shape()
{
    const float radius = _circle.getRadius();
    // A circle without radius is drawn with radius 2 so that it remains visible.
    setCirclePoints(radius == 0.0f ? 2.0f : radius);
    setPosition(_circle.getCenter().x, _circle.getCenter().y);
}

Shape::Shape(const velkp::Convex<float>& _convex) : Shape()
{
    const auto& points = _convex.getPointList();
    // Two points enclose no area, so they become a thin quad, here 2 units wide.
    if (points.size() == 2) {
        setLineQuad(velkp::Vector2<float>(points[0].x, points[0].y),
                    velkp::Vector2<float>(points[1].x, points[1].y), 1.0f);
    } else {
        for (const auto& point : points)
            m_points.emplace_back(point.x, point.y);
    }
    setPosition(_convex.getCenter().x, _convex.getCenter().y);
}

Shape& Shape::operator=(const Shape& _other)
{
    if (this == &_other)
        return *this;
    sf::Shape::operator=(_other);
    Graphic::operator=(_other);
    m_fillEnabled = _other.m_fillEnabled;
    m_outlineEnabled = _other.m_outlineEnabled;
    m_points = _other.m_points;
    m_pointColors = _other.m_pointColors;
    m_pointOutlineColors = _other.m_pointOutlineColors;
    m_centerColor = _other.m_centerColor;
    m_centerOutlineColor = _other.m_centerOutlineColor;
    return *this;
}

Shape::~Shape()
{
    m_pointColors.clear();
    m_pointOutlineColors.clear();
}

// Appends the points of a circle, a two-point line or a convex shape. Another kind of shape adds
// no points and just sets the position. The line quad is 1 unit wide here.
void Shape::fromGeomShape(const velkp::GeomShape<float>& _shape)
{
    // The point accessors of the geometric shapes are not const.
    velkp::GeomShape<float>& shape = const_cast<velkp::GeomShape<float>&>(_shape);
    if (shape.isCircle()) {
        const float radius = shape.getRadius();
        setCirclePoints(radius == 0.0f ? 2.0f : radius);
    } else if (shape.isConvex() && shape.getPointCount() == 2) {
        setLineQuad(velkp::Vector2<float>(shape.getPoint(0).x, shape.getPoint(0).y),
                    velkp::Vector2<float>(shape.getPoint(1).x, shape.getPoint(1).y), 0.5f);
    } else if (shape.isConvex()) {
        for (int i = 0; i < shape.getPointCount(); ++i)
            m_points.emplace_back(shape.getPoint(i).x, shape.getPoint(i).y);
    }
    setPosition(shape.getCenter().x, shape.getCenter().y);
}

// Adds to the existing points without clearing them, so it expects an empty shape. The points lie
// around the local origin; the caller places the circle with the position.
void Shape::setCirclePoints(float _radius)
{
    const velkp::Vector2<float> start(0.0f, _radius);
    float angle = 0.0f;
    for (int i = 0; i < kCirclePoints; ++i) {
        // The angle grows before its first use, so the first point lies at about 8.78 degrees and
        // the last one at a full turn.
        angle += kCircleStep;
        velkp::Vector2<float> point = start.getRotated(angle);
        m_points.emplace_back(point.getX(), point.getY());
    }
}

// Widens a line into a quad by moving both ends sideways by _halfScale, so the full width is twice
// that value. From (0, 0) to (10, 0) with 0.5, the corners lie at x 0 and 10 and y 0.5 and -0.5.
// They are added in order around the quad, as the fan and the outline need.
void Shape::setLineQuad(const velkp::Vector2<float>& _a, const velkp::Vector2<float>& _b, float _halfScale)
{
    velkp::Vector2<float> normal = (_b - _a).getNormal();
    normal.normalize();
    const velkp::Vector2<float> half = normal * _halfScale;
    const velkp::Vector2<float> corners[4] = {_a + half, _b + half, _b - half, _a - half};
    for (const auto& corner : corners)
        m_points.emplace_back(corner.getX(), corner.getY());
}

std::size_t Shape::getPointCount() const
{
    return m_points.size();
}

// An index past the end gives (0, 0) instead of failing.
sf::Vector2f Shape::getPoint(std::size_t _index) const
{
    return _index < m_points.size() ? m_points[_index] : sf::Vector2f(0.0f, 0.0f);
}

void Shape::setPoint(unsigned _index, float _x, float _y)
{
    if (_index < m_points.size())
        m_points[_index] = sf::Vector2f(_x, _y);
}

void Shape::addPoint(float _x, float _y)
{
    m_points.emplace_back(_x, _y);
}

void Shape::addPoint(float _x, float _y, const Color& _color)
{
    m_points.emplace_back(_x, _y);
    // The index is that of the point just added, hence the size minus one.
    setPointColor(static_cast<std::int32_t>(m_points.size()) - 1, _color);
}

void Shape::setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis)
{
    setPositionIn(*this, _position, _basis);
}

velkp::Vector2<float> Shape::getPosition(std::int32_t _basis) const
{
    return getPositionIn(*this, _basis);
}

// The index is not compared with the number of points: a colour may be set before its point exists
// and applies once it does.
void Shape::setPointColor(std::int32_t _index, const Color& _color)
{
    m_pointColors[_index] = _color;
}

void Shape::setPointOutlineColor(std::int32_t _index, const Color& _color)
{
    m_pointOutlineColors[_index] = _color;
}

Color Shape::getPointColor(std::int32_t _index) const
{
    auto found = m_pointColors.find(_index);
    return found == m_pointColors.end() ? m_centerColor : found->second;
}

Color Shape::getPointOutlineColor(std::int32_t _index) const
{
    auto found = m_pointOutlineColors.find(_index);
    return found == m_pointOutlineColors.end() ? m_centerOutlineColor : found->second;
}

// Overwrites the outline thickness with 1 or 0, so a custom thickness has to be set after this
// call.
void Shape::setOutlineEnabled(bool _enabled)
{
    setOutlineThickness(_enabled ? 1.0f : 0.0f);
    m_outlineEnabled = _enabled;
}

void Shape::setScale(float _x, float _y)
{
    sf::Shape::setScale(_x, _y);
}

void Shape::setScale(const velkp::Vector2<float>& _scale)
{
    sf::Shape::setScale(_scale.getX(), _scale.getY());
}

void Shape::move(float _dx, float _dy)
{
    sf::Shape::move(_dx, _dy);
}

void Shape::move(const velkp::Vector2<float>& _offset)
{
    sf::Shape::move(_offset.getX(), _offset.getY());
}

// The bounds are the raw points, without position, rotation or scale. A shape without points gives
// an empty pointer.
tools::SharedPtr<velkp::Convex<float>> Shape::getBounds() const
{
    if (m_points.empty())
        return tools::SharedPtr<velkp::Convex<float>>();
    std::vector<velkp::Point<float>> points;
    points.reserve(m_points.size());
    for (const sf::Vector2f& point : m_points) {
        velkp::Point<float> p;
        p.x = point.x;
        p.y = point.y;
        points.push_back(p);
    }
    return tools::SharedPtr<velkp::Convex<float>>(new velkp::Convex<float>(points));
}

void Shape::updateAnimation() {}

void Shape::onActivate() {}

Shape* Shape::clone() const
{
    return new Shape(*this);
}

std::ostream& Shape::write(std::ostream& _out) const
{
    return writeShape(_out, *this);
}

std::istream& Shape::read(std::istream& _in)
{
    return readShape(_in, *this);
}

void Shape::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    Shape* self = const_cast<Shape*>(this);
    // Runs before the visibility test, so a hidden shape is stepped as well.
    self->step();
    if (!isVisible())
        return;
    // Replaces the blend mode and texture passed by the caller; just the caller's transform is
    // built upon.
    _states.blendMode = toSfBlendMode(getBlendMode());
    _states.texture = nullptr;
    const std::size_t count = m_points.size();
    // Scratch arrays kept between draws; drawing happens on the main thread.
    static thread_local std::vector<sf::Vertex> fan;
    static thread_local std::vector<sf::Vertex> strip;
    // Colours by reference: the engine colour is a script object, costly to copy.
    auto colorOf = [](const std::map<std::int32_t, Color>& _colors, std::int32_t _index,
                      const Color& _fallback) -> const sf::Color& {
        if (_colors.empty())
            return _fallback;
        auto found = _colors.find(_index);
        return found == _colors.end() ? _fallback : found->second;
    };
    if (m_fillEnabled) {
        // Vertex 0 stays at the local origin and carries the centre colour, so the points should
        // surround the origin or touch it. The last vertex repeats the first point to close the
        // fan: 4 points give 6 vertices and 4 triangles.
        fan.assign(count + 2, sf::Vertex());
        fan[0].color = m_centerColor;
        for (std::size_t i = 0; i < count; ++i) {
            fan[i + 1].position = m_points[i];
            fan[i + 1].color = colorOf(m_pointColors, static_cast<std::int32_t>(i), m_centerColor);
        }
        fan[count + 1] = count > 0 ? fan[1] : sf::Vertex();
    }
    if (m_outlineEnabled) {
        // One vertex more than there are points, so the line returns to its start. The strip is
        // made of plain lines and does not use the outline thickness.
        strip.assign(count + 1, sf::Vertex());
        for (std::size_t i = 0; i < count; ++i) {
            strip[i].position = m_points[i];
            strip[i].color = colorOf(m_pointOutlineColors, static_cast<std::int32_t>(i), m_centerOutlineColor);
        }
        if (count > 0) {
            strip[count].position = m_points[0];
            strip[count].color = strip[0].color;
        }
    }
    // Combined on the right, so the points go through the shape's own transform first and then the
    // caller's.
    _states.transform *= getTransform();
    if (m_fillEnabled)
        _target.draw(fan.data(), fan.size(), sf::TriangleFan, _states);
    if (m_outlineEnabled)
        _target.draw(strip.data(), strip.size(), sf::LineStrip, _states);
}

std::ostream& writeShape(std::ostream& _out, const Shape& _shape)
{
    _out << "\t\t\tShape\n\t\t\t{\n";
    _out << static_cast<const Identifiable&>(_shape);
    for (std::size_t i = 0; i < _shape.m_points.size(); ++i) {
        const sf::Vector2f& point = _shape.m_points[i];
        _out << "\t\t\t\tGraphicPoint " << i << '\n';
        _out << "\t\t\t\t{ \n";
        _out << "\t\t\t\t\tposition ";
        writeVector2(_out, velkp::Vector2<float>(point.x, point.y)) << '\n';
        _out << "\t\t\t\t\tcolor ";
        // Each point gets the colour of the whole shape; colours set for single points are not
        // written.
        writeColor(_out, _shape.getFillColor()) << '\n';
        _out << "\t\t\t\t\toutlineColor ";
        writeColor(_out, _shape.m_centerOutlineColor) << '\n';
        _out << "\t\t\t\t}\n";
    }
    _out << "\t\t\t\tenableFill " << (_shape.m_fillEnabled ? "1" : "0") << '\n';
    _out << "\t\t\t\tenableOutline " << (_shape.m_outlineEnabled ? "1" : "0") << '\n';
    // Must come last: readShape() hands over to readProperty() at the first key it does not know
    // and then returns.
    _shape.writeProperties(_out, &_shape);
    return _out << "\t\t\t}\n";
}

// Reads the keys written by writeShape(). Points are appended to those the shape already has.
std::istream& readShape(std::istream& _in, Shape& _shape)
{
    std::string key;
    // Set when the next key has already been taken from the stream, so the loop must not read
    // another.
    bool pending = false;
    while (pending || _in >> key) {
        pending = false;
        if (key == "id") {
            // The writer puts the identity line first; it is no property.
            std::string id;
            if (_in >> id)
                _shape.setParameter(key, id);
        } else if (key == "thickness") {
            std::string word;
            _in >> word;
            // Starts from the present value, so text that is no number changes nothing.
            float thickness = _shape.getOutlineThickness();
            if (tools::fromString(thickness, word, std::dec))
                _shape.setOutlineThickness(thickness);
        } else if (key == "GraphicPoint") {
            std::string number;
            std::string brace;
            _in >> number >> brace;
            if (!_in) {
                tools::warnTruncatedScript(_in);
                break;
            }
            if (brace != "{") {
                tools::logError("Error while loading Shape : invalid syntax near %s, '{' missing\n", key.c_str());
                // The word read in place of "{" is the next key.
                key = brace;
                pending = true;
                continue;
            }
            velkp::Vector2<float> position;
            std::string token;
            bool closed = false;
            // Words other than the known ones are skipped up to the closing brace.
            while (_in >> token) {
                if (token == "}") {
                    closed = true;
                    break;
                }
                if (token == "position") {
                    readVector2(_in, position);
                } else if (token == "color" || token == "outlineColor") {
                    // The colours are read to move the stream past them and then discarded.
                    sf::Color dropped;
                    readColor(_in, dropped);
                }
            }
            // Points are added in reading order; the number after "GraphicPoint" is not used. A
            // block cut off by the end of the stream still adds its point before reading stops.
            _shape.addPoint(position.getX(), position.getY());
            if (!closed) {
                tools::warnTruncatedScript(_in);
                break;
            }
        } else if (key == "enableFill") {
            bool flag = true;
            _in >> tools::asScript(flag);
            _shape.setFillEnabled(flag);
        } else if (key == "enableOutline") {
            bool flag = true;
            _in >> tools::asScript(flag);
            // This also resets the thickness to 1 or 0, so a "thickness" key takes effect just
            // when it follows this one.
            _shape.setOutlineEnabled(flag);
        } else {
            _shape.readProperty(_in, &_shape, key);
            return _in;
        }
    }
    return _in;
}

Shape* createLineShape(float _x1, float _y1, float _x2, float _y2, float _width, const Color* _color)
{
    Shape* shape = new Shape();
    shape->setLineQuad(velkp::Vector2<float>(_x1, _y1), velkp::Vector2<float>(_x2, _y2),
                       _width > 0.0f ? _width / 2.0f : 0.5f);
    if (_color) {
        shape->setCenterColor(*_color);
        shape->setCenterOutlineColor(*_color);
    }
    return shape;
}

// The points lie around the origin and the position moves them to the centre. The radius is used
// as it is, so 0 puts all points on the centre. The caller owns the shape.
Shape* createCircleShape(float _x, float _y, float _radius, const Color* _color, bool _fill)
{
    Shape* shape = new Shape();
    shape->setCirclePoints(_radius);
    shape->sf::Shape::setPosition(_x, _y);
    shape->setFillEnabled(_fill);
    if (_color)
        shape->setFillColor(*_color);
    return shape;
}

Shape* createRectangleShape(float _x, float _y, float _width, float _height, const Color& _color,
                            const Color& _outlineColor, bool _fill)
{
    Shape* shape = new Shape();
    shape->sf::Shape::setPosition(_x, _y);
    shape->setFillEnabled(_fill);
    // The corners start at the position and go around the rectangle. The first one coincides with
    // the fan's centre, so two of the four triangles are empty and the other two fill the area.
    shape->addPoint(0.0f, 0.0f);
    shape->addPoint(_width, 0.0f);
    shape->addPoint(_width, _height);
    shape->addPoint(0.0f, _height);
    shape->setCenterColor(_color);
    shape->setCenterOutlineColor(_outlineColor);
    return shape;
}

} // namespace velko
