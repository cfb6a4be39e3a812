// Every file reader of the engine. Fed what is not a regular file (a fifo,
// /dev/zero, a folder, a file under another process's lease), each refuses
// it in one line, taking in next to nothing of it and never waiting on it.
// Fed a file one byte past what its form holds, or one that grows past that
// while it is read, each refuses it in one line, its peak memory rising by no
// more than twice its bound (or takes only what the file held when opened,
// for a stream); a media file swapped for a fifo once opened is read from
// what was opened.
// And the routes that name a script file (dependency lines, zones' map lines,
// sprites' AnimationFromFile) give every naming of a file read once in a
// load its object, or one line naming the file.
#include "boundedfiles.h"
#include "hostilefiles.h"
#include "particletesthelpers.h"
#include "pngwriter.h"

#include "utils/fileutils.h"
#include "utils/scriptmanager.h"
#include "utils/xmlfile.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/zone.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/environment/worldmap.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/mediafiles.h"
#include "velko/tools/picturefile.h"
#include "velko/tools/stbithreadedload.h"
#include "velko/video/video.h"
#include "velkp/physics/physicmanager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What bounds a reader's file: the text bound, the size a picture's header
// names, a media kind's bound, or none here (a video streams).
enum class Form { Text, Picture, Sound, Music, Font, Video };

struct Reader {
    const char* name;
    // Reads the file; true when it took it as read.
    std::function<bool(const std::string&)> read;
    // The lines the reader itself says (a worker's loader leaves its line
    // to its caller).
    int lines;
    Form form;
};

const Reader kReaders[] = {
    // One picture for the whole run: the media library makes and ends its
    // shared context with the first and last texture.
    {"picture",
     [](const std::string& _path) {
         static velko::Image image;
         return image.loadFromFile(_path);
     },
     1, Form::Picture},
    {"picture loaded at once",
     [](const std::string& _path) {
         return velko::DataManager::getInstance()->loadImage("hostile", _path, nullptr, false, "General") != 0;
     },
     1, Form::Picture},
    {"worker's picture loader",
     [](const std::string& _path) {
         int width = 0;
         int height = 0;
         int channels = 0;
         unsigned char* pixels = velko::loadPngThrottled(_path.c_str(), &width, &height, &channels, 4, velko::PngThrottleHook());
         std::free(pixels);
         return pixels != nullptr;
     },
     0, Form::Picture},
    {"video", [](const std::string& _path) { return SFMLTheora::Video().loadFromFile(_path); }, 1, Form::Video},
    {"map", [](const std::string& _path) { return velko::Map(1).loadFromFile(_path); }, 1, Form::Text},
    {"world map", [](const std::string& _path) { return velko::WorldMap().load(_path); }, 1, Form::Text},
    {"animation model", [](const std::string& _path) { return velko::AnimationModel(_path).isLoaded(); }, 1, Form::Text},
    {"animation",
     [](const std::string& _path) { return velko::DataManager::getInstance()->loadAnimation(_path, "General"); }, 1, Form::Text},
    {"sprite sheet",
     [](const std::string& _path) { return velko::DataManager::getInstance()->loadSpriteSheet(_path, "General"); },
     1, Form::Text},
    {"script",
     [](const std::string& _path) { return ScriptManager::getInstance()->loadScriptFile(_path) != nullptr; },
     1, Form::Text},
    {"script reindented", [](const std::string& _path) { return velko::Map(1).reindentScriptFile(_path); }, 1, Form::Text},
    {"XML file",
     [](const std::string& _path) {
         TiXmlDocument document;
         return tools::loadXmlFile(document, _path);
     },
     1, Form::Text},
    {"sound",
     [](const std::string& _path) { return velko::DataManager::getInstance()->loadSound("s", _path, "General"); }, 1, Form::Sound},
    {"music",
     [](const std::string& _path) { return velko::DataManager::getInstance()->loadMusic("m", _path, "General"); }, 1, Form::Music},
    {"font",
     [](const std::string& _path) { return velko::DataManager::getInstance()->loadFont("f", _path, "General"); }, 1, Form::Font},
    {"resource list",
     [](const std::string& _path) { return velko::DataManager::getInstance()->loadResourcesConfig(_path); }, 1, Form::Text},
};

class FileReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zmara_readers_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path m_root;
};

// What a refusal may read beyond what the reader reads to refuse a folder
// (its own set-up; a folder gives no bytes): a page of bookkeeping, none of
// the file (an endless read takes in far more, a blocked one never ends).
constexpr long kAtOnce = 4096;

// What one reader did with one file, from its child's report.
struct Outcome {
    bool reached = false;
    bool done = false;
    bool read = false;
    long bytes = 0;       // taken in through read calls
    long long memory = 0; // the rise of the process's peak memory
    std::string said;
};

// What the process has read through read calls so far (the kernel's count;
// -1 without it).
long bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// A file given to a reader; once the reader has opened it, grown to growTo
// bytes when that is set, or swapped for the file swapFor names.
struct Trial {
    std::string name;
    std::string path;
    std::uintmax_t growTo = 0;
    std::string swapFor;
};

// Each reader runs in a child of its own (its set-up, a window's context
// among it, is not counted): _prepare (a window to draw with, say), a
// warm-up on a missing file, then each file
// between two marks, the second with the bytes the read took in and the
// rise of the peak memory.
std::vector<Outcome> runReader(const Reader& _reader, const std::vector<Trial>& _trials, const std::string& _missing,
                               const std::function<void()>& _prepare = {})
{
    const testsupport::GuardedRun run = testsupport::runGuarded(
        [&] {
            if (_prepare)
                _prepare();
            _reader.read(_missing);
            for (std::size_t i = 0; i < _trials.size(); ++i) {
                std::printf("@@file %zu\n", i);
                std::fflush(stdout);
                if (_trials[i].growTo != 0)
                    testsupport::OnceOpened::grow(_trials[i].path, _trials[i].growTo);
                if (!_trials[i].swapFor.empty())
                    testsupport::OnceOpened::swap(_trials[i].path, _trials[i].swapFor);
                const testsupport::PeakMemory peak;
                const long before = bytesReadSoFar();
                const bool read = _reader.read(_trials[i].path);
                const long after = bytesReadSoFar();
                const long long memory = peak.rise();
                testsupport::OnceOpened::disarm();
                std::fflush(nullptr);
                std::cerr.flush();
                std::printf("@@done %zu %ld %lld %d\n", i, before < 0 || after < 0 ? -1 : after - before, memory,
                            read ? 1 : 0);
                std::fflush(stdout);
            }
        },
        60.0);
    std::vector<Outcome> outcomes(_trials.size());
    for (std::size_t i = 0; i < _trials.size(); ++i) {
        const std::string mark = "@@file " + std::to_string(i) + "\n";
        const std::size_t from = run.said.find(mark);
        if (from == std::string::npos)
            continue;
        Outcome& outcome = outcomes[i];
        outcome.reached = true;
        const std::size_t body = from + mark.size();
        const std::size_t to = run.said.find("@@done " + std::to_string(i) + " ", body);
        outcome.said = run.said.substr(body, to == std::string::npos ? std::string::npos : to - body);
        if (to == std::string::npos)
            continue;
        int read = 0;
        outcome.done =
            std::sscanf(run.said.c_str() + to, "@@done %*s %ld %lld %d", &outcome.bytes, &outcome.memory, &read) == 3;
        outcome.read = read != 0;
    }
    return outcomes;
}

