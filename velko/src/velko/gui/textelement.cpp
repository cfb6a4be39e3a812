/*
 * Lays out a text in lines that fit the element and draws them. The text itself is the std::string
 * base, while m_lines holds one drawable per line, keyed by line number. setText() cuts and wraps,
 * and update() runs it again with the stored text, so each change of size gives a new layout.
 * draw() only positions, colours and clips the finished lines.
 */
#include "velko/gui/textelement.h"

#include <climits>
#include <vector>

#include <SFML/Graphics/RenderTarget.hpp>

#include "velko/graphic/text.h"
#include "velko/gui/guicontainer.h"
#include "velko/resources/datamanager.h"

namespace velko {

namespace {

const char* const kFontGroup = "General";

// Even, and no larger than the float gives.
int characterSize(float _size)
{
    // Written as a negation so that NaN ends here too.
    if (!(_size > 0.0f))
        return 0;
    // The comparison keeps the cast in range for huge values. A size of 37.9 is cut to 37 and then
    // lowered to 36.
    const int size = _size >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(_size);
    return size % 2 == 0 ? size : size - 1;
}

// At most _maxLines lines cut at '\n'; a final '\n' adds no line.
std::vector<std::string> splitLines(const std::string& _text, int _maxLines)
{
    std::vector<std::string> lines;
    // A text without a break comes back as one line, whatever _maxLines says.
    if (_text.find('\n') == std::string::npos) {
        lines.push_back(_text);
        return lines;
    }
    std::string rest = _text;
    std::string::size_type breakAt;
    // With a limit of 2, "a\nb\nc" gives "a" and "b", and the rest is dropped.
    while ((breakAt = rest.find('\n')) != std::string::npos && static_cast<int>(lines.size()) < _maxLines) {
        lines.push_back(rest.substr(0, breakAt));
        rest.erase(0, breakAt + 1);
    }
    if (!rest.empty() && static_cast<int>(lines.size()) < _maxLines)
        lines.push_back(rest);
    return lines;
}

// The absolute position of the top of _element's tree: where the GUI
// texture's pixel (0, 0) lies in the window.
velkp::Vector2<float> treeOrigin(const GUIElement* _element)
{
    while (_element->getParent())
        _element = _element->getParent();
    return _element->getAbsolutePosition();
}

} // namespace

TextElement::TextElement(const std::string& _name, int _id, const Vector& _relativeSize,
                         const Vector& _relativePosition, Vector _auxiliaryA, Vector _auxiliaryB)
    : GUIElement(_name, _id, _relativeSize, _relativePosition, _auxiliaryA, _auxiliaryB),
      m_maxLines(5),
      m_characterRatio(0.8f),
      m_lineHeightRatio(0.2f),
      m_clipElement(nullptr)
{
}

TextElement::TextElement(const std::string& _text, const std::string& _name, int _id, const Vector& _relativeSize,
                         const Vector& _relativePosition, Vector _auxiliaryA, Vector _auxiliaryB)
    : std::string(_text),
      GUIElement(_name, _id, _relativeSize, _relativePosition, _auxiliaryA, _auxiliaryB),
      m_maxLines(5),
      m_characterRatio(0.5f),
      m_lineHeightRatio(0.2f),
      m_clipElement(nullptr)
{
}

TextElement::~TextElement() = default;

// Returns true only if lines were laid out. Without a parent there is no size to wrap to, so the
// new text is not stored and the old string stays.
bool TextElement::setText(std::string _text)
{
    m_lines.clear();
    if (!getParent())
        return false;
    // An empty text is kept too: the next layout (a resize) shows nothing.
    if (_text.empty()) {
        std::string::clear();
        return false;
    }
    const Vector size = getAbsoluteSize();
    std::string::operator=(_text);
    // The line height is a share of the element and the character size a share of the line: height
    // 100 with ratios 0.2 and 0.5 gives 10.
    const int charSize = characterSize(size.getY() * m_lineHeightRatio * m_characterRatio);
    std::vector<std::string> lines = splitLines(_text, m_maxLines);
    const sf::Font* font = DataManager::getInstance()->getFont(getFont(), kFontGroup);

    // The size is read on each pass because wrapping inserts lines, and an inserted line is
    // measured and wrapped in its turn.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto text = std::make_unique<Text>(lines[i]);
        text->setCharacterSize(static_cast<unsigned>(charSize));
        if (font)
            text->setFont(*font);
        float width = text->getStringWidth();
        // Wrapping needs room for one more line. At the limit, as in a label with a single line,
        // the text stays too wide rather than losing words.
        if (width > size.getX() && static_cast<int>(lines.size()) + 1 <= m_maxLines) {
            // Words move from the end of the line to a new line below it.
            std::string rest;
            std::string line = lines[i];
            while (width > size.getX()) {
                const std::string::size_type space = line.rfind(' ');
                // A single word wider than the element cannot be split and stays as it is.
                if (space == std::string::npos)
                    break;
                // Words are taken from the end and put in front of the rest: "one two three" first
                // gives "three ", then "two three ", and leaves "one". The space this leaves at
                // the end of the rest is no word, so a later pass only erases it.
                if (space != line.size() - 1)
                    rest = line.substr(space + 1) + " " + rest;
                line.erase(space);
                // The drawable must follow the shortened string, as the next width is measured on
                // it.
                text->setUtf8String(line);
                width = text->getStringWidth();
            }
            lines[i] = line;
            if (!rest.empty())
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }
        m_lines[static_cast<int>(i)] = std::move(text);
    }
    return true;
}

