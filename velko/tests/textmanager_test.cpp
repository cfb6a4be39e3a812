/*
 * Checks how TextManager loads an index of languages and traductions, then answers lookups by
 * traduction name, text id and language, with an optional filter on the result. A test writes XML
 * files into a directory of its own, lists them in an index, loads that index and queries the one
 * shared instance. Languages stay registered from one test to the next, while a load replaces the
 * traductions, even when it fails. The fixture relies on both: it adds the same languages again
 * before a test and loads an absent index after it.
 */
#include "velko/core/textmanager.h"

#include <gtest/gtest.h>

#include "kernelfiles.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The catalogue is one per process: every test starts from the same three
// languages (the first additions fix their indices 0, 1, 2).
class TextManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep the directories of different tests, and of test
        // programs running side by side, apart.
        m_dir = fs::temp_directory_path() / ("textmanager_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        TextManager& texts = TextManager::getInstance();
        texts.addLanguage("en", "English");
        texts.addLanguage("fr", "Francais");
        texts.addLanguage("de", "Deutsch");
        // The filter and the current language belong to the shared instance, so an earlier test's
        // choice would otherwise carry over into this one.
        texts.setTextFilter(nullptr);
        texts.setLanguage("en");
    }
    void TearDown() override
    {
        TextManager::getInstance().setTextFilter(nullptr);
        // A load that finds no index leaves no traductions, so nothing this test loaded can answer
        // a lookup in the next one. No test may create an index under this name.
        TextManager::getInstance().loadLanguages("missing.xml", m_dir.string() + "/");
        fs::remove_all(m_dir);
    }

    std::string write(const std::string& _name, const std::string& _content)
    {
        fs::path path = m_dir / _name;
        // The unnamed stream is closed at the end of this statement, so the content is in the file
        // before the path is returned. A file of the same name is overwritten, which lets a test
        // load several indexes in turn.
        std::ofstream(path) << _content;
        return path.string();
    }

    // An index listing the three languages and the given traduction lines.
    void loadIndex(const std::string& _traductions, const std::string& _prefix = "")
    {
        // The two lists are siblings with no element around them, and _prefix goes before the
        // first, where a declaration or a comment may stand.
        write("index.xml", _prefix +
                               "<languages>\n"
                               "  <language id=\"en\" name=\"English\"/>\n"
                               "  <language id=\"fr\" name=\"Francais\"/>\n"
                               "  <language id=\"de\" name=\"Deutsch\"/>\n"
                               "</languages>\n"
                               "<traductions>\n" +
                               _traductions + "</traductions>\n");
        TextManager::getInstance().loadLanguages("index.xml", m_dir.string() + "/");
    }

    // Nothing is escaped here: a name or file holding a quote, an ampersand or an angle bracket
    // would break the index.
    std::string traductionLine(const std::string& _name, const std::string& _file)
    {
        return "  <traduction name=\"" + _name + "\" file=\"" + (m_dir / _file).string() + "\"/>\n";
    }

    fs::path m_dir;
};

// Several tests count on the gaps here: there is no id 2, text 1 has no German version and text 3
// no French one. The doubled backslashes put a backslash and an n into the XML, not a line break.
const char* const kMenuTexts = "<texts>\n"
                               "  <text id=\"1\">\n"
                               "    <t id=\"en\" text=\"Play\"/>\n"
                               "    <t id=\"fr\" text=\"Jouer\"/>\n"
                               "  </text>\n"
                               "  <text id=\"3\">\n"
                               "    <t id=\"en\" text=\"Quit\"/>\n"
                               "    <t id=\"de\" text=\"Ende\"/>\n"
                               "  </text>\n"
                               "  <text>\n"
                               "    <t id=\"en\" text=\"no id\"/>\n"
                               "  </text>\n"
                               "  <text id=\"-1\">\n"
                               "    <t id=\"en\" text=\"negative\"/>\n"
                               "  </text>\n"
                               "  <text id=\"4\">\n"
                               "    <t id=\"en\" text=\"line one\\nline two\\nline three\"/>\n"
                               "    <t id=\"xx\" text=\"unknown language\"/>\n"
                               "  </text>\n"
                               "</texts>\n";