TEST_F(FileReaders, WhatIsNotARegularFileIsSaidInOneLineAndRefusedAtOnce)
{
    testsupport::HostileFiles files(m_root / "hostile");
    const std::vector<testsupport::HostileFiles::Entry> entries = files.entries();
    // Beside them, a file far past any reader's bound, sparse: refused by its
    // size (a picture by its header's first bytes) before it is read.
    const std::string huge = (m_root / "huge").string();
    ASSERT_TRUE(testsupport::makeSparseFile(huge, "", std::uintmax_t(3) << 30));
    // Without the kernel's count (no task I/O accounting) a refusal is still
    // told from a read that never ends by the guard, but not by its bytes.
    const bool counted = bytesReadSoFar() >= 0;
    if (!counted)
        std::printf("[  SKIPPED ] /proc/self/io has no read count on this machine: the bytes each refusal takes "
                    "in are not checked\n");
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        // A blocked read never ends (the guard stops it); one refused at once
        // takes in next to nothing of the file, however busy the machine.
        files.renewLease();
        std::vector<Trial> trials;
        for (const testsupport::HostileFiles::Entry& entry : entries)
            trials.push_back({entry.name, entry.path, 0, std::string()});
        // A video has no bound of its own here: its reader looks for its
        // pages through the whole file.
        if (reader.form != Form::Video)
            trials.push_back({"sparse file of 3 GiB", huge, 0, std::string()});
        const std::vector<Outcome> outcomes = runReader(reader, trials, (m_root / "missing").string());
        const auto folder = std::find_if(entries.begin(), entries.end(),
                                         [](const testsupport::HostileFiles::Entry& _entry) { return _entry.name == "folder"; });
        ASSERT_NE(folder, entries.end());
        const Outcome& refused = outcomes[static_cast<std::size_t>(folder - entries.begin())];
        ASSERT_TRUE(refused.done) << "the reader on a folder is needed";
        ASSERT_TRUE(!counted || refused.bytes >= 0) << "the kernel's count of bytes read went away";
        for (std::size_t i = 0; i < trials.size(); ++i) {
            SCOPED_TRACE(std::string(reader.name) + " on a " + trials[i].name);
            const Outcome& outcome = outcomes[i];
            ASSERT_TRUE(outcome.reached) << "an earlier file stopped the reader";
            EXPECT_TRUE(outcome.done) << "still reading when stopped; said: " << outcome.said;
            if (!outcome.done)
                break;
            if (counted) {
                EXPECT_LE(outcome.bytes, refused.bytes + kAtOnce);
            }
            EXPECT_FALSE(outcome.read);
            EXPECT_EQ(std::count(outcome.said.begin(), outcome.said.end(), '\n'), reader.lines) << outcome.said;
        }
    }
}

} // namespace

