/*
 * Draws an image, an atlas region or the current frame of an animation as one textured quad, and
 * reads and writes that state as a script block. Most picture changes run through setImage, which
 * works out the frame size, texture rectangle and sheet offset that draw later turns into
 * vertices. The sprite owns the cursors in m_cursors, and m_cursor points at the one being shown.
 * On a deferring thread, work that needs the catalogue is queued by defer and replayed in order by
 * resolveDeferred, at a copy or at activation on another thread. Images with a known coverage may
 * be drawn unblended or through scissor boxes.
 */
#include "velko/graphic/sprite.h"

#include <cmath>
#include <iostream>
#include <set>
#include <sstream>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Context.hpp>

#include <atomic>
#include <vector>

#include "platform/filesystem.h"
#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/animation/basics/spritesheetanimationframe.h"
#include "velko/graphic/animation/basics/spritesheetframe.h"
#include "velko/graphic/color.h"
#include "velko/graphic/image.h"
#include "velko/graphic/shape.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/rectangle.h"

namespace velko {

namespace {

const char* const kGeneral = "General";

// Steps a deferring thread leaves that no script key can name: a "filename"
// line of a sprite body (a file not loaded yet is loaded), the atlas region
// of a copied template, "Image" and "Animation" blocks, the "origin" and
// "relativOrigin" lines of a property block, and the point where a copy was
// made of a sprite that had steps waiting.
const char* const kBodyFilename = "filename (body)";
const char* const kRegionCopy = "region (copy)";
const char* const kImageBlock = "Image (block)";
const char* const kAnimationBlock = "Animation (block)";
const char* const kScriptOrigin = "origin (block)";
const char* const kRelativeOrigin = "relativOrigin (block)";
const char* const kCopied = "copied";

// The switch and the counter are shared by all sprites. Relaxed access is enough because neither
// value guards other data.
std::atomic<bool> g_drawShortcuts{true};
std::atomic<std::uint64_t> g_shortcutDraws{0};

// The scissor calls, taken from the context at run time so that the
// library needs no link of its own to OpenGL.
struct ScissorCalls {
    void (*enable)(GLenum) = nullptr;
    void (*disable)(GLenum) = nullptr;
    void (*scissor)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    // Set when the three pointers were found; without it drawVisibleParts declines and the plain
    // quad is drawn.
    bool ready = false;
};

const ScissorCalls& scissorCalls()
{
    // The lookup runs once, at the first call, and its result is kept for the rest of the run, a
    // failed one included.
    static const ScissorCalls calls = [] {
        ScissorCalls c;
        c.enable = reinterpret_cast<void (*)(GLenum)>(sf::Context::getFunction("glEnable"));
        c.disable = reinterpret_cast<void (*)(GLenum)>(sf::Context::getFunction("glDisable"));
        c.scissor =
            reinterpret_cast<void (*)(GLint, GLint, GLsizei, GLsizei)>(sf::Context::getFunction("glScissor"));
        c.ready = c.enable && c.disable && c.scissor;
        return c;
    }();
    return calls;
}

// Target pixel column or row of a boundary between kept and left-out
// texels: the first pixel whose centre lies past it.
int pixelEdge(float _at)
{
    // Pixel p has its centre at p + 0.5. A boundary at 10.2 gives ceil(9.7) = 10, as the centre
    // 10.5 is past it; one at 10.7 gives ceil(10.2) = 11. Using the same rounding for a part's end
    // and its neighbour's start keeps the two from overlapping or leaving a gap.
    return static_cast<int>(std::ceil(_at - 0.5f));
}

sf::Vector2i toVector2i(const velkp::Vector2<int>& _v)
{
    return sf::Vector2i(_v.getX(), _v.getY());
}

sf::Vector2i imageSize(const Image* _image)
{
    sf::Vector2u size = _image->getSize();
    return sf::Vector2i(static_cast<int>(size.x), static_cast<int>(size.y));
}

// The first animation the model lists under _name, from the data manager.
Animation* firstModelAnimation(const AnimationModel* _model, const std::string& _name, std::string* _animName)
{
    // The set is sorted, so the "first" animation is the one whose name sorts lowest, not the one
    // listed first in a script.
    std::set<std::string> names = _model->getAnimationNames(_name);
    if (names.empty())
        return nullptr;
    // Filled in before the catalogue is asked. A null result with a name set means the animation
    // is not loaded; a null result with no name means the model lists nothing under _name.
    if (_animName)
        *_animName = *names.begin();
    return DataManager::getInstance()->getAnimation(*names.begin(), "");
}

int parseInt(const std::string& _value)
{
    std::istringstream in(_value);
    int value = 0;
    // Leading digits count, so "12abc" gives 12. Text without a number and a number too large for
    // an int both fail the read and give 0.
    if (!(in >> std::dec >> value))
        value = 0;
    return value;
}

} // namespace

// Two caches, one built on the other: parts depends on the image's pixels and the rectangle, boxes
// on parts plus the position on the target. A sprite that moves places its boxes again but need
// not cut its parts again.
struct Sprite::VisibleParts {
    // What the parts were cut for: the coverage's stamp and the rectangle.
    std::uint64_t coverage = 0;
    sf::IntRect rect;
    // The answer of collectVisibleParts, kept so that an image not worth cutting is turned down on
    // later draws without being examined again.
    bool worth = false;
    // In texels of the texture, not relative to the rectangle's corner.
    std::vector<sf::IntRect> parts;
    // What the scissor boxes were placed for: the texels' shift onto the
    // target and the target's size.
    bool placed = false;
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    int width = 0;
    int height = 0;
    // In target pixels with rows counted from the bottom, as glScissor takes them. Parts that fall
    // outside the target have no box here.
    std::vector<sf::IntRect> boxes;
};

Sprite::Sprite()
    : m_cursor(nullptr), m_model(nullptr), m_flipX(false), m_flipY(false), m_rotatedCell(0), m_regionImage(nullptr),
      m_textureImage(nullptr)
{
    setDepthSorted(true);
}

Sprite::Sprite(const ResourcePtr& _image) : Sprite()
{
    setImage(_image);
}

Sprite::Sprite(Animation* _animation) : Sprite()
{
    if (!_animation) {
        std::cout << "Sprite made from an animation that is not loaded : (null)" << std::endl;
        return;
    }
    m_cursor = new AnimationCursor(_animation);
    m_cursors[_animation->getName()] = m_cursor;
    // With no frame object there is nothing to show yet, so the texture stays unset while the
    // cursor still plays.
    if (m_cursor->getCurrentFrameObject())
        showCursorImage();
    m_cursor->play();
}

Sprite::Sprite(AnimationModel* _model, const std::string& _name) : Sprite()
{
    // Kept even when the constructor returns early below, so that setAnimationByName can still
    // search this model later.
    m_model = _model;
    if (!_model || _model->isEmpty() || _name.empty())
        return;
    std::string animName;
    Animation* animation = firstModelAnimation(_model, _name, &animName);
    if (!animation) {
        if (!animName.empty())
            std::cout << "Sprite made from an animation that is not loaded : " << animName << std::endl;
        return;
    }
    m_cursor = new AnimationCursor(animation);
    // Filed under the name asked for, not the animation's own name, because setAnimationByName and
    // setAnimationModel search the map with that same name.
    m_cursors[_name] = m_cursor;
    showCursorImage();
    m_cursor->play();
}

// Copies the settings, then rebuilds the picture by the first case that fits: a cursor, an atlas
// region, a plain texture. The origin is not copied; it starts at zero, and setImage sets it again
// for a region. Debug lines and the cache of visible parts are not taken over.
Sprite::Sprite(const Sprite& _other)
    : sf::Sprite(), Graphic(_other), m_cursor(nullptr), m_model(_other.m_model), m_flipX(_other.m_flipX),
      m_flipY(_other.m_flipY), m_sheetOffset(_other.m_sheetOffset), m_relativeOrigin(_other.m_relativeOrigin),
      m_rotatedCell(_other.m_rotatedCell), m_regionImage(_other.m_regionImage), m_pendingFile(_other.m_pendingFile),
      m_textureImage(nullptr), m_ownedChildren(_other.m_ownedChildren), m_deferred(_other.m_deferred),
      m_deferredOrigin(_other.m_deferredOrigin)
{
    setDepthSorted(true);
    // The sf::Sprite calls are named in full to set the values directly; Sprite's own setScale
    // would also notify listeners.
    sf::Sprite::setPosition(_other.sf::Sprite::getPosition());
    sf::Sprite::setColor(_other.getColor());
    sf::Sprite::setRotation(_other.getRotation());
    sf::Sprite::setScale(_other.getScale());
    if (_other.m_cursor) {
        // The copy gets a cursor of its own, so the two sprites step independently and each
        // destructor deletes its own object.
        m_cursor = new AnimationCursor(*_other.m_cursor);
        showCursorFrame();
        m_cursor->play();
    } else if (_other.m_regionImage) {
        // The region is looked up again by its name, on the main thread
        // (after the source's own steps when it has some).
        if (!DataManager::isDeferringThread())
            setImage(DataManager::getInstance()->getImage(_other.m_regionImage->getName(), kGeneral));
        else if (m_deferred.empty())
            defer({kRegionCopy, _other.m_regionImage->getName(), nullptr, nullptr});
    } else if (_other.hasTexture()) {
        // sf::Sprite stores just a pointer to its texture, so the copy needs its own handle on the
        // image to keep that pointer valid.
        m_imageHold = _other.m_imageHold;
        m_textureImage = _other.m_textureImage;
        sf::Sprite::setTexture(*m_textureImage, false);
        sf::Sprite::setTextureRect(_other.getTextureRect());
    }
    // The source's steps come first on the copy, then what copying does.
    if (!_other.m_deferred.empty())
        defer({kCopied, std::string(), nullptr, nullptr});
    // A copy made here of a template read on a deferring thread.
    resolveDeferred();
}

// Files the cursor under its animation's name and shows its frame's whole
// image; false when the frame has none.
bool Sprite::showCursorFrame()
{
    Animation* animation = m_cursor->getAnimation();
    // Without an animation, the name stored in the cursor serves as the key, so the cursor is
    // still in the map and clearAnimations can delete it.
    m_cursors[animation ? animation->getName() : m_cursor->getAnimationName()] = m_cursor;
    ResourcePtr frameImage = m_cursor->getCurrentImage();
    Image* image = resourceToImageUnchecked(frameImage);
    if (!image)
        return false;
    // The new handle is stored along with the texture because sf::Sprite does not keep the image
    // alive itself. Passing true resets the texture rectangle to the whole image.
    m_imageHold = frameImage;
    m_textureImage = image;
    sf::Sprite::setTexture(*image, true);
    return true;
}

// Runs for a kCopied step, once the source's own steps have built cursors and picture on the copy.
// It then brings the copy to what the copy constructor gives when nothing was waiting: origin at
// zero, a single cursor, and a region looked up again by name.
void Sprite::becomeCopy()
{
    setOrigin(0.0f, 0.0f);
    if (m_cursor) {
        // One cursor, under its animation's name, showing its frame's whole image.
        for (auto& entry : m_cursors)
            if (entry.second != m_cursor)
                delete entry.second;
        // The loop above spared m_cursor, and showCursorFrame files it again. Clearing after that
        // call would lose the entry, and with it the cursor's deletion.
        m_cursors.clear();
        if (!showCursorFrame())
            clearTexture();
        m_cursor->play();
    } else if (m_regionImage) {
        setImage(DataManager::getInstance()->getImage(m_regionImage->getName(), kGeneral));
    }
}

Sprite::~Sprite()
{
    m_cursor = nullptr;
    m_model = nullptr;
    // Cursors go here, in the destructor's body, and so before the members are destroyed:
    // m_ownedChildren may hold the animations these cursors point to. The model is not deleted
    // through m_model; one given as a child belongs to m_ownedChildren.
    clearAnimations();
    for (Shape* shape : m_debugFrame)
        delete shape;
    m_debugFrame.clear();
}

// ---- images ----

bool Sprite::hasTexture() const
{
    // An image of zero width or height counts as no texture. So does a texture set on the
    // sf::Sprite base alone, which draw handles as a separate case.
    return m_textureImage && m_textureImage->getSize().x > 0 && m_textureImage->getSize().y > 0;
}

// sf::Sprite has no call that removes a texture, so the base is overwritten with a fresh one.
// Transform and colour are saved first, as the assignment would reset them too.
void Sprite::clearTexture()
{
    sf::Transformable transform = *this;
    sf::Color color = getColor();
    static_cast<sf::Sprite&>(*this) = sf::Sprite();
    static_cast<sf::Transformable&>(*this) = transform;
    sf::Sprite::setColor(color);
    m_textureImage = nullptr;
    m_imageHold.reset();
}

// Mirrors a trimmed cell's place inside its untrimmed frame. With a frame 100 wide, an offset of
// 10 and a cell 30 wide, the flipped offset is 100 - 10 - 30 = 60, the gap that was on the cell's
// right. Without a flip the offset passes through unchanged.
velkp::Vector2<int> Sprite::flipAdjusted(const velkp::Vector2<int>& _offset, const sf::Vector2i& _frame,
                                         const sf::IntRect& _rect) const
{
    velkp::Vector2<int> offset(_offset);
    if (m_flipX)
        offset.setX(_frame.x - offset.getX() - _rect.width);
    if (m_flipY)
        offset.setY(_frame.y - offset.getY() - _rect.height);
    return offset;
}

// The origin comes from the frame, not the trimmed rectangle, so cells of different trim turn
// around the same point. A 100 by 50 frame with a relative origin of 0.5, 0.5 gets the origin 50,
// 25. The rectangle must be set too, since setTexture is told not to reset it.
void Sprite::showTexture(Image* _image, const sf::IntRect& _rect, const sf::Vector2i& _frame)
{
    m_textureImage = _image;
    sf::Sprite::setTexture(*_image, false);
    setOrigin(_frame.x * m_relativeOrigin.getX(), _frame.y * m_relativeOrigin.getY());
    sf::Sprite::setTextureRect(_rect);
}

// Takes the geometry from the cursor's current frame when there is a cursor, from the sheet cell
// when the image is a region, and from the whole image otherwise. With a cursor, _image supplies
// just the texture, so it has to belong to the current frame. A null image clears the texture and
// changes nothing else.
void Sprite::setImage(const ResourcePtr& _image)
{
    Image* image = resourceToImageUnchecked(_image);
    if (!image) {
        clearTexture();
        return;
    }
    sf::Vector2i frame = imageSize(image);
    sf::IntRect rect(0, 0, frame.x, frame.y);
    Image* textureImage = image;
    bool region = false;
    if (m_cursor) {
        AnimationFrame* current = m_cursor->getCurrentFrameObject();
        // Cleared first, so that a frame that is not a sheet cell does not keep the rotation of
        // the one before it.
        m_rotatedCell = 0;
        if (current) {
            frame = toVector2i(current->getSize());
            rect = current->getTextureRect();
            if (current->isSheetFrame()) {
                auto* cell = static_cast<SpriteSheetAnimationFrame*>(current);
                m_sheetOffset = flipAdjusted(cell->getOffset(), frame, rect);
                m_rotatedCell = static_cast<std::int32_t>(cell->getRotation());
            }
        }
    } else if (image->isSheetRegion()) {
        SpriteSheetFrame* cell = image->getSheetFrame();
        // A region is drawn from its sheet's texture, while m_regionImage remembers the region
        // itself for its name and size.
        textureImage = image->getSheetImage();
        frame = toVector2i(cell->getOriginalSize());
        rect = cell->getTextureRect();
        m_sheetOffset = flipAdjusted(cell->getOffset(), frame, rect);
        m_rotatedCell = static_cast<std::int32_t>(cell->getRotation());
        m_regionImage = image;
        region = true;
    } else {
        m_rotatedCell = 0;
        m_sheetOffset = velkp::Vector2<int>(0, 0);
    }
    m_imageHold = _image;
    showTexture(textureImage, rect, frame);
    // Other methods prefer m_regionImage to m_textureImage when it is set, so a leftover region
    // would give them the wrong size and name.
    if (!region)
        m_regionImage = nullptr;
}

void Sprite::showCursorImage()
{
    setImage(m_cursor->getCurrentImage());
}

std::int32_t Sprite::getWidth() const
{
    if (!hasTexture())
        return 0;
    if (m_cursor)
        return m_cursor->getFrameWidth(m_cursor->getCurrentFrame());
    // For an atlas region this is the trimmed cell's width, not that of the original frame.
    return getTextureRect().width;
}

std::int32_t Sprite::getHeight() const
{
    if (!hasTexture())
        return 0;
    if (m_cursor)
        return m_cursor->getFrameHeight(m_cursor->getCurrentFrame());
    return getTextureRect().height;
}

// The mirroring itself happens in draw, through the texture coordinates. What has to be worked out
// again here is the offset of a trimmed cell, which lies elsewhere once the frame is mirrored.
void Sprite::setFlipX(bool _flip)
{
    m_flipX = _flip;
    refreshSheetOffset();
}

void Sprite::setFlipY(bool _flip)
{
    m_flipY = _flip;
    refreshSheetOffset();
}

// Works out frame, rectangle and offset for the picture now shown, by the same choice of source as
// setImage but without touching the texture. It returns false and leaves the outputs alone when
// there is no texture. _takeRotation decides whether m_rotatedCell is refreshed for a region.
bool Sprite::cellGeometry(sf::Vector2i& _frame, sf::IntRect& _rect, velkp::Vector2<int>& _offset,
                          bool _takeRotation)
{
    if (!hasTexture())
        return false;
    // For a region, m_textureImage is the whole sheet, so the region's own image has to be asked.
    Image* image = m_regionImage ? m_regionImage : m_textureImage;
    _frame = imageSize(image);
    _rect = sf::IntRect(0, 0, _frame.x, _frame.y);
    // A plain image or frame keeps the offset it has; the sheet branches below replace it.
    _offset = m_sheetOffset;
    if (m_cursor) {
        AnimationFrame* current = m_cursor->getCurrentFrameObject();
        if (current) {
            _frame = toVector2i(current->getSize());
            _rect = current->getTextureRect();
            if (current->isSheetFrame())
                _offset = flipAdjusted(static_cast<SpriteSheetAnimationFrame*>(current)->getOffset(), _frame, _rect);
        }
    } else if (image->isSheetRegion()) {
        SpriteSheetFrame* cell = image->getSheetFrame();
        _frame = toVector2i(cell->getOriginalSize());
        _rect = cell->getTextureRect();
        _offset = flipAdjusted(cell->getOffset(), _frame, _rect);
        if (_takeRotation)
            m_rotatedCell = static_cast<std::int32_t>(cell->getRotation());
    }
    return true;
}

void Sprite::setRelativeOrigin(const velkp::Vector2<float>& _fraction)
{
    // Off the main thread it waits for the picture it depends on.
    if (DataManager::isDeferringThread() && !m_deferred.empty()) {
        DeferredStep step{kRelativeOrigin, std::string(), nullptr, nullptr};
        step.vector = _fraction;
        defer(std::move(step));
        return;
    }
    // Stored before the texture check, so a fraction given to an empty sprite takes effect when
    // showTexture runs for its first picture.
    m_relativeOrigin = _fraction;
    sf::Vector2i frame;
    sf::IntRect rect;
    velkp::Vector2<int> offset;
    if (!cellGeometry(frame, rect, offset, true))
        return;
    m_sheetOffset = offset;
    setOrigin(frame.x * m_relativeOrigin.getX(), frame.y * m_relativeOrigin.getY());
    sf::Sprite::setTextureRect(rect);
}

void Sprite::setScriptOrigin(const velkp::Vector2<float>& _origin)
{
    // A picture shown later would replace it: it waits for that picture.
    if (DataManager::isDeferringThread() && !m_deferred.empty()) {
        DeferredStep step{kScriptOrigin, std::string(), nullptr, nullptr};
        step.vector = _origin;
        defer(std::move(step));
        return;
    }
    // In pixels, unlike the relative origin, and m_relativeOrigin is left as it is. The next
    // showTexture therefore sets the origin from the fraction again.
    setOrigin(_origin.getX(), _origin.getY());
}

// Leaves origin, rectangle and rotation alone; a flip changes none of them.
void Sprite::refreshSheetOffset()
{
    sf::Vector2i frame;
    sf::IntRect rect;
    velkp::Vector2<int> offset;
    if (cellGeometry(frame, rect, offset, false))
        m_sheetOffset = offset;
}

velkp::Vector2<float> Sprite::getTransformAxis() const
{
    // SFML's matrix is stored by columns, so the first two values show where the x axis goes. A
    // scale of 2 without rotation gives (2, 0); a quarter turn makes it (0, 2).
    const float* matrix = getTransform().getMatrix();
    return velkp::Vector2<float>(matrix[0], matrix[1]);
}

// Uses position, scale and relative origin, but not rotation. A 64 by 64 picture at scale 2 with a
// relative origin of 0.5, standing at world 100, 100, spans 128 from 36, 36. A texture rectangle
// larger than the image is cut to the image's size.
sf::FloatRect Sprite::getWorldRect() const
{
    if (!hasTexture())
        return sf::FloatRect(0, 0, 0, 0);
    const Image* image = m_regionImage ? m_regionImage : m_textureImage;
    sf::Vector2u imageExtent = image->getSize();
    sf::IntRect rect = getTextureRect();
    float width = static_cast<float>(std::min<int>(rect.width, static_cast<int>(imageExtent.x))) * getScale().x;
    float height = static_cast<float>(std::min<int>(rect.height, static_cast<int>(imageExtent.y))) * getScale().y;
    velkp::Vector2<float> world = getPosition(PositionWorld);
    return sf::FloatRect(world.getX() - m_relativeOrigin.getX() * width,
                         world.getY() - m_relativeOrigin.getY() * height, width, height);
}

// Adjusts the scale so that the picture's own size becomes a whole number of grid steps, rounded
// down but at least one. With a step of 16, a width of 50 becomes 48 (factor 0.96) and a width of
// 10 becomes 16 (factor 1.6). That factor multiplies the scale already set. Returns false when the
// grid is 1 by 1 and nothing changes.
bool Sprite::snapToScaleGrid()
{
    velkp::Vector2<float> grid = DataManager::getInstance()->getScale();
    if (grid.getX() == 1.0f && grid.getY() == 1.0f)
        return false;
    sf::IntRect rect = getTextureRect();
    sf::Vector2f scale = getScale();
    float sizes[2] = {static_cast<float>(rect.width), static_cast<float>(rect.height)};
    float steps[2] = {grid.getX(), grid.getY()};
    float factors[2] = {scale.x, scale.y};
    for (int axis = 0; axis < 2; ++axis) {
        // An axis without size keeps its factor; this also avoids dividing by zero below.
        if (sizes[axis] <= 0.0f)
            continue;
        float count = std::floor(sizes[axis] / steps[axis]);
        float snapped = count == 0.0f ? steps[axis] : count * steps[axis];
        factors[axis] = factors[axis] * snapped / sizes[axis];
    }
    sf::Sprite::setScale(factors[0], factors[1]);
    // The debug lines are dropped, not adjusted; a caller that wants them has to turn them on
    // again.
    setDebugFrame(false);
    return true;
}

// The sprite owns these shapes. They are placed from the position and rectangle at the moment of
// the call and do not follow later moves; turning the frame off and on again places them anew.
// Turning it on twice adds nothing.
void Sprite::setDebugFrame(bool _on)
{
    if (!_on) {
        for (Shape* shape : m_debugFrame)
            delete shape;
        m_debugFrame.clear();
        return;
    }
    if (!m_debugFrame.empty())
        return;
    const Color green(0, 255, 0, 255);
    sf::Vector2f position = sf::Sprite::getPosition();
    sf::IntRect rect = getTextureRect();
    float x = position.x;
    float y = position.y;
    float w = static_cast<float>(rect.width);
    float h = static_cast<float>(rect.height);
    // Coordinates at or below zero become 1, so a sprite standing at 0, 0 has its top and left
    // lines at 1.
    auto cut = [](float _value) { return _value <= 0.0f ? 1.0f : _value; };
    const float lines[4][4] = {{x, y, x + w, y}, {x + w, y, x + w, y + h}, {x, y, x, y + h}, {x, y + h, x + w, y + h}};
    for (const auto& line : lines)
        m_debugFrame.push_back(createLineShape(cut(line[0]), cut(line[1]), cut(line[2]), cut(line[3]), 1.0f, &green));
}

// The point is stored relative to the sprite. A world point is converted by subtracting the
// position alone, without scale or rotation: at position 100, 50 the world point 110, 60 is stored
// as 10, 10. An unknown basis changes nothing.
void Sprite::setReferencePoint(float _x, float _y, std::int32_t _basis)
{
    if (_basis == PositionLocal) {
        Graphic::setReferencePoint(velkp::Vector2<float>(_x, _y));
    } else if (_basis == PositionWorld) {
        sf::Vector2f position = sf::Sprite::getPosition();
        Graphic::setReferencePoint(velkp::Vector2<float>(_x - position.x, _y - position.y));
    }
}

velkp::Vector2<float> Sprite::getReferencePoint(std::int32_t _basis) const
{
    velkp::Vector2<float> point = Graphic::getReferencePoint();
    if (_basis == PositionLocal)
        return point;
    if (_basis == PositionWorld) {
        sf::Vector2f position = sf::Sprite::getPosition();
        return velkp::Vector2<float>(point.getX() + position.x, point.getY() + position.y);
    }
    return velkp::Vector2<float>(0.0f, 0.0f);
}

// ---- transforms ----

void Sprite::setScale(float _x, float _y)
{
    sf::Sprite::setScale(_x, _y);
    velkp::Vector2<float> data(_x, _y);
    // The event points at a local variable, so a listener that needs the values after notify
    // returns has to copy them.
    Event event(this, GraphicScaled, &data);
    notify(event);
}

void Sprite::setScale(const velkp::Vector2<float>& _scale)
{
    setScale(_scale.getX(), _scale.getY());
}

void Sprite::move(float _dx, float _dy)
{
    sf::Sprite::move(_dx, _dy);
    velkp::Vector2<float> data(_dx, _dy);
    Event event(this, GraphicMoved, &data);
    notify(event);
}

void Sprite::move(const velkp::Vector2<float>& _offset)
{
    move(_offset.getX(), _offset.getY());
}

void Sprite::setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis)
{
    setPositionIn(*this, _position, _basis);
}

