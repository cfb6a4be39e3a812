#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONFRAME_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONFRAME_H

#include <istream>
#include <ostream>
#include <string>

#include <SFML/Graphics/Rect.hpp>

#include "utils/scriptable.h"
#include "velko/resources/resource.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/vector2.h"

namespace velko {

// One frame of an animation: its image file, its pause, a transparency
// colour kept for writing back, the part of the image it shows and the
// image itself, shared with the data manager and other frames.
class AnimationFrame : public tools::Scriptable {
public:
    AnimationFrame();
    // Runs load (file, directory).
    AnimationFrame(const std::string& _file, const std::string& _directory);
    // Shares the image.
    AnimationFrame(const AnimationFrame& _other);
    AnimationFrame& operator=(const AnimationFrame& _other) = delete;
    // Unloads the image from the data manager when no other frame holds it.
    ~AnimationFrame() override;

    AnimationFrame* clone() const override;
    // "file red green blue pause" and a line end.
    std::ostream& write(std::ostream& _out) const override;
    // Reads file, red, green, blue and pause; loads no image.
    std::istream& read(std::istream& _in) override;

    // The image's texture size; (0, 0) without an image.
    virtual velkp::Vector2<int> getSize() const;
    // Takes the image the data manager holds under _file in group
    // "General", else loads it from _directory + _file; false only when
    // that load failed. The texture rectangle becomes the whole image.
    virtual bool load(const std::string& _file, const std::string& _directory, bool _unused = false);
    // Keeps a copy of the handle (an empty handle lets go of the image
    // without unloading it); the flag has no effect.
    virtual void setImage(const ResourcePtr& _image, bool _unused = false);
    virtual ResourcePtr getImage() const { return m_image; }
    // Columns and rows of the grid the frame was cut from.
    virtual velkp::Vector2<int> getSubRectNumber() const { return velkp::Vector2<int>(1, 1); }
    // Whether the frame is a cell of a sheet image.
    virtual bool isSheetFrame() const { return false; }

    void setFile(const std::string& _file) { m_file = _file; }
    std::string getFile() const { return m_file; }
    void setPause(float _pause) { m_pause = _pause; }
    float getPause() const { return m_pause; }
    void setTransparencyColor(int _red, int _green, int _blue);
    int getTransparencyRed() const { return m_red; }
    int getTransparencyGreen() const { return m_green; }
    int getTransparencyBlue() const { return m_blue; }
    void setTextureRect(const sf::IntRect& _rect) { m_textureRect = _rect; }
    void setTextureRect(const velkp::Rectangle<int>& _rect);
    sf::IntRect getTextureRect() const { return m_textureRect; }

    // Frames holding the image (for tests and diagnostics).
    static int countImageHolders(const Resource* _image);

private:
    std::string m_file;
    float m_pause;
    int m_red;
    int m_green;
    int m_blue;
    sf::IntRect m_textureRect;
    ResourcePtr m_image;
};

} // namespace velko

#endif
