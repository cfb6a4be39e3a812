#ifndef TESTSUPPORT_HOSTILEFILES_H
#define TESTSUPPORT_HOSTILEFILES_H

#include <chrono>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Files in the place of a data file on which a careless reader waits or
// reads for ever, and a guard that runs a reader on one of them in a child
// process, so that a hang fails the case instead of stalling the tests.
namespace testsupport {

// What a guarded call did.
struct GuardedRun {
    bool ended = false;          // returned within the limit
    bool waitedOnLease = false;  // seen waiting for another process's lease
    std::string said;            // its standard output and error
    // The lines said.
    int lines() const
    {
        int count = 0;
        for (char c : said)
            count += c == '\n';
        return count;
    }
};

// Whether a task of process _pid sleeps until another process's lease on
// a file is broken: the kernel names where each task waits. A lease is
// broken by force after /proc/sys/fs/lease-break-time, so that a call
// blocked on it would end well within a guard's limit; seen waiting, it
// has blocked whatever that time is.
inline bool waitsOnLease(pid_t _pid)
{
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(_pid) + "/task";
    for (std::filesystem::directory_iterator it(tasks, error), end; !error && it != end; it.increment(error)) {
        std::ifstream where(it->path() / "wchan");
        std::string name;
        if (where >> name && name.find("break_lease") != std::string::npos)
            return true;
    }
    return false;
}

// Makes the calling child end with its parent _parent (a test killed or
// crashed leaves no child behind).
inline void endWithParent(pid_t _parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != _parent)
        ::_exit(3);
}

// Runs _call once in a forked child with its output captured; a child
// still running after _limit seconds, or seen waiting on another process's
// lease, is killed and has not ended. The child never returns into the
// test: an exception ends it as a failed run. The limit only bounds how
// long a read that never ends is waited for: a busy machine under the
// sanitizers can stall a forked child for seconds.
template <typename Call>
GuardedRun runGuarded(Call&& _call, double _limit = 30.0)
{
    GuardedRun run;
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return run;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        endWithParent(parent);
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        try {
            _call();
        } catch (...) {
            ::_exit(2);
        }
        std::fflush(nullptr);
        std::cout.flush();
        std::cerr.flush();
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(_limit);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (waitsOnLease(child)) {
            run.waitedOnLease = true;
            run.said += "[guard: killed while it waited for another process's lease on a file]\n";
            break;
        }
        // Looked at again every 10 ms: a lease may be broken after a second.
        pollfd wait{pipeEnds[0], POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(std::min<long>(left.count(), 10))) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break; // the child's end closed: it ended
        run.said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (!run.waitedOnLease && ::waitpid(child, &status, WNOHANG) == child) {
        run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return run;
    }
    // Ended only when it had closed its output and exits at once.
    const auto grace = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!run.waitedOnLease && std::chrono::steady_clock::now() < grace) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return run;
        }
        ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return run;
}

// In a folder of the test's own: a fifo with no writer, a fifo whose writer
// never closes, a folder and a file under another process's write lease,
// with /dev/zero beside them. A reader that would block on the leased file
// is seen waiting by runGuarded.
class HostileFiles {
public:
    struct Entry {
        std::string name;
        std::string path;
    };

    explicit HostileFiles(const std::filesystem::path& _folder) : m_folder(_folder)
    {
        std::filesystem::create_directories(m_folder);
        ::mkfifo(path("fifo").c_str(), 0600);
        ::mkfifo(path("fifo.open").c_str(), 0600);
        // Both ends held here: a reader opens at once, then waits for bytes.
        m_writer = ::open(path("fifo.open").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        std::filesystem::create_directories(path("folder"));
        takeLease();
    }
    ~HostileFiles()
    {
        releaseLease();
        if (m_writer >= 0)
            ::close(m_writer);
    }
    HostileFiles(const HostileFiles&) = delete;
    HostileFiles& operator=(const HostileFiles&) = delete;

    std::string path(const std::string& _name) const { return (m_folder / _name).string(); }

    // Every hostile file; the leased one only where the file system grants
    // leases (leaseRefusal says why not, and the case is said skipped).
    std::vector<Entry> entries() const
    {
        std::vector<Entry> all = {{"fifo with no writer", path("fifo")},
                                  {"fifo whose writer never closes", path("fifo.open")},
                                  {"/dev/zero", "/dev/zero"},
                                  {"folder", path("folder")}};
        if (m_leaseRefusal.empty())
            all.push_back({"file under a write lease", path("leased")});
        else
            std::printf("[  SKIPPED ] file under a write lease: %s\n", m_leaseRefusal.c_str());
        return all;
    }
    const std::string& leaseRefusal() const { return m_leaseRefusal; }
    // A fresh lease on the leased file. An open refused by a lease still
    // starts its break, which the kernel completes after its lease-break
    // time: a file read once by each of many readers needs one per reader.
    void renewLease()
    {
        releaseLease();
        m_leaseRefusal.clear();
        takeLease();
    }

private:
    void releaseLease()
    {
        if (m_leaseHolder > 0) {
            ::kill(m_leaseHolder, SIGKILL);
            ::waitpid(m_leaseHolder, nullptr, 0);
        }
        m_leaseHolder = -1;
    }

    // A child takes a write lease on a regular file and holds it, ignoring
    // the break notices, until it is killed.
    void takeLease()
    {
        {
            const int fd = ::open(path("leased").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || ::write(fd, "leased\n", 7) != 7) {
                m_leaseRefusal = "the leased file could not be made";
                if (fd >= 0)
                    ::close(fd);
                return;
            }
            ::close(fd);
        }
        int answer[2];
        if (::pipe(answer) != 0) {
            m_leaseRefusal = "no pipe";
            return;
        }
        std::fflush(nullptr);
        const pid_t parent = ::getpid();
        m_leaseHolder = ::fork();
        if (m_leaseHolder == 0) {
            endWithParent(parent);
            ::close(answer[0]);
            std::signal(SIGIO, SIG_IGN);
            const int fd = ::open(path("leased").c_str(), O_RDONLY);
            const char taken = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
            if (::write(answer[1], &taken, 1) != 1 || taken != 'y')
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(answer[1]);
        char taken = 'n';
        if (m_leaseHolder < 0 || ::read(answer[0], &taken, 1) != 1 || taken != 'y')
            m_leaseRefusal = "the file system refuses leases here";
        ::close(answer[0]);
        if (!m_leaseRefusal.empty() && m_leaseHolder > 0) {
            ::kill(m_leaseHolder, SIGKILL);
            ::waitpid(m_leaseHolder, nullptr, 0);
            m_leaseHolder = -1;
        }
    }

    std::filesystem::path m_folder;
    int m_writer = -1;
    pid_t m_leaseHolder = -1;
    std::string m_leaseRefusal;
};

} // namespace testsupport

#endif
