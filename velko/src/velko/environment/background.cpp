/*
 * Draws a still or animated image behind a map or straight on the screen, scrolls and wraps it,
 * fetches its file on activation and gives it up on deactivation. An image already loaded is shown
 * at once; another stays hidden until onResponse brings it. Every draw call also runs
 * updateAnimation, which takes the animation's new image and moves the scrolling offset that the
 * following draw uses. The request number, the awaited image and the listener registration are
 * dropped together in forgetPending, and m_activated tells a late answer whether the image is
 * still wanted. write and read keep the settings as script text.
 */
#include "velko/environment/background.h"

#include "utils/loghook.h"
#include "utils/scriptable.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"
#include "velkp/maths/rectangle.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <algorithm>
#include <cmath>

namespace velko {

namespace {

const char* const kGroup = "General";

// Guards the divisions in getGlobalBounds: a size of 0.00005 counts as zero, one of 0.001 does
// not.
bool isNearZero(float _value)
{
    return std::fabs(_value) <= 0.0001f;
}

} // namespace

Background::Background()
    : m_pendingRequest(0), m_currentCursor(nullptr), m_maximized(false), m_textureReady(false),
      m_activated(false), m_flipX(false), m_flipY(false)
{
}

Background::Background(const ResourcePtr& _image) : Background()
{
    // A null resource leaves an empty background without a file name, so a later activation loads
    // nothing.
    if (!_image.get())
        return;
    m_fileName = _image->getPath();
    setImage(_image, true);
}

Background::Background(Animation* _animation) : Background()
{
    setAnimation(_animation);
}

// The copy shares the image and the file name but none of the running state: it has no cursor,
// awaits no load, and starts deactivated, unmaximized and unflipped. A pending request stays with
// the source, which alone cancels or answers it.
Background::Background(const Background& _other)
    : sf::Sprite(_other), Graphic(), Resource::Listener(), m_pendingRequest(0), m_imageHold(_other.m_imageHold),
      m_currentCursor(nullptr), m_maximized(false), m_textureReady(false), m_activated(false),
      m_fileName(_other.m_fileName), m_flipX(false), m_flipY(false)
{
}

Background::~Background()
{
    // The raw pointer refers to a cursor owned by m_cursors, so it is cleared before the owners
    // go.
    m_currentCursor = nullptr;
    m_cursors.clear();
    if (m_pendingRequest != 0)
        ResourceBackgroundQueue::getInstance()->cancelRequest(m_pendingRequest, false);
    // Comes after the cancelling, because it zeroes the request number that the cancelling needs.
    // It also takes this object off the image's listeners, so that a load still running cannot
    // call a destroyed background.
    forgetPending();
}

Background* Background::clone() const
{
    return new Background(*this);
}

// Ends the wait for a load without cancelling the load itself; callers that want it cancelled do
// so first. With nothing pending it changes nothing, so it may be called at any time.
void Background::forgetPending()
{
    if (m_pendingImage.get())
        m_pendingImage->removeListener(this);
    m_pendingImage = ResourcePtr();
    m_pendingRequest = 0;
}

// Images and animations.

void Background::setImage(const ResourcePtr& _image, bool _resetRectangle)
{
    // A null image leaves the texture shown so far in place.
    Image* image = resourceToImageUnchecked(_image);
    if (!image)
        return;
    // An image that did not come through the background queue sends no response, so it is marked
    // ready here; for the others onActivate and onResponse set the flag.
    if (!image->isBackgroundLoaded())
        m_textureReady = true;
    // The sprite keeps only a pointer to its texture, so this reference is what holds the image
    // while it is shown.
    m_imageHold = _image;
    setTexture(*image, _resetRectangle);
}

// Stops and rewinds the outgoing cursor, then makes the given one current and hands it to
// m_cursors under its name. From then on the map owns it.
void Background::makeCurrent(const std::string& _name, AnimationCursor* _cursor)
{
    if (m_currentCursor) {
        m_currentCursor->pause();
        m_currentCursor->rewind();
    }
    // Set before the map entry is replaced: when the new cursor has the same name as the current
    // one, the reset below deletes the old cursor, and the pointer must already have left it.
    m_currentCursor = _cursor;
    // A cursor found in the map comes back here as its own entry; the test leaves it alone instead
    // of resetting the owner with the pointer it already holds.
    if (_cursor && m_cursors[_name].get() != _cursor)
        m_cursors[_name].reset(_cursor);
}

// Reuses the cursor kept under this name, or builds one from the data manager's animation. An
// unknown name changes nothing, so the result may be the previous cursor, or null when there was
// none.
AnimationCursor* Background::setAnimationByName(const std::string& _name)
{
    const auto found = m_cursors.find(_name);
    // The outgoing cursor was rewound by makeCurrent, so an animation that is chosen again plays
    // from where that rewind left it. The image is not set here; it follows when updateAnimation
    // sees a frame change.
    if (found != m_cursors.end()) {
        makeCurrent(_name, found->second.get());
        m_currentCursor->play();
        return m_currentCursor;
    }
    Animation* animation = DataManager::getInstance()->getAnimation(_name, std::string());
    if (!animation)
        return m_currentCursor;
    makeCurrent(_name, new AnimationCursor(animation));
    setImage(m_currentCursor->getCurrentImage(), true);
    m_currentCursor->play();
    return m_currentCursor;
}

// Builds a new cursor at every call, even for a name already known. The earlier cursor of that
// name is then deleted, so pointers returned for it must not be kept.
AnimationCursor* Background::setAnimation(Animation* _animation)
{
    if (!_animation)
        return m_currentCursor;
    makeCurrent(_animation->getName(), new AnimationCursor(_animation));
    setImage(m_currentCursor->getCurrentImage(), true);
    m_currentCursor->play();
    return m_currentCursor;
}

void Background::setAnimationSpeed(float _speed)
{
    if (m_currentCursor)
        m_currentCursor->setSpeed(_speed);
}

void Background::playAnimation()
{
    if (m_currentCursor)
        m_currentCursor->play();
}

void Background::pauseAnimation()
{
    if (m_currentCursor)
        m_currentCursor->pause();
}

void Background::toggleAnimation()
{
    if (m_currentCursor)
        m_currentCursor->togglePlay();
}

void Background::rewindAnimation()
{
    if (m_currentCursor)
        m_currentCursor->rewind();
}

void Background::setAnimationFrame(std::int32_t _index)
{
    if (m_currentCursor)
        m_currentCursor->setCurrentFrame(_index);
}

// Needs a current cursor: set an animation before asking for the size of its frame. getFrameHeight
// has the same condition.
int Background::getFrameWidth() const
{
    return m_currentCursor->getFrameWidth(m_currentCursor->getCurrentFrame());
}

int Background::getFrameHeight() const
{
    return m_currentCursor->getFrameHeight(m_currentCursor->getCurrentFrame());
}

// The scale goes back to 1 on both axes, whatever it was before the background was maximized.
void Background::unmaximize()
{
    setScale(1.0f, 1.0f);
    m_maximized = false;
}

// Placement.

void Background::setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis)
{
    setPositionIn(*this, _position, _basis);
}

