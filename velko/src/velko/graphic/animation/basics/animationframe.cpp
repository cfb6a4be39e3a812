/*
 * Ties one animation frame to a shared image and counts, across all frames, how many hold each
 * image. The copy constructor and setImage keep that count, and the destructor asks DataManager to
 * unload the image when the last holder goes. load fills in the image and its full texture
 * rectangle, while read and write carry only the text fields.
 */
#include "velko/graphic/animation/basics/animationframe.h"

#include <map>

#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

namespace velko {

namespace {

// Frames holding each image; an image is unloaded with its last frame.
std::map<const Resource*, int>& holders()
{
    static std::map<const Resource*, int> s_holders;
    return s_holders;
}

void hold(const ResourcePtr& _image)
{
    if (_image.get())
        ++holders()[_image.get()];
}

// True when the caller was the last frame holding the image.
bool release(const ResourcePtr& _image)
{
    // A null image was never counted, so there is nothing for the destructor to unload.
    if (!_image.get())
        return false;
    auto found = holders().find(_image.get());
    if (found == holders().end())
        return true;
    // With two holders, the first release leaves 1 and returns false; the second reaches 0, erases
    // the entry and returns true.
    if (--found->second > 0)
        return false;
    holders().erase(found);
    return true;
}

const char* const kGeneral = "General";

} // namespace

AnimationFrame::AnimationFrame() : m_pause(100.0f), m_red(-1), m_green(-1), m_blue(-1), m_textureRect(0, 0, 1, 1) {}

AnimationFrame::AnimationFrame(const std::string& _file, const std::string& _directory) : AnimationFrame()
{
    load(_file, _directory, false);
}

AnimationFrame::AnimationFrame(const AnimationFrame& _other)
    : tools::Scriptable(_other), m_file(_other.m_file), m_pause(_other.m_pause), m_red(_other.m_red),
      m_green(_other.m_green), m_blue(_other.m_blue), m_textureRect(_other.m_textureRect), m_image(_other.m_image)
{
    // The copy counts as a holder of its own; otherwise its destruction would use up the count of
    // the frame it came from.
    hold(m_image);
}

AnimationFrame::~AnimationFrame()
{
    if (release(m_image)) {
        // The name is copied first, because m_image is reset before the manager is asked to unload
        // by name.
        const std::string name = m_image->getName();
        m_image.reset();
        DataManager::getInstance()->unloadImage(name, nullptr, false);
    }
}

AnimationFrame* AnimationFrame::clone() const
{
    return new AnimationFrame(*this);
}

std::ostream& AnimationFrame::write(std::ostream& _out) const
{
    return _out << m_file << ' ' << m_red << ' ' << m_green << ' ' << m_blue << ' ' << m_pause << '\n';
}

std::istream& AnimationFrame::read(std::istream& _in)
{
    // The order must match write. Fields are split at whitespace, so a file name cannot contain a
    // blank, and no image is loaded here.
    return _in >> m_file >> m_red >> m_green >> m_blue >> m_pause;
}

velkp::Vector2<int> AnimationFrame::getSize() const
{
    const Image* image = resourceToImageUnchecked(m_image);
    if (!image)
        return velkp::Vector2<int>(0, 0);
    return velkp::Vector2<int>(static_cast<int>(image->getSize().x), static_cast<int>(image->getSize().y));
}

bool AnimationFrame::load(const std::string& _file, const std::string& _directory, bool)
{
    setFile(_file);
    DataManager* manager = DataManager::getInstance();
    // Images are looked up by file name alone; the directory matters only when the image has to be
    // loaded.
    ResourcePtr image = manager->getImage(_file, kGeneral);
    if (!image.get()) {
        if (manager->loadImage(_file, _directory + _file, nullptr, false, kGeneral) <= 0) {
            setImage(ResourcePtr());
            return false;
        }
        image = manager->getImage(_file, kGeneral);
    }
    setImage(image);
    if (m_image.get()) {
        velkp::Vector2<int> size = AnimationFrame::getSize();
        m_textureRect = sf::IntRect(0, 0, size.getX(), size.getY());
    }
    return true;
}

void AnimationFrame::setImage(const ResourcePtr& _image, bool)
{
    // Setting the same image again must leave the count untouched.
    if (_image.get() == m_image.get())
        return;
    release(m_image);
    m_image = _image;
    hold(m_image);
}

void AnimationFrame::setTransparencyColor(int _red, int _green, int _blue)
{
    m_red = _red;
    m_green = _green;
    m_blue = _blue;
}

void AnimationFrame::setTextureRect(const velkp::Rectangle<int>& _rect)
{
    m_textureRect = sf::IntRect(_rect.getLeft(), _rect.getTop(), _rect.getWidth(), _rect.getHeight());
}

int AnimationFrame::countImageHolders(const Resource* _image)
{
    auto found = holders().find(_image);
    return found == holders().end() ? 0 : found->second;
}

} // namespace velko
