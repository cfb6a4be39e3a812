/*
 * Checks the files behind the level screens: the byte layout of a screen and of its counter, and
 * what saving, reading, deleting and reordering leave in a scratch data folder. The first tests
 * call the byte functions directly on screens built in memory. The LevelScreenFiles fixture works
 * through the global object list: place pushes objects, a save writes them as the next numbered
 * screen and empties the list, and a read pushes them back. LevelScreenReorder uses marker texts
 * as screens, since renaming needs no valid contents. The save count is global too, so the fixture
 * resets it around a test.
 */
#include "horizontal/levelscreens.h"

#include "boundedfiles.h"
#include "filetestdir.h"
#include "kernelfiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

// Writes bytes as text such as "E0 03", so that a failed comparison shows readable values, zero
// bytes included.
std::string hex(std::string_view _bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : _bytes) {
        // Plain char may be signed; without the cast a byte such as 0xC6 would turn negative and
        // index before the digits.
        const auto b = static_cast<unsigned char>(c);
        text += {digits[b >> 4], digits[b & 15], ' '};
    }
    // Drops the space after the last pair. With no bytes there is no space to drop, and size() - 1
    // would wrap round.
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

// Takes the values one by one so that zero bytes stay in the string, where a plain literal would
// end at the first of them.
std::string bytesOf(std::initializer_list<int> _values)
{
    std::string bytes;
    for (int v : _values)
        bytes += static_cast<char>(v);
    return bytes;
}

// One record at canvas (x, y) of a type.
std::string screenOf(std::int16_t _count, const std::vector<EditorObject>& _objects)
{
    // Works on a copy, since the links are written into the objects. They point into the vector
    // itself, so it must not grow once they are set.
    std::vector<EditorObject> linked = _objects;
    for (std::size_t i = 0; i + 1 < linked.size(); ++i)
        linked[i].next = &linked[i + 1];
    if (!linked.empty())
        linked.back().next = nullptr;
    std::string bytes = levelScreenBytes(linked.empty() ? nullptr : &linked[0]);
    // Overwrites the count that levelScreenBytes wrote, low byte first, so that a test can claim
    // more or fewer records than there are. A count of -3 becomes FD FF, for example.
    bytes[0] = static_cast<char>(_count & 0xFF);
    bytes[1] = static_cast<char>((_count >> 8) & 0xFF);
    return bytes;
}

// Counts the direct entries of a folder, links and subfolders included, which is how the tests
// notice a stray temporary file.
std::size_t filesIn(const std::filesystem::path& _folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(_folder))
        ++count;
    return count;
}

EditorObject placed(std::int32_t _x, std::int32_t _y, std::uint16_t _type)
{
    EditorObject object{};
    object.x = _x;
    object.y = _y;
    object.type = _type;
    object.alive = 1;
    return object;
}