namespace {

// A sound file of 16-bit mono samples at 8 kHz: its header names
// _dataBytes of samples, and _samples follow it.
std::string waveFile(std::uint32_t _dataBytes, std::size_t _samples)
{
    std::string bytes;
    const auto put32 = [&bytes](std::uint32_t _value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(_value >> (8 * i)));
    };
    const auto put16 = [&bytes](std::uint16_t _value) {
        bytes.push_back(static_cast<char>(_value));
        bytes.push_back(static_cast<char>(_value >> 8));
    };
    bytes += "RIFF";
    put32(36 + _dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    bytes += "data";
    put32(_dataBytes);
    for (std::size_t i = 0; i < _samples; ++i)
        put16(static_cast<std::uint16_t>(i * 977));
    return bytes;
}

std::string bytesOf(const pngtest::Bytes& _bytes)
{
    return std::string(_bytes.begin(), _bytes.end());
}

// A whole PNG of _side x _side transparent pixels (every scanline zeros),
// small once compressed however large it decodes.
std::string blankPicture(std::uint32_t _side)
{
    const std::uint64_t raw = std::uint64_t(_side) * (1 + 4 * std::uint64_t(_side));
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
    const std::vector<Bytef> zeros(1 << 20, 0);
    std::vector<Bytef> out(1 << 20);
    pngtest::Bytes data;
    for (std::uint64_t left = raw;;) {
        const std::uint64_t take = std::min<std::uint64_t>(left, zeros.size());
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(take);
        left -= take;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, flush);
            data.insert(data.end(), out.data(), out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        if (result == Z_STREAM_END)
            break;
    }
    deflateEnd(&stream);
    return bytesOf(pngtest::assemble({pngtest::header(_side, _side, 8, 6), {"IDAT", data}, {"IEND", {}}}));
}

// A font the media library reads, from the system.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One file past what a reader's form holds, and what the reader must do.
struct BoundCase {
    Trial trial;
    bool refused;           // else taken as the file held it when opened
    std::uint64_t grownRead; // what a read of it may hold at most
};

// The files past each form's bound, made in _folder: one byte past it, one
// that grows far past it while read, and what else the form bounds.
std::vector<BoundCase> casesPastBound(Form _form, const std::filesystem::path& _folder)
{
    constexpr std::uintmax_t kGrown = std::uintmax_t(1) << 30;
    constexpr std::uintmax_t kHuge = std::uintmax_t(3) << 30;
    std::filesystem::create_directories(_folder);
    std::vector<BoundCase> cases;
    const auto add = [&](const char* _name, const std::string& _head, std::uintmax_t _size, std::uintmax_t _growTo,
                         bool _refused, std::uint64_t _read) {
        const std::string path = (_folder / std::to_string(cases.size())).string();
        EXPECT_TRUE(testsupport::makeSparseFile(path, _head, std::max<std::uintmax_t>(_size, _head.size())));
        cases.push_back({{_name, path, _growTo, std::string()}, _refused, _read});
    };
    const std::string smallPicture = bytesOf(pngtest::encode(pngtest::makeImage(4, 4, 6)));
    const std::string sound = waveFile(200, 100);
    std::ostringstream font;
    font << std::ifstream(kFontFile, std::ios::binary).rdbuf();
    switch (_form) {
    case Form::Text:
        add("one byte past the text bound", "x", tools::kMaxTextFile + 1, 0, true, 0);
        add("a text growing past its bound while read", "x", 1, kGrown, true, tools::kMaxTextFile);
        break;
    case Form::Picture: {
        const std::uint64_t bound = velko::pictureFileBound(4, 4);
        add("one byte past what its picture holds", smallPicture, bound + 1, 0, true, 0);
        add("a picture growing past what it holds while read", smallPicture, 0, kGrown, true, bound);
        add("a header naming more pixels than a picture may have",
            bytesOf(pngtest::assemble({pngtest::header(16384, 16384, 8, 6)})), 0, 0, true, 0);
        add("a whole picture of more pixels than a picture may have", blankPicture(8193), 0, 0, true, 0);
        add("a file of 3 GiB behind a header of 8192 x 8192",
            bytesOf(pngtest::assemble({pngtest::header(8192, 8192, 8, 6)})), kHuge, 0, true, 0);
        add("a file of 3 GiB of zeros", "", kHuge, 0, true, 0);
        break;
    }
    case Form::Sound:
        add("one byte past the sound bound", sound, velko::kMaxSoundFile + 1, 0, true, 0);
        add("a sound growing while read", sound, 0, kGrown, false, 0);
        add("a header naming more samples than a sound holds", waveFile(0x7ffffff0u, 0), 0, 0, true, 0);
        add("zeros", "", 4096, 0, true, 0);
        break;
    case Form::Music:
        add("one byte past the music bound", sound, velko::kMaxMusicFile + 1, 0, true, 0);
        add("a music growing while read", sound, 0, kGrown, false, 0);
        add("zeros", "", 4096, 0, true, 0);
        break;
    case Form::Font:
        add("one byte past the font bound", font.str(), velko::kMaxFontFile + 1, 0, true, 0);
        add("a font growing past its bound while read", font.str(), 0, kGrown, true, velko::kMaxFontFile);
        add("zeros", "", 4096, 0, true, 0);
        break;
    case Form::Video:
        break;
    }
    return cases;
}

TEST_F(FileReaders, FilesPastTheirBoundAreRefusedInOneLineWithinItsMemory)
{
    // Sparse files: far past any bound without taking the disk. The peak
    // memory of a read may rise by what it holds of the file, twice over
    // (a string's growth, the sanitizer's shadow), and 64 MiB of its own.
    constexpr long long kSlack = 64ll << 20;
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const std::vector<BoundCase> cases = casesPastBound(reader.form, m_root / reader.name);
        std::vector<Trial> trials;
        for (const BoundCase& c : cases)
            trials.push_back(c.trial);
        const std::vector<Outcome> outcomes = runReader(reader, trials, (m_root / "missing").string());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].trial.name);
            const Outcome& outcome = outcomes[i];
            ASSERT_TRUE(outcome.reached) << "an earlier file stopped the reader";
            EXPECT_TRUE(outcome.done) << "still reading when stopped; said: " << outcome.said;
            if (!outcome.done)
                break;
            EXPECT_EQ(outcome.read, !cases[i].refused) << outcome.said;
            EXPECT_EQ(std::count(outcome.said.begin(), outcome.said.end(), '\n'), cases[i].refused ? reader.lines : 0)
                << outcome.said;
            if (reader.form == Form::Text) {
                EXPECT_NE(outcome.said.find("larger than 64 MiB"), std::string::npos) << outcome.said;
            }
            if (outcome.memory < 0)
                std::printf("[  SKIPPED ] the peak memory cannot be told on this machine: not checked\n");
            else
                EXPECT_LE(outcome.memory, 2 * static_cast<long long>(cases[i].grownRead) + kSlack);
        }
    }
}

