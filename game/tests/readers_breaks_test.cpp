// Reproductions of faults found in the file readers: each test shows one
// fault and fails until it is mended.

#include "filetestdir.h"
#include "horizontal/levelscreens.h"
#include "platform/filesystem.h"
#include "utils/loghook.h"
#include "utils/scriptable.h"
#include "utils/scriptmanager.h"
#include "utils/xmlfile.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/vector2.h"
#include "vertical/wavefile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A private folder per test, removed after it.
class ReaderBreaks : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("zmara_readers_breaks_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const std::string& _name, const std::string& _text)
    {
        const fs::path path = m_dir / _name;
        std::ofstream(path, std::ios::binary) << _text;
        return path.string();
    }

    void throwingLoadThenNextLoads();

    fs::path m_dir;
};

// Counts the bodies read, across instances.
class CountedRead : public tools::Scriptable {
public:
    CountedRead* clone() const override { return new CountedRead(*this); }
    std::istream& read(std::istream& _in) override
    {
        ++s_reads;
        ScriptManager::getInstance()->readObjectBody(_in, this);
        return _in;
    }
    static inline int s_reads = 0;
};

// A user type whose read throws while armed (as a type of an engine user
// may), keeping the object so that the test deletes it.
class ThrowingRead : public tools::Scriptable {
public:
    ThrowingRead* clone() const override { return new ThrowingRead(*this); }
    std::istream& read(std::istream& _in) override
    {
        if (s_armed) {
            s_thrown = this;
            throw std::runtime_error("read failed");
        }
        ScriptManager::getInstance()->readObjectBody(_in, this);
        return _in;
    }
    static inline bool s_armed = false;
    static inline ThrowingRead* s_thrown = nullptr;
};

std::vector<std::string>& errorLines()
{
    static std::vector<std::string> lines;
    return lines;
}

int captureLine(FILE*, const char* _format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, _format);
    const int length = std::vsnprintf(buffer, sizeof buffer, _format, args);
    va_end(args);
    errorLines().emplace_back(buffer);
    return length;
}

void dropLoaded(tools::Scriptable* _object)
{
    if (_object && !ScriptManager::getInstance()->ownsObject(_object))
        delete _object;
}

} // namespace

// A load that throws in the middle of an include tree must leave the next
// load as if it had not happened: the dependency read again, the file that
// threw loadable again (not "depends on itself").
TEST_F(ReaderBreaks, AScriptLoadThatThrowsLeavesNoFileMarkedForTheNextLoad)
{
    // On a thread of its own: what a thread's reading keeps ends with it.
    std::thread([this] { throwingLoadThenNextLoads(); }).join();
    ScriptManager::destroyInstance();
}

void ReaderBreaks::throwingLoadThenNextLoads()
{
    ScriptManager* manager = ScriptManager::getInstance();
    manager->registerType<CountedRead>("Counted");
    manager->registerType<ThrowingRead>("Throwing");
    const std::string dep = write("dep.txt", "Counted d\n{\n}\n");
    const std::string root = write("root.txt", "dependency \"" + dep + "\"\nThrowing t\n{\n}\n");
    const std::string other = write("other.txt", "dependency \"" + dep + "\"\nCounted o\n{\n}\n");

    CountedRead::s_reads = 0;
    ThrowingRead::s_armed = true;
    EXPECT_THROW(manager->loadScriptFile(root), std::runtime_error);
    delete ThrowingRead::s_thrown;
    ThrowingRead::s_thrown = nullptr;
    ThrowingRead::s_armed = false;
    ASSERT_EQ(CountedRead::s_reads, 1);

    // A new load on the same thread reads the dependency again.
    tools::Scriptable* loaded = manager->loadScriptFile(other);
    EXPECT_NE(loaded, nullptr);
    dropLoaded(loaded);
    EXPECT_EQ(CountedRead::s_reads, 3) << "dep.txt was not read again by the next load";

    // The file that threw loads now.
    errorLines().clear();
    tools::getLogHook().setPrintFunction(&captureLine);
    loaded = manager->loadScriptFile(root);
    tools::getLogHook().setPrintFunction(nullptr);
    EXPECT_NE(loaded, nullptr);
    dropLoaded(loaded);
    for (const std::string& line : errorLines())
        ADD_FAILURE() << "said: " << line;
}

// A file that names itself under several spellings is one self-inclusion:
// said once, the later mentions costing nothing.
TEST_F(ReaderBreaks, AFileNamingItselfUnderThreeSpellingsIsSaidOnce)
{
    ScriptManager* manager = ScriptManager::getInstance();
    manager->registerType<CountedRead>("Counted");
    fs::create_directories(m_dir / "sub");
    const std::string self = (m_dir / "self.txt").string();
    const std::string dir = m_dir.string();
    write("self.txt", "dependency \"" + self + "\"\ndependency \"" + dir + "/./self.txt\"\ndependency \"" + dir +
                          "/sub/../self.txt\"\nCounted s\n{\n}\n");
    errorLines().clear();
    tools::getLogHook().setPrintFunction(&captureLine);
    tools::Scriptable* loaded = manager->loadScriptFile(self);
    tools::getLogHook().setPrintFunction(nullptr);
    EXPECT_NE(loaded, nullptr);
    dropLoaded(loaded);
    ScriptManager::destroyInstance();
    std::string said;
    for (const std::string& line : errorLines())
        said += line;
    EXPECT_EQ(errorLines().size(), 1u) << said;
}

