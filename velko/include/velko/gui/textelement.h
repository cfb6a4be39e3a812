#ifndef VELKO_GUI_TEXTELEMENT_H
#define VELKO_GUI_TEXTELEMENT_H

#include <map>
#include <memory>
#include <string>

#include "velko/gui/guielement.h"
#include "velko/gui/textoption.h"

namespace velko {

class Text;

// A GUI element showing a block of text: split at line breaks, wrapped at
// spaces to the element's width, its characters sized from the element's
// height, one text per line. The string part is the stored text; the
// element owns its line texts; the clip element is not owned.
class TextElement : public std::string, public GUIElement, public TextOption {
public:
    TextElement(const std::string& _name, int _id, const Vector& _relativeSize, const Vector& _relativePosition,
                Vector _auxiliaryA, Vector _auxiliaryB);
    // Laid out once the element is updated inside a container.
    TextElement(const std::string& _text, const std::string& _name, int _id, const Vector& _relativeSize,
                const Vector& _relativePosition, Vector _auxiliaryA, Vector _auxiliaryB);
    ~TextElement() override;

    // Lays the text out and stores it; false, showing nothing, without a
    // parent (the stored text is kept) or for an empty text (stored).
    bool setText(std::string _text);
    void refreshText();

    void update() override;
    std::string getTypeName() const override { return "TextElement"; }
    // One row of equal cells.
    Vector gridCellSize(int _count) const override;
    Vector gridCellStep(int _count) const override;

    void setMaxLines(int _lines) { m_maxLines = _lines; }
    int getMaxLines() const { return m_maxLines; }
    void setLineHeightRatio(float _ratio) { m_lineHeightRatio = _ratio; }
    float getLineHeightRatio() const { return m_lineHeightRatio; }
    void setCharacterRatio(float _ratio) { m_characterRatio = _ratio; }
    float getCharacterRatio() const { return m_characterRatio; }
    // Lines are clipped vertically to _element's rectangle (null: none).
    void setClipElement(GUIElement* _element) { m_clipElement = _element; }

    // The laid-out lines, line 0 at the top.
    const std::map<int, std::unique_ptr<Text>>& getLines() const { return m_lines; }

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    // Cuts what of the element lies above or below the clip element, in
    // the GUI texture's pixels.
    void clipLine(Text& _text, const Vector& _size) const;

    std::map<int, std::unique_ptr<Text>> m_lines;
    int m_maxLines;
    float m_characterRatio;
    float m_lineHeightRatio;
    GUIElement* m_clipElement;
};

} // namespace velko

#endif