velkp::Vector2<float> Background::getPosition(std::int32_t _basis) const
{
    return getPositionIn(*this, _basis);
}

// The area that drawing fills or wraps in: the size of the layer's map first, then that of a
// parent that is itself a map, and the game resolution when neither exists.
velkp::Vector2<float> Background::areaSize() const
{
    if (const MapLayer* layer = getLayer())
        if (const Map* map = layer->getMap())
            return map->getSize();
    if (const Map* map = dynamic_cast<const Map*>(getParent()))
        return map->getSize();
    const velkp::Vector2<int> resolution = SFMLManager::getInstance()->getGameResolution();
    return velkp::Vector2<float>(static_cast<float>(resolution.getX()), static_cast<float>(resolution.getY()));
}

tools::SharedPtr<velkp::Convex<float>> Background::getBounds() const
{
    const sf::IntRect rect = getTextureRect();
    const sf::Vector2f scale = getScale();
    const sf::Vector2f position = sf::Sprite::getPosition();
    const float width = static_cast<float>(rect.width) * scale.x;
    const float height = static_cast<float>(rect.height) * scale.y;
    // The rectangle is built from its centre, hence the halves: a 200 by 100 texture rectangle at
    // scale 2 and position (10, 20) gives the centre (210, 120) and the size 400 by 200.
    return tools::SharedPtr<velkp::Convex<float>>(new velkp::Rectangle<float>(
        velkp::Vector2<float>(position.x + width / 2.0f, position.y + height / 2.0f),
        velkp::Vector2<float>(width, height)));
}

