/*
 * Chains screen effects: each one is applied to the target of the effect before it, beginning with
 * the texture the caller gives.
 */
#include "velko/core/screenpostfx.h"

namespace velko {

ScreenPostFX::ScreenPostFX(int _value) : m_value(_value), m_flag(0) {}

ScreenPostFX::ScreenPostFX(unsigned _width, unsigned _height, int _value) : m_value(_value), m_flag(0)
{
    m_target.create(_width, _height, sf::ContextSettings());
}

ScreenPostFX::~ScreenPostFX() = default;

sf::RenderTexture& ScreenPostFX::applyChain(const std::vector<ScreenPostFX*>& _effects, sf::RenderTexture& _source)
{
    sf::RenderTexture* source = &_source;
    for (ScreenPostFX* effect : _effects) {
        effect->apply(*source);
        source = &effect->getTarget();
    }
    // With an empty list this is _source itself, not a copy.
    return *source;
}

} // namespace velko
