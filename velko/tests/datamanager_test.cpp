/*
 * Checks the catalogue that keeps images, animations, sounds, music and fonts by name, and the
 * groups they belong to. Two records matter throughout: declarations say what a group would load,
 * and registrations, kept both from group to names and from name to group, decide what the getters
 * hand out. Names are shared between kinds, so some tests register an image's name through a
 * sound. Background loads end in a recording queue, and the test does the worker's part itself.
 * Unloaded animations and music live on until deleteUnloadedResources() ends the frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>

#include "resourcetesthelpers.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/image.h"
#include "platform/system.h"
#include "velko/resources/datamanager.h"

using namespace velko;
using resourcetest::LogCapture;
using resourcetest::RecordingQueue;
using resourcetest::TempDir;

namespace {

// Sets a flag of the test when it is destroyed, which tells a deletion from a mere removal from
// the catalogue. The flag has to outlive the image.
class TrackedImage : public Image {
public:
    TrackedImage(const std::string& _name, bool* _destroyed) : Image(_name, _name), m_destroyed(_destroyed) {}
    ~TrackedImage() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

class TrackedAnimation : public Animation {
public:
    explicit TrackedAnimation(bool* _destroyed) : m_destroyed(_destroyed) {}
    ~TrackedAnimation() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Appends its name to a list when deleted.
class OrderedAnimation : public Animation {
public:
    OrderedAnimation(std::string _name, std::vector<std::string>* _deleted)
        : m_name(std::move(_name)), m_deleted(_deleted)
    {
    }
    ~OrderedAnimation() override { m_deleted->push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>* m_deleted;
};

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager = DataManager::getInstance();
        RecordingQueue::install();
    }
    // Goes in the reverse order of SetUp, the queue before the manager. The window manager is
    // destroyed too, since the scale test changes its resolution.
    void TearDown() override
    {
        RecordingQueue::uninstall();
        DataManager::releaseInstance();
        SFMLManager::destroyInstance();
    }

    // Names registered under _group, in registration order.
    std::vector<std::string> registered(const std::string& _group) const
    {
        std::vector<std::string> names;
        // Pairs with the same group keep the order in which they were inserted, so the order of
        // the returned names is the order of registration.
        auto range = m_manager->getGroupMapping().equal_range(_group);
        for (auto pair = range.first; pair != range.second; ++pair)
            names.push_back(pair->second);
        return names;
    }

    std::string groupOf(const std::string& _name) const
    {
        auto found = m_manager->getInvGroupMapping().find(_name);
        return found == m_manager->getInvGroupMapping().end() ? "<none>" : found->second;
    }

    DataManager* m_manager = nullptr;
    TempDir m_dir;
};

} // namespace

// Kinds are taken in the order of their texts: anim, font, image, mesh, music, sound. Within a
// kind the order of declaration holds, so i2 comes before i1. The animation's file is missing and
// leaves a log line but no registration, and the kind mesh loads nothing.
TEST_F(DataManagerTest, GroupWithoutKindLoadsByKindTextThenDeclarationOrder)
{
    m_manager->addToGroup("sound", "s1", m_dir.wav("s1.wav"), "g");
    m_manager->addToGroup("image", "i2", m_dir.image("i2.png", 2, 2), "g");
    m_manager->addToGroup("anim", m_dir.path("none.anm"), m_dir.path("none.anm"), "g");
    m_manager->addToGroup("music", "m1", m_dir.wav("m1.wav"), "g");
    m_manager->addToGroup("image", "i1", m_dir.image("i1.png", 2, 2), "g");
    m_manager->addToGroup("font", "f1", resourcetest::systemFont(), "g");
    m_manager->addToGroup("mesh", "x", "x", "g");
    LogCapture log;
    m_manager->loadGroup("g", "");
    EXPECT_EQ(registered("g"), (std::vector<std::string>{"f1", "i2", "i1", "m1", "s1"}));
    EXPECT_EQ(LogCapture::text(), "Unable to load animation " + m_dir.path("none.anm") + "\n");
    EXPECT_NE(m_manager->getFont("f1", "g"), nullptr);
    EXPECT_NE(m_manager->getMusic("m1", "g"), nullptr);
    EXPECT_NE(m_manager->getSound("s1", "g"), nullptr);
    EXPECT_EQ(resourceToImage(m_manager->getImage("i1", "g"))->getSize(), sf::Vector2u(2, 2));

    m_manager->unloadGroup("g", "");
    EXPECT_TRUE(registered("g").empty());
    EXPECT_TRUE(m_manager->getInvGroupMapping().empty());
    EXPECT_EQ(m_manager->getImageCount(), 0u);
    EXPECT_EQ(m_manager->getSound("s1", "g"), nullptr);
    // Declarations stay: the group loads again.
    m_manager->loadGroup("g", "image");
    EXPECT_EQ(registered("g"), (std::vector<std::string>{"i2", "i1"}));
}

// A kind narrows the load when the group has an entry of that kind. g declares no music, so asking
// for music loads the whole group, just as an empty or an unknown kind does.
TEST_F(DataManagerTest, KindSelectionFallsBackToTheWholeGroup)
{
    struct Case {
        const char* kind;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {"sound", {"s"}},
        {"music", {"s", "t"}},
        {"", {"s", "t"}},
        {"nonsense", {"s", "t"}},
    };
    for (const Case& test : cases) {
        DataManager::releaseInstance();
        m_manager = DataManager::getInstance();
        m_manager->addToGroup("sound", "s", m_dir.wav("s.wav"), "g");
        m_manager->addToGroup("font", "t", resourcetest::systemFont(), "g");
        m_manager->loadGroup("g", test.kind);
        std::vector<std::string> names = registered("g");
        // Sorted, as a whole-group load registers the font t before the sound s.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, test.loaded) << "kind '" << test.kind << "'";
    }
    m_manager->loadGroup("undeclared", "");
    m_manager->unloadGroup("undeclared", "");
    EXPECT_EQ(m_manager->getGroups()->count("undeclared"), 0u);
}

// The mapping from group to names can hold the same pair twice, while the one from name to group
// holds a single entry.
TEST_F(DataManagerTest, TwiceDeclaredEntryRegistersTwiceAndUnregistersOnePairAtATime)
{
    std::string path = m_dir.wav("s.wav");
    m_manager->addToGroup("sound", "s", path, "g");
    m_manager->addToGroup("sound", "s", path, "g");
    m_manager->loadGroup("g", "sound");
    EXPECT_EQ(registered("g"), (std::vector<std::string>{"s", "s"}));
    // Refused because the name is taken, yet the pair is added under other; the name itself still
    // belongs to g.
    EXPECT_FALSE(m_manager->loadSound("s", path, "other"));
    EXPECT_EQ(groupOf("s"), "g");
    EXPECT_EQ(registered("other"), (std::vector<std::string>{"s"}));

    // The inverse entry tells which group to take the pair from. The first call removes one of the
    // two pairs and that entry; the second no longer finds a group and changes nothing.
    m_manager->removeGroupMapping("s");
    EXPECT_EQ(registered("g"), (std::vector<std::string>{"s"}));
    EXPECT_EQ(groupOf("s"), "<none>");
    m_manager->removeGroupMapping("s");
    EXPECT_EQ(registered("g"), (std::vector<std::string>{"s"}));
}

// How strict a getter is depends on the kind. A font must be registered in the group asked for. A
// sound needs a registration, but the group may differ. An unregistered animation is found with an
// empty group name and not with General. An image, sound or font that was added directly has no
// registration and is not handed out.
TEST_F(DataManagerTest, GettersApplyTheirRegistrationRule)
{
    ASSERT_TRUE(m_manager->loadFont("f", resourcetest::systemFont(), "menu"));
    ASSERT_TRUE(m_manager->loadSound("s", m_dir.wav("s.wav"), "menu"));
    Animation* walk = new Animation();
    ASSERT_TRUE(m_manager->addAnimation("walk", walk));
    ASSERT_TRUE(m_manager->addImage("x", new Image("x", "x.png")));
    ASSERT_TRUE(m_manager->addSound("y", new sf::SoundBuffer()));
    ASSERT_TRUE(m_manager->addFont("z", new sf::Font()));

    EXPECT_NE(m_manager->getFont("f", "menu"), nullptr);
    EXPECT_EQ(m_manager->getFont("f", "General"), nullptr);
    EXPECT_NE(m_manager->getSound("s", "General"), nullptr);
    EXPECT_EQ(m_manager->getAnimation("walk", ""), walk);
    EXPECT_EQ(m_manager->getAnimation("walk", "General"), nullptr);
    EXPECT_EQ(m_manager->getImage("x", "General").get(), nullptr);
    EXPECT_EQ(m_manager->getSound("y", "General"), nullptr);
    EXPECT_EQ(m_manager->getFont("z", ""), nullptr);
    EXPECT_EQ(m_manager->getMusic("f", "menu"), nullptr);

    std::map<std::string, ResourcePtr> images = m_manager->getImages("menu");
    // Checked first, because the operator[] below would itself insert a null entry for a missing
    // key. The two entries are the font f and the sound s: names of the group are listed even if
    // no image belongs to them.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images["f"].get(), nullptr);
}

// What becomes of a refused object depends on the kind: the manager deletes the image, so the
// caller must not touch it again, while the sound buffer stays with the caller and can even be a
// local.
TEST_F(DataManagerTest, TakenNamesKeepTheFirstObject)
{
    bool destroyed = false;
    ASSERT_TRUE(m_manager->addImage("x", new Image("x", "x.png")));
    EXPECT_FALSE(m_manager->addImage("x", new TrackedImage("x", &destroyed)));
    EXPECT_TRUE(destroyed);

    sf::SoundBuffer* first = new sf::SoundBuffer();
    ASSERT_TRUE(m_manager->addSound("s", first));
    sf::SoundBuffer second;
    EXPECT_FALSE(m_manager->addSound("s", &second));
    // Refused too, but it registers the name in g, and through that registration the next line
    // finds the first buffer.
    EXPECT_FALSE(m_manager->loadSound("s", m_dir.wav("s.wav"), "g"));
    EXPECT_EQ(m_manager->getSound("s", "g"), first);

    // A file that is missing or is no font leaves the name unregistered.
    EXPECT_FALSE(m_manager->loadSound("t", m_dir.path("missing.wav"), "g"));
    EXPECT_FALSE(m_manager->loadFont("t", m_dir.write("bad.ttf", "no font"), "g"));
    EXPECT_FALSE(m_manager->loadMusic("t", m_dir.path("missing.ogg"), "g"));
    EXPECT_EQ(groupOf("t"), "<none>");
}

// The registration belongs to the name and not to the object. Unloading the sound x removes it, so
// the image x is still catalogued but can no longer be fetched.
TEST_F(DataManagerTest, UnloadingOneKindDropsTheSharedRegistration)
{
    std::string png = m_dir.image("x.png", 3, 3);
    ASSERT_NE(m_manager->loadImage("x", png, nullptr, false, "g"), 0);
    ASSERT_TRUE(m_manager->loadSound("x", m_dir.wav("x.wav"), "g"));
    m_manager->unloadSound("x");
    EXPECT_EQ(m_manager->getImageCount(), 1u);
    EXPECT_EQ(m_manager->getImage("x", "g").get(), nullptr);
    // An image that is not catalogued keeps its registration on unload.
    ASSERT_TRUE(m_manager->loadSound("y", m_dir.wav("y.wav"), "g"));
    EXPECT_EQ(m_manager->unloadImage("y", nullptr, false), 0);
    EXPECT_NE(m_manager->getSound("y", "g"), nullptr);
}

// An image can be fetched while it is both catalogued and registered, whichever came first. The
// sounds serve to register a name, since addImage does not do so.
TEST_F(DataManagerTest, ImageGetFollowsTheNameRegistrationEitherSide)
{
    Image* image = new Image("x", "x.png");
    ASSERT_TRUE(m_manager->addImage("x", image));
    EXPECT_EQ(m_manager->getImage("x", "g").get(), nullptr);
    // Registered after it was catalogued (a sound of the same name).
    ASSERT_TRUE(m_manager->loadSound("x", m_dir.wav("x.wav"), "g"));
    EXPECT_EQ(m_manager->getImage("x", "g").get(), image);
    m_manager->removeGroupMapping("x");
    EXPECT_EQ(m_manager->getImage("x", "g").get(), nullptr);
    // Registered before it is catalogued.
    ASSERT_TRUE(m_manager->loadSound("y", m_dir.wav("y.wav"), "g"));
    Image* other = new Image("y", "y.png");
    ASSERT_TRUE(m_manager->addImage("y", other));
    EXPECT_EQ(m_manager->getImage("y", "g").get(), other);
    // Dropped from the catalogue, then catalogued again under a kept name.
    m_manager->discardImage("y", other, false);
    EXPECT_EQ(m_manager->getImage("y", "g").get(), nullptr);
    Image* again = new Image("y", "y.png");
    ASSERT_TRUE(m_manager->addImage("y", again));
    EXPECT_EQ(m_manager->getImage("y", "g").get(), again);
}

TEST_F(DataManagerTest, AnimationsAreReleasedInNameOrder)
{
    std::vector<std::string> deleted;
    // Added out of order, so the sorted result comes from the release and not from the insertion.
    for (const char* name : {"walk", "b", "jump", "a", "idle", "zz", "c"})
        ASSERT_TRUE(m_manager->addAnimation(name, new OrderedAnimation(name, &deleted)));
    m_manager->releaseAll();
    EXPECT_EQ(deleted, (std::vector<std::string>{"a", "b", "c", "idle", "jump", "walk", "zz"}));
    EXPECT_EQ(m_manager->getAnimationCount(), 0u);
}

TEST_F(DataManagerTest, ImmediateImageLoads)
{
    std::string data = m_dir.path("data/");
    m_dir.image("data/ship.png", 4, 2);
    m_dir.image("data/ship-hd.png", 8, 4);
    m_dir.image("data/other.png", 6, 6);

    EXPECT_EQ(m_manager->loadImage("none", data + "missing.png", nullptr, false, "g"), 0);
    EXPECT_EQ(m_manager->getImage("none", "g").get(), nullptr);
    // A file that exists but is not an image.
    EXPECT_EQ(m_manager->loadImage("bad", m_dir.write("data/bad.png", "text"), nullptr, false, "g"), 0);
    EXPECT_EQ(m_manager->getImageCount(), 0u);
    EXPECT_EQ(groupOf("bad"), "<none>");

    // The result is the image's address as an integer, with 0 for failure; the cast below turns it
    // back into a pointer.
    std::intptr_t first = m_manager->loadImage("ship", data + "ship.png", nullptr, false, "g");
    ASSERT_NE(first, 0);
    Image* image = reinterpret_cast<Image*>(first);
    // Never the high-definition file at once.
    EXPECT_EQ(image->getSize(), sf::Vector2u(4, 2));
    EXPECT_EQ(image->getPath(), data + "ship.png");
    // A taken name returns the image already there: its path stays, and so does the group of the
    // name.
    EXPECT_EQ(m_manager->loadImage("ship", data + "other.png", nullptr, false, "h"), first);
    EXPECT_EQ(image->getPath(), data + "ship.png");
    EXPECT_EQ(groupOf("ship"), "g");
    // ship was not registered in a group x: for an image a registration of the name in another
    // group is enough.
    EXPECT_EQ(m_manager->getImage("ship", "x").get(), image);
}

// A background load catalogues and registers an image at once, still without pixels, and queues a
// request that carries the same object. The path in the request is already the high-definition
// one.
TEST_F(DataManagerTest, BackgroundImageLoads)
{
    std::string data = m_dir.path("data/");
    m_dir.image("data/ship.png", 4, 2);
    m_dir.image("data/ship-hd.png", 8, 4);

    std::intptr_t id = m_manager->loadImage("ship", data + "ship.png", nullptr, true, "g");
    ASSERT_EQ(RecordingQueue::requests().size(), 1u);
    const ResourceRequest request = RecordingQueue::requests().front();
    EXPECT_EQ(id, request.id);
    EXPECT_EQ(request.path, data + "ship-hd.png");
    ResourcePtr handed = m_manager->getImage("ship", "g");
    ASSERT_EQ(handed.get(), request.resource.get());
    EXPECT_EQ(resourceToImage(handed)->getSize(), sf::Vector2u(0, 0));
    EXPECT_EQ(groupOf("ship"), "g");

    // The worker's part, then a failed load's clean-up.
    ResourcePtr loaded = m_manager->loadRequestThrottled(request, 0.0167f, 0.033f);
    EXPECT_EQ(resourceToImage(loaded)->getSize(), sf::Vector2u(8, 4));
    // A copy of the request with another path: the null result is the sign that the image and its
    // registration have to be discarded.
    ResourceRequest broken = request;
    broken.path = data + "missing.png";
    EXPECT_EQ(m_manager->loadRequestThrottled(broken, 0.0167f, 0.033f).get(), nullptr);
    m_manager->discardImage("ship", request.resource.get(), true);
    EXPECT_EQ(m_manager->getImageCount(), 0u);
    EXPECT_EQ(groupOf("ship"), "<none>");

    // A refused request: nothing catalogued, an earlier registration kept.
    ASSERT_TRUE(m_manager->loadSound("boom", m_dir.wav("boom.wav"), "sfx"));
    // With a refusing queue the load returns -1, unlike the 0 of a failed immediate load. The
    // sound's registration in sfx is older than the load and has to survive its rollback.
    RecordingQueue::accepting() = false;
    EXPECT_EQ(m_manager->loadImage("boom", data + "ship.png", nullptr, true, "g"), -1);
    EXPECT_EQ(m_manager->getImageCount(), 0u);
    EXPECT_EQ(groupOf("boom"), "sfx");
}

// In the background a missing file still yields a positive id and a catalogued image, as its
// absence does not matter until the request is carried out. An immediate load has to read the file
// and returns 0.
TEST_F(DataManagerTest, CallbackLoadsSkipTheFolderTest)
{
    std::intptr_t id = m_manager->loadImageWithCallback("ship", m_dir.path("missing.png"), nullptr, true, "g");
    EXPECT_GT(id, 0);
    EXPECT_EQ(m_manager->getImageCount(), 1u);
    EXPECT_EQ(m_manager->loadImageWithCallback("other", m_dir.path("missing.png"), nullptr, false, "g"), 0);
    EXPECT_EQ(m_manager->unloadImageWithCallback("ship", nullptr, false), 1);
    EXPECT_EQ(m_manager->unloadImageWithCallback("ship", nullptr, false), 0);
    EXPECT_EQ(m_manager->getImageCount(), 0u);
}

TEST_F(DataManagerTest, AtlasNameUnloadsItsPage)
{
    ASSERT_NE(m_manager->loadImage("ship.png", m_dir.image("ship.png", 2, 2), nullptr, false, "g"), 0);
    // The name ship.txt leads to the picture ship.png, whose extension differs; the image and its
    // registration both go.
    EXPECT_EQ(m_manager->unloadImage("ship.txt", nullptr, false), 1);
    EXPECT_EQ(m_manager->getImageCount(), 0u);
    EXPECT_EQ(groupOf("ship.png"), "<none>");
}

// Unloading takes the name out at once but puts off the deletion until deleteUnloadedResources().
// A pointer fetched earlier in the frame stays usable till then and must not be kept longer.
TEST_F(DataManagerTest, UnloadedObjectsLiveUntilTheEndOfTheFrame)
{
    std::string wav = m_dir.wav("m.wav", 22050 * 4);
    ASSERT_TRUE(m_manager->loadMusic("m", wav, "g"));
    sf::Music* music = m_manager->getMusic("m", "g");
    music->play();
    ASSERT_NE(music->getStatus(), sf::SoundSource::Stopped);
    m_manager->unloadMusic("m");
    EXPECT_EQ(m_manager->getMusic("m", "g"), nullptr);
    // Still a valid object for whoever holds it this frame, but stopped.
    EXPECT_EQ(music->getStatus(), sf::SoundSource::Stopped);

    bool destroyed = false;
    m_manager->addAnimation("walk", new TrackedAnimation(&destroyed));
    m_manager->unloadAnimation("walk");
    EXPECT_EQ(m_manager->getAnimation("walk", ""), nullptr);
    EXPECT_FALSE(destroyed);
    m_manager->deleteUnloadedResources();
    EXPECT_TRUE(destroyed);
}

// A level's exit unloads hundreds of pictures: the end of that frame gives the
// freed heap back to the system, once; a few unloads do not.
TEST_F(DataManagerTest, LargeUnloadsGiveTheHeapBackAtTheEndOfTheFrame)
{
    int releases = 0;
    // The lambda refers to a local counter, so the releaser has to be taken out again before the
    // test returns.
    platform::setFreeMemoryReleaser([&] { ++releases; });
    const std::string picture = m_dir.image("p.png", 2, 2);
    const auto load = [&](int _count) {
        for (int i = 0; i < _count; ++i)
            ASSERT_NE(m_manager->loadImage("p" + std::to_string(i), picture, nullptr, false, "g"), 0);
    };
    const auto unload = [&](int _count) {
        for (int i = 0; i < _count; ++i)
            m_manager->unloadImage("p" + std::to_string(i), nullptr, false);
    };
    // releasesAfter is the total since the test began and not the number for the case, which is
    // why the fourth case, with nothing to unload, stays at 1.
    struct Case {
        const char* name;
        int images;
        int animations;
        int releasesAfter;
    };
    // Counted from the last release on: 3 + 5 stay below 32; 30 images and
    // 2 animations reach it.
    const Case cases[] = {
        {"three images", 3, 0, 0},
        {"five animations", 0, 5, 0},
        {"a level's worth", 30, 2, 1},
        {"nothing more", 0, 0, 1},
        {"forty images", 40, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = releases;
        load(c.images);
        for (int i = 0; i < c.animations; ++i)
            m_manager->addAnimation("a" + std::to_string(i), new Animation());
        unload(c.images);
        for (int i = 0; i < c.animations; ++i)
            m_manager->unloadAnimation("a" + std::to_string(i));
        // Never in the middle of the frame.
        EXPECT_EQ(releases, before);
        m_manager->deleteUnloadedResources();
        EXPECT_EQ(releases, c.releasesAfter);
    }
    platform::setFreeMemoryReleaser(nullptr);
}

// An animation is catalogued under the name in its file, so an unload by path first reads walk
// from the file and then looks that up. The text after the slashes is not part of the name, and a
// folder gives an empty name.
TEST_F(DataManagerTest, AnimationsUnloadByTheNameInTheirFile)
{
    std::string path = m_dir.write("anims/walk.anm", "Animation walk // the name\nFrames 0\n");
    bool destroyed = false;
    m_manager->addAnimation("walk", new TrackedAnimation(&destroyed));
    EXPECT_EQ(readAnimationName(path), "walk");
    EXPECT_EQ(readAnimationName(m_dir.path("anims")), "");
    m_manager->unloadAnimation(path);
    EXPECT_EQ(m_manager->getAnimation("walk", ""), nullptr);
    m_manager->deleteUnloadedResources();
    EXPECT_TRUE(destroyed);

    LogCapture log;
    EXPECT_FALSE(m_manager->loadAnimation(m_dir.path("anims/none"), "g"));
    EXPECT_EQ(LogCapture::text(), "Unable to load animation " + m_dir.path("anims/none") + "\n");
}

// The counts after releaseAll() show what is kept: the one declared group and the registrations of
// a, s and f in both mappings. walk was added directly and has no registration, so it does not
// count there.
TEST_F(DataManagerTest, ReleaseEmptiesOnlyTheCatalogues)
{
    m_manager->addToGroup("image", "a", "a.png", "g");
    ASSERT_NE(m_manager->loadImage("a", m_dir.image("a.png", 1, 1), nullptr, false, "g"), 0);
    ASSERT_TRUE(m_manager->loadSound("s", m_dir.wav("s.wav"), "g"));
    ASSERT_TRUE(m_manager->loadFont("f", resourcetest::systemFont(), "g"));
    m_manager->addAnimation("walk", new Animation());
    m_manager->releaseAll();

    LogCapture log;
    m_manager->dump();
    const std::string stars(40, '*');
    EXPECT_EQ(LogCapture::text(), stars + "\nDataManager content : \n\n"
                                          "Resource Groups : 1 Elements\n"
                                          "GroupMapping : 3 Elements\n"
                                          "InvGroupMapping : 3 Elements\n"
                                          "Images : 0 Elements\n"
                                          "Anims : 0 Elements\n"
                                          "Anims Models : 0 Elements\n"
                                          "file grouped animations : 0 Elements\n"
                                          "Animations sprite sheets : 0 Elements\n"
                                          "Sounds : 0 Elements\n"
                                          "Musics : 0 Elements\n"
                                          "Fonts : 0 Elements\n" +
                                      stars + "\n\n");
    EXPECT_EQ(m_manager->getDefaultTexture()->getSize(), sf::Vector2u(1, 1));
}

// Mode 0 turns a path into its -hd form if that file exists, and mode 2 goes back to the plain
// form under the same condition. In mode 0 a path already in the -hd form is accepted even if the
// file is gone. A path without a folder or an extension is left alone, and a false result goes
// with an unchanged path.
TEST_F(DataManagerTest, DefinitionPathRule)
{
    m_dir.image("data/ship.png", 1, 1);
    m_dir.image("data/ship-hd.png", 1, 1);
    m_dir.image("data/boat.png", 1, 1);
    const std::string data = m_dir.path("data/");
    struct Case {
        int mode;
        std::string path;
        bool result;
        std::string after;
    };
    const Case cases[] = {
        {0, data + "ship.png", true, data + "ship-hd.png"},
        {1, data + "boat.png", false, data + "boat.png"},
        {0, "ship.png", false, "ship.png"},
        {0, data + "ship", false, data + "ship"},
        {0, data + "gone-hd.png", true, data + "gone-hd.png"},
        {2, data + "ship-hd.png", true, data + "ship.png"},
        {3, data + "ship.png", false, data + "ship.png"},
        {2, data + "boat-hd.png", true, data + "boat.png"},
        {2, data + "gone-hd.png", false, data + "gone-hd.png"},
    };
    for (const Case& test : cases) {
        m_manager->setDefinitionMode(test.mode);
        // A copy, since the call rewrites its argument.
        std::string path = test.path;
        EXPECT_EQ(m_manager->resolveDefinitionPath(path), test.result) << test.mode << " " << test.path;
        EXPECT_EQ(path, test.after) << test.mode << " " << test.path;
    }
}

TEST_F(DataManagerTest, ScaleFromWindowIsWholeAndAtLeastOne)
{
    struct Case {
        unsigned width, height;
        float referenceWidth, referenceHeight;
        float x, y;
    };
    const Case cases[] = {
        {1280, 720, 320, 240, 4, 3},
        {1280, 720, 300, 240, 4, 3},
        {1280, 720, 1920, 1080, 1, 1},
        {640, 480, 320, 0, 2, 1},
    };
    const std::vector<sf::VideoMode> modes = {sf::VideoMode(1920, 1080, 32)};
    for (const Case& test : cases) {
        SFMLManager::getInstance()->setResolution(test.width, test.height, false, 32, modes, modes.front());
        m_manager->setScaleFromWindow(test.referenceWidth, test.referenceHeight);
        EXPECT_EQ(m_manager->getScale().getX(), test.x) << test.referenceWidth;
        EXPECT_EQ(m_manager->getScaleRef()->getY(), test.y) << test.referenceHeight;
    }
    // A scale set directly is taken as given, without the rounding or the lower limit of 1.
    m_manager->setScale(0.5f, 2.0f);
    EXPECT_EQ(m_manager->getScale().getX(), 0.5f);
}