sf::FloatRect Background::getGlobalBounds() const
{
    const sf::Texture* texture = getTexture();
    const sf::IntRect rect = getTextureRect();
    float sx = texture ? static_cast<float>(texture->getSize().x) : 0.0f;
    float sy = texture ? static_cast<float>(texture->getSize().y) : 0.0f;
    sx = std::min(sx, static_cast<float>(rect.width - rect.left));
    sy = std::min(sy, static_cast<float>(rect.height - rect.top));
    sf::Vector2f k = getScale();
    // A maximized background gets the scale that stretches its image over the whole area, so the
    // sprite's own scale is replaced: an image 200 wide on a map 800 wide takes the factor 4.
    if (m_maximized) {
        velkp::Vector2<float> area;
        if (getLayer() && getLayer()->getMap()) {
            area = getLayer()->getMap()->getSize();
        } else {
            SFMLManager* window = SFMLManager::getInstance();
            area = velkp::Vector2<float>(static_cast<float>(window->getWidth()), static_cast<float>(window->getHeight()));
        }
        // An empty image keeps its scale. Dividing by its zero size would give infinity, and
        // infinity times zero further down is not a number.
        if (!isNearZero(sx))
            k.x = area.getX() / sx;
        if (!isNearZero(sy))
            k.y = area.getY() / sy;
    }
    sx *= k.x;
    sy *= k.y;
    sf::Vector2f origin = getOrigin();
    if (!isNearZero(sx))
        origin.x /= sx;
    if (!isNearZero(sy))
        origin.y /= sy;
    const velkp::Vector2<float> position = getPosition(PositionWorld);
    return sf::FloatRect(position.getX() - origin.x * sx, position.getY() - origin.y * sy, sx, sy);
}

// Drawing and scrolling.

