/*
 * Draws vectors as thick strokes and points as diagonal crosses on the manager's render texture.
 * The public functions reduce their arguments to end points and a half-width, buildStroke turns
 * these into a four-cornered shape, and draw sends it to the texture. The shapes are locals, so
 * nothing is kept between calls.
 */
#include "velko_c/debugdraw.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/shape.h"

namespace {

typedef velkp::Vector2<float> Vf;

// The quad A + n, B + n, B - n, A - n with n the unit normal of B - A times
// the half-width.
void buildStroke(velko::Shape& _shape, const Vf& _a, const Vf& _b, float _halfWidth, const velko::Color& _color)
{
    const Vf n = (_b - _a).getUnitNormal() * _halfWidth;
    // The corners go round the outline; swapping the last two would make the edges cross.
    const Vf corners[] = {_a + n, _b + n, _b - n, _a - n};
    for (const Vf& corner : corners)
        _shape.addPoint(corner.getX(), corner.getY(), _color);
}

void draw(const velko::Shape& _shape)
{
    // Without a render texture the shape is silently dropped.
    if (sf::RenderTexture* target = velko::SFMLManager::getInstance()->getRenderTexture())
        target->draw(_shape, sf::RenderStates::Default);
}

void drawStroke(const Vf& _a, const Vf& _b, float _halfWidth, const velko::Color& _color)
{
    velko::Shape shape;
    buildStroke(shape, _a, _b, _halfWidth, _color);
    draw(shape);
}

void drawCross(const Vf& _point, float _reach, float _halfWidth, const velko::Color& _color)
{
    // 0.707105 is about 1/sqrt(2), so each diagonal arm measures _reach from the centre: a reach
    // of 5 gives k = 3.54.
    const float k = 0.707105f * _reach;
    const float x = _point.getX();
    const float y = _point.getY();
    velko::Shape first;
    velko::Shape second;
    buildStroke(first, Vf(x - k, y + k), Vf(x + k, y - k), _halfWidth, _color);
    buildStroke(second, Vf(x - k, y - k), Vf(x + k, y + k), _halfWidth, _color);
    draw(first);
    draw(second);
}

} // namespace

void debugDrawVector(Vf _vector, Vf _origin, velko::Color _color)
{
    drawStroke(_origin, _origin + _vector, 1.0f, _color);
}

void debugDrawVectorScaled(Vf _vector, Vf _origin, float _factor, float _thickness, velko::Color _color)
{
    // buildStroke offsets to both sides, so a thickness of 3 becomes 1.5 each way.
    drawStroke(_origin, _origin + _vector * _factor, _thickness / 2.0f, _color);
}

void debugDrawCross(Vf _point, velko::Color _color)
{
    drawCross(_point, 5.0f, 1.0f, _color);
}

void debugDrawCrossSized(Vf _point, float _size, float _thickness, velko::Color _color)
{
    // _size runs from tip to tip; size 10 with thickness 2 equals debugDrawCross.
    drawCross(_point, _size / 2.0f, _thickness / 2.0f, _color);
}
