/*
 * Loads, edits and saves animations, whose frames are owned by the Animation and kept by index in
 * m_frames. openAnimationFile finds the file, readAnimationFile looks for the header, and
 * parseAnimationBody builds the frames; writeAnimationBody puts out the same layout. On a
 * deferring thread the parser stores file names instead of loading images, and loadDeferredFrames
 * has to run later on a thread that is not deferring. m_frameCount is a counter of its own, set
 * from the file or by the editing methods, and can differ from the number of frames held.
 */
#include "velko/graphic/animation/basics/animation.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "platform/filesystem.h"
#include "utils/fileutils.h"
#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/animation/basics/spritesheetanimationframe.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

namespace velko {

namespace {

bool readWord(std::istream& _in, std::string& _word)
{
    return static_cast<bool>(_in >> _word);
}

// Converts _text as a decimal number; _target keeps its value on failure.
template <typename T>
bool convert(T& _target, const std::string& _text)
{
    T value = _target;
    if (!tools::fromString(value, _text, std::dec))
        return false;
    _target = value;
    return true;
}

// Cuts the sheet cell of _frame from its image and grid; a sheet without its
// grid is said once, through _gridSaid.
void cutSheetCell(SpriteSheetAnimationFrame& _frame, int _index, int _columns, int _rows, const std::string& _name,
                  bool& _gridSaid)
{
    const Image* image = resourceToImageUnchecked(_frame.getImage());
    velkp::Vector2<int> position(0, 0);
    velkp::Vector2<int> cell(0, 0);
    // The whole image is the cell unless a grid divides it, and without an image the cell stays 0
    // by 0.
    if (image) {
        cell = velkp::Vector2<int>(static_cast<int>(image->getSize().x), static_cast<int>(image->getSize().y));
    }
    if (!image) {
        tools::logError("Animation %s: frame %i has no sheet image, its cell is empty\n", _name.c_str(), _index);
    } else if (_columns <= 0 || _rows <= 0) {
        if (!_gridSaid)
            tools::logError("Animation %s: sprite sheet without its grid, frame %i uses the whole image\n",
                            _name.c_str(), _index);
        _gridSaid = true;
    } else {
        // Whole-number division: an image 100 pixels wide in 3 columns gives cells of 33, and the
        // last pixel column belongs to none. The test above keeps both divisors positive.
        const unsigned cellWidth = image->getSize().x / static_cast<unsigned>(_columns);
        const unsigned cellHeight = image->getSize().y / static_cast<unsigned>(_rows);
        cell = velkp::Vector2<int>(static_cast<int>(cellWidth), static_cast<int>(cellHeight));
        // Cells are counted row by row. With 4 columns and cells of 32 by 48, index 5 lies in
        // column 1 of row 1, at (32, 48).
        position = velkp::Vector2<int>((_index % _columns) * cell.getX(), (_index / _columns) * cell.getY());
        // The frame carries the grid so that writeAnimationBody can write it back.
        _frame.setSubRectNumber(velkp::Vector2<int>(_columns, _rows));
    }
    _frame.setPosition(position);
    _frame.setSize(cell);
    _frame.updateTextureRect();
    _frame.setOriginalSize(cell);
}

} // namespace

// Returns the path that was opened, which for a folder is its infoAnim, or an empty string.
// _refused tells the two failures apart: it is empty when nothing was found, and otherwise holds
// the path and the reason. _in must be a fresh stream, since str() replaces the text but does not
// clear error flags.
std::string openAnimationFile(const std::string& _path, std::istringstream& _in, std::string& _refused)
{
    _refused.clear();
    for (const std::string& path : {_path, _path + "/infoAnim"}) {
        std::string text;
        std::string reason;
        const platform::FileRead read = tools::readTextFile(path, text, &reason);
        if (read == platform::FileRead::Read) {
            _in.str(std::move(text));
            return path;
        }
        // An animation folder holds its infoAnim.
        if (read != platform::FileRead::Missing && !(path == _path && platform::isDirectory(path))) {
            _refused = path + " : " + reason;
            return std::string();
        }
    }
    return std::string();
}

// The fixed pause of -1 means that there is none, as addFrame applies it only above 0.
Animation::Animation()
    : m_name("DefaultAnimation"), m_loaded(false), m_frameCount(0), m_loops(-1), m_firstIndex(0),
      m_fixedPause(-1.0f)
{
}

// A file that cannot be opened leaves the animation without frames and not loaded; apart from
// that, the log is the sole sign of it.
Animation::Animation(const std::string& _path)
    : m_path(_path), m_loaded(false), m_frameCount(0), m_loops(-1), m_firstIndex(0), m_fixedPause(-1.0f)
{
    loadAnimationFile(_path);
}

Animation::Animation(const std::string& _path, std::istream& _in, const std::string& _opened)
    : m_path(_path), m_loaded(false), m_frameCount(0), m_loops(-1), m_firstIndex(0), m_fixedPause(-1.0f)
{
    readAnimationFile(_in, _opened);
}

Animation::~Animation()
{
    deleteFrames();
}

void Animation::deleteFrames()
{
    for (auto& entry : m_frames) {
        delete entry.second;
        entry.second = nullptr;
    }
    m_frames.clear();
}

// m_path is not copied, so write puts the copy out in full and not as a reference to the file.
// Frames still waiting for their images wait in the copy too, which needs its own call of
// loadDeferredFrames.
Animation* Animation::clone() const
{
    Animation* copy = new Animation();
    copy->m_name = m_name;
    copy->m_directory = m_directory;
    copy->m_loaded = m_loaded;
    copy->m_frameCount = m_frameCount;
    copy->m_loops = m_loops;
    copy->m_firstIndex = m_firstIndex;
    copy->m_fixedPause = m_fixedPause;
    for (const auto& entry : m_frames)
        copy->m_frames.emplace(entry.first, entry.second->clone());
    copy->m_deferredFrames = m_deferredFrames;
    copy->m_deferredDirectory = m_deferredDirectory;
    copy->m_deferredColumns = m_deferredColumns;
    copy->m_deferredRows = m_deferredRows;
    return copy;
}

// read adds frames without touching m_loaded, which is raised here if there are any.
void Animation::endLoad()
{
    if (!m_frames.empty())
        m_loaded = true;
}

// An animation with a path is written as one line that refers to its file, and one without a path
// as a whole block. saveAnimationFile writes the whole block in both cases.
std::ostream& Animation::write(std::ostream& _out) const
{
    if (!m_path.empty())
        return _out << "AnimationFromFile " << m_path << '\n';
    _out << "Animation " << m_name << '\n' << "{" << '\n';
    writeAnimationBody(_out, *this);
    return _out << "}" << '\n';
}

std::istream& Animation::read(std::istream& _in)
{
    return parseAnimationBody(_in, *this);
}

void Animation::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "Animation")
        m_name = _value;
}

