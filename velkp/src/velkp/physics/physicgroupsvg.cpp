/*
 * Turns the shapes of an SVG drawing into static colliders of the group, and writes the group's
 * convex members back into the drawing. An import collects the matching elements, brings their
 * coordinates to one convex shape or a chain of segments, and adds each as a member marked as
 * coming from a drawing. A save runs the same collecting walk to remove what an import would take,
 * then appends one element for each member it can draw. Both directions depend on that walk and on
 * the filter text in the ids, so a change to either must suit both.
 */
#include "velkp/physics/physicgroup.h"

#include "velkp/maths/convex.h"
#include "velkp/maths/segment.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"

#include "platform/filesystem.h"
#include "utils/loghook.h"
#include "utils/xmlfile.h"

#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace velkp {

namespace {

// Longest points text read: a drawing's outline, not a data dump.
constexpr std::size_t kMaxPointsText = 1 << 20;

// The import rectangle: (0, 0) to (width, height).
struct Bounds {
    // These sizes stand when the drawing gives none that can be read.
    float width = 1900.0f;
    float height = 1900.0f;
};

// The leading number of a size text cut before "px"; false when there is none.
bool readSize(const char* _text, float& _value)
{
    // "800px" is cut to "800" before it is read. On failure the caller's value is left alone,
    // which keeps the default size.
    std::string text(_text);
    const std::string::size_type px = text.find("px");
    if (px != std::string::npos)
        text.erase(px);
    std::istringstream in(text);
    float value = 0.0f;
    if (!(in >> value) || !std::isfinite(value))
        return false;
    _value = value;
    return true;
}

Bounds boundsOf(const TiXmlElement* _root)
{
    Bounds bounds;
    const char* width = _root->Attribute("width");
    const char* height = _root->Attribute("height");
    // Both attributes must be there: a root with a width alone keeps 1900 by 1900. With both, each
    // is read on its own, so "800px" and an empty height give 800 by 1900.
    if (width && height) {
        readSize(width, bounds.width);
        readSize(height, bounds.height);
    }
    return bounds;
}

// Cut toward zero to a whole number, held within the int range.
int wholePixel(float _value)
{
    // Written as a negated test so that NaN, which fails every comparison, lands here too and
    // gives the lowest int instead of reaching the cast.
    if (!(_value > -2147483520.0f))
        return _value > 0.0f ? 2147483647 : -2147483647 - 1;
    // 2147483520 is the largest float below 2 to the power 31. Casting a float outside the int
    // range is undefined, so larger values are caught before the cast.
    if (_value > 2147483520.0f)
        return 2147483647;
    return static_cast<int>(_value);
}

// A missing, unreadable or infinite attribute counts as 0.
float attributeOr0(const TiXmlElement* _element, const char* _name)
{
    float value = 0.0f;
    if (_element->QueryFloatAttribute(_name, &value) != TIXML_SUCCESS || !std::isfinite(value))
        return 0.0f;
    return value;
}

// Unlike isspace, this does not depend on the locale and takes negative char values, which bytes
// of UTF-8 text may have.
bool isSeparator(char _c)
{
    return _c == ',' || _c == ' ' || _c == '\t' || _c == '\n' || _c == '\r' || _c == '\f' || _c == '\v';
}

// The numbers of a points text, separated by commas and white space; false
// for a text that is not such a list or holds an odd count.
bool readNumbers(const std::string& _text, std::vector<float>& _numbers)
{
    if (_text.size() > kMaxPointsText)
        return false;
    const char* cursor = _text.c_str();
    const char* end = cursor + _text.size();
    while (cursor < end) {
        if (isSeparator(*cursor)) {
            ++cursor;
            continue;
        }
        char* after = nullptr;
        errno = 0;
        const float value = std::strtof(cursor, &after);
        // No progress means that no number starts here; going on would repeat the same place
        // forever. The last test refuses "10-20", where the number ends at a sign rather than a
        // separator. A number too large for a float comes back infinite and is refused as well.
        if (after == cursor || !std::isfinite(value) || (after < end && !isSeparator(*after)))
            return false;
        _numbers.push_back(value);
        cursor = after;
    }
    // An empty text passes with no numbers; loadSvgPoints then skips it for having no size.
    return _numbers.size() % 2 == 0;
}

// The walk of the import: the elements it would read, in order.
void collectImported(TiXmlElement* _root, const std::string& _filter, std::vector<TiXmlElement*>& _found)
{
    TiXmlElement* current = _root->FirstChildElement();
    // Levels gone down below the root's children, which is how far the walk may climb back.
    int depth = 0;
    while (current) {
        const char* display = current->Attribute("display");
        // A hidden element met here is stepped over with everything beneath it, since only this
        // branch goes down.
        if (!display || std::string(display) != "none") {
            if (current->ValueStr() == "g") {
                // Down the first children; text or a comment stops the descent.
                while (current->FirstChild() && current->FirstChild()->ToElement()) {
                    current = current->FirstChild()->ToElement();
                    ++depth;
                }
            }
            const std::string name = current->ValueStr();
            const char* id = current->Attribute("id");
            // The filter may stand anywhere in the id: "collider" matches "my_collider_3". An
            // element without an id is never taken.
            if ((name == "polygon" || name == "polyline" || name == "line" || name == "rect") && id &&
                std::string(id).find(_filter) != std::string::npos)
                _found.push_back(current);
        }
        TiXmlElement* next = current->NextSiblingElement();
        // At the end of a list of siblings the walk climbs until an ancestor has a next one. For
        // the last polygon of a group under the root, depth goes from 1 to 0 and the walk goes on
        // after the group. At depth 0 it ends, so the root's own siblings are not visited.
        while (!next && depth >= 1) {
            --depth;
            TiXmlNode* parent = current->Parent();
            current = parent ? parent->ToElement() : nullptr;
            if (!current)
                break;
            next = current->NextSiblingElement();
        }
        current = next;
    }
}

} // namespace

