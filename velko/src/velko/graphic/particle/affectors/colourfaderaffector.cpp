/*
 * Colours each particle by the share of its life that has passed, blending between numbered state
 * colours at set change points. Script keys fill one map of colours and one of change values, and
 * affect flattens both into member arrays before it walks the particles. Those arrays are scratch
 * space reused from call to call, so one affector must not run affect on two threads at once.
 * Colours and change values are paired by position in these arrays, so gaps in the state numbers
 * matter.
 */
#include "velko/graphic/particle/affectors/colourfaderaffector.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particleiterator.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velkp/maths/trigtable.h"

namespace velko {

namespace {

// The whole number after the key's first _skip characters, 0 when none.
std::int32_t stateNumber(const std::string& _key, std::size_t _skip)
{
    if (_key.size() <= _skip)
        return 0;
    // Callers run isStateKey first, so only digits are left here.
    return static_cast<std::int32_t>(truncateBounded(std::strtod(_key.c_str() + _skip, nullptr)));
}

// A state is a whole number from 0 on after the key's prefix (none is 0);
// anything else is refused with one warning.
bool isStateKey(const std::string& _key, std::size_t _skip)
{
    bool valid = true;
    if (_key.size() > _skip) {
        const std::string digits = _key.substr(_skip);
        // Nine digits reach at most 999,999,999, which fits a 32-bit signed integer; ten digits
        // might not.
        valid = digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos;
    }
    if (!valid)
        tools::logWarning("Warning : colour fader state \"%s\" is not a whole number from 0, the key is ignored.\n",
                          _key.c_str());
    return valid;
}

// int(_value x 255) kept in a byte: above 1 wraps modulo 256.
sf::Uint8 unitToChannel(float _value)
{
    // For example 0.5 gives 127.5 and is stored as 127, while 1.01 gives 257 and wraps to 1.
    return static_cast<sf::Uint8>(truncateBounded(static_cast<double>(_value) * 255.0) & 0xFF);
}

} // namespace

ColourFaderAffector::ColourFaderAffector() : ColourFaderAffector(nullptr) {}

ColourFaderAffector::ColourFaderAffector(ParticleSystem* _system) : ParticleAffector(_system, "ColourFader")
{
    setTypeName("ColourFaderAffector");
}

ColourFaderAffector::~ColourFaderAffector() = default;

ColourFaderAffector* ColourFaderAffector::clone() const
{
    return new ColourFaderAffector(*this);
}

sf::Uint8 ColourFaderAffector::toChannel(float _value)
{
    // Expects a value already on the 0 to 255 scale, unlike unitToChannel. It wraps as well, so
    // 256 becomes 0.
    return static_cast<sf::Uint8>(truncateBounded(_value) & 0xFF);
}

void ColourFaderAffector::setColour(float _r, float _g, float _b, float _a, std::int32_t _state)
{
    m_colours[_state] = sf::Color(toChannel(_r), toChannel(_g), toChannel(_b), toChannel(_a));
}

void ColourFaderAffector::setParameter(const std::string& _key, const std::string& _value)
{
    // The search is case-sensitive, so "scaleColorFactor" does not land here. A key with "color"
    // further in does, but it still has a letter at or after position 5 and isStateKey refuses it.
    if (_key.find("color") != std::string::npos) {
        if (!isStateKey(_key, 5))
            return;
        // Channels the text does not name stay at 1, so "{ r 0.5 a 0 }" gives 127, 255, 255, 0.
        // Other tokens, such as the opening brace, are skipped one by one.
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::istringstream in(_value);
        std::string token;
        while (in >> token && token != "}") {
            const std::string names = "rgba";
            const std::string::size_type channel = token.size() == 1 ? names.find(token[0]) : std::string::npos;
            if (channel == std::string::npos)
                continue;
            std::string number;
            if (!(in >> number))
                break;
            channels[channel] = static_cast<float>(std::atof(number.c_str()));
        }
        m_colours[stateNumber(_key, 5)] = sf::Color(unitToChannel(channels[0]), unitToChannel(channels[1]),
                                                    unitToChannel(channels[2]), unitToChannel(channels[3]));
    } else if (_key == "scaleColorFactor") {
        tools::fromString(m_scaleColorFactor, _value);
    } else if (_key.find("changeStateValue") != std::string::npos) {
        if (!isStateKey(_key, 16))
            return;
        // 0 when no number can be read; a number out of bounds is refused.
        float value = 0.0f;
        char* end = nullptr;
        std::strtod(_value.c_str(), &end);
        if (end != _value.c_str() && !readBoundedNumber(_value, value, _key))
            return;
        m_changeStateValues[stateNumber(_key, 16)] = value;
    }
}

std::ostream& ColourFaderAffector::write(std::ostream& _out) const
{
    writeHeader(_out);
    for (const auto& entry : m_colours) {
        const sf::Color& colour = entry.second;
        // The half step makes the byte survive the truncation when it is read back: 127 is written
        // as 127.5 / 255 = 0.5, and 0.5 x 255 truncates to 127 again. Without it, rounding could
        // bring back 126.
        const auto unit = [](sf::Uint8 _channel) { return formatFloat((static_cast<float>(_channel) + 0.5f) / 255.0f); };
        _out << "\tcolor" << entry.first << " { r " << unit(colour.r) << " g " << unit(colour.g) << " b "
             << unit(colour.b) << " a " << unit(colour.a) << " }\n";
    }
    _out << "\tscaleColorFactor " << formatFloat(m_scaleColorFactor) << '\n';
    for (const auto& entry : m_changeStateValues)
        _out << "\tchangeStateValue" << entry.first << ' ' << formatFloat(entry.second) << '\n';
    return writeFooter(_out);
}

void ColourFaderAffector::affect(ParticleSystem& _system, float)
{
    std::vector<float>& changes = m_changes;
    changes.clear();
    for (const auto& entry : m_changeStateValues)
        changes.push_back(entry.second);
    // State colours by position (not by state number), 0 to one past the
    // count of change values; a missing one is added as opaque black once read.
    const std::size_t colourCount = changes.size() + 2;
    std::vector<sf::Color>& colours = m_stateColours;
    std::vector<char>& present = m_present;
    colours.assign(colourCount, sf::Color(0, 0, 0, 255));
    present.assign(colourCount, 0);
    for (std::size_t i = 0; i < colourCount; ++i) {
        auto found = m_colours.find(static_cast<std::int32_t>(i));
        if (found != m_colours.end()) {
            colours[i] = found->second;
            present[i] = 1;
        }
    }
    std::vector<char>& read = m_read;
    read.assign(colourCount, 0);
    // Starting from the first change value makes life - previous zero or less for a particle that
    // has not passed it, so with a first value above 0 such a particle shows the colour at
    // position 0 unblended.
    const float first = changes.empty() ? 0.0f : changes.front();

    for (ParticleIterator it = _system.getParticleIterator(); !it.atEnd();) {
        Particle& particle = *it.next();
        // A particle without a life time is at its end.
        const float life = particle.m_lifeTime == 0.0f ? 1.0f : particle.m_age / particle.m_lifeTime;
        float previous = first;
        std::size_t i = 0;
        // Stops at the first change value not below the particle's life, so the values need to
        // rise in map order.
        while (i < changes.size() && changes[i] < life) {
            previous = changes[i];
            ++i;
        }
        float span = previous;
        // Past the last change the blend runs to the end of life. With one change value of 0.5 and
        // a life of 0.75, i becomes 2, span is 0.5 and t is 0.5, halfway between positions 1 and
        // 2. With no change values, the whole life fades from position 0 to position 1.
        if (i == changes.size()) {
            ++i;
            span = 1.0f - previous;
        }
        float t = span == 0.0f ? 1.0f : velkp::clamp01(life - previous) / span;
        // Beyond this the clamped channels no longer change; an infinite
        // t would make 0 x inf.
        if (!(std::fabs(t) < 1.0e6f))
            t = t < 0.0f ? -1.0e6f : 1.0e6f;
        const float u = 1.0f - t;
        const sf::Color& to = colours[i];
        read[i] = 1;
        float channels[4] = {to.r * u, to.g * u, to.b * u, to.a * u};
        if (i >= 1) {
            const sf::Color& from = colours[i - 1];
            read[i - 1] = 1;
            channels[0] = from.r * u + to.r * t;
            channels[1] = from.g * u + to.g * t;
            channels[2] = from.b * u + to.b * t;
            channels[3] = from.a * u + to.a * t;
        }
        sf::Uint8* out[4] = {&particle.m_colour.r, &particle.m_colour.g, &particle.m_colour.b, &particle.m_colour.a};
        // t may lie outside 0 to 1, so a channel can leave the byte range. Clamping comes before
        // the cast because converting an out-of-range float to an integer is undefined.
        for (int c = 0; c < 4; ++c)
            *out[c] = static_cast<sf::Uint8>(velkp::clamp01(channels[c] / 255.0f) * 255.0f);
    }
    // The bare subscript inserts a default sf::Color, which is opaque black, so a later write
    // lists that state too. Positions no particle used are not added.
    for (std::size_t i = 0; i < colourCount; ++i)
        if (read[i] && !present[i])
            m_colours[static_cast<std::int32_t>(i)];
}

} // namespace velko