// True says that the file could be opened and scanned, not that it held an Animation block.
bool Animation::loadAnimationFile(const std::string& _path)
{
    std::istringstream in;
    std::string refused;
    const std::string opened = openAnimationFile(_path, in, refused);
    if (opened.empty()) {
        if (refused.empty())
            tools::logError("Error while opening file %s. Unable to load Animation.\n", _path.c_str());
        else
            tools::logError("Error while opening file %s, refused. Unable to load Animation.\n", refused.c_str());
        return false;
    }
    readAnimationFile(in, opened);
    return true;
}

void Animation::readAnimationFile(std::istream& _in, const std::string& _opened)
{
    // "anims/walk/infoAnim" gives the folder "anims/walk", and a bare "walk" gives ".". A
    // backslash counts only where there is no slash.
    std::string::size_type slash = _opened.rfind('/');
    if (slash == std::string::npos)
        slash = _opened.rfind('\\');
    m_directory = slash == std::string::npos ? std::string(".") : _opened.substr(0, slash);

    std::istream& in = _in;
    std::string word;
    // Several Animation blocks in one file fill the same object. The last name wins, but frame
    // numbers start from 0 in each block, and a number already taken keeps its first frame.
    while (readWord(in, word)) {
        if (word != "Animation")
            continue;
        std::string name;
        std::string brace;
        if (!readWord(in, name))
            break;
        m_name = name;
        if (!readWord(in, brace))
            break;
        if (brace == "{") {
            parseAnimationBody(in, *this);
            m_loaded = true;
        } else {
            tools::logError("missing { after object header, check your script\n");
        }
    }
}

// On a deferring thread this does nothing, and the list is kept for a later call.
void Animation::loadDeferredFrames()
{
    if (m_deferredFrames.empty() || DataManager::isDeferringThread())
        return;
    std::vector<int> indices;
    // The list is emptied before the loading, so a second call does not load the same frames
    // again.
    indices.swap(m_deferredFrames);
    const std::string& source = m_path.empty() ? m_name : m_path;
    bool gridSaid = false;
    for (int index : indices) {
        auto found = m_frames.find(index);
        if (found == m_frames.end())
            continue;
        AnimationFrame* frame = found->second;
        frame->load(frame->getFile(), m_deferredDirectory);
        if (frame->isSheetFrame())
            cutSheetCell(*static_cast<SpriteSheetAnimationFrame*>(frame), index, m_deferredColumns, m_deferredRows,
                         source, gridSaid);
    }
}