// Takes over the shape and deletes it, so callers pass one made with new and do not use it again.
void PhysicGroup::addSvgCollider(GeomShape<float>* _shape)
{
    ColliderObject* collider = new ColliderObject(new BoundingConvex(*_shape));
    delete _shape;
    // The mark keeps the member out of the object list that write makes; without it, loading the
    // written group would add the shape twice, once from the list and once from the drawing.
    collider->setFromSvg(true);
    collider->setActive(true);
    collider->setStatic(true);
    collider->setLinearDamping(1.0f);
    addObject(collider);
}

// The ends are stored relative to the middle, which becomes the centre: from (10, 20) to (30, 20)
// the centre is (20, 20) and the ends are (-10, 0) and (10, 0).
void PhysicGroup::addSvgSegment(const Vector2<float>& _from, const Vector2<float>& _to)
{
    const Point<float> middle((_from.getX() + _to.getX()) / 2.0f, (_from.getY() + _to.getY()) / 2.0f);
    Segment<float>* segment =
        new Segment<float>(Point<float>(_from.getX() - middle.x, _from.getY() - middle.y),
                           Point<float>(_to.getX() - middle.x, _to.getY() - middle.y));
    segment->setCenter(PoundedPoint<float>(middle, 2.0f));
    addSvgCollider(segment);
}

// False means that the document could not be loaded or has no root; a drawing without a matching
// element still answers true. Members of an earlier import stay, so a second call for the same
// drawing adds its shapes again.
bool PhysicGroup::loadSvg(const std::string& _file, const std::string& _filter)
{
    TiXmlDocument document;
    if (!tools::loadXmlFile(document, _file))
        return false;
    TiXmlElement* root = document.RootElement();
    if (!root)
        return false;
    const Bounds bounds = boundsOf(root);
    std::vector<TiXmlElement*> elements;
    collectImported(root, _filter, elements);
    for (TiXmlElement* element : elements) {
        const std::string name = element->ValueStr();
        if (name == "polygon" || name == "polyline") {
            const char* points = element->Attribute("points");
            if (points)
                loadSvgPoints(points, bounds.width, bounds.height, name == "polygon");
        } else if (name == "line") {
            const Vector2<float> from(attributeOr0(element, "x1"), attributeOr0(element, "y1"));
            const Vector2<float> to(attributeOr0(element, "x2"), attributeOr0(element, "y2"));
            // A line whose ends coincide has no length and makes no collider.
            if (!(to - from).isNull())
                addSvgSegment(from, to);
        } else {
            float width = 0.0f;
            float height = 0.0f;
            if (element->QueryFloatAttribute("width", &width) != TIXML_SUCCESS ||
                element->QueryFloatAttribute("height", &height) != TIXML_SUCCESS || !std::isfinite(width) ||
                !std::isfinite(height))
                continue;
            const float x = attributeOr0(element, "x");
            const float y = attributeOr0(element, "y");
            // A rect goes through the same text path as a polygon, and so gets the same clamping
            // and checks. With x 10, y 20, width 30 and height 40 the text is "10,20 40,20 40,60
            // 10,60 ".
            std::ostringstream corners;
            corners << x << ',' << y << ' ' << x + width << ',' << y << ' ' << x + width << ',' << y + height << ' '
                    << x << ',' << y + height << ' ';
            loadSvgPoints(corners.str(), bounds.width, bounds.height, true);
        }
    }
    return true;
}