void Background::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    const sf::Texture* texture = getTexture();
    // A missing or empty texture draws nothing, but the animation and scrolling below still
    // advance.
    if (isVisible() && texture && texture->getSize().x != 0 && texture->getSize().y != 0) {
        _states.blendMode = toSfBlendMode(getBlendMode());
        _states.transform *= getTransform();
        _states.texture = texture;

        const sf::IntRect rect = getTextureRect();
        const float left = static_cast<float>(rect.left);
        const float top = static_cast<float>(rect.top);
        const float w = static_cast<float>(rect.width);
        const float h = static_cast<float>(rect.height);
        const float offX = m_scrollingOffset.getX();
        const float offY = m_scrollingOffset.getY();
        float qw = w, qh = h, tw = w, th = h, rw = 0.0f, rh = 0.0f;
        const bool hasParent = getParent() != nullptr;
        velkp::Vector2<float> area = areaSize();
        float aw = area.getX(), ah = area.getY();
        // When maximized or without a parent, the area equals the quad's own size, so an axis
        // wraps as soon as its offset is above 0. Under a parent, an unmaximized image keeps its
        // own size and wraps only where offset plus size passes the parent's area.
        if (m_maximized) {
            tw = qw = aw;
            th = qh = ah;
        } else if (!hasParent) {
            aw = qw;
            ah = qh;
        }
        const bool loopX = aw < offX + qw;
        const bool loopY = ah < offY + qh;
        // Cuts the quad at the offset and leaves the rest, rw, for a second quad. An image 200
        // wide without a parent and with offset 50 gets a main quad 150 wide and a remainder of
        // 50.
        if (loopX) {
            qw = aw - offX;
            rw = tw - qw;
        }
        if (loopY) {
            qh = ah - offY;
            rh = th - qh;
        }
        // The share of the width left after the offset, which turns lengths on screen into texture
        // lengths. For an image 200 wide stretched to 800 with offset 200 it is 600 / 800 = 0.75,
        // or 150 texels.
        const float kx = (aw - offX) / tw;
        const float ky = (ah - offY) / th;
        float s0 = left, t0 = top;
        float s1 = loopX ? left + kx * w : left + w;
        float t1 = loopY ? top + ky * h : top + h;
        if (m_flipX)
            std::swap(s0, s1);
        if (m_flipY)
            std::swap(t0, t1);
        const float a0 = loopX ? w - s1 : s0;
        const float a1 = loopX ? w : s1;
        const float b0 = loopY ? h - t1 : t0;
        const float b1 = loopY ? h : t1;
        const float x0 = tw - offX;
        const float y0 = th - offY;

        const sf::Color color = getColor();
        // Room for four quads of four vertices: the main one, the corner, and the remainders to
        // the right and below. One more quad would need a larger array.
        sf::Vertex quads[16];
        std::size_t count = 0;
        auto quad = [&](float _x0, float _y0, float _x1, float _y1, float _u0, float _v0, float _u1, float _v1) {
            quads[count++] = sf::Vertex(sf::Vector2f(_x0, _y0), color, sf::Vector2f(_u0, _v0));
            quads[count++] = sf::Vertex(sf::Vector2f(_x0, _y1), color, sf::Vector2f(_u0, _v1));
            quads[count++] = sf::Vertex(sf::Vector2f(_x1, _y1), color, sf::Vector2f(_u1, _v1));
            quads[count++] = sf::Vertex(sf::Vector2f(_x1, _y0), color, sf::Vector2f(_u1, _v0));
        };
        // For an unflipped 200 wide rectangle starting at 0, with no parent and offset 50, this
        // quad covers x 0 to 150 with texels 50 to 200, and the remainder covers 150 to 200 with
        // texels 0 to 50.
        quad(0.0f, 0.0f, qw, qh, a0, b0, a1, b1);
        // The corner is needed only when both axes are cut. On an axis that is cut but not
        // looping, the remainder is left undrawn.
        if (loopX && loopY && m_looping.getX() && m_looping.getY())
            quad(x0, y0, x0 + rw, y0 + rh, 0.0f, 0.0f, w - s1, h - t1);
        if (loopX && m_looping.getX())
            quad(x0, 0.0f, x0 + rw, qh, 0.0f, b0, w - s1, b1);
        if (loopY && m_looping.getY())
            quad(0.0f, y0, qw, y0 + rh, a0, 0.0f, a1, h - t1);
        // One call per quad: the media library transforms four vertices
        // itself and keeps its pointers, where a longer array reloads the
        // matrix and the pointers at every call.
        for (std::size_t first = 0; first < count; first += 4)
            _target.draw(quads + first, 4, sf::Quads, _states);
    }
    // Scrolling goes on while hidden.
    const_cast<Background*>(this)->updateAnimation();
}

// Called by draw, so it advances once for each drawing, not by a clock of its own: drawing twice
// within a frame scrolls twice.
void Background::updateAnimation()
{
    // The image is renewed first, because it can change the texture rectangle that the wrapping
    // below measures.
    if (m_currentCursor) {
        m_currentCursor->update();
        if (m_currentCursor->hasFrameChanged())
            setImage(m_currentCursor->getCurrentImage(), true);
    }
    // A long pause, such as a loading time, counts as at most a tenth of a second, so that the
    // offset does not leap.
    const float dt = std::min(SFMLManager::getInstance()->getFrameTime(), 0.1f);
    const sf::IntRect rect = getTextureRect();
    velkp::Vector2<float> wrap(static_cast<float>(rect.width), static_cast<float>(rect.height));
    if (m_maximized && !getParent()) {
        const velkp::Vector2<int> resolution = SFMLManager::getInstance()->getGameResolution();
        wrap = velkp::Vector2<float>(static_cast<float>(resolution.getX()), static_cast<float>(resolution.getY()));
    }
    // Without automatic scrolling the offset stays exactly as it was set, wrapped or not.
    if (m_autoScrolling.isNull())
        return;
    // The speed is subtracted, so a positive one lowers the offset. With size 200, offset 3 and
    // speed 100, a step of 0.1 s gives -7, which wraps to 193.
    m_scrollingOffset -= m_autoScrolling * dt;
    auto wrapAxis = [](float _offset, float _size) {
        // Wraps once per call, which is enough while one step is no longer than the size; with the
        // time capped at 0.1 s, that means speeds of up to ten sizes a second.
        if (_size < _offset)
            return _offset - _size;
        if (_offset < 0.0f)
            return _offset + _size;
        return _offset;
    };
    m_scrollingOffset = velkp::Vector2<float>(wrapAxis(m_scrollingOffset.getX(), wrap.getX()),
                                              wrapAxis(m_scrollingOffset.getY(), wrap.getY()));
}

