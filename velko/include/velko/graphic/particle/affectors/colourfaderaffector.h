#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_COLOURFADERAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_COLOURFADERAFFECTOR_H

#include <cstdint>
#include <map>
#include <vector>

#include <SFML/Graphics/Color.hpp>

#include "velko/graphic/particle/basics/particleaffector.h"

namespace velko {

// Colours every live particle by how far it is through its life: numbered
// state colours blended at numbered change values. Owned by its system.
class ColourFaderAffector : public ParticleAffector {
public:
    // A missing state reads as opaque black.
    struct StateColour : sf::Color {
        StateColour() : sf::Color(0, 0, 0, 255) {}
        StateColour(const sf::Color& _colour) : sf::Color(_colour) {}
    };

    ColourFaderAffector();
    explicit ColourFaderAffector(ParticleSystem* _system);
    ColourFaderAffector(const ColourFaderAffector& _other) = default;
    ~ColourFaderAffector() override;

    ColourFaderAffector* clone() const override;
    std::ostream& write(std::ostream& _out) const override;
    void setParameter(const std::string& _key, const std::string& _value) override;
    void affect(ParticleSystem& _system, float _dt) override;

    // Channels from 0 to 255, truncated. Every access by state adds the
    // state when it is missing (opaque black, or a change value of 0).
    void setColour(float _r, float _g, float _b, float _a, std::int32_t _state);
    void setRed(float _value, std::int32_t _state) { m_colours[_state].r = toChannel(_value); }
    void setGreen(float _value, std::int32_t _state) { m_colours[_state].g = toChannel(_value); }
    void setBlue(float _value, std::int32_t _state) { m_colours[_state].b = toChannel(_value); }
    void setAlpha(float _value, std::int32_t _state) { m_colours[_state].a = toChannel(_value); }
    float getRed(std::int32_t _state) { return m_colours[_state].r; }
    float getGreen(std::int32_t _state) { return m_colours[_state].g; }
    float getBlue(std::int32_t _state) { return m_colours[_state].b; }
    float getAlpha(std::int32_t _state) { return m_colours[_state].a; }
    void setChangeStateValue(float _value, std::int32_t _state) { m_changeStateValues[_state] = _value; }
    float getChangeStateValue(std::int32_t _state) { return m_changeStateValues[_state]; }
    void setScaleColorFactor(float _factor) { m_scaleColorFactor = _factor; }
    float getScaleColorFactor() const { return m_scaleColorFactor; }
    const std::map<std::int32_t, StateColour>& getColours() const { return m_colours; }
    const std::map<std::int32_t, float>& getChangeStateValues() const { return m_changeStateValues; }

private:
    static sf::Uint8 toChannel(float _value);

    std::map<std::int32_t, StateColour> m_colours{{0, sf::Color::White}};
    std::map<std::int32_t, float> m_changeStateValues{{0, 1.0f}};
    float m_scaleColorFactor = 0.1f;
    // What affect works from, kept between updates so that it allocates
    // only when the maps grow: the change values in order, the state colours
    // by position, and which of those the map holds and which were read.
    std::vector<float> m_changes;
    std::vector<sf::Color> m_stateColours;
    std::vector<char> m_present;
    std::vector<char> m_read;
};

} // namespace velko

#endif
