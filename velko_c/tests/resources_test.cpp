/*
 * Tests the flat functions that load, find, register and unload images, animations, sound buffers,
 * musics and fonts, along with resource groups declared for later loading and the global resource
 * scale. The tests write small files into a temporary directory, load them under a key into the
 * shared data manager and look them up again. How strictly a lookup respects the group depends on
 * the kind of resource: an image is found under a group it was not loaded into, whereas a font is
 * not.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>

#include "../../velko/tests/resourcetesthelpers.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/resources/datamanager.h"
#include "velko_c/resources.h"

namespace {

using resourcetest::LogCapture;
using resourcetest::TempDir;

// Declares the name "walk" inside the text and refers to f0.png by a bare name, so a test has to
// create that image beside the file before loading.
const char* const kWalk = "Animation walk\n{\nFrames 1\n{\nf0.png -1 -1 -1 100\n}\n}\n";

class FlatResources : public ::testing::Test {
protected:
    // Runs before dir is destroyed, so the resources are released while their files still exist.
    // It also clears the keys and the scale for the next test.
    void TearDown() override
    {
        velko::DataManager::releaseInstance();
        velko::SFMLManager::destroyInstance();
    }
    TempDir dir;
};

TEST_F(FlatResources, ImagesByKeyWhateverTheGroup)
{
    const std::string ship = dir.image("ship.png", 4, 4, sf::Color::Red);
    const std::string other = dir.image("other.png", 8, 8, sf::Color::Blue);
    imageLoad("ship", ship.c_str(), nullptr);
    // This handle is held to the end of the test, both to compare identities after the second load
    // and to outlast the unload.
    const velko::ResourcePtr first = imageGet("ship");
    ASSERT_TRUE(first.get());
    const struct {
        const char* group;
        bool found;
    } groups[] = {{nullptr, true}, {"General", true}, {"Level", true}, {"", true}};
    // The image was loaded with a null group, yet a different group and an empty one must find it
    // too.
    for (const auto& g : groups)
        EXPECT_EQ(static_cast<bool>(imageGetInGroup("ship", g.group).get()), g.found) << (g.group ? g.group : "null");

    // A second load under the same key keeps the first image.
    imageLoad("ship", other.c_str(), "Level");
    EXPECT_EQ(imageGet("ship").get(), first.get());

    // An image registered under a new key belongs to no group.
    imageRegister("alias", first);
    EXPECT_FALSE(imageGet("alias").get());

    // The result tells whether the key was there, so the same call answers false the second time.
    EXPECT_TRUE(imageUnload("ship"));
    EXPECT_FALSE(imageGet("ship").get());
    EXPECT_FALSE(imageUnload("ship"));
    EXPECT_TRUE(first.get()); // the caller's handle keeps it alive
}

TEST_F(FlatResources, MissingImageSaysSoOnce)
{
    const std::string missing = dir.path("nowhere.png");
    // Must exist before the load, since the message is written during it. The text is compared
    // whole, so a repeated message would fail the test.
    LogCapture log;
    imageLoad("gone", missing.c_str(), nullptr);
    EXPECT_EQ(LogCapture::text(), "Unable to load image " + missing + "\n");
    EXPECT_FALSE(imageGet("gone").get());
}

TEST_F(FlatResources, AnimationsByTheirDeclaredName)
{
    dir.image("f0.png", 2, 2);
    const std::string path = dir.write("walk.anm", kWalk);
    animationLoad(path.c_str(), nullptr);
    velko::Animation* walk = animationGet("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getName(), "walk");
    // The path is not a key: the name comes from the file's contents.
    EXPECT_EQ(animationGet(path.c_str()), nullptr);

    // Handed over to animationRegister and not deleted by the test.
    velko::Animation* registered = new velko::Animation();
    animationRegister("made", registered);
    // A loaded animation is found whatever group is asked for. A registered one has no group, so a
    // null or empty group finds it and "General" does not.
    const struct {
        const char* key;
        const char* group;
        velko::Animation* expected;
    } lookups[] = {
        {"walk", nullptr, walk},   {"walk", "General", walk},  {"walk", "Elsewhere", walk},
        {"made", nullptr, registered}, {"made", "", registered}, {"made", "General", nullptr},
        {"none", nullptr, nullptr},
    };
    for (const auto& l : lookups)
        EXPECT_EQ(animationGetInGroup(l.key, l.group), l.expected) << l.key << " " << (l.group ? l.group : "null");
    EXPECT_EQ(animationGet("made"), registered);

    // From here on walk is not used again, as the unload may have ended the object it points to.
    animationUnload("walk");
    EXPECT_EQ(animationGet("walk"), nullptr);

    LogCapture log;
    const std::string missing = dir.path("missing.anm");
    animationLoad(missing.c_str(), nullptr);
    // Searches within the captured text instead of comparing it whole, so other output around the
    // message is accepted.
    EXPECT_NE(LogCapture::text().find("Unable to load animation " + missing), std::string::npos);
}

TEST_F(FlatResources, SoundBuffersAndMusics)
{
    const std::string beep = dir.wav("beep.wav");
    const std::string longer = dir.wav("long.wav", 22050);
    soundBufferLoad("beep", beep.c_str(), nullptr);
    sf::SoundBuffer* buffer = soundBufferGet("beep");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(soundBufferGetInGroup("beep", "Level"), buffer);
    // The key is taken, so this load has no effect. The two files differ in length to prove it:
    // the count below stays at 2205 and does not become 22050.
    soundBufferLoad("beep", longer.c_str(), nullptr);
    EXPECT_EQ(soundBufferGet("beep"), buffer);
    EXPECT_EQ(buffer->getSampleCount(), 2205u);

    musicLoad("theme", longer.c_str(), "Menu");
    sf::Music* theme = musicGet("theme");
    ASSERT_NE(theme, nullptr);
    // Loaded into "Menu" but found with a null group: like images, musics are not tied to the
    // group they were loaded with.
    EXPECT_EQ(musicGetInGroup("theme", nullptr), theme);
    EXPECT_NEAR(theme->getDuration().asSeconds(), 1.0f, 0.01f);

    // The file exists but cannot be decoded, and its key must stay empty.
    soundBufferLoad("broken", dir.write("broken.wav", "not a sound").c_str(), nullptr);
    EXPECT_EQ(soundBufferGet("broken"), nullptr);

    soundBufferUnload("beep");
    musicUnload("theme");
    // Unloading a key that was not loaded must pass without harm.
    soundBufferUnload("never");
    EXPECT_EQ(soundBufferGet("beep"), nullptr);
    EXPECT_EQ(musicGet("theme"), nullptr);
}

TEST_F(FlatResources, FontsMatchTheirGroupExactly)
{
    if (!std::filesystem::exists(resourcetest::systemFont()))
        GTEST_SKIP() << "no font";
    // Both keys use the same font file, so the group is the one thing that decides the lookups
    // below. A null group counts as "General" on loading and on lookup, which hides "level" from a
    // lookup with null.
    fontLoad("sans", resourcetest::systemFont(), nullptr);
    fontLoad("level", resourcetest::systemFont(), "Level");
    const struct {
        const char* key;
        const char* group;
        bool found;
    } lookups[] = {
        {"sans", nullptr, true},   {"sans", "General", true}, {"sans", "Level", false},
        {"level", "Level", true},  {"level", nullptr, false},
    };
    for (const auto& l : lookups)
        EXPECT_EQ(fontGetInGroup(l.key, l.group) != nullptr, l.found) << l.key << " " << (l.group ? l.group : "null");
    EXPECT_NE(fontGet("sans"), nullptr);

    fontRegister("mine", new sf::Font());
    // A registered font carries no group, and with exact matching the default lookup does not find
    // it.
    EXPECT_EQ(fontGet("mine"), nullptr);
    fontUnload("sans");
    EXPECT_EQ(fontGet("sans"), nullptr);
}

TEST_F(FlatResources, DeclaredGroupsLoadOnDemand)
{
    const std::string path = dir.image("pics/a.png", 2, 2);
    dir.image("pics/b.png", 2, 2);
    dir.write("pics/notes.txt", "not an image");
    const std::string sound = dir.wav("pics/c.wav");

    // Adding an entry records the key, path and group without loading; the file is read by
    // resourceGroupLoad. A null kind there does not restrict the load, while "image" or "sound"
    // picks out one kind.
    resourceGroupAddEntry("image", "decl", path.c_str(), "Level");
    EXPECT_FALSE(imageGet("decl").get());
    resourceGroupLoad("Level", nullptr);
    EXPECT_TRUE(imageGet("decl").get());
    resourceGroupUnload("Level", "image");
    EXPECT_FALSE(imageGet("decl").get());

    // The same directory is declared twice, once per kind. Files become keys by their name without
    // the directory, and notes.txt is passed over because it is not an image.
    imageAddDirectory(dir.path("pics/").c_str(), nullptr, "Dir");
    soundBufferAddDirectory(dir.path("pics/").c_str(), nullptr, "Dir");
    resourceGroupLoad("Dir", "image");
    EXPECT_TRUE(imageGet("a.png").get());
    EXPECT_TRUE(imageGet("b.png").get());
    EXPECT_FALSE(imageGet("notes.txt").get());
    // Declared but still absent, because the group was loaded for images alone.
    EXPECT_EQ(soundBufferGet("c.wav"), nullptr);
    resourceGroupLoad("Dir", "sound");
    EXPECT_NE(soundBufferGet("c.wav"), nullptr);

    EXPECT_FALSE(resourcesLoadConfig(dir.path("missing.cfg").c_str()));
    EXPECT_EQ(resourcesGetManager(), velko::DataManager::getInstance());
}

TEST_F(FlatResources, Scale)
{
    EXPECT_FLOAT_EQ(resourcesGetScale().getX(), 1.0f);
    EXPECT_FLOAT_EQ(resourcesGetScale().getY(), 1.0f);
    resourcesSetScale(velkp::Vector2<float>(2.0f, 0.5f));
    EXPECT_FLOAT_EQ(resourcesGetScale().getX(), 2.0f);
    EXPECT_FLOAT_EQ(resourcesGetScale().getY(), 0.5f);

    // The scale is worked out from this resolution, so it has to be set before the table runs. If
    // it fails, the assertion stops the test.
    ASSERT_TRUE(velko::SFMLManager::getInstance()->setResolution(1920, 1080, false, 32, {sf::VideoMode(1920, 1080, 32)},
                                                                 sf::VideoMode(1920, 1080, 32)));
    // Each axis is the resolution divided by the given size, with the fraction dropped: 1080 / 480
    // = 2.25 gives 2 and 1920 / 700 = 2.74 gives 2. A size beyond the resolution gives 0, as 1920
    // / 4000 does, and that 0 is stored as it is.
    const struct {
        float width, height, x, y;
    } cases[] = {
        {640, 480, 3, 2},
        {1920, 1080, 1, 1},
        {4000, 540, 0, 2},
        {700, 1000, 2, 1},
    };
    for (const auto& c : cases) {
        resourcesSetScaleFromResolution(velkp::Vector2<float>(c.width, c.height));
        EXPECT_FLOAT_EQ(resourcesGetScale().getX(), c.x) << c.width;
        EXPECT_FLOAT_EQ(resourcesGetScale().getY(), c.y) << c.height;
    }
}

} // namespace
