/*
 * Exercises how a map layer takes in, shifts, looks up, removes, saves and loads its children,
 * through GoogleTest cases on a shared fixture. The early tests call the layer directly and look
 * at stored positions, parent and layer links, the draw list and who deletes what. The later ones
 * feed script text to the layer's read, check the children and the captured log, then write the
 * layer out and read that text back. A save counts as stable when the second writing equals the
 * first. Script types and the physics world are global state, so the fixture has to set them up
 * before a layer reads or holds anything.
 */
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/background.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <algorithm>
#include <sstream>

namespace {

using Vec = velkp::Vector2<float>;

// Counts destructions through a reference to an int in the test, so a test can tell a sprite that
// was deleted from one that was merely taken out. The int has to outlive the sprites, including
// those still held by a layer when it is destroyed.
struct CountedSprite : velko::Sprite {
    explicit CountedSprite(int& _deleted) : deleted(_deleted) {}
    ~CountedSprite() override { ++deleted; }
    int& deleted;
};

// Reads the position stored in the SFML base, with no conversion between map and world terms, so
// the shift applied by an add shows up directly in the numbers.
Vec positionOf(const sf::Transformable& _object)
{
    return Vec(_object.getPosition().x, _object.getPosition().y);
}

// Engine script types and the physics world (which registers the body and
// shape types); both released at the end, with the managers layers reach.
class MapLayerTest : public ::testing::Test {
protected:
    void SetUp() override { velkp::PhysicManager::getInstance(); }
    // Runs after the test body has returned, so layers and maps local to a test are already
    // destroyed when the managers go. The script types are a fixture member and outlast this call.
    void TearDown() override
    {
        velkp::PhysicManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
        velko::DataManager::releaseInstance();
    }

