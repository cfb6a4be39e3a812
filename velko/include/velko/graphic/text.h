#ifndef VELKO_GRAPHIC_TEXT_H
#define VELKO_GRAPHIC_TEXT_H

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Text.hpp>

#include "velko/graphic/color.h"
#include "velko/graphic/graphic.h"

namespace velko {

// The text drawable: a media-library text with the engine's Graphic part
// and an optional clip rectangle, in view coordinates, outside which
// nothing of the text is drawn.
class Text : public sf::Text, public Graphic {
public:
    static const unsigned kDefaultSize = 20;
    // Where the default font is looked for, relative to the working folder.
    static const char* const kDefaultFontPath;

    Text();
    explicit Text(const std::string& _string);
    Text(const std::string& _string, const Color* _color);
    Text(const std::string& _string, const sf::Font& _font, float _size, const Color* _color);
    explicit Text(std::int32_t _value);
    Text(std::int32_t _value, const sf::Font& _font, float _size);
    Text(std::int32_t _value, const Color* _color);
    Text(std::int32_t _value, const sf::Font& _font, float _size, const Color* _color);
    Text(float _value, const Color* _color);
    Text(float _value, const sf::Font& _font, float _size, const Color* _color);
    // Copies the media-library part only: the Graphic part is new and the
    // copy is not clipped.
    Text(const Text& _other);
    Text& operator=(const Text& _other) = delete;
    ~Text() override;

    // The font every text starts with, loaded once on first use (null when
    // it cannot be read, with one error line).
    static const sf::Font* getDefaultFont();
    // Changes where the default font is read from; takes effect at the next
    // first use (after releaseDefaultFont).
    static void setDefaultFontPath(const std::string& _path);
    static void releaseDefaultFont();

    using sf::Text::getPosition;
    using sf::Text::setPosition;

    void setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis);
    velkp::Vector2<float> getPosition(std::int32_t _basis) const;

    // Replaces the clip rectangle (left, top, width, height).
    void setClipRect(float _left, float _top, float _width, float _height);
    const sf::FloatRect* getClipRect() const { return m_clipRect.get(); }

    // The string in UTF-8.
    std::string getUtf8String() const;
    void setUtf8String(const std::string& _string);
    void appendString(const std::string& _string);
    void appendInt(std::int32_t _value);
    void appendFloat(float _value);
    // The x position after the last character (the text's transform applied).
    float getStringWidth() const;
    unsigned getCharacterSize() const { return sf::Text::getCharacterSize(); }

    void setScale(float _x, float _y) override;
    void setScale(const velkp::Vector2<float>& _scale) override;
    void move(float _dx, float _dy) override;
    void move(const velkp::Vector2<float>& _offset) override;
    // The size of the drawn text, centred on (0, 0).
    tools::SharedPtr<velkp::Convex<float>> getBounds() const override;
    void updateAnimation() override;
    void onActivate() override;

    Text* clone() const override;
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;

protected:
    // Steps the graphic when it has no layer, then draws the text, clipped
    // when a rectangle is set; visibility is not looked at.
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    void init(const std::string& _string, const sf::Font* _font, float _size, const Color* _color);
    // The media library keeps its own text drawing private: a plain text
    // without transform mirrors this one's glyph settings and is drawn with
    // this text's transform. Null without a font.
    const sf::Text* drawnGlyphs() const;

    std::unique_ptr<sf::FloatRect> m_clipRect;
    mutable sf::Text m_glyphs;
};

// Character size of a float size, truncated toward zero; a negative size
// gives 0 with a warning.
unsigned textCharacterSize(float _size);
// A number as the standard output stream writes it by default.
std::string formatTextNumber(std::int32_t _value);
std::string formatTextNumber(float _value);

std::ostream& writeText(std::ostream& _out, const Text& _text);
// Reads a text body up to its "}" (or the end of the input).
std::istream& readText(std::istream& _in, Text& _text);

} // namespace velko

#endif