TEST(LevelScreenFile, GoldenBytesAndTheCanvasMapping)
{
    // A red wasp placed at level (1000, 500): canvas (192 + 800, 54 + 400).
    EditorObject wasp = placed(992, 454, 9);
    wasp.selected = 0;
    // A count of 1 in two bytes, then a record of 22. In it x is 992 = 0x3E0, stored as E0 03 00
    // 00, and y is 454 = 0x1C6, stored as C6 01 00 00; type 9 and alive 1 take two bytes each. A
    // change in this string means that screens already saved no longer read back.
    EXPECT_EQ(hex(levelScreenBytes(&wasp)), "01 00 00 00 E0 03 00 00 C6 01 00 00 00 00 00 00 00 00 09 00 01 00 00 00");
    EXPECT_EQ(hex(levelCounterBytes(1)), "01 00 00 00");
    // An empty canvas is still a valid screen: a zero count and no records.
    EXPECT_EQ(hex(levelScreenBytes(nullptr)), "00 00");

    struct Case {
        std::int32_t canvasX, canvasY, offsetX, levelX, levelY;
    };
    // Level coordinates are the canvas ones less (192, 54), times 1.25, with offsetX added to x.
    // The far corner gives (1728 - 192) * 1.25 = 1920 and (918 - 54) * 1.25 = 1080.
    const Case cases[] = {
        {192, 54, 0, 0, 0},
        {192, 54, 1920, 1920, 0},
        {1728, 918, 0, 1920, 1080},
        {992, 454, 0, 1000, 500},
        {193, 55, 0, 1, 1}, // 1.25 truncated
    };
    for (const Case& c : cases) {
        // Starts as true, so the check below fails unless the parser itself clears the flag for a
        // whole file.
        bool damaged = true;
        const std::vector<EditorObject> read = levelScreenParse(screenOf(1, {placed(c.canvasX, c.canvasY, 10)}), c.offsetX, damaged);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].x, c.levelX) << c.canvasX;
        EXPECT_EQ(read[0].y, c.levelY) << c.canvasY;
        EXPECT_EQ(read[0].type, 10);
        EXPECT_EQ(read[0].alive, 1);
        EXPECT_FALSE(damaged);
    }
    // Records come back in file order (a reader pushing them reverses it).
    bool damaged = false;
    const std::vector<EditorObject> two = levelScreenParse(screenOf(2, {placed(200, 60, 9), placed(300, 60, 11)}), 0, damaged);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].type, 9);
    EXPECT_EQ(two[1].type, 11);
}

// A fault costs as little as possible: records that are whole and of a known type are kept, points
// are held to the level, and the flag reports that something was wrong. A negative count gives no
// records at all.
TEST(LevelScreenFile, ReadingDistrustsTheFile)
{
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    const std::string three = screenOf(3, {placed(200, 60, 9), placed(300, 70, 12), placed(400, 80, 16)});
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint16_t> types;
        std::vector<std::int32_t> xs;
        bool damaged;
    };
    // The x values follow the mapping, as (300 - 192) * 1.25 = 135. The cut file has 2 + 44 + 5
    // bytes, so its third record is dropped as incomplete. Type 18 is the first beyond the
    // palette, 17 the last within it. For the least x, taking away 192 would overflow 32 bits, yet
    // 0 must come out.
    const Case cases[] = {
        {"whole", three, {9, 12, 16}, {10, 135, 260}, false},
        {"count above the records", screenOf(9, {placed(200, 60, 9)}), {9}, {10}, true},
        {"huge count", screenOf(32767, {}), {}, {}, true},
        {"negative count", screenOf(-3, {placed(200, 60, 9)}), {}, {}, true},
        {"short read keeps whole records", three.substr(0, 2 + 22 * 2 + 5), {9, 12}, {10, 135}, true},
        {"one byte", three.substr(0, 1), {}, {}, true},
        {"type beyond the palette", screenOf(2, {placed(200, 60, 18), placed(300, 60, 17)}), {17}, {135}, true},
        {"points held to the canvas", screenOf(2, {placed(huge, huge, 9), placed(least, least, 9)}), {9, 9}, {1920, 0}, true},
    };
    for (const Case& c : cases) {
        // Set to the opposite of what is expected, so a parser that leaves the flag untouched
        // fails in either case.
        bool damaged = !c.damaged;
        const std::vector<EditorObject> read = levelScreenParse(c.bytes, 0, damaged);
        std::vector<std::uint16_t> types;
        std::vector<std::int32_t> xs;
        for (const EditorObject& object : read) {
            types.push_back(object.type);
            xs.push_back(object.x);
            EXPECT_GE(object.y, 0) << c.name;
            EXPECT_LE(object.y, 1080) << c.name;
        }
        EXPECT_EQ(types, c.types) << c.name;
        EXPECT_EQ(xs, c.xs) << c.name;
        EXPECT_EQ(damaged, c.damaged) << c.name;
    }
}

