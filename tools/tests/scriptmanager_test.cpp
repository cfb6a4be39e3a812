/*
 * Runs ScriptManager over small scripts and checks the object returned, the types registered, the
 * messages printed and who owns what. A test writes a script into its own folder and loads it, or
 * feeds a stream to readScriptStatement, which takes the previous line and either reads the object
 * that line announces or returns the next line. The manager is a singleton: the fixture sets it up
 * with the Node type and destroys it afterwards, so types and aliases do not leak between tests.
 * Results are held in Loaded, which leaves templates to the manager.
 */
#include "utils/scriptmanager.h"

#include "kernelfiles.h"
#include "scripttesttypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

using scripttest::Counted;
using scripttest::LogCapture;
using scripttest::Node;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& _path)
{
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Deletes what a load returned unless the manager keeps it.
struct Dropper {
    // The question is asked when the pointer goes, not when it was loaded: a template unregistered
    // in between no longer belongs to the manager and is deleted here.
    void operator()(tools::Scriptable* _object) const
    {
        if (!ScriptManager::getInstance()->ownsObject(_object))
            delete _object;
    }
};
using Loaded = std::unique_ptr<tools::Scriptable, Dropper>;

class ScriptManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("zmara_scriptmanager_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears the remains of an interrupted run, whose files could otherwise be found by a test
        // that expects them missing.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        manager()->init();
        // Done after init, and it is the one type each test can count on. Tests that compare
        // engine type counts include it.
        manager()->registerType<Node>("Node");
    }
    void TearDown() override
    {
        // Runs after the test's own Loaded pointers are gone, which need the manager to decide
        // about deletion. The next getInstance starts afresh.
        ScriptManager::destroyInstance();
        fs::remove_all(m_dir);
    }

    static ScriptManager* manager() { return ScriptManager::getInstance(); }

    std::string write(const std::string& _name, const std::string& _text)
    {
        const fs::path path = m_dir / _name;
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // when the path is returned. Binary mode keeps "\n" and "\r\n" as given.
        std::ofstream(path, std::ios::binary) << _text;
        return path.string();
    }

    // Each call overwrites the same script.txt; tests that need several files at once, or compare
    // definition files, use write instead.
    Loaded load(const std::string& _text) { return Loaded(manager()->loadScriptFile(write("script.txt", _text))); }

    // Throws on another type, so a wrong object fails the test instead of being read as a Node.
    static const Node& asNode(const tools::Scriptable* _object) { return dynamic_cast<const Node&>(*_object); }

    fs::path m_dir;
};

} // namespace

TEST_F(ScriptManagerTest, EngineTypeReadsItsOwnBodyAndIsTheFileResult)
{
    // The same script with both line endings: a carriage return left over would spoil the last
    // word of a line, such as the object name.
    for (const std::string& end : {std::string("\n"), std::string("\r\n")}) {
        SCOPED_TRACE(end.size());
        LogCapture log;
        // Two objects in one file: the later one is the result, with speed 4 and not 1.
        Loaded object = load("Node first" + end + "{" + end + "speed 1" + end + "}" + end + "Node hero" + end + "{" +
                             end + "  speed 4 // fast" + end + "  objectName Hero One" + end + "}" + end);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->getTypeName(), "Node");
        // For an engine type the word after the type is not kept as the header name, though the
        // script says "Node hero".
        EXPECT_EQ(object->getHeaderName(), "");
        EXPECT_EQ(object->getObjectName(), "Hero One");
        EXPECT_EQ(asNode(object.get()).getSpeed(), 4);
        EXPECT_FALSE(object->isTemplate());
        EXPECT_TRUE(LogCapture::lines().empty());
    }
}

TEST_F(ScriptManagerTest, TemplateThenObjectReturnsTheObjectAndRecordsTheTemplate)
{
    LogCapture log;
    const std::string path = write("enemies.txt", "template Node enemy\n{\nspeed 4\n}\n"
                                                  "enemy e1\n{\nspeed 9\nlabel big red one\n}\n");
    Loaded object(manager()->loadScriptFile(path));
    ASSERT_TRUE(object);
    EXPECT_FALSE(manager()->ownsObject(object.get()));
    EXPECT_EQ(object->getTypeName(), "Node");
    EXPECT_EQ(object->getHeaderName(), "e1");
    // The flag is copied from the template with the rest of its state, so it does not tell whether
    // the manager owns the object.
    EXPECT_TRUE(object->isTemplate());
    // The clone starts with the template's speed 4 and its own body then sets 9.
    EXPECT_EQ(asNode(object.get()).getSpeed(), 9);
    EXPECT_EQ(object->getUnknownParameters().at("label"), "big red one");

    EXPECT_EQ(manager()->getUserTypeCount(), 1u);
    EXPECT_EQ(manager()->getAliases(), (std::map<std::string, std::string>{{"enemy", "Node"}}));
    EXPECT_EQ(manager()->getDefinitionFile("enemy"), path);
    EXPECT_EQ(manager()->getDefinitionFile("unknown"), "");

    Loaded plain(manager()->createUserObject("enemy"));
    ASSERT_TRUE(plain);
    // Still 4: reading the body of e1 changed the clone and not the prototype.
    EXPECT_EQ(asNode(plain.get()).getSpeed(), 4);
    // Engine types are not user types, so this call does not create them.
    EXPECT_EQ(manager()->createUserObject("Node"), nullptr);
}