TEST_F(FileReaders, AMediaFileSwappedForAFifoOnceOpenedIsReadFromWhatWasOpened)
{
    // The media library is handed what the reader opened and checked, never
    // a name to open again: a fifo put in the file's place meanwhile is not
    // waited on.
    std::ostringstream font;
    font << std::ifstream(kFontFile, std::ios::binary).rdbuf();
    for (const Reader& reader : kReaders) {
        std::string good;
        if (reader.form == Form::Picture)
            good = bytesOf(pngtest::encode(pngtest::makeImage(4, 4, 6)));
        else if (reader.form == Form::Sound || reader.form == Form::Music)
            good = waveFile(200, 100);
        else if (reader.form == Form::Font)
            good = font.str();
        else
            continue;
        SCOPED_TRACE(reader.name);
        const std::string file = (m_root / (std::string(reader.name) + " file")).string();
        const std::string fifo = (m_root / (std::string(reader.name) + " fifo")).string();
        std::ofstream(file, std::ios::binary) << good;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::vector<Outcome> outcomes =
            runReader(reader, {{"a file swapped for a fifo", file, 0, fifo}}, (m_root / "missing").string(),
                      [] { velko::SFMLManager::getInstance()->createWindow(); });
        ASSERT_TRUE(outcomes[0].reached);
        EXPECT_TRUE(outcomes[0].done) << "still reading when stopped; said: " << outcomes[0].said;
        EXPECT_TRUE(outcomes[0].read) << outcomes[0].said;
        EXPECT_EQ(outcomes[0].said, "");
        EXPECT_EQ(std::filesystem::status(file).type(), std::filesystem::file_type::fifo) << "swapped";
    }
}

} // namespace

namespace {

// A block that keeps the objects nested in it, to look at what each naming
// of a file got.
class Holder : public tools::Scriptable {
public:
    Holder* clone() const override { return new Holder(); }
    std::istream& read(std::istream& _in) override
    {
        ScriptManager::getInstance()->readObjectBody(_in, this);
        return _in;
    }
    void addChild(const std::string&, tools::Scriptable* _child) override { m_children.emplace_back(_child); }
    ~Holder() override
    {
        // The zones' maps belong to the map manager; here, to the holder.
        for (const std::unique_ptr<tools::Scriptable>& child : m_children)
            if (const auto* zone = dynamic_cast<const velko::Zone*>(child.get()))
                for (velko::Map* map : zone->getMaps())
                    delete map;
    }
    template <typename T>
    std::vector<const T*> children() const
    {
        std::vector<const T*> found;
        for (const std::unique_ptr<tools::Scriptable>& child : m_children)
            if (const T* typed = dynamic_cast<const T*>(child.get()))
                found.push_back(typed);
        return found;
    }

private:
    std::vector<std::unique_ptr<tools::Scriptable>> m_children;
};

} // namespace

