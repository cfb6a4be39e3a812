/*
 * Exercises what a Scriptable keeps of a script it does not understand, and how that text is
 * written back. Unknown keys go through setParameter and unknown blocks through
 * captureUnknownBlock; both are stored in the object, copied by clone and put out by the write
 * functions. saveIndented and reindentScriptFile then lay text out with tabs and store it in a
 * file. Counted stands in as a concrete type, LogCapture collects the messages, and TempDir gives
 * the file tests a folder of their own.
 */
#include "utils/scriptable.h"

#include "scripttesttypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using scripttest::Counted;
using scripttest::LogCapture;

namespace {

std::string readFile(const std::filesystem::path& _path)
{
    // Binary mode keeps carriage returns and line ends as they are in the file, since the tests
    // compare them exactly.
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder named after the running test, deleted with the object. It can be built only inside a
// test, because current_test_info() is null elsewhere.
class TempDir {
public:
    TempDir()
        : m_path(std::filesystem::temp_directory_path() /
                 ("zmara_scriptable_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Clears what an interrupted run may have left under the same name.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

TEST(Scriptable, SetParameterKeepsUnknownKeysAndIgnoresItsOwnHeader)
{
    struct Case {
        std::string key;
        std::string value;
        // Whether the key must appear among the unknown parameters afterwards.
        bool kept;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"speed", "12 3", true, {"operator speed unknown, skipped.\n"}},
        {"Counted", "hero", false, {}},
        {"{", "", false, {}},
        {"}", "", false, {}},
        // Written back, these would be read as braces.
        {"{x", "1080 }", false, {"operator {x unknown, skipped.\n"}},
        {"}iRing", "1920", false, {"operator }iRing unknown, skipped.\n"}},
        {"objectName", "hero", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        Counted object;
        // Makes "Counted" the object's own type name, so a key of that name counts as the header
        // line and is dropped without a message.
        object.setTypeName("Counted");
        object.setParameter(c.key, c.value);
        // Asking by count does not insert the key, and it works for the dropped ones too.
        EXPECT_EQ(object.getUnknownParameters().count(c.key), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(object.getUnknownParameters().at(c.key), c.value);
        }
        EXPECT_EQ(LogCapture::on(stdout), c.messages);
        EXPECT_TRUE(LogCapture::on(stderr).empty());
    }
}

TEST(Scriptable, ObjectNameKeyNamesTheObject)
{
    Counted object;
    object.setParameter("objectName", "hero ship");
    EXPECT_EQ(object.getObjectName(), "hero ship");
}

TEST(Scriptable, DuplicateUnknownKeyKeepsFirstValueAndReportsBoth)
{
    LogCapture log;
    Counted object;
    object.setParameter("speed", "1");
    object.setParameter("speed", "2");
    EXPECT_EQ(object.getUnknownParameters().at("speed"), "1");
    // The first call gives the first line; the second call gives the other two, the duplicate
    // notice coming before the usual one.
    const std::vector<std::string> expected = {"operator speed unknown, skipped.\n",
                                               "Unknown parameter defined two times.\n",
                                               "operator speed unknown, skipped.\n"};
    EXPECT_EQ(LogCapture::on(stdout), expected);
}

TEST(Scriptable, UnknownParametersAreWrittenSortedWithAnIndentLine)
{
    LogCapture log;
    Counted object;
    std::ostringstream empty;
    // With nothing kept, not even the closing indent line is written.
    object.writeUnknownParameters(empty, 2);
    EXPECT_EQ(empty.str(), "");

    object.setParameter("zeta", "3");
    object.setParameter("alpha", "1 2");
    object.setParameter("mid", "x");
    std::ostringstream out;
    object.writeUnknownParameters(out, 2);
    // The keys come out sorted although they were set as zeta, alpha, mid. The line of two tabs at
    // the end belongs to the output and uses the same indent of 2.
    EXPECT_EQ(out.str(), "\t\talpha 1 2\n\t\tmid x\n\t\tzeta 3\n\t\t\n");
}

TEST(Scriptable, DependenciesAreSortedWithoutDuplicates)
{
    Counted object;
    std::ostringstream empty;
    object.writeDependencies(empty, 1);
    EXPECT_EQ(empty.str(), "");

    object.addDependency("b.txt");
    object.addDependency("a.txt");
    // Added a second time on purpose: the set keeps one, and insertion order does not matter.
    object.addDependency("b.txt");
    EXPECT_EQ(object.getDependencies(), (std::set<std::string>{"a.txt", "b.txt"}));
    std::ostringstream out;
    object.writeDependencies(out, 1);
    EXPECT_EQ(out.str(), "\ta.txt\n\tb.txt\n\t\n");
}

TEST(Scriptable, HeaderAndFooterFrameTheBody)
{
    Counted object;
    object.setTypeName("Sprite");
    std::ostringstream out;
    object.writeHeader(out);
    object.write(out);
    object.writeFooter(out);
    // The body of an object with no unknown keys, blocks or dependencies is empty, so the braces
    // follow each other directly.
    EXPECT_EQ(out.str(), "Sprite\n{\n}\n");
}

TEST(Scriptable, BaseAddChildReportsUnknownChildrenButNotBraces)
{
    LogCapture log;
    Counted object;
    Counted child;
    Counted other;
    // A brace as the child's name is turned away silently, yet the child still counts as rejected.
    object.addChild("{", &child);
    object.addChild("}", &child);
    EXPECT_TRUE(LogCapture::lines().empty());
    // Asking about another object answers false and must not use up the record for child.
    EXPECT_FALSE(Counted::takeRejectedChild(&other));
    EXPECT_TRUE(Counted::takeRejectedChild(&child));
    // Taking the record clears it, so the second question gets false.
    EXPECT_FALSE(Counted::takeRejectedChild(&child));
    object.addChild("wing", &child);
    EXPECT_TRUE(Counted::takeRejectedChild(&child));
    ASSERT_EQ(LogCapture::lines().size(), 1u);
    EXPECT_EQ(LogCapture::lines()[0].first, stdout);
    // rfind from position 0 tests the start of the text, as what follows "( in " is left open
    // here.
    EXPECT_EQ(LogCapture::lines()[0].second.rfind("operator wing unknown, skipped \n\t\t( in ", 0), 0u);
    // These are object, child and other: a rejected child is reported but not deleted by addChild.
    // The number holds only if no Counted was alive when the test began.
    EXPECT_EQ(Counted::s_live, 3);
}

TEST(Scriptable, CaptureUnknownBlockKeepsLinesUntilBracesBalance)
{
    std::string deepBody;
    // Opens 50000 nested blocks; a reader that recursed for each could run out of stack.
    for (int i = 0; i < 50000; ++i)
        deepBody += "a\n{\n";
    // One closing brace more than was opened above, because the captured block's own "{" was read
    // before this text begins.
    for (int i = 0; i <= 50000; ++i)
        deepBody += "}\n";
    deepBody += "after\n";
    // The block's own brace and 255 more: 256 deep.
    std::string limitBody;
    std::vector<std::string> limitLines = {"Sprite", "{"};
    for (int i = 0; i < 255; ++i) {
        limitBody += "{\n";
        limitLines.push_back("{");
    }
    // Runs 256 times: 255 braces from the loop above and the block's own.
    for (int i = 0; i <= 255; ++i) {
        limitBody += "}\n";
        limitLines.push_back("}");
    }
    limitBody += "after\n";
    // Kept blocks end with a separator line. It is empty here because the text has no tabs.
    limitLines.push_back("");
    struct Case {
        const char* name;
        std::string value;
        std::string body; // what follows the block's "{" line
        // The header comes first. The first body line keeps its tabs and later ones lose theirs:
        // "\tspeed 3" followed by "\tx 1" is stored as "\tspeed 3" and "x 1". Three tabs on the
        // first body line put one tab before the header, its brace and the closing separator.
        std::vector<std::string> lines;
        std::string rest; // the next line left in the stream
        // The input ends before the braces balance. The missing "}" lines are added and one
        // message is given.
        bool truncated;
    };
    const std::vector<Case> cases = {
        {"one key", "hero", "\tspeed 3\n}\nafter\n", {"Sprite hero", "{", "\tspeed 3", "}", ""}, "after", false},
        {"no name", "", "\tspeed 3\n}\nafter\n", {"Sprite", "{", "\tspeed 3", "}", ""}, "after", false},
        {"three tabs",
         "hero",
         "\t\t\tspeed 3 // comment\n\t\t}\nafter\n",
         {"\tSprite hero", "\t{", "\t\t\tspeed 3 ", "}", "\t"},
         "after",
         false},
        {"nested",
         "",
         "\tinner\n\t{\n\t\tx 1 { }\n\t}\n}\nafter\n",
         {"Sprite", "{", "\tinner", "{", "x 1 { }", "}", "}", ""},
         "after",
         false},
        {"empty body", "", "}\nafter\n", {"Sprite", "{", "}", ""}, "after", false},
        {"tab in value", "", "\tname a\t\tb\n}\nafter\n", {"Sprite", "{", "\tname a\t\tb", "}", ""}, "after", false},
        // Written back, a carriage return left at a line's end would be
        // taken for part of the line end.
        {"carriage returns", "", "\tspeed 3\r\r\n\tx 1\r\r\n}\r\nafter\n", {"Sprite", "{", "\tspeed 3", "x 1", "}", ""},
         "after", false},
        // Closed, so that it is written back as the same block.
        {"truncated",
         "",
         "\tspeed 3\n\tinner\n\t{\n",
         {"Sprite", "{", "\tspeed 3", "inner", "{", "}", "}", ""},
         "",
         true},
        // Braces count as the readers take them: a line that starts with one
        // opens or closes a block, braces elsewhere are text.
        {"braces inside words",
         "",
         "\tsiRin{\n\t}iRing 1920\nafter\n",
         {"Sprite", "{", "\tsiRin{", "}iRing 1920", ""},
         "after",
         false},
        {"many braces on one line", "", "{{{\n}}}}\n}\nafter\n", {"Sprite", "{", "{{{", "}}}}", "}", ""}, "after",
         false},
        // Read to its end, kept nothing of, said once.
        {"nested past the limit, one per line", "", deepBody, {}, "after", false},
        {"nested to the limit", "", limitBody, limitLines, "after", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Counted object;
        std::istringstream in(c.body);
        // The header's two parts are passed in and the stream stands just after the "{" line, as
        // it does for a reader that has recognised a block.
        object.captureUnknownBlock(in, "Sprite", c.value);
        EXPECT_EQ(object.getUnknownBlockLines(), c.lines);
        std::string rest;
        // Reading one more line shows where the capture stopped: it must have taken the closing
        // brace and nothing after it.
        std::getline(in, rest);
        EXPECT_EQ(rest, c.rest);
        // No lines are kept only in the case that nests too deep, which is how it is told from the
        // others.
        const bool refused = c.lines.empty();
        // A cut or refused block gives exactly one message, however many levels were open; the
        // other cases give none.
        EXPECT_EQ(LogCapture::lines().size(), c.truncated || refused ? 1u : 0u);
        if (refused && !LogCapture::lines().empty()) {
            EXPECT_EQ(LogCapture::lines()[0].second,
                      "Error while loading script : blocks nested deeper than 256, block \"Sprite\" skipped\n");
        }
    }
}

// A block after a stray brace has no name: kept, it would be written back
// as the block of whatever line comes before it.
TEST(Scriptable, ABlockWithoutANameIsNotKept)
{
    // An empty name and names that start with a brace are treated alike.
    for (const char* name : {"", "{", "}x"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        Counted object;
        std::istringstream in("\tspeed 3\n\tinner\n\t{\n\t}\n}\nafter\n");
        object.captureUnknownBlock(in, name, "");
        EXPECT_TRUE(object.getUnknownBlockLines().empty());
        std::string rest;
        std::getline(in, rest);
        // The refused block is still read to its matching brace, nested block included, so the
        // caller continues at the right line.
        EXPECT_EQ(rest, "after");
        ASSERT_EQ(LogCapture::lines().size(), 1u);
        EXPECT_EQ(LogCapture::lines()[0].second, "Error while loading script : block without a name skipped\n");
    }
}

TEST(Scriptable, UnknownBlocksAreWrittenInReadingOrder)
{
    Counted object;
    // Both bodies sit in one stream: the second capture starts where the first stopped.
    std::istringstream in("\tspeed 3\n}\n\tb 1\n}\n");
    object.captureUnknownBlock(in, "First", "");
    object.captureUnknownBlock(in, "Second", "x");
    std::ostringstream out;
    object.writeUnknownBlocks(out);
    // An empty line follows each block, from the separator stored with it.
    EXPECT_EQ(out.str(), "First\n{\n\tspeed 3\n}\n\nSecond x\n{\n\tb 1\n}\n\n");
}

TEST(Scriptable, ACloneCarriesNamesFlagsAndKeptText)
{
    LogCapture log;
    Counted original(7);
    original.setTypeName("Sprite");
    original.setObjectName("hero");
    original.setHeaderName("heroTemplate");
    original.setTemplate(true);
    original.addDependency("base.txt");
    original.setParameter("speed", "3");
    std::istringstream in("\tx 1\n}\n");
    original.captureUnknownBlock(in, "Glow", "");

    std::unique_ptr<Counted> copy(original.clone());
    // Changed after the copy was made, so a name shared between the two objects would show up
    // below.
    original.setObjectName("changed");
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getTypeName(), "Sprite");
    EXPECT_EQ(copy->getObjectName(), "hero");
    EXPECT_EQ(copy->getHeaderName(), "heroTemplate");
    EXPECT_TRUE(copy->isTemplate());
    EXPECT_EQ(copy->getDependencies(), std::set<std::string>{"base.txt"});
    EXPECT_EQ(copy->getUnknownParameters(), original.getUnknownParameters());
    EXPECT_EQ(copy->getUnknownBlockLines(), original.getUnknownBlockLines());
}

TEST(Scriptable, SaveIndentedSetsOneTabPerDepth)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The expected texts end in an additional line because what follows the last line end, even if
    // empty, is written as a line too; "A\n{\nb 1\n}" has no such rest and gets none. After a
    // stray "}" the depth is one below zero, so the next "{" only brings it back to zero and "y"
    // gets no tab.
    const std::vector<Case> cases = {
        {"seven lines", "Scene\n{\nkey 1\nLayer\n{\n}\n}\n", "Scene\n{\n\tkey 1\n\tLayer\n\t{\n\t}\n}\n\n"},
        {"no final line end", "A\n{\nb 1\n}", "A\n{\n\tb 1\n}\n"},
        {"stray brace", "}\nx\n{\ny\n}\n", "}\nx\n{\ny\n}\n\n"},
        {"old indentation and comments", "  A\r\n  {\r\n\t\t\tb 1 // note\r\n }\r\n",
         "A\n{\n\tb 1 // note\n}\n\n"},
        {"empty", "", "\n"},
    };
    // Lines 300 blocks deep keep the indent of the readers' limit, 256 tabs.
    std::string deep;
    std::string deepExpected;
    for (int i = 0; i < 300; ++i) {
        deep += "{\n";
        deepExpected += std::string(std::min(i, 256), '\t') + "{\n";
    }
    TempDir dir;
    {
        const std::filesystem::path path = dir.path() / "deep.txt";
        Counted object;
        EXPECT_TRUE(object.saveIndented(deep + "x\n", path.string()));
        // At depth 300 both "x" and the empty rest after it are held to 256 tabs.
        EXPECT_EQ(readFile(path), deepExpected + std::string(256, '\t') + "x\n" + std::string(256, '\t') + "\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir.path() / "out.txt";
        Counted object;
        EXPECT_TRUE(object.saveIndented(c.text, path.string()));
        EXPECT_EQ(readFile(path), c.expected);
    }
}

TEST(Scriptable, SaveIndentedReportsAFileItCannotWrite)
{
    TempDir dir;
    // The folder "missing" is not created, so opening the file fails.
    const std::string path = (dir.path() / "missing" / "out.txt").string();
    LogCapture log;
    Counted object;
    EXPECT_FALSE(object.saveIndented("A\n{\n}\n", path));
    const std::vector<std::string> expected = {"unable to open file \"" + path + "\"\n"};
    // This message is expected on standard output, unlike the script loader's file errors.
    EXPECT_EQ(LogCapture::on(stdout), expected);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Scriptable, ReindentScriptFileRewritesInPlaceOrReportsAMissingFile)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "scene.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "Scene\n{\n        key 1\n}\n";
    }
    Counted object;
    EXPECT_TRUE(object.reindentScriptFile(path.string()));
    // Eight spaces become one tab: the old indentation is dropped and the new one comes from the
    // braces.
    EXPECT_EQ(readFile(path), "Scene\n{\n\tkey 1\n}\n\n");

    LogCapture log;
    const std::string missing = (dir.path() / "none.txt").string();
    EXPECT_FALSE(object.reindentScriptFile(missing));
    const std::vector<std::string> expected = {"unable to open file \"" + missing + "\"\n"};
    EXPECT_EQ(LogCapture::on(stdout), expected);
    // A failed call must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
}
