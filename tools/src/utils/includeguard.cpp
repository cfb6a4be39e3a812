/*
 * Decides whether a file may be read within a nested load. Callers ask admit() or check() first,
 * then hold a Reading while they read; it keeps the stack of open files and the set of files seen.
 */
#include "utils/includeguard.h"

#include <algorithm>

#include "platform/filesystem.h"
#include "utils/loghook.h"

namespace tools {

IncludeGuard::Reading::Reading(IncludeGuard& _guard, const std::string& _path, const std::string& _identity)
    : m_guard(_guard)
{
    const std::string key = _identity.empty() ? _path : _identity;
    m_guard.m_reading.push_back(key);
    m_guard.m_read.insert(key);
}

IncludeGuard::Reading::~Reading()
{
    // Popping the last entry relies on Readings ending in reverse order of creation. When the
    // outermost ends, the set is emptied, so a later load can read the same files again.
    m_guard.m_reading.pop_back();
    if (m_guard.m_reading.empty())
        m_guard.m_read.clear();
}

IncludeGuard::Turn IncludeGuard::check(const std::string& _path, std::string& _identity) const
{
    _identity = platform::fileIdentity(_path);
    if (_identity.empty())
        return Turn::Read;
    // This test must precede the next: a file being read is in both containers.
    if (std::find(m_reading.begin(), m_reading.end(), _identity) != m_reading.end())
        return Turn::BeingRead;
    if (m_read.count(_identity))
        return Turn::ReadAlready;
    return m_reading.size() >= kMaxDepth ? Turn::TooDeep : Turn::Read;
}

IncludeGuard::Turn IncludeGuard::admit(const std::string& _path, std::string& _identity, FILE* _stream,
                                       const char* _itself, const char* _tooDeep) const
{
    const Turn turn = check(_path, _identity);
    // ReadAlready is refused silently.
    if (turn == Turn::BeingRead || turn == Turn::TooDeep)
        logPrint(_stream, turn == Turn::BeingRead ? _itself : _tooDeep, _path.c_str(), kMaxDepth);
    return turn;
}

} // namespace tools
