// Feeds arbitrary bytes to the script reader: statements, headers, templates,
// aliases, generic and engine-style bodies, unknown blocks and callbacks, then
// writes the result back.
#include "utils/loghook.h"
#include "utils/scriptmanager.h"

#include "../tests/scripttesttypes.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

int silent(FILE*, const char*, ...)
{
    return 0;
}

std::uintptr_t createHandle(const char* _name)
{
    return _name[0] == 'x' ? 0 : 1;
}

void takeParameter(std::uintptr_t, const char*, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&silent);

    ScriptManager* manager = ScriptManager::getInstance();
    manager->registerType<scripttest::Node>("Node");
    manager->registerType<scripttest::Node>("Sprite");
    manager->registerType<scripttest::Counted>("Item", true);
    manager->registerCreationCallback("Light", &createHandle);
    manager->registerParameterCallback("Light", &takeParameter);

    std::istringstream in(std::string(reinterpret_cast<const char*>(_data), _size));
    tools::Scriptable* result = manager->loadScriptStream(in, "fuzz.txt");
    if (result) {
        std::ostringstream out;
        result->write(out);
        result->writeUnknownParameters(out, 1);
        result->writeUnknownBlocks(out);
        result->writeDependencies(out, 1);
        if (!manager->ownsObject(result))
            delete result;
    }

    // The same bytes as the body of an unknown block.
    scripttest::Counted holder;
    std::istringstream block(std::string(reinterpret_cast<const char*>(_data), _size));
    holder.captureUnknownBlock(block, "Unknown", "name");

    ScriptManager::destroyInstance();
    tools::getLogHook().setPrintFunction(nullptr);
    return 0;
}
