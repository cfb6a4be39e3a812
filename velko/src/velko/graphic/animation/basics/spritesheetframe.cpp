/*
 * Describes one region of a sprite sheet image, given directly or looked up by name in
 * DataManager.
 */
#include "velko/graphic/animation/basics/spritesheetframe.h"

#include "velko/resources/datamanager.h"

namespace velko {

SpriteSheetFrame::SpriteSheetFrame() : m_rotation(0.0f), m_textureRect(0, 0, 0, 0) {}

SpriteSheetFrame::~SpriteSheetFrame() = default;

SpriteSheetFrame* SpriteSheetFrame::clone() const
{
    return new SpriteSheetFrame(*this);
}

void SpriteSheetFrame::setImage(const ResourcePtr& _image, bool)
{
    m_image = _image;
}

void SpriteSheetFrame::setImageByName(const std::string& _name)
{
    m_image = DataManager::getInstance()->getImage(_name, "General");
}

void SpriteSheetFrame::updateTextureRect()
{
    // The rectangle is a copy of position and size, so it stays stale until this is called after a
    // change.
    m_textureRect = sf::IntRect(m_position.getX(), m_position.getY(), m_size.getX(), m_size.getY());
}

} // namespace velko