// The range is 0 to 9999: 0x270F is 9999 and passes, 0x2710 is 10000 and does not. The length must
// be four bytes exactly.
TEST(LevelScreenFile, CountersOutsideTheirRangeAreUnreadable)
{
    struct Case {
        std::string bytes;
        bool readable;
        std::int32_t count;
    };
    const Case cases[] = {
        {bytesOf({3, 0, 0, 0}), true, 3},
        {bytesOf({0x0F, 0x27, 0, 0}), true, 9999},
        {bytesOf({0x10, 0x27, 0, 0}), false, 7},
        {bytesOf({0xFF, 0xFF, 0xFF, 0xFF}), false, 7},
        {bytesOf({3, 0, 0}), false, 7},
        {"", false, 7},
        // Always written as exactly its count: a byte past it is damage.
        {bytesOf({2, 0, 0, 0, 9}), false, 7},
        {bytesOf({0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF}), false, 7},
    };
    for (const Case& c : cases) {
        // 7 stands in none of the inputs, so finding it again proves that a refused counter leaves
        // the caller's value alone.
        std::int32_t count = 7;
        EXPECT_EQ(levelCounterParse(c.bytes, count), c.readable) << hex(c.bytes);
        EXPECT_EQ(count, c.count) << hex(c.bytes);
    }
}

// The user and developer sets in a scratch data folder.
class LevelScreenFiles : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        std::filesystem::create_directories(path("data/savedevstory"));
        std::filesystem::create_directories(path("data/Screenshots"));
        levelEditorSetSaveCount(0);
    }
    void TearDown() override
    {
        // Frees what a test left on the canvas; the list is global and would otherwise reach the
        // next test.
        editorObjectsFree();
        levelEditorSetSaveCount(0);
        FileTestDir::TearDown();
    }
    static void place(std::int32_t _x, std::int32_t _y, std::uint16_t _type)
    {
        editorObjectPush(new EditorObject(placed(_x, _y, _type)));
    }
    // Lists types from the head, so the object pushed last comes first.
    static std::vector<std::uint16_t> canvasTypes()
    {
        std::vector<std::uint16_t> types;
        for (const EditorObject* object = editorObjectsFirst(); object != nullptr; object = object->next)
            types.push_back(object->type);
        return types;
    }
};

