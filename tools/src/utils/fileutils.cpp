/*
 * Helpers over the platform layer for listing files by extension, creating folders and reading
 * bounded text files. The listing helpers append to the caller's vector, and creating a tree
 * recurses from the deepest folder up to the first parent that can be made or already exists.
 */
#include "utils/fileutils.h"

#include "platform/filesystem.h"
#include "platform/system.h"
#include "utils/utils.h"

#include <map>
#include <utility>

namespace velko {

std::string getFileExtension(const std::string& _name)
{
    // A name whose only dot comes first has the rest as its extension: ".cfg" gives "cfg".
    // Otherwise the last piece counts, so "a.tar.gz" gives "gz" and "readme" gives an empty
    // string.
    if (_name.size() > 1 && _name.find('.') == 0 && _name.find('.', 1) == std::string::npos)
        return _name.substr(1);
    std::vector<std::string> pieces = tools::splitString(_name, ".");
    return pieces.size() > 1 ? pieces.back() : std::string();
}

float getAvailableMemory(MemoryUnit::_MemoryUnit_ _unit)
{
    // The unit's enumerator value is the divisor. Both sides become float first, so fractions
    // survive.
    return static_cast<float>(platform::availableMemoryBytes()) / static_cast<float>(_unit);
}

} // namespace velko

void parseDirectoryFilesWithExt(std::string _directory, std::vector<std::string>& _list,
                                const std::string& _extension, bool _removeExtensions)
{
    parseDirectoryFilesWithExts(std::move(_directory), _list, {_extension});
    if (_removeExtensions)
        removeExtensionFromFilesNames(_list, _extension);
}

void parseDirectoryFilesWithExts(std::string _directory, std::vector<std::string>& _list,
                                 const std::vector<std::string>& _extensions)
{
    // The root "/" becomes empty here and is then turned away by the next test.
    if (!_directory.empty() && _directory.back() == '/')
        _directory.pop_back();
    if (_extensions.empty() || _directory.empty() || !platform::isDirectory(_directory))
        return;
    // The names by extension, each in listing order.
    std::map<std::string, std::vector<std::string>> byExtension;
    for (const std::string& name : platform::listDirectory(_directory))
        byExtension[velko::getFileExtension(name)].push_back(name);
    // Results follow the order of _extensions, not of the listing. An extension given twice adds
    // its names twice, and an empty one selects names without an extension.
    for (const std::string& extension : _extensions) {
        const auto found = byExtension.find(extension);
        if (found != byExtension.end())
            _list.insert(_list.end(), found->second.begin(), found->second.end());
    }
}

bool fileIsInDirectory(const std::string& _directory, const std::string& _name)
{
    // Plain concatenation: _directory must already end with its separator, as in "data/" and
    // "a.txt".
    return platform::exists(_directory + _name);
}

bool createDirectory(const std::string& _path)
{
    return !platform::makeDirectory(_path);
}

void removeExtensionFromFilesNames(std::vector<std::string>& _list, const std::string&)
{
    for (std::string& name : _list) {
        std::vector<std::string> pieces = tools::splitString(name, ".");
        if (pieces.empty())
            continue; // only dots: left as it is
        if (pieces.size() > 2) {
            std::string joined;
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
                joined += pieces[i];
            name = joined;
        } else {
            // With one or two pieces the first is the name: "notes.txt" becomes "notes".
            name = pieces.front();
        }
    }
}

namespace {
// True only when this call made _directory itself; one that exists already gives false. For
// "a/b/c" with only "a" present, the first attempt fails, the recursion makes "a/b", and the last
// line makes "a/b/c".
bool createTree(const std::string& _directory)
{
    if (_directory.empty() || platform::exists(_directory))
        return false;
    if (platform::makeDirectory(_directory))
        return true;
    std::string::size_type separator = _directory.find_last_of(_directory.find('/') != std::string::npos ? "/" : "\\");
    if (separator == std::string::npos || separator == 0)
        return false;
    // The parent is named up to and including its separator.
    std::string parent = _directory.substr(0, separator + 1);
    // Doubled separators go too: "a//b" yields the parent "a//", trimmed to "a". A lone root
    // separator is kept.
    while (parent.size() > 1 && (parent.back() == '/' || parent.back() == '\\'))
        parent.pop_back();
    // A false result may just mean that the parent exists, hence the second test before giving up.
    if (!createTree(parent) && !platform::isDirectory(parent))
        return false;
    return platform::makeDirectory(_directory);
}
} // namespace

bool createDirectoryTree(const std::string& _path)
{
    if (_path.empty())
        return false;
    // The last character is dropped unseen, so _path must end with a separator: "a/b/" becomes
    // "a/b". What is left must still contain one, so "a/" is refused.
    std::string directory = _path.substr(0, _path.size() - 1);
    if (directory.find_first_of("/\\") == std::string::npos)
        return false;
    while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\'))
        directory.pop_back();
    return createTree(directory);
}

int getProcessorCount()
{
    return platform::processorCount();
}

namespace tools {

// Reading is bounded by kMaxTextFile. The returned status lets callers tell a missing file from
// one that could not be read.
platform::FileRead readTextFile(const std::string& _path, std::string& _text, std::string* _reason)
{
    return platform::readWholeFile(_path, _text, _reason, kMaxTextFile);
}

} // namespace tools
