// The horizontal level's default screens: the story's set (the developer
// set, streamed in story mode) and a small arcade set, the user's own data,
// seeded once into a save folder that never held one.
#include "catalog.h"

#include "horizontal/levelscreenlayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

namespace {

using Layout = LevelScreenLayout;

// Palette types the level spawns.
enum Type : std::uint16_t {
    RedWasp = 9, BulbChain = 10, Bombardier = 11, Boss = 12, WaspLine = 13, Turret = 14, MiniBoss = 15, Sniper = 16
};

// A placed object in level pixels: multiples of 5, so that the canvas point
// 192 + 0.8 x, 54 + 0.8 y maps back exactly.
struct Placed {
    std::uint16_t type;
    int x;
    int y;
};
using Screen = std::vector<Placed>;

// Light on the first four screens while the story's texts show; the
// mini-boss alone near the middle holds the scrolling until it dies; the
// boss alone on the last screen ends the story.
const std::vector<Screen> kStory = {
    {{RedWasp, 1500, 300}},
    {{RedWasp, 1400, 500}, {RedWasp, 1600, 700}},
    {{WaspLine, 1500, 400}},
    {{Turret, 1200, 900}, {RedWasp, 1600, 300}},
    {{BulbChain, 1500, 300}, {RedWasp, 1300, 700}, {Bombardier, 1700, 500}},
    {{WaspLine, 1400, 250}, {Sniper, 1700, 600}, {Turret, 1000, 900}},
    {{MiniBoss, 1500, 500}},
    {{Bombardier, 1400, 350}, {BulbChain, 1700, 650}, {RedWasp, 1200, 200}},
    {{WaspLine, 1300, 600}, {Sniper, 1650, 250}, {Turret, 900, 900}, {RedWasp, 1800, 450}},
    {{BulbChain, 1400, 200}, {BulbChain, 1600, 700}, {Bombardier, 1800, 450}},
    {{Sniper, 1500, 300}, {Sniper, 1500, 750}, {WaspLine, 1200, 500}},
    {{Bombardier, 1300, 300}, {Turret, 1000, 900}, {Turret, 1600, 900}, {RedWasp, 1700, 600}},
    {{WaspLine, 1400, 400}, {BulbChain, 1650, 250}, {Sniper, 1800, 700}, {RedWasp, 1200, 800}},
    {{Boss, 1500, 500}},
};

// No boss: arcade drops it; no mini-boss either, so the loop never holds.
const std::vector<Screen> kArcade = {
    {{RedWasp, 1400, 300}, {RedWasp, 1600, 600}},
    {{WaspLine, 1500, 400}, {Turret, 1100, 900}},
    {{BulbChain, 1400, 300}, {Bombardier, 1700, 600}, {Sniper, 1600, 200}},
    {{WaspLine, 1300, 250}, {RedWasp, 1600, 700}, {Sniper, 1750, 450}},
};

template <typename T>
void put(std::string& _bytes, std::size_t _at, T _value)
{
    const auto bits = static_cast<std::uint32_t>(_value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        _bytes[_at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The records in the editor's list order: the last placed first.
std::string screenBytes(const Screen& _screen)
{
    std::string bytes(Layout::header + Layout::record * _screen.size(), '\0');
    put<std::int16_t>(bytes, 0, static_cast<std::int16_t>(_screen.size()));
    std::size_t at = Layout::header;
    for (auto it = _screen.rbegin(); it != _screen.rend(); ++it, at += Layout::record) {
        put<std::int32_t>(bytes, at + Layout::x, Layout::canvasLeft + it->x * 4 / 5);
        put<std::int32_t>(bytes, at + Layout::y, Layout::canvasTop + it->y * 4 / 5);
        put<std::uint16_t>(bytes, at + Layout::type, it->type);
        put<std::int16_t>(bytes, at + Layout::alive, 1);
    }
    return bytes;
}

std::string counterBytes(std::size_t _count)
{
    std::string bytes(4, '\0');
    put<std::int32_t>(bytes, 0, static_cast<std::int32_t>(_count));
    return bytes;
}

void addSet(Catalog& _c, const std::vector<Screen>& _screens, const std::string& _prefix, const std::string& _counter,
    const std::string& _purpose, const std::string& _seedMarker)
{
    for (std::size_t n = 0; n < _screens.size(); ++n) {
        Entry e;
        e.path = _prefix + std::to_string(n);
        e.purpose = _purpose + " screen " + std::to_string(n);
        e.make = [screen = _screens[n]] { return screenBytes(screen); };
        e.seedMarker = _seedMarker;
        _c.add(std::move(e));
    }
    Entry counter;
    counter.path = _counter;
    counter.purpose = _purpose + " screen count";
    counter.make = [count = _screens.size()] { return counterBytes(count); };
    counter.seedMarker = _seedMarker;
    _c.add(std::move(counter));
}

} // namespace

void addLevelScreenSets(Catalog& _c)
{
    _c.folder("../data/savedevstory", "the story's level screens (developer set)");
    addSet(_c, kStory, "../data/savedevstory/modeStorydev_", "../data/savedevstory/Nombre_de_save", "story", "");
    addSet(_c, kArcade, "../data/save/modeStory_", "../data/save/Nombre_de_save", "arcade (user set)",
        kArcadeSeedMarker);
}

} // namespace gamedata
