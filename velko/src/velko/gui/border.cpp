/*
 * Draws the frame of a GUI element into the GUI manager's render texture, either from up to eight
 * image pieces or, when no piece is set, as a plain, dotted, dashed or doubled line. Pieces are
 * kept by type bit with an image name and an angle. For each one drawn, pieceSprite finds or
 * rebuilds a cached sprite and placePiece works out its centre, scale and angle from the element's
 * size and the border thickness. The line styles use the margin taken from the parent's child
 * area, which the pieces ignore.
 */
#include "velko/gui/border.h"

#include <climits>
#include <cmath>

#include <SFML/Graphics/RenderTexture.hpp>

#include "utils/loghook.h"
#include "velko/graphic/image.h"
#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velko/gui/guicontainer.h"
#include "velko/gui/guielement.h"
#include "velko/gui/guimanager.h"
#include "velko/resources/datamanager.h"

namespace velko {

namespace {

typedef velkp::Vector2<float> Vec;

const char* const kImageGroup = "General";
const std::uint8_t kCorners = Border::TopLeft | Border::TopRight | Border::BottomRight | Border::BottomLeft;
const std::uint8_t kHorizontalEdges = Border::Top | Border::Bottom;
const std::uint8_t kVerticalEdges = Border::Right | Border::Left;
// Dashes of 4 repeated at a step of 6 leave gaps of 2.
const int kDashLength = 4;
const int kStep = 6;

bool isZeroAngle(float _angle)
{
    return -0.0001f < _angle && _angle < 0.0001f;
}

// Toward zero, within the int range.
int truncated(float _value)
{
    // Written as a negation so that NaN, which fails any comparison, ends here instead of reaching
    // the cast.
    if (!(_value > static_cast<float>(INT_MIN)))
        return INT_MIN;
    // INT_MAX becomes 2147483648 as a float, one more than an int can hold, so the value must be
    // strictly below it to be cast.
    if (!(_value < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(_value);
}

sf::RenderTexture* guiTexture()
{
    return GUIManager::getInstance()->getTexture();
}

// A closed outline through the four corners.
Shape outline(float _left, float _top, float _right, float _bottom, int _thickness)
{
    Shape shape;
    shape.addPoint(_left, _top);
    shape.addPoint(_right, _top);
    shape.addPoint(_right, _bottom);
    shape.addPoint(_left, _bottom);
    shape.setFillEnabled(false);
    shape.setOutlineEnabled(true);
    shape.setOutlineThickness(static_cast<float>(_thickness));
    return shape;
}

} // namespace

// A sprite together with the name and image it was made from, which pieceSprite compares to tell
// whether it is still current.
struct Border::CachedSprite {
    std::string name;
    const Image* image = nullptr;
    Sprite sprite;
};

Border::Border() : Border(1, sf::Color(0, 0, 0, 255), 0) {}

Border::Border(int _thickness, sf::Color _color, int _style)
    : m_edgeImages(false), m_cornerImages(false), m_thickness(_thickness), m_color(_color), m_style(_style)
{
}

Border::~Border() = default;

// A piece already stored under this bit is replaced.
void Border::setPiece(std::string _image, std::uint8_t _bit, float _angle)
{
    m_pieces[static_cast<BorderType>(_bit)] = std::make_pair(std::move(_image), _angle);
}

// Gives one image to four related pieces, turning it by 90 degrees each time. The four bits lie
// two places apart and _wrapFrom is the highest of them: with bits 1, 4, 16 and 64, a start at 16
// and angle 0 sets 16 at 0, 64 at 90, 1 at 180 and 4 at 270 degrees.
void Border::setFour(const std::string& _image, std::uint8_t _bit, float _angle, std::uint8_t _wrapFrom)
{
    unsigned bit = _bit;
    float angle = _angle;
    for (int i = 0; i < 4; ++i) {
        setPiece(_image, static_cast<std::uint8_t>(bit), angle);
        bit = bit == _wrapFrom ? bit >> 6 : bit << 2;
        angle += 90.0f;
    }
}

void Border::setEdgeImages(std::string _image, std::uint8_t _bit, float _angle)
{
    setFour(_image, _bit, _angle, Left);
    // Lets placePiece swap the scale factors of edges whose image is turned on its side.
    m_edgeImages = true;
}

void Border::setCornerImages(std::string _image, std::uint8_t _bit, float _angle)
{
    setFour(_image, _bit, _angle, BottomLeft);
    m_cornerImages = true;
}

std::string Border::getPieceImage(std::uint8_t _bit) const
{
    auto found = m_pieces.find(static_cast<BorderType>(_bit));
    return found == m_pieces.end() ? std::string() : found->second.first;
}

void Border::removePiece(std::uint8_t _bit)
{
    m_pieces.erase(static_cast<BorderType>(_bit));
}

// A piece that is not set reads as angle 0, so the checks in placePiece count it as unrotated.
float Border::pieceAngle(std::uint8_t _bit) const
{
    auto found = m_pieces.find(static_cast<BorderType>(_bit));
    return found == m_pieces.end() ? 0.0f : found->second.second;
}

// Positions are those of the piece's centre, and the border lies outside the element. For a 200 by
// 100 element and thickness 10, the top left corner is centred at (-5, -5) and the bottom right
// one at (205, 105). The texture size divides here and must not be zero, which pieceSprite checks
// beforehand.
Border::Placement Border::placePiece(std::uint8_t _bit, const Vec& _size, const Vec& _textureSize) const
{
    const float t = static_cast<float>(m_thickness);
    const float sx = _size.getX();
    const float sy = _size.getY();
    Placement placement{Vec(0.0f, 0.0f), Vec(t / _textureSize.getX(), t / _textureSize.getY()), pieceAngle(_bit)};
    if (_bit & kCorners) {
        if (_bit & TopLeft)
            placement.position = Vec(-t / 2.0f, -t / 2.0f);
        else if (_bit & TopRight)
            placement.position = Vec(sx + t / 2.0f, -t / 2.0f);
        else if (_bit & BottomLeft)
            placement.position = Vec(-t / 2.0f, sy + t / 2.0f);
        else
            placement.position = Vec(sx + t / 2.0f, sy + t / 2.0f);
    } else if (_bit & kHorizontalEdges) {
        // The edge is stretched over the whole side. A texture 20 wide on a side of 200 gets scale
        // 10, and x becomes 20 * 10 / 2 = 100, the middle of the side.
        placement.scale = Vec(sx / _textureSize.getX(), t / _textureSize.getY());
        const float x = _textureSize.getX() * placement.scale.getX() / 2.0f;
        placement.position = (_bit & Top) ? Vec(x, -t / 2.0f) : Vec(x, sy + t / 2.0f);
        // Rotated edge images lie along the side.
        if (m_edgeImages && (isZeroAngle(pieceAngle(Left)) || isZeroAngle(pieceAngle(Right))))
            placement.scale = Vec(placement.scale.getY(), placement.scale.getX());
    } else if (_bit & kVerticalEdges) {
        placement.scale = Vec(t / _textureSize.getX(), sy / _textureSize.getY());
        const float y = _textureSize.getY() * placement.scale.getY() / 2.0f;
        placement.position = (_bit & Left) ? Vec(-t / 2.0f, y) : Vec(sx + t / 2.0f, y);
        if (m_edgeImages && (isZeroAngle(pieceAngle(Top)) || isZeroAngle(pieceAngle(Bottom))))
            placement.scale = Vec(placement.scale.getY(), placement.scale.getX());
    }
    return placement;
}

// Gives the start of each dot or dash along a side, empty when the margin lies beyond the end.
// Both ends are shifted by half, which is -1, 0 or 1. For margin 0 and size 50, 38 % 4 is 2 and
// half is 1, so the positions run -1, 5, 11 and so on up to 47.
std::vector<int> Border::stepPositions(float _margin, float _size)
{
    const int size = truncated(_size);
    // Computed as long long because subtracting 12 from a size near INT_MIN would overflow an int.
    const int half = ((static_cast<long long>(size) - 12) % 4) / 2;
    std::vector<int> positions;
    for (long long at = static_cast<long long>(truncated(_margin)) - half; at < static_cast<long long>(size) + half;
         at += kStep)
        positions.push_back(static_cast<int>(at));
    return positions;
}

void Border::draw(const GUIElement* _element, sf::RenderStates _states)
{
    if (!_element || !guiTexture())
        return;
    const Vec size = roundHalfUp(_element->getAbsoluteSize());
    Vec margin(0.0f, 0.0f);
    if (const GUIContainer* parent = _element->getParent()) {
        // The share of the parent not given to its children is split between two sides: a ratio of
        // 0.9 and a width of 200 give a margin of 0.1 / 2 * 200 = 10. Without a parent the margin
        // stays 0.
        const Vec free = Vec(1.0f, 1.0f) - parent->getChildAreaRatio();
        margin = Vec(free.getX() / 2.0f * size.getX(), free.getY() / 2.0f * size.getY());
    }
    if (!m_pieces.empty())
        drawPieces(size, _states);
    else
        drawStyle(size, margin, _states);
}

// The sprite stays owned by m_sprites, so the pointer is good only until this piece is rebuilt or
// erased. Null means the piece cannot be drawn.
Sprite* Border::pieceSprite(std::uint8_t _bit, const std::string& _image)
{
    const ResourcePtr resource = DataManager::getInstance()->getImage(_image, kImageGroup);
    const Image* image = resourceToImageUnchecked(resource);
    if (!image || image->getSize().x == 0 || image->getSize().y == 0) {
        // Drops a sprite made from an earlier image. The insert below succeeds only the first
        // time, so each missing name is logged once and not on each frame.
        m_sprites.erase(_bit);
        if (m_warned.insert(_image).second)
            tools::logWarning("Border piece skipped, no image with a texture named %s\n", _image.c_str());
        return nullptr;
    }
    std::unique_ptr<CachedSprite>& cached = m_sprites[_bit];
    // The image pointer is compared as well as the name, since the same name may come to stand for
    // another image.
    if (!cached || cached->name != _image || cached->image != image) {
        cached = std::make_unique<CachedSprite>();
        cached->name = _image;
        cached->image = image;
        cached->sprite.setImage(resource);
    }
    return &cached->sprite;
}

void Border::drawPieces(const Vec& _size, const sf::RenderStates& _states)
{
    sf::RenderTexture* target = guiTexture();
    for (const auto& [bit, piece] : m_pieces) {
        Sprite* sprite = pieceSprite(bit, piece.first);
        if (!sprite)
            continue;
        const sf::Vector2u texture = sprite->getTexture()->getSize();
        const Vec textureSize(static_cast<float>(texture.x), static_cast<float>(texture.y));
        const Placement placement = placePiece(bit, _size, textureSize);
        // With the origin at the texture's centre, the piece turns in place and the position from
        // placePiece is its middle.
        sprite->setOrigin(textureSize.getX() / 2.0f, textureSize.getY() / 2.0f);
        sprite->setRotation(isZeroAngle(placement.angle) ? 0.0f : placement.angle);
        sprite->setScale(placement.scale.getX(), placement.scale.getY());
        sprite->setPosition(placement.position.getX(), placement.position.getY());
        sprite->setColor(m_color);
        target->draw(*sprite, _states);
    }
}

// Style 0 is a plain frame, 3 a frame with a second outline, 1 dots and 2 dashes; any other value
// draws nothing.
void Border::drawStyle(const Vec& _size, const Vec& _margin, const sf::RenderStates& _states) const
{
    sf::RenderTexture* target = guiTexture();
    const Color color(m_color);
    const float t = static_cast<float>(m_thickness);
    const float left = _margin.getX();
    const float top = _margin.getY();
    const float right = _size.getX();
    const float bottom = _size.getY();
    // The second outline is shifted right and down by twice the thickness and drawn first, so the
    // coloured frame covers it where they cross.
    if (m_style == 0 || m_style == 3) {
        if (m_style == 3)
            target->draw(outline(left + 2 * t, top + 2 * t, right + 2 * t, bottom + 2 * t, m_thickness), _states);
        Shape frame = outline(left, top, right, bottom, m_thickness);
        frame.setCenterColor(color);
        frame.setCenterOutlineColor(color);
        target->draw(frame, _states);
        return;
    }
    if (m_style != 1 && m_style != 2)
        return;
    // One dot or dash on each of two opposite sides per position. A shape
    // fills as a fan around its origin: a dash is made there and moved.
    const auto mark = [&](float _x1, float _y1, float _x2, float _y2) {
        std::unique_ptr<Shape> shape;
        if (m_style == 2) {
            shape.reset(createLineShape(0.0f, 0.0f, _x2 - _x1, _y2 - _y1, t, &color));
            shape->sf::Shape::setPosition(_x1, _y1);
        } else {
            // A dot uses only the first point, so the dash length does not matter for style 1.
            shape.reset(createCircleShape(_x1, _y1, t, &color, true));
        }
        target->draw(*shape, _states);
    };
    const float dash = static_cast<float>(kDashLength);
    // Top and bottom share the same positions, which keeps their marks aligned; the loop below
    // does the same for left and right.
    for (int x : stepPositions(left, right)) {
        const float at = static_cast<float>(x);
        mark(at, top, at + dash, top);
        mark(at, bottom, at + dash, bottom);
    }
    for (int y : stepPositions(top, bottom)) {
        const float at = static_cast<float>(y);
        mark(left, at, left, at + dash);
        mark(right, at, right, at + dash);
    }
}

} // namespace velko
