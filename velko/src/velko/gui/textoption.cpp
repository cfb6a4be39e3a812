/*
 * Fills in the data of a text option: both constructors start from the same character size, opaque
 * black and zero centring, and differ in the value, font and record they take.
 */
#include "velko/gui/textoption.h"

namespace velko {

namespace {

const int kCharacterSize = 20;
const char* const kFont = "Arial";

} // namespace

TextOption::TextOption()
    : m_value(0), m_horizontal(0), m_vertical(0), m_characterSize(kCharacterSize), m_font(kFont),
      m_color(0, 0, 0, 255)
{
}

TextOption::TextOption(std::string _font, int _value, const Record& _record)
    : m_value(_value), m_horizontal(0), m_vertical(0), m_characterSize(kCharacterSize), m_font(std::move(_font)),
      m_color(0, 0, 0, 255), m_record(_record)
{
}

void TextOption::setCentering(int _horizontal, int _vertical)
{
    m_horizontal = _horizontal;
    m_vertical = _vertical;
}

} // namespace velko
