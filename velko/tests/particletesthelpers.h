#ifndef VELKO_TESTS_PARTICLETESTHELPERS_H
#define VELKO_TESTS_PARTICLETESTHELPERS_H

#include <memory>
#include <sstream>
#include <string>

#include "utils/scriptmanager.h"
#include "velko/core/scripttypes.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velko/graphic/shape.h"
#include "velkp/physics/dynamicobject.h"

// A shape and a body that count their deletions.
struct CountedShape : velko::Shape {
    explicit CountedShape(int& _deleted) : deleted(_deleted) {}
    ~CountedShape() override { ++deleted; }
    int& deleted;
};

struct CountedBody : velkp::DynamicObject {
    explicit CountedBody(int& _deleted) : deleted(_deleted) {}
    ~CountedBody() override { ++deleted; }
    int& deleted;
};

// The script manager with every engine type, released at the end.
struct EngineScripts {
    EngineScripts()
    {
        ScriptManager* manager = ScriptManager::getInstance();
        manager->init();
        velko::registerEngineScriptTypes(*manager);
    }
    ~EngineScripts() { ScriptManager::destroyInstance(); }
    EngineScripts(const EngineScripts&) = delete;
    EngineScripts& operator=(const EngineScripts&) = delete;
};

// The object of the last top-level block of a script text.
template <typename T>
std::unique_ptr<T> loadScriptText(const std::string& _text)
{
    std::istringstream in(_text);
    tools::Scriptable* object = ScriptManager::getInstance()->loadScriptStream(in, "test");
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
        delete object;
    return std::unique_ptr<T>(typed);
}

#endif
