#include "velko/core/scripttypes.h"

#include "utils/scriptmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/color.h"
#include "velko/graphic/image.h"
#include "velko/graphic/shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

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

    struct Case {
        const char* word;
        bool (*isClass)(const tools::Scriptable*);
    };
    const Case cases[] = {
        {"Shape", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Shape*>(_o) != nullptr; }},
        {"Color", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Color*>(_o) != nullptr; }},
        {"Image", [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Image*>(_o) != nullptr; }},
        {"Animation",
         [](const tools::Scriptable* _o) { return dynamic_cast<const velko::Animation*>(_o) != nullptr; }},
        {"AnimationModel",
         [](const tools::Scriptable* _o) { return dynamic_cast<const velko::AnimationModel*>(_o) != nullptr; }},
    };
    EXPECT_EQ(manager->getEngineTypeCount(), std::size(cases));
    EXPECT_EQ(manager->getUserTypeCount(), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::istringstream in("{\n}\n");
        tools::Scriptable* raw = nullptr;
        manager->readScriptStatement(in, &raw, c.word);
        std::unique_ptr<tools::Scriptable> object(raw);
        ASSERT_TRUE(object);
        EXPECT_TRUE(c.isClass(object.get()));
        EXPECT_EQ(object->getTypeName(), c.word);
    }
}
