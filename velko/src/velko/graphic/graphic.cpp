/*
 * Provides the shared base of drawable objects: activation, stepping, position relative to a
 * parent, blend mode and script properties. activate and deactivate run a virtual method and then
 * an optional hook, and step does the same for each animation update. Graphic is not itself an
 * sf::Transformable, so the property code finds the transform by dynamic_cast and skips what does
 * not apply. readProperty and writeProperties handle the script form, and DepthLess orders
 * drawables by depth.
 */
#include "velko/graphic/graphic.h"

#include <cstdlib>
#include <sstream>

#include <SFML/Graphics/Sprite.hpp>

#include "utils/scriptmanager.h"
#include "velko/core/event.h"
#include "velko/core/mapmanager.h"

namespace velko {

namespace {

// The numbers must stay in step with blendModeWord and toSfBlendMode. An unknown word gives 3,
// which both of them treat as no blending.
std::int32_t blendModeFromWord(const std::string& _word)
{
    if (_word == "Alpha")
        return 0;
    if (_word == "Add")
        return 1;
    if (_word == "Multiply")
        return 2;
    return 3;
}

const char* blendModeWord(std::int32_t _mode)
{
    switch (_mode) {
    case 0:
        return "Alpha";
    case 1:
        return "Add";
    case 2:
        return "Multiply";
    default:
        return "None";
    }
}

sf::Vector2f toSf(const velkp::Vector2<float>& _v)
{
    return sf::Vector2f(_v.getX(), _v.getY());
}

velkp::Vector2<float> fromSf(const sf::Vector2f& _v)
{
    return velkp::Vector2<float>(_v.x, _v.y);
}

} // namespace

const char* blendModeName(std::int32_t _mode)
{
    return blendModeWord(_mode);
}

sf::BlendMode toSfBlendMode(std::int32_t _mode)
{
    switch (_mode) {
    case 0:
        return sf::BlendAlpha;
    case 1:
        return sf::BlendAdd;
    case 2:
        return sf::BlendMultiply;
    default:
        return sf::BlendNone;
    }
}

Graphic::Graphic()
    : m_blendMode(0), m_active(false), m_removeRequested(false), m_deleteOnRemove(false), m_depth(0),
      m_userFlag(true), m_parent(nullptr), m_layer(nullptr), m_visible(true), m_updatable(true), m_userValue(0),
      m_activateHook(nullptr), m_stepHook(nullptr), m_deactivateHook(nullptr), m_depthSorted(false)
{
}

// A copy starts inactive, with no pending removal, no hooks and depth 0, though it keeps the
// parent, the layer and the look of the source. Assignment below differs: it takes over the
// activation state, depth and hooks as well.
Graphic::Graphic(const Graphic& _other)
    : EventObservable(_other), Identifiable(_other), m_blendMode(_other.m_blendMode), m_active(false),
      m_removeRequested(false), m_deleteOnRemove(false), m_depth(0), m_userFlag(_other.m_userFlag),
      m_parent(_other.m_parent), m_layer(_other.m_layer), m_visible(_other.m_visible),
      m_referencePoint(_other.m_referencePoint), m_updatable(true), m_scriptPosition(_other.m_scriptPosition),
      m_userValue(0), m_activateHook(nullptr), m_stepHook(nullptr), m_deactivateHook(nullptr),
      m_depthSorted(_other.m_depthSorted)
{
}

Graphic& Graphic::operator=(const Graphic& _other)
{
    EventObservable::operator=(_other);
    Identifiable::operator=(_other);
    m_blendMode = _other.m_blendMode;
    m_active = _other.m_active;
    m_removeRequested = _other.m_removeRequested;
    m_deleteOnRemove = _other.m_deleteOnRemove;
    m_depth = _other.m_depth;
    m_userFlag = _other.m_userFlag;
    m_parent = _other.m_parent;
    m_layer = _other.m_layer;
    m_visible = _other.m_visible;
    m_referencePoint = _other.m_referencePoint;
    m_updatable = _other.m_updatable;
    m_scriptPosition = _other.m_scriptPosition;
    m_userValue = _other.m_userValue;
    m_activateHook = _other.m_activateHook;
    m_stepHook = _other.m_stepHook;
    m_deactivateHook = _other.m_deactivateHook;
    m_depthSorted = _other.m_depthSorted;
    return *this;
}

Graphic::~Graphic() = default;

void Graphic::setRelativeOrigin(const velkp::Vector2<float>&) {}

velkp::Vector2<float> Graphic::getRelativeOrigin() const
{
    return velkp::Vector2<float>(0.0f, 0.0f);
}

void Graphic::onLayerChange(MapLayer*) {}

std::int32_t Graphic::update(std::int32_t)
{
    return 0;
}

void Graphic::onDeactivate() {}

void Graphic::addChild(const std::string& _name, tools::Scriptable* _child)
{
    tools::Scriptable::addChild(_name, _child);
}

void Graphic::step()
{
    if (!m_updatable)
        return;
    // A graphic placed on a layer stands still while the map manager is not running; one without a
    // layer keeps animating.
    if (m_layer && !MapManager::getInstance()->isRunning())
        return;
    updateAnimation();
    // Runs after updateAnimation, so the hook sees the state already updated for this step.
    if (m_stepHook)
        m_stepHook(this);
}

void Graphic::activate()
{
    if (m_active)
        return;
    onActivate();
    if (m_activateHook)
        m_activateHook(this);
    // Set last, so onActivate and the hook still see the graphic as inactive. Repeated calls
    // return early and do not run them twice.
    m_active = true;
}

void Graphic::deactivate()
{
    if (!m_active)
        return;
    // Here too the flag changes last, so these calls still see an active graphic.
    onDeactivate();
    if (m_deactivateHook)
        m_deactivateHook(this);
    m_active = false;
}

void Graphic::setLayer(MapLayer* _layer)
{
    // Called before m_layer changes, so an override can see the old layer in the member and the
    // new one in the argument.
    onLayerChange(_layer);
    m_layer = _layer;
}

void Graphic::setPositionIn(sf::Transformable& _transform, const velkp::Vector2<float>& _position,
                            std::int32_t _basis)
{
    // Listeners get a pointer to this copy and are told before the transform moves; changing the
    // copy does not alter the position that is set.
    velkp::Vector2<float> data(_position);
    Event event(this, GraphicPositionSet, &data);
    notify(event);
    // The transform stores an offset from the parent: with the parent at (100, 50), a position of
    // (120, 60) is stored as (20, 10).
    if (_basis != PositionLocal && m_parent)
        _transform.setPosition(toSf(_position) - m_parent->getPosition());
    else
        _transform.setPosition(toSf(_position));
}

velkp::Vector2<float> Graphic::getPositionIn(const sf::Transformable& _transform, std::int32_t _basis) const
{
    // Adds the parent back, so the stored (20, 10) reads as (120, 60) again.
    if (_basis == PositionWorld && m_parent)
        return fromSf(_transform.getPosition() + m_parent->getPosition());
    return fromSf(_transform.getPosition());
}

void Graphic::setParameter(const std::string& _key, const std::string& _value)
{
    sf::Transformable* transform = dynamic_cast<sf::Transformable*>(this);
    std::istringstream in(_value);
    if (_key == "position") {
        velkp::Vector2<float> v;
        readVector2(in, v);
        if (transform)
            transform->setPosition(toSf(v));
    } else if (_key == "scale") {
        velkp::Vector2<float> v(1.0f, 1.0f);
        readVector2(in, v);
        setScale(v.getX(), v.getY());
    } else if (_key == "origin") {
        velkp::Vector2<float> v;
        readVector2(in, v);
        if (transform)
            transform->setOrigin(toSf(v));
    } else if (_key == "rotation") {
        float angle = 0.0f;
        tools::fromString(angle, _value, std::dec);
        if (transform)
            transform->setRotation(angle);
    } else if (_key == "color") {
        std::string channel;
        for (int i = 0; i < 4 && in >> channel; ++i) {
        }
    } else if (_key == "blendMode") {
        std::string word;
        in >> word;
        m_blendMode = blendModeFromWord(word);
    } else {
        // Keys not handled here go on to the base class.
        Identifiable::setParameter(_key, _value);
    }
}

void Graphic::setScriptOrigin(const velkp::Vector2<float>& _origin)
{
    if (sf::Transformable* transform = dynamic_cast<sf::Transformable*>(this))
        transform->setOrigin(toSf(_origin));
}

void Graphic::writeProperties(std::ostream& _out, const sf::Drawable* _drawable) const
{
    const sf::Transformable* transform = dynamic_cast<const sf::Transformable*>(_drawable);
    const Graphic* graphic = dynamic_cast<const Graphic*>(_drawable);
    _out << "position ";
    // Writes the position kept from the script, not the transform's current one, so later movement
    // does not reach the output.
    writeVector2(_out, m_scriptPosition) << '\n';
    if (transform) {
        _out << "scale ";
        writeVector2(_out, fromSf(transform->getScale())) << '\n';
    }
    velkp::Vector2<float> relative = getRelativeOrigin();
    // A relative origin of length 0.01 or less counts as none, and the absolute origin is written
    // instead. Only one of the two appears, so reading back does not set both.
    if (relative.squaredLength() <= 0.0001f) {
        if (transform) {
            _out << "origin ";
            writeVector2(_out, fromSf(transform->getOrigin())) << '\n';
        }
    } else {
        _out << "relativOrigin ";
        writeVector2(_out, relative) << '\n';
    }
    if (transform)
        _out << "rotation " << transform->getRotation() << '\n';
    if (graphic)
        _out << "blendMode " << blendModeWord(graphic->m_blendMode) << '\n';
}

// Expects the first word of the block already in _token and reads on until the closing brace. The
// drawable may be a separate object: its transform or sprite takes the visual values, and unknown
// statements go to it if it is a Graphic, otherwise to this object.
void Graphic::readProperty(std::istream& _in, sf::Drawable* _drawable, std::string& _token)
{
    sf::Transformable* transform = dynamic_cast<sf::Transformable*>(_drawable);
    sf::Sprite* sprite = dynamic_cast<sf::Sprite*>(_drawable);
    Graphic* const own = _drawable ? dynamic_cast<Graphic*>(_drawable) : nullptr;
    Graphic* target = own ? own : this;
    while (_token != "}") {
        if (_token == "position") {
            velkp::Vector2<float> v;
            readVector2(_in, v);
            // Kept even when there is no transform, since writeProperties writes this value.
            m_scriptPosition = v;
            if (transform)
                transform->setPosition(toSf(v));
        } else if (_token == "scale") {
            velkp::Vector2<float> v(1.0f, 1.0f);
            // Starts from the current scale instead of (1, 1).
            if (transform)
                v = fromSf(transform->getScale());
            readVector2(_in, v);
            if (transform)
                transform->setScale(toSf(v));
        } else if (_token == "origin") {
            velkp::Vector2<float> v;
            readVector2(_in, v);
            if (own)
                own->setScriptOrigin(v);
            else if (transform)
                transform->setOrigin(toSf(v));
        } else if (_token == "relativOrigin") {
            velkp::Vector2<float> v;
            readVector2(_in, v);
            setRelativeOrigin(v);
        } else if (_token == "rotation") {
            std::string word;
            _in >> word;
            if (transform)
                transform->setRotation(static_cast<float>(std::atof(word.c_str())));
        } else if (_token == "color") {
            // All four words are consumed even when the drawable is not a sprite; otherwise the
            // numbers would be taken for the next property names.
            std::string words[4];
            for (std::string& word : words)
                _in >> word;
            if (sprite) {
                sf::Uint8 channels[4];
                // Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
                for (int i = 0; i < 4; ++i)
                    channels[i] = static_cast<sf::Uint8>(std::atol(words[i].c_str()) & 0xFF);
                sprite->setColor(sf::Color(channels[0], channels[1], channels[2], channels[3]));
            }
        } else if (_token == "blendMode") {
            std::string word;
            _in >> word;
            m_blendMode = blendModeFromWord(word);
        } else {
            // Reading a word at the very end of the input sets the end flag, which is cleared
            // before stepping back.
            _in.clear();
            // Goes back over the word just read, so that the script manager gets the whole
            // statement; this needs a seekable stream.
            _in.seekg(-static_cast<std::streamoff>(_token.size()), std::ios_base::cur);
            std::string line = ScriptManager::getInstance()->readScriptStatement(_in, nullptr, std::string());
            if (!line.empty()) {
                // Split at the first space: "speed 5 6" gives the key speed and the value "5 6",
                // and a lone word gets an empty value.
                std::string::size_type blank = line.find(' ');
                std::string key = blank == std::string::npos ? line : line.substr(0, blank);
                std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
                target->setParameter(key, value);
            }
        }
        // When the input ends early, a closing brace is put in its place, so the loop ends and the
        // caller finds the same token as after a complete block.
        if (!(_in >> _token)) {
            tools::warnTruncatedScript(_in);
            // Not `= "}"`: GCC 12 reports a false -Wrestrict on it when optimising.
            _token.assign(1, '}');
        }
    }
}

bool DepthLess::operator()(const sf::Drawable* _first, const sf::Drawable* _second) const
{
    auto depthOf = [](const sf::Drawable* _drawable) {
        // A null pointer, a drawable that is not a Graphic and one without depth sorting all count
        // as depth 0, so negative depths come before them and positive ones after.
        const Graphic* graphic = dynamic_cast<const Graphic*>(_drawable);
        return graphic && graphic->isDepthSorted() ? graphic->getDepth() : 0;
    };
    // Strictly less, as standard sorting requires; drawables of equal depth count as equivalent.
    return depthOf(_first) < depthOf(_second);
}

} // namespace velko
