// Feeds arbitrary text to the animation model reader, through the data
// manager as the game loads models and as the body of a script block. No
// input may crash, hang or leak. Needs a display.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <SFML/Window/Context.hpp>

#include "utils/loghook.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/resources/datamanager.h"

#include "fuzzscratch.h"

namespace {

fuzzscratch::Folder& scratch()
{
    static fuzzscratch::Folder s_scratch("velko_model_fuzz_", true, false);
    return s_scratch;
}

// Reads every name the model holds, through the model's own lookups.
void walk(const velko::AnimationModel& _model)
{
    for (const auto& [key, names] : _model.getAnimationMap())
        _model.getAnimationNames(key);
    if (!_model.getAnimationMap().empty())
        _model.getFirstAnimationNames();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&fuzzscratch::silent);
    const std::string text(reinterpret_cast<const char*>(_data), _size);
    const std::string path = (scratch().folder / "ship.model").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    velko::AnimationModel direct(path);
    walk(direct);
    velko::DataManager* manager = velko::DataManager::getInstance();
    if (manager->loadAnimationModel(path, "fuzz")) {
        if (velko::AnimationModel* model = manager->getAnimationModel(direct.getName(), "fuzz")) {
            const velko::AnimationModel copy(*model);
            walk(copy);
        }
        manager->unloadAnimationModel(direct.getName());
    }
    manager->deleteUnloadedResources();
    velko::DataManager::releaseInstance();

    velko::AnimationModel block;
    std::istringstream in(text);
    block.read(in);
    walk(block);
    tools::getLogHook().setPrintFunction(nullptr);
    return 0;
}
