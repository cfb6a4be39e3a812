#ifndef TOOLS_UTILS_INCLUDEGUARD_H
#define TOOLS_UTILS_INCLUDEGUARD_H

#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace tools {

// What a reader of files that name other files (scripts and their
// dependencies, resource lists, sprite sheets and their pages) has under way
// in one load: the files being read, innermost last, and the files read
// since the outermost one began. A file is known by its identity, whatever
// the spelling of its path; each is read at most once per load, a file that
// names itself is refused, and so is a chain deeper than kMaxDepth, so that
// the reader's recursion stays short. The load ends when its outermost file
// is left. Not locked: one guard per reader and thread.
class IncludeGuard {
public:
    // Files being read at once, the outermost included.
    static constexpr std::size_t kMaxDepth = 64;

    enum class Turn {
        Read,        // may be read now
        ReadAlready, // read earlier in this load
        BeingRead,   // names itself, through the files being read
        TooDeep      // would be the file kMaxDepth + 1 deep
    };

    // Holds a file as being read until it ends (an exception included).
    class Reading {
    public:
        Reading(IncludeGuard& _guard, const std::string& _path, const std::string& _identity);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        IncludeGuard& m_guard;
    };

    // Whether the file at _path may be read now; _identity receives what
    // names the file (empty when it cannot be looked at: the reader's read
    // then says why).
    Turn check(const std::string& _path, std::string& _identity) const;
    // check, with a refusal said in one line on _stream: _itself for a file
    // that names itself, _tooDeep for a chain too deep (formats of the path,
    // then kMaxDepth).
    Turn admit(const std::string& _path, std::string& _identity, FILE* _stream, const char* _itself,
               const char* _tooDeep) const;
    std::size_t getDepth() const { return m_reading.size(); }

private:
    std::vector<std::string> m_reading;
    // Files read in this load.
    std::set<std::string> m_read;
};

} // namespace tools

#endif
