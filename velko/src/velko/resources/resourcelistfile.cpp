/*
 * Turns XML resource lists into DataManager entries. loadResourcesConfig opens a list and gives
 * its resources element to readResourceList, which works out base paths and groups and passes each
 * section to readSection. That either adds one entry through addToGroup or scans a directory
 * through the add...Directory methods. A resourceFile element leads back to loadResourcesConfig,
 * so lists nest, and m_lists is shared by the whole recursion. Paths are joined by plain
 * concatenation at each level, so the separators must come from the lists themselves.
 */
#include <tinyxml.h>

#include <vector>

#include "platform/filesystem.h"
#include "utils/exception.h"
#include "utils/fileutils.h"
#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/core/xmlfile.h"
#include "velko/resources/datamanager.h"

namespace velko {

namespace {

// The attribute's value, or _default when it is absent or empty.
std::string attribute(const TiXmlElement* _element, const char* _name, const std::string& _default = std::string())
{
    const char* value = _element->Attribute(_name);
    return value && *value ? std::string(value) : _default;
}

// The attribute's value, even empty, or _default when it is absent.
std::string groupAttribute(const TiXmlElement* _element, const std::string& _default)
{
    // An explicit empty groupName is a value of its own here: it replaces the inherited group,
    // where attribute() would fall back to it.
    const char* value = _element->Attribute("groupName");
    return value ? std::string(value) : _default;
}

} // namespace

// Returns true when the list was read now or earlier in this load, and false when it is refused,
// unreadable or stopped by LoadingFailed. A document without a resources element adds nothing and
// still gives true.
bool DataManager::loadResourcesConfig(std::string _fileName)
{
    // Carries what admit puts here on to the Reading below, so that both speak of the same list.
    std::string identity;
    // A list read already in this load has declared all it holds.
    const tools::IncludeGuard::Turn turn =
        m_lists.admit(_fileName, identity, stdout, "Resource list %s includes itself, skipped.\n",
                      "Resource list %s is included more than %zu lists deep, skipped.\n");
    if (turn != tools::IncludeGuard::Turn::Read)
        return turn == tools::IncludeGuard::Turn::ReadAlready;
    // A list refused by the reader is said here, in one line with its reason.
    TiXmlDocument document;
    std::string refusal;
    // An empty refusal means the reader gave no reason, which selects the shorter of the two
    // messages.
    if (!loadXmlFile(document, _fileName, &refusal)) {
        if (refusal.empty())
            tools::logWarning("Unable to read resource list %s (working directory %s)\n", _fileName.c_str(),
                              platform::currentDirectory().c_str());
        else
            tools::logWarning("Unable to read resource list %s : %s (working directory %s)\n", _fileName.c_str(),
                              refusal.c_str(), platform::currentDirectory().c_str());
        return false;
    }
    // Must stay a named local: it then lasts through readResourceList and the nested loads made
    // there, and ends on every way out of this method.
    const tools::IncludeGuard::Reading reading(m_lists, _fileName, identity);
    bool result = true;
    try {
        // TinyXML matches FirstChild on a node's value, which for a comment is its text, hence the
        // ToElement test as well.
        TiXmlNode* node = document.FirstChild("resources");
        if (node && node->ToElement())
            readResourceList(node->ToElement());
    } catch (const tools::LoadingFailed& _failure) {
        tools::logWarning("%s inexistant or unreachable, Error description : %sPlease check presence of %s file in "
                          "your working directory.\n",
                          _fileName.c_str(), _failure.what(), _fileName.c_str());
        // Nothing is rolled back: entries added before the throw stay. Each nested load has its
        // own try, so a LoadingFailed there ends that list alone and the outer one goes on.
        result = false;
    }
    return result;
}

// Base paths add up from the outside in, while the innermost groupName wins. With basePath "data/"
// on the root, "img/" on graphic and "ui/" on images, the section is read with "data/img/ui/".
// Elements of other names are passed over.
void DataManager::readResourceList(TiXmlElement* _root)
{
    const std::string basePath = attribute(_root, "basePath");
    const std::string group = groupAttribute(_root, "General");
    for (TiXmlElement* child = _root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        if (name == "graphic") {
            const std::string graphicPath = basePath + attribute(child, "basePath");
            const std::string graphicGroup = groupAttribute(child, group);
            for (TiXmlElement* section = child->FirstChildElement(); section; section = section->NextSiblingElement())
                readSection(section, true, graphicPath + attribute(section, "basePath"),
                            groupAttribute(section, graphicGroup));
        } else if (name == "audio") {
            // Audio sections inherit straight from the root's group; only graphic adds a group
            // level in between.
            const std::string audioPath = basePath + attribute(child, "basePath");
            for (TiXmlElement* section = child->FirstChildElement(); section; section = section->NextSiblingElement())
                readSection(section, false, audioPath + attribute(section, "basePath"),
                            groupAttribute(section, group));
        } else if (name == "resourceFile") {
            // The path is used as written, without basePath, and the nested list starts afresh
            // from its own root attributes rather than inheriting this one's. Its result is not
            // looked at, so a nested list that fails does not stop the loop.
            const char* path = child->Attribute("path");
            if (path && *path)
                loadResourcesConfig(path);
            else
                tools::logWarning("resourceFile without a path, skipped.\n");
        }
    }
}

// A path entry scans a directory; the other kinds add a single resource. Kind, section name and
// _graphic must agree, otherwise the entry is skipped without a message.
void DataManager::readSection(TiXmlElement* _section, bool _graphic, const std::string& _basePath,
                              const std::string& _group)
{
    const std::string section = _section->ValueStr();
    for (TiXmlElement* entry = _section->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        const std::string kind = entry->ValueStr();
        const std::string dir = attribute(entry, "dir");
        const std::string group = groupAttribute(entry, _group);
        // For a path entry this becomes a prefix to which file names are appended directly, so it
        // has to end with a separator.
        const std::string path = _basePath + dir;
        if (kind == "path") {
            // Left empty for animations, since addAnimationDirectory chooses its own default.
            std::string extensions = attribute(entry, "ext");
            if (_graphic && section == "images")
                addImageDirectory(path, extensions.empty() ? "jpg|png|gif" : extensions, group);
            else if (_graphic && section == "fonts")
                addFontDirectory(path, extensions.empty() ? "ttf" : extensions, group);
            else if (_graphic && section == "animations")
                addAnimationDirectory(path, extensions, group);
            else if (!_graphic && section == "sounds")
                addSoundDirectory(path, extensions.empty() ? "wav|ogg|mp3" : extensions, group);
            else if (!_graphic && section == "musics")
                addMusicDirectory(path, extensions.empty() ? "wav|ogg|mp3" : extensions, group);
        } else if (_graphic && kind == "image" && section == "images") {
            std::string name = attribute(entry, "name");
            if (name.empty()) {
                // Without a name, the part after the last slash serves: "ui/button.png" gives
                // "button.png". A dir with no slash, or ending in one, leaves the name empty and
                // the entry is not added.
                std::string::size_type slash = dir.rfind('/');
                if (slash != std::string::npos)
                    name = dir.substr(slash + 1);
            }
            if (!dir.empty() && !name.empty())
                addToGroup("image", name, path, group);
        } else if (_graphic && kind == "anim" && section == "animations") {
            // A single animation is registered under its full path, so that path is also the name
            // to look it up by.
            if (!dir.empty())
                addToGroup("anim", path, path, group);
        } else if (_graphic && kind == "font" && section == "fonts") {
            std::string name = attribute(entry, "name");
            if (!dir.empty() && !name.empty())
                addToGroup("font", name, path, group);
        } else if (!_graphic && (kind == "sound" || kind == "music")) {
            // The entry's own kind, not the section's name, decides between sound and music, so
            // one section may mix both.
            std::string name = attribute(entry, "name");
            if (!name.empty())
                addToGroup(kind, name, path, group);
        }
    }
}

// Each file found is named by its file name and located by prefix plus name: "data/img/" and
// "logo.png" give the entry "logo.png" at "data/img/logo.png".
void DataManager::addDirectory(const std::string& _kind, const std::string& _directory,
                               const std::string& _extensions, const std::string& _group)
{
    std::vector<std::string> files;
    parseDirectoryFilesWithExts(_directory, files, tools::splitString(_extensions, "|"));
    for (const std::string& file : files)
        addToGroup(_kind, file, _directory + file, _group);
}

void DataManager::addImageDirectory(std::string _directory, std::string _extensions, const std::string& _group)
{
    addDirectory("image", _directory, _extensions, _group);
}

void DataManager::addFontDirectory(std::string _directory, std::string _extensions, const std::string& _group)
{
    addDirectory("font", _directory, _extensions, _group);
}

void DataManager::addSoundDirectory(std::string _directory, std::string _extensions, const std::string& _group)
{
    addDirectory("sound", _directory, _extensions, _group);
}

void DataManager::addMusicDirectory(std::string _directory, std::string _extensions, const std::string& _group)
{
    addDirectory("music", _directory, _extensions, _group);
}

void DataManager::addAnimationDirectory(std::string _directory, std::string _extensions, const std::string& _group)
{
    // A file named exactly infoAnim is loaded here, apart from the scan below.
    if (platform::exists(_directory + "infoAnim"))
        loadAnimation(_directory + "infoAnim", _group);
    // Tests the split list, which is what addDirectory hands to the scan, rather than the string
    // itself.
    if (tools::splitString(_extensions, "|").empty())
        _extensions = "infoAnim";
    addDirectory("anim", _directory, _extensions, _group);
}

} // namespace velko
