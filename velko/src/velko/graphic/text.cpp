/*
 * Keeps a UTF-8 text that can be drawn, clipped, copied and streamed, on top of sf::Text.
 * Constructors other than the copy constructor go through init, which sets font, size, string and
 * fill colour; those given no font ask for a shared default one, loaded on first use under a lock.
 * Drawing copies the current attributes into a second sf::Text, adds the transform to the render
 * states and, when a clip rectangle is set, surrounds the draw with four OpenGL clip planes.
 * writeText and readText exchange the same attributes as whitespace-separated tokens.
 */
#include "velko/graphic/text.h"

#include <cstdlib>
#include <mutex>
#include <sstream>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Context.hpp>

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velkp/maths/rectangle.h"
#include "velko/resources/mediafiles.h"

namespace velko {

namespace {

// The default font, read once from its path on first use; texts are also
// made on the map worker.
struct DefaultFont {
    // Held by the functions that read or change the fields below, since several threads may ask
    // for the font at once.
    std::mutex lock;
    std::string path = Text::kDefaultFontPath;
    // The file's bytes, which the font reads while it lives (it goes first).
    std::string file;
    std::unique_ptr<sf::Font> font;
    // Set before the load is attempted, so a failed load is logged once and not repeated until
    // releaseDefaultFont clears it.
    bool tried = false;
};

DefaultFont& defaultFont()
{
    // A local static is built on the first call, and the language makes that first call
    // thread-safe.
    static DefaultFont instance;
    return instance;
}

const Color kOpaqueWhite(255, 255, 255, 255);

// The fixed-function calls of the clip, taken from the context at run time
// so that the library needs no link of its own to OpenGL.
struct ClipCalls {
    void (*enable)(GLenum) = nullptr;
    void (*disable)(GLenum) = nullptr;
    void (*clipPlane)(GLenum, const GLdouble*) = nullptr;
    void (*matrixMode)(GLenum) = nullptr;
    void (*pushMatrix)() = nullptr;
    void (*popMatrix)() = nullptr;
    void (*loadIdentity)() = nullptr;
    // True only when all seven pointers were found; draw must not call through them otherwise.
    bool ready = false;
};

template <typename F>
void lookUp(F& _function, const char* _name)
{
    _function = reinterpret_cast<F>(sf::Context::getFunction(_name));
}

const ClipCalls& clipCalls()
{
    // The lookup runs once, on the first clipped draw, and its result is kept, so a missing
    // function is also logged only once. A context must be active by then, which draw ensures by
    // calling setActive first.
    static ClipCalls calls = [] {
        ClipCalls c;
        lookUp(c.enable, "glEnable");
        lookUp(c.disable, "glDisable");
        lookUp(c.clipPlane, "glClipPlane");
        lookUp(c.matrixMode, "glMatrixMode");
        lookUp(c.pushMatrix, "glPushMatrix");
        lookUp(c.popMatrix, "glPopMatrix");
        lookUp(c.loadIdentity, "glLoadIdentity");
        c.ready = c.enable && c.disable && c.clipPlane && c.matrixMode && c.pushMatrix && c.popMatrix &&
                  c.loadIdentity;
        if (!c.ready)
            tools::logError("Text clipping is not available: OpenGL functions missing\n");
        return c;
    }();
    return calls;
}

} // namespace

const char* const Text::kDefaultFontPath = "../data/fonts/DejaVuSans.ttf";

// Negative sizes become 0 with a warning, because the character size is unsigned: -5 gives 0.
unsigned textCharacterSize(float _size)
{
    if (_size < 0.0f) {
        tools::logWarning("Text size %f is negative: 0 is used\n", static_cast<double>(_size));
        return 0;
    }
    return tools::convertNumber<unsigned>(_size);
}

std::string formatTextNumber(std::int32_t _value)
{
    std::ostringstream out;
    out << _value;
    return out.str();
}

// The stream's default format keeps six significant digits: 0.5 gives "0.5", while 1234567 gives
// "1.23457e+06".
std::string formatTextNumber(float _value)
{
    std::ostringstream out;
    out << _value;
    return out.str();
}

// Returns null when the font could not be loaded. The pointer outlives the lock but stays owned by
// the shared state, so it is good only until releaseDefaultFont.
const sf::Font* Text::getDefaultFont()
{
    DefaultFont& state = defaultFont();
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.tried) {
        state.tried = true;
        auto font = std::make_unique<sf::Font>();
        std::string reason;
        if (loadFontFile(*font, state.file, state.path, &reason))
            state.font = std::move(font);
        else if (reason.empty())
            tools::logError("Unable to load the default font %s\n", state.path.c_str());
        else
            tools::logError("Unable to load the default font %s : %s\n", state.path.c_str(), reason.c_str());
    }
    return state.font.get();
}

// Only stores the path. If a load was already tried, the new path takes effect after
// releaseDefaultFont and the next getDefaultFont.
void Text::setDefaultFontPath(const std::string& _path)
{
    DefaultFont& state = defaultFont();
    std::lock_guard<std::mutex> hold(state.lock);
    state.path = _path;
}