    EngineScripts m_scripts;
};

TEST_F(MapLayerTest, AddingStoresMovesAndLinks)
{
    // Declared ahead of the layer that keeps a pointer to it, so it is destroyed after the layer.
    velko::Map map;
    map.setPosition(100, 50);
    velko::MapLayer layer(1, &map);
    layer.setPosition(10, 5);

    velko::Sprite* inMap = new velko::Sprite();
    velko::Sprite* inWorld = new velko::Sprite();
    velko::Shape* shape = new velko::Shape();
    velko::Text* text = new velko::Text(3);
    struct Case {
        const char* what;
        bool added;
        sf::Transformable* object;
        Vec position;
    };
    // The objects start at (0, 0), with the map at (100, 50) and the layer at (10, 5). The flag
    // works differently by kind: a sprite stays put with true and moves by minus the map position
    // with false, a shape with true lands on 100 + 10 and 50 + 5, and a text with false lands on
    // 100 - 10 and 50 - 5. The adds run in list order while this array is built, before the first
    // check.
    const Case cases[] = {
        {"sprite in map terms", layer.addSprite(inMap, true), inMap, {0, 0}},
        {"sprite in world terms", layer.addSprite(inWorld, false), inWorld, {-100, -50}},
        {"shifted shape", layer.addShape(shape, true), shape, {110, 55}},
        {"text", layer.addText(text, false), text, {90, 45}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.added) << c.what;
        EXPECT_EQ(positionOf(*c.object).getX(), c.position.getX()) << c.what;
        EXPECT_EQ(positionOf(*c.object).getY(), c.position.getY()) << c.what;
        // SFML's Transformable is polymorphic, so a dynamic_cast can get from it to the Graphic
        // part of the same object, which holds the parent and layer links.
        const velko::Graphic* graphic = dynamic_cast<const velko::Graphic*>(c.object);
        EXPECT_EQ(graphic->getParent(), &map) << c.what;
        EXPECT_EQ(graphic->getLayer(), &layer) << c.what;
    }
    EXPECT_EQ(layer.getDrawList().size(), 4u);

    // A taken key leaves the layer and the newcomer as they were.
    velko::Sprite twin;
    // Gives the twin the key under which inMap is already filed. The twin lives on the stack, so a
    // refused add must leave it with the caller; a layer that held on to it could end up deleting
    // it.
    twin.setId(inMap->getId(), false);
    EXPECT_FALSE(layer.addSprite(&twin, false));
    EXPECT_EQ(layer.getSprite(static_cast<std::int32_t>(inMap->getId())), inMap);
    EXPECT_EQ(twin.getParent(), nullptr);
    EXPECT_EQ(twin.getLayer(), nullptr);
    // An accepted add with false would have moved the twin to -100. Still finding 0 shows that a
    // refusal comes without the shift.
    EXPECT_EQ(positionOf(twin).getX(), 0.0f);
    EXPECT_EQ(layer.getDrawList().size(), 4u);

    // Removing hands back: no links, off the draw list.
    layer.removeShape(shape);
    EXPECT_EQ(shape->getLayer(), nullptr);
    EXPECT_EQ(std::count(layer.getDrawList().begin(), layer.getDrawList().end(), shape), 0);
    delete shape;

    // A physic group is translated by map and layer positions.
    velkp::PhysicGroup* group = new velkp::PhysicGroup(2);
    // The test deletes neither the shape, the body nor the group: they are handed on from shape to
    // body, body to group and group to layer.
    velkp::DynamicObject* body = new velkp::DynamicObject(new velkp::BoundingConvex(4.0f, 4.0f));
    group->addObject(body);
    EXPECT_TRUE(layer.addPhysicGroup(group));
    // The body started at 0, so its x becomes 0 + 100 for the map + 10 for the layer.
    EXPECT_EQ(body->getPosition().getX(), 110.0f);
    // Same id as the group just added, and on the stack, so the refusal must leave it with the
    // test.
    velkp::PhysicGroup other(2);
    EXPECT_FALSE(layer.addPhysicGroup(&other));
}

TEST_F(MapLayerTest, RemovalFlagsAtUpdateInitAndDeinit)
{
    // Declared before the layer, so it still exists if sprites are destroyed along with the layer.
    int deleted = 0;
    velko::MapLayer layer;
    CountedSprite* kept = new CountedSprite(deleted);
    CountedSprite* dropped = new CountedSprite(deleted);
    CountedSprite* leaving = new CountedSprite(deleted);
    // The casts give the braced list one common element type; without them the loop could not
    // deduce it.
    for (velko::Sprite* sprite : {static_cast<velko::Sprite*>(kept), static_cast<velko::Sprite*>(dropped),
                                  static_cast<velko::Sprite*>(leaving)})
        ASSERT_TRUE(layer.addSprite(sprite, true));
    velko::Background* background = new velko::Background();
    layer.setBackground(background);

    // Three combinations are set up here. The first sprite asks to leave but not to be deleted,
    // the second asks for both, and the background has just the delete flag, which by itself is
    // expected to take it out at update.
    kept->setRemoveRequested(true);
    dropped->setRemoveRequested(true);
    dropped->setDeleteOnRemove(true);
    background->setDeleteOnRemove(true);
    layer.update();
    // Counts the dropped sprite alone: kept was taken out alive, and the background is not a
    // counted sprite.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(layer.getBackground(), nullptr);
    // The request is cleared on the way out; left standing, it would throw the sprite out again at
    // the update after a new add.
    EXPECT_FALSE(kept->isRemoveRequested());
    // What remains is leaving, which has no flag set yet.
    EXPECT_EQ(layer.getSprites().size(), 1u);
    EXPECT_EQ(layer.getDrawList().size(), 1u);
    // The layer has given this sprite back, so the test deletes it, which brings the count to 2.
    delete kept;

    // init and deinit take out what asked to leave, too.
    layer.init();
    EXPECT_TRUE(leaving->isActive());
    leaving->setRemoveRequested(true);
    leaving->setDeleteOnRemove(true);
    layer.deinit();
    EXPECT_FALSE(layer.isInitialised());
    EXPECT_TRUE(layer.getSprites().empty());
    // The total is made up of dropped at update, kept by the test's own delete and leaving at
    // deinit.
    EXPECT_EQ(deleted, 3);
}

TEST_F(MapLayerTest, QueuedRemovalAndAdditionInOneFrame)
{
    velko::Map map;
    map.setPosition(100, 50);
    velko::MapLayer layer(0, &map);
    velko::Sprite* first = new velko::Sprite();
    velko::Sprite* moving = new velko::Sprite();
    // Added first on purpose, so that it starts ahead of the other sprite and finding it at the
    // back later proves it was taken out and added again.
    layer.addSprite(moving, false);
    layer.addSprite(first, false);
    moving->setPosition(Vec(30, 40), velko::PositionWorld);
    // Both requests concern the same sprite, so update has to carry out the removal before the
    // addition. The other way round, the add would meet a taken key and be refused, and the
    // removal would then leave a single sprite in the draw list.
    layer.queueRemoveSprite(moving);
    layer.queueAddSprite(moving);
    // A null entry in the queue must be passed over: the draw list still ends with two sprites.
    layer.queueAddSprite(nullptr);
    layer.update();
    ASSERT_EQ(layer.getDrawList().size(), 2u);
    EXPECT_EQ(layer.getDrawList().back(), moving);
    // A queued add keeps the place in the world. Were the sprite shifted by the map position as in
    // a direct add with false, its x would no longer be 30.
    EXPECT_EQ(moving->getPosition(velko::PositionWorld).getX(), 30.0f);
    EXPECT_EQ(moving->getPosition(velko::PositionWorld).getY(), 40.0f);
    EXPECT_EQ(moving->getParent(), &map);
}

TEST_F(MapLayerTest, LookupsAndPicking)
{
    velko::MapLayer layer;
    velkp::PhysicGroup* low = new velkp::PhysicGroup(1);
    velkp::PhysicGroup* high = new velkp::PhysicGroup(5);
    velkp::DynamicObject* a = new velkp::DynamicObject(new velkp::BoundingConvex(10.0f, 10.0f));
    velkp::DynamicObject* b = new velkp::DynamicObject(new velkp::BoundingConvex(10.0f, 10.0f));
    // Both bodies get the same id in different groups, so a lookup by id alone has to choose
    // between the groups.
    a->setId(4);
    b->setId(4);
    high->addObject(b);
    low->addObject(a);
    b->setPosition(Vec(100, 0), false);
    // The group with the higher id goes in first, so finding the body of group 1 below shows that
    // group ids set the search order, not the order of adding.
    layer.addPhysicGroup(high);
    layer.addPhysicGroup(low);
    EXPECT_EQ(layer.findPhysicObject(4), a);
    EXPECT_EQ(layer.findPhysicObject(4, 5), b);
    // Naming a group limits the search to it: there is no group 3, so the result is null even
    // though two bodies have id 4.
    EXPECT_EQ(layer.findPhysicObject(4, 3), nullptr);
    // The point is 2 to the left of the body's position and 3 off on the other axis, so the hit
    // depends on the extent of the 10 by 10 shape. The next point, at x 50, lies between both
    // bodies and hits neither.
    EXPECT_EQ(layer.getPhysicObjectAt(Vec(98, 3)), b);
    EXPECT_EQ(layer.getPhysicObjectAt(Vec(50, 0)), nullptr);
    // Takes the body out of whichever group holds it and returns it to the test, which deletes it
    // below. The lookup by id then falls through to group 5.
    layer.removePhysicObject(a);
    EXPECT_EQ(layer.findPhysicObject(4), b);
    delete a;

    // Overlapping shapes: the lowest id wins.
    velko::Shape* under = velko::createRectangleShape(0, 0, 20, 20, velko::Color(), velko::Color(), true);
    velko::Shape* over = velko::createRectangleShape(0, 0, 20, 20, velko::Color(), velko::Color(), true);
    layer.addShape(over, false);
    layer.addShape(under, false);
    // Works out the winner from the actual ids instead of relying on ids rising in order of
    // creation. The shapes were also added in the reverse of that order, so insertion order cannot
    // pass for id order.
    velko::Shape* expected = under->getId() < over->getId() ? under : over;
    EXPECT_EQ(layer.getShapeAt(Vec(5, 5)), expected);
}

std::string writeLayer(const velko::MapLayer& _layer)
{
    std::ostringstream out;
    _layer.write(out);
    return out.str();
}

// A layer of its own map, read from a block of text.
struct ReadLayer {
    // Takes the inside of a layer block, without the header and its opening brace, because that is
    // where the layer's read starts.
    explicit ReadLayer(const std::string& _block)
    {
        std::istringstream in(_block);
        layer.read(in);
    }
    // Members are built in this order, so the map exists when the layer takes its address, and it
    // is destroyed after the layer. The id 2 below is the one that the expected "Layer 2" messages
    // quote.
    velko::Map map;
    velko::MapLayer layer{2, &map};
};

// What a layer read back from a written layer writes.
std::string writeReadAgain(const std::string& _written)
{
    // Cuts the text after its first brace, since read expects the body alone. The temporary lives
    // until the end of the full expression, long enough for the layer to be written. Text with no
    // brace would be read whole, as npos + 1 wraps to 0.
    return writeLayer(ReadLayer(_written.substr(_written.find('{') + 1)).layer);
}

TEST_F(MapLayerTest, ScriptBlocks)
{
    resourcetest::LogCapture log;
    velko::Map map;
    map.setPosition(100, 50);
    struct Case {
        const char* block;
        // An ASSERT inside one of these lambdas returns from the lambda alone, so the message
        // check and the later cases still run.
        std::function<void(const velko::MapLayer&)> check;
        const char* message;
    };
    // The blocks start inside the layer's body, so the last closing brace belongs to the layer,
    // except where the input is cut short. An error does not undo what was read: of two entries
    // with the same id the first stays, and a sprite with a faulty header or a missing end is
    // still there.
    const Case cases[] = {
        {"Sprite {\n}\n}\n",
         [](const velko::MapLayer& _l) {
             ASSERT_EQ(_l.getSprites().size(), 1u);
             // Here the sprite comes first in the body and is stored unshifted, although the map
             // stands at 100. The later case with a position line before its sprite expects -100
             // instead.
             EXPECT_EQ(positionOf(*_l.getSprites().begin()->second).getX(), 0.0f);
         },
         ""},
        {"Sprite 123456 {\n}\n}\n", [](const velko::MapLayer& _l) { EXPECT_NE(_l.getSprite(123456), nullptr); }, ""},
        {"Text 5 {\n}\n}\n",
         [](const velko::MapLayer& _l) {
             ASSERT_EQ(_l.getTexts().size(), 1u);
             // The word after Text in the header becomes the string shown, not an id.
             EXPECT_EQ(_l.getTexts().begin()->second->getUtf8String(), "5");
         },
         ""},
        {"Text\n{\nstring hello\n}\n}\n",
         [](const velko::MapLayer& _l) {
             ASSERT_EQ(_l.getTexts().size(), 1u);
             EXPECT_EQ(_l.getTexts().begin()->second->getUtf8String(), "hello");
         },
         ""},
        {"Shape\n{\n}\n}\n", [](const velko::MapLayer& _l) { EXPECT_EQ(_l.getShapes().size(), 1u); }, ""},
        {"PhysicGroup\n{\nphysicGroupId 6\n}\n}\n",
         [](const velko::MapLayer& _l) { EXPECT_NE(_l.getPhysicGroup(6), nullptr); }, ""},
        {"PhysicGroup 3\n{\n}\n}\n", [](const velko::MapLayer& _l) { EXPECT_NE(_l.getPhysicGroup(3), nullptr); }, ""},
        {"PhysicGroup 3\n{\n}\nPhysicGroup 3\n{\n}\n}\n",
         [](const velko::MapLayer& _l) { EXPECT_EQ(_l.getPhysicGroups().size(), 1u); },
         "Error while loading Layer 2 : duplicate id 3"},
        {"blendMode Add\nrotation 12.3456789\n}\n",
         [](const velko::MapLayer& _l) {
             // Numbers are written with six significant digits, so 12.3456789 comes back as
             // 12.3457.
             EXPECT_NE(writeLayer(_l).find("rotation 12.3457\n"), std::string::npos);
             EXPECT_TRUE(_l.getUnknownParameters().empty());
         },
         ""},
        {"speed fast\nkind 3\n}\n",
         [](const velko::MapLayer& _l) {
             EXPECT_EQ(_l.getUnknownParameters().at("speed"), "fast");
             EXPECT_EQ(_l.getUnknownParameters().at("kind"), "3");
         },
         ""},
        // A typed entry after a property line is filed through addChild:
        // moved by minus the map position.
        {"position { x 1 y 2 }\nSprite 7\n{\n}\n}\n",
         [](const velko::MapLayer& _l) {
             ASSERT_EQ(_l.getSprites().size(), 1u);
             // The sprite's 0 - 100 gives -100; the layer's own x of 1, read just before, has no
             // part in it.
             EXPECT_EQ(positionOf(*_l.getSprites().begin()->second).getX(), -100.0f);
             EXPECT_EQ(positionOf(_l).getX(), 1.0f);
         },
         ""},
        {"Sprite 99 Shape {\n}\n}\n", [](const velko::MapLayer& _l) { EXPECT_EQ(_l.getSprites().size(), 1u); },
         "Error while loading Layer 2 : invalid syntax near Sprite, '{' missing"},
        {"Sprite 77 {\n}\nSprite 77 {\n}\n}\n", [](const velko::MapLayer& _l) { EXPECT_EQ(_l.getSprites().size(), 1u); },
         "Error while loading Layer 2 : duplicate id 77"},
        {"Sprite {\n", [](const velko::MapLayer& _l) { EXPECT_EQ(_l.getSprites().size(), 1u); },
         "Error while loading MapLayer : unexpected end of file"},
        {"Mystery\n{\nline one\n}\n}\n",
         [](const velko::MapLayer& _l) { EXPECT_FALSE(_l.getUnknownBlockLines().empty()); }, ""},
        // A second group of a taken id, or whose bodies' group id is taken,
        // goes with its entities.
        {"EntityGroup 4 {\nEntity 1 {\n}\n}\nEntityGroup 4 {\nEntity 1 {\n}\n}\n}\n",
         [](const velko::MapLayer& _l) {
             ASSERT_EQ(_l.getEntityGroups().size(), 1u);
             // One entity means the second group was dropped whole, not merged into the first.
             EXPECT_EQ(_l.getEntityGroups().begin()->second->getEntities().size(), 1u);
         },
         "Error while loading Layer 2 : duplicate id 4"},
        {"PhysicGroup 5 {\n}\nEntityGroup 5 {\nEntity 1 {\nDynamicObject 0\n{\n}\n}\n}\n}\n",
         [](const velko::MapLayer& _l) { EXPECT_TRUE(_l.getEntityGroups().empty()); },
         "Error while loading Layer 2 : duplicate id 5"},
    };
    for (const Case& c : cases) {
        // Empties the shared log, so a message from one case cannot satisfy or fail the next.
        log.text().clear();
        velko::MapLayer layer(2, &map);
        std::istringstream in(c.block);
        layer.read(in);
        c.check(layer);
        // An empty message does not skip the check: it demands that no error was logged at all.
        if (*c.message)
            EXPECT_NE(log.text().find(c.message), std::string::npos) << c.block << log.text();
        else
            EXPECT_EQ(log.text().find("Error"), std::string::npos) << c.block << log.text();
    }
}

// After an unknown line, an entry header without its brace made no entry:
// it is reported and not kept, since written back it would make one.
TEST_F(MapLayerTest, AnEntryHeaderThatMadeNoEntryIsNotKept)
{
    // The brace is stuck to the word before it or cut off by a carriage return, so the header
    // opens no entry. The weather line that looks like its content is then read as a property of
    // the layer itself, which the checks below rely on.
    const char* const blocks[] = {
        "Mystery\n{\n}\nText 9{\nweather rain\n}\n",
        "speed fast\nSprite 99{\nweather rain\n}\n",
        // A carriage return after the word, not a space.
        "{\nText\r}\nweather rain\n}\n",
        "{\nShape\r{\nweather rain\n}\n",
    };
    for (const char* block : blocks) {
        resourcetest::LogCapture log;
        ReadLayer read(block);
        velko::MapLayer& layer = read.layer;
        EXPECT_NE(log.text().find("Error while loading Layer 2 : invalid syntax near "), std::string::npos) << block;
        ASSERT_EQ(layer.getUnknownParameters().count("weather"), 1u) << block << writeLayer(layer);
        EXPECT_EQ(layer.getUnknownParameters().at("weather"), "rain") << block;
        const std::string written = writeLayer(layer);
        for (const char* word : {"Text", "Sprite"})
            EXPECT_EQ(written.find(word), std::string::npos) << block << written;

        EXPECT_EQ(writeReadAgain(written), written) << block;
    }
}

// An entry after a line the layer does not know is read as an entry, not
// kept as an unknown block that a save would turn into one.
TEST_F(MapLayerTest, AnEntryAfterAnUnknownLineIsRead)
{
    // The second block has a line of two closing braces, which must not end the layer: the group
    // after it still has to be read. The third puts a known entry between the unknown line and the
    // group.
    const char* const blocks[] = {
        "weather rain\nPhysicGroup 3\n{\n}\n}\n",
        "weather rain\n}}\nPhysicGroup 3\n{\n}\n}\n",
        "weather rain\nSprite 7\n{\n}\nPhysicGroup 3\n{\n}\n}\n",
    };
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        resourcetest::LogCapture log;
        ReadLayer read(block);
        velko::MapLayer& layer = read.layer;
        EXPECT_NE(layer.getPhysicGroup(3), nullptr);
        EXPECT_EQ(layer.getUnknownParameters().at("weather"), "rain");
        // The group must appear as a real child and not also as kept text, or a save would write
        // it twice.
        EXPECT_TRUE(layer.getUnknownBlockLines().empty());
        const std::string written = writeLayer(layer);
        EXPECT_EQ(writeReadAgain(written), written);
    }
}