TEST_F(LevelScreenFiles, SavesCountReadBackDeleteAndStartAgain)
{
    // Each screen holds two objects, types 9 and 12, 10 and 13, 11 and 14, so the types alone tell
    // which screen was read.
    for (std::uint16_t type : {9, 10, 11}) {
        place(200, 60, type);
        place(1728, 918, static_cast<std::uint16_t>(type + 3));
        EXPECT_TRUE(levelScreenWrite());
        EXPECT_EQ(editorObjectsFirst(), nullptr) << "a save empties the canvas";
    }
    EXPECT_EQ(readBytes("data/save/Nombre_de_save"), levelCounterBytes(3));
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(readBytes("data/save/modeStory_" + std::to_string(n)).size(), 2u + 22u * 2u) << n;
    // The file holds the list's order; reading pushes again, so the canvas order turns round.
    levelEditorSetSaveCount(0);
    // Screen 1 was pushed as 10 then 13, so the list and the file ran 13, 10. Pushing them in file
    // order gives 10, 13.
    levelScreenRead(1);
    EXPECT_EQ(getUserScreenCount(), 3) << "the reader reads the counter";
    EXPECT_EQ(canvasTypes(), (std::vector<std::uint16_t>{10, 13}));
    editorObjectsFree();
    // Asked for 1, the stream reader gives screen 0, known by its type 9, and sets it one level
    // width to the right: (200 - 192) * 1.25 = 10, plus 1920.
    levelScreenReadForStream(1);
    ASSERT_NE(editorObjectsFirst(), nullptr);
    EXPECT_EQ(editorObjectsFirst()->type, 9);
    EXPECT_EQ(editorObjectsFirst()->x, 1920 + 10);
    editorObjectsFree();

    writeBytes("data/Screenshots/Screenshots_Story_1.jpg", "one");
    writeBytes("data/Screenshots/Screenshots_Story_2.jpg", "two");
    const std::string third = readBytes("data/save/modeStory_2");
    for (int stale : {-1, 3, 7})
        levelScreenDelete(stale);
    EXPECT_EQ(readBytes("data/save/Nombre_de_save"), levelCounterBytes(3)) << "a stale index deletes nothing";
    // Closes the gap: screen 2 takes the name modeStory_1, its thumbnail moves along, and the
    // counter drops to 2. The old last names must be gone, or a later save would meet them.
    levelScreenDelete(1);
    EXPECT_EQ(readBytes("data/save/Nombre_de_save"), levelCounterBytes(2));
    EXPECT_EQ(readBytes("data/save/modeStory_1"), third);
    EXPECT_FALSE(std::filesystem::exists(path("data/save/modeStory_2")));
    EXPECT_EQ(readBytes("data/Screenshots/Screenshots_Story_1.jpg"), "two");
    EXPECT_FALSE(std::filesystem::exists(path("data/Screenshots/Screenshots_Story_2.jpg")));

    writeBytes("data/Screenshots/Screenshots_Story_0.jpg", "zero");
    // Two screens are left, so index 2 is past the count; this thumbnail must survive the call
    // below, which goes by the count.
    writeBytes("data/Screenshots/Screenshots_Story_2.jpg", "beyond the count");
    levelThumbnailsDeleteAll();
    EXPECT_FALSE(std::filesystem::exists(path("data/Screenshots/Screenshots_Story_0.jpg")));
    EXPECT_FALSE(std::filesystem::exists(path("data/Screenshots/Screenshots_Story_1.jpg")));
    EXPECT_TRUE(std::filesystem::exists(path("data/Screenshots/Screenshots_Story_2.jpg")));
    EXPECT_TRUE(std::filesystem::exists(path("data/save/modeStory_1"))) << "the screens stay";
    levelScreensDeleteAll();
    EXPECT_EQ(getUserScreenCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(path("data/save/Nombre_de_save")));
    place(300, 300, 12);
    EXPECT_TRUE(levelScreenWrite());
    EXPECT_TRUE(std::filesystem::exists(path("data/save/modeStory_0"))) << "after a reset the next save is screen 0";
    EXPECT_EQ(readBytes("data/save/Nombre_de_save"), levelCounterBytes(1));
}

