/*
 * Lets an animation treat one cell of a shared sheet like any other frame. The setters only store
 * the cell's geometry; updateTextureRect then turns position and size into the base class's
 * texture rectangle. Size queries made through the base class get the untrimmed size, not the
 * texture's.
 */
#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_SPRITESHEETANIMATIONFRAME_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_SPRITESHEETANIMATIONFRAME_H

#include "velko/graphic/animation/basics/animationframe.h"

namespace velko {

// An animation frame that is one cell of a sheet image.
class SpriteSheetAnimationFrame : public AnimationFrame {
public:
    explicit SpriteSheetAnimationFrame(int _index = 0);
    // Copies the cell's fields while the base copy constructor shares the image. Assignment stays
    // unavailable because the base deletes it.
    SpriteSheetAnimationFrame(const SpriteSheetAnimationFrame& _other) = default;
    ~SpriteSheetAnimationFrame() override;

    SpriteSheetAnimationFrame* clone() const override;
    // The untrimmed size.
    velkp::Vector2<int> getSize() const override { return m_originalSize; }
    bool load(const std::string& _file, const std::string& _directory, bool _unused = false) override;
    void setImage(const ResourcePtr& _image, bool _unused = false) override;
    // The grid the cell was cut from, (1, 1) unless one was given.
    velkp::Vector2<int> getSubRectNumber() const override { return m_grid; }
    bool isSheetFrame() const override { return true; }
    void setSubRectNumber(const velkp::Vector2<int>& _grid) { m_grid = _grid; }

    // The texture rectangle keeps its old value until updateTextureRect runs: position (32, 0)
    // with size (16, 20) then selects that 16 by 20 area.
    void setPosition(const velkp::Vector2<int>& _position) { m_position = _position; }
    void setSize(const velkp::Vector2<int>& _size) { m_size = _size; }
    // Independent of setSize: with original size (32, 32) and size (16, 20), getSize answers (32,
    // 32) and getCellSize (16, 20).
    void setOriginalSize(const velkp::Vector2<int>& _size) { m_originalSize = _size; }
    void setOffset(const velkp::Vector2<int>& _offset) { m_offset = _offset; }
    // Takes a number, not a flag; getRotated and getRotation both return it.
    void setRotated(float _rotation) { m_rotation = _rotation; }
    // The texture rectangle becomes (position, size).
    void updateTextureRect();

    int getIndex() const { return m_index; }
    const velkp::Vector2<int>& getPosition() const { return m_position; }
    const velkp::Vector2<int>& getCellSize() const { return m_size; }
    const velkp::Vector2<int>& getOriginalSize() const { return m_originalSize; }
    const velkp::Vector2<int>& getOffset() const { return m_offset; }
    float getRotated() const { return m_rotation; }
    float getRotation() const { return m_rotation; }

private:
    int m_index;
    velkp::Vector2<int> m_position;
    velkp::Vector2<int> m_size;
    velkp::Vector2<int> m_originalSize;
    velkp::Vector2<int> m_offset;
    float m_rotation;
    velkp::Vector2<int> m_grid;
};

} // namespace velko

#endif
