// Feeds arbitrary text to the resource list reader as "resources.cfg": base
// paths, groups, sections, entries, folder entries and nested lists. No
// input may crash, hang or leak. Relative paths in the text name files from
// the working directory: run the fuzzer from a scratch folder. Needs a
// display.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <SFML/Window/Context.hpp>

#include "utils/loghook.h"
#include "velko/resources/datamanager.h"

#include "fuzzscratch.h"

namespace {

fuzzscratch::Folder& scratch()
{
    static fuzzscratch::Folder s_scratch("velko_resourcelist_fuzz_", true, false);
    return s_scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&fuzzscratch::silent);
    const std::string path = (scratch().folder / "resources.cfg").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
    }
    velko::DataManager* manager = velko::DataManager::getInstance();
    manager->loadResourcesConfig(path);
    // A list nested in itself by its full path is read once.
    manager->loadResourcesConfig(path);
    velko::DataManager::releaseInstance();
    tools::getLogHook().setPrintFunction(nullptr);
    return 0;
}
