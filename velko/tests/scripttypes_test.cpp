/*
 * Tests the script words that registerEngineScriptTypes() adds to the script manager: each must
 * create its class, and objects that are dropped, refused or kept as templates must release what
 * they hold. Each test fetches the manager, calls init() and registers the words before it reads
 * anything, and the scripts come from streams in memory. Objects that get lost fail no EXPECT, so
 * those checks count on LeakSanitizer. Two tests also create the PhysicManager and have to destroy
 * it themselves, since the fixture releases only the script manager.
 */
#include "velko/core/scripttypes.h"

#include "utils/scriptmanager.h"
#include "velko/ai/cutscene.h"
#include "velko/environment/background.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/environment/scene.h"
#include "velko/environment/zone.h"
#include "velko/environment/zonelayerparallax.h"
#include "velko/graphic/particle/affectors/colourfaderaffector.h"
#include "velko/graphic/particle/affectors/directionrandomizeraffector.h"
#include "velko/graphic/particle/affectors/linearforceaffector.h"
#include "velko/graphic/particle/affectors/rotationaffector.h"
#include "velko/graphic/particle/affectors/scaleaffector.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velko/graphic/particle/emitters/circleemitter.h"
#include "velko/graphic/particle/emitters/pointemitter.h"
#include "velko/graphic/particle/emitters/rectangleemitter.h"
#include "velko/graphic/particle/emitters/ringemitter.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/color.h"
#include "velko/graphic/image.h"
#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velkp/physics/physicmanager.h"

#include <gtest/gtest.h>

#include "resourcetesthelpers.h"
#include "utils/utils.h"

#include <memory>
#include <sstream>

namespace {

// Destroying the manager after each test gives the next one a new instance, so that registered
// words and templates do not carry over.
class ScriptTypesTest : public ::testing::Test {
protected:
    void TearDown() override { ScriptManager::destroyInstance(); }
};

} // namespace

TEST_F(ScriptTypesTest, EveryRegisteredWordCreatesItsEngineClass)
{
    ScriptManager* manager = ScriptManager::getInstance();
    manager->init();
    velko::registerEngineScriptTypes(*manager);

    // isClass is a plain function pointer; the lambdas in the table capture nothing and so convert
    // to it.
    struct Case {
        const char* word;
        bool (*isClass)(const tools::Scriptable*);
    };
    const Case cases[] = {
        {"Sprite", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Sprite*>(_o) != nullptr; }},
        {"Shape", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Shape*>(_o) != nullptr; }},
        {"Text", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Text*>(_o) != nullptr; }},
        {"Color", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Color*>(_o) != nullptr; }},
        {"Image", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Image*>(_o) != nullptr; }},
        {"Animation",
         [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Animation*>(_o) != nullptr; }},
        {"AnimationModel",
         [](const tools::Scriptable* _o) { return dynamic_cast<const velko::AnimationModel*>(_o) != nullptr; }},
        {"Background", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Background*>(_o) != nullptr; }},
        {"ZoneLayerParallax", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::ZoneLayerParallax*>(_o) != nullptr; }},
        {"Zone", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Zone*>(_o) != nullptr; }},
        {"Scene", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Scene*>(_o) != nullptr; }},
        {"Map", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Map*>(_o) != nullptr; }},
        {"MapLayer", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::MapLayer*>(_o) != nullptr; }},
        {"WarpZone", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Map::WarpZone*>(_o) != nullptr; }},
        {"Entity", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Entity*>(_o) != nullptr; }},
        {"EntityGroup", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::EntityGroup*>(_o) != nullptr; }},
        {"ParticleSystem", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::ParticleSystem*>(_o) != nullptr; }},
        {"PointEmitter", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::PointEmitter*>(_o) != nullptr; }},
        {"RectangleEmitter", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::RectangleEmitter*>(_o) != nullptr; }},
        {"CircleEmitter", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::CircleEmitter*>(_o) != nullptr; }},
        {"RingEmitter", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::RingEmitter*>(_o) != nullptr; }},
        {"LinearForceAffector", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::LinearForceAffector*>(_o) != nullptr; }},
        {"DirectionRandomizerAffector", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::DirectionRandomizerAffector*>(_o) != nullptr; }},
        {"ScaleAffector", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::ScaleAffector*>(_o) != nullptr; }},
        {"ColourFaderAffector", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::ColourFaderAffector*>(_o) != nullptr; }},
        {"RotationAffector", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::RotationAffector*>(_o) != nullptr; }},
        {"Cutscene", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Cutscene*>(_o) != nullptr; }},
    };
    // Comparing the counts makes the table complete: a word registered without a row here fails
    // the test, even if all the listed words work.
    EXPECT_EQ(manager->getEngineTypeCount(), std::size(cases));
    EXPECT_EQ(manager->getUserTypeCount(), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // Only the body goes into the stream, because the word itself is passed to
        // readScriptStatement().
        std::istringstream in("{\n}\n");
        tools::Scriptable* raw = nullptr;
        // The object comes back through the pointer, and the unique_ptr takes it over at once so
        // that a failing check does not leak it.
        manager->readScriptStatement(in, &raw, c.word);
        std::unique_ptr<tools::Scriptable> object(raw);
        ASSERT_TRUE(object);
        EXPECT_TRUE(c.isClass(object.get()));
        // The cast would also accept a class derived from the expected one; the type name narrows
        // that down.
        EXPECT_EQ(object->getTypeName(), c.word);
    }
}

