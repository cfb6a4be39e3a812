#ifndef VELKO_GUI_BORDER_H
#define VELKO_GUI_BORDER_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <SFML/Graphics/Color.hpp>

#include "velko/graphic/color.h"
#include "velko/gui/guioption.h"
#include "velkp/maths/vector2.h"

namespace velko {

class Sprite;

// The frame of a GUI element: eight image pieces (corners and edges, each a
// rotated and scaled image) centred on a line half the thickness outside
// the element, or, without pieces, lines in one of four styles. It draws
// straight into the GUI manager's texture; it keeps its piece sprites
// between draws while their images and sizes stay the same.
class Border : public GUIOption {
public:
    // The piece bits, clockwise from the top-left corner.
    enum BorderType : std::uint8_t {
        TopLeft = 1,
        Top = 2,
        TopRight = 4,
        Right = 8,
        BottomRight = 16,
        Bottom = 32,
        BottomLeft = 64,
        Left = 128
    };

    // Where a piece's sprite goes: centre, scale and angle in degrees, in
    // the element's own pixels.
    struct Placement {
        velkp::Vector2<float> position;
        velkp::Vector2<float> scale;
        float angle;
    };

    Border();
    Border(int _thickness, sf::Color _color, int _style);
    ~Border() override;

    std::string getTypeName() const override { return "border"; }
    void draw(const GUIElement* _element, sf::RenderStates _states) override;

    void setThickness(int _thickness) { m_thickness = _thickness; }
    int getThickness() const { return m_thickness; }
    // 0 outline, 1 dots, 2 dashes, 3 outline over its shadow; others draw
    // nothing. Used without pieces only.
    void setStyle(int _style) { m_style = _style; }
    int getStyle() const { return m_style; }
    void setColor(const Color& _color) { m_color = _color; }
    Color getColor() const { return Color(m_color); }

    void setPiece(std::string _image, std::uint8_t _bit, float _angle);
    // One image under four edge (or corner) bits, clockwise from _bit, the
    // angle a quarter turn more at each.
    void setEdgeImages(std::string _image, std::uint8_t _bit, float _angle);
    void setCornerImages(std::string _image, std::uint8_t _bit, float _angle);
    // Empty when the bit has no piece.
    std::string getPieceImage(std::uint8_t _bit) const;
    void removePiece(std::uint8_t _bit);
    std::size_t getPieceCount() const { return m_pieces.size(); }

    // The piece of _bit for an element of _size, from an image of
    // _textureSize.
    Placement placePiece(std::uint8_t _bit, const velkp::Vector2<float>& _size,
                         const velkp::Vector2<float>& _textureSize) const;
    // Where dots and dashes start along a side from _margin to _size.
    static std::vector<int> stepPositions(float _margin, float _size);

private:
    struct CachedSprite;

    void setFour(const std::string& _image, std::uint8_t _bit, float _angle, std::uint8_t _wrapFrom);
    // The piece's angle, 0 when the bit has none.
    float pieceAngle(std::uint8_t _bit) const;
    void drawPieces(const velkp::Vector2<float>& _size, const sf::RenderStates& _states);
    void drawStyle(const velkp::Vector2<float>& _size, const velkp::Vector2<float>& _margin,
                   const sf::RenderStates& _states) const;
    // The sprite showing the piece's image, null (with one warning per
    // image name) when the image has no texture.
    Sprite* pieceSprite(std::uint8_t _bit, const std::string& _image);

    bool m_edgeImages;
    bool m_cornerImages;
    int m_thickness;
    sf::Color m_color;
    int m_style;
    std::map<BorderType, std::pair<std::string, float>> m_pieces;
    std::map<std::uint8_t, std::unique_ptr<CachedSprite>> m_sprites;
    std::set<std::string> m_warned;
};

} // namespace velko

#endif