velkp::Vector2<float> Sprite::getPosition(std::int32_t _basis) const
{
    return getPositionIn(*this, _basis);
}

// The extent is the unscaled texture size; scale and rotation do not enter into it. Without a
// texture the result is an empty pointer, and a cursor without a current frame gives an extent of
// zero.
tools::SharedPtr<velkp::Convex<float>> Sprite::getBounds() const
{
    if (!hasTexture())
        return tools::SharedPtr<velkp::Convex<float>>();
    sf::Vector2i size;
    if (m_cursor) {
        AnimationFrame* current = m_cursor->getCurrentFrameObject();
        if (current)
            size = sf::Vector2i(current->getTextureRect().width, current->getTextureRect().height);
    } else if (m_regionImage) {
        size = sf::Vector2i(getTextureRect().width, getTextureRect().height);
    } else {
        size = imageSize(m_textureImage);
    }
    velkp::Vector2<float> centre = getPosition(PositionWorld);
    velkp::Vector2<float> extent(static_cast<float>(size.x), static_cast<float>(size.y));
    return tools::SharedPtr<velkp::Convex<float>>(new velkp::Rectangle<float>(centre, extent));
}

// ---- per frame ----

std::int32_t Sprite::update(std::int32_t)
{
    // Prints a trace line and moves nothing forward; frames advance in updateAnimation.
    std::cout << "[C++]Sprite::update" << std::endl;
    return 0;
}