void PhysicGroup::loadSvgPoints(const std::string& _text, float _width, float _height, bool _closed)
{
    std::vector<float> numbers;
    if (!readNumbers(_text, numbers)) {
        tools::logWarning("Warning : svg points \"%.40s\" are not pairs of numbers, the element is skipped.\n",
                          _text.c_str());
        return;
    }
    std::vector<Point<float>> points;
    // Points outside the import rectangle are moved to its edge: with a width of 1900, an x of
    // 2000 becomes 1900 and one of -5 becomes 0. This may make neighbours coincide, so the steps
    // are worked out from the clamped points.
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.emplace_back(std::fmin(std::fmax(numbers[i], 0.0f), _width),
                            std::fmin(std::fmax(numbers[i + 1], 0.0f), _height));
    // The steps the segment path takes: from each point to the next, and
    // from the last of three or more back to the first; a shorter step is
    // none. A list without any has no size, whatever its path would make.
    std::vector<std::pair<Vector2<float>, Vector2<float>>> steps;
    auto step = [&steps](const Point<float>& _from, const Point<float>& _to) {
        const Vector2<float> from(_from);
        const Vector2<float> to(_to);
        if (!(to - from).isNull())
            steps.emplace_back(from, to);
    };
    for (std::size_t i = 1; i < points.size(); ++i)
        step(points[i - 1], points[i]);
    // With two points the way back would only repeat the single segment.
    if (points.size() > 2)
        step(points.back(), points.front());
    if (steps.empty()) {
        tools::logWarning("Warning : svg points \"%.40s\" have no size, the element is skipped.\n", _text.c_str());
        return;
    }
    // A closed convex outline becomes one collider. Any other list becomes a collider for each
    // step, so a concave polygon is a ring of segments.
    if (_closed && GeomShape<float>::isConvex(points)) {
        Convex<float>* convex = new Convex<float>(points);
        // The barycentre is taken before the points move, then becomes the shape's centre while
        // the points are made relative to it. For the rect corners (10, 20) to (40, 60) it is (25,
        // 40), and the first corner becomes (-15, -20).
        const PoundedPoint<float> center = convex->computeBarycenter();
        convex->translatePoints(Vector2<float>(-center.x, -center.y));
        convex->setCenter(PoundedPoint<float>(center.x, center.y, 1.0f));
        addSvgCollider(convex);
        return;
    }
    for (const auto& segment : steps)
        addSvgSegment(segment.first, segment.second);
}

// Only the first recorded source is written, over the file it names. Without a source, or when
// that file cannot be loaded, nothing is written and the answer is false.
bool PhysicGroup::saveSvg() const
{
    if (m_svgSources.empty())
        return false;
    const std::string& source = m_svgSources.front();
    const std::string::size_type blank = source.find(' ');
    const std::string file = source.substr(0, blank);
    const std::string filter = blank == std::string::npos ? std::string() : source.substr(blank + 1);
    TiXmlDocument document;
    if (!tools::loadXmlFile(document, file))
        return false;
    TiXmlElement* root = document.RootElement();
    if (!root)
        return false;
    // What the import would take goes, so that a save and load adds nothing.
    std::vector<TiXmlElement*> imported;
    collectImported(root, filter, imported);
    // RemoveChild deletes the element, so the walk has to be finished before this loop. It never
    // goes below an element it collects, so no removal frees another one of the list.
    for (TiXmlElement* element : imported)
        element->Parent()->RemoveChild(element);
    // A second pass over the root's direct children takes whatever else carries the filter in its
    // id, of any kind and hidden or not, a group going with all its content.
    for (TiXmlElement* child = root->FirstChildElement(); child;) {
        // Read before the removal, which would delete the child it is read from.
        TiXmlElement* next = child->NextSiblingElement();
        const char* id = child->Attribute("id");
        if (id && std::string(id).find(filter) != std::string::npos)
            root->RemoveChild(child);
        child = next;
    }
    int count = 0;
    for (const ObjectMap::value_type& entry : m_objects) {
        // Members of another bounding kind, such as circles, have no element here and are left out
        // of the drawing.
        const BoundingConvex* shape = dynamic_cast<const BoundingConvex*>(entry.second->getBoundingShape());
        if (!shape || !shape->getShape())
            continue;
        std::vector<Vector2<float>> points;
        shape->getWorldPoints(points);
        // The id contains the filter, so the next import finds the element. Only members written
        // are counted, which gives "collider_0_", "collider_1_" and so on without gaps.
        const std::string id = filter + "_" + std::to_string(count) + "_";
        if (points.size() == 2) {
            TiXmlElement line("line");
            line.SetAttribute("id", id);
            line.SetAttribute("x1", wholePixel(points[0].getX()));
            line.SetAttribute("y1", wholePixel(points[0].getY()));
            line.SetAttribute("x2", wholePixel(points[1].getX()));
            line.SetAttribute("y2", wholePixel(points[1].getY()));
            // The document stores a copy, so the local element may end with this block.
            root->InsertEndChild(line);
        } else {
            std::ostringstream text;
            for (const Vector2<float>& point : points)
                text << point.getX() << ',' << point.getY() << ' ';
            TiXmlElement polygon("polygon");
            polygon.SetAttribute("id", id);
            polygon.SetAttribute("points", text.str());
            root->InsertEndChild(polygon);
        }
        ++count;
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return platform::writeFileAtomically(file, printer.Str());
}

} // namespace velkp