// The statement reader splits a header at spaces only: an entry word
// followed by a tab is read by the layer, as at the top of its body, not
// kept as an unknown block that a save would turn into an entry.
TEST_F(MapLayerTest, AnEntryWordFollowedByATabIsTheLayersEntry)
{
    // The last block ends right after the entry's opening brace, and the text is expected to exist
    // even so.
    const char* const blocks[] = {
        "{\nText\t2\n{\n}\n}\n",
        "weather rain\nText\t2\n{\n}\n}\n",
        "{\nText\t2\n{",
    };
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        resourcetest::LogCapture log;
        ReadLayer read(block);
        velko::MapLayer& layer = read.layer;
        EXPECT_EQ(layer.getTexts().size(), 1u);
        EXPECT_TRUE(layer.getUnknownBlockLines().empty());
        const std::string written = writeLayer(layer);
        EXPECT_EQ(writeReadAgain(written), written);
    }
}

// A property word whose value is commented out reads as no value; kept as
// an unknown line, it would take the next line as its value once saved.
TEST_F(MapLayerTest, APropertyWithItsValueCommentedOutIsNotKept)
{
    // The comment mark directly follows the word, so "rotation// 10" leaves the bare word
    // rotation. In the position block the braces are part of the comment and open nothing, so the
    // next brace closes the layer.
    const char* const blocks[] = {
        "rotation//\n}\n",
        "weather rain\nrotation// 10\n}\n",
        "color// 1 2 3 4\nweather rain\n}\n",
        "position// { x 1 y 2 }\n}\n",
        "rotation//\n{\nweather rain\n}\n}\n",
    };
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        resourcetest::LogCapture log;
        ReadLayer read(block);
        velko::MapLayer& layer = read.layer;
        // Looks for each word among the unknown parameters, where a bare word would do harm on the
        // next load; the loss is reported in the log instead.
        for (const char* word : {"rotation", "color", "position"})
            EXPECT_EQ(layer.getUnknownParameters().count(word), 0u) << word;
        EXPECT_NE(log.text().find("has no value"), std::string::npos) << log.text();
        const std::string written = writeLayer(layer);
        EXPECT_EQ(writeReadAgain(written), written);
    }
}