// Activation and the image's life.

void Background::onActivate()
{
    if (m_activated)
        return;
    // Three cases follow: the image is still loading, it is not known yet, or it is ready. Only
    // the last one shows the background now; the other two hide it until onResponse.
    if (!m_fileName.empty()) {
        DataManager* data = DataManager::getInstance();
        ResourceBackgroundQueue* queue = ResourceBackgroundQueue::getInstance();
        ResourcePtr image = data->getImage(m_fileName, kGroup);
        if (image.get() && queue->isLoadPending(image.get())) {
            // A load under way: ours, cancelled by a deactivation, is armed
            // again; another's is waited for.
            if (m_pendingRequest != 0 && m_pendingRequest == image->getRequestId()) {
                queue->uncancelRequest(m_pendingRequest);
            } else {
                forgetPending();
                m_pendingImage = image;
                image->addListener(this);
            }
            setVisible(false);
            m_textureReady = false;
        } else if (!image.get()) {
            // An older wait is dropped first, since m_pendingImage is about to be overwritten and
            // the listener could then no longer be removed from the old image.
            forgetPending();
            const std::intptr_t request = data->loadImage(m_fileName, m_fileName, this, true, kGroup);
            // Looked up again after the request, so that forgetPending has the image from which to
            // remove this listener.
            ResourcePtr asked = data->getImage(m_fileName, kGroup);
            if (request > 0 && asked.get()) {
                m_pendingRequest = static_cast<std::int32_t>(request);
                // A request number of 0 is reported as a missing file, once for each background;
                // later activations try again without repeating the warning.
                m_pendingImage = asked;
            } else if (request == 0 && !m_missingReported) {
                m_missingReported = true;
                tools::logWarning("Background : image file \"%s\" not found\n", m_fileName.c_str());
            }
            setVisible(false);
            m_textureReady = false;
        } else {
            forgetPending();
            setVisible(true);
            setImage(image, true);
            m_textureReady = true;
        }
        // Each case above may have changed the image or left the old one, so the maximizing is
        // applied again. After read, which sets only the flag, this is where it takes effect.
        if (m_maximized)
            maximize();
    }
    m_activated = true;
}

void Background::onResponse(ResourceResponse* _response)
{
    // Other states leave the wait as it is: the request and the registration remain.
    if (!_response || _response->status != ResourceResponse::Loaded)
        return;
    if (_response->resource.get()) {
        DataManager* data = DataManager::getInstance();
        ResourcePtr image = data->getImage(_response->name, kGroup);
        // The background was deactivated while the image was loading, so the image is unloaded
        // again instead of being shown.
        if (!m_activated) {
            data->unloadImage(m_fileName, nullptr, false);
            data->removeGroupMapping(m_fileName);
            setVisible(false);
            m_textureReady = false;
            SFMLManager::getInstance()->flushGL();
        } else if (image.get()) {
            setVisible(true);
            setImage(image, true);
            m_textureReady = true;
            if (m_maximized)
                maximize();
        }
    }
    // Done last, for shown and unwanted images alike: the answer has come, and a request number
    // left behind would make onDeactivate cancel a finished load.
    forgetPending();
}

