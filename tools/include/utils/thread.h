#ifndef TOOLS_UTILS_THREAD_H
#define TOOLS_UTILS_THREAD_H

#include "utils/mutex.h"

#include <cstdint>
#include <thread>

namespace tools {

// The callable that a thread runs: a plain function taking the thread's
// argument.
class BaseHandler {
public:
    typedef void (*Function)(void* _argument);

    explicit BaseHandler(Function _function = nullptr) : m_function(_function) {}
    virtual ~BaseHandler() {}

    // Calls the function, when there is one, with the argument.
    virtual void call(void* _argument)
    {
        if (m_function)
            m_function(_argument);
    }

protected:
    Function m_function;
};

// Calls a member function of an object.
template <typename T>
class Handler : public BaseHandler {
public:
    typedef void (T::*Member)(void* _argument);

    Handler(Member _member, T* _object) : m_object(_object), m_member(_member) {}

    void call(void* _argument) override { (m_object->*m_member)(_argument); }

private:
    T* m_object;
    Member m_member;
};

typedef std::thread::native_handle_type ThreadHandle;

class Thread_impl;

// Runs a handler on a thread of its own. The owner waits for the thread
// before destroying the object; the destructor waits for a thread that
// nobody waited for.
class Thread {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Takes ownership of the handler (replacing and deleting an earlier one).
    void setHandler(BaseHandler* _handler);

    // Starts a thread that calls the handler with the argument converted to
    // an untyped pointer (so an address may be passed). Answers the thread's
    // handle, or a null handle when no thread could be made or the previous
    // one has not been waited for.
    virtual ThreadHandle start(std::intptr_t _argument = 0);

    // Nothing to close on this platform; answers true.
    bool close();
    // Ends the calling thread's handler at once, as if it returned. Only for
    // a handler run by a Thread, on its own thread.
    [[noreturn]] void exit(int _code);
    void yield();
    // Threads cannot be suspended here: both do nothing and answer -1.
    int suspend();
    int resume();
    // Does nothing; answers false.
    bool signal();
    // Blocks until the thread has ended. Answers false at once when there is
    // no thread to wait for (never started, or already waited for).
    bool wait();

    bool isRunning() const;
    void setRunning(bool _running);

    static std::thread::id currentThreadId();

private:
    Thread_impl* m_impl;
    mutable Mutex m_mutex;
    bool m_running;
};

} // namespace tools

#endif
