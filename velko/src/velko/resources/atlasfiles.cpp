/*
 * Reads two line-based text atlases, sprite sheets and animation atlases, one line at a time. A
 * page line picks the image, key lines fill a RegionValues, another line gives the region name,
 * and an index line ends the region and uses what has been gathered so far. A sprite sheet region
 * becomes an image of its own in the image catalogue, while an animation atlas region becomes a
 * frame of the animation with that name. Bad regions are logged and skipped, and reading goes on
 * with the next line.
 */
#include <sstream>

#include "platform/filesystem.h"
#include "utils/loghook.h"
#include "utils/fileutils.h"
#include "utils/utils.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/spritesheetanimationframe.h"
#include "velko/graphic/animation/basics/spritesheetframe.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

namespace velko {

namespace {

// The text two characters after the first ":", empty when that is past the
// end of the line or the line has no colon.
std::string keyValue(const std::string& _line)
{
    std::string::size_type colon = _line.find(':');
    // The npos test has to come first: npos + 2 wraps round to 1 and would pass the length test on
    // most lines. For "xy: 12, 34" the colon is at 2, so the value is "12, 34".
    if (colon == std::string::npos || colon + 2 >= _line.size())
        return std::string();
    return _line.substr(colon + 2);
}

// Numbers keep their previous value when the text does not read as one.
template <typename T>
void readNumber(const std::string& _text, T& _value)
{
    // Parsed into a local first, so that a failed parse cannot leave something half read in
    // _value.
    T read{};
    if (tools::fromString(read, _text))
        _value = read;
}

// "a, b": a from the value, b from two characters after the first ",".
void readPair(const std::string& _line, velkp::Vector2<int>& _pair)
{
    // Both numbers start from the pair's present values, so a line with only one readable number
    // changes that one alone.
    int x = _pair.getX();
    int y = _pair.getY();
    readNumber(keyValue(_line), x);
    // In "xy: 12, 34" the comma is at 6, so y is read from position 8, "34". Without a comma, or
    // with nothing behind it, y stays as it was.
    std::string::size_type comma = _line.find(',');
    if (comma != std::string::npos && comma + 2 < _line.size())
        readNumber(_line.substr(comma + 2), y);
    _pair = velkp::Vector2<int>(x, y);
}

bool contains(const std::string& _line, const char* _keyword)
{
    // Matches anywhere in the line, so indented keys are found too. A line that holds two keywords
    // goes to whichever is tested first, which makes the order of the tests part of the format.
    return _line.find(_keyword) != std::string::npos;
}

// The path's folder and the path of a file named relative to it; a path
// without separator names files relative to the working directory.
std::string pathInFolder(const std::string& _atlas, const std::string& _file)
{
    // A backslash counts only when the path has no "/" at all. "gfx/ui/hud.txt" with "hud.png"
    // gives "gfx/ui/hud.png".
    std::string::size_type separator = _atlas.rfind('/');
    if (separator == std::string::npos)
        separator = _atlas.rfind('\\');
    if (separator == std::string::npos)
        return _file;
    return _atlas.substr(0, separator) + "/" + _file;
}

// The region values shared by both atlas formats.
struct RegionValues {
    // One object serves a whole atlas and is not reset between regions, so a key that a region
    // leaves out keeps the value of the region before it.
    velkp::Vector2<int> position{0, 0};
    velkp::Vector2<int> size{0, 0};
    velkp::Vector2<int> originalSize{0, 0};
    velkp::Vector2<int> offset{0, 0};
    float rotation = 0.0f;
    int index = 0;

