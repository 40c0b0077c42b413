/*
 * Descriptors pass from close() through a bounded queue to worker threads started on the first
 * call. One mutex guards the queue, busy count and stop flag, but the file system's close runs
 * outside it, so several can overlap.
 */
#include "charsets/core/DeferredCloser.h"

#include "charsets/core/FileSystem.h"

namespace qf::charsets {

DeferredCloser::~DeferredCloser()
{
    {
        // Set under the mutex so that a worker about to sleep cannot miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void DeferredCloser::close(int fd)
{
    std::unique_lock lock(m_mutex);
    if (m_threads.empty())
        start();
    m_roomFree.wait(lock, [this] { return m_queue.size() < m_maxQueued; });
    m_queue.push_back(fd);
    ++m_busy;
    lock.unlock();
    m_wake.notify_one();
}

void DeferredCloser::wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_busy == 0; });
}

void DeferredCloser::start()
{
    for (std::size_t i = 0; i < kThreads; ++i)
        m_threads.emplace_back([this] { run(); });
}

void DeferredCloser::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;  // stopping, and nothing left to close
        const int fd = m_queue.front();
        m_queue.pop_front();
        m_roomFree.notify_one();
        // m_busy still counts this descriptor, so wait() cannot return before its close finishes.
        lock.unlock();
        m_fs.close(fd);
        lock.lock();
        if (--m_busy == 0)
            m_idle.notify_all();
    }
}

}  // namespace qf::charsets