void Sprite::updateAnimation()
{
    if (!isUpdatable() || !m_cursor)
        return;
    m_cursor->update();
    // The picture is set again just when the frame changed, which spares the geometry work on the
    // other steps.
    if (!m_cursor->hasFrameChanged())
        return;
    AnimationFrame* current = m_cursor->getCurrentFrameObject();
    if (current) {
        setImage(current->getImage());
    } else {
        Animation* animation = m_cursor->getAnimation();
        std::cout << "Error while running animation : " << (animation ? animation->getName() : std::string())
                  << " at frame : " << m_cursor->getCurrentFrame() << std::endl;
    }
}

void Sprite::onActivate()
{
    // Read on a deferring thread and first used here.
    resolveDeferred();
    // Comes after resolveDeferred because a waiting step may be what creates the cursor to
    // restart.
    if (m_cursor)
        m_cursor->restart();
}

void Sprite::onDeactivate()
{
    Graphic::onDeactivate();
}

void Sprite::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    // A sprite without a layer steps as it is drawn; one with nothing to
    // step (no animation, no hook) skips the call.
    if (!getLayer() && isUpdatable() && (m_cursor || hasStepHook()))
        const_cast<Sprite*>(this)->step();
    // Without an image, a texture given to the media sprite alone (a render
    // texture's) is shown as it is.
    const sf::Texture* texture = hasTexture() ? m_textureImage : (m_textureImage ? nullptr : sf::Sprite::getTexture());
    if (!isVisible() || !texture)
        return;
    // Read after the step above, which may have changed the frame and with it the rectangle,
    // offset and rotation.
    const sf::IntRect rect = getTextureRect();
    const float ox = static_cast<float>(m_sheetOffset.getX());
    const float oy = static_cast<float>(m_sheetOffset.getY());
    const float w = static_cast<float>(rect.width);
    const float h = static_cast<float>(rect.height);
    float s1 = static_cast<float>(rect.left);
    float t1 = static_cast<float>(rect.top);
    float s2;
    float t2;
    sf::Vector2f tex[4];
    // The coordinates go top left, bottom left, bottom right, top right of the quad. Swapping a
    // pair of sides mirrors the picture without moving the vertices.
    if (m_rotatedCell == 0) {
        s2 = s1 + w;
        t2 = t1 + h;
        if (m_flipX)
            std::swap(s1, s2);
        if (m_flipY)
            std::swap(t1, t2);
        tex[0] = {s1, t1};
        tex[1] = {s1, t2};
        tex[2] = {s2, t2};
        tex[3] = {s2, t1};
    } else {
        // A rotated cell lies on its side in the sheet, h wide and w tall. With left 10, top 20, w
        // 30 and h 50 it covers 10 to 60 across and 20 to 50 down, and the quad's top left reads
        // the sheet at 10, 50. Moving right on screen moves up the sheet, which is why flipX swaps
        // t here and flipY swaps s.
        s2 = s1 + h;
        t2 = t1 + w;
        if (m_flipX)
            std::swap(t1, t2);
        if (m_flipY)
            std::swap(s1, s2);
        tex[0] = {s1, t2};
        tex[1] = {s2, t2};
        tex[2] = {s2, t1};
        tex[3] = {s1, t1};
    }
    const sf::Color color = getColor();
    // Corners 0, 1, 3, 2 as a strip: the same two triangles' worth of
    // quad, without the driver's quad conversion.
    const sf::Vertex quad[4] = {sf::Vertex(sf::Vector2f(ox, oy), color, tex[0]),
                                sf::Vertex(sf::Vector2f(ox, oy + h), color, tex[1]),
                                sf::Vertex(sf::Vector2f(ox + w, oy), color, tex[3]),
                                sf::Vertex(sf::Vector2f(ox + w, oy + h), color, tex[2])};
    _states.blendMode = toSfBlendMode(getBlendMode());
    // The sprite's transform is applied to the vertices first, then the caller's. The sheet offset
    // is part of the vertices, so it turns and scales with the sprite.
    _states.transform *= getTransform();
    _states.texture = texture;
    // Only images with a known coverage (large ones, loaded from files) can
    // take a shortcut.
    if (texture == m_textureImage && m_textureImage->getCoverage().isKnown() &&
        g_drawShortcuts.load(std::memory_order_relaxed) && !_states.shader) {
        // An opaque image drawn over with alpha replaces what is under it:
        // drawn without blending, the driver may skip what it covers.
        if (getBlendMode() == 0 && color.a == 255 && m_textureImage->getCoverage().isOpaque()) {
            // The colour's alpha must be 255 as well, since a faded sprite still has to mix with
            // what lies under it.
            _states.blendMode = sf::BlendNone;
            g_shortcutDraws.fetch_add(1, std::memory_order_relaxed);
        } else if (m_rotatedCell == 0 && !m_flipX && !m_flipY && drawVisibleParts(_target, _states, quad, rect)) {
            // Counts one per sprite drawn, however many boxes that took.
            g_shortcutDraws.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    _target.draw(quad, 4, sf::TriangleStrip, _states);
}

// Draws the whole quad once per box, with the scissor letting through just that box, so the
// texture mapping stays the same as in a plain draw. Each false is returned before anything is
// drawn, which lets draw fall back to the full quad.
bool Sprite::drawVisibleParts(sf::RenderTarget& _target, const sf::RenderStates& _states, const sf::Vertex* _quad,
                              const sf::IntRect& _rect) const
{
    // Fully transparent texels leave the target as it was under alpha and
    // additive blending alone.
    if (getBlendMode() != 0 && getBlendMode() != 1)
        return false;
    // Texels map one to one onto pixels, shifted: a translation, through a
    // view that shows the target's pixels unscaled and unturned.
    const float* m = _states.transform.getMatrix();
    // Exact comparisons: a sprite that is scaled or turned even slightly takes the plain path. A
    // fractional position is allowed, as pixelEdge deals with it.
    if (m[0] != 1.0f || m[5] != 1.0f || m[1] != 0.0f || m[4] != 0.0f)
        return false;
    const sf::View& view = _target.getView();
    const sf::Vector2u size = _target.getSize();
    // The view's centre is free, so a scrolled view still qualifies; a zoomed, turned or partial
    // one does not.
    if (view.getRotation() != 0.0f || view.getViewport() != sf::FloatRect(0.0f, 0.0f, 1.0f, 1.0f) ||
        view.getSize() != sf::Vector2f(static_cast<float>(size.x), static_cast<float>(size.y)))
        return false;
    const ScissorCalls& gl = scissorCalls();
    if (!gl.ready)
        return false;
    // Made at first need, so sprites that never get this far carry no cache.
    if (!m_visibleParts)
        m_visibleParts = std::make_unique<VisibleParts>();
    VisibleParts& cache = *m_visibleParts;
    // The parts hold while the image's pixels and the rectangle do.
    const ImageCoverage& coverage = m_textureImage->getCoverage();
    if (cache.coverage != coverage.getStamp() || cache.rect != _rect) {
        cache.coverage = coverage.getStamp();
        cache.rect = _rect;
        cache.parts.clear();
        cache.worth = coverage.collectVisibleParts(_rect, cache.parts);
        // The boxes come from the parts, so new parts make the placed boxes stale even if the
        // sprite did not move.
        cache.placed = false;
    }
    if (!cache.worth)
        return false;

    // Target pixel of a texel corner: the texel's place in the quad, moved.
    const float shiftX = m[12] + static_cast<float>(m_sheetOffset.getX() - _rect.left) - view.getCenter().x +
                         view.getSize().x / 2.0f;
    const float shiftY = m[13] + static_cast<float>(m_sheetOffset.getY() - _rect.top) - view.getCenter().y +
                         view.getSize().y / 2.0f;
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    // The boxes hold while the transform, the view and the target do.
    if (!cache.placed || cache.shiftX != shiftX || cache.shiftY != shiftY || cache.width != width ||
        cache.height != height) {
        cache.placed = true;
        cache.shiftX = shiftX;
        cache.shiftY = shiftY;
        cache.width = width;
        cache.height = height;
        cache.boxes.clear();
        for (const sf::IntRect& part : cache.parts) {
            // Sides on the rectangle's border reach past the quad's own
            // edge: only the sides between kept and left-out texels cut.
            const int left =
                part.left == _rect.left ? 0 : std::max(0, pixelEdge(static_cast<float>(part.left) + shiftX));
            // With a shift of 236.4, a part ending at texel 96 stops at pixelEdge(332.4) = 332,
            // and a part starting at 96 begins at 332 too. No pixel between them is blended twice
            // or missed.
            const int right = part.left + part.width == _rect.left + _rect.width
                                  ? width
                                  : std::min(width, pixelEdge(static_cast<float>(part.left + part.width) + shiftX));
            const int top =
                part.top == _rect.top ? 0 : std::max(0, pixelEdge(static_cast<float>(part.top) + shiftY));
            // Top and bottom count from the top here. On a target 600 high, rows 100 to 150 become
            // a box at 600 - 150 = 450 with a height of 50.
            const int bottom = part.top + part.height == _rect.top + _rect.height
                                   ? height
                                   : std::min(height, pixelEdge(static_cast<float>(part.top + part.height) + shiftY));
            // The scissor counts rows from the bottom.
            if (left < right && top < bottom)
                cache.boxes.emplace_back(left, height - bottom, right - left, bottom - top);
        }
    }
    // The raw OpenGL calls below act on whichever context is current, so the target's own has to
    // be made current first.
    if (!_target.setActive(true))
        return false;
    gl.enable(GL_SCISSOR_TEST);
    for (const sf::IntRect& box : cache.boxes) {
        gl.scissor(box.left, box.top, box.width, box.height);
        _target.draw(_quad, 4, sf::TriangleStrip, _states);
    }
    // Left enabled, the test would clip later draws on this context to the last box.
    gl.disable(GL_SCISSOR_TEST);
    // True even when there were no boxes: nothing visible falls on the target, so the full quad is
    // not needed either.
    return true;
}

void Sprite::setDrawShortcuts(bool _on)
{
    g_drawShortcuts.store(_on, std::memory_order_relaxed);
}

std::uint64_t Sprite::getShortcutDraws()
{
    // The count runs from program start and is not reset.
    return g_shortcutDraws.load(std::memory_order_relaxed);
}

// ---- animation control ----

AnimationCursor* Sprite::setAnimationByName(const std::string& _name)
{
    // The sprite's own cursors come first, then the model if there is one, otherwise the
    // catalogue. A model that lacks the name is not backed up by the catalogue.
    auto found = m_cursors.find(_name);
    if (found != m_cursors.end()) {
        if (m_cursor)
            m_cursor->pause();
        m_cursor = found->second;
        m_cursor->attach(m_cursor->getAnimation());
        showCursorImage();
    } else {
        Animation* animation = nullptr;
        if (m_model)
            animation = firstModelAnimation(m_model, _name, nullptr);
        else
            animation = DataManager::getInstance()->getAnimation(_name, "");
        if (animation) {
            if (m_cursor)
                m_cursor->pause();
            m_cursor = new AnimationCursor(_name, animation);
            m_cursors[_name] = m_cursor;
            showCursorImage();
            m_cursor->play();
        } else {
            tools::logWarning("No animation found with name %s\n", _name.c_str());
        }
    }
    // Also reached when the name was not found: the cursor used so far plays on and is returned.
    // The result therefore does not tell whether the switch happened; it is null when the sprite
    // has no cursor at all.
    if (m_cursor)
        m_cursor->play();
    return m_cursor;
}

// Cursors are matched by the animation's name, so one made earlier under that name is used again.
// The old cursor is paused, not deleted, and can be switched back to. A null animation changes
// nothing.
AnimationCursor* Sprite::setAnimation(Animation* _animation)
{
    if (!_animation)
        return m_cursor;
    auto found = m_cursors.find(_animation->getName());
    if (m_cursor)
        m_cursor->pause();
    if (found == m_cursors.end()) {
        m_cursor = new AnimationCursor(_animation);
        m_cursors[_animation->getName()] = m_cursor;
        showCursorImage();
    } else {
        m_cursor = found->second;
    }
    m_cursor->play();
    return m_cursor;
}

AnimationCursor* Sprite::setAnimationModel(const std::string& _key, const std::string& _name)
{
    AnimationModel* model = DataManager::getInstance()->getAnimationModel(_key, kGeneral);
    // An unknown key keeps the present model and cursor, unlike the overload below, which stores
    // the model it is given even when null.
    if (!model)
        return m_cursor;
    return setAnimationModel(model, _name);
}

AnimationCursor* Sprite::setAnimationModel(AnimationModel* _model, const std::string& _name)
{
    m_model = _model;
    if (!_model || _model->isEmpty())
        return m_cursor;
    // From here on, an early return leaves the old cursor paused. Passing an empty name thus swaps
    // the model and halts the animation until another call plays one.
    if (m_cursor)
        m_cursor->pause();
    if (_name.empty())
        return m_cursor;
    Animation* animation = firstModelAnimation(_model, _name, nullptr);
    if (!animation)
        return m_cursor;
    auto found = m_cursors.find(_name);
    if (found != m_cursors.end()) {
        m_cursor = found->second;
    } else {
        m_cursor = new AnimationCursor(_name, animation);
        m_cursors[_name] = m_cursor;
    }
    showCursorImage();
    m_cursor->play();
    return m_cursor;
}

// Prepares a cursor without showing it: m_cursor and the picture stay as they are. The sprite owns
// the new cursor, so the caller must not delete it. An unknown name gives null and adds no entry.
AnimationCursor* Sprite::obtainAnimationCursor(const std::string& _name)
{
    auto found = m_cursors.find(_name);
    if (found != m_cursors.end())
        return found->second;
    Animation* animation = DataManager::getInstance()->getAnimation(_name, "");
    if (!animation)
        return nullptr;
    AnimationCursor* cursor = new AnimationCursor(_name, animation);
    m_cursors[_name] = cursor;
    return cursor;
}

AnimationCursor* Sprite::obtainAnimationCursor(Animation* _animation)
{
    if (!_animation)
        return nullptr;
    auto found = m_cursors.find(_animation->getName());
    if (found != m_cursors.end())
        return found->second;
    AnimationCursor* cursor = new AnimationCursor(_animation);
    m_cursors[_animation->getName()] = cursor;
    return cursor;
}

void Sprite::playAnimation()
{
    if (m_cursor)
        m_cursor->play();
}

void Sprite::pauseAnimation()
{
    if (m_cursor)
        m_cursor->pause();
}

void Sprite::stopAnimation()
{
    // Stopping is the same as pausing; rewindAnimation is the call that goes back to the start.
    pauseAnimation();
}

void Sprite::toggleAnimation()
{
    if (m_cursor)
        m_cursor->togglePlay();
}

void Sprite::setAnimationSpeed(float _speed)
{
    if (m_cursor)
        m_cursor->setSpeed(_speed);
}

void Sprite::setAnimationFrame(std::int32_t _frame)
{
    if (m_cursor)
        m_cursor->setCurrentFrame(_frame);
}

void Sprite::rewindAnimation()
{
    if (!m_cursor)
        return;
    m_cursor->rewind();
    // Shown at once, because a paused sprite would otherwise keep its old picture.
    showCursorImage();
}

AnimationCursor* Sprite::findAnimationCursor(const std::string& _name) const
{
    auto found = m_cursors.find(_name);
    return found == m_cursors.end() ? nullptr : found->second;
}

std::string Sprite::getAnimationName() const
{
    return m_cursor ? m_cursor->getAnimationName() : std::string();
}

Animation* Sprite::getAnimation() const
{
    return m_cursor ? m_cursor->getAnimation() : nullptr;
}

// Deletes the cursors, so pointers handed out by the obtain, find and set methods are no longer
// valid afterwards. m_cursor is one of the map's entries and is cleared with them. The texture
// being shown stays.
void Sprite::clearAnimations()
{
    m_cursor = nullptr;
    for (auto& entry : m_cursors)
        delete entry.second;
    m_cursors.clear();
}

// ---- script form ----

Sprite* Sprite::clone() const
{
    // Goes through the copy constructor, which also carries out waiting steps when this is not a
    // deferring thread. The caller owns the result.
    return new Sprite(*this);
}

std::ostream& Sprite::write(std::ostream& _out) const
{
    _out << "\t\t\tSprite\n\t\t\t{\n";
    writeSpriteBody(_out, *this);
    return _out << "\t\t\t}\n";
}

std::istream& Sprite::read(std::istream& _in)
{
    return readSprite(_in, *this);
}

// Takes ownership of the child in the three branches handled here. An "Image" is held by its
// resource handle; animations, models and wrongly typed children go into m_ownedChildren and live
// as long as the sprite or a copy holding them.
void Sprite::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (_name == "Image") {
        Image* image = dynamic_cast<Image*>(_child);
        if (!image) {
            // Taken and dropped: a child of another type is ignored.
            m_ownedChildren.emplace_back(_child);
            return;
        }
        // One owner, shared with the catalogue; a failed load drops it.
        const ResourcePtr handle(static_cast<Resource*>(image));
        if (DataManager::isDeferringThread()) {
            // The block is shared, not copied, so copies of this sprite that carry the same step
            // find the image already tried and do not load it again.
            auto block = std::make_shared<BlockImage>();
            block->handle = handle;
            defer({kImageBlock, std::string(), block, nullptr});
            return;
        }
        if (!image->loadNow(handle).get())
            return;
        showBlockImage(handle);
    } else if (_name == "Animation") {
        // Stored before use because setAnimation makes a cursor that points at the animation,
        // which has to outlive it.
        m_ownedChildren.emplace_back(_child);
        if (Animation* animation = dynamic_cast<Animation*>(_child)) {
            if (DataManager::isDeferringThread())
                defer({kAnimationBlock, std::string(), nullptr, m_ownedChildren.back()});
            else
                setAnimation(animation);
        }
    } else if (_name == "AnimationModel") {
        m_ownedChildren.emplace_back(_child);
        // A child of another type leaves the sprite without a model.
        m_model = dynamic_cast<AnimationModel*>(_child);
    } else {
        Graphic::addChild(_name, _child);
    }
}