void Background::onDeactivate()
{
    if (!m_activated)
        return;
    DataManager* data = DataManager::getInstance();
    if (m_textureReady) {
        // This second reference keeps the image alive while the sprite changes to the default
        // texture and m_imageHold is cleared, so its name can still be read for the unloading
        // below.
        const ResourcePtr shown = m_imageHold;
        setTexture(*data->getDefaultTexture(), true);
        m_imageHold = ResourcePtr();
        const Image* image = resourceToImageUnchecked(shown);
        // Only images that came through the background queue are unloaded; others are merely no
        // longer shown.
        if (image && !image->getName().empty() && image->isBackgroundLoaded()) {
            data->unloadImage(image->getName(), nullptr, true);
            data->removeGroupMapping(image->getName());
            forgetPending();
            SFMLManager::getInstance()->flushGL();
        }
    } else if (m_pendingRequest != 0) {
        // The request number is kept on purpose: onActivate compares it with the image's request
        // id and, if they match, revives this load instead of starting another.
        ResourceBackgroundQueue::getInstance()->cancelRequest(m_pendingRequest, true);
    } else {
        // Another's load: it goes on without this background.
        forgetPending();
    }
    setVisible(false);
    m_textureReady = false;
    m_activated = false;
}

// Script form.

std::ostream& Background::write(std::ostream& _out) const
{
    _out << "\t\t\tBackground\n\t\t\t{\n";
    std::string name = m_fileName;
    if (name.empty()) {
        // Without a file name, the path of the held image is written, provided it is still the
        // texture shown; after a change to another texture, no name is written.
        if (const Image* image = resourceToImageUnchecked(m_imageHold))
            if (getTexture() == image)
                name = image->getPath();
    }
    if (!name.empty()) {
        _out << "id " << getId() << '\n';
        _out << "\t\t\t\tfilename " << name << '\n';
    }
    // Animations are set from code: the block is written empty.
    _out << "\t\t\t\tmapAnimationControl\n\t\t\t\t{\n\t\t\t\t}\n";
    _out << "\t\t\t\tisMaximize " << (m_maximized ? 1 : 0) << '\n';
    _out << "\t\t\t\tscrollingOffset ";
    writeVector2(_out, m_scrollingOffset) << '\n';
    _out << "\t\t\t\tautoScrolling ";
    writeVector2(_out, m_autoScrolling) << '\n';
    _out << "\t\t\t\tisLooping { x " << (m_looping.getX() ? 1 : 0) << " y " << (m_looping.getY() ? 1 : 0) << " }\n";
    writeProperties(_out, this);
    return _out << "\t\t\t}\n";
}

std::istream& Background::read(std::istream& _in)
{
    std::string word;
    // The first "}" that reaches this loop ends the block, so every branch with braces of its own
    // has to consume them. The opening "{" is skipped as an ordinary word.
    while (word != "}") {
        if (!(_in >> word)) {
            tools::reportUnexpectedEnd("Background");
            break;
        }
        if (word == "}" || word == "{") {
            continue;
        } else if (word == "id") {
            std::string value;
            _in >> value;
            std::uint64_t id = 0;
            // An id that cannot be read as a decimal number becomes 0.
            if (!tools::fromString(id, value, std::dec))
                id = 0;
            setId(id, false);
        } else if (word == "filename") {
            // The name is a single word, as extraction stops at white space.
            _in >> m_fileName;
        } else if (word == "mapAnimationControl") {
            std::string next;
            // Takes in the empty block that write produces, so that its "}" does not end the
            // Background block early.
            if (_in >> next && next == "{")
                _in >> next;
        } else if (word == "isMaximize") {
            std::string value;
            _in >> value;
            // Only the flag is set here, and only by "1"; onActivate does the stretching.
            m_maximized = value == "1";
        } else if (word == "scrollingOffset") {
            velkp::Vector2<float> offset;
            readVector2(_in, offset);
            setScrollingOffset(offset);
        } else if (word == "autoScrolling") {
            velkp::Vector2<float> speed;
            readVector2(_in, speed);
            m_autoScrolling = speed;
        } else if (word == "isLooping") {
            std::string brace;
            _in >> brace;
            velkp::Vector2<bool> flags;
            if (brace == "{")
                velkp::readVector2Bool(_in, flags);
            else
                tools::logError("Error while loading Background : invalid syntax near isLooping, '{' missing\n");
            setLooping(flags.x() ? 1 : 0, flags.y() ? 1 : 0);
        } else {
            // Words unknown here are left to the shared property reader, the counterpart of
            // writeProperties.
            readProperty(_in, this, word);
        }
    }
    return _in;
}

} // namespace velko
