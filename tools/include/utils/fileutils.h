#ifndef TOOLS_UTILS_FILEUTILS_H
#define TOOLS_UTILS_FILEUTILS_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/filesystem.h"

namespace velko {

struct MemoryUnit {
    enum _MemoryUnit_ {
        Byte = 1,
        KiloByte = 1024,
        MegaByte = 1024 * 1024,
        GigaByte = 1024 * 1024 * 1024
    };
};

// Text after the last dot, empty when there is none (".png" gives "png").
std::string getFileExtension(const std::string& _name);

// Available memory in the given unit.
float getAvailableMemory(MemoryUnit::_MemoryUnit_ _unit);

} // namespace velko

// Appends the entries of a directory whose extension is exactly _extension,
// in name order; with _removeExtensions the whole list loses its extensions.
void parseDirectoryFilesWithExt(std::string _directory, std::vector<std::string>& _list,
                                const std::string& _extension, bool _removeExtensions);
// The same for each of _extensions in turn; the directory is listed once,
// however many there are.
void parseDirectoryFilesWithExts(std::string _directory, std::vector<std::string>& _list,
                                 const std::vector<std::string>& _extensions);

// True when _directory + _name (joined as they are) exists.
bool fileIsInDirectory(const std::string& _directory, const std::string& _name);

// Creates one directory; false when it was created, true when it was not.
bool createDirectory(const std::string& _path);

// Cuts each name's last dotted piece; the remaining pieces are joined without dots.
void removeExtensionFromFilesNames(std::vector<std::string>& _list, const std::string& _extension);

// Creates the directory of _path minus its last character, outer folders first;
// true when it was created, false when it existed or could not be created.
bool createDirectoryTree(const std::string& _path);

int getProcessorCount();

namespace tools {

// The largest text file that a reader of text takes (scripts, maps, world
// maps, atlases, animations and their models, XML files): 64 MiB, far above
// any data file, and what such a reader holds stays a few times this.
constexpr std::uint64_t kMaxTextFile = std::uint64_t(64) << 20;

// platform::readWholeFile for a text file a reader parses, bounded by
// kMaxTextFile: a larger file is refused (Refused, with its reason) before a
// byte is read, and one growing past it while read once its bytes pass it.
platform::FileRead readTextFile(const std::string& _path, std::string& _text, std::string* _reason = nullptr);

} // namespace tools

#endif