// Shows the whole image without setImage, so origin and sheet offset are not worked out again. The
// handle must hold a loaded image, as it is used without a check; both callers test the load
// first.
void Sprite::showBlockImage(const ResourcePtr& _handle)
{
    Image* image = resourceToImageUnchecked(_handle);
    m_imageHold = _handle;
    m_textureImage = image;
    sf::Sprite::setTexture(*image, true);
}

namespace {

// "filename" lines of sprite bodies read on this thread while it defers.
thread_local DeferredFiles t_spriteFilesRead;

// A file with no image of its name: reported, unless it is on disk or its
// line was reported already.
void reportMissingFile(const std::string& _file, DeferredFile* _report)
{
    // The mark lets a file line be reported once, though showBodyFile and reportMissingFiles can
    // both arrive here with it. A file that exists but gave no image is not called missing.
    if (platform::isFile(_file) || (_report && _report->reported))
        return;
    if (_report)
        _report->reported = true;
    tools::logWarning("Sprite : image file \"%s\" not found\n", _file.c_str());
}

} // namespace

void Sprite::showBodyFile(const std::string& _file, DeferredFile* _report)
{
    DataManager* data = DataManager::getInstance();
    // The path serves as the image's name as well. writeSpriteBody relies on that to write such an
    // image back as a "filename" line.
    data->loadImage(_file, _file, nullptr, false, kGeneral);
    ResourcePtr image = data->getImage(_file, kGeneral);
    if (image.get()) {
        setImage(image);
        return;
    }
    // Remembered so that saving the sprite still writes the line, even though the image was not
    // available.
    m_pendingFile = _file;
    reportMissingFile(_file, _report);
}

