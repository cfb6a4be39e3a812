#ifndef VELKO_C_WINDOWMANAGER_H
#define VELKO_C_WINDOWMANAGER_H

#include <cstdint>
#include <functional>

#include "velko/graphic/color.h"
#include "velkp/maths/vector2.h"

namespace sf {
class RenderTarget;
class RenderWindow;
} // namespace sf

namespace velko {
class Camera;
class Graphic;
class SFMLManager;
} // namespace velko

// The window, its cameras and the frame clock.
velko::SFMLManager* windowGetManager();
void windowAddView(const char* _name, velko::Camera* _camera);
void windowRemoveView(const char* _name);
void windowSetView(const char* _name);
velko::Camera* windowGetView(const char* _name);
// Without a current camera, a stand-in holding the render texture's view.
velko::Camera* windowGetCurrentView();
sf::RenderWindow* windowGetRenderWindow();
sf::RenderTarget* windowGetRenderTarget();
void windowSetVideoMode(unsigned _width, unsigned _height, unsigned _bitsPerPixel);
velkp::Vector2<int> windowGetVideoMode();
bool windowSetResolution(unsigned _width, unsigned _height, int _fullscreen);
velkp::Vector2<int> windowGetSize();
void windowSetFramerateLimit(unsigned _limit);
void windowSetStyle(unsigned _style);
unsigned windowGetStyle();
void windowSetTitle(const char* _title);
// Valid until the title is set again.
const char* windowGetTitle();
float windowGetElapsedTime();
float windowGetFrameTime();
// Draws the graphic into the frame; a null graphic ends the program.
void windowDraw(velko::Graphic* _graphic);
// Test seam: sees every graphic windowDraw is given, before it is drawn (with
// or without a window); none at start, an empty one removes it.
void windowSetDrawObserver(std::function<void(velko::Graphic*)> _observer);
velko::Color colorCreate(std::uint8_t _red, std::uint8_t _green, std::uint8_t _blue, std::uint8_t _alpha);

#endif
