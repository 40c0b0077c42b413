#pragma once
// The replaced content of a file is freed when its last descriptor closes, and on some file systems
// (online discard, no journal) that waits for the disk: about 0.2 ms per file, more than converting it.
// Each replaced file therefore stays open through its rename, and a few helper threads close them while
// the walk goes on; the disk serves their waits side by side.

#include "charsets/core/FileSystem.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace qf::charsets {

class DeferredCloser {
public:
    DeferredCloser(FileSystem &fs, std::size_t maxQueued) : m_fs(fs), m_maxQueued(maxQueued) {}
    ~DeferredCloser();  // closes what is still queued
    DeferredCloser(const DeferredCloser &) = delete;
    DeferredCloser &operator=(const DeferredCloser &) = delete;

    // Queues `fd` for closing; waits while the queue is full, so that descriptors waiting here never
    // approach the process's limit.
    void close(int fd);
    // Returns once every descriptor handed over is closed.
    void wait();

private:
    static constexpr std::size_t kThreads = 8;

    void start();
    void run();

    FileSystem &m_fs;
    const std::size_t m_maxQueued;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_roomFree, m_idle;
    std::deque<int> m_queue;
    std::size_t m_busy = 0;  // queued or being closed
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace qf::charsets
