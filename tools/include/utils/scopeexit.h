#ifndef TOOLS_UTILS_SCOPEEXIT_H
#define TOOLS_UTILS_SCOPEEXIT_H

#include <utility>

namespace tools {

// Calls a function when the scope it was made in ends, however it ends (an
// exception included): what a reader marks while it reads is unmarked.
template <typename Function>
class ScopeExit {
public:
    explicit ScopeExit(Function _function) : m_function(std::move(_function)) {}
    ~ScopeExit() { m_function(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Function m_function;
};

} // namespace tools

#endif