// Lines holding braces inside words, and a block after a stray brace, come
// back where they were when the layer is written and read again.
TEST_F(MapLayerTest, BracesInsideWordsKeepTheirPlaceThroughASave)
{
    // The second block has words that end or begin with a brace, next to lines that consist of a
    // brace alone. The test compares just the two writings, so it fixes no particular layout for
    // the kept lines.
    const char* const blocks[] = {
        "{\n{\n}\nweather rain\n}\n",
        "weather rain\nsiRin{\n}iRing 1920 1080\n{\n{\n}\n}\n",
    };
    for (const char* block : blocks) {
        resourcetest::LogCapture log;
        ReadLayer read(block);
        velko::MapLayer& layer = read.layer;
        const std::string written = writeLayer(layer);

        EXPECT_EQ(writeReadAgain(written), written) << block;
    }
}

TEST_F(MapLayerTest, EveryKindOfChildSurvivesWriteAndRead)
{
    resourcetest::TempDir dir;
    // Defines ship as a template of Sprite, so the ship header in the block below produces a
    // sprite.
    const std::string templates = dir.write("ships.txt", "template Sprite ship\n{\n}\n");
    ScriptManager* scripts = ScriptManager::getInstance();
    tools::Scriptable* loaded = scripts->loadScriptFile(templates);
    // The manager may or may not have kept the loaded object. Deleting one it owns would free it
    // twice, and not deleting one it does not own would leak it.
    if (!scripts->ownsObject(loaded))
        delete loaded;
    ASSERT_NE(scripts->getDefinitionFile("ship"), "");

    const std::string block = "ship\n{\nflipX 1\n}\n"
                              "Sprite 40\n{\nflipY 1\n}\n"
                              "Entity 3\n{\nposition { x 5 y 6 }\n}\n"
                              "Sprite 2000000000\n{\n}\n"
                              "Shape\n{\nthickness 2\n}\n"
                              "Text 8\n{\nstring label\n}\n"
                              "EntityGroup 12\n{\nEntity 1\n{\nDynamicObject 0\n{\nmaxSpeed 80\n}\n}\n}\n"
                              "PhysicGroup 4\n{\nselfTesting 1\n}\n"
                              "weather rain\n"
                              "Legacy\n{\nold 1\n}\n"
                              "rotation 3\n}\n";
    velko::Map map;
    velko::MapLayer layer(1, &map);
    std::istringstream in(block);
    layer.read(in);
    // The four are the ship, sprite 40, the entity and sprite 2000000000: an entity on its own is
    // filed among the sprites.
    EXPECT_EQ(layer.getSprites().size(), 4u);
    EXPECT_EQ(layer.getEntityGroups().size(), 1u);
    // No physic group 12 appears in the block. It comes from the entity group of that id, whose
    // one dynamic object it holds.
    ASSERT_NE(layer.getPhysicGroup(12), nullptr);
    EXPECT_EQ(layer.getPhysicGroup(12)->getObjects().size(), 1u);

    const std::string written = writeLayer(layer);
    // By the time the layer is written, the file defining ship is listed as a dependency of the
    // map, so the map knows which script its layer needs.
    EXPECT_EQ(map.getDependencies().count(templates), 1u);
    EXPECT_NE(written.find("weather rain"), std::string::npos);
    EXPECT_NE(written.find("Legacy"), std::string::npos);
    EXPECT_NE(written.find("string label"), std::string::npos);

    // The second layer gets a map of its own, so nothing noted on the first map can help the
    // reading.
    velko::Map other;
    velko::MapLayer again(1, &other);
    std::istringstream writtenIn(written.substr(written.find('{') + 1));
    again.read(writtenIn);
    EXPECT_EQ(writeLayer(again), written);
    EXPECT_EQ(again.getShapes().size(), 1u);
    EXPECT_EQ(again.getTexts().size(), 1u);
    // Sprites keep their ids, so their order and look-ups survive a save.
    ASSERT_EQ(again.getSprites().size(), 4u);
    EXPECT_NE(again.getSprite(40), nullptr);
    // An id this large still fits a signed 32-bit integer, whose limit is 2147483647.
    EXPECT_NE(again.getSprite(2000000000), nullptr);
    // Walks both sprite containers in step, so ids must agree in order and not just as a set. The
    // ship has no id in the block, so its id can match only if the first layer wrote it out.
    auto kept = layer.getSprites().begin();
    for (const auto& entry : again.getSprites())
        EXPECT_EQ(entry.second->getId(), (kept++)->second->getId());

}

} // namespace