// Goes through the failures of both sets in turn. The rule under test is that a failed save or
// read takes nothing away: neither the objects on the canvas nor the count in memory.
TEST_F(LevelScreenFiles, FailuresKeepTheCanvasAndTheCount)
{
    // The developer set: its reader empties the canvas first.
    place(500, 500, 15);
    EXPECT_TRUE(devLevelScreenWrite());
    EXPECT_EQ(getDevScreenCount(), 1);
    place(600, 600, 9);
    // The set has a single screen, which is asked for as 1, while the user reader starts at 0. The
    // 9 placed just before must be gone.
    devLevelScreenRead(1);
    EXPECT_EQ(canvasTypes(), (std::vector<std::uint16_t>{15}));
    editorObjectsFree();

    // With the folder missing, neither the screen nor the counter can be opened, so both calls
    // have to report it.
    std::filesystem::remove_all(path("data/save"));
    place(400, 400, 9);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(levelScreenWrite());
    levelScreenCountRead();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("could not be saved"), std::string::npos);
    EXPECT_NE(said.find("erreur de chargement"), std::string::npos);
    EXPECT_EQ(canvasTypes(), (std::vector<std::uint16_t>{9})) << "the canvas is kept";
    EXPECT_EQ(getUserScreenCount(), 0);

    std::filesystem::create_directories(path("data/save"));
    // Too short, negative and too large. The count is set to 4 first, a value none of them holds,
    // to show that it is left as it was.
    for (const std::string& counter : {std::string("\x03\x00", 2), levelCounterBytes(-2), levelCounterBytes(123456)}) {
        levelEditorSetSaveCount(4);
        writeBytes("data/save/Nombre_de_save", counter);
        testing::internal::CaptureStdout();
        levelScreenCountRead();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("erreur de chargement"), std::string::npos);
        EXPECT_EQ(getUserScreenCount(), 4) << "an unreadable counter keeps the count";
    }
    // A damaged screen adds its good records and says so once.
    writeBytes("data/save/modeStory_0", screenOf(3, {placed(200, 60, 30), placed(200, 60, 11)}));
    // The file just written has two faults at once, a count of 3 for two records and an unknown
    // type 30, yet one warning is expected.
    editorObjectsFree();
    testing::internal::CaptureStdout();
    levelScreenRead(0);
    const std::string warned = testing::internal::GetCapturedStdout();
    EXPECT_EQ(canvasTypes(), (std::vector<std::uint16_t>{11}));
    EXPECT_NE(warned.find("damaged"), std::string::npos);
    // The first and last places where the word is found are the same, so it was printed once.
    EXPECT_EQ(warned.find("damaged"), warned.rfind("damaged"));
}

TEST_F(LevelScreenFiles, KernelFilesInPlaceOfSavesAreSaidAndTheEditorGoesOn)
{
    // Three saved screens, then a save and the counter that are links to a
    // kernel file: refused before any read, each said once.
    for (const std::string& target : testsupport::kernelFiles()) {
        SCOPED_TRACE(target);
        std::filesystem::remove_all(path("data/save"));
        std::filesystem::create_directories(path("data/save"));
        levelEditorSetSaveCount(0);
        for (std::uint16_t type : {9, 10, 11}) {
            place(400, 400, type);
            ASSERT_TRUE(levelScreenWrite());
        }
        // Reads a good counter first, which gives the count of 3 that the checks below expect to
        // be kept.
        levelScreenCountRead();
        ASSERT_EQ(getUserScreenCount(), 3);
        const std::string first = readBytes("data/save/modeStory_0");
        ASSERT_FALSE(first.empty());
        std::filesystem::remove(path("data/save/modeStory_1"));
        std::filesystem::remove(path("data/save/Nombre_de_save"));
        std::filesystem::create_symlink(target, path("data/save/modeStory_1"));
        std::filesystem::create_symlink(target, path("data/save/Nombre_de_save"));
        place(400, 400, 12);
        testing::internal::CaptureStdout();
        levelScreenRead(1);
        levelScreenCountRead();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(canvasTypes(), (std::vector<std::uint16_t>{12})) << "the canvas is kept";
        // The counter is read first, so its message comes first. It appears once although
        // levelScreenCountRead fails on it again afterwards.
        EXPECT_EQ(said, "erreur de chargement\nlevel screen ../data/save/modeStory_1 cannot be read "
                        "(a kernel file that cannot be read to its end): nothing loaded\n");
        // A counter that cannot be read keeps the count, as a damaged one:
        // the next save takes the next screen, the first one is kept.
        EXPECT_EQ(getUserScreenCount(), 3);
        // The kept count of 3 makes this save modeStory_3 and the counter 4. Had the count fallen
        // to 0, it would have gone over modeStory_0.
        EXPECT_TRUE(levelScreenWrite());
        EXPECT_EQ(readBytes("data/save/modeStory_0"), first) << "the first saved screen was overwritten";
        EXPECT_TRUE(std::filesystem::exists(path("data/save/modeStory_3")));
        EXPECT_EQ(readBytes("data/save/Nombre_de_save"), levelCounterBytes(4));
        editorObjectsFree();
    }
}

