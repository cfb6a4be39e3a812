#include "platform/browser.h"

#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {
std::mutex openerLock;
UrlOpener& installedOpener()
{
    static UrlOpener opener;
    return opener;
}
} // namespace

bool spawnDetached(const std::string& _program, const std::string& _argument)
{
    std::vector<char*> argv{const_cast<char*>(_program.c_str()), const_cast<char*>(_argument.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, _program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Reap the child in the background so that it never lingers as a zombie.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

std::string fileUrl(const std::string& _absolutePath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : _absolutePath) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

bool openUrl(const std::string& _url)
{
    UrlOpener opener;
    {
        std::lock_guard<std::mutex> lock(openerLock);
        opener = installedOpener();
    }
    if (opener)
        return opener(_url);
    return spawnDetached("xdg-open", _url);
}

void setUrlOpener(UrlOpener _opener)
{
    std::lock_guard<std::mutex> lock(openerLock);
    installedOpener() = std::move(_opener);
}

} // namespace platform