// sf::Text keeps just a pointer to its font, so texts that use the default font must not be drawn
// or measured after this call unless they are given another one.
void Text::releaseDefaultFont()
{
    DefaultFont& state = defaultFont();
    std::lock_guard<std::mutex> hold(state.lock);
    // The font goes before the bytes it reads from. Swapping with a temporary gives the buffer
    // back, where clear() could keep its capacity.
    state.font.reset();
    std::string().swap(state.file);
    state.tried = false;
}

// A null font leaves the text without one, and draw then shows nothing; a null colour means opaque
// white.
void Text::init(const std::string& _string, const sf::Font* _font, float _size, const Color* _color)
{
    if (_font)
        setFont(*_font);
    setCharacterSize(textCharacterSize(_size));
    setUtf8String(_string);
    setFillColor(_color ? static_cast<sf::Color>(*_color) : static_cast<sf::Color>(kOpaqueWhite));
}

Text::Text()
{
    init(std::string(), getDefaultFont(), kDefaultSize, nullptr);
}

Text::Text(const std::string& _string)
{
    init(_string, getDefaultFont(), kDefaultSize, nullptr);
}

Text::Text(const std::string& _string, const Color* _color)
{
    init(_string, getDefaultFont(), kDefaultSize, _color);
}

Text::Text(const std::string& _string, const sf::Font& _font, float _size, const Color* _color)
{
    init(_string, &_font, _size, _color);
}

Text::Text(std::int32_t _value)
{
    init(formatTextNumber(_value), getDefaultFont(), kDefaultSize, nullptr);
}

Text::Text(std::int32_t _value, const sf::Font& _font, float _size)
{
    init(formatTextNumber(_value), &_font, _size, nullptr);
}

Text::Text(std::int32_t _value, const Color* _color)
{
    init(formatTextNumber(_value), getDefaultFont(), kDefaultSize, _color);
}

Text::Text(std::int32_t _value, const sf::Font& _font, float _size, const Color* _color)
{
    init(formatTextNumber(_value), &_font, _size, _color);
}

Text::Text(float _value, const Color* _color)
{
    init(formatTextNumber(_value), getDefaultFont(), kDefaultSize, _color);
}

Text::Text(float _value, const sf::Font& _font, float _size, const Color* _color)
{
    init(formatTextNumber(_value), &_font, _size, _color);
}

// Only the sf::Text part is copied. The Graphic base is built anew and the copy starts without a
// clip rectangle; clone goes through here too.
Text::Text(const Text& _other) : sf::Text(_other), Graphic() {}

Text::~Text() = default;

void Text::setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis)
{
    setPositionIn(*this, _position, _basis);
}

velkp::Vector2<float> Text::getPosition(std::int32_t _basis) const
{
    return getPositionIn(*this, _basis);
}

// Replaces any earlier rectangle. draw applies it in view coordinates, so moving or scaling the
// text does not move the clip.
void Text::setClipRect(float _left, float _top, float _width, float _height)
{
    m_clipRect = std::make_unique<sf::FloatRect>(_left, _top, _width, _height);
}

std::string Text::getUtf8String() const
{
    std::basic_string<sf::Uint8> utf8 = getString().toUtf8();
    return std::string(utf8.begin(), utf8.end());
}

void Text::setUtf8String(const std::string& _string)
{
    setString(sf::String::fromUtf8(_string.begin(), _string.end()));
}

// The whole string is encoded, extended and decoded again, so the cost of an append grows with the
// length already there.
void Text::appendString(const std::string& _string)
{
    setUtf8String(getUtf8String() + _string);
}

void Text::appendInt(std::int32_t _value)
{
    appendString(formatTextNumber(_value));
}

void Text::appendFloat(float _value)
{
    appendString(formatTextNumber(_value));
}

float Text::getStringWidth() const
{
    return findCharacterPos(getString().getSize()).x;
}

void Text::setScale(float _x, float _y)
{
    // The qualified name picks the base method; an unqualified call would come back to this one
    // without end.
    sf::Text::setScale(_x, _y);
}

void Text::setScale(const velkp::Vector2<float>& _scale)
{
    sf::Text::setScale(_scale.getX(), _scale.getY());
}

void Text::move(float _dx, float _dy)
{
    sf::Text::move(_dx, _dy);
}

void Text::move(const velkp::Vector2<float>& _offset)
{
    sf::Text::move(_offset.getX(), _offset.getY());
}

// Only the width and height of the transformed box are passed on, not its left and top.
tools::SharedPtr<velkp::Convex<float>> Text::getBounds() const
{
    sf::FloatRect bounds = getGlobalBounds();
    return tools::SharedPtr<velkp::Convex<float>>(new velkp::Rectangle<float>(bounds.width, bounds.height));
}

void Text::updateAnimation() {}

void Text::onActivate() {}