TEST_F(ScriptTypesTest, DroppedTopLevelObjectsTakeWhatTheyHold)
{
    // A group holds its entities, a zone its maps and a scene its zones'
    // maps without owning them: dropped for a later block, they go along
    // (LeakSanitizer reports them otherwise).
    ScriptManager* manager = ScriptManager::getInstance();
    manager->init();
    velko::registerEngineScriptTypes(*manager);
    // The shape types.
    velkp::PhysicManager::getInstance();
    // The first three texts are dropped as whole top-level objects. In the last two, the outer
    // block refuses the inner one but still has a key to read after it.
    const char* const cases[] = {
        "EntityGroup 1\n{\nEntity 1\n{\n}\nEntity 2\n{\n}\n}\n",
        "Zone\n{\nMap m\n{\n}\n}\n",
        "Scene\n{\nZone\n{\nMap m\n{\n}\n}\n}\n",
        // Refused as children, they go the same way.
        "CircleFloat\n{\nZone\n{\nMap m\n{\n}\n}\nradius 2\n}\n",
        "Sensor\n{\nEntityGroup 2\n{\nEntity 1\n{\n}\n}\nisActive 0\n}\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // loadScriptStream() hands back the last top-level object. With a Color added behind the
        // text, the object under test is no longer the last, and the manager has to drop it.
        std::istringstream in(std::string(text) + "Color last\n{\n}\n");
        std::unique_ptr<tools::Scriptable> last(manager->loadScriptStream(in, "dropped.script"));
        // A null result also fails here without being dereferenced, as the cast of null is null.
        EXPECT_NE(dynamic_cast<velko::Color*>(last.get()), nullptr);
    }
    velkp::PhysicManager::destroyInstance();
}

