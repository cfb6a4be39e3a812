/*
 * Builds the table of files to generate as Entry records, each appended to one list in call order
 * with no check for duplicate paths. Entries other than folders carry a make function that yields
 * the file's bytes, or a link's target, so pictures are painted and sounds encoded when make is
 * called, not when the entry is added. An animation expands into one entry per frame plus the text
 * file that lists those frames. fullCatalog fills a single table from the front end and the three
 * levels.
 */
#include "catalog.h"

#include <cstdio>

namespace gamedata {

namespace {

// Keeps the trailing slash, so "a/b.anm" gives "a/" and a file name can be appended directly. A
// path without a slash gives an empty string.
std::string folderOf(const std::string& _path)
{
    const std::size_t slash = _path.find_last_of('/');
    return slash == std::string::npos ? std::string() : _path.substr(0, slash + 1);
}

} // namespace

// Leaves make empty: check the kind before calling it, because calling an empty std::function
// throws.
void Catalog::folder(const std::string& _path, const std::string& _purpose)
{
    Entry e;
    e.path = _path;
    e.kind = Kind::Folder;
    e.purpose = _purpose;
    m_entries.push_back(std::move(e));
}

void Catalog::link(const std::string& _path, const std::string& _target, const std::string& _purpose)
{
    Entry e;
    e.path = _path;
    e.kind = Kind::Link;
    e.purpose = _purpose;
    e.make = [_target] { return _target; };
    m_entries.push_back(std::move(e));
}

void Catalog::image(const std::string& _path, int _width, int _height, const std::string& _purpose, Painter _painter)
{
    Entry e;
    e.path = _path;
    e.kind = Kind::Image;
    e.purpose = _purpose;
    e.width = _width;
    e.height = _height;
    // The size above is only recorded; the painter must return a canvas of that size itself.
    e.make = [_painter = std::move(_painter)] { return _painter().png(); };
    m_entries.push_back(std::move(e));
}

// The frames go in before the ".anm" entry. Zero frames still add that entry, with an empty list.
void Catalog::animation(const AnimationEntry& _entry, FramePainter _painter)
{
    const std::string dir = folderOf(_entry.path);
    const std::string prefix = _entry.framePrefix.empty() ? _entry.name : _entry.framePrefix;
    std::vector<std::string> words;
    for (int i = 0; i < _entry.frames; ++i) {
        char word[256];
        // Index 3 of "Oeuf" gives "Oeuf_00003.png". The buffer holds a prefix of up to 245
        // characters with a five-digit index.
        std::snprintf(word, sizeof(word), "%s_%05d.png", prefix.c_str(), i);
        words.emplace_back(word);
        Entry f;
        // The path takes the folder, while the list in the ".anm" text keeps the bare word.
        f.path = dir + word;
        f.kind = Kind::Frame;
        f.purpose = _entry.name + " frame";
        f.width = _entry.width;
        f.height = _entry.height;
        f.make = [_painter, i, n = _entry.frames] { return _painter(i, n).png(); };
        m_entries.push_back(std::move(f));
    }
    Entry e;
    e.path = _entry.path;
    e.kind = Kind::Animation;
    e.purpose = _entry.purpose;
    e.width = _entry.width;
    e.height = _entry.height;
    e.animation = _entry.name;
    e.loops = _entry.loops;
    e.frames = words;
    e.make = [name = _entry.name, loops = _entry.loops, words, pause = _entry.pauseMs] {
        return animationText(name, loops, words, pause);
    };
    m_entries.push_back(std::move(e));
}

void Catalog::file(const std::string& _path, Kind _kind, const std::string& _purpose, std::function<std::string()> _make)
{
    Entry e;
    e.path = _path;
    e.kind = _kind;
    e.purpose = _purpose;
    e.make = std::move(_make);
    m_entries.push_back(std::move(e));
}

void Catalog::video(const std::string& _path, int _width, int _height, const std::string& _purpose,
    std::function<std::string()> _make)
{
    Entry e;
    e.path = _path;
    e.kind = Kind::Video;
    e.purpose = _purpose;
    e.width = _width;
    e.height = _height;
    e.make = std::move(_make);
    m_entries.push_back(std::move(e));
}

// One line per frame, such as "Oeuf_00000.png -1 -1 -1 110" for a pause of 110.
std::string animationText(const std::string& _name, int _loops, const std::vector<std::string>& _frames, int _pauseMs)
{
    std::string out = "Animation " + _name + "\n{\n";
    out += "loops " + std::to_string(_loops) + "\n";
    out += "Frames " + std::to_string(_frames.size()) + "\n{\n";
    for (const std::string& f : _frames)
        out += f + " -1 -1 -1 " + std::to_string(_pauseMs) + "\n";
    out += "}\n}\n";
    return out;
}

Catalog fullCatalog()
{
    Catalog c;
    addFrontEnd(c);
    addVerticalLevel(c);
    addHorizontalLevel(c);
    addThirdLevel(c);
    return c;
}

} // namespace gamedata
