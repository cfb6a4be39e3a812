/*
 * Opens links by running a program in the background, and builds file links. A link goes to the
 * installed opener when there is one, otherwise to xdg-open through the spawning function, whose
 * detached thread swallows the child's output, reaps it and reports how it ended. A true result
 * therefore means that the program started; a later failure arrives through the callback, on that
 * thread. The installed opener is the state shared between callers, and a mutex guards it.
 */
#include "platform/browser.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {
std::mutex openerLock;
UrlOpener& installedOpener()
{
    // Built on first use, so it exists even for a caller that runs during static initialisation.
    static UrlOpener opener;
    return opener;
}
} // namespace

namespace {

// Reads what is waiting in _fd and drops it; false at its end.
bool drain(int _fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(_fd, buffer, sizeof buffer);
        if (got > 0)
            continue;
        if (got < 0 && errno == EINTR)
            continue;
        // True means the pipe is empty but still has a writer; the end of the pipe or a read error
        // gives false.
        return got < 0 && errno == EAGAIN;
    }
}

} // namespace

bool spawnDetached(const std::string& _program, const std::string& _argument, SpawnEnded _ended)
{
    int output[2];
    // Close-on-exec keeps both original ends out of the child, which holds just the copies made as
    // its standard output and error.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    // The strings go to the program as they are, with no shell between, so a link needs no
    // quoting.
    std::vector<char*> argv{const_cast<char*>(_program.c_str()), const_cast<char*>(_argument.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, _program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        return false;
    }
    ::fcntl(output[0], F_SETFL, O_NONBLOCK);
    // Reap the child in the background so that it never lingers as a zombie.
    // Its output is read while it runs (a full pipe would stop it); a browser
    // it starts may keep the pipe open, so the end of the child, not of the
    // pipe, ends the wait.
    std::thread([child, fd = output[0], ended = std::move(_ended)] {
        int status = 0;
        bool open = true;
        for (;;) {
            // WNOHANG returns at once while the child runs, which lets the loop go on emptying the
            // pipe.
            const pid_t reaped = ::waitpid(child, &status, WNOHANG);
            if (reaped == child || (reaped < 0 && errno != EINTR))
                break;
            pollfd wait{fd, POLLIN, 0};
            // Once the pipe has ended, poll gets no descriptor and is a plain 50 ms pause. Polling
            // the ended pipe would return at once each time and make the loop spin.
            if (::poll(&wait, open ? 1 : 0, 50) > 0)
                open = drain(fd);
        }
        // The child may have written between the last drain and its end.
        if (open)
            drain(fd);
        ::close(fd);
        if (ended)
            ended(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
            // Works byte by byte: a space (0x20) becomes %20, and a UTF-8 "é" becomes %C3%A9.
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
        // Copied under the lock but called outside it, so an opener may itself call setUrlOpener
        // without a deadlock.
        opener = installedOpener();
    }
    if (opener)
        return opener(_url);
    // The link is captured by value, since the callback can run after openUrl has returned.
    const bool started = spawnDetached("xdg-open", _url, [_url](bool _succeeded) {
        if (!_succeeded)
            std::fprintf(stderr, "no browser to open %s\n", _url.c_str());
    });
    if (!started)
        std::fprintf(stderr, "no browser to open %s\n", _url.c_str());
    return started;
}

void setUrlOpener(UrlOpener _opener)
{
    std::lock_guard<std::mutex> lock(openerLock);
    installedOpener() = std::move(_opener);
}

} // namespace platform