TEST_F(LevelScreenFiles, ACounterThatGivesNoCountKeepsTheSavedScreens)
{
    // At start-up (no count read yet), a counter that is there but gives no
    // count: the save must not take the place of screen 0.
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
    };
    // Each entry puts something under the counter's name that exists but yields no valid count. A
    // fifo without a writer would block a plain open for reading, so a reader that does not check
    // the file type first would hang here. /dev/null opens well but has no bytes, and the looping
    // link names itself.
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& _p) { ASSERT_EQ(::mkfifo(_p.c_str(), 0600), 0); }},
        {"folder", [](const std::filesystem::path& _p) { std::filesystem::create_directory(_p); }},
        {"dangling link", [](const std::filesystem::path& _p) { std::filesystem::create_symlink("nowhere", _p); }},
        {"looping link", [](const std::filesystem::path& _p) { std::filesystem::create_symlink(_p.filename(), _p); }},
        {"device", [](const std::filesystem::path& _p) { std::filesystem::create_symlink("/dev/null", _p); }},
        {"damaged", [](const std::filesystem::path& _p) { std::ofstream(_p, std::ios::binary) << "\x03"; }},
        {"out of range", [](const std::filesystem::path& _p) {
             std::ofstream(_p, std::ios::binary) << levelCounterBytes(-1);
         }},
        // Always written as exactly its count: a zero count with more bytes
        // is damage, not a count of 0.
        {"a zero count and four bytes of junk", [](const std::filesystem::path& _p) {
             std::ofstream(_p, std::ios::binary) << levelCounterBytes(0) << "junk";
         }},
        {"a sparse file of 1 GiB", [](const std::filesystem::path& _p) {
             // The file has the size without the disk blocks; a reader that loaded it whole before
             // checking its length would need 1 GiB of memory.
             ASSERT_TRUE(testsupport::makeSparseFile(_p.string(), "", std::uintmax_t(1) << 30));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path("data/save"));
        std::filesystem::create_directories(path("data/save"));
        for (int n = 0; n < 3; ++n)
            writeBytes("data/save/modeStory_" + std::to_string(n), "screen " + std::to_string(n));
        // A good read first, so that each fault is said afresh.
        writeBytes("data/save/Nombre_de_save", levelCounterBytes(3));
        levelScreenCountRead();
        std::filesystem::remove(path("data/save/Nombre_de_save"));
        c.make(path("data/save/Nombre_de_save"));
        // symlink_status looks at the entry itself and not at its target, so it also works for the
        // dangling and looping links.
        const auto type = std::filesystem::symlink_status(path("data/save/Nombre_de_save")).type();
        // Back to 0 as at start-up, undoing the 3 that the good read left; a save would now aim at
        // modeStory_0.
        levelEditorSetSaveCount(0);
        place(400, 400, 9);
        testing::internal::CaptureStdout();
        levelScreenCountRead();
        EXPECT_FALSE(levelScreenWrite());
        const std::string said = testing::internal::GetCapturedStdout();
        // The full text is compared: one line from the count read, one from the refused save that
        // names the screen it spared, and nothing repeated.
        EXPECT_EQ(said, "erreur de chargement\nlevel screen counter ../data/save/Nombre_de_save cannot be read: "
                        "../data/save/modeStory_0 is kept, nothing saved\n");
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(readBytes("data/save/modeStory_" + std::to_string(n)), "screen " + std::to_string(n)) << n;
        EXPECT_EQ(canvasTypes(), (std::vector<std::uint16_t>{9})) << "the canvas is kept";
        EXPECT_EQ(std::filesystem::symlink_status(path("data/save/Nombre_de_save")).type(), type);
        // The three screens and the counter entry, so the refused save left no temporary file.
        EXPECT_EQ(filesIn(path("data/save")), 4u) << "nothing written beside them";
        editorObjectsFree();
    }
    // The developer set alike, whatever count it holds from before.
    for (int n = 0; n < 4; ++n)
        writeBytes("data/savedevstory/modeStorydev_" + std::to_string(n), "dev screen " + std::to_string(n));
    std::filesystem::create_directory(path("data/savedevstory/Nombre_de_save"));
    place(500, 500, 15);
    testing::internal::CaptureStdout();
    // The developer count is not reset by the fixture and may come from an earlier test. With dev
    // screens 0 to 3 in place, a leftover count from 0 to 3 still points at a file that must be
    // kept.
    EXPECT_FALSE(devLevelScreenWrite());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is kept, nothing saved"), std::string::npos);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(readBytes("data/savedevstory/modeStorydev_" + std::to_string(n)), "dev screen " + std::to_string(n));
    // Once the counter is gone, a save is the first screen again.
    std::filesystem::remove_all(path("data/savedevstory"));
    std::filesystem::create_directories(path("data/savedevstory"));
    testing::internal::CaptureStdout();
    devLevelScreenCountRead();
    // Ends the capture and drops the text, since what matters here is the save that follows.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(devLevelScreenWrite());
    EXPECT_EQ(readBytes("data/savedevstory/Nombre_de_save"), levelCounterBytes(1));
}