// Hands over this thread's list and leaves it empty. The list is per thread, so the call has to be
// made on the thread that read the sprites.
DeferredFiles Sprite::takeDeferredFiles()
{
    DeferredFiles files;
    files.swap(t_spriteFilesRead);
    return files;
}

// Meant for the list from takeDeferredFiles, once off the deferring thread, where it does nothing.
// Files reported before are skipped, as are those whose image is in the catalogue by now.
void Sprite::reportMissingFiles(const DeferredFiles& _files)
{
    if (DataManager::isDeferringThread())
        return;
    DataManager* data = DataManager::getInstance();
    for (const std::shared_ptr<DeferredFile>& file : _files)
        if (file && !file->reported && !data->getImage(file->path, kGeneral).get())
            reportMissingFile(file->path, file.get());
}

namespace {

bool namesResource(const std::string& _key)
{
    return _key == "filename" || _key == "imageName" || _key == "animationName" || _key == "AnimationModel" ||
           _key == "AnimationFromFile";
}

// Sprite keys that act on the picture or the animation named before them,
// or that such a picture replaces.
bool followsPicture(const std::string& _key)
{
    return _key == "flipX" || _key == "flipY" || _key == "animStartFrame" || _key == "animEndFrame" ||
           _key == "origin" || _key == "relativOrigin";
}

} // namespace

