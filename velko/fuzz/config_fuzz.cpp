// Feeds arbitrary text to the engine core's XML readers: as "velko.cfg"
// (screen, context, volumes, key bindings, language) and as a text
// catalogue's index and texts file. No input may crash, hang or leak, and
// the nesting measure that guards the XML parser's recursion is never below
// the depth the parser builds from the text.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <tinyxml.h>

#include "utils/exception.h"
#include "utils/loghook.h"
#include "velko/core/configfile.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/core/textmanager.h"
#include "velko/core/xmlfile.h"

#include "fuzzscratch.h"

namespace {

struct Scratch : fuzzscratch::Folder {
    Scratch() : fuzzscratch::Folder("velko_config_fuzz_", false, false)
    {
        // A display of three modes, so that no display is asked.
        velko::ConfigFile::setDisplayModes(
            {sf::VideoMode(1920, 1080, 32), sf::VideoMode(1280, 1024, 32), sf::VideoMode(800, 600, 32)},
            sf::VideoMode(1920, 1080, 32));
    }
};

Scratch& scratch()
{
    static Scratch s_scratch;
    return s_scratch;
}

int treeDepth(const TiXmlNode* _node)
{
    int deepest = 0;
    for (const TiXmlNode* child = _node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, treeDepth(child));
    return deepest + (_node->ToElement() ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&fuzzscratch::silent);
    const std::string text(reinterpret_cast<const char*>(_data), _size);
    const std::string path = (scratch().folder / "velko.cfg").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // The parser only sees texts the measure lets through, and builds no deeper.
    const int measured = velko::xmlNestingDepth(text);
    if (measured <= velko::kMaxXmlDepth) {
        // NULs after the text: the parser steps over a cut UTF-8 sequence's
        // terminator, as the file reader allows for.
        const std::string padded = text + std::string(8, '\0');
        TiXmlDocument document;
        document.Parse(padded.c_str());
        if (treeDepth(&document) > measured)
            std::abort();
    }

    try {
        velko::ConfigFile::read(path);
    } catch (const tools::LoadingFailed&) {
    }
    TextManager& texts = TextManager::getInstance();
    texts.loadLanguages("velko.cfg", scratch().folder.string() + "/");
    TextManager::TextTable table;
    texts.loadTexts(table, path, std::string());

    velko::InputManager::destroyInstance();
    velko::SFMLManager::destroyInstance();
    tools::getLogHook().setPrintFunction(nullptr);
    return 0;
}