// Screens whose bytes name them, and thumbnails for all but the odd ones.
class LevelScreenReorder : public LevelScreenFiles {
protected:
    // Writes the files directly and leaves the count in memory as it is, so levelScreensReorder
    // has to go by what is on disk.
    void makeScreens(int _count)
    {
        for (int n = 0; n < _count; ++n) {
            writeBytes("data/save/modeStory_" + std::to_string(n), "screen " + std::to_string(n));
            // The odd screens go without a thumbnail so that a reorder also meets a missing one,
            // which must move as a gap.
            if (n % 2 == 0)
                writeBytes("data/Screenshots/Screenshots_Story_" + std::to_string(n) + ".jpg", "thumb " + std::to_string(n));
        }
        writeBytes("data/save/Nombre_de_save", levelCounterBytes(_count));
    }
    std::string screen(int _n) const { return readBytes("data/save/modeStory_" + std::to_string(_n)); }
    std::string thumb(int _n) const
    {
        const std::string name = "data/Screenshots/Screenshots_Story_" + std::to_string(_n) + ".jpg";
        // "none" sets a missing thumbnail apart from an empty file.
        return std::filesystem::exists(path(name)) ? readBytes(name) : "none";
    }
    // Screen k holds former screen _order[k]; thumbnails follow theirs.
    void expectOrder(const std::vector<std::int32_t>& _order) const
    {
        for (std::size_t k = 0; k < _order.size(); ++k) {
            EXPECT_EQ(screen(static_cast<int>(k)), "screen " + std::to_string(_order[k])) << k;
            // If former screen 1 lands on 0, thumbnail 0 must be gone; leaving the old picture
            // there would show the wrong screen.
            EXPECT_EQ(thumb(static_cast<int>(k)), _order[k] % 2 == 0 ? "thumb " + std::to_string(_order[k]) : "none") << k;
        }
    }
    // This member hides the free function of the same name, so the call inside has to be
    // qualified.
    std::size_t filesIn(const char* _folder) const { return ::filesIn(path(_folder)); }
};