TEST_F(ScriptTypesTest, TemplatesTakeWhatTheyHoldWhenTheManagerLetsThemGo)
{
    // Kept, refused for a taken name, cleared or left to the manager's end,
    // a template goes with what it read (LeakSanitizer reports it otherwise).
    ScriptManager* manager = ScriptManager::getInstance();
    manager->init();
    velko::registerEngineScriptTypes(*manager);
    velkp::PhysicManager::getInstance();
    // The first text defines z twice, so the second template is refused for its name while its map
    // n has already been read.
    const char* const cases[] = {
        "template Zone z\n{\nMap m\n{\n}\n}\ntemplate Zone z\n{\nMap n\n{\n}\n}\n",
        "template Scene s\n{\nZone\n{\nMap m\n{\n}\n}\n}\n",
        "template EntityGroup g\n{\nEntity 1\n{\n}\n}\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        // The result is ignored: these texts hold nothing but templates, which stay with the
        // manager until clear().
        manager->loadScriptStream(in, "templates.script");
        manager->clear();
    }
    // Not cleared at once like those of the loop: this template is still there during the next
    // read and goes with the clear() after it.
    std::istringstream in("template Zone kept\n{\nMap m\n{\n}\n}\n");
    manager->loadScriptStream(in, "kept.script");

    // A copy of a template zone shares its maps. The last of the two to be
    // released frees them, in either order; when the copy went to an owner
    // that freed them (the map manager for a scene's zones), the template
    // leaves them alone.
    const std::string copied = "template Zone shared\n{\nMap m\n{\n}\n}\nshared\n{\n}\n";
    // First order: the Color behind the copy makes the manager drop the copy while the template
    // lives, and clear() then releases the template last, together with the map.
    std::istringstream dropped(copied + "Color last\n{\n}\n");
    manager->dropObject(manager->loadScriptStream(dropped, "dropped.script"));
    manager->clear();
    // Second order: clear() releases the template first, so the map must survive for the copy, and
    // dropObject() then frees both.
    std::istringstream kept(copied);
    tools::Scriptable* copy = manager->loadScriptStream(kept, "kept.script");
    ASSERT_NE(dynamic_cast<velko::Zone*>(copy), nullptr);
    manager->clear();
    manager->dropObject(copy);
    // Third way: the test acts as the owner that frees the maps itself, so neither the copy nor
    // the template may touch them afterwards.
    std::istringstream taken(copied);
    std::unique_ptr<velko::Zone> owned(dynamic_cast<velko::Zone*>(manager->loadScriptStream(taken, "taken.script")));
    ASSERT_TRUE(owned);
    // Makes sure that the copy really came with the template's map; with an empty list the loop
    // below would prove nothing.
    ASSERT_EQ(owned->getMaps().size(), 1u);
    for (velko::Map* map : owned->getMaps())
        delete map;
    // The copy goes while the template still exists. clear() then releases a template whose map is
    // already freed and must not delete it again.
    owned.reset();
    manager->clear();
    // Called here so that the script manager ends before the physics manager does. TearDown()
    // calls it once more, so it has to accept that there is no instance.
    ScriptManager::destroyInstance();
    velkp::PhysicManager::destroyInstance();
}

TEST_F(ScriptTypesTest, ABlockRefusedForItsDepthLeavesNoStrayLine)
{
    // The refused block's header is not read as a key line afterwards.
    ScriptManager* manager = ScriptManager::getInstance();
    manager->init();
    velko::registerEngineScriptTypes(*manager);
    std::string text;
    // 300 nested blocks are 44 more than the 256 named in the message. All are closed again below,
    // so depth is the one thing wrong with the text.
    for (int i = 0; i < 300; ++i)
        text += "Zone\n{\n";
    for (int i = 0; i < 300; ++i)
        text += "}\n";
    // Has to be in place before the read, or the messages would not be collected.
    resourcetest::LogCapture log;
    std::istringstream in(text);
    // The outer zones that were accepted come back as one object, and dropObject() frees it with
    // the zones inside it.
    manager->dropObject(manager->loadScriptStream(in, "deep.script"));
    const std::string& said = resourcetest::LogCapture::text();
    // One message for the whole text: the blocks inside the refused one are skipped with it and do
    // not report again. A failure prints just the first 400 characters of the log.
    EXPECT_EQ(tools::countOccurrences(said, "blocks nested deeper than 256"), 1) << said.substr(0, 400);
    EXPECT_EQ(tools::countOccurrences(said, "unable to extract key value pair"), 0) << said.substr(0, 400);
}
