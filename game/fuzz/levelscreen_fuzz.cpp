// Feeds arbitrary bytes to the level-screen reader and the counter reader.
// The first byte chooses which; a screen gives at most as many objects as
// whole records follow its count, each of a palette type and inside the
// level screen (plus the offset); a counter is refused or lies in 0..9999.
#include "horizontal/levelscreens.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    if (_size < 1)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(_data + 1), _size - 1);
    if ((_data[0] & 1) != 0) {
        std::int32_t count = -7;
        if (levelCounterParse(bytes, count) ? count < 0 || count > LevelScreenLayout::counterMax : count != -7)
            std::abort();
        return 0;
    }
    const std::int32_t offset = (_data[0] & 2) != 0 ? 1920 : 0;
    bool damaged = false;
    const auto objects = levelScreenParse(bytes, offset, damaged);
    const std::size_t records = bytes.size() < 2 ? 0 : (bytes.size() - 2) / LevelScreenLayout::record;
    if (objects.size() > records)
        std::abort();
    for (const EditorObject& object : objects)
        if (object.type >= LevelScreenLayout::paletteSize || object.x < offset || object.x > offset + 1920 ||
            object.y < 0 || object.y > 1080)
            std::abort();
    return 0;
}
