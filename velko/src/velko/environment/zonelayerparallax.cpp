/*
 * Holds the index, scroll ratio and reset flag of one parallax layer and converts them to and from
 * script text. read gives the stream to ScriptManager with this object as the one to fill,
 * setParameter converts values by key, and write puts out the same keys.
 */
#include "velko/environment/zonelayerparallax.h"

#include "utils/scriptmanager.h"
#include "utils/utils.h"

#include <sstream>

namespace velko {

// The current scroll offset is not carried over to the copy.
ZoneLayerParallax::ZoneLayerParallax(const ZoneLayerParallax& _other)
    : tools::Scriptable(_other), m_ratio(_other.m_ratio), m_layer(_other.m_layer),
      m_resetOffset(_other.m_resetOffset)
{
}

std::ostream& ZoneLayerParallax::write(std::ostream& _out) const
{
    _out << "\t\tlayer " << m_layer << '\n';
    _out << "\t\tratio ";
    velkp::writeVector2(_out, m_ratio) << '\n';
    _out << "\t\tresetOffset " << (m_resetOffset ? 1 : 0) << '\n';
    writeUnknownParameters(_out, 2);
    return _out;
}

std::istream& ZoneLayerParallax::read(std::istream& _in)
{
    ScriptManager::getInstance()->readObjectBody(_in, this);
    return _in;
}

void ZoneLayerParallax::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "layer") {
        // An index that cannot be read gives -1, whatever the layer was before.
        if (!tools::fromString(m_layer, _value, std::dec))
            m_layer = -1;
    } else if (_key == "ratio") {
        std::istringstream in(_value);
        velkp::Vector2<float> ratio;
        velkp::readVector2(in, ratio);
        m_ratio = ratio;
    } else if (_key == "resetOffset") {
        int value = 0;
        tools::fromString(value, _value, std::dec);
        m_resetOffset = value != 0;
    } else {
        tools::Scriptable::setParameter(_key, _value);
    }
}

} // namespace velko