// Brings m_glyphs up to date and returns it, or null without a font. The transform is left out on
// purpose: draw puts it in the render states, and having it in both would apply it twice.
const sf::Text* Text::drawnGlyphs() const
{
    const sf::Font* font = getFont();
    if (!font)
        return nullptr;
    // The setters do nothing when the value is unchanged, so the glyphs
    // are rebuilt only after a change.
    m_glyphs.setFont(*font);
    m_glyphs.setString(getString());
    m_glyphs.setCharacterSize(sf::Text::getCharacterSize());
    m_glyphs.setStyle(getStyle());
    m_glyphs.setLetterSpacing(getLetterSpacing());
    m_glyphs.setLineSpacing(getLineSpacing());
    m_glyphs.setFillColor(getFillColor());
    m_glyphs.setOutlineColor(getOutlineColor());
    m_glyphs.setOutlineThickness(getOutlineThickness());
    return &m_glyphs;
}

void Text::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    // A text that belongs to no layer is stepped by its own draw, hence the cast from const.
    if (!getLayer())
        const_cast<Text*>(this)->step();
    const sf::Text* glyphs = drawnGlyphs();
    if (!glyphs)
        return;
    _states.blendMode = toSfBlendMode(getBlendMode());
    _states.transform *= getTransform();
    if (!m_clipRect) {
        _target.draw(*glyphs, _states);
        return;
    }
    const sf::FloatRect& clip = *m_clipRect;
    const double left = clip.left;
    const double top = clip.top;
    const double right = left + clip.width;
    const double bottom = top + clip.height;
    // A plane (a, b, c, d) keeps the points where ax + by + cz + d is not negative. With left 10
    // and width 100, the first two keep x - 10 >= 0 and 110 - x >= 0, so x from 10 to 110.
    const GLdouble planes[4][4] = {
        {1.0, 0.0, 0.0, -left}, {-1.0, 0.0, 0.0, right}, {0.0, 1.0, 0.0, -top}, {0.0, -1.0, 0.0, bottom}};
    // The context must be current for the lookup and for the calls below. If it cannot be, or if a
    // function is missing, the text is not drawn at all rather than drawn unclipped.
    if (!_target.setActive(true))
        return;
    const ClipCalls& gl = clipCalls();
    if (!gl.ready)
        return;
    // The planes are taken in the coordinates of the model-view matrix in
    // force: with the identity they are view coordinates.
    gl.matrixMode(GL_MODELVIEW);
    gl.pushMatrix();
    gl.loadIdentity();
    for (int i = 0; i < 4; ++i) {
        // OpenGL defines the clip plane constants as consecutive values, so adding the index is
        // valid.
        gl.enable(GL_CLIP_PLANE0 + i);
        gl.clipPlane(GL_CLIP_PLANE0 + i, planes[i]);
    }
    // OpenGL converts a plane when glClipPlane is called, so restoring the matrix here leaves the
    // planes where they are and gives SFML back the matrix it had.
    gl.popMatrix();
    _target.draw(*glyphs, _states);
    // Each plane enabled above has to be disabled again, or later draws in this context would be
    // cut by this rectangle.
    gl.disable(GL_CLIP_PLANE1);
    gl.disable(GL_CLIP_PLANE0);
    gl.disable(GL_CLIP_PLANE2);
    gl.disable(GL_CLIP_PLANE3);
}

// The caller owns the returned object.
Text* Text::clone() const
{
    return new Text(*this);
}

std::ostream& Text::write(std::ostream& _out) const
{
    return writeText(_out, *this);
}

std::istream& Text::read(std::istream& _in)
{
    return readText(_in, *this);
}

std::ostream& writeText(std::ostream& _out, const Text& _text)
{
    _out << "\t\t\tText\n\t\t\t{\n";
    _out << static_cast<const Identifiable&>(_text);
    _out << "\t\t\t\tstring " << _text.getUtf8String() << '\n';
    _out << "\t\t\t\tsize " << _text.getCharacterSize() << '\n';
    _text.writeProperties(_out, &_text);
    return _out << "\t\t\t}\n";
}

// Reads tokens up to the closing brace, handing those it does not know to readProperty. The brace
// itself passes that way too, as the loop tests it only on the next turn. A failed read ends the
// loop, so truncated input cannot hang it.
std::istream& readText(std::istream& _in, Text& _text)
{
    std::string token;
    while (token != "}") {
        if (!(_in >> token))
            break;
        if (token == "id") {
            // The writer puts the identity line first; it is no property.
            std::string id;
            if (_in >> id)
                _text.setParameter(token, id);
        } else if (token == "string") {
            std::string value;
            if (_in >> value)
                _text.setUtf8String(value);
        } else if (token == "size") {
            std::string value;
            if (_in >> value) {
                // atol stops at the first character that is not part of a whole number: "12.5"
                // gives 12 and a word gives 0. A negative size is then turned into 0 by
                // textCharacterSize.
                long size = std::atol(value.c_str());
                _text.setCharacterSize(textCharacterSize(static_cast<float>(size)));
            }
        } else {
            _text.readProperty(_in, &_text, token);
        }
    }
    return _in;
}

} // namespace velko
