#ifndef VELKO_GRAPHIC_SPRITE_H
#define VELKO_GRAPHIC_SPRITE_H

#include <cstdint>
#include <istream>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include "velko/graphic/deferredfile.h"
#include "velko/graphic/graphic.h"
#include "velko/resources/resource.h"
#include "velkp/maths/vector2.h"

namespace velko {

class Animation;
class AnimationCursor;
class AnimationModel;
class Image;
class Shape;

// The image drawable: one image, one atlas region or the current frame of a
// frame animation, drawn as one textured quad (trim offset, rotated cells,
// flips). Plays named animations through one cursor per name.
class Sprite : public sf::Sprite, public Graphic {
public:
    Sprite();
    explicit Sprite(const ResourcePtr& _image);
    // A null animation gives an empty sprite and one line naming it.
    explicit Sprite(Animation* _animation);
    Sprite(AnimationModel* _model, const std::string& _name);
    Sprite(const Sprite& _other);
    Sprite& operator=(const Sprite& _other) = delete;
    ~Sprite() override;

    using sf::Sprite::getPosition;
    using sf::Sprite::setPosition;
    using Graphic::getReferencePoint;
    using Graphic::setReferencePoint;

    // Primary operations.
    virtual AnimationCursor* setAnimationByName(const std::string& _name);
    virtual void setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis);
    virtual velkp::Vector2<float> getPosition(std::int32_t _basis) const;
    virtual velkp::Vector2<int> getSheetOffset() const { return m_sheetOffset; }
    virtual void setSheetOffset(const velkp::Vector2<int>& _offset) { m_sheetOffset = _offset; }

    // Images. An empty or non-image handle leaves the sprite without texture.
    void setImage(const ResourcePtr& _image);
    // The image whose texture is shown, or null.
    Image* getTextureImage() const { return m_textureImage; }
    std::int32_t getWidth() const;
    std::int32_t getHeight() const;
    void setFlipX(bool _flip);
    void setFlipY(bool _flip);
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    std::int32_t getRotatedCell() const { return m_rotatedCell; }
    Image* getRegionImage() const { return m_regionImage; }
    std::string getPendingFile() const { return m_pendingFile; }
    velkp::Vector2<float> getTransformAxis() const;
    sf::FloatRect getWorldRect() const;
    bool snapToScaleGrid();
    void setDebugFrame(bool _on);
    const std::list<Shape*>& getDebugFrame() const { return m_debugFrame; }
    void setReferencePoint(float _x, float _y, std::int32_t _basis);
    velkp::Vector2<float> getReferencePoint(std::int32_t _basis) const;
    // Recomputes the flip-adjusted offset of the shown cell.
    void refreshSheetOffset();

    // Graphic operations.
    void setRelativeOrigin(const velkp::Vector2<float>& _fraction) override;
    velkp::Vector2<float> getRelativeOrigin() const override { return m_relativeOrigin; }
    void setScale(float _x, float _y) override;
    void setScale(const velkp::Vector2<float>& _scale) override;
    void move(float _dx, float _dy) override;
    void move(const velkp::Vector2<float>& _offset) override;
    tools::SharedPtr<velkp::Convex<float>> getBounds() const override;
    std::int32_t update(std::int32_t _unused) override;
    void updateAnimation() override;
    void onActivate() override;
    void onDeactivate() override;

    // Animation control.
    AnimationCursor* setAnimation(Animation* _animation);
    AnimationCursor* setAnimationModel(const std::string& _key, const std::string& _name);
    AnimationCursor* setAnimationModel(AnimationModel* _model, const std::string& _name);
    AnimationCursor* obtainAnimationCursor(const std::string& _name);
    AnimationCursor* obtainAnimationCursor(Animation* _animation);
    void playAnimation();
    void pauseAnimation();
    void stopAnimation();
    void toggleAnimation();
    void setAnimationSpeed(float _speed);
    void setAnimationFrame(std::int32_t _frame);
    void rewindAnimation();
    AnimationCursor* getAnimationCursor() const { return m_cursor; }
    AnimationCursor* findAnimationCursor(const std::string& _name) const;
    std::string getAnimationName() const;
    Animation* getAnimation() const;
    AnimationModel* getAnimationModel() const { return m_model; }
    void clearAnimations();

    // Draws leave out work that changes no pixel (opaque images unblended,
    // fully transparent parts of large images skipped); on unless a test
    // turns them off to compare pictures. The count is of draws that did.
    static void setDrawShortcuts(bool _on);
    static std::uint64_t getShortcutDraws();

