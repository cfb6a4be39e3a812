/*
 * Adds a place within a sprite sheet to an animation frame, leaving image handling to
 * AnimationFrame.
 */
#include "velko/graphic/animation/basics/spritesheetanimationframe.h"

namespace velko {

SpriteSheetAnimationFrame::SpriteSheetAnimationFrame(int _index)
    : m_index(_index), m_position(-1, -1), m_size(-1, -1), m_originalSize(0, 0), m_offset(0, 0), m_rotation(0.0f),
      m_grid(1, 1)
{
}

SpriteSheetAnimationFrame::~SpriteSheetAnimationFrame() = default;

SpriteSheetAnimationFrame* SpriteSheetAnimationFrame::clone() const
{
    return new SpriteSheetAnimationFrame(*this);
}

bool SpriteSheetAnimationFrame::load(const std::string& _file, const std::string& _directory, bool _unused)
{
    return AnimationFrame::load(_file, _directory, _unused);
}

void SpriteSheetAnimationFrame::setImage(const ResourcePtr& _image, bool _unused)
{
    AnimationFrame::setImage(_image, _unused);
}

void SpriteSheetAnimationFrame::updateTextureRect()
{
    // Position and size start at -1, so both must be set before this call, and it must be repeated
    // after they change for the rectangle to follow.
    setTextureRect(sf::IntRect(m_position.getX(), m_position.getY(), m_size.getX(), m_size.getY()));
}

} // namespace velko
