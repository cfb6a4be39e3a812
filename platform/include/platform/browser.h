#ifndef PLATFORM_BROWSER_H
#define PLATFORM_BROWSER_H

#include <functional>
#include <string>

namespace platform {

using UrlOpener = std::function<bool(const std::string& _url)>;

// Opens a link in the user's browser with xdg-open (argument vector, detached);
// true when the opener could be started.
bool openUrl(const std::string& _url);

// A "file://" link to an absolute path: every byte but letters, digits, "-",
// ".", "_", "~" and "/" is percent-encoded, so that a space, "#" or "%" in a
// folder name stays part of the path.
std::string fileUrl(const std::string& _absolutePath);

// Replaces the opener (tests install one that opens nothing); an empty
// function restores xdg-open.
void setUrlOpener(UrlOpener _opener);

// The default opener: runs the program with the link as its only argument.
bool spawnDetached(const std::string& _program, const std::string& _argument);

} // namespace platform

#endif