void Sprite::defer(DeferredStep _step)
{
    // Overwritten at each step, so it ends up as the origin when the last step was queued.
    // resolveDeferred compares it to find out whether the origin was set directly after that.
    m_deferredOrigin = getOrigin();
    m_deferred.push_back(std::move(_step));
}

void Sprite::resolveDeferred()
{
    if (m_deferred.empty() || DataManager::isDeferringThread())
        return;
    std::vector<DeferredStep> steps;
    // Taken out before the replay, so that a step runs once even if something it calls comes back
    // to this method.
    steps.swap(m_deferred);
    const sf::Vector2f origin = getOrigin();
    for (const DeferredStep& step : steps) {
        if (step.key == kBodyFilename) {
            showBodyFile(step.value, step.file.get());
        } else if (step.key == kScriptOrigin) {
            setOrigin(step.vector.getX(), step.vector.getY());
        } else if (step.key == kRelativeOrigin) {
            setRelativeOrigin(step.vector);
        } else if (step.key == kCopied) {
            becomeCopy();
        } else if (step.key == kRegionCopy) {
            setImage(DataManager::getInstance()->getImage(step.value, kGeneral));
        } else if (step.key == kImageBlock) {
            BlockImage& block = *step.image;
            // The first sprite to get here loads the image; copies sharing the block reuse the
            // outcome, and a failed load is not tried again.
            if (!block.tried) {
                block.tried = true;
                block.loaded = block.handle->loadNow(block.handle).get() != nullptr;
            }
            if (block.loaded)
                showBlockImage(block.handle);
        } else if (step.key == kAnimationBlock) {
            // The cast holds because addChild queues this step just for children that passed its
            // dynamic_cast to Animation.
            Animation* animation = static_cast<Animation*>(step.child.get());
            // Has to come before setAnimation, which shows the current frame's image straight
            // away.
            animation->loadDeferredFrames();
            setAnimation(animation);
        } else {
            // What is left are real script keys. This is not a deferring thread, so setParameter
            // now carries them out instead of queueing them again.
            setParameter(step.key, step.value);
        }
    }
    // Steps that show a picture replace the origin. If the last step was queued at 0, 0 and the
    // origin was then set to 8, 8, that 8, 8 is put back here; if it did not change, the origin
    // the steps worked out stands.
    if (origin != m_deferredOrigin)
        setOrigin(origin);
}

