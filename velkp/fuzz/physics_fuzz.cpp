// Feeds arbitrary bytes to the physics readers: as a script of its own, as
// the body of each object and bounding-shape type word (through the script
// manager's statement reader) and as a "PhysicGroup" body; every object and
// group read is written back.
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"
#include "velkp/physics/physicobject.h"

#include "utils/loghook.h"
#include "utils/scriptmanager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

int silent(FILE*, const char*, ...)
{
    return 0;
}

void readAndWrite(ScriptManager* _manager, const std::string& _text, std::ostream& _out)
{
    std::istringstream in(_text);
    tools::Scriptable* object = _manager->loadScriptStream(in, "fuzz.txt");
    if (!object)
        return;
    object->write(_out);
    if (velkp::PhysicObject* body = dynamic_cast<velkp::PhysicObject*>(object)) {
        body->getPosition();
        body->getBoundingRadius();
        std::unique_ptr<velkp::PhysicObject> copy(body->clone());
        copy->write(_out);
    }
    if (!_manager->ownsObject(object))
        delete object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&silent);
    velkp::PhysicManager::getInstance();
    ScriptManager* manager = ScriptManager::getInstance();

    const std::string text(reinterpret_cast<const char*>(_data), _size);
    std::ostringstream out;
    readAndWrite(manager, text, out);
    static const char* const words[] = {"DynamicObject", "Sensor", "ColliderObject", "BoundingConvex",
                                        "BoundingCircle"};
    for (const char* word : words)
        readAndWrite(manager, std::string(word) + "\n{\n" + text, out);
    {
        // No drawing is read: "svg" lines name files relative to the fuzzer's folder.
        std::istringstream in(text);
        velkp::PhysicGroup group;
        group.read(in);
        group.write(out);
        velkp::PhysicGroup copy(group);
        copy.write(out);
    }
    manager->clear();
    return 0;
}