TEST_F(ScriptManagerTest, HeaderNameOfATemplateCloneIsItsSecondWordOrTheTemplateName)
{
    LogCapture log;
    // The returned pointer is the manager's template, so dropping the temporary here does not
    // delete it.
    load("template Node enemy\n{\n}\n");
    struct Case {
        std::string header;
        std::string headerName;
    };
    for (const Case& c : {Case{"enemy", "enemy"}, Case{"enemy boss", "boss"}, Case{"enemy boss extra", "boss"}}) {
        SCOPED_TRACE(c.header);
        std::istringstream in("{\n}\n");
        tools::Scriptable* raw = nullptr;
        // The header is passed as the previous line and the stream starts at its brace. An empty
        // answer means the lines were used up by an object.
        EXPECT_EQ(manager()->readScriptStatement(in, &raw, c.header), "");
        Loaded object(raw);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->getHeaderName(), c.headerName);
        EXPECT_EQ(object->getTypeName(), "Node");
    }
}

TEST_F(ScriptManagerTest, TemplateDeclaredTwiceIsRegisteredOnce)
{
    const std::string path = write("templates.txt", "template Node enemy\n{\nspeed 1\n}\n");
    Loaded first(manager()->loadScriptFile(path));
    ASSERT_TRUE(first);
    // A file that holds just a template returns the manager's own prototype, not a clone.
    EXPECT_TRUE(manager()->ownsObject(first.get()));
    Loaded second(manager()->loadScriptFile(path));
    // The second declaration is refused and its object is gone, so the file has no result; the
    // first template stays in place.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(manager()->getUserTypeCount(), 1u);
    Loaded clone(manager()->createUserObject("enemy"));
    EXPECT_EQ(asNode(clone.get()).getSpeed(), 1);
}

TEST_F(ScriptManagerTest, GenericBodySplitsKeysAtTheFirstSpaceAndPassesNestedObjects)
{
    load("template Node enemy\n{\n}\n");
    LogCapture log;
    // The first line splits into "path" and "0 0\t1 1": further spaces before the value are
    // dropped and the tab inside it is kept. "alone" and "tab\tkey" hold no space, so they give
    // the two errors expected below.
    std::istringstream in("{\n"
                          "path  0 0\t1 1\n"
                          "alone\n"
                          "tab\tkey\n"
                          "Node wing\n{\nspeed 2\n}\n"
                          "Node\n{\nspeed 3\n}\n"
                          "}\n"
                          "after the body\n");
    tools::Scriptable* raw = nullptr;
    manager()->readScriptStatement(in, &raw, "enemy e1");
    Loaded object(raw);
    ASSERT_TRUE(object);
    // The header's two words reach setParameter too; the template's name is not
    // the resolved type name, so the base keeps them.
    EXPECT_EQ(object->getUnknownParameters(),
              (std::map<std::string, std::string>{{"enemy", "e1"}, {"path", "0 0\t1 1"}}));
    // A child is handed over under its second header word, or under its type when it has none.
    const auto& children = asNode(object.get()).getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].first, "wing");
    EXPECT_EQ(asNode(children[0].second.get()).getSpeed(), 2);
    EXPECT_EQ(children[1].first, "Node");
    EXPECT_EQ(asNode(children[1].second.get()).getSpeed(), 3);
    const std::vector<std::string> errors(2, "Error while loading script : unable to extract key value pair\n");
    EXPECT_EQ(LogCapture::on(stderr), errors);

    // The line after the closing brace is left for the caller.
    EXPECT_EQ(manager()->readScriptStatement(in, &raw, "}"), "after the body");
}

TEST_F(ScriptManagerTest, ChildrenThatNoClassKeepsAreDeleted)
{
    Counted::s_live = 0;
    LogCapture log;
    // The flag registers it as a user type. Its prototype is a Counted too and adds one to the
    // live count from here on.
    manager()->registerType<Counted>("Item", true);
    {
        // Item keeps neither child. The Node is not a Counted, so it does not show in the count.
        Loaded object = load("Item box\n{\nItem inner\n{\n}\nNode\n{\n}\n}\n");
        ASSERT_TRUE(object);
        EXPECT_EQ(object->getHeaderName(), "box");
        // The prototype and the box: the inner item was rejected and deleted.
        EXPECT_EQ(Counted::s_live, 2);
    }
    // The box was deleted when its pointer left the scope; the prototype still belongs to the
    // manager.
    EXPECT_EQ(Counted::s_live, 1);
}

TEST_F(ScriptManagerTest, TemplateDeclaredInsideABodyStaysWithTheManager)
{
    LogCapture log;
    // The item rejects every child; the template must not be handed to it.
    manager()->registerType<Counted>("Item", true);
    Loaded object = load("Item box\n{\ntemplate Node inner\n{\nspeed 6\n}\n}\n");
    ASSERT_TRUE(object);
    // Item, registered by hand, and inner, declared by the script.
    EXPECT_EQ(manager()->getUserTypeCount(), 2u);
    Loaded inner(manager()->createUserObject("inner"));
    ASSERT_TRUE(inner);
    // Creating from the template after the load shows that the rejecting item did not cause it to
    // be deleted.
    EXPECT_EQ(asNode(inner.get()).getSpeed(), 6);
}

