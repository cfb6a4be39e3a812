/*
 * Keeps the list of placed level objects and moves it to and from numbered files, one file per
 * level screen, for two separate sets (user and dev). Each set has a counter file whose value is
 * both the number of screens and the index the next save takes, so a set's screens are numbered
 * from 0 to count - 1. Saving turns the object list into bytes, writes the screen, then the
 * counter, and empties the list; loading checks the bytes, converts positions to level pixels and
 * pushes new objects onto the same list. Deleting and reordering rename the user screens together
 * with their thumbnails so that numbers keep matching.
 */
#include "horizontal/levelscreens.h"

#include "common/recordlist.h"
#include "platform/filesystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <type_traits>

namespace {

using Layout = LevelScreenLayout;

// Writes the value lowest byte first, whatever the machine's own order: int16 -2 is 0xFFFE and
// becomes FE FF. The string must already reach _at + sizeof(T), since nothing here grows it.
template <typename T>
void put(std::string& _bytes, std::size_t _at, T _value)
{
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(_value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        _bytes[_at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The reverse of put, with the same need for enough bytes: FE FF read as int16 gives -2.
template <typename T>
T get(std::string_view _bytes, std::size_t _at)
{
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    // The step through unsigned char matters: where char is signed, a byte of 0x80 or more would
    // otherwise fill the higher bits with ones.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<U>(bits | (static_cast<U>(static_cast<unsigned char>(_bytes[_at + i])) << (8 * i)));
    return static_cast<T>(bits);
}

} // namespace

// Builds the whole file in memory, so it can be written in one step. Positions go out exactly as
// the list holds them, and levelScreenParse takes them as canvas pixels. An empty list gives two
// zero bytes, a valid screen with no objects.
std::string levelScreenBytes(const EditorObject* _first)
{
    std::int16_t count = 0;
    for (const EditorObject* object = _first; object != nullptr; object = object->next)
        ++count;
    // The size is fixed up front because put only overwrites: two objects need 2 + 2 * 22 = 46
    // bytes. The zero fill also supplies the last two bytes of a record, which no put touches.
    std::string bytes(Layout::header + Layout::record * static_cast<std::size_t>(count), '\0');
    put<std::int16_t>(bytes, 0, count);
    std::size_t at = Layout::header;
    for (const EditorObject* object = _first; object != nullptr; object = object->next, at += Layout::record) {
        put<std::int16_t>(bytes, at + Layout::reserved, object->reserved);
        put<std::int32_t>(bytes, at + Layout::x, object->x);
        put<std::int32_t>(bytes, at + Layout::y, object->y);
        put<std::int16_t>(bytes, at + Layout::selected, object->selected);
        // The slot keeps the record's layout but holds no address; levelScreenParse does not read
        // it.
        put<std::uint32_t>(bytes, at + Layout::picture, 0);
        put<std::uint16_t>(bytes, at + Layout::type, object->type);
        put<std::int16_t>(bytes, at + Layout::alive, object->alive);
    }
    return bytes;
}

// Undoes the canvas's 0.8 scale after removing its left margin: 192 gives 0, 1728 gives 1536 *
// 1.25 = 1920. Fractions are cut toward zero, so 193 gives 1.
std::int32_t canvasToLevelX(std::int32_t _x)
{
    return static_cast<std::int32_t>(static_cast<double>(_x - Layout::canvasLeft) * 1.25);
}

// Same scale from the top margin: 54 gives 0 and 918 gives 864 * 1.25 = 1080.
std::int32_t canvasToLevelY(std::int32_t _y)
{
    return static_cast<std::int32_t>(static_cast<double>(_y - Layout::canvasTop) * 1.25);
}

// Recovers what it can instead of refusing a bad file: _damaged reports any loss or correction,
// while the usable objects are still returned. _offsetX is added after the conversion, so it is in
// level pixels.
std::vector<EditorObject> levelScreenParse(std::string_view _bytes, std::int32_t _offsetX, bool& _damaged)
{
    std::vector<EditorObject> objects;
    _damaged = false;
    if (_bytes.size() < Layout::header) {
        _damaged = true;
        return objects;
    }
    const std::int16_t count = get<std::int16_t>(_bytes, 0);
    // The header check above keeps this unsigned subtraction from wrapping.
    const std::size_t present = (_bytes.size() - Layout::header) / Layout::record;
    // Exactly its count's records: fewer, or bytes past them, is damage.
    if (count < 0 || _bytes.size() != Layout::header + Layout::record * static_cast<std::size_t>(count))
        _damaged = true;
    // Never reads past the bytes or past the stated count: a 60-byte file that claims 3 records
    // holds (60 - 2) / 22 = 2 whole ones, so 2 are read and the file counts as damaged.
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
        // An object of a type outside the palette is dropped, and the records after it are still
        // read.
        if (object.type >= Layout::paletteSize) {
            _damaged = true;
            continue;
        }
        // A position off the canvas is moved to its nearest edge, not dropped: x 2000 becomes
        // 1728, then level x 1920 plus the offset.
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

// _count is written only on success, which lets countRead keep the old count when the file is
// damaged. The accepted range is 0 to 9999.
bool levelCounterParse(std::string_view _bytes, std::int32_t& _count)
{
    // Always written as exactly its count.
    if (_bytes.size() != kLevelCounterSize)
        return false;
    const std::int32_t count = get<std::int32_t>(_bytes, 0);
    if (count < 0 || count > Layout::counterMax)
        return false;
    _count = count;
    return true;
}

namespace {

// Head of the one object list, shared by the saves and loads of both sets; whatever is on it is
// deleted through editorObjectRemove.
EditorObject* g_editorObjects = nullptr;
std::int32_t g_userCount = 0;
std::int32_t g_devCount = 0;

constexpr const char* kUserCounter = "../data/save/Nombre_de_save";
constexpr const char* kDevCounter = "../data/savedevstory/Nombre_de_save";

// Held apart from the two counts, so reading a counter into it leaves the save index alone.
std::int32_t g_thumbnailCursor = 0;

// The moves of one kind of file for a reorder: k's file comes from
// _order[k] through a name no index can take.
bool reorderFiles(std::string (*_path)(int), const std::vector<std::int32_t>& _order)
{
    const auto parked = [&](int _k) { return _path(_k) + ".reorder"; };
    std::vector<int> moved;
    // Every source is parked before any takes its place, which is what makes cycles work. For the
    // order {1, 0}, file 1 waits as 0's parked name and file 0 as 1's; renaming directly would
    // find the target still occupied. A source that does not exist is skipped, so its new place
    // ends up empty.
    for (int k = 0; k < static_cast<int>(_order.size()); ++k) {
        if (_order[k] == k || !platform::exists(_path(_order[k])))
            continue;
        if (!platform::renameNoReplace(_path(_order[k]), parked(k))) {
            std::printf("level screens could not be reordered: %s is in the way\n", parked(k).c_str());
            // Puts the files parked so far back under their old names, so a refused move leaves
            // the set as it was.
            for (int back : moved)
                platform::renameNoReplace(parked(back), _path(_order[back]));
            return false;
        }
        moved.push_back(k);
    }
    bool all = true;
    // _order must name each index once: then every target here was itself a source and has been
    // emptied by the first loop.
    for (int k : moved)
        if (!platform::renameNoReplace(parked(k), _path(k))) {
            std::printf("level screen file %s could not take its place: kept as %s\n", _path(k).c_str(),
                        parked(k).c_str());
            all = false;
        }
    return all;
}

// The file whole, when it is at most _limit bytes; a file that cannot be read
// to its end (a kernel file), is larger or whose read fails gives false, with
// the reason when _reason is given.
bool readWhole(const std::string& _path, std::uint64_t _limit, std::string& _bytes, std::string* _reason = nullptr)
{
    std::string reason;
    const platform::FileRead read = platform::readWholeFile(_path, _bytes, &reason, _limit);
    // A missing file leaves the reason empty; callers rely on this to tell "no file" from "there
    // but unreadable".
    if (_reason)
        *_reason = read == platform::FileRead::Missing ? std::string() : reason;
    return read == platform::FileRead::Read;
}

// What was last said of a set's counter file: the stream reads the counter
// every frame, so a fault is said once, until the file reads well or the
// fault changes.
struct CounterFault {
    bool missing = false;
    bool damaged = false;
    // The damaged file's bytes.
    std::string bytes;
    // Why a counter that is there could not be read, else empty.
    std::string unreadable;
};

CounterFault g_userCounterFault;
CounterFault g_devCounterFault;

// Compares addresses, not text, so callers must pass the kUserCounter or kDevCounter constant
// itself.
CounterFault& counterFault(const char* _path)
{
    return _path == kDevCounter ? g_devCounterFault : g_userCounterFault;
}

// A missing counter file means no saved screen; a damaged one, or one that
// is there but cannot be read (refused, or its read failed), keeps the count:
// the next save must not take the place of a saved screen. Each is said once.
void countRead(const char* _path, std::int32_t& _count)
{
    std::string bytes;
    std::string reason;
    CounterFault& fault = counterFault(_path);
    if (!readWhole(_path, kLevelCounterSize, bytes, &reason)) {
        if (!reason.empty()) {
            if (!fault.damaged || fault.unreadable != reason)
                std::printf("erreur de chargement\n");
            fault = CounterFault{false, true, std::string(), reason};
            return;
        }
        _count = 0;
        if (!fault.missing)
            std::printf("erreur de chargement\n");
        fault = CounterFault{true, false, std::string(), std::string()};
        return;
    }
    if (levelCounterParse(bytes, _count)) {
        fault = CounterFault();
        return;
    }
    if (!fault.damaged || !fault.unreadable.empty() || fault.bytes != bytes)
        std::printf("erreur de chargement\n");
    fault = CounterFault{false, true, bytes, std::string()};
}

// Whether a counter is there but does not give a count: a fifo, socket,
// folder, device, a link to nothing, a file refused or damaged.
bool counterUnreadable(const char* _counter)
{
    std::string bytes;
    std::string reason;
    std::int32_t count = 0;
    if (readWhole(_counter, kLevelCounterSize, bytes, &reason))
        return !levelCounterParse(bytes, count);
    return !reason.empty();
}

bool screenWrite(const std::string& _path, const char* _counter, std::int32_t& _count)
{
    // Without a count read from the counter, the screen saved under this
    // name may be one already there: it is kept, nothing is written.
    std::error_code error;
    // symlink_status does not follow links, so a link to nothing still counts as taken, and so
    // does a path whose status cannot be determined.
    const bool taken = std::filesystem::symlink_status(_path, error).type() != std::filesystem::file_type::not_found;
    if (taken && counterUnreadable(_counter)) {
        std::printf("level screen counter %s cannot be read: %s is kept, nothing saved\n", _counter, _path.c_str());
        return false;
    }
    if (!platform::writeFileAtomically(_path, levelScreenBytes(g_editorObjects))) {
        std::printf("level screen %s could not be saved: the canvas is kept\n", _path.c_str());
        return false;
    }
    // The counter follows the screen, so it never counts a screen that was not written. With a
    // count of 3, the screen is number 3 and the counter becomes 4; if the counter fails, the new
    // screen is removed again.
    if (!platform::writeFileAtomically(_counter, levelCounterBytes(_count + 1))) {
        std::printf("level screen counter %s could not be saved: the canvas is kept\n", _counter);
        std::remove(_path.c_str());
        return false;
    }
    // Memory changes only after both files are written, so a failed save can be tried again with
    // the same index and objects.
    ++_count;
    editorObjectsFree();
    return true;
}

void screenRead(const std::string& _path, std::int32_t _offsetX)
{
    std::string bytes;
    std::string reason;
    if (!readWhole(_path, kLevelScreenMaxSize, bytes, &reason)) {
        if (!reason.empty())
            std::printf("level screen %s cannot be read (%s): nothing loaded\n", _path.c_str(), reason.c_str());
        return;
    }
    bool damaged = false;
    // Each parsed object is copied to the heap and handed to the list, joining whatever is already
    // there.
    for (const EditorObject& read : levelScreenParse(bytes, _offsetX, damaged))
        editorObjectPush(new EditorObject(read));
    if (damaged)
        std::printf("level screen %s is damaged: only its whole, valid records were kept\n", _path.c_str());
}

} // namespace

EditorObject* editorObjectsFirst()
{
    return g_editorObjects;
}

void editorObjectPush(EditorObject* _object)
{
    listPush(g_editorObjects, _object);
}

EditorObject* editorObjectRemove(EditorObject* _object)
{
    return editorObjectUnlink(g_editorObjects, _object);
}

// Works on any list head, not just the canvas. It deletes the object and returns the one after it,
// so a loop can remove while walking.
EditorObject* editorObjectUnlink(EditorObject*& _head, EditorObject* _object)
{
    EditorObject* following = listUnlink(_head, _object);
    delete _object;
    return following;
}

void editorObjectsFree()
{
    while (g_editorObjects != nullptr)
        editorObjectRemove(g_editorObjects);
}

// Hands the whole chain to the caller, who then owns it; editorObjectsAttach can give it back.
EditorObject* editorObjectsDetach()
{
    EditorObject* first = g_editorObjects;
    g_editorObjects = nullptr;
    return first;
}

// Joins the chain in front of the current objects by walking to its last element, so both keep
// their inner order. Null changes nothing.
void editorObjectsAttach(EditorObject* _first)
{
    if (_first == nullptr)
        return;
    EditorObject* last = _first;
    while (last->next != nullptr)
        last = last->next;
    last->next = g_editorObjects;
    g_editorObjects = _first;
}

int editorObjectCount()
{
    int count = 0;
    for (const EditorObject* object = g_editorObjects; object != nullptr; object = object->next)
        ++count;
    return count;
}

std::string userScreenPath(int _index)
{
    return "../data/save/modeStory_" + std::to_string(_index);
}

std::string devScreenPath(int _index)
{
    return "../data/savedevstory/modeStorydev_" + std::to_string(_index);
}

std::int32_t getUserScreenCount()
{
    return g_userCount;
}

std::int32_t getDevScreenCount()
{
    return g_devCount;
}

// The count held in memory chooses the file name, so it should have been read from the counter
// beforehand.
bool levelScreenWrite()
{
    return screenWrite(userScreenPath(g_userCount), kUserCounter, g_userCount);
}

bool devLevelScreenWrite()
{
    return screenWrite(devScreenPath(g_devCount), kDevCounter, g_devCount);
}

void levelScreenCountRead()
{
    countRead(kUserCounter, g_userCount);
}

void devLevelScreenCountRead()
{
    countRead(kDevCounter, g_devCount);
}

bool levelScreenCountWrite()
{
    if (platform::writeFileAtomically(kUserCounter, levelCounterBytes(g_userCount)))
        return true;
    std::printf("erreur de chargement\n");
    return false;
}

// Takes the file index itself, while the two stream loads take a number starting at 1. Objects
// already on the list stay.
void levelScreenRead(int _n)
{
    levelScreenCountRead();
    screenRead(userScreenPath(static_cast<std::int16_t>(_n)), 0);
}

// The offset of 1920 is one screen's width, so the objects land at level x 1920 to 3840. Number 1
// reads file 0.
void levelScreenReadForStream(int _n)
{
    levelScreenCountRead();
    screenRead(userScreenPath(_n - 1), 1920);
}

// Unlike the user loads, this one empties the list first, so only the new screen's objects remain.
void devLevelScreenRead(int _n)
{
    devLevelScreenCountRead();
    editorObjectsFree();
    screenRead(devScreenPath(_n - 1), 1920);
}

int levelEditorGetSaveCount()
{
    return g_userCount;
}

// Changes memory only: levelScreenCountWrite stores it, and the next successful counter read
// replaces it.
void levelEditorSetSaveCount(int _count)
{
    g_userCount = _count;
}

void levelScreensDeleteAll()
{
    for (int n = 0; n < g_userCount; ++n)
        std::remove(userScreenPath(n).c_str());
    std::remove(kUserCounter);
    g_userCount = 0;
}

// Relies on the count in memory, so it has to run before levelScreensDeleteAll, which sets that
// count to 0.
void levelThumbnailsDeleteAll()
{
    for (int n = 0; n < g_userCount; ++n)
        std::remove(levelThumbnailPath(n).c_str());
}

void levelScreenDelete(int _index)
{
    levelScreenCountRead();
    if (_index < 0 || _index >= g_userCount)
        return;
    std::remove(levelThumbnailPath(_index).c_str());
    std::remove(userScreenPath(_index).c_str());
    --g_userCount;
    if (!platform::writeFileAtomically(kUserCounter, levelCounterBytes(g_userCount)))
        std::printf("erreur de chargement\n");
    // Each target was just emptied by the delete or the rename before it.
    for (int k = _index; k < g_userCount; ++k) {
        platform::renameNoReplace(levelThumbnailPath(k + 1), levelThumbnailPath(k));
        platform::renameNoReplace(userScreenPath(k + 1), userScreenPath(k));
    }
}

// Accepts only a full permutation of the saved indexes: the right length, each in range and none
// repeated. Everything is checked before the first rename, since reorderFiles depends on it.
bool levelScreensReorder(const std::vector<std::int32_t>& _order)
{
    levelScreenCountRead();
    if (static_cast<std::int32_t>(_order.size()) != g_userCount)
        return false;
    std::vector<bool> named(_order.size(), false);
    for (std::int32_t from : _order) {
        if (from < 0 || from >= g_userCount || named[static_cast<std::size_t>(from)])
            return false;
        named[static_cast<std::size_t>(from)] = true;
    }
    if (!reorderFiles(userScreenPath, _order))
        return false;
    return reorderFiles(levelThumbnailPath, _order);
}

std::string levelThumbnailPath(int _index)
{
    return "../data/Screenshots/Screenshots_Story_" + std::to_string(_index) + ".jpg";
}

std::int32_t getThumbnailCursor()
{
    return g_thumbnailCursor;
}

void setThumbnailCursor(std::int32_t _cursor)
{
    g_thumbnailCursor = _cursor;
}

// Shares the fault record with levelScreenCountRead, so a fault reported by one is not repeated by
// the other. A missing file sets the cursor to 0; a damaged one leaves it unchanged.
void levelScreenCountReadToCursor()
{
    countRead(kUserCounter, g_thumbnailCursor);
}

void devLevelScreenCountReadToCursor()
{
    countRead(kDevCounter, g_thumbnailCursor);
}
