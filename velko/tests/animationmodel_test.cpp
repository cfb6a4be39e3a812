/*
 * Checks how a model collects sets of animation names under keys. Names arrive by several ways: a
 * body stream, a whole file, single parameters, direct edits and the script manager; the tests
 * compare the resulting map with an expected one. Beside the map runs a name count that follows
 * the names read from text, repeats included, so it can differ from the number of names held.
 */
#include "velko/graphic/animation/basics/animationmodel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "utils/scriptmanager.h"
#include "velko/graphic/animation/basics/animation.h"

namespace {

// A scratch folder for model files; no display is needed here.
class TempDir {
public:
    // The process id keeps test runs going on side by side in separate folders. Two objects in one
    // process would share a folder, and the first one destroyed would empty it for the other.
    TempDir()
        : m_path(std::filesystem::temp_directory_path() / ("velko_model_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string path(const std::string& _name) const { return (m_path / _name).string(); }
    std::string write(const std::string& _name, const std::string& _text) const
    {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps the line endings as given.
        std::ofstream(path(_name), std::ios::binary) << _text;
        return path(_name);
    }

private:
    std::filesystem::path m_path;
};
using Names = std::set<std::string>;
using Map = velko::AnimationModel::AnimationMap;

TEST(AnimationModelTest, BodyLines)
{
    struct Case {
        const char* name;
        const char* body;
        Map map;
        int count;
    };
    // Names are parted by spaces, and tabs are cut only at their ends, so "a\tb" stays one name.
    // "walk w2 w1 w2" counts 3 but holds 2. A key without names makes no entry. Comments are cut
    // before the closing brace is looked for, so "} // end" ends the body and "after z" is not
    // read.
    const Case cases[] = {
        {"duplicates counted", "walk w2 w1 w2\n}\n", {{"walk", {"w1", "w2"}}}, 3},
        {"key alone", "idle\n}\n", {}, 0},
        {"same key merges", "run a\nrun b c\n}\n", {{"run", {"a", "b", "c"}}}, 3},
        {"extra blanks", "  jump   x  \t y   \n}\n", {{"jump", {"x", "y"}}}, 2},
        {"comments cut", "hit h1 // h2\n} // end\nafter z\n", {{"hit", {"h1"}}}, 1},
        {"truncated keeps names", "fall f1\nfall f2", {{"fall", {"f1", "f2"}}}, 2},
        {"tabs only trimmed at the ends of a name", "k a\tb \t c\t\t d\n}\n", {{"k", {"a\tb", "c", "d"}}}, 3},
        {"key then blanks only", "k \t \n}\n", {}, 0},
        {"carriage return and form feed", "k a \f\r\n}\n", {{"k", {"a"}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velko::AnimationModel model;
        std::istringstream in(c.body);
        velko::parseAnimationModelBody(in, model);
        EXPECT_EQ(model.getAnimationMap(), c.map);
        EXPECT_EQ(model.getNameCount(), c.count);
        // This holds for a body without its closing brace and for one without names too.
        EXPECT_TRUE(model.isLoaded());
    }
}

TEST(AnimationModelTest, LongBodyLineKeepsEveryName)
{
    // 200,000 names on one line, some twice, with runs of blanks and tabs.
    std::string line = "walk ";
    Names expected;
    int count = 0;
    // The names n0 to n49999 come round a second time, so the count reaches 200,000 while the set
    // holds 150,000.
    for (int i = 0; i < 200000; ++i) {
        const std::string name = "n" + std::to_string(i % 150000);
        expected.insert(name);
        ++count;
        line += name + (i % 4 == 0 ? "  \t " : " ");
    }
    velko::AnimationModel model;
    std::istringstream in(line + "\n}\n");
    velko::parseAnimationModelBody(in, model);
    EXPECT_EQ(model.getAnimationNames("walk"), expected);
    EXPECT_EQ(model.getAnimationMap().size(), 1u);
    EXPECT_EQ(model.getNameCount(), count);

    velko::AnimationModel byParameter;
    // Dropping the 5 characters of "walk " leaves the names alone, as a parameter's value. Both
    // ways must split them alike.
    byParameter.setParameter("walk", line.substr(5));
    EXPECT_EQ(byParameter.getAnimationMap(), model.getAnimationMap());
    EXPECT_EQ(byParameter.getNameCount(), count);
    byParameter.setParameter("blank", " \t ");
    EXPECT_EQ(byParameter.getAnimationMap().count("blank"), 0u);
    EXPECT_EQ(byParameter.getNameCount(), count);
}

TEST(AnimationModelTest, ModelFiles)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* text;
        const char* model;
        Map map;
        const char* output;
    };
    // Two models in one file merge their entries, and the later name wins. Without the brace the
    // entries are dropped but the name stays; the reported line, 1, is that of the header counted
    // from zero.
    const Case cases[] = {
        {"one model", "// models\nAnimationModel hero\n{\nwalk walk_right walk_left\nidle idle_a\n}\n", "hero",
         {{"idle", {"idle_a"}}, {"walk", {"walk_left", "walk_right"}}}, ""},
        {"two models feed one object", "AnimationModel a\n{\nk x\n}\nAnimationModel b\n{\nk y\n}\n", "b",
         {{"k", {"x", "y"}}}, ""},
        {"missing brace", "\nAnimationModel bad\nwalk w\n}\n", "bad", {},
         "Error while parsing AnimationModel, missing { at 1 in "},
        {"no name", "AnimationModel\n{\nk v\n}\n", "", {{"k", {"v"}}}, ""},
        {"truncated", "AnimationModel cut\n{\nk v\n", "cut", {{"k", {"v"}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("m.txt", c.text);
        // Only the constructor runs under capture, and the capture is taken back before the next
        // case, because GoogleTest allows one stdout capture at a time.
        testing::internal::CaptureStdout();
        velko::AnimationModel model(path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(model.isLoaded());
        EXPECT_EQ(model.getName(), c.model);
        EXPECT_EQ(model.getAnimationMap(), c.map);
        if (*c.output) {
            EXPECT_NE(out.find(std::string(c.output) + path), std::string::npos) << out;
        }
    }
    // Loaded tells that the file could be read, not that it was well formed: the case without a
    // brace above counts as loaded, a missing file does not.
    velko::AnimationModel absent(dir.path("none.txt"));
    EXPECT_FALSE(absent.isLoaded());
}

TEST(AnimationModelTest, ParametersAndEditing)
{
    velko::AnimationModel model;
    testing::internal::CaptureStdout();
    // The type word as key sets the model's name and prints a line; it makes no entry in the map.
    model.setParameter("AnimationModel", "boss");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Create AnimationModel boss\n");
    EXPECT_EQ(model.getName(), "boss");
    model.setParameter("jump", "a b");
    model.setParameter("", "ignored");
    EXPECT_EQ(model.getAnimationNames("jump"), Names({"a", "b"}));
    EXPECT_EQ(model.getNameCount(), 2);
    EXPECT_TRUE(model.getUnknownParameters().empty());

    // Asking for an unknown key gives an empty set and must not insert the key, as a map's
    // operator[] would.
    EXPECT_EQ(model.getAnimationNames("absent"), Names());
    EXPECT_EQ(model.getAnimationMap().count("absent"), 0u);

    EXPECT_TRUE(model.addAnimationName("run", "run_b"));
    // Added second but sorted first, which the check on begin() below relies on. The return value
    // tells whether the name was new; an empty name is refused.
    EXPECT_TRUE(model.addAnimationName("run", "run_a"));
    EXPECT_FALSE(model.addAnimationName("run", "run_a"));
    EXPECT_FALSE(model.addAnimationName("run", ""));
    EXPECT_EQ(*model.getAnimationNames("run").begin(), "run_a");
    velko::Animation animation;
    animation.setName("fly");
    EXPECT_TRUE(model.addAnimation("air", &animation));
    EXPECT_FALSE(model.addAnimation("air", nullptr));
    // First means first in key order: "air" comes before "jump" and "run", though it was added
    // last.
    EXPECT_EQ(model.getFirstAnimationNames(), Names({"fly"}));
    // Still the 2 names of "a b": names added by edits are not counted, while removing a counted
    // one lowers the count.
    EXPECT_EQ(model.getNameCount(), 2);

    EXPECT_TRUE(model.removeAnimationName("jump", "a"));
    EXPECT_EQ(model.getNameCount(), 1);
    EXPECT_FALSE(model.removeAnimationName("jump", "zz"));
    // The key stays as long as "b" is left under it.
    EXPECT_EQ(model.getAnimationMap().count("jump"), 1u);
    EXPECT_TRUE(model.removeAnimationName("jump", "b"));
    EXPECT_FALSE(model.removeAnimationName("jump", "zz"));
    EXPECT_EQ(model.getAnimationMap().count("jump"), 0u);

    std::unique_ptr<velko::AnimationModel> copy(model.clone());
    EXPECT_EQ(copy->getAnimationMap(), model.getAnimationMap());
    EXPECT_EQ(copy->getName(), "boss");
    EXPECT_EQ(copy->getNameCount(), model.getNameCount());
    std::ostringstream written;
    copy->write(written);
    EXPECT_EQ(written.str(), "");
}

TEST(AnimationModelTest, ReadThroughTheScriptManager)
{
    ScriptManager* manager = ScriptManager::getInstance();
    // The manager can make an object for the word "AnimationModel" only after the type is
    // registered under it.
    manager->registerType<velko::AnimationModel>("AnimationModel");
    std::istringstream in("AnimationModel hero\n{\n  walk w2 w1 // comment\n  idle i\n}\n");
    testing::internal::CaptureStdout();
    std::unique_ptr<tools::Scriptable> object(manager->loadScriptStream(in, "hero.script"));
    testing::internal::GetCapturedStdout();
    auto* model = dynamic_cast<velko::AnimationModel*>(object.get());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->getName(), "hero");
    EXPECT_EQ(model->getAnimationMap(), (Map{{"idle", {"i"}}, {"walk", {"w1", "w2"}}}));
    EXPECT_TRUE(model->isLoaded());
    // If the manager owns the object too, the pointer has to let go before the manager is
    // destroyed, or the object would be deleted twice.
    if (manager->ownsObject(object.get()))
        object.release();
    ScriptManager::destroyInstance();
}

} // namespace