TEST_F(ScriptManagerTest, ReadScriptStatementRecognisesHeadersOnlyByTheFollowingBraceLine)
{
    struct Case {
        const char* name;
        std::string previous;
        std::string text;
        // What the call must return: an empty text once an object was read, otherwise the next
        // line without its comment and outer spaces.
        std::string statement;
        bool object;
    };
    // A line becomes a header when the line after it is a brace and its first word is a known
    // type. "Node {" on one line is thus plain text, and after "Mystery" the brace itself comes
    // back as the statement.
    const std::vector<Case> cases = {
        {"brace after empty statement", "", "{\n}\n", "{", false},
        {"plain line", "speed 3", "  key value  // c\n", "key value", false},
        {"header and brace on one line", "", "Node {\n}\n", "Node {", false},
        {"key line before brace", "Node", "{\nspeed 7\n}\n", "", true},
        {"unknown type", "Mystery", "{\nspeed 7\n}\n", "{", false},
        {"end of input", "Node", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        tools::Scriptable* raw = nullptr;
        // raw stays null unless an object was read, which the check below relies on.
        EXPECT_EQ(manager()->readScriptStatement(in, &raw, c.previous), c.statement);
        Loaded object(raw);
        EXPECT_EQ(object != nullptr, c.object);
        if (object) {
            EXPECT_EQ(asNode(object.get()).getSpeed(), 7);
        }
    }
}

TEST_F(ScriptManagerTest, DependenciesLoadFirstAndAreRecorded)
{
    const std::string quoted = write("base enemies.txt", "template Node enemy\n{\nspeed 5\n}\n");
    const std::string plain = write("plain.txt", "Node\n{\n}\n");
    const std::string missing = (m_dir / "missing.txt").string();
    LogCapture log;
    // Three accepted forms: indented and quoted, which allows the space in "base enemies.txt";
    // capitalised and unquoted, where the path ends at the next space; and with the keyword as the
    // second word.
    Loaded object = load("  dependency \"" + quoted + "\"\n"
                         "Dependency " + plain + " ignored words\n"
                         "the dependency " + missing + "\n"
                         "enemy e1\n{\n}\n");
    ASSERT_TRUE(object);
    // The header "enemy" is known only because the quoted file was loaded before this line was
    // reached.
    EXPECT_EQ(asNode(object.get()).getSpeed(), 5);
    // A dependency is recorded even when its file could not be loaded, so a later save does not
    // lose it.
    EXPECT_EQ(object->getDependencies(), (std::set<std::string>{quoted, plain, missing}));
    EXPECT_EQ(manager()->getDefinitionFile("enemy"), quoted);
    EXPECT_EQ(manager()->getDefinitionFile("Node"), plain);
    const std::vector<std::string> errors = {"Error while loading script file " + missing + "\n"};
    EXPECT_EQ(LogCapture::on(stderr), errors);
}

TEST_F(ScriptManagerTest, DependencyCycleIsSkippedWithOneError)
{
    // The path is built without writing the file, because b.txt must name a.txt before a.txt
    // exists.
    const std::string a = (m_dir / "a.txt").string();
    const std::string b = write("b.txt", "dependency \"" + a + "\"\nNode\n{\nspeed 2\n}\n");
    write("a.txt", "dependency \"" + b + "\"\nNode\n{\nspeed 1\n}\n");
    LogCapture log;
    Loaded object(manager()->loadScriptFile(a));
    ASSERT_TRUE(object);
    // The load goes a, b, then a again, which is still being read. That step is skipped and a's
    // own body is read as usual.
    EXPECT_EQ(asNode(object.get()).getSpeed(), 1);
    EXPECT_EQ(object->getDependencies(), std::set<std::string>{b});
    ASSERT_EQ(LogCapture::on(stderr).size(), 1u);
    // The error names the file that was asked for again, not the one that asked.
    EXPECT_NE(LogCapture::on(stderr)[0].find(a), std::string::npos);
}

namespace {

// A node that counts the bodies it reads.
class ReadCounter : public Node {
public:
    // Needed for the counting: objects are made by cloning, and the inherited clone would give a
    // plain Node.
    ReadCounter* clone() const override { return new ReadCounter(*this); }
    std::istream& read(std::istream& _in) override
    {
        ++s_reads;
        return Node::read(_in);
    }
    // Shared by all clones and not reset by the fixture, so a test sets it to zero before it
    // counts.
    static inline int s_reads = 0;
};

} // namespace

TEST_F(ScriptManagerTest, AFileNamingItselfUnderOtherSpellingsIsReadOncePerChain)
{
    manager()->registerType<ReadCounter>("Counter");
    fs::create_directories(m_dir / "sub");
    const std::string dir = m_dir.string();
    const std::string dep = dir + "/dep.txt";
    // A link differs from the file in more than dots and slashes, so comparing tidied paths would
    // not be enough to recognise it.
    fs::create_symlink(dep, m_dir / "link.txt");
    const std::vector<std::string> spellings = {
        dep,
        dir + "/./dep.txt",
        dir + "/sub/./../dep.txt",
        dir + "/sub/../dep.txt",
        dir + "/link.txt",
        dir + "/././dep.txt",
        dir + "/./sub/../dep.txt",
        dir + "/sub/../sub/../dep.txt",
        dir + "/./sub/.././dep.txt",
        dir + "/./././././dep.txt",
    };
    for (std::size_t count : {3u, 10u}) {
        SCOPED_TRACE(count);
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += "dependency \"" + spellings[i] + "\"\n";
        // dep.txt names itself: the 3 or 10 lines at its top all lead back to this file.
        write("dep.txt", text + "Counter\n{\nspeed 7\n}\n");
        ReadCounter::s_reads = 0;
        LogCapture log;
        // Loaded under a spelling other than the first, so the file on the chain and the names
        // inside it differ as text.
        Loaded object(manager()->loadScriptFile(spellings[1]));
        ASSERT_EQ(ReadCounter::s_reads, 1);
        ASSERT_TRUE(object);
        EXPECT_EQ(asNode(object.get()).getSpeed(), 7);
        // Dependencies are kept as the script spelled them, so names for one file remain separate
        // entries.
        EXPECT_EQ(object->getDependencies(), std::set<std::string>(spellings.begin(), spellings.begin() + count));
        const std::vector<std::string> errors = LogCapture::on(stderr);
        ASSERT_EQ(errors.size(), count);
        // One line for each name, in script order and with the script's own spelling.
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(errors[i], "Error while loading script file " + spellings[i] +
                                     " : it depends on itself, skipped\n");

        // The chain is over: the file reads again, once.
        Loaded again(manager()->loadScriptFile(spellings[0]));
        EXPECT_TRUE(again);
        EXPECT_EQ(ReadCounter::s_reads, 2);
    }
}

TEST_F(ScriptManagerTest, AliasLoopEndsAtTheTypeTheFirstTemplateWasDeclaredFrom)
{
    LogCapture log;
    // The second template takes the engine type's own name, so following the names goes from a to
    // Node and back to a. The search has to stop by itself.
    load("template Node a\n{\n}\ntemplate a Node\n{\n}\n");
    EXPECT_EQ(manager()->getAliases(), (std::map<std::string, std::string>{{"Node", "a"}, {"a", "Node"}}));
    for (const char* word : {"a", "Node"}) {
        Loaded object = load(std::string(word) + " x\n{\nspeed 3\n}\n");
        ASSERT_TRUE(object) << word;
        EXPECT_EQ(asNode(object.get()).getSpeed(), 3) << word;
        // Both words end at the engine's Node, the type the first template was made from.
        EXPECT_EQ(object->getTypeName(), "Node") << word;
    }
}

TEST_F(ScriptManagerTest, ATemplateNamedLikeATypeWordLeavesEarlierTemplatesTheirType)
{
    // "enemy" was declared from the engine's Node: a later template that
    // takes the word "Node" (after it, or inside its body) does not turn
    // enemies into Things, while words declared from it resolve through it.
    manager()->registerType<Counted>("Thing");
    const char* const scripts[] = {
        "template Node enemy\n{\n}\ntemplate Thing Node\n{\n}\n",
        "template Node enemy\n{\ntemplate Thing Node\n{\n}\n}\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // Forgets the templates of the previous script while the engine types Node and Thing stay
        // registered.
        manager()->clear();
        // boss is declared from enemy and crate from the word Node, both after that word was taken
        // over. boss follows enemy to the engine's Node, crate follows the new meaning to Thing.
        load(std::string(script) + "template enemy boss\n{\n}\ntemplate Node crate\n{\n}\n");
        const std::pair<const char*, const char*> cases[] = {
            {"enemy", "Node"}, {"boss", "Node"}, {"Node", "Thing"}, {"crate", "Thing"}};
        for (const auto& [word, type] : cases) {
            Loaded object = load(std::string(word) + " x\n{\n}\n");
            ASSERT_TRUE(object) << word;
            EXPECT_EQ(object->getTypeName(), type) << word;
            // Checks the real class as well as the recorded name, since the name alone could be
            // right on a wrong object.
            EXPECT_EQ(dynamic_cast<const Node*>(object.get()) != nullptr, std::string(type) == "Node") << word;
        }
    }
}

TEST_F(ScriptManagerTest, TruncatedFileKeepsWhatWasReadWithOneWarning)
{
    struct Case {
        const char* name;
        std::string text;
        // The speed expected on the returned object, or -1 where the result is not looked at.
        int outerSpeed;
    };
    const std::vector<Case> cases = {
        {"engine body", "Node\n{\nspeed 3\nNode inner\n{\nspeed 1\n", 3},
        {"generic body", "template Node t\n{\n}\nt x\n{\nspeed 3\nNode inner\n{\nspeed 1", 3},
        {"unknown block", "Node\n{\nspeed 3\nGlow\n{\nx 1\n", 3},
        {"template without name", "Node\n{\nspeed 3\n}\ntemplate Node\n{\nx 1\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Loaded object = load(c.text);
        if (c.outerSpeed >= 0) {
            ASSERT_TRUE(object);
            EXPECT_EQ(asNode(object.get()).getSpeed(), c.outerSpeed);
        }
        int warnings = 0;
        // A comparison adds 1 or 0. Other messages, such as those about unknown keys, are allowed
        // and not counted.
        for (const std::string& line : LogCapture::on(stdout))
            warnings += line.find("Script ended inside a block") != std::string::npos;
        // One warning even where two blocks were open at the end, as in the first two cases.
        EXPECT_EQ(warnings, 1);
        // The next case may declare its own templates and must not meet those of this one.
        manager()->clear();
    }
}

TEST_F(ScriptManagerTest, UnknownTypeAtTopLevelReadsItsLinesAsTopLevelStatements)
{
    LogCapture log;
    // "Mystery" and its brace are skipped as plain lines, so the Node within is read as a
    // top-level object and becomes the file's result.
    Loaded object = load("Mystery\n{\nNode\n{\nspeed 2\n}\nkey 1\n}\n");
    ASSERT_TRUE(object);
    EXPECT_EQ(asNode(object.get()).getSpeed(), 2);
}

TEST_F(ScriptManagerTest, UnknownTypeInsideGenericBodyBecomesKeysAndEndsTheBody)
{
    load("template Node enemy\n{\n}\n");
    LogCapture log;
    // "Mystery m" becomes a key and "speed 5" goes to the enemy itself. The first "}" was meant
    // for the Mystery block but closes the enemy's body.
    std::istringstream in("{\nMystery m\n{\nspeed 5\n}\nafter 1\n}\n");
    tools::Scriptable* raw = nullptr;
    manager()->readScriptStatement(in, &raw, "enemy e1");
    Loaded object(raw);
    ASSERT_TRUE(object);
    EXPECT_EQ(asNode(object.get()).getSpeed(), 5);
    EXPECT_EQ(object->getUnknownParameters().count("Mystery"), 1u);
    EXPECT_EQ(object->getUnknownParameters().count("after"), 0u);
    EXPECT_EQ(LogCapture::on(stderr).size(), 1u);
    // The reading stopped at that brace, so "after 1" is still in the stream for the caller.
    EXPECT_EQ(manager()->readScriptStatement(in, &raw, ""), "after 1");
}

TEST_F(ScriptManagerTest, BadTemplatesAreSkippedWithoutLeavingLines)
{
    // Each is said in one line.
    struct Case {
        const char* name;
        std::string declaration;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"unknown type", "template Mystery m\n{\nNode\n{\nspeed 9\n}\n}\n",
         "template \"m\" of unknown type \"Mystery\", skipped"},
        {"no name", "template Node\n{\nNode\n{\nspeed 9\n}\n}\n", "template of type \"Node\" has no name, skipped"},
        {"single word", "template\n{\nspeed 9\n}\n", "template without a type, skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A good object follows the bad declaration: it is read properly only if the skipped body
        // was consumed up to its own brace.
        Loaded object = load(c.declaration + "Node\n{\nspeed 1\n}\n");
        ASSERT_TRUE(object);
        EXPECT_EQ(asNode(object.get()).getSpeed(), 1);
        // The declaration must leave no half-registered template.
        EXPECT_EQ(manager()->getUserTypeCount(), 0u);
        const std::vector<std::string> lines = LogCapture::on(stderr);
        ASSERT_EQ(lines.size(), 1u);
        // Looks for part of the line, as the beginning of the message is not the point here.
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    }
}

TEST_F(ScriptManagerTest, DeepNestingIsCutWithOneError)
{
    std::string text;
    // Fifty levels past the limit, so that one error for the whole cut can be told from one error
    // per level.
    const int levels = ScriptManager::MaxDepth + 50;
    for (int i = 0; i < levels; ++i)
        text += "Node\n{\n";
    text += "speed 1\n";
    for (int i = 0; i < levels; ++i)
        text += "}\n";
    // Stands after the balanced braces: it is a top-level object only if the part cut off was
    // skipped to its end.
    text += "Node\n{\nspeed 8\n}\n";
    LogCapture log;
    Loaded object = load(text);
    ASSERT_TRUE(object);
    EXPECT_EQ(asNode(object.get()).getSpeed(), 8);
    EXPECT_EQ(LogCapture::on(stderr).size(), 1u);
}

namespace {
// The callbacks are plain function pointers without a place for test data, so they record into
// this shared list. The test empties it first.
std::vector<std::string> callbackLog;
std::uintptr_t createLight(const char* _name)
{
    callbackLog.push_back(std::string("create ") + _name);
    // A nonzero value stands for the outside object; it comes back as the handle in the parameter
    // callback, hence the "42" in the log.
    return 42;
}
std::uintptr_t createNothing(const char*)
{
    return 0;
}
void lightParameter(std::uintptr_t _handle, const char* _key, const char* _value)
{
    callbackLog.push_back(std::to_string(_handle) + " " + _key + "=" + _value);
}
} // namespace

TEST_F(ScriptManagerTest, CallbacksCreateOutsideObjectsAndReceiveTheirKeys)
{
    callbackLog.clear();
    LogCapture log;
    manager()->registerCreationCallback("Light", &createLight);
    manager()->registerParameterCallback("Light", &lightParameter);
    // Refused because the name is taken. The log below shows "create sun", so the first function
    // is still the one called.
    manager()->registerCreationCallback("Light", &createNothing);
    manager()->registerParameterCallback("Light", &lightParameter);
    const std::vector<std::string> warnings = {
        "A Creation Callback for object type \"Light\" Already exists.\n",
        "A Parameter Callback for object type \"Light\" Already exists.\n"};
    EXPECT_EQ(LogCapture::on(stdout), warnings);

    // The nested Node is read past and its speed does not reach the parameter callback, which sees
    // the color alone.
    std::istringstream in("{\ncolor 1 2 3\nNode\n{\nspeed 1\n}\n}\nnext\n");
    bool handled = false;
    tools::Scriptable* raw = nullptr;
    EXPECT_EQ(manager()->readScriptStatement(in, &raw, "Light sun", &handled), "");
    EXPECT_TRUE(handled);
    // The outside object is not a Scriptable, so the pointer stays null and handled is what
    // reports the success.
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(callbackLog, (std::vector<std::string>{"create sun", "42 color=1 2 3"}));
    EXPECT_EQ(manager()->readScriptStatement(in, &raw, ""), "next");

    // Without a callback the creation answers 0 and the parameter call false, the same as after
    // unregistering below.
    EXPECT_EQ(manager()->invokeCreationCallback("Sky", "x"), 0u);
    EXPECT_FALSE(manager()->invokeParameterCallback("Sky", 1, "a", "b"));
    manager()->unregisterCallbacks("Light");
    EXPECT_EQ(manager()->invokeCreationCallback("Light", "x"), 0u);
    EXPECT_FALSE(manager()->invokeParameterCallback("Light", 1, "a", "b"));
}

TEST_F(ScriptManagerTest, RegisterTypeReplacesEngineTypesButNotUserTypes)
{
    Counted::s_live = 0;
    manager()->registerType<Counted>("Thing");
    manager()->registerType<Counted>("Thing");
    // The second registration replaced the first and deleted its prototype.
    EXPECT_EQ(Counted::s_live, 1);
    manager()->registerType<Counted>("UserThing", true);
    manager()->registerType<Counted>("UserThing", true);
    // The second user prototype was refused and deleted, leaving one Thing and one UserThing.
    EXPECT_EQ(Counted::s_live, 2);
    // Node from the fixture and Thing.
    EXPECT_EQ(manager()->getEngineTypeCount(), 2u);
    EXPECT_EQ(manager()->getUserTypeCount(), 1u);
    // Destroyed within the test so that the count can be checked; TearDown calls the same function
    // once more.
    ScriptManager::destroyInstance();
    EXPECT_EQ(Counted::s_live, 0);
}

TEST_F(ScriptManagerTest, ClearForgetsUserTypesOnly)
{
    const std::string path = write("t.txt", "template Node enemy\n{\n}\n");
    // The file has no object of its own: the template comes in through the dependency, which also
    // records where it was defined.
    load("dependency \"" + path + "\"\n");
    ASSERT_EQ(manager()->getUserTypeCount(), 1u);
    manager()->clear();
    EXPECT_EQ(manager()->getUserTypeCount(), 0u);
    EXPECT_EQ(manager()->getEngineTypeCount(), 1u);
    EXPECT_TRUE(manager()->getAliases().empty());
    EXPECT_EQ(manager()->getDefinitionFile("enemy"), "");
    // Node still works after the clear, as it was registered by code and not by a script.
    Loaded object = load("Node\n{\nspeed 2\n}\n");
    EXPECT_EQ(asNode(object.get()).getSpeed(), 2);
}

namespace {

// Counts the objects released through the type's release function.
int g_released = 0;
// The function takes over the deletion completely: an object passed here has to be freed here.
void countAndDelete(tools::Scriptable* _object)
{
    ++g_released;
    delete _object;
}

} // namespace

TEST_F(ScriptManagerTest, TemplatesLeaveThroughTheirTypesReleaseFunction)
{
    // A type's release function frees what its objects hold without owning
    // it; the manager's own templates go the same way.
    manager()->registerReleaseFunction("Node", &countAndDelete);
    // The counter runs on through the test: 1 after the refused script template, 2 after the
    // refused offer, 3 after clear and 4 after the manager is destroyed.
    g_released = 0;
    load("template Node enemy\n{\n}\n");
    // A second template under the same name is refused, and released.
    EXPECT_EQ(load("template Node enemy\n{\nspeed 2\n}\n").get(), nullptr);
    EXPECT_EQ(g_released, 1);
    Node* offered = new Node();
    // The same name as the release function was registered under.
    offered->setTypeName("Node");
    // The manager takes the object even when it refuses it, so the test must not delete it.
    EXPECT_FALSE(manager()->registerTemplate("enemy", offered));
    EXPECT_EQ(g_released, 2);
    manager()->clear();
    EXPECT_EQ(g_released, 3);
    load("template Node boss\n{\n}\n");
    ScriptManager::destroyInstance();
    EXPECT_EQ(g_released, 4);
}

TEST_F(ScriptManagerTest, UnregisterTemplateHandsThePrototypeBack)
{
    Loaded prototype = load("template Node enemy\n{\n}\n");
    ASSERT_TRUE(manager()->ownsObject(prototype.get()));
    EXPECT_EQ(manager()->unregisterTemplate("enemy"), 1u);
    EXPECT_EQ(manager()->unregisterTemplate("enemy"), 0u);
    // From here on the Loaded pointer owns the prototype and deletes it at the end of the test.
    EXPECT_FALSE(manager()->ownsObject(prototype.get()));
    EXPECT_EQ(manager()->createUserObject("enemy"), nullptr);
}

TEST_F(ScriptManagerTest, DumpCountsUserAndEngineTypes)
{
    manager()->registerType<Counted>("Thing");
    LogCapture log;
    manager()->dump();
    std::string text;
    for (const std::string& line : LogCapture::on(stdout))
        text += line;
    const std::string stars(46, '*');
    // The two engine types are Node from the fixture and Thing. The output is compared as one
    // text, so how it is split into calls does not matter.
    EXPECT_EQ(text, stars + "\nScriptManager Content : \nUser Types : 0\nVelkO Types : 2\n" + stars + "\n\n");
}

TEST_F(ScriptManagerTest, UnreadableFileReportsAndReturnsNull)
{
    // A folder or a device never ends as a script: only regular files are
    // read, and what is there but is not one is said so.
    const std::pair<std::string, std::string> cases[] = {
        {(m_dir / "none.txt").string(), ""},
        {m_dir.string(), " : not a regular file"},
        {"/dev/zero", " : not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        LogCapture log;
        // A plain comparison with null suffices, as there is nothing to delete in these cases.
        EXPECT_EQ(manager()->loadScriptFile(path), nullptr);
        const std::vector<std::string> errors = {"Error while loading script file " + path + reason + "\n"};
        EXPECT_EQ(LogCapture::on(stderr), errors);
    }
}

TEST_F(ScriptManagerTest, UnknownKeysAndBlocksSurviveALoadAndSave)
{
    LogCapture log;
    Loaded object(manager()->loadScriptFile(std::string(ZMARA_TEST_DATA) + "/script_unknown.txt"));
    ASSERT_TRUE(object);
    std::ostringstream text;
    object->write(text);
    const fs::path saved = m_dir / "saved.txt";
    // write gives the text and saveIndented lays it out, so the file checked is the product of
    // both.
    ASSERT_TRUE(object->saveIndented(text.str(), saved.string()));
    EXPECT_EQ(readFile(saved), readFile(std::string(ZMARA_TEST_DATA) + "/script_unknown_saved.txt"));

    // Loading the saved file and saving again changes nothing.
    Loaded again(manager()->loadScriptFile(saved.string()));
    ASSERT_TRUE(again);
    std::ostringstream second;
    again->write(second);
    const fs::path resaved = m_dir / "resaved.txt";
    ASSERT_TRUE(again->saveIndented(second.str(), resaved.string()));
    // The first save may tidy the layout, but the second must give the same bytes; otherwise a
    // script would change a little with each save.
    EXPECT_EQ(readFile(resaved), readFile(saved));
}

namespace {

// A file that the test asks to be read, and what reading it must show.
struct IncludeCase {
    const char* what;
    // Writes the files into the folder; returns the file to load.
    std::string (*build)(const fs::path& _dir);
    int reads;     // bodies read: one per file
    int selfLines; // "depends on itself" lines
};

// A chain 20 files deep, each naming the next under the spellings that
// _spell gives.
template <int Depth>
std::string writeChain(const fs::path& _dir, std::vector<std::string> (*_spell)(const fs::path&, int))
{
    // Writes Depth + 1 files, f0 to f20 for a depth of 20. The last one has no dependencies and
    // ends the chain.
    for (int i = 0; i <= Depth; ++i) {
        std::string text;
        if (i < Depth)
            for (const std::string& name : _spell(_dir, i + 1))
                text += "dependency \"" + name + "\"\n";
        std::ofstream(_dir / ("f" + std::to_string(i) + ".txt"), std::ios::binary) << text << "Counter\n{\n}\n";
    }
    return (_dir / "f0.txt").string();
}

std::string chainFile(const fs::path& _dir, int _i)
{
    return (_dir / ("f" + std::to_string(_i) + ".txt")).string();
}

// A ring a -> b -> c -> a, each step named under 40 spellings.
std::string writeRing(const fs::path& _dir)
{
    // The folder has to exist for the "s/../" parts of the names to lead anywhere.
    fs::create_directories(_dir / "s");
    const char* names[] = {"a.txt", "b.txt", "c.txt"};
    for (int i = 0; i < 3; ++i) {
        std::string text;
        std::string prefix = _dir.string() + "/";
        for (int k = 0; k < 40; ++k) {
            text += "dependency \"" + prefix + names[(i + 1) % 3] + "\"\n";
            // Lengthens the path without changing the file it means: dir/b.txt, then
            // dir/s/../b.txt, then dir/s/.././b.txt.
            prefix += k % 2 ? "./" : "s/../";
        }
        std::ofstream(_dir / names[i], std::ios::binary) << text << "Counter\n{\n}\n";
    }
    return (_dir / "a.txt").string();
}

} // namespace

TEST_F(ScriptManagerTest, EachFileOfAnIncludeTreeIsReadOncePerLoad)
{
    manager()->registerType<ReadCounter>("Counter");
    // Reading a file again for each name would double the work at every level: two names over 20
    // levels make 2^20, or 1048576, reads of the last file. In the ring, repeated names of b and c
    // are passed over silently, while c's 40 names for a lead back to a file still being read and
    // give the 40 lines.
    const std::vector<IncludeCase> cases = {
        {"the same spelling twice, 20 deep",
         [](const fs::path& _dir) {
             return writeChain<20>(_dir, [](const fs::path& _d, int _i) {
                 return std::vector<std::string>{chainFile(_d, _i), chainFile(_d, _i)};
             });
         },
         21, 0},
        {"two spellings, 20 deep",
         [](const fs::path& _dir) {
             return writeChain<20>(_dir, [](const fs::path& _d, int _i) {
                 return std::vector<std::string>{chainFile(_d, _i), _d.string() + "/./f" + std::to_string(_i) + ".txt"};
             });
         },
         21, 0},
        {"a link and the file, 20 deep",
         [](const fs::path& _dir) {
             for (int i = 1; i <= 20; ++i)
                 fs::create_symlink(chainFile(_dir, i), _dir / ("l" + std::to_string(i) + ".txt"));
             return writeChain<20>(_dir, [](const fs::path& _d, int _i) {
                 return std::vector<std::string>{(_d / ("l" + std::to_string(_i) + ".txt")).string(),
                                                 chainFile(_d, _i)};
             });
         },
         21, 0},
        {"a ring of three, 40 spellings a step", &writeRing, 3, 40},
        {"a file naming itself once",
         [](const fs::path& _dir) {
             const std::string self = (_dir / "self.txt").string();
             std::ofstream(self, std::ios::binary) << "dependency \"" << self << "\"\nCounter\n{\n}\n";
             return self;
         },
         1, 1},
    };
    for (const IncludeCase& test : cases) {
        SCOPED_TRACE(test.what);
        // The position in the list gives each case its own folder, since several of them write
        // files of the same names.
        const fs::path dir = m_dir / std::to_string(&test - cases.data());
        fs::create_directories(dir);
        const std::string root = test.build(dir);
        // The second round shows that the record of files read lasts for one load: the counts must
        // be the same again.
        for (int load = 1; load <= 2; ++load) {
            ReadCounter::s_reads = 0;
            LogCapture log;
            Loaded object(manager()->loadScriptFile(root));
            ASSERT_TRUE(object);
            // Each file read once, in each load.
            ASSERT_EQ(ReadCounter::s_reads, test.reads) << "load " << load;
            const std::vector<std::string> errors = LogCapture::on(stderr);
            EXPECT_EQ(static_cast<int>(errors.size()), test.selfLines);
            for (const std::string& error : errors)
                EXPECT_NE(error.find(": it depends on itself, skipped"), std::string::npos) << error;
        }
    }
}

namespace {

// A type whose read throws while armed, as a user type may; the object it
// was read into is kept for the test to delete.
class ThrowingRead : public Node {
public:
    ThrowingRead* clone() const override { return new ThrowingRead(*this); }
    std::istream& read(std::istream& _in) override
    {
        if (s_armed) {
            // The exception leaves this object with no owner, so the list takes it over and the
            // test frees it later.
            s_thrown.emplace_back(this);
            throw std::runtime_error("read failed");
        }
        return Node::read(_in);
    }
    // Off by default, so the same type can throw in one load and read normally in the next.
    static inline bool s_armed = false;
    static inline std::vector<std::unique_ptr<ThrowingRead>> s_thrown;
};

} // namespace

TEST_F(ScriptManagerTest, ALoadThatThrowsLeavesTheNextLoadAsIfItHadNotHappened)
{
    manager()->registerType<ReadCounter>("Counter");
    manager()->registerType<ThrowingRead>("Throwing");
    const std::string dep = write("dep.txt", "Counter d\n{\n}\n");
    const std::string root = write("root.txt", "dependency \"" + dep + "\"\nThrowing t\n{\n}\n");
    const std::string other = write("other.txt", "dependency \"" + dep + "\"\nCounter o\n{\n}\n");
    // On a thread of its own, whose reading state ends with it.
    std::thread([&] {
        ReadCounter::s_reads = 0;
        ThrowingRead::s_armed = true;
        // The dependency is read before the exception, so the count stands at 1 and the file has
        // been noted as read when the load breaks off.
        EXPECT_THROW(manager()->loadScriptFile(root), std::runtime_error);
        // Throwing in blocks as deep as a load may go leaves no depth behind.
        for (int i = 0; i < ScriptManager::MaxDepth; ++i) {
            std::istringstream in("Throwing t\n{\n}\n");
            // If one level stayed behind each time, the depth would be used up by the end of this
            // loop and the loads below would be cut.
            EXPECT_THROW(manager()->loadScriptStream(in, "stream"), std::runtime_error);
        }
        ThrowingRead::s_armed = false;
        // Frees the objects collected from the throwing reads.
        ThrowingRead::s_thrown.clear();
        ASSERT_EQ(ReadCounter::s_reads, 1);

        // The next load reads the dependency again, and its own body.
        LogCapture log;
        Loaded object(manager()->loadScriptFile(other));
        EXPECT_TRUE(object);
        // The count was 1: the dependency adds one and the body of o another.
        EXPECT_EQ(ReadCounter::s_reads, 3) << "the dependency was not read again";
        // The file that threw loads now, its block read.
        Loaded again(manager()->loadScriptFile(root));
        ASSERT_TRUE(again);
        // Only the dependency adds to the count here, because ThrowingRead does not count its
        // reads.
        EXPECT_EQ(ReadCounter::s_reads, 4);
        // The message after the check is evaluated only on failure, when there is a first line to
        // show.
        EXPECT_EQ(LogCapture::lines().size(), 0u) << LogCapture::lines()[0].second;
    }).join();
}

TEST_F(ScriptManagerTest, FilesThatCannotBeReadWholeAreRefusedInOneLineAndTheLoadGoesOn)
{
    // Refused before any read: none of these is read to its end.
    std::vector<std::string> paths = testsupport::kernelFiles();
    // A file far larger than memory, sparse: it takes no disk.
    const std::string huge = write("huge.txt", "x");
    std::error_code error;
    // Asks for 4 TiB. A file system that does not allow such a size sets the error, and the case
    // is left out.
    fs::resize_file(huge, std::uintmax_t(4) << 40, error);
    if (!error)
        paths.push_back(huge);
    // Past what a script reader takes (64 MiB), far below what it can read.
    const std::string large = write("large.txt", "x");
    // One byte over the limit: 64 * 1048576 + 1 = 67108865.
    fs::resize_file(large, (std::uintmax_t(64) << 20) + 1, error);
    if (!error)
        paths.push_back(large);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        {
            LogCapture log;
            EXPECT_EQ(manager()->loadScriptFile(path), nullptr);
            const std::vector<std::string> errors = LogCapture::on(stderr);
            ASSERT_EQ(errors.size(), 1u);
            // Just the beginning is compared, because the reason after the path differs from file
            // to file.
            EXPECT_EQ(errors[0].rfind("Error while loading script file " + path + " : ", 0), 0u) << errors[0];
        }
        // Named as a dependency: said, and the file that names it loads.
        LogCapture log;
        Loaded object = load("dependency \"" + path + "\"\nNode n\n{\nspeed 3\n}\n");
        ASSERT_TRUE(object);
        EXPECT_EQ(asNode(object.get()).getSpeed(), 3);
        EXPECT_EQ(LogCapture::on(stderr).size(), 1u);
        // The refused file stays among the dependencies, like a missing one.
        EXPECT_EQ(object->getDependencies(), std::set<std::string>{path});
    }
}

TEST_F(ScriptManagerTest, AFileCutBeforeItsFirstBraceSaysSoLikeOneCutInsideABlock)
{
    struct Case {
        const char* text;
        const char* line; // on standard error, or null
        int speed;        // of the object returned, -1 for none
    };
    // A known type at the end of the file with no brace after it is an object cut short, and the
    // line names its engine type, also for a template. "Glow hero" and "speed 3" could be ordinary
    // lines, so nothing is said about them.
    const Case cases[] = {
        {"Node", "Error while loading Node : unexpected end of file\n", -1},
        {"Node hero\n", "Error while loading Node : unexpected end of file\n", -1},
        {"Node hero\n\n  // nothing more\n", "Error while loading Node : unexpected end of file\n", -1},
        {"template Node t", "Error while loading Node : unexpected end of file\n", -1},
        {"Node a\n{\nspeed 2\n}\nNode b", "Error while loading Node : unexpected end of file\n", 2},
        {"Node a\n{\nspeed 2\n}\n", nullptr, 2},
        {"Glow hero\n", nullptr, -1},
        {"speed 3\n", nullptr, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        LogCapture log;
        Loaded object = load(test.text);
        // A load without a result counts as -1, so both outcomes fit one comparison.
        EXPECT_EQ(object ? asNode(object.get()).getSpeed() : -1, test.speed);
        EXPECT_EQ(LogCapture::on(stderr), test.line ? std::vector<std::string>{test.line} : std::vector<std::string>{});
        // Drops templates a case may have declared, so that the words of the next one mean the
        // same as in a new manager.
        manager()->clear();
    }
}

TEST_F(ScriptManagerTest, AChainOf20000FilesIsReadSixtyFourDeepAndCutInOneLine)
{
    manager()->registerType<ReadCounter>("Counter");
    // Far more files than the limit, so that a loader following the whole chain would nest 20000
    // loads.
    constexpr int kFiles = 20000;
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(chainFile(m_dir, i), std::ios::binary)
            << "dependency \"" << chainFile(m_dir, i + 1) << "\"\nCounter\n{\n}\n";
    ReadCounter::s_reads = 0;
    LogCapture log;
    Loaded object(manager()->loadScriptFile(chainFile(m_dir, 0)));
    ASSERT_TRUE(object);
    // Files f0 to f63 make the 64, and their bodies are still read although the chain below them
    // was cut.
    EXPECT_EQ(ReadCounter::s_reads, 64);
    // f64 is the first file past the limit. The one message names it, and the levels above add
    // none of their own.
    const std::vector<std::string> expected = {"Error while loading script file " + chainFile(m_dir, 64) +
                                               " : included more than 64 files deep, skipped\n"};
    EXPECT_EQ(LogCapture::on(stderr), expected);
}
