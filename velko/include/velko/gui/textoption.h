#ifndef VELKO_GUI_TEXTOPTION_H
#define VELKO_GUI_TEXTOPTION_H

#include <string>

#include <SFML/Graphics/Color.hpp>

#include "velko/graphic/color.h"
#include "velkp/maths/vector2.h"

namespace velko {

// The typographic settings of a text element: centring, font name (looked
// up in the group "General") and colour, plus values its users keep with it.
class TextOption {
public:
    // Kept as a whole for the option's users; no drawing rule reads it.
    struct Record {
        Record() : value(1), color(0, 0, 0, 255), flag(0) {}
        Record(int _value, const sf::Color& _color, int _flag) : value(_value), color(_color), flag(_flag) {}
        int value;
        sf::Color color;
        int flag;
    };

    TextOption();
    // Character size 20, opaque black, no centring.
    TextOption(std::string _font, int _value, const Record& _record);

    void setColor(const Color& _color) { m_color = _color; }
    Color getColor() const { return m_color; }
    void setFont(std::string _font) { m_font = std::move(_font); }
    std::string getFont() const { return m_font; }
    // Kept only: a text element sizes its characters itself.
    void setCharacterSize(int _size) { m_characterSize = _size; }
    // 1 centres the lines horizontally, or the block and each line in its
    // slot vertically.
    void setCentering(int _horizontal, int _vertical);
    velkp::Vector2<int> getCentering() const { return velkp::Vector2<int>(m_horizontal, m_vertical); }
    void setValue(int _value) { m_value = _value; }
    int getValue() const { return m_value; }
    void setRecord(const Record& _record) { m_record = _record; }
    Record getRecord() const { return m_record; }

private:
    int m_value;
    int m_horizontal;
    int m_vertical;
    int m_characterSize;
    std::string m_font;
    Color m_color;
    Record m_record;
};

} // namespace velko

#endif