void Sprite::setParameter(const std::string& _key, const std::string& _value)
{
    // Off the main thread the names wait, and the sprite keys after them.
    if (DataManager::isDeferringThread() && (namesResource(_key) || (!m_deferred.empty() && followsPicture(_key)))) {
        defer({_key, _value, nullptr, nullptr});
        return;
    }
    DataManager* data = DataManager::getInstance();
    if (_key == "filename" || _key == "imageName") {
        // "imageName" is a lookup alone, while "filename" loads the file when nothing has that
        // name and then looks again. If there is still no image, setImage clears the picture.
        ResourcePtr image = data->getImage(_value, kGeneral);
        m_pendingFile = _value;
        if (!image.get() && _key == "filename") {
            data->loadImage(_value, _value, nullptr, false, kGeneral);
            image = data->getImage(_value, kGeneral);
        }
        setImage(image);
    } else if (_key == "animationName") {
        if (Animation* animation = data->getAnimation(_value, ""))
            setAnimation(animation);
    } else if (_key == "AnimationModel") {
        m_model = data->getAnimationModel(_value, kGeneral);
    } else if (_key == "AnimationFromFile") {
        ScriptManager* scripts = ScriptManager::getInstance();
        // A file the load under way gave an animation to the catalogue
        // already: that animation plays again.
        const std::string made = scripts->getMadeInLoad(_value);
        if (Animation* animation = made.empty() ? nullptr : data->getAnimation(made, "")) {
            setAnimation(animation);
            return;
        }
        bool said = false;
        // The flag tells whether loading already reported a problem, so that one failure does not
        // give two messages.
        tools::Scriptable* object = scripts->loadScriptFile(_value, &said);
        // A template stays with the script manager.
        Animation* animation = scripts->ownsObject(object) ? nullptr : dynamic_cast<Animation*>(object);
        if (!animation) {
            // Whatever was loaded is no use as an animation here, so it goes back to the script
            // manager and is not kept or deleted by the sprite.
            scripts->giveBack(_value, object);
            if (!said)
                tools::logWarning("AnimationFromFile %s : the file gives no animation\n", _value.c_str());
            return;
        }
        const std::string name = animation->getName();
        if (!data->addAnimation(name, animation)) {
            // The name is taken: play the registered animation instead.
            delete animation;
            animation = data->getAnimation(name, "");
        }
        // Lets a later line naming the same file in this load find the animation through
        // getMadeInLoad and skip reading the file again.
        scripts->noteMade(_value, name);
        // The catalogue lookup above may have given null; setAnimation then keeps the present
        // animation.
        setAnimation(animation);
    } else if (_key == "Sprite") {
    } else if (_key == "flipX") {
        m_flipX = parseInt(_value) != 0;
    } else if (_key == "flipY") {
        m_flipY = parseInt(_value) != 0;
    } else if (_key == "animStartFrame") {
        // Without a cursor the value is dropped, so in a block this line has to follow the one
        // that names the animation.
        if (m_cursor)
            m_cursor->setStartFrame(parseInt(_value));
    } else if (_key == "animEndFrame") {
        if (m_cursor)
            m_cursor->setEndFrame(parseInt(_value));
    } else if (_key == "relativOrigin") {
        // As in a property block: a sprite key, also in a generic block.
        std::istringstream in(_value);
        velkp::Vector2<float> fraction;
        readVector2(in, fraction);
        setRelativeOrigin(fraction);
    } else {
        Graphic::setParameter(_key, _value);
    }
}