bool Animation::saveAnimationFile(const std::string& _path) const
{
    std::string::size_type slash = _path.rfind('/');
    if (slash == std::string::npos)
        slash = _path.rfind('\\');
    // A file without a folder, or directly under the root, needs no folder made.
    if (slash != std::string::npos && slash > 0)
        ::createDirectoryTree(_path.substr(0, slash + 1));
    std::ostringstream out;
    out << "Animation " << m_name << '\n' << "{" << '\n';
    writeAnimationBody(out, *this);
    out << "}" << '\n';
    if (!platform::writeFileAtomically(_path, out.str())) {
        tools::logError("Error while opening file %s. Unable to save Animation.\n", _path.c_str());
        return false;
    }
    return true;
}

bool Animation::isInRange(long long _first, long long _count)
{
    constexpr long long kLeast = std::numeric_limits<int>::min();
    constexpr long long kLargest = std::numeric_limits<int>::max();
    // _first stays above the least int so that _first - 1, the last index when the count is 0,
    // still fits. The sum keeps the index after the last within an int as well: with a count of 1,
    // a first index of 2147483646 is accepted and 2147483647 is refused.
    return _count >= 0 && _count <= kLargest && _first > kLeast && _first + _count <= kLargest;
}

// A first index of 0 with 5 frames gives 4, and with no frames -1. The result comes from the count
// and not from the keys, so it names the last frame as long as the count is right and the numbers
// have no gaps.
int Animation::getLastFrame() const
{
    // Counts lowered below 0 by removeFrame, or frames set without their
    // first index, stay within the int range too.
    const long long last = static_cast<long long>(m_firstIndex) + m_frameCount - 1;
    return static_cast<int>(std::clamp<long long>(last, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Takes ownership of _frame only when it returns true; after false the caller still has it to
// delete. The fixed pause is set before the index is checked, so a refused frame may come back
// with a changed pause.
bool Animation::addFrame(int _index, AnimationFrame* _frame)
{
    if (!_frame)
        return false;
    if (m_fixedPause > 0.0f)
        _frame->setPause(m_fixedPause);
    if (m_frames.count(_index))
        return false;
    // The count after this frame (at least this frame, whatever removeFrame
    // left), from the first index after it.
    const int first = m_frames.empty() ? _index : std::min(_index, m_frames.begin()->first);
    const long long count = std::max(static_cast<long long>(m_frameCount) + 1, 1LL);
    if (!isInRange(_index, 1) || !isInRange(first, count)) {
        tools::logError("Animation %s: frame %i is out of range, refused\n",
                        (m_path.empty() ? m_name : m_path).c_str(), _index);
        return false;
    }
    m_frames.emplace(_index, _frame);
    ++m_frameCount;
    m_firstIndex = m_frames.begin()->first;
    m_loaded = true;
    return true;
}

bool Animation::addFrameFromFile(const std::string& _file, float _pause, int _red, int _green, int _blue)
{
    AnimationFrame* frame = new AnimationFrame();
    if (!frame->load(_file, std::string())) {
        delete frame;
        return false;
    }
    frame->setPause(_pause);
    frame->setTransparencyColor(_red, _green, _blue);
    // The count serves as the next index, which suits frames numbered from 0 without gaps. If that
    // index is taken, addFrame refuses and the frame is deleted.
    if (!addFrame(m_frameCount, frame)) {
        delete frame;
        return false;
    }
    return true;
}

bool Animation::removeFrame(int _index)
{
    auto found = m_frames.find(_index);
    if (found == m_frames.end())
        return false;
    delete found->second;
    m_frames.erase(found);
    if (--m_frameCount < 1)
        m_loaded = false;
    return true;
}

bool Animation::removeFrame(const AnimationFrame* _frame)
{
    for (const auto& entry : m_frames) {
        // Returns at once, because the removal erases the entry on which the loop stands.
        if (entry.second == _frame)
            return removeFrame(entry.first);
    }
    return false;
}

// The caller keeps its own frames, as clones are stored here. Null entries are skipped.
void Animation::setFrames(const std::map<int, AnimationFrame*>& _frames, bool)
{
    m_loaded = true;
    // Copies first: the given frames may be this animation's own.
    std::map<int, AnimationFrame*> copies;
    for (const auto& entry : _frames) {
        if (entry.second)
            copies.emplace(entry.first, entry.second->clone());
    }
    deleteFrames();
    m_frames.swap(copies);
    m_frameCount = static_cast<int>(m_frames.size());
}

// The map built here just borrows the pointers, and the other setFrames clones what they name. A
// count of 0 or less empties the animation.
void Animation::setFrames(AnimationFrame* const* _frames, int _count, bool _flag)
{
    std::map<int, AnimationFrame*> frames;
    for (int i = 0; i < _count; ++i)
        frames.emplace(i, _frames[i]);
    setFrames(frames, _flag);
}

// A missing index is warned about once, however often it is asked for. The mutex guards the record
// of those indices, since this const method writes to it.
AnimationFrame* Animation::getFrame(int _index) const
{
    auto found = m_frames.find(_index);
    if (found == m_frames.end()) {
        std::lock_guard<std::mutex> lock(m_reportMutex);
        if (m_reportedMissing.insert(_index).second)
            tools::logWarning("frame inexistant\n");
        return nullptr;
    }
    return found->second;
}

ResourcePtr Animation::getFrameImage(int _index) const
{
    auto found = m_frames.find(_index);
    return found == m_frames.end() ? ResourcePtr() : found->second->getImage();
}

std::int32_t Animation::getFramePause(int _index) const
{
    auto found = m_frames.find(_index);
    // A pause too long for an int plays as the longest one.
    return found == m_frames.end() ? 0 : tools::convertNumber<std::int32_t>(found->second->getPause());
}

// For a sheet frame this is the width of the whole sheet, not of its cell. It is 0 when the frame
// or its image is missing.
int Animation::getFrameWidth(int _index) const
{
    auto found = m_frames.find(_index);
    if (found == m_frames.end())
        return 0;
    const Image* image = resourceToImageUnchecked(found->second->getImage());
    return image ? static_cast<int>(image->getSize().x) : 0;
}

int Animation::getFrameHeight(int _index) const
{
    auto found = m_frames.find(_index);
    if (found == m_frames.end())
        return 0;
    const Image* image = resourceToImageUnchecked(found->second->getImage());
    return image ? static_cast<int>(image->getSize().y) : 0;
}

std::string Animation::getFrameFile(int _index) const
{
    auto found = m_frames.find(_index);
    return found == m_frames.end() ? std::string() : found->second->getFile();
}

// The caller has already read the opening brace. While listOpen is false the words are settings,
// and while it is true they are frame entries of a file, a colour and a pause. That is why the "}"
// of the list merely closes the list, and the next one ends the body.
std::istream& parseAnimationBody(std::istream& _in, Animation& _animation)
{
    const std::string& source = _animation.m_path.empty() ? _animation.m_name : _animation.m_path;
    const std::string directory = _animation.m_directory.empty() ? std::string() : _animation.m_directory + "/";
    const bool deferring = DataManager::isDeferringThread();
    bool sheet = false;
    int columns = 0;
    int rows = 0;
    int next = 0;
    bool listOpen = false;
    // A pause that cannot be read repeats the one before it, and for the first frame this value is
    // used.
    float lastPause = 100.0f;
    bool ended = false;
    bool gridSaid = false;
    std::string word;
    for (;;) {
        if (!readWord(_in, word)) {
            ended = true;
            break;
        }
        if (!listOpen) {
            if (word == "}")
                break;
            std::string value;
            if (word == "isSpriteSheet" || word == "isSpritesheet") {
                if (!readWord(_in, value)) {
                    ended = true;
                    break;
                }
                sheet = value == "1";
            } else if (word == "fileSubRectNumber") {
                std::string second;
                if (!readWord(_in, value) || !readWord(_in, second)) {
                    ended = true;
                    break;
                }
                convert(columns, value);
                convert(rows, second);
            } else if (word == "loops") {
                if (!readWord(_in, value)) {
                    ended = true;
                    break;
                }
                convert(_animation.m_loops, value);
            } else if (word == "Frames" || word == "Frame") {
                std::string brace;
                if (!readWord(_in, value) || !readWord(_in, brace)) {
                    ended = true;
                    break;
                }
                int count = 0;
                // A count too large for an int is out of range like the largest.
                if (tools::isOutOfRange<int>(value)) {
                    tools::logError("Animation %s: frame count %s is out of range, ignored\n", source.c_str(),
                                    value.c_str());
                } else if (convert(count, value)) {
                    // The declared number is stored without being compared with the frames that
                    // follow. A word that is no number leaves the count as it was.
                    if (Animation::isInRange(_animation.m_firstIndex, count))
                        _animation.m_frameCount = count;
                    else
                        tools::logError("Animation %s: frame count %s is out of range, ignored\n", source.c_str(),
                                        value.c_str());
                }
                // Without the brace the list stays closed, and the words that follow are read as
                // settings.
                if (brace == "{")
                    listOpen = true;
                else
                    tools::logError("missing } after object header ( %s ), check your script\n", brace.c_str());
            }
            continue;
        }
        if (word == "}") {
            listOpen = false;
            continue;
        }
        const std::string file = word;
        int red = -1;
        int green = -1;
        int blue = -1;
        std::string value;
        if (!readWord(_in, value)) {
            ended = true;
            break;
        }
        // "a.png 255 0 255 120" is a file, a colour and a pause of 120. In "a.png none 120" the
        // word "none" stands in for the whole colour, which stays -1 -1 -1, and 120 is still read
        // as the pause.
        if (convert(red, value)) {
            std::string g;
            std::string b;
            if (!readWord(_in, g) || !readWord(_in, b)) {
                ended = true;
                break;
            }
            convert(green, g);
            convert(blue, b);
        } else {
            red = -1;
            tools::logError(" missing transparency color ( at least defaulting to -1 -1 -1 ) for frame %i \n", next);
        }
        if (!readWord(_in, value)) {
            ended = true;
            break;
        }
        float pause = lastPause;
        if (!convert(pause, value)) {
            pause = lastPause;
            tools::logError(" missing pause time for frame %i\n", next);
        }
        lastPause = pause;

        AnimationFrame* frame = sheet ? new SpriteSheetAnimationFrame(next) : new AnimationFrame();
        // Off the main thread the frame keeps its file for the main thread.
        if (deferring)
            frame->setFile(file);
        else
            frame->load(file, directory);
        frame->setPause(pause);
        frame->setTransparencyColor(red, green, blue);
        // For a deferred frame this waits until loadDeferredFrames, since the cell is measured
        // from the loaded image.
        if (sheet && !deferring)
            cutSheetCell(*static_cast<SpriteSheetAnimationFrame*>(frame), next, columns, rows, source, gridSaid);
        // The index can be taken when the animation already had frames, because every body starts
        // again at 0.
        if (!_animation.m_frames.emplace(next, frame).second) {
            // The frame of that index stays; the image stays registered.
            frame->setImage(ResourcePtr());
            delete frame;
        } else if (deferring) {
            _animation.m_deferredFrames.push_back(next);
        }
        // Counts up for a rejected frame too, so those after it keep their place in the list.
        ++next;
    }
    if (ended)
        tools::logError("Animation %s: the input ends inside its block, the frames read are kept\n", source.c_str());
    if (!_animation.m_deferredFrames.empty()) {
        _animation.m_deferredDirectory = directory;
        _animation.m_deferredColumns = columns;
        _animation.m_deferredRows = rows;
    }
    return _in;
}

std::ostream& writeAnimationBody(std::ostream& _out, const Animation& _animation)
{
    const auto& frames = _animation.getFrames();
    if (frames.empty())
        return _out;
    // The first frame decides for the whole animation whether it is a sheet, and supplies the
    // grid. These settings are written ahead of the list because the parser needs them when it
    // cuts the cells while reading it.
    const AnimationFrame* first = frames.begin()->second;
    const bool sheet = first->isSheetFrame();
    _out << "isSpriteSheet " << (sheet ? "1" : "0") << '\n';
    if (sheet) {
        const velkp::Vector2<int> grid = first->getSubRectNumber();
        _out << "fileSubRectNumber " << grid.getX() << " " << grid.getY() << '\n';
    }
    _out << "loops " << _animation.getLoops() << '\n';
    _out << "Frame " << _animation.getFrameCount() << '\n';
    _out << "{" << '\n';
    // The indices are not written: frames held as 2 and 5 are read back as 0 and 1.
    for (const auto& entry : frames)
        entry.second->write(_out);
    return _out << "}" << '\n';
}

// Looks at the first line of the file alone and builds no frames. "Animation Walk" gives "Walk"; a
// line without the word "Animation", or without a blank after trimming, gives an empty name, as
// does a file that cannot be opened.
std::string readAnimationName(std::string _path)
{
    std::istringstream in;
    std::string refused;
    if (openAnimationFile(_path, in, refused).empty()) {
        if (refused.empty())
            tools::logWarning("Unable to load animation file %s\n", _path.c_str());
        else
            tools::logWarning("Unable to load animation file %s, refused\n", refused.c_str());
        return std::string();
    }
    std::string line;
    tools::readLine(in, line);
    tools::trim(line);
    if (line.find("Animation") == std::string::npos)
        return std::string();
    std::string::size_type blank = line.find(' ');
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

} // namespace velko
