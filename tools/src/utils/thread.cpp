/*
 * Runs an owned handler on a std::thread. Thread forwards start() and wait() to Thread_impl, whose
 * run() calls the handler on the new thread; exit() unwinds that call with a ThreadExit that run()
 * catches. The running flag is kept apart, under its own mutex, and start() and wait() leave it as
 * it is.
 */
#include "utils/thread.h"

#include <system_error>

namespace tools {

namespace {

// Unwinds a handler to the start of its thread.
struct ThreadExit {
    int code;
};

} // namespace

class Thread_impl {
public:
    Thread_impl() : m_handler(nullptr), m_argument(0) {}

    ~Thread_impl()
    {
        // Destroying a joinable std::thread calls std::terminate, so it is joined first, or
        // detached when this runs on that same thread, which cannot join itself.
        if (m_thread.joinable()) {
            if (m_thread.get_id() == std::this_thread::get_id())
                m_thread.detach();
            else
                m_thread.join();
        }
        delete m_handler;
    }

    void setHandler(BaseHandler* _handler)
    {
        // The handler is owned here; setting the same pointer again must not free it.
        if (_handler != m_handler)
            delete m_handler;
        m_handler = _handler;
    }

    ThreadHandle start(std::intptr_t _argument)
    {
        // A thread whose handler has returned stays joinable until wait(), so a second start
        // before that gets an empty handle.
        if (m_thread.joinable())
            return ThreadHandle();
        m_argument = _argument;
        try {
            m_thread = std::thread(&Thread_impl::run, this);
        } catch (const std::system_error&) {
            return ThreadHandle();
        }
        return m_thread.native_handle();
    }

    bool wait()
    {
        if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
            return false;
        m_thread.join();
        return true;
    }

private:
    static void run(Thread_impl* _self)
    {
        // The exit code is dropped. An exception of another type would leave the thread function
        // and call std::terminate.
        try {
            if (_self->m_handler)
                _self->m_handler->call(reinterpret_cast<void*>(_self->m_argument));
        } catch (const ThreadExit&) {
        }
    }

    BaseHandler* m_handler;
    std::intptr_t m_argument;
    std::thread m_thread;
};

Thread::Thread() : m_impl(new Thread_impl), m_running(false) {}

Thread::~Thread()
{
    delete m_impl;
}

void Thread::setHandler(BaseHandler* _handler)
{
    m_impl->setHandler(_handler);
}

ThreadHandle Thread::start(std::intptr_t _argument)
{
    return m_impl->start(_argument);
}

bool Thread::close()
{
    return true;
}

void Thread::exit(int _code)
{
    throw ThreadExit{_code};
}

void Thread::yield()
{
    std::this_thread::yield();
}

int Thread::suspend()
{
    return -1;
}

int Thread::resume()
{
    return -1;
}

bool Thread::signal()
{
    return false;
}

bool Thread::wait()
{
    return m_impl->wait();
}

bool Thread::isRunning() const
{
    ScopedMutexLock lock(&m_mutex);
    return m_running;
}

void Thread::setRunning(bool _running)
{
    ScopedMutexLock lock(&m_mutex);
    m_running = _running;
}

std::thread::id Thread::currentThreadId()
{
    return std::this_thread::get_id();
}

} // namespace tools
