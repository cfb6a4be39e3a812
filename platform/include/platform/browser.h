#ifndef PLATFORM_BROWSER_H
#define PLATFORM_BROWSER_H

#include <functional>
#include <string>

namespace platform {

using UrlOpener = std::function<bool(const std::string& _url)>;

// Opens a link in the user's browser with xdg-open (argument vector, detached);
// true when the opener could be started. The opener's own output is kept off
// the console; when it fails, one line says so on the error stream.
bool openUrl(const std::string& _url);

// A "file://" link to an absolute path: every byte but letters, digits, "-",
// ".", "_", "~" and "/" is percent-encoded, so that a space, "#" or "%" in a
// folder name stays part of the path.
std::string fileUrl(const std::string& _absolutePath);

// Replaces the opener (tests install one that opens nothing); an empty
// function restores xdg-open.
void setUrlOpener(UrlOpener _opener);

// Called on the reaping thread once the child has ended: whether it exited
// with status 0.
using SpawnEnded = std::function<void(bool _succeeded)>;

// The default opener: runs the program with the link as its only argument.
// The child's standard output and error go to a pipe that is read and
// dropped; _ended, when given, hears how the child ended.
bool spawnDetached(const std::string& _program, const std::string& _argument, SpawnEnded _ended = {});

} // namespace platform

#endif