// Puts each case to both overloads of getText: the one given a language and the one that uses the
// current language.
TEST_F(TextManagerTest, LooksTextsUpByTraductionIdAndLanguage)
{
    write("menu.xml", kMenuTexts);
    loadIndex(traductionLine("menu", "menu.xml"));
    TextManager& texts = TextManager::getInstance();

    struct Case {
        std::string language;
        int id;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"en", 1, "Play"},
        {"fr", 1, "Jouer"},
        {"de", 1, ""},  // no version in that language
        {"en", 3, "Quit"},
        {"de", 3, "Ende"},
        {"en", 2, ""},  // no such text id
        {"en", 0, "no id"},  // missing id reads as 0
        {"en", -1, ""},  // negative id skipped
        {"en", 4, "unknown language"},  // unlisted language lands on index 0, replacing
        {"it", 1, ""},  // unlisted language asked for
    };
    for (const Case& c : cases) {
        // Asked before setLanguage, so the current language is still the previous case's. In the
        // second case it is "en" while "fr" is asked for, and "Jouer" shows that the argument
        // decides.
        EXPECT_EQ(texts.getText(c.language, "menu", c.id), c.expected) << c.language << " " << c.id;
        texts.setLanguage(c.language);
        EXPECT_EQ(texts.getText("menu", c.id), c.expected) << c.language << " " << c.id;
    }
    // The last case set an unlisted language: setLanguage keeps it as given instead of falling
    // back to a listed one.
    EXPECT_EQ(texts.getLanguage(), "it");
    EXPECT_EQ(texts.getText("en", "other", 1), "");
}

TEST_F(TextManagerTest, ExpandsBackslashNIntoLineBreaks)
{
    write("lines.xml", "<texts><text id=\"4\">"
                       "<t id=\"en\" text=\"line one\\nline two\\nline three\"/>"
                       "<t id=\"fr\" text=\"a\\\\nb\\n\"/>"
                       "</text></texts>");
    loadIndex(traductionLine("lines", "lines.xml"));
    TextManager& texts = TextManager::getInstance();
    EXPECT_EQ(texts.getText("en", "lines", 4), "line one\nline two\nline three");
    // The XML holds a, two backslashes, n, b, one backslash, n. Only the backslash right before an
    // n joins it to make a line break, so the first one stays in the text.
    EXPECT_EQ(texts.getText("fr", "lines", 4), "a\\\nb\n");
}

