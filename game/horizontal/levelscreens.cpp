#include "horizontal/levelscreens.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

namespace {

using Layout = LevelScreenLayout;

template <typename T>
void put(std::string& _bytes, std::size_t _at, T _value)
{
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(_value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        _bytes[_at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

template <typename T>
T get(std::string_view _bytes, std::size_t _at)
{
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<U>(bits | (static_cast<U>(static_cast<unsigned char>(_bytes[_at + i])) << (8 * i)));
    return static_cast<T>(bits);
}

} // namespace

std::string levelScreenBytes(const EditorObject* _first)
{
    std::int16_t count = 0;
    for (const EditorObject* object = _first; object != nullptr; object = object->next)
        ++count;
    std::string bytes(Layout::header + Layout::record * static_cast<std::size_t>(count), '\0');
    put<std::int16_t>(bytes, 0, count);
    std::size_t at = Layout::header;
    for (const EditorObject* object = _first; object != nullptr; object = object->next, at += Layout::record) {
        put<std::int16_t>(bytes, at + Layout::reserved, object->reserved);
        put<std::int32_t>(bytes, at + Layout::x, object->x);
        put<std::int32_t>(bytes, at + Layout::y, object->y);
        put<std::int16_t>(bytes, at + Layout::selected, object->selected);
        put<std::uint32_t>(bytes, at + Layout::picture, 0);
        put<std::uint16_t>(bytes, at + Layout::type, object->type);
        put<std::int16_t>(bytes, at + Layout::alive, object->alive);
    }
    return bytes;
}

std::int32_t canvasToLevelX(std::int32_t _x)
{
    return static_cast<std::int32_t>(static_cast<double>(_x - Layout::canvasLeft) * 1.25);
}

std::int32_t canvasToLevelY(std::int32_t _y)
{
    return static_cast<std::int32_t>(static_cast<double>(_y - Layout::canvasTop) * 1.25);
}

std::vector<EditorObject> levelScreenParse(std::string_view _bytes, std::int32_t _offsetX, bool& _damaged)
{
    std::vector<EditorObject> objects;
    _damaged = false;
    if (_bytes.size() < Layout::header) {
        _damaged = true;
        return objects;
    }
    const std::int16_t count = get<std::int16_t>(_bytes, 0);
    const std::size_t present = (_bytes.size() - Layout::header) / Layout::record;
    if (count < 0 || static_cast<std::size_t>(count) > present)
        _damaged = true;
    const std::size_t records = count < 0 ? 0 : std::min(static_cast<std::size_t>(count), present);
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t at = Layout::header + Layout::record * i;
        EditorObject object{};
        object.reserved = get<std::int16_t>(_bytes, at + Layout::reserved);
        std::int32_t x = get<std::int32_t>(_bytes, at + Layout::x);
        std::int32_t y = get<std::int32_t>(_bytes, at + Layout::y);
        object.selected = get<std::int16_t>(_bytes, at + Layout::selected);
        object.type = get<std::uint16_t>(_bytes, at + Layout::type);
        object.alive = get<std::int16_t>(_bytes, at + Layout::alive);
        if (object.type >= Layout::paletteSize) {
            _damaged = true;
            continue;
        }
        const std::int32_t heldX = std::clamp(x, Layout::canvasLeft, Layout::canvasRight);
        const std::int32_t heldY = std::clamp(y, Layout::canvasTop, Layout::canvasBottom);
        _damaged = _damaged || heldX != x || heldY != y;
        object.x = canvasToLevelX(heldX) + _offsetX;
        object.y = canvasToLevelY(heldY);
        objects.push_back(object);
    }
    return objects;
}

std::string levelCounterBytes(std::int32_t _count)
{
    std::string bytes(4, '\0');
    put<std::int32_t>(bytes, 0, _count);
    return bytes;
}

bool levelCounterParse(std::string_view _bytes, std::int32_t& _count)
{
    if (_bytes.size() < 4)
        return false;
    const std::int32_t count = get<std::int32_t>(_bytes, 0);
    if (count < 0 || count > Layout::counterMax)
        return false;
    _count = count;
    return true;
}

namespace {
int g_saveCount = 0;
}

int levelEditorGetSaveCount()
{
    return g_saveCount;
}

void levelEditorSetSaveCount(int _count)
{
    g_saveCount = _count;
}

void levelScreensDeleteAll()
{
    for (int n = 0; n < g_saveCount; ++n)
        std::remove(("../data/save/modeStory_" + std::to_string(n)).c_str());
    std::remove("../data/save/Nombre_de_save");
}
