#ifndef VELKO_AI_TEXTBOX_H
#define VELKO_AI_TEXTBOX_H

#include "velko/gui/guicontainer.h"

#include <string>

namespace velko {

class Button;
class Color;
class TextElement;

// The dialogue box of cutscenes: a GUI container holding one text element
// and one icon button, both its children and so owned through it; it keeps
// pointers to them to replace them.
class Textbox : public GUIContainer {
public:
    // Neither laid out automatically nor sized automatically.
    Textbox(const std::string& _name, int _id, const Vector& _relativeSize, const Vector& _relativePosition,
            Vector _auxiliaryA, Vector _auxiliaryB);
    ~Textbox() override;

    void update() override;
    std::string getTypeName() const override { return "Textbox"; }

    // Replaces the text element with a new one named after the box and
    // "/text"; null when the box already has another child of that name.
    TextElement* setTextElement(const Vector& _relativeSize, const Vector& _relativePosition);
    // Replaces the icon with a new button named after the box and "\Icon",
    // showing the image of that name when it is not empty; null when the
    // box already has another child of that name.
    Button* setIcon(const std::string& _imageName, const Vector& _relativeSize, const Vector& _relativePosition);
    void removeTextElement();
    void removeIcon();

    // Lays the text out in the text element, when there is one.
    void setText(const std::string& _text);
    void setTextColor(const Color* _color);
    TextElement* getTextElement() const { return m_textElement; }
    Button* getIcon() const { return m_icon; }

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    // Adopts _child, or deletes it when a child already has its name.
    template <class T>
    T* adopt(T* _child);

    TextElement* m_textElement;
    Button* m_icon;
};

} // namespace velko

#endif
