#include "velko/graphic/image.h"

#include <cassert>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "utils/timer.h"
#include "velko/graphic/animation/basics/spritesheetframe.h"
#include "velko/resources/datamanager.h"
#include "velko/tools/picturefile.h"
#include "velko/tools/stbithreadedload.h"

#include <SFML/System/Err.hpp>

namespace velko {

namespace {

// Smaller images cost too little to draw for their coverage to pay.
constexpr unsigned kCoverageMinTexels = 128 * 128;

ImageCoverage coverageOf(const std::uint8_t* _pixels, unsigned _width, unsigned _height)
{
    if (static_cast<unsigned long>(_width) * _height < kCoverageMinTexels)
        return ImageCoverage();
    return ImageCoverage(_pixels, _width, _height);
}

} // namespace

Image::Image() : m_sheet(nullptr), m_frame(nullptr) {}

Image::Image(std::string _name, std::string _path) : Resource(_name, _path), m_sheet(nullptr), m_frame(nullptr) {}

Image::Image(Image* _sheet, SpriteSheetFrame* _frame) : m_sheet(_sheet), m_frame(_frame)
{
    if (m_frame)
        setName(m_frame->getName());
}

Image::Image(const Image& _other)
    : Resource(), tools::Scriptable(), sf::Texture(_other), m_sheet(_other.m_sheet),
      m_frame(_other.m_frame ? _other.m_frame->clone() : nullptr), m_coverage(_other.m_coverage)
{
}

Image::~Image()
{
    if (!m_regions.empty())
        releaseRegions();
    // A region unloaded by its own name leaves its sheet's list.
    if (m_sheet)
        m_sheet->removeRegion(this);
    delete m_frame;
}

bool Image::loadFromFile(const std::string& _path)
{
    setPath(_path);
    m_coverage = ImageCoverage();
    // Read whole first: only a regular file, opened without waiting, no
    // larger than the picture its header names can hold. Decoded straight
    // into the texture: going through sf::Image would copy every pixel once
    // more into a zero-filled buffer.
    Picture picture;
    std::string reason;
    if (!decodePictureFile(_path, picture, &reason)) {
        sf::err() << "Failed to load image \"" << _path << "\". Reason: " << reason << std::endl;
        return false;
    }
    if (!create(picture.width, picture.height))
        return false;
    update(picture.pixels.get(), picture.width, picture.height, 0, 0);
    m_coverage = coverageOf(picture.pixels.get(), picture.width, picture.height);
    return true;
}

bool Image::loadThrottled(const std::string& _path, float _budget, float _period)
{
    // Runs on the resource worker while the main thread may read the path:
    // a background load's path is already the image's, so it is not written.
    if (getPath() != _path)
        setPath(_path);
    tools::Timer timer;
    timer.start();
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = loadPngThrottled(_path.c_str(), &width, &height, &channels, 4, _budget, _period, &timer);
    timer.throttle(_budget, _period);
    if (pixels && width > 0 && height > 0) {
        create(static_cast<unsigned>(width), static_cast<unsigned>(height));
        timer.throttle(_budget, _period);
        update(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
        timer.throttle(_budget, _period);
        m_coverage = coverageOf(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height));
        timer.throttle(_budget, _period);
        std::free(pixels);
        return true;
    }
    std::free(pixels);
    return false;
}

Image* Image::clone() const
{
    return new Image(*this);
}

std::ostream& Image::write(std::ostream& _out) const
{
    _out << getName() << " " << getPath() << std::endl;
    return _out;
}

std::istream& Image::read(std::istream& _in)
{
    std::string name;
    std::string path;
    std::string closing;
    _in >> name >> path >> closing;
    setName(name);
    setPath(path);
    return _in;
}

void Image::addChild(const std::string&, tools::Scriptable*) {}

void Image::setParameter(const std::string&, const std::string&) {}

void Image::releaseRegions()
{
    // Unloading a region destroys it, and it then leaves this list.
    std::vector<std::string> names;
    for (Image* region : m_regions)
        names.push_back(region->getName());
    DataManager* manager = DataManager::getInstance();
    for (const std::string& name : names) {
        manager->unloadCataloguedImage(name, nullptr, false);
        manager->removeGroupMapping(name);
    }
    m_regions.clear();
}

void Image::addRegion(Image* _region)
{
    m_regions.push_back(_region);
}

void Image::removeRegion(Image* _region)
{
    m_regions.remove(_region);
}

Image* resourceToImage(const ResourcePtr& _resource)
{
    assert(_resource.get() != 0 && "m_pointer != 0");
    return dynamic_cast<Image*>(_resource.get());
}

Image* resourceToImageUnchecked(const ResourcePtr& _resource)
{
    return dynamic_cast<Image*>(_resource.get());
}

} // namespace velko
