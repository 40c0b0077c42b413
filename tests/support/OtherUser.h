#pragma once
// Runs a piece of a test as another user: in a forked child that drops to the given user and group, so that
// permissions and ownership apply although the tests run as root (as they do in CI). The child's text result
// comes back through a pipe; the child leaves with _exit, so no destructor of the parent's objects runs twice.

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qf::test {

// Users that exist on no system, owners of what tests plant.
inline constexpr uid_t kOtherUid = 54321;
inline constexpr gid_t kOtherGid = 54321;
inline constexpr gid_t kForeignGid = 54322;

// What `task` returned as `uid`:`gid` (no supplementary groups), or a text in angle brackets saying why the
// child could not run it. Only root can run a task as somebody else.
inline QString runAs(uid_t uid, gid_t gid, const std::function<QString()> &task)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("<no fork>");
    if (child == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(2);
        QByteArray result;
        try {
            result = task().toUtf8();
        } catch (const std::exception &e) {
            result = QByteArray("<exception: ") + e.what() + '>';
        }
        const char *p = result.constData();
        qsizetype left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, size_t(left));
            if (n <= 0)
                ::_exit(3);
            p += n;
            left -= n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray result;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<child failed>");
    return QString::fromUtf8(result);
}

// Whether `work` succeeded when run as `uid`:`gid` in a forked child (false when the child could not run it).
inline bool succeedsAs(uid_t uid, gid_t gid, const std::function<bool()> &work)
{
    return runAs(uid, gid, [&] { return work() ? QStringLiteral("yes") : QStringLiteral("no"); }) ==
           QLatin1String("yes");
}

}  // namespace qf::test
