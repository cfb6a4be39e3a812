#ifndef VELKO_GRAPHIC_IMAGE_H
#define VELKO_GRAPHIC_IMAGE_H

#include <list>
#include <string>

#include <SFML/Graphics/Texture.hpp>

#include "utils/scriptable.h"
#include "velko/graphic/imagecoverage.h"
#include "velko/resources/resource.h"

namespace velko {

class SpriteSheetFrame;

// A texture that is also a loadable resource and a script object; either a
// plain image or a region of a sprite sheet (a frame of another image).
class Image : public Resource, public tools::Scriptable, public sf::Texture {
public:
    Image();
    Image(std::string _name, std::string _path);
    // A region of _sheet; owns _frame and takes its name.
    Image(Image* _sheet, SpriteSheetFrame* _frame);
    // Copies the texture and the sheet; the frame is copied, not shared.
    Image(const Image& _other);
    Image& operator=(const Image& _other) = delete;
    ~Image() override;

    // Sets the path, then loads the whole file at once.
    virtual bool loadFromFile(const std::string& _path);
    // Sets the path, then decodes a PNG in time slices of _budget seconds
    // of work per _period.
    bool loadThrottled(const std::string& _path, float _budget, float _period);

    Image* clone() const override;
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    // Unloads every region by name and drops its group registration.
    void releaseRegions();
    void addRegion(Image* _region);
    // Forgets a region without unloading it.
    void removeRegion(Image* _region);
    const std::list<Image*>& getRegions() const { return m_regions; }

    Image* getSheetImage() const { return m_sheet; }
    SpriteSheetFrame* getSheetFrame() const { return m_frame; }
    bool isSheetRegion() const { return m_sheet != nullptr && m_frame != nullptr; }

    // Where the loaded pixels show; unknown for small images and textures
    // not loaded from a file.
    const ImageCoverage& getCoverage() const { return m_coverage; }

private:
    Image* m_sheet;
    SpriteSheetFrame* m_frame;
    std::list<Image*> m_regions;
    ImageCoverage m_coverage;
};

// The handle's image; asserts that the handle is not empty.
Image* resourceToImage(const ResourcePtr& _resource);
// The handle's image, or null for an empty handle or another resource.
Image* resourceToImageUnchecked(const ResourcePtr& _resource);

} // namespace velko

#endif