void TextElement::refreshText()
{
    setText(std::string(*this));
}

void TextElement::update()
{
    // Wrapping depends on the absolute size, so the lines are built anew on each update.
    refreshText();
    GUIElement::update();
}

// Texts stand side by side at full height: of 4, the one with index 1 gets size (0.25, 1) and,
// from gridCellStep(), position (0.25, 0).
GUIElement::Vector TextElement::gridCellSize(int _count) const
{
    return Vector(1.0f / static_cast<float>(_count), 1.0f);
}

GUIElement::Vector TextElement::gridCellStep(int _count) const
{
    return Vector(static_cast<float>(getIndex()) / static_cast<float>(_count), 0.0f);
}

// Needs m_clipElement to be set, which draw() checks. The rectangle covers the visible part of the
// whole element, not of one line: an element at y 90 and 40 high, clipped from 100 on, keeps a top
// of 100 and a height of 30.
void TextElement::clipLine(Text& _text, const Vector& _size) const
{
    const Vector clipPosition = m_clipElement->getAbsolutePosition();
    const Vector clipSize = m_clipElement->getAbsoluteSize();
    const Vector position = getAbsolutePosition();
    float top = position.getY();
    float height = _size.getY();
    if (position.getY() < clipPosition.getY()) {
        const float cut = clipPosition.getY() - position.getY();
        top += cut;
        height -= cut;
    } else if (position.getY() + _size.getY() > clipPosition.getY() + clipSize.getY()) {
        height -= position.getY() + _size.getY() - (clipPosition.getY() + clipSize.getY());
    } else {
        return;
    }
    // The positions above are absolute, but the clip rectangle is given in pixels of the GUI
    // texture, so the origin of the tree is taken off.
    const Vector origin = treeOrigin(this);
    _text.setClipRect(position.getX() - origin.getX(), top - origin.getY(), _size.getX(), height);
}

void TextElement::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    if (!getParent() || empty() || !isVisible())
        return;
    GUIElement::draw(_target, _states);
    _states.transform *= getTransform();

    const Vector size = getAbsoluteSize();
    const velkp::Vector2<int> centering = getCentering();
    const float slot = size.getY() * m_lineHeightRatio;
    float top = 0.0f;
    // Centres the block of lines: height 100 with slots of 20 and two lines starts at 50 - 20 =
    // 30, so the second line's slot starts at 50.
    if (centering.getY() == 1)
        top = size.getY() / 2.0f - slot * static_cast<float>(m_lines.size()) / 2.0f;

    for (const auto& [index, text] : m_lines) {
        const sf::FloatRect bounds = text->getLocalBounds();
        float x = 0.0f;
        float y = static_cast<float>(index) * slot + top;
        if (centering.getX() == 1)
            x = size.getX() / 2.0f - bounds.width / 2.0f;
        if (centering.getY() == 1)
            y += slot / 2.0f - bounds.height / 2.0f;
        // Colour and position are set on each draw, so changing the colour or centring needs no
        // new layout.
        text->setFillColor(getColor());
        text->setPosition(x, y);
        if (m_clipElement)
            clipLine(*text, size);
        _target.draw(*text, _states);
    }
}

} // namespace velko
