#ifndef GAMEDATA_CATALOG_H
#define GAMEDATA_CATALOG_H

#include "canvas.h"

#include <functional>
#include <string>
#include <vector>

// The one table of every file the generator writes, with its purpose.
namespace gamedata {

enum class Kind {
    Folder,    // a folder that must exist
    Link,      // a symbolic link; make() gives its target
    Image,     // a PNG loaded by key
    Frame,     // a PNG frame of an animation
    Animation, // an ".anm" file
    Sound,     // a sound buffer (WAV or OGG)
    Music,     // a streamed music (OGG)
    Video,     // a Theora video (OGV)
    Font,      // a TrueType font
    Data,      // any other file (configuration, wave files)
};

struct Entry {
    // As the game spells it, relative to its working directory.
    std::string path;
    Kind kind = Kind::Data;
    // The key or use, for people reading the table.
    std::string purpose;
    // Pictures and videos.
    int width = 0;
    int height = 0;
    // Animations: the name declared inside the file, its loop count and its frame words.
    std::string animation;
    int loops = 0;
    std::vector<std::string> frames;
    // The file's bytes (for Link, the link target).
    std::function<std::string()> make;
    // A folder whose files are deleted when this file is written anew.
    std::string clears;
    // The user's data: the entries sharing this marker file are written only
    // when the marker is missing and none of them exists; the marker is
    // written then, so they are seeded once and never written again.
    std::string seedMarker;
};

// The marker of the arcade screens seeded into the save folder.
inline constexpr const char* kArcadeSeedMarker = "../data/save/.generated-arcade-screens";

using Painter = std::function<Canvas()>;
// Paints frame _index of _count.
using FramePainter = std::function<Canvas(int _index, int _count)>;

struct AnimationEntry {
    std::string path;     // the .anm file
    std::string name;     // the key declared on its first line
    std::string purpose;
    int loops = -1;
    int frames = 2;
    int width = 0;
    int height = 0;
    int pauseMs = 80;
    // Frame file words are "<prefix>_<nnnnn>.png"; the name when empty.
    std::string framePrefix;
};

class Catalog {
public:
    void folder(const std::string& _path, const std::string& _purpose);
    void link(const std::string& _path, const std::string& _target, const std::string& _purpose);
    void image(const std::string& _path, int _width, int _height, const std::string& _purpose, Painter _painter);
    // Adds the frame pictures and the .anm file.
    void animation(const AnimationEntry& _entry, FramePainter _painter);
    void file(const std::string& _path, Kind _kind, const std::string& _purpose, std::function<std::string()> _make);
    void video(const std::string& _path, int _width, int _height, const std::string& _purpose,
        std::function<std::string()> _make);

    void add(Entry _entry) { m_entries.push_back(std::move(_entry)); }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// The ".anm" text for a list of frame words.
std::string animationText(const std::string& _name, int _loops, const std::vector<std::string>& _frames, int _pauseMs);

// Every file of the front end (menus, lobby, ship selection, options, credits,
// loading screen, sounds, musics, fonts, videos, configuration).
void addFrontEnd(Catalog& _catalog);
// The Theora videos (intro, boss deaths, player death, ending); part of the front end.
void addVideos(Catalog& _catalog);
// Every file of the vertical level.
void addVerticalLevel(Catalog& _catalog);
// A 546x220 dialogue page: the speaker's badge and name, up to three lines.
Canvas dialoguePage(const std::string& _speaker, const std::vector<std::string>& _lines);
// The speaker's face in a _width x _height badge, cut to its rounded outline.
Canvas speakerPortrait(const std::string& _speaker, int _width, int _height);
// The dialogue window's opening "FondDialogues" as "<_folder>fenetre/fond.anm"
// with its frames; the same bytes whatever the folder.
void addDialogueWindow(Catalog& _catalog, const std::string& _folder);
// Every file of the horizontal level.
void addHorizontalLevel(Catalog& _catalog);
// The horizontal level's default screens; part of the horizontal level.
void addLevelScreenSets(Catalog& _catalog);
// The level editor's pictures and folders; part of the horizontal level.
void addLevelEditor(Catalog& _catalog);
// Frame 0 of the horizontal level's frame set in a slot; its landing ground.
Canvas horizontalFramePicture(int _slot);
Canvas horizontalGround();
// Every file of the third level and its ship menu.
void addThirdLevel(Catalog& _catalog);
// The whole data set.
Catalog fullCatalog();

} // namespace gamedata

#endif
