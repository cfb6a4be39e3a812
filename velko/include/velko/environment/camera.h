#ifndef VELKO_ENVIRONMENT_CAMERA_H
#define VELKO_ENVIRONMENT_CAMERA_H

#include <SFML/Graphics/View.hpp>

namespace velko {

// A view onto the game world. The window manager keeps cameras by name
// without owning them and draws through the current camera's view.
class Camera : public sf::View {
public:
    Camera() = default;
    explicit Camera(const sf::View& _view) : sf::View(_view) {}
    virtual ~Camera() = default;

    const sf::View& getView() const { return *this; }
};

} // namespace velko

#endif