// A file far larger than memory (here sparse, so that it costs no disk) is
// refused with a reason, like any file that cannot be read to its end; the
// process goes on. Each reader runs in a child process, which must end well.
TEST_F(ReaderBreaks, AFileLargerThanMemoryIsRefusedAndTheProcessGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string huge = (m_dir / "huge.txt").string();
    {
        std::ofstream(huge, std::ios::binary) << "x";
    }
    std::error_code error;
    fs::resize_file(huge, std::uintmax_t(4) << 40, error); // 4 TB, sparse
    if (error)
        GTEST_SKIP() << "no sparse file here: " << error.message();
    struct Case {
        const char* reader;
        std::function<bool()> refused;
    };
    const std::vector<Case> cases = {
        {"platform::readWholeFile",
         [&] {
             std::string bytes;
             std::string reason;
             return platform::readWholeFile(huge, bytes, &reason) != platform::FileRead::Read && !reason.empty();
         }},
        {"tools::loadXmlFile",
         [&] {
             TiXmlDocument document;
             return !tools::loadXmlFile(document, huge);
         }},
        {"ScriptManager::loadScriptFile", [&] { return ScriptManager::getInstance()->loadScriptFile(huge) == nullptr; }},
        {"waveFileRead",
         [&] {
             std::vector<WaveEntry> entries;
             return waveFileRead(huge, entries) != WaveFileStatus::Complete;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reader);
        // A reader that reads the whole file instead is cut short.
        EXPECT_EXIT((::alarm(5), std::_Exit(test.refused() ? 0 : 3)), ::testing::ExitedWithCode(0), "");
    }
}

// Every finite float written by writeVector2 reads back equal through
// readVector2: the largest floats too.
TEST(ReaderBreaksVector, EveryFiniteFloatWrittenReadsBackEqual)
{
    const std::vector<float> values = {
        0.0f,
        -0.0f,
        0.1f,
        1234567.0f,
        16777216.0f,
        -16777215.0f,
        1e-38f,
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::nextafter(FLT_MAX, 0.0f),
        FLT_MAX,
        -FLT_MAX,
    };
    for (float value : values) {
        SCOPED_TRACE(value);
        std::ostringstream out;
        velkp::writeVector2(out, velkp::Vector2<float>(value, 1.0f));
        std::istringstream in(out.str());
        velkp::Vector2<float> read(7.0f, 7.0f);
        velkp::readVector2(in, read);
        EXPECT_EQ(read.getX(), value) << "written: " << out.str();
        EXPECT_EQ(std::signbit(read.getX()), std::signbit(value)) << "written: " << out.str();
        EXPECT_EQ(read.getY(), 1.0f) << "written: " << out.str();
    }
}

// A nested resource list that is a kernel file is said in the reader's one
// line, with its reason, and the list goes on.
TEST_F(ReaderBreaks, AKernelFileNamedAsAResourceListIsSaidInOneLine)
{
    const std::string kernelFile = "/proc/version";
    if (!fs::exists(kernelFile))
        GTEST_SKIP() << "no " << kernelFile;
    const std::string outer = write("outer.cfg", "<resources><resourceFile path=\"" + kernelFile +
                                                     "\"/><audio><sounds><sound name=\"s\" dir=\"s.wav\"/>"
                                                     "</sounds></audio></resources>");
    velko::DataManager* manager = velko::DataManager::getInstance();
    errorLines().clear();
    tools::getLogHook().setPrintFunction(&captureLine);
    const bool loaded = manager->loadResourcesConfig(outer);
    tools::getLogHook().setPrintFunction(nullptr);
    velko::DataManager::releaseInstance();
    EXPECT_TRUE(loaded);
    std::string said;
    int lines = 0;
    for (const std::string& line : errorLines())
        if (line.find(kernelFile) != std::string::npos) {
            ++lines;
            said += line;
        }
    EXPECT_EQ(lines, 1) << said;
}

// A player with three saved screens whose counter can no longer be read (a
// read error; here a kernel file in its place): the next save must not
// overwrite the first saved screen.
class ReaderBreaksSaves : public FileTestDir {
protected:
    void TearDown() override
    {
        editorObjectsFree();
        levelEditorSetSaveCount(0);
        FileTestDir::TearDown();
    }
    static void place(std::uint16_t _type)
    {
        EditorObject object{};
        object.x = 400;
        object.y = 400;
        object.type = _type;
        object.alive = 1;
        editorObjectPush(new EditorObject(object));
    }
};

TEST_F(ReaderBreaksSaves, ACounterThatCannotBeReadDoesNotLetTheNextSaveOverwriteTheFirstScreen)
{
    levelEditorSetSaveCount(0);
    for (std::uint16_t type : {9, 10, 11}) {
        place(type);
        ASSERT_TRUE(levelScreenWrite());
    }
    ASSERT_EQ(getUserScreenCount(), 3);
    const std::string first = readBytes("data/save/modeStory_0");
    ASSERT_FALSE(first.empty());

    std::filesystem::remove(path("data/save/Nombre_de_save"));
    std::filesystem::create_symlink("/proc/version", path("data/save/Nombre_de_save"));
    testing::internal::CaptureStdout();
    levelScreenCountRead();
    place(12);
    levelScreenWrite();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readBytes("data/save/modeStory_0"), first) << "the first saved screen was overwritten";
}
