#include "velko/graphic/animation/basics/animationframe.h"

#include "velko/resources/datamanager.h"

namespace velko {

AnimationFrame::AnimationFrame() : m_pause(100.0f), m_textureRect(0, 0, 1, 1) {}

AnimationFrame::~AnimationFrame()
{
    if (m_image.get()) {
        std::string name = m_image->getName();
        m_image.reset();
        DataManager::getInstance()->unloadImage(name, nullptr, false);
    }
}

AnimationFrame* AnimationFrame::clone() const
{
    return new AnimationFrame(*this);
}

velkp::Vector2<int> AnimationFrame::getSize() const
{
    return velkp::Vector2<int>(m_textureRect.width, m_textureRect.height);
}

void AnimationFrame::setImage(const ResourcePtr& _image, bool)
{
    m_image = _image;
}

} // namespace velko