TEST_F(TextManagerTest, GetTextsSkipsMissingTextsInListOrder)
{
    write("menu.xml", kMenuTexts);
    loadIndex(traductionLine("menu", "menu.xml"));
    TextManager& texts = TextManager::getInstance();

    std::vector<std::string> out;
    // The result follows the order of the ids asked for, not that of the file: 3 gives "Quit", 2
    // is dropped and 1 gives "Play".
    texts.getTexts("menu", {3, 2, 1}, out);
    EXPECT_EQ(out, (std::vector<std::string>{"Quit", "Play"}));

    // An element already in the vector shows that getTexts appends and does not clear. In French
    // only text 1 exists, so just "Jouer" is added.
    out.assign(1, "kept");
    texts.getTexts("fr", "menu", {1, 2, 3}, out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "Jouer"}));

    out.clear();
    texts.getTexts("nothing", {1, 3}, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(TextManagerTest, FilterRunsOnFoundAndEmptyTextsButNotOnMissingTraductions)
{
    write("menu.xml", kMenuTexts);
    loadIndex(traductionLine("menu", "menu.xml"));
    TextManager& texts = TextManager::getInstance();
    texts.setTextFilter([](const std::string& _text) { return "[" + _text + "]"; });

    EXPECT_EQ(texts.getText("en", "menu", 1), "[Play]");
    // The traduction exists but the text does not, so the filter gets an empty string. An unknown
    // traduction, two lines down, gives a plain empty string without the filter's brackets.
    EXPECT_EQ(texts.getText("en", "menu", 2), "[]");
    EXPECT_EQ(texts.getText("it", "menu", 1), "[]");
    EXPECT_EQ(texts.getText("en", "nothing", 1), "");

    std::vector<std::string> out;
    texts.getTexts("en", "menu", {1, 2}, out);  // the filtered empty text is not empty any more
    EXPECT_EQ(out, (std::vector<std::string>{"[Play]", "[]"}));

    // The plain text comes back once the filter is gone: filtering works on what is returned and
    // leaves the stored text as it was.
    texts.setTextFilter(nullptr);
    EXPECT_EQ(texts.getText("en", "menu", 1), "Play");
}

TEST_F(TextManagerTest, FirstListingOfATraductionWins)
{
    write("a.xml", "<texts><text id=\"1\"><t id=\"en\" text=\"from a\"/></text></texts>");
    write("b.xml", "<texts><text id=\"1\"><t id=\"en\" text=\"from b\"/></text></texts>");
    write("c.xml", "<texts><text id=\"1\"><t id=\"en\" text=\"from c\"/></text></texts>");
    // "other" comes after the repeated "dup", so its text also proves that a duplicate does not
    // end the loading.
    loadIndex(traductionLine("dup", "a.xml") + traductionLine("dup", "b.xml") + traductionLine("other", "c.xml") +
              "  <traduction name=\"\" file=\"" + (m_dir / "b.xml").string() + "\"/>\n" +
              "  <traduction name=\"nofile\"/>\n");
    TextManager& texts = TextManager::getInstance();
    EXPECT_EQ(texts.getText("en", "dup", 1), "from a");
    EXPECT_EQ(texts.getText("en", "other", 1), "from c");
    // The entry with the empty name points to b.xml, which has a text 1; "from b" here would mean
    // that the entry had been kept.
    EXPECT_EQ(texts.getText("en", "", 1), "");
    EXPECT_EQ(texts.getText("en", "nofile", 1), "");
}

TEST_F(TextManagerTest, DeclarationOrCommentBeforeTheRootIsPassedOver)
{
    // The texts file too starts with a declaration and a comment.
    write("menu.xml", std::string("<?xml version=\"1.0\" ?>\n<!-- texts -->\n") + kMenuTexts);
    for (const std::string prefix : {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n", "<!-- index -->\n", ""}) {
        loadIndex(traductionLine("menu", "menu.xml"), prefix);
        // A failed load leaves no traductions, so a text left from the previous prefix cannot hide
        // a failure of this one.
        EXPECT_EQ(TextManager::getInstance().getText("fr", "menu", 1), "Jouer") << prefix;
    }
}

TEST_F(TextManagerTest, ReloadingReplacesTraductionsAndUnreadableIndexLeavesNone)
{
    write("menu.xml", kMenuTexts);
    loadIndex(traductionLine("menu", "menu.xml"));
    TextManager& texts = TextManager::getInstance();
    // The empty answers below mean something only if the text could be found before the bad index
    // was loaded.
    ASSERT_EQ(texts.getText("en", "menu", 1), "Play");

    write("broken.xml", "<languages><language id=\"en\"");
    texts.loadLanguages("broken.xml", m_dir.string() + "/");
    EXPECT_EQ(texts.getText("en", "menu", 1), "");

    // Brings the text back first, so that the next empty answer comes from the missing index and
    // not from the broken one before it.
    loadIndex(traductionLine("menu", "menu.xml"));
    texts.loadLanguages("does-not-exist.xml", m_dir.string() + "/");
    EXPECT_EQ(texts.getText("en", "menu", 1), "");

    // A texts file that cannot be read gives an empty traduction.
    loadIndex(traductionLine("menu", "absent.xml"));
    EXPECT_EQ(texts.getText("en", "menu", 1), "");

    // So do an index and a texts file nested far too deeply to parse.
    std::string deep;
    // The elements are opened and never closed, so each one lies a level deeper than the last: a
    // parser that calls itself for each level would go 60000 calls deep.
    for (int i = 0; i < 60000; ++i)
        deep += "<text>";
    write("deep.xml", "<texts>" + deep);
    loadIndex(traductionLine("menu", "deep.xml"));
    EXPECT_EQ(texts.getText("en", "menu", 1), "");
    loadIndex(traductionLine("menu", "menu.xml"));
    write("deepindex.xml", "<languages>" + deep);
    texts.loadLanguages("deepindex.xml", m_dir.string() + "/");
    EXPECT_EQ(texts.getText("en", "menu", 1), "");
}

TEST_F(TextManagerTest, LanguagesKeepTheirFirstNameAndIndex)
{
    TextManager& texts = TextManager::getInstance();
    // Read at run time because other tests in the process may have added languages. With a count
    // of 3, "lt" must get index 3 and "pt" index 4, which holds only if neither was registered
    // earlier.
    const int count = static_cast<int>(texts.getLanguages().size());
    ASSERT_GE(count, 3);

    // Tries a known id under a new name, an empty id, and a new id without a name. The empty id
    // must not use up an index, or "lt" would land one place later.
    write("langs.xml", "<languages>"
                       "<language id=\"fr\" name=\"French\"/>"
                       "<lang id=\"\" name=\"empty id\"/>"
                       "<other id=\"lt\"/>"
                       "</languages>");
    texts.loadLanguages("langs.xml", m_dir.string() + "/");

    EXPECT_EQ(texts.getLanguageIndex("en"), 0);
    EXPECT_EQ(texts.getLanguageIndex("fr"), 1);
    EXPECT_EQ(texts.getLanguageName("fr"), "Francais");
    EXPECT_EQ(texts.getLanguageIndex("de"), 2);
    EXPECT_EQ(texts.getLanguageIndex("lt"), count);  // element name does not matter
    EXPECT_EQ(texts.getLanguageName("lt"), "");
    EXPECT_EQ(texts.findLanguage(""), nullptr);
    EXPECT_EQ(texts.getLanguageIndex("zz"), -1);
    // An unknown language and one without a name both give an empty name; only the index or
    // findLanguage tells them apart.
    EXPECT_EQ(texts.getLanguageName("zz"), "");
    EXPECT_EQ(texts.findLanguage("zz"), nullptr);

    texts.addLanguage("pt", "Portugues");
    ASSERT_NE(texts.findLanguage("pt"), nullptr);
    EXPECT_EQ(texts.findLanguage("pt")->index, count + 1);
    EXPECT_EQ(texts.findLanguage("pt")->name, "Portugues");
}

} // namespace

// Lists each unreadable file before a good one, so that "menu" loads only if the failure does not
// stop the rest of the index.
TEST_F(TextManagerTest, CataloguesThatCannotBeReadAreSaidInOneLineAndTheOthersLoad)
{
    write("menu.xml", kMenuTexts);
    write("broken.xml", "<texts><text id=\"1\">");
    fs::create_directory(m_dir / "folder.xml");
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // does here; the file type has to be checked first or the test would hang.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.xml").c_str(), 0600), 0);
    fs::create_symlink(m_dir / "nowhere.xml", m_dir / "dangling.xml");
    // The line is what the output must begin with. For broken.xml it stops after the path, leaving
    // the reason that follows unchecked.
    struct Case {
        const char* file;
        std::string line;
    };
    const Case cases[] = {
        {"missing.xml", "Unable to load text catalogue " + (m_dir / "missing.xml").string() + " : no such file\n"},
        {"folder.xml", "Error while loading XML file " + (m_dir / "folder.xml").string() +
                           " : not a regular file, file refused\n"},
        {"fifo.xml", "Error while loading XML file " + (m_dir / "fifo.xml").string() +
                         " : not a regular file, file refused\n"},
        {"dangling.xml", "Error while loading XML file " + (m_dir / "dangling.xml").string() +
                             " : a link to nothing, file refused\n"},
        {"broken.xml", "Unable to load text catalogue " + (m_dir / "broken.xml").string()},
    };
    TextManager& texts = TextManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        loadIndex(traductionLine("lost", c.file) + traductionLine("menu", "menu.xml"));
        // Both streams are joined because the messages do not all go to the same one; the count of
        // line breaks below then covers everything that was said.
        const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(texts.getText("en", "lost", 1), "");
        EXPECT_EQ(texts.getText("en", "menu", 1), "Play");
    }
    // The index itself, missing: said the same way.
    fs::remove(m_dir / "index.xml");
    testing::internal::CaptureStdout();
    texts.loadLanguages("index.xml", m_dir.string() + "/");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unable to load text catalogue " + (m_dir / "index.xml").string() + " : no such file\n");
}

TEST_F(TextManagerTest, KernelFilesAsTextsAreRefusedInOneLineAndTheOthersLoad)
{
    write("menu.xml", kMenuTexts);
    TextManager& texts = TextManager::getInstance();
    // Refused before any read: a read of these fails, or may never end.
    for (const std::string& path : testsupport::kernelFiles()) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        // The path is written as it is, not joined to m_dir as traductionLine would do.
        loadIndex("  <traduction name=\"kernel\" file=\"" + path + "\"/>\n" + traductionLine("menu", "menu.xml"));
        const std::string said = testing::internal::GetCapturedStderr();
        // The whole of the error output is compared, so a second message, or one about menu.xml,
        // would fail the test.
        EXPECT_EQ(said, "Error while loading XML file " + path +
                            " : a kernel file that cannot be read to its end, file refused\n");
        EXPECT_EQ(texts.getText("en", "kernel", 1), "");
        EXPECT_EQ(texts.getText("en", "menu", 1), "Play");
    }
}