// order[k] names the former screen that is to become screen k. A list is accepted if it has one
// entry per screen and holds each index from 0 to count - 1 once; otherwise no file may change its
// name.
TEST_F(LevelScreenReorder, RenamesIntoTheOrderAndRefusesWhatIsNotAPermutation)
{
    struct Case {
        const char* name;
        int screens;
        std::vector<std::int32_t> order;
        bool done;
    };
    // In the cycle {2, 0, 1}, screen 0 gets former 2, screen 1 former 0 and screen 2 former 1.
    // Renaming straight to the final names would overwrite a screen that has not moved yet,
    // already in the swap.
    const Case cases[] = {
        {"swap", 2, {1, 0}, true},
        {"cycle", 3, {2, 0, 1}, true},
        {"unchanged", 3, {0, 1, 2}, true},
        {"one short", 3, {1, 0}, false},
        {"twice the same", 3, {1, 1, 0}, false},
        {"out of range", 3, {0, 1, 3}, false},
        {"negative", 2, {-1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path("data/save"));
        std::filesystem::remove_all(path("data/Screenshots"));
        std::filesystem::create_directories(path("data/save"));
        std::filesystem::create_directories(path("data/Screenshots"));
        makeScreens(c.screens);
        EXPECT_EQ(levelScreensReorder(c.order), c.done);
        // A refused order must leave screen k as screen k, so the expected list is then 0, 1, 2
        // and so on.
        std::vector<std::int32_t> expected(static_cast<std::size_t>(c.screens));
        for (int k = 0; k < c.screens; ++k)
            expected[static_cast<std::size_t>(k)] = c.done ? c.order[static_cast<std::size_t>(k)] : k;
        expectOrder(expected);
        // The screens plus the counter; a temporary name left behind would make the number larger.
        EXPECT_EQ(filesIn("data/save"), static_cast<std::size_t>(c.screens + 1)) << "no file left under another name";
        EXPECT_EQ(readBytes("data/save/Nombre_de_save"), levelCounterBytes(c.screens));
    }
}

TEST_F(LevelScreenReorder, ManyScreensReversedLoseNothing)
{
    // Temporary names inside the index space would land on real screens here.
    constexpr int count = 130;
    makeScreens(count);
    std::vector<std::int32_t> reversed;
    for (int k = count - 1; k >= 0; --k)
        reversed.push_back(k);
    EXPECT_TRUE(levelScreensReorder(reversed));
    expectOrder(reversed);
    // 130 screens and the counter make 131 entries.
    EXPECT_EQ(filesIn("data/save"), static_cast<std::size_t>(count + 1));
}

TEST_F(LevelScreenReorder, AFileInTheWayUndoesTheMoves)
{
    makeScreens(3);
    writeBytes("data/save/modeStory_2.reorder", "left by a crash");
    testing::internal::CaptureStdout();
    // The name taken above is one that the reorder needs for its temporary files. It has to put
    // back what it already moved and must not overwrite the file in its way.
    EXPECT_FALSE(levelScreensReorder({1, 2, 0}));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not be reordered"), std::string::npos);
    expectOrder({0, 1, 2});
    EXPECT_EQ(readBytes("data/save/modeStory_2.reorder"), "left by a crash");
}

// The two cursor readers bring a set's counter into the thumbnail cursor, and the count that saves
// use must not change with it.
TEST_F(LevelScreenReorder, TheCursorReadersLeaveTheCountsAlone)
{
    makeScreens(5);
    writeBytes("data/savedevstory/Nombre_de_save", levelCounterBytes(12));
    // Differs from both counters, 5 and 12, so a reader that also wrote the user count would be
    // noticed.
    levelEditorSetSaveCount(2);
    setThumbnailCursor(0);
    levelScreenCountReadToCursor();
    EXPECT_EQ(getThumbnailCursor(), 5);
    devLevelScreenCountReadToCursor();
    EXPECT_EQ(getThumbnailCursor(), 12);
    EXPECT_EQ(getUserScreenCount(), 2);
    writeBytes("data/save/Nombre_de_save", levelCounterBytes(-4));
    testing::internal::CaptureStdout();
    levelScreenCountReadToCursor();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("erreur de chargement"), std::string::npos);
    // An unreadable counter leaves the cursor at the 12 from the developer set.
    EXPECT_EQ(getThumbnailCursor(), 12);
    // The cursor is global and the fixture does not reset it, so the test does.
    setThumbnailCursor(0);
}

} // namespace
