/*
 * Feeds small XML resource lists to the DataManager singleton and checks which declarations,
 * return values and log lines come back. Each test writes its lists into a temporary directory,
 * loads one through loadResourcesConfig, and compares the manager's groups as flat
 * "group|kind|name|path" strings. Tests about nested lists also capture the log, since a skipped
 * or unreadable include shows up there while the load itself still returns true. The manager keeps
 * its declarations between loads, so a test that loops over cases releases the instance and
 * fetches a new one before each case. Log captures have to be in place before the load they
 * observe.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "kernelfiles.h"
#include "resourcetesthelpers.h"
#include "utils/utils.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/resources/datamanager.h"

using namespace velko;
using resourcetest::LogCapture;
using resourcetest::TempDir;

namespace {

// Gives each test a manager of its own by pairing getInstance in SetUp with releaseInstance in
// TearDown. The temporary directory is a member, so it outlives TearDown and the files are still
// there while the manager is released.
class ResourceListTest : public ::testing::Test {
protected:
    void SetUp() override { m_manager = DataManager::getInstance(); }
    void TearDown() override { DataManager::releaseInstance(); }

    // Every declaration as "group|kind|name|path", groups by name, then in
    // the group's order.
    std::vector<std::string> declarations() const
    {
        std::vector<std::string> lines;
        for (const auto& group : *m_manager->getGroups())
            for (const auto& entry : group.second)
                lines.push_back(group.first + "|" + entry.first + "|" + entry.second.first + "|" +
                                entry.second.second);
        return lines;
    }

    // Not owned here. After releaseInstance the old pointer must not be used, which is why the
    // looping tests assign it again straight away.
    DataManager* m_manager = nullptr;
    TempDir m_dir;
};

} // namespace

// Covers how a path, name and group are put together. Base paths are concatenated as text:
// "../data/" + "Sprites/" + "ship/ship1.png" gives the path, and the part after the last slash,
// "ship1.png", becomes the image's name.
TEST_F(ResourceListTest, EntriesDeclareTheirKindNamePathAndGroup)
{
    struct Case {
        const char* what;
        std::string xml;
        std::vector<std::string> declared;
    };
    // Expected lines follow the group's own order: kinds sorted by name (font, image, music,
    // sound), then entries of one kind in the order declared. So music m comes before sound x
    // although x stands first in the XML. An explicit empty groupName counts as a group named "",
    // which sorts ahead of the others.
    const std::vector<Case> cases = {
        {"base paths joined as they are",
         R"(<resources basePath="../data/"><graphic><images basePath="Sprites/">
              <image dir="ship/ship1.png"/></images></graphic></resources>)",
         {"General|image|ship1.png|../data/Sprites/ship/ship1.png"}},
        {"image needs a name or a slash",
         R"(<resources><graphic><images><image dir="ship.png"/><image dir="ship.png" name="s"/>
              <image name="nodir"/></images></graphic></resources>)",
         {"General|image|s|ship.png"}},
        {"anim named by its full path",
         R"(<resources basePath="d/"><graphic><animations><anim dir="anims/boss.anm"/><anim/>
              </animations></graphic></resources>)",
         {"General|anim|d/anims/boss.anm|d/anims/boss.anm"}},
        {"audio entries in any audio section; fonts only in fonts",
         R"(<resources><audio basePath="a/"><musics><sound dir="x.wav" name="x"/><music name="m"/></musics>
              <other><sound dir="y.wav" name="y"/><sound dir="z.wav"/></other></audio>
              <graphic><images><font dir="f.ttf" name="f"/></images>
              <fonts><font dir="g.ttf" name="g"/><font dir="h.ttf"/></fonts></graphic></resources>)",
         {"General|font|g|g.ttf", "General|music|m|a/", "General|sound|x|a/x.wav", "General|sound|y|a/y.wav"}},
        {"audio group ignored, section and entry groups count",
         R"(<resources groupName="root"><audio groupName="ignored"><sounds><sound name="a" dir="a"/></sounds>
              <musics groupName="tunes"><music name="b" dir="b"/><music name="c" dir="c" groupName=""/>
              </musics></audio></resources>)",
         {"|music|c|c", "root|sound|a|a", "tunes|music|b|b"}},
        {"graphic group for its sections unless they name their own",
         R"(<resources><graphic groupName="gfx"><images><image dir="p/a.png"/></images>
              <fonts groupName="menu"><font name="f" dir="f.ttf"/><font name="g" dir="g.ttf" groupName="hud"/>
              </fonts><unknown><image dir="p/u.png"/></unknown></graphic><stray/></resources>)",
         {"gfx|image|a.png|p/a.png", "hud|font|g|g.ttf", "menu|font|f|f.ttf"}},
        {"no resources element", R"(<other><graphic/></other>)", {}},
    };
    for (const Case& test : cases) {
        // Without a new manager, declarations of earlier cases would still be in the groups and
        // the comparison with this case's list would fail.
        DataManager::releaseInstance();
        m_manager = DataManager::getInstance();
        std::string file = m_dir.write("list.cfg", test.xml);
        // True is expected for the document without a resources element too: a well-formed file
        // that declares nothing is not a failure.
        EXPECT_TRUE(m_manager->loadResourcesConfig(file)) << test.what;
        EXPECT_EQ(declarations(), test.declared) << test.what;
        // Declaring an image must not load it; the paths in these cases name files the test never
        // creates.
        EXPECT_EQ(m_manager->getImageCount(), 0u) << test.what;
    }
}

TEST_F(ResourceListTest, DirectoryEntriesDeclareMatchingFilesInListingOrder)
{
    // Written out of order on purpose: b.png before a.png shows that the result is sorted by name
    // within an extension. d.PNG is absent from the expected lines because extensions are compared
    // with their case. The content "x" is no real image, which is fine as nothing is decoded.
    for (const char* name : {"b.png", "a.png", "c.gif", "d.PNG", "e.jpg", "f.txt"})
        m_dir.write(std::string("img/") + name, "x");
    // One folder serves three sections, so each has to pick its own kinds of file: fonts take
    // x.ttf, sounds take wav, ogg and mp3 in that order, and musics is narrowed to ogg by its ext
    // attribute.
    for (const char* name : {"x.ttf", "y.wav", "z.ogg", "w.mp3"})
        m_dir.write(std::string("misc/") + name, "x");
    // The img folder is listed twice, once with the default extensions and once with ext="png"
    // into group "png", so a.png and b.png are expected in both groups. The path inside the
    // unknown "other" section adds nothing.
    std::string xml = R"(<resources basePath=")" + m_dir.path() + R"(">
        <graphic><images><path dir="img/"/><path dir="img/" ext="png" groupName="png"/></images>
        <fonts><path dir="misc/"/></fonts><other><path dir="img/"/></other></graphic>
        <audio><sounds><path dir="misc/" groupName="s"/></sounds><musics><path dir="misc/" ext="ogg" groupName="m"/>
        </musics></audio></resources>)";
    ASSERT_TRUE(m_manager->loadResourcesConfig(m_dir.write("list.cfg", xml)));
    const std::string img = m_dir.path("img/");
    const std::string misc = m_dir.path("misc/");
    // Without ext, images come out by extension first (jpg, png, gif) and by name second, hence
    // e.jpg ahead of a.png. "General" precedes "m", "png" and "s" because capitals sort before
    // lower case.
    EXPECT_EQ(declarations(), (std::vector<std::string>{
                                  "General|font|x.ttf|" + misc + "x.ttf",
                                  "General|image|e.jpg|" + img + "e.jpg",
                                  "General|image|a.png|" + img + "a.png",
                                  "General|image|b.png|" + img + "b.png",
                                  "General|image|c.gif|" + img + "c.gif",
                                  "m|music|z.ogg|" + misc + "z.ogg",
                                  "png|image|a.png|" + img + "a.png",
                                  "png|image|b.png|" + img + "b.png",
                                  "s|sound|y.wav|" + misc + "y.wav",
                                  "s|sound|z.ogg|" + misc + "z.ogg",
                                  "s|sound|w.mp3|" + misc + "w.mp3",
                              }));
}

TEST_F(ResourceListTest, ExtensionListsDeclareInListOrderHoweverLong)
{
    for (const char* name : {"b.png", "a.png", "c.gif", "d.PNG", "e.jpg"})
        m_dir.write(std::string("img/") + name, "x");
    std::string unknown;
    // Builds 200000 pieces "x0|", "x1|" and so on: 1,088,890 digits plus 400,000 other characters,
    // about 1.5 MB. No file has such an extension, so only the "gif|png" appended later matches,
    // and the list still has to be walked to its end.
    for (int i = 0; i < 200000; ++i)
        unknown += "x" + std::to_string(i) + "|";
    struct Case {
        const char* what;
        std::string ext;
        std::vector<std::string> files;
    };
    // Each extension in the list makes its own pass over the folder, in list order. "png|gif|png"
    // therefore declares a.png and b.png twice, as duplicates are kept, and empty pieces between
    // bars match nothing.
    const Case cases[] = {
        {"repeated", "png|gif|png", {"a.png", "b.png", "c.gif", "a.png", "b.png"}},
        {"empty pieces", "||jpg||", {"e.jpg"}},
        {"1.5 MB of extensions", unknown + "gif|png", {"c.gif", "a.png", "b.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataManager::releaseInstance();
        m_manager = DataManager::getInstance();
        std::string xml = R"(<resources><graphic><images><path dir=")" + m_dir.path("img/") + R"(" ext=")" + c.ext +
                          R"("/></images></graphic></resources>)";
        ASSERT_TRUE(m_manager->loadResourcesConfig(m_dir.write("list.cfg", xml)));
        std::vector<std::string> expected;
        for (const std::string& file : c.files)
            expected.push_back("General|image|" + file + "|" + m_dir.path("img/") + file);
        EXPECT_EQ(declarations(), expected);
    }
}

// Texture-making: run under a display.
TEST_F(ResourceListTest, AnimationFolderLoadsItsAtlasAtOnceAndDeclaresInfoAnimFiles)
{
    // A real 8x8 image is needed here, unlike in the declaring tests, because the atlas is loaded
    // during the call and its page becomes a texture.
    m_dir.image("anims/page.png", 8, 8);
    // The file named just "infoAnim" is the folder's atlas. It describes one 4x4 region "walk"
    // with index 0, which is why the animation checked below has exactly one frame.
    m_dir.write("anims/infoAnim", "page.png\nwalk\n  xy: 0, 0\n  size: 4, 4\n  index: 0\n");
    // Only declared, not parsed, so its content can be anything. The .anm file next to it must not
    // be picked up by the folder scan.
    m_dir.write("anims/boss.infoAnim", "x");
    m_dir.write("anims/other.anm", "x");
    std::string xml = R"(<resources groupName="g"><graphic><animations><path dir=")" + m_dir.path("anims/") +
                      R"("/></animations></graphic></resources>)";
    ASSERT_TRUE(m_manager->loadResourcesConfig(m_dir.write("list.cfg", xml)));
    EXPECT_EQ(declarations(), (std::vector<std::string>{"g|anim|boss.infoAnim|" + m_dir.path("anims/boss.infoAnim")}));
    Animation* walk = m_manager->getAnimation("walk", "g");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames().size(), 1u);
    // The atlas page is registered in the list's group as well; at() throws if the page is not in
    // the mapping, which also fails the test.
    EXPECT_EQ(m_manager->getInvGroupMapping().at("page.png"), "g");
}

// A nested list takes neither basePath nor groupName from the list that includes it: s stays
// "s.wav" in General. The outer list must have its own values back afterwards, so t becomes
// "base/t.wav" in group outer. A missing nested file and a resourceFile without a path are logged,
// and the load goes on.
TEST_F(ResourceListTest, NestedListsStartFromTheirOwnDefaults)
{
    std::string inner = m_dir.write("inner.cfg", R"(<resources><audio><sounds><sound name="s" dir="s.wav"/>
        </sounds></audio><resourceFile path=")" + m_dir.path("missing.cfg") + R"("/></resources>)");
    std::string outer = m_dir.write("outer.cfg", R"(<resources basePath="base/" groupName="outer">
        <resourceFile path=")" + inner + R"("/><resourceFile/>
        <audio><sounds><sound name="t" dir="t.wav"/></sounds></audio></resources>)");
    LogCapture log;
    EXPECT_TRUE(m_manager->loadResourcesConfig(outer));
    EXPECT_EQ(declarations(), (std::vector<std::string>{"General|sound|s|s.wav", "outer|sound|t|base/t.wav"}));
    EXPECT_NE(LogCapture::text().find(m_dir.path("missing.cfg")), std::string::npos);
    EXPECT_NE(LogCapture::text().find("resourceFile without a path"), std::string::npos);
}

// Loading a reads b first, because the include precedes a's sounds. Inside b the include of a is
// skipped, since a is still being read, so b's sound is declared before a's.
TEST_F(ResourceListTest, ListsThatIncludeEachOtherAreReadOnce)
{
    std::string a = m_dir.path("a.cfg");
    std::string b = m_dir.path("b.cfg");
    m_dir.write("a.cfg", R"(<resources><resourceFile path=")" + b + R"("/><audio><sounds><sound name="a" dir="a"/>
        </sounds></audio></resources>)");
    m_dir.write("b.cfg", R"(<resources><resourceFile path=")" + a + R"("/><audio><sounds><sound name="b" dir="b"/>
        </sounds></audio></resources>)");
    LogCapture log;
    EXPECT_TRUE(m_manager->loadResourcesConfig(a));
    EXPECT_EQ(declarations(), (std::vector<std::string>{"General|sound|b|b", "General|sound|a|a"}));
    EXPECT_NE(LogCapture::text().find(a), std::string::npos);
    // Once read, a list may be read again.
    EXPECT_TRUE(m_manager->loadResourcesConfig(b));
}

// The exception leaves from the inner list while the outer one is still open. If either stayed
// marked as being read, the next load would report it as including itself; if declarations were
// left behind, i or o would appear twice.
TEST_F(ResourceListTest, ALoadLeftByAnExceptionLeavesTheNextLoadAsIfItHadNotHappened)
{
    const std::string inner = m_dir.write("inner.cfg", "<resources><resourceFile/><audio><sounds>"
                                                       "<sound name=\"i\" dir=\"i\"/></sounds></audio></resources>");
    const std::string outer = m_dir.write("outer.cfg", "<resources><resourceFile path=\"" + inner +
                                                           "\"/><audio><sounds><sound name=\"o\" dir=\"o\"/>"
                                                           "</sounds></audio></resources>");
    {
        // The inner list's empty resourceFile produces this message, which sets off the throw. The
        // block ends the throwing log before the capturing one below takes its place.
        resourcetest::ThrowingLog throwing("resourceFile without a path");
        EXPECT_THROW(m_manager->loadResourcesConfig(outer), std::runtime_error);
    }
    // Both lists read again, each once.
    LogCapture log;
    EXPECT_TRUE(m_manager->loadResourcesConfig(outer)) << LogCapture::text();
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "resourceFile without a path, skipped."), 1)
        << LogCapture::text();
    EXPECT_EQ(LogCapture::text().find("includes itself"), std::string::npos) << LogCapture::text();
    EXPECT_EQ(declarations(), (std::vector<std::string>{"General|sound|i|i", "General|sound|o|o"}));
}

TEST_F(ResourceListTest, AListNamingItselfUnderOtherSpellingsIsReadOncePerChain)
{
    // Drops the trailing separator so that the spellings can put their own "/./" or "/sub/.."
    // after the directory.
    const std::string dir = m_dir.path().substr(0, m_dir.path().size() - 1);
    // Creates the sub directory; a path through "sub/.." resolves only if sub exists.
    m_dir.write("sub/keep", "");
    const std::string list = dir + "/self.cfg";
    // The link is made before its target exists, which a symlink allows; self.cfg is written
    // inside the loop.
    std::filesystem::create_symlink(list, dir + "/link.cfg");
    const std::vector<std::string> spellings = {
        list,
        dir + "/./self.cfg",
        dir + "/sub/./../self.cfg",
        dir + "/sub/../self.cfg",
        dir + "/link.cfg",
        dir + "/././self.cfg",
        dir + "/./sub/../self.cfg",
        dir + "/sub/../sub/../self.cfg",
        dir + "/./sub/.././self.cfg",
        dir + "/./././././self.cfg",
    };
    // Runs with the first three spellings and then with all ten, so that the result does not
    // depend on how many ways a list names itself.
    for (std::size_t count : {3u, 10u}) {
        SCOPED_TRACE(count);
        DataManager::releaseInstance();
        m_manager = DataManager::getInstance();
        std::string text = "<resources>";
        for (std::size_t i = 0; i < count; ++i)
            text += "<resourceFile path=\"" + spellings[i] + "\"/>";
        m_dir.write("self.cfg", text + R"(<audio><sounds><sound name="s" dir="s.wav"/></sounds></audio></resources>)");
        LogCapture log;
        EXPECT_TRUE(m_manager->loadResourcesConfig(spellings[1]));
        ASSERT_EQ(declarations(), std::vector<std::string>{"General|sound|s|s.wav"});
        // The list is opened as spellings[1], yet all the includes, that one among them, must be
        // recognised as the same file: 3 includes give 3 lines, 10 give 10. Each line quotes the
        // spelling as written in the list.
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "includes itself, skipped."), static_cast<int>(count))
            << LogCapture::text();
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_NE(LogCapture::text().find("Resource list " + spellings[i] + " includes itself"),
                      std::string::npos);

        // The chain is over: the list reads again, once.
        EXPECT_TRUE(m_manager->loadResourcesConfig(spellings[0]));
        // Same manager as the load before, and duplicates are kept, so one more reading makes two
        // declarations. A larger number would mean the list was read more than once in this load.
        EXPECT_EQ(declarations().size(), 2u);
    }
}

// Covers a file that does not exist, one with mismatched tags and one with 60000 unclosed nested
// elements, which must end in a plain false. The log has to name the path and the current
// directory, against which a relative path would be resolved.
TEST_F(ResourceListTest, UnreadableListSaysWhichFileAndWhere)
{
    struct Case {
        const char* file;
        const char* text;
    };
    std::string deep = "<resources>";
    for (int i = 0; i < 60000; ++i)
        deep += "<graphic>";
    const Case cases[] = {{"missing.cfg", nullptr},
                          {"broken.cfg", "<resources><graphic></resources>"},
                          {"deep.cfg", deep.c_str()}};
    for (const Case& test : cases) {
        // A null text means the file is not written, only its path is formed. The deep string
        // outlives the cases, so the pointer taken from it stays valid.
        std::string path = test.text ? m_dir.write(test.file, test.text) : m_dir.path(test.file);
        LogCapture log;
        EXPECT_FALSE(m_manager->loadResourcesConfig(path)) << test.file;
        EXPECT_NE(LogCapture::text().find(path), std::string::npos) << test.file;
        EXPECT_NE(LogCapture::text().find(platform::currentDirectory()), std::string::npos) << test.file;
        // In the list's one line, the reader's reason with it.
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), path), 1) << LogCapture::text();
    }
}

TEST_F(ResourceListTest, EachListOfAnIncludeTreeIsReadOncePerLoad)
{
    // Every list says one line each time it is read (its resourceFile
    // without a path) and declares one sound of its own name.
    const std::string dir = m_dir.path().substr(0, m_dir.path().size() - 1);
    m_dir.write("s/keep", "");
    // Puts the includes first and the empty resourceFile after them, so the number of "without a
    // path" lines equals the number of list readings.
    auto list = [&](const std::string& _name, const std::vector<std::string>& _includes) {
        std::string text = "<resources>";
        for (const std::string& include : _includes)
            text += "<resourceFile path=\"" + include + "\"/>";
        m_dir.write(_name, text + "<resourceFile/><audio><sounds><sound name=\"" + _name + "\" dir=\"x\"/></sounds>"
                                  "</audio></resources>");
    };
    struct Case {
        const char* what;
        int files;
        // Writes the lists; returns the one to load.
        std::function<std::string()> build;
        // Expected count of "includes itself" lines. An include of a list that is already finished
        // is skipped without a line; only one that is still being read is reported.
        int selfLines;
    };
    // Writes f0 to f20, 21 files, each including the next one twice. If every include were
    // followed, f20 would be read 2^20 = 1,048,576 times; the test expects one reading per file.
    auto chain = [&](std::function<std::vector<std::string>(int)> _spell) {
        for (int i = 0; i <= 20; ++i)
            list("f" + std::to_string(i) + ".cfg", i < 20 ? _spell(i + 1) : std::vector<std::string>{});
        return dir + "/f0.cfg";
    };
    auto file = [&](int _i) { return dir + "/f" + std::to_string(_i) + ".cfg"; };
    const std::vector<Case> cases = {
        {"the same spelling twice, 20 deep", 21, [&] { return chain([&](int _i) { return std::vector{file(_i), file(_i)}; }); },
         0},
        {"two spellings, 20 deep", 21,
         [&] {
             return chain([&](int _i) {
                 return std::vector{file(_i), dir + "/s/../f" + std::to_string(_i) + ".cfg"};
             });
         },
         0},
        {"a ring of three, 40 spellings a step", 3,
         [&] {
             const char* names[] = {"f0.cfg", "f1.cfg", "f2.cfg"};
             for (int i = 0; i < 3; ++i) {
                 std::vector<std::string> spellings;
                 std::string prefix = dir + "/";
                 // The prefix grows at every step, alternating "./" and "s/../", so the 40
                 // spellings differ as text but name one file: "f1.cfg", "./f1.cfg",
                 // "./s/../f1.cfg" and so on. In the ring, f0 and f1 each read their successor at
                 // the first spelling and skip the other 39 silently. Only f2 points back at a
                 // list still open, f0, which gives the 40 lines.
                 for (int k = 0; k < 40; ++k, prefix += k % 2 ? "./" : "s/../")
                     spellings.push_back(prefix + names[(i + 1) % 3]);
                 list(names[i], spellings);
             }
             return dir + "/f0.cfg";
         },
         40},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Clears the lists of the previous case. The s directory has to come back right after, as
        // spellings through "s/.." need it.
        std::filesystem::remove_all(m_dir.path());
        m_dir.write("s/keep", "");
        const std::string root = test.build();
        // The second round repeats the load with a new manager: what the first one remembered as
        // read must not suppress any reading now.
        for (int load = 1; load <= 2; ++load) {
            DataManager::releaseInstance();
            m_manager = DataManager::getInstance();
            LogCapture log;
            EXPECT_TRUE(m_manager->loadResourcesConfig(root));
            ASSERT_EQ(tools::countOccurrences(LogCapture::text(), "resourceFile without a path, skipped."), test.files)
                << "load " << load;
            EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "includes itself, skipped."), test.selfLines);
            EXPECT_EQ(declarations().size(), static_cast<std::size_t>(test.files));
        }
    }
}

// A nested list that is refused costs one log line and nothing more: the outer load returns true
// and still declares its own sound.
TEST_F(ResourceListTest, NestedListsThatCannotBeReadAreSaidOnceAndTheListGoesOn)
{
    const std::string outer = m_dir.path("outer.cfg");
    // A path whose text is the identity of the list being read.
    const std::string identity = platform::fileIdentity(m_dir.write("outer.cfg", ""));
    ASSERT_FALSE(identity.empty());
    std::vector<std::string> paths = testsupport::kernelFiles();
    paths.push_back(identity);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        DataManager::releaseInstance();
        m_manager = DataManager::getInstance();
        m_dir.write("outer.cfg", "<resources><resourceFile path=\"" + path +
                                     "\"/><audio><sounds><sound name=\"s\" dir=\"s.wav\"/></sounds></audio>"
                                     "</resources>");
        LogCapture log;
        EXPECT_TRUE(m_manager->loadResourcesConfig(outer));
        EXPECT_EQ(declarations(), std::vector<std::string>{"General|sound|s|s.wav"});
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "Unable to read resource list " + path + " "), 1)
            << LogCapture::text();
        // Said in that one line, with the reason the file was refused.
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), path), 1) << LogCapture::text();
        // The reason "a kernel file" applies to the paths from kernelFiles only; the identity
        // string is refused for another reason.
        if (path != identity) {
            EXPECT_NE(LogCapture::text().find("a kernel file"), std::string::npos) << LogCapture::text();
        }
        EXPECT_EQ(LogCapture::text().find("includes itself"), std::string::npos) << LogCapture::text();
    }
}

// The depth limit stops the recursion long before the 20000 files are used up. Lists l0 to l63 are
// read, giving 64 sounds, and l64 is the first one refused.
TEST_F(ResourceListTest, AChainOf20000ListsIsReadSixtyFourDeepAndCutInOneLine)
{
    constexpr int kLists = 20000;
    auto list = [&](int _i) { return m_dir.path("l" + std::to_string(_i) + ".cfg"); };
    // Each list includes its successor before declaring its sound. The last one names l20000,
    // which is not written, but the limit is reached well before it.
    for (int i = 0; i < kLists; ++i)
        m_dir.write("l" + std::to_string(i) + ".cfg",
                    "<resources><resourceFile path=\"" + list(i + 1) + "\"/><audio><sounds><sound name=\"l" +
                        std::to_string(i) + "\" dir=\"x\"/></sounds></audio></resources>");
    LogCapture log;
    EXPECT_TRUE(m_manager->loadResourcesConfig(list(0)));
    EXPECT_EQ(declarations().size(), 64u);
    // Compares the whole log, so the cut must produce this single line and no further message
    // while the 64 open lists finish.
    EXPECT_EQ(LogCapture::text(), "Resource list " + list(64) + " is included more than 64 lists deep, skipped.\n");
}