    // Reads a key line of the common keys; false for any other line.
    bool readKey(const std::string& _line)
    {
        // Recognised but not stored. Without this test the callers would take such a line for a
        // region name.
        if (contains(_line, "format") || contains(_line, "filter"))
            return true;
        // Just the exact value "true" turns the region; any other text sets the rotation back to
        // 0.
        if (contains(_line, "rotate"))
            rotation = keyValue(_line) == "true" ? -90.0f : 0.0f;
        else if (contains(_line, "xy"))
            readPair(_line, position);
        else if (contains(_line, "size"))
            readPair(_line, size);
        else if (contains(_line, "orig"))
            readPair(_line, originalSize);
        else if (contains(_line, "offset"))
            readPair(_line, offset);
        else
            return false;
        return true;
    }
};

} // namespace

// Pages are catalogued under the text of their line, so two atlases that name the same page share
// one image. The load is not in the background because the caller uses the page for the lines that
// follow. _loaded reports that a load was tried, so it can be true while the returned handle is
// empty.
ResourcePtr DataManager::findOrLoadPage(const std::string& _line, const std::string& _atlas,
                                        const std::string& _group, bool* _loaded)
{
    ResourcePtr page = getImage(_line, "General");
    if (_loaded)
        *_loaded = false;
    if (!page.get()) {
        loadImage(_line, pathInFolder(_atlas, _line), nullptr, false, _group);
        page = getImage(_line, "General");
        if (_loaded)
            *_loaded = true;
    }
    return page;
}

// Returns false when the sheet could not be read or was refused by the guard; regions skipped on
// the way do not make it fail. A page line that contains "png" but has the extension txt leads
// through loadImage back into this method, which is why m_sheets keeps track of the sheets being
// read.
bool DataManager::loadSpriteSheet(const std::string& _path, const std::string& _group)
{
    std::string identity;
    // An atlas read already in this load has catalogued its regions.
    const tools::IncludeGuard::Turn turn =
        m_sheets.admit(_path, identity, stdout, "Spritesheet %s names itself as a page, skipped.\n",
                       "Spritesheet %s is named as a page more than %zu sheets deep, skipped.\n");
    if (turn != tools::IncludeGuard::Turn::Read)
        return turn == tools::IncludeGuard::Turn::ReadAlready;
    std::string text;
    std::string reason;
    const platform::FileRead read = tools::readTextFile(_path, text, &reason);
    if (read != platform::FileRead::Read) {
        if (read == platform::FileRead::Missing)
            tools::logWarning("Unable to load spritesheet %s\n", _path.c_str());
        else
            tools::logWarning("Unable to load spritesheet %s : %s\n", _path.c_str(), reason.c_str());
        return false;
    }
    // A named object, so it lives until the method returns and covers the nested page loads below.
    const tools::IncludeGuard::Reading reading(m_sheets, _path, identity);
    std::istringstream in(std::move(text));

    ResourcePtr page;
    std::string regionName;
    RegionValues values;
    std::string line;
    while (in.good()) {
        tools::readLine(in, line);
        // Tested before the keys, so that a page called "size_icons.png" is a page and not a size.
        // The empty branch after it is for lines that readKey has already stored.
        if (contains(line, "png")) {
            page = findOrLoadPage(line, _path, _group, nullptr);
        } else if (values.readKey(line)) {
        } else if (contains(line, "index")) {
            const std::string indexText = keyValue(line);
            // The index line closes the region. Region "hero" with index 3 is catalogued as
            // "hero3", and with index -1 as plain "hero". An index too large for an int adds
            // nothing to the name and the region is skipped.
            readNumber(indexText, values.index);
            const bool indexFits = !tools::isOutOfRange<int>(indexText);
            if (indexFits && values.index != -1)
                regionName += std::to_string(values.index);
            Image* sheet = resourceToImageUnchecked(page);
            if (!indexFits) {
                std::string shown = indexText;
                tools::logWarning("Spritesheet %s: region %s has the index %s, out of range, skipped.\n",
                                  _path.c_str(), regionName.c_str(), tools::trim(shown).c_str());
            } else if (!sheet) {
                tools::logWarning("Spritesheet %s: region %s has no page, skipped.\n", _path.c_str(),
                                  regionName.c_str());
            } else if (m_images.count(regionName)) {
                tools::logWarning("Spritesheet %s: region %s is loaded already, skipped.\n", _path.c_str(),
                                  regionName.c_str());
            } else {
                // Built after the checks above, because addImage would refuse a taken name when
                // the region had already joined its sheet.
                SpriteSheetFrame* frame = new SpriteSheetFrame();
                frame->setName(regionName);
                frame->setPosition(values.position);
                frame->setSize(values.size);
                frame->setOriginalSize(values.originalSize);
                frame->setOffset(values.offset);
                frame->setRotated(values.rotation);
                frame->setImage(page, false);
                // Comes after the setters, so that it works from this region's values and page.
                frame->updateTextureRect();
                Image* region = new Image(sheet, frame);
                sheet->addRegion(region);
                // With the name on record first, registerImage marks the new entry as registered,
                // and getImage returns registered entries only. The true moves a name known from
                // another group to this one.
                registerName(_group, regionName, true);
                addImage(regionName, region);
            }
            regionName.clear();
        } else {
            // Whatever matches no keyword is a name; if several such lines follow each other, the
            // last one counts.
            regionName = line;
        }
    }
    return true;
}

// Index lines under the same region name add frames to one animation: "walk" with the indexes 1, 2
// and 3 is one animation of three frames, where a sprite sheet would make three images. The stream
// must stand at the start of the atlas text.
bool DataManager::loadAnimationAtlas(std::istream& _in, const std::string& _path, const std::string& _group)
{
    ResourcePtr page;
    std::string pageName;
    std::string regionName;
    RegionValues values;
    int fileLoops = -1;
    // -2 stands for "not given by the region", since -1 is itself a loop count that a region may
    // set.
    int regionLoops = -2;
    float pause = 33.0f;
    float fixedPause = -1.0f;
    // Holds only the animations created here. One that existed before gets new frames but stays
    // when this atlas is unloaded.
    std::list<std::string> namesMade;
    bool reportedNoPage = false;
    bool pageNamed = false;
    // After each index line, whether it made a frame or not.
    auto endRegion = [&]() {
        regionName.clear();
        regionLoops = -2;
        pause = 33.0f;
        fixedPause = -1.0f;
    };

    std::string line;
    while (_in.good()) {
        tools::readLine(_in, line);
        if (contains(line, "png")) {
            pageNamed = true;
            bool loaded = false;
            page = findOrLoadPage(line, _path, _group, &loaded);
            // A page that was in the catalogue already is not noted, so unloading this atlas
            // leaves it to its other users.
            if (loaded)
                pageName = line;
        } else if (contains(line, "repeat")) {
            // Before a region name the count is the default for the file, after one it is for that
            // region. With "repeat: 2" at the top and "repeat: 0" under "walk", "walk" gets 0 and
            // the others 2.
            readNumber(keyValue(line), regionName.empty() ? fileLoops : regionLoops);
        } else if (contains(line, "pause")) {
            readNumber(keyValue(line), pause);
            if (contains(line, "fixed"))
                fixedPause = pause;
        } else if (values.readKey(line)) {
        } else if (contains(line, "index")) {
            const std::string indexText = keyValue(line);
            readNumber(indexText, values.index);
            // A number too large for an int is out of range like the largest.
            if (tools::isOutOfRange<int>(indexText) || !Animation::isInRange(values.index, 1)) {
                std::string shown = indexText;
                // On overflow values.index still holds an earlier number, so the raw text is shown
                // instead.
                if (!tools::isOutOfRange<int>(indexText))
                    shown = std::to_string(values.index);
                tools::logWarning("Animation atlas %s: frame %s of %s is out of range, skipped.\n", _path.c_str(),
                                  tools::trim(shown).c_str(), regionName.c_str());
                endRegion();
                continue;
            }
            // Said once per atlas. A frame before any page line is skipped;
            // after a page that failed to load it is kept, without image.
            if (!resourceToImageUnchecked(page) && !reportedNoPage) {
                reportedNoPage = true;
                tools::logWarning("Animation atlas %s: frame %d of %s has no page, frames without page have no "
                                  "image.\n",
                                  _path.c_str(), values.index, regionName.c_str());
            }
            if (!pageNamed) {
                endRegion();
                continue;
            }
            Animation* animation = nullptr;
            auto found = m_anims.find(regionName);
            if (found == m_anims.end() || !found->second) {
                animation = new Animation();
                // Fixed pause and loop count are taken from the region that creates the animation;
                // such lines under its later frames do not change them.
                if (fixedPause != -1.0f)
                    animation->setFixedPause(fixedPause);
                animation->setName(regionName);
                animation->setLoops(regionLoops >= -1 ? regionLoops : fileLoops);
                if (found == m_anims.end())
                    m_anims.emplace(regionName, animation);
                else
                    found->second = animation;
                registerName(_group, regionName, false);
                namesMade.push_back(regionName);
            } else {
                animation = found->second;
            }
            SpriteSheetAnimationFrame* frame = new SpriteSheetAnimationFrame(values.index);
            frame->setPosition(values.position);
            frame->setSize(values.size);
            frame->setOriginalSize(values.originalSize);
            frame->setOffset(values.offset);
            frame->setRotated(values.rotation);
            frame->setImage(page, false);
            // A fixed pause beats the frame's own: if the first frame fixed it at 50, a later
            // "pause: 80" still gives 50.
            frame->setPause(animation->getFixedPause() != -1.0f ? animation->getFixedPause() : pause);
            frame->updateTextureRect();
            // When addFrame refuses, the frame still belongs to this method and has to be deleted
            // here.
            if (!animation->addFrame(values.index, frame)) {
                // A frame that never joined an animation leaves the page alone.
                frame->setImage(ResourcePtr(), false);
                delete frame;
            }
            endRegion();
        } else {
            regionName = line;
        }
    }
    // unloadAnimation looks both records up by the atlas path, to remove the animations made here
    // and then the page loaded for them.
    m_fileGroupedAnims.emplace(_path, namesMade);
    if (!pageName.empty())
        m_sheetAnims.emplace(_path, pageName);
    return true;
}

} // namespace velko
