#pragma once
// Another program appending to a file, for tests of reads that must not follow a growing file: a thread
// that appends numbered lines until it is destroyed or has written `limit` bytes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qf::test {

// Appends numbered lines to `path` until destroyed, or after `limit` bytes, pausing between lines so
// that the file keeps growing for a while.
class Appender {
public:
    Appender(const QString &path, qint64 limit) : m_path(QFile::encodeName(path)), m_limit(limit)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Appender()
    {
        m_stop = true;
        m_thread.join();
    }
    // Waits until the file holds more than `size` bytes; false if the appender stopped first.
    bool waitForMoreThan(qint64 size) const
    {
        for (;;) {
            struct stat st {};
            if (::stat(m_path.constData(), &st) == 0 && st.st_size > size)
                return true;
            if (m_done)
                return false;
            std::this_thread::yield();
        }
    }

private:
    void run()
    {
        const int fd = ::open(m_path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        for (qint64 written = 0, n = 0; fd >= 0 && !m_stop && written < m_limit; ++n) {
            const QByteArray line = "<p>line " + QByteArray::number(n) + QByteArray(200, '.') + "</p>\n";
            if (::write(fd, line.constData(), size_t(line.size())) != line.size())
                break;
            written += line.size();
            if (n % 64 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (fd >= 0)
            ::close(fd);
        m_done = true;
    }

    QByteArray m_path;
    qint64 m_limit;
    std::atomic<bool> m_stop{false}, m_done{false};
    std::thread m_thread;
};

}  // namespace qf::test