TEST_F(FileReaders, EveryNamingOfAFileReadOnceGetsItsObjectOrOneLine)
{
    // The routes that name a script file: a dependency line, a zone's map
    // line and a sprite's AnimationFromFile. In one load each file is read
    // once; every naming gets the object its route asks for, or one line
    // naming the file.
    const std::string anim = "Animation walk\n{\n}\n";
    const std::string map = "Map m\n{\nid 5\nMapLayer 0\n{\n}\n}\n";
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        // Before the holder's block, and the blocks in it; "@" stands for
        // the folder.
        std::string before;
        std::string blocks;
        std::vector<std::string> animations; // each sprite's, in order ("" none)
        std::vector<std::size_t> maps;       // each zone's count, in order
        std::vector<std::string> said;       // each line, in order
    };
    const auto sprite = [](const std::string& _file) { return "Sprite s\n{\nAnimationFromFile @" + _file + "\n}\n"; };
    const auto zone = [](const std::string& _lines) { return "Zone z\n{\n" + _lines + "}\n"; };
    const Case cases[] = {
        {"a zone's map line, then a sprite",
         {{"anim.txt", anim}},
         "",
         zone("Map 1 @anim.txt\n") + sprite("anim.txt"),
         {"walk"},
         {0},
         {"Failed to load map \"@anim.txt\""}},
        {"a sprite, then a zone's map line",
         {{"anim.txt", anim}},
         "",
         sprite("anim.txt") + zone("Map 1 @anim.txt\n"),
         {"walk"},
         {0},
         {"Failed to load map \"@anim.txt\""}},
        {"a dependency, then a sprite", {{"anim.txt", anim}}, "dependency @anim.txt\n", sprite("anim.txt"), {"walk"}, {}, {}},
        {"a dependency, a zone's map line, then a sprite",
         {{"anim.txt", anim}},
         "dependency @anim.txt\n",
         zone("Map 1 @anim.txt\n") + sprite("anim.txt"),
         {"walk"},
         {0},
         {"Failed to load map \"@anim.txt\""}},
        {"two sprites, an animation of a template's type",
         {{"tmpl.txt", "template Animation walkbase\n{\n}\n"}, {"anim.txt", "dependency @tmpl.txt\nwalkbase walk\n{\n}\n"}},
         "",
         sprite("anim.txt") + sprite("./anim.txt"),
         {"walkbase", "walkbase"},
         {},
         {}},
        {"two sprites, an animation without a name",
         {{"anim.txt", "Animation\n{\n}\n"}},
         "",
         sprite("anim.txt") + sprite("sub/../anim.txt"),
         {"DefaultAnimation", "DefaultAnimation"},
         {},
         {}},
        {"a zone naming one map twice", {{"map.txt", map}}, "", zone("Map 1 @map.txt\nMap 2 @./map.txt\n"), {}, {2}, {}},
        {"two zones naming one map", {{"map.txt", map}}, "", zone("Map 1 @map.txt\n") + zone("Map 1 @map.txt\n"), {}, {1, 1}, {}},
        {"a dependency, then two zones",
         {{"map.txt", map}},
         "dependency @map.txt\n",
         zone("Map 1 @map.txt\n") + zone("Map 1 @map.txt\n"),
         {},
         {1, 1},
         {}},
        {"a zone's map, then a sprite naming the map",
         {{"map.txt", map}},
         "",
         zone("Map 1 @map.txt\n") + sprite("map.txt"),
         {""},
         {1},
         {"AnimationFromFile @map.txt : the file gives no animation"}},
        {"two sprites naming a file of templates only",
         {{"tmpl.txt", "template Animation walkbase\n{\n}\n"}},
         "",
         sprite("tmpl.txt") + sprite("tmpl.txt"),
         {"", ""},
         {},
         {"AnimationFromFile @tmpl.txt : the file gives no animation",
          "AnimationFromFile @tmpl.txt : the file gives no animation"}},
        // A copy's own namings of files read already are not made again: a
        // tree naming each file twice stays one read per file.
        {"a zone naming twice a map file whose zone names another map",
         {{"other.txt", map}, {"map.txt", zone("Map 1 @other.txt\n") + map}},
         "",
         zone("Map 1 @map.txt\nMap 2 @map.txt\n"),
         {},
         {2},
         {"Error while loading script file @other.txt : named again while a copy of a file read already is made, "
          "skipped",
          "Failed to load map \"@other.txt\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = (m_root / ("routes" + std::to_string(&c - cases))).string() + "/";
        std::filesystem::create_directories(folder + "sub");
        const auto inFolder = [&folder](std::string _text) {
            for (std::size_t at = _text.find('@'); at != std::string::npos; at = _text.find('@', at + folder.size()))
                _text.replace(at, 1, folder);
            return _text;
        };
        for (const auto& [name, text] : c.files)
            std::ofstream(folder + name) << inFolder(text);
        std::ofstream(folder + "root.txt") << inFolder(c.before + "Holder h\n{\n" + c.blocks + "}\n");
        // In a child of its own, with what the load says: each sprite's
        // animation and each zone's maps follow its lines.
        const testsupport::GuardedRun run = testsupport::runGuarded([&] {
            velkp::PhysicManager::getInstance();
            EngineScripts scripts;
            ScriptManager::getInstance()->registerType<Holder>("Holder");
            std::fflush(nullptr);
            std::printf("@@load\n");
            std::fflush(stdout);
            const std::unique_ptr<Holder> holder(
                dynamic_cast<Holder*>(ScriptManager::getInstance()->loadScriptFile(folder + "root.txt")));
            std::fflush(nullptr);
            std::printf("@@holder %d\n", holder ? 1 : 0);
            for (const velko::Sprite* each : holder ? holder->children<velko::Sprite>() : std::vector<const velko::Sprite*>())
                std::printf("@@animation %s\n", each->getAnimation() ? each->getAnimation()->getName().c_str() : "");
            for (const velko::Zone* each : holder ? holder->children<velko::Zone>() : std::vector<const velko::Zone*>()) {
                std::printf("@@maps %zu\n", each->getMaps().size());
                for (const velko::Map* one : each->getMaps())
                    std::printf("@@map %d %zu\n", one->getId(), one->getLayers().size());
            }
        });
        ASSERT_TRUE(run.ended) << run.said;
        std::vector<std::string> said;
        std::vector<std::string> animations;
        std::vector<std::size_t> maps;
        const std::size_t load = run.said.find("@@load\n");
        ASSERT_NE(load, std::string::npos) << run.said;
        std::istringstream lines(run.said.substr(load + 7));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("@@animation ", 0) == 0) {
                animations.push_back(line.substr(12));
            } else if (line.rfind("@@maps ", 0) == 0) {
                maps.push_back(std::stoul(line.substr(7)));
            } else if (line.rfind("@@map ", 0) == 0) {
                EXPECT_EQ(line, "@@map 5 1") << "a map of the file, whole";
            } else if (line.rfind("@@holder ", 0) == 0) {
                EXPECT_EQ(line, "@@holder 1");
            } else {
                said.push_back(line);
            }
        }
        EXPECT_EQ(animations, c.animations);
        EXPECT_EQ(maps, c.maps);
        std::vector<std::string> expected;
        for (const std::string& line : c.said)
            expected.push_back(inFolder(line));
        EXPECT_EQ(said, expected);
    }
}