// Reads tokens up to the closing brace or the end of the stream. The brace is tested at the top of
// the loop, so it still passes through readProperty first.
std::istream& readSprite(std::istream& _in, Sprite& _sprite)
{
    std::string token;
    while (token != "}") {
        if (!(_in >> token))
            break;
        if (token == "filename") {
            std::string file;
            if (!(_in >> file))
                break;
            if (DataManager::isDeferringThread()) {
                Sprite::DeferredStep step{kBodyFilename, file, nullptr, nullptr};
                // One record is shared by the step and this thread's list, so a report made
                // through either is known to the other.
                step.file = std::make_shared<DeferredFile>();
                step.file->path = file;
                t_spriteFilesRead.push_back(step.file);
                _sprite.defer(std::move(step));
            } else {
                _sprite.showBodyFile(file);
            }
        } else {
            _sprite.readProperty(_in, &_sprite, token);
        }
    }
    return _in;
}

std::ostream& writeSpriteBody(std::ostream& _out, const Sprite& _sprite)
{
    // The id comes first, whatever the sprite shows: a layer files, orders
    // and finds its sprites by id, so a saved map keeps them.
    _out << static_cast<const Identifiable&>(_sprite);
    // A pending file comes before the animation and the image. Otherwise a cursor gives an
    // "animationName" line, and a texture gives its name or its path.
    std::string file = _sprite.m_pendingFile;
    if (file.empty() && _sprite.m_cursor) {
        Animation* animation = _sprite.m_cursor->getAnimation();
        _out << "\t\t\t\tanimationName " << (animation ? animation->getName() : std::string()) << '\n';
    } else if (file.empty() && _sprite.hasTexture()) {
        // For a region this writes the region's own name; the texture is the whole sheet and would
        // bring back the wrong picture.
        const Image* image = _sprite.m_regionImage ? _sprite.m_regionImage : _sprite.m_textureImage;
        // An image named after its path came from a file, so it is written as a "filename" line
        // further down, which loads it again on reading.
        if (!image->getName().empty() && image->getName() != image->getPath())
            _out << "\t\t\t\timageName " << image->getName() << '\n';
        else
            file = image->getPath();
    }
    if (_sprite.m_flipX)
        _out << "\t\t\t\tflipX" << " 1" << '\n';
    if (_sprite.m_flipY)
        _out << "\t\t\t\tflipY" << " 1" << '\n';
    if (!file.empty())
        _out << "\t\t\t\tfilename " << file << '\n';
    if (_sprite.m_cursor) {
        // -1 stands for no limit set and is left out. These lines come after "animationName"
        // because reading them needs a cursor.
        if (_sprite.m_cursor->getStartFrame() != -1)
            _out << "\t\t\t\tanimStartFrame " << _sprite.m_cursor->getStartFrame() << '\n';
        if (_sprite.m_cursor->getEndFrame() != -1)
            _out << "\t\t\t\tanimEndFrame " << _sprite.m_cursor->getEndFrame() << '\n';
    }
    _sprite.writeProperties(_out, &_sprite);
    return _out;
}

} // namespace velko
