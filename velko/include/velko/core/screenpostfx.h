#ifndef VELKO_CORE_SCREENPOSTFX_H
#define VELKO_CORE_SCREENPOSTFX_H

#include <SFML/Graphics/RenderTexture.hpp>

#include <vector>

namespace velko {

// Base of full-screen effects: reads the previous stage's render texture and
// draws its result into a render texture of its own.
class ScreenPostFX {
public:
    explicit ScreenPostFX(int _value);
    // Creates the target at the given size, without depth buffer.
    ScreenPostFX(unsigned _width, unsigned _height, int _value);
    virtual ~ScreenPostFX();

    virtual void apply(sf::RenderTexture& _source) = 0;

    sf::RenderTexture& getTarget() { return m_target; }
    const sf::Texture& getTexture() const { return m_target.getTexture(); }

    int getValue() const { return m_value; }
    int getFlag() const { return m_flag; }
    void setFlag(int _flag) { m_flag = _flag; }

    // Runs the effects in list order, each on the previous stage's output,
    // starting from _source; answers the last stage's render texture.
    static sf::RenderTexture& applyChain(const std::vector<ScreenPostFX*>& _effects, sf::RenderTexture& _source);

protected:
    const int m_value;
    sf::RenderTexture m_target;
    int m_flag;

private:
    ScreenPostFX(const ScreenPostFX&) = delete;
    ScreenPostFX& operator=(const ScreenPostFX&) = delete;
};

} // namespace velko

#endif