    // Script form.
    Sprite* clone() const override;
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    // Main thread: applies, in their order, what a deferring thread read
    // (image and animation names, image and animation blocks, a copied
    // template's atlas region, and the sprite keys and origin lines after
    // them; for a copy, its source's steps and then what copying does), so
    // that the sprite ends as if read here; an origin set since by other
    // means is kept. Nothing on a deferring thread.
    void resolveDeferred();
    bool hasDeferred() const { return !m_deferred.empty(); }
    // Deferring thread: the "filename" lines of sprite bodies it read since
    // its last call, handed over with what it read.
    static DeferredFiles takeDeferredFiles();
    // Main thread, once what was read is resolved: each file of _files not
    // reported yet and neither loaded nor on disk is reported, once, as a
    // read here would have (a template with no copy shows its file to no one).
    static void reportMissingFiles(const DeferredFiles& _files);

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;
    void setScriptOrigin(const velkp::Vector2<float>& _origin) override;

private:
    // The visible parts of the shown image for one rectangle, and the
    // target pixels they cut for one placement; kept between draws.
    struct VisibleParts;

    // Draws _quad once per visible part of its image, each cut to its
    // pixels; false when the draw does not allow it.
    bool drawVisibleParts(sf::RenderTarget& _target, const sf::RenderStates& _states, const sf::Vertex* _quad,
                          const sf::IntRect& _rect) const;
    // Frame size, rectangle and flip-adjusted offset of the shown cell;
    // false without a texture of non-zero size.
    bool cellGeometry(sf::Vector2i& _frame, sf::IntRect& _rect, velkp::Vector2<int>& _offset,
                      bool _takeRotation);
    velkp::Vector2<int> flipAdjusted(const velkp::Vector2<int>& _offset, const sf::Vector2i& _frame,
                                     const sf::IntRect& _rect) const;
    void showTexture(Image* _image, const sf::IntRect& _rect, const sf::Vector2i& _frame);
    // No texture: the media sprite is reset, its transform and colour kept.
    void clearTexture();
    bool hasTexture() const;
    void showCursorImage();
    // An "Image" block's image, loaded.
    void showBlockImage(const ResourcePtr& _handle);
    // A "filename" line of a sprite body: the file is loaded unless an
    // image of that name is; a missing file is reported.
    void showBodyFile(const std::string& _file, DeferredFile* _report = nullptr);

    // An "Image" block's image read on a deferring thread: loaded once on
    // the main thread, for the sprite and its copies.
    struct BlockImage {
        ResourcePtr handle;
        bool tried = false;
        bool loaded = false;
    };
    // What a deferring thread leaves for the main thread: a key and its
    // value (or vector), with the object of an "Image" or "Animation" block.
    struct DeferredStep {
        DeferredStep(std::string _key, std::string _value, std::shared_ptr<BlockImage> _image,
                     std::shared_ptr<tools::Scriptable> _child)
            : key(std::move(_key)), value(std::move(_value)), image(std::move(_image)), child(std::move(_child))
        {
        }
        std::string key;
        std::string value;
        std::shared_ptr<BlockImage> image;
        std::shared_ptr<tools::Scriptable> child;
        velkp::Vector2<float> vector;
        std::shared_ptr<DeferredFile> file;
    };
    void defer(DeferredStep _step);
    // What the copy constructor does with its source's state, done again
    // once the source's deferred steps have been replayed on the copy.
    void becomeCopy();
    // Files the cursor under its animation's name and shows its frame.
    bool showCursorFrame();

    std::list<Shape*> m_debugFrame;
    AnimationCursor* m_cursor;
    std::map<std::string, AnimationCursor*> m_cursors;
    AnimationModel* m_model;
    bool m_flipX;
    bool m_flipY;
    velkp::Vector2<int> m_sheetOffset;
    velkp::Vector2<float> m_relativeOrigin;
    std::int32_t m_rotatedCell;
    Image* m_regionImage;
    std::string m_pendingFile;
    // The image whose texture is shown, and the handle that keeps it alive.
    Image* m_textureImage;
    ResourcePtr m_imageHold;
    // Objects handed over by a script block ("Image", "Animation",
    // "AnimationModel" children), shared with copies of the sprite.
    std::list<std::shared_ptr<tools::Scriptable>> m_ownedChildren;
    // Steps waiting for the main thread, and the origin when the last was
    // kept.
    std::vector<DeferredStep> m_deferred;
    sf::Vector2f m_deferredOrigin;
    // Made by the first draw that cuts the image into parts.
    mutable std::unique_ptr<VisibleParts> m_visibleParts;

    friend std::istream& readSprite(std::istream& _in, Sprite& _sprite);
    friend std::ostream& writeSpriteBody(std::ostream& _out, const Sprite& _sprite);
};

// Reads a sprite body up to its "}" (or the end of the input).
std::istream& readSprite(std::istream& _in, Sprite& _sprite);
// The body lines of a "Sprite" block, without braces.
std::ostream& writeSpriteBody(std::ostream& _out, const Sprite& _sprite);

} // namespace velko

#endif
