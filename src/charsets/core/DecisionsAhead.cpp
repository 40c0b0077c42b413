#include "charsets/core/DecisionsAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace qf::charsets {

DecisionsAhead::DecisionsAhead(std::vector<std::string> paths, Decide decide, Limits limits)
    : m_paths(std::move(paths)),
      m_decide(std::move(decide)),
      m_limits(limits)
{
    m_thread = std::thread([this] { run(); });
}

DecisionsAhead::~DecisionsAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void DecisionsAhead::waitUntilDecided(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return index < m_taken || index >= m_paths.size() || m_decided.count(index) != 0; });
}

bool DecisionsAhead::worthwhile()
{
    return std::thread::hardware_concurrency() > 1;
}

std::optional<PageVerdict> DecisionsAhead::take(std::size_t index, std::string_view bytes)
{
    std::unique_lock lock(m_mutex);
    if (index < m_taken)
        return std::nullopt;  // taken before, or passed over
    // Pages skipped over (left out by the caller, or failed before their decision) are dropped.
    while (!m_decided.empty() && m_decided.begin()->first < index) {
        m_heldBytes -= m_decided.begin()->second.bytes.size();
        m_decided.erase(m_decided.begin());
    }
    m_taken = index + 1;
    if (m_next <= index) {
        // Not taken up yet: the caller decides it, and the thread goes on after it.
        m_next = index + 1;
        lock.unlock();
        m_changed.notify_all();
        return std::nullopt;
    }
    // The thread is still on it: rather than wait idle, the caller decides a page further on meanwhile,
    // so that both share the deciding when it is the slower part.
    while (m_decided.count(index) == 0) {
        if (m_next < m_paths.size() && m_next - m_taken < m_limits.pages && m_heldBytes < m_limits.bytes) {
            const std::size_t ahead = m_next++;
            lock.unlock();
            std::string read;
            Decided decided = decideOne(ahead, read);
            lock.lock();
            store(ahead, std::move(decided));
            continue;
        }
        m_changed.wait(lock);
    }
    Decided decided = std::move(m_decided.at(index));
    m_decided.erase(index);
    m_heldBytes -= decided.bytes.size();
    lock.unlock();
    m_changed.notify_all();
    if (!decided.verdict || decided.bytes != bytes)
        return std::nullopt;
    return std::move(decided.verdict);
}

DecisionsAhead::Decided DecisionsAhead::decideOne(std::size_t index, std::string &bytes) const
{
    Decided decided;
    try {
        if (readPage(m_paths[index], bytes)) {
            decided.verdict = m_decide(index, bytes);
            decided.bytes.swap(bytes);
        }
    } catch (const std::bad_alloc &) {
        decided.verdict.reset();  // the caller decides it, with the memory it has
    }
    return decided;
}

void DecisionsAhead::store(std::size_t index, Decided decided)
{
    m_heldBytes += decided.bytes.size();
    m_decided.emplace(index, std::move(decided));
    m_changed.notify_all();
}

void DecisionsAhead::run()
{
    std::string bytes;
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] {
                return m_stop || m_next >= m_paths.size() ||
                       (m_next - m_taken < m_limits.pages && m_heldBytes < m_limits.bytes);
            });
            if (m_stop || m_next >= m_paths.size())
                return;
            index = m_next++;
        }
        Decided decided = decideOne(index, bytes);
        const std::lock_guard lock(m_mutex);
        store(index, std::move(decided));
    }
}

bool DecisionsAhead::readPage(const std::string &path, std::string &bytes) const
{
    // Only a regular file is read, never through a link: opening a FIFO or a device could block or act,
    // and a link may lead out of the job. The caller checks every page itself again when it reads it.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) > m_limits.pageBytes)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) <= m_limits.pageBytes;
    if (ok) {
        bytes.resize(std::size_t(st.st_size));
        std::size_t size = 0;
        while (ok && size < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                ok = false;  // an error, or the file shrank: the caller reads it
            else
                size += std::size_t(got);
        }
        // A file that grew is decided by the caller too: its bytes will differ from these.
    }
    ::close(fd);
    return ok;
}

}  // namespace qf::charsets
