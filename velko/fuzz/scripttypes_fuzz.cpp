// Feeds arbitrary script text to the script manager with the engine's real
// prototype factory: every engine type and the physics manager's shape types
// are registered, as at start-up. Whatever a text makes is written back and
// deleted; no input may crash, hang or leak, and a type whose writer
// round-trips writes the same text again from what it wrote, as does every
// action of a cutscene. The seeds are
// grouped by type word, one folder per word. A text may carry the files it
// names (maps of a zone): each "//file <name>" line starts one, written to
// the scratch folder and read as a map file too, and the words of the script
// and of the files equal to that name (or to "./" and the name) become the
// file's path. Other relative file names in the text
// are read from the working directory. Needs a display (images and texts
// make textures).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SFML/Window/Context.hpp>

#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "velko/ai/action.h"
#include "velko/ai/cutscene.h"
#include "velko/core/mapmanager.h"
#include "velko/core/scripttypes.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/scene.h"
#include "velko/environment/zone.h"
#include "velko/graphic/text.h"
#include "velko/gui/guimanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/physicmanager.h"

#include "fuzzscratch.h"

namespace {

struct Display {
    std::unique_ptr<sf::Context> context;

    Display()
    {
        context = std::make_unique<sf::Context>();
        velko::Text::setDefaultFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }
};

// A file name kept inside the scratch folder: a relative path of plain
// characters, no ".." part.
bool isScratchName(const std::string& _name)
{
    if (_name.empty() || _name.size() > 64 || _name[0] == '/')
        return false;
    for (char c : _name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-' || c == '/';
        if (!plain)
            return false;
    }
    return _name.find("..") == std::string::npos && _name.find("//") == std::string::npos;
}

bool isWordEdge(char _c)
{
    return _c == ' ' || _c == '\t' || _c == '\r' || _c == '\n' || _c == '"';
}

// Every whole word _word of _text becomes _by.
void replaceWord(std::string& _text, const std::string& _word, const std::string& _by)
{
    std::string::size_type at = 0;
    while ((at = _text.find(_word, at)) != std::string::npos) {
        const std::string::size_type end = at + _word.size();
        if ((at == 0 || isWordEdge(_text[at - 1])) && (end == _text.size() || isWordEdge(_text[end]))) {
            _text.replace(at, _word.size(), _by);
            at += _by.size();
        } else {
            at = end;
        }
    }
}

// Writes the files _input carries into _folder (emptied first), reads each
// as a map file, and returns the script with their names made paths.
std::string writeCarriedFiles(const std::string& _input, const std::filesystem::path& _folder)
{
    static const std::string kMarker = "//file ";
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
    std::filesystem::create_directories(_folder, ignored);
    std::string script;
    std::vector<std::pair<std::string, std::string>> files;
    std::string::size_type at = 0;
    while (at < _input.size()) {
        std::string::size_type end = _input.find('\n', at);
        end = end == std::string::npos ? _input.size() : end + 1;
        const std::string line = _input.substr(at, end - at);
        if (line.compare(0, kMarker.size(), kMarker) == 0) {
            std::string name = line.substr(kMarker.size());
            while (!name.empty() && isWordEdge(name.back()))
                name.pop_back();
            files.emplace_back(name, std::string());
        } else if (files.empty()) {
            script += line;
        } else {
            files.back().second += line;
        }
        at = end;
    }
    // The carried files name each other too, and "./<name>" is a second
    // spelling of a file.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& file : files)
        if (isScratchName(file.first))
            kept.push_back(file);
    auto makePaths = [&](std::string& _text) {
        for (const auto& file : kept) {
            replaceWord(_text, "./" + file.first, (_folder / "." / file.first).string());
            replaceWord(_text, file.first, (_folder / file.first).string());
        }
    };
    for (auto& file : kept) {
        makePaths(file.second);
        const std::filesystem::path path = _folder / file.first;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::ofstream(path, std::ios::binary) << file.second;
    }
    for (const auto& file : kept)
        // The map manager's reload reads a map file this way.
        velko::Map().loadFromFile((_folder / file.first).string());
    makePaths(script);
    return script;
}

// Type words whose writers round-trip: the text an object writes reads back
// into an object that writes the same text.
const std::set<std::string>& roundTripWords()
{
    static const std::set<std::string> s_words = {
        "RectangleFloat", "CircleFloat", "ConvexFloat", "SegmentFloat", "RectangleInt", "CircleInt",
        "ConvexInt",      "SegmentInt",  "Map",         "WarpZone",     "Background",   "Scene",
        "Zone",           "ZoneLayerParallax"};
    return s_words;
}

// A text's string is written as it is and read back as one word, so a
// string that is empty or holds a blank does not come back: a written text
// holding one is not checked for a round trip.
bool holdsTextOfOneWordOnly(const std::string& _written)
{
    static const std::string kKey = "\t\t\t\tstring ";
    std::string::size_type at = 0;
    while ((at = _written.find(kKey, at)) != std::string::npos) {
        at += kKey.size();
        const std::string::size_type end = _written.find('\n', at);
        const std::string value = _written.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (value.empty() || value.find_first_of(" \t\r\v\f") != std::string::npos)
            return false;
    }
    return true;
}

// Type words whose writer writes the body alone: the header and the braces
// are added around it.
bool writesBodyOnly(const std::string& _word)
{
    return _word == "Map" || _word == "Scene" || _word == "Zone" || _word == "ZoneLayerParallax";
}

// The maps a zone loaded belong to the map manager: here, to the target.
// Copies of a zone share its maps: each goes once.
void deleteZoneMaps(const velko::Zone& _zone, std::set<velko::Map*>& _deleted)
{
    for (velko::Map* map : _zone.getMaps())
        if (_deleted.insert(map).second)
            delete map;
}

// Deletes what _text made, with the entities of a group, which a group
// does not delete.
void deleteMade(tools::Scriptable* _object)
{
    if (velko::EntityGroup* group = dynamic_cast<velko::EntityGroup*>(_object)) {
        velko::deleteEntityGroup(group, true);
        return;
    }
    std::set<velko::Map*> deleted;
    if (const velko::Zone* zone = dynamic_cast<velko::Zone*>(_object))
        deleteZoneMaps(*zone, deleted);
    if (const velko::Scene* scene = dynamic_cast<velko::Scene*>(_object))
        for (const velko::Zone* zone : scene->getZones())
            deleteZoneMaps(*zone, deleted);
    delete _object;
}

// What an action writes, read into a new action of its class and written
// again, must come out the same.
void checkActions(const velko::Cutscene& _cutscene)
{
    for (const velko::Action* action : _cutscene.getActions()) {
        std::ostringstream first;
        dynamic_cast<const tools::Scriptable&>(*action).write(first);
        std::istringstream in(first.str());
        std::string word;
        in >> word;
        std::unique_ptr<velko::Action> again(velko::Cutscene::makeAction(word));
        if (!again)
            std::abort();
        dynamic_cast<tools::Scriptable&>(*again).read(in);
        std::ostringstream second;
        dynamic_cast<const tools::Scriptable&>(*again).write(second);
        if (second.str() != first.str())
            std::abort();
    }
}

// The text of what _text makes, or empty; the object's type word in _word.
std::string writeRead(ScriptManager& _manager, const std::string& _text, std::string* _word)
{
    std::istringstream in(_text);
    tools::Scriptable* object = _manager.loadScriptStream(in, "fuzz.txt");
    if (!object)
        return std::string();
    if (const auto* cutscene = dynamic_cast<const velko::Cutscene*>(object))
        checkActions(*cutscene);
    std::ostringstream out;
    const bool bodyOnly = writesBodyOnly(object->getTypeName());
    if (bodyOnly)
        out << object->getTypeName() << "\n{\n";
    object->write(out);
    if (bodyOnly)
        out << "}\n";
    std::ostringstream kept;
    object->writeUnknownParameters(kept, 1);
    object->writeUnknownBlocks(kept);
    if (_word)
        *_word = object->getTypeName();
    if (!_manager.ownsObject(object))
        deleteMade(object);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    static Display s_display;
    static fuzzscratch::Folder s_scratch("zmara_scripttypes_", false, false);
    tools::getLogHook().setPrintFunction(&fuzzscratch::silent);

    ScriptManager* manager = ScriptManager::getInstance();
    manager->init();
    velko::registerEngineScriptTypes(*manager);
    velkp::PhysicManager::getInstance();

    const std::string script =
        writeCarriedFiles(std::string(reinterpret_cast<const char*>(_data), _size), s_scratch.folder / "files");
    std::string word;
    const std::string written = writeRead(*manager, script, &word);
    // Templates change what a text reads as (one may take a type word or be
    // a map file's object): a reading that registered one is not checked.
    if (roundTripWords().count(word) && holdsTextOfOneWordOnly(written) && manager->getUserTypeCount() == 0 &&
        writeRead(*manager, written, nullptr) != written)
        std::abort();

    ScriptManager::destroyInstance();
    // Dialogue actions build their box under the GUI root.
    velko::GUIManager::release();
    // Position actions look their maps up in the map manager.
    velko::MapManager::destroyInstance();
    velkp::PhysicManager::destroyInstance();
    velko::DataManager::getInstance()->releaseAll();
    velko::DataManager::releaseInstance();
    tools::getLogHook().setPrintFunction(nullptr);
    return 0;
}
