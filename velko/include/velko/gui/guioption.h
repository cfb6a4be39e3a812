#ifndef VELKO_GUI_GUIOPTION_H
#define VELKO_GUI_GUIOPTION_H

#include <string>

#include <SFML/Graphics/RenderStates.hpp>

namespace velko {

class GUIElement;

// A decoration of a GUI element, drawn over its background. The element
// owns its options and files each under its type name.
class GUIOption {
public:
    virtual ~GUIOption();

    virtual std::string getTypeName() const = 0;
    // Draws itself for _element, whose transform _states already carry.
    virtual void draw(const GUIElement* _element, sf::RenderStates _states) = 0;
};

} // namespace velko

#endif
