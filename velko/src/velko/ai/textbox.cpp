/*
 * A GUI container with at most one text element and one icon, both optional. Setting either
 * removes the former one first and then offers the new child to the container through adopt().
 * m_textElement and m_icon are null or point to a child of this container, and the text and colour
 * setters do nothing without a text element.
 */
#include "velko/ai/textbox.h"

#include "velko/gui/button.h"
#include "velko/gui/textelement.h"

namespace velko {

namespace {
const int kTextId = 1;
const int kIconId = 2147483647;
} // namespace

Textbox::Textbox(const std::string& _name, int _id, const Vector& _relativeSize, const Vector& _relativePosition,
                 Vector _auxiliaryA, Vector _auxiliaryB)
    : GUIContainer(_name, _id, _relativeSize, _relativePosition, _auxiliaryA, _auxiliaryB),
      m_textElement(nullptr),
      m_icon(nullptr)
{
    setAutoPosition(false);
    setAutoSize(false);
}

Textbox::~Textbox()
{
    // Removed here while the container is still whole, so the base destructor no longer finds them
    // among its children.
    removeTextElement();
    removeIcon();
}

void Textbox::update()
{
    GUIContainer::update();
}

void Textbox::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    GUIContainer::draw(_target, _states);
}

template <class T>
T* Textbox::adopt(T* _child)
{
    // The parent shows whether the container accepted the child. A refused child is deleted, and
    // the null result ends up in the member and with the caller of the setter.
    addChild(_child);
    if (_child->getParent() == this)
        return _child;
    delete _child;
    return nullptr;
}

TextElement* Textbox::setTextElement(const Vector& _relativeSize, const Vector& _relativePosition)
{
    removeTextElement();
    m_textElement = adopt(new TextElement(getName() + "/text", kTextId, _relativeSize, _relativePosition,
                                          Vector(0.0f, 0.0f), Vector(0.0f, 0.0f)));
    return m_textElement;
}

Button* Textbox::setIcon(const std::string& _imageName, const Vector& _relativeSize, const Vector& _relativePosition)
{
    removeIcon();
    Button* icon =
        new Button(getName() + "\\Icon", kIconId, _relativeSize, _relativePosition, Vector(0.0f, 0.0f), Vector(0.0f, 0.0f));
    if (!_imageName.empty())
        icon->setBackgroundImage(_imageName);
    m_icon = adopt(icon);
    update();
    return m_icon;
}

void Textbox::removeTextElement()
{
    if (!m_textElement)
        return;
    // The child has to leave the container before it is deleted, or the container would keep a
    // dangling pointer. Clearing the member makes a second removal harmless.
    delete detachChild(m_textElement->getIndex());
    m_textElement = nullptr;
}

void Textbox::removeIcon()
{
    if (!m_icon)
        return;
    delete detachChild(m_icon->getIndex());
    m_icon = nullptr;
}

void Textbox::setText(const std::string& _text)
{
    // Text given before setTextElement() is not remembered.
    if (m_textElement)
        m_textElement->setText(_text);
}

void Textbox::setTextColor(const Color* _color)
{
    if (m_textElement && _color)
        m_textElement->setColor(*_color);
}

} // namespace velko
