// A second start hands its files to the running editor: two real processes talking over the socket.

#include "InstanceLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using qf::app::InstanceLink;

namespace {
// The second process: this test program started again with --hand-over SOCKET FILE...
int handOverMain(const QStringList &arguments)
{
    // Relies on main() having checked that a socket path is present. Exit code 3 means that no
    // editor took the files, and it differs from the -1 and -2 that secondStart() returns for its
    // own failures.
    InstanceLink link(arguments.at(0));
    return link.handOver(arguments.mid(1)) ? 0 : 3;
}
// A socket bound at `path` as another program would leave or hold it there; -1 when that fails.
int boundSocket(const QString &path, int flags)
{
    // Flags such as SOCK_NONBLOCK can be joined to the socket type, so the descriptor has them
    // from the start.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | flags, 0);
    if (fd < 0)
        return -1;
    // The zeroed address and the copy of at most one byte less than the array keep the path
    // terminated. On Linux sun_path has 108 bytes, so a longer path is cut to 107.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), std::min(sizeof address.sun_path - 1, size_t(native.size())));
    // bind() creates the socket file, and closing the descriptor does not remove it. The
    // crashed-editor test builds on that.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and the file at the path.
    return fd;
}

}  // namespace

// Qt Test runs all the functions on one object, so they share m_runtime and one socket path, and
// each meets whatever the one before left there. The first editor is an InstanceLink in this
// process; the second start is a real child process.
class InstanceLinkTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_runtime;
    QString socketPath() const { return m_runtime.filePath(QStringLiteral("quillforge.socket")); }

    // Starts the second process and runs the event loop until it ends; returns its exit code.
    int secondStart(const QStringList &files)
    {
        QProcess second;
        // Starts this same executable; main() sees the switch and runs handOverMain() instead of
        // the tests.
        second.start(QCoreApplication::applicationFilePath(),
                     QStringList{QStringLiteral("--hand-over"), socketPath()} + files);
        if (!second.waitForStarted())
            return -1;
        // The event loop runs meanwhile, so the first editor's socket can answer.
        QDeadlineTimer deadline(10000);
        while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(10);
        // -2 stands for a process still running after ten seconds; the QProcess destructor then
        // kills it.
        return second.state() == QProcess::NotRunning ? second.exitCode() : -2;
    }

private slots:
    void filesReachTheRunningEditor()
    {
        InstanceLink first(socketPath());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &InstanceLink::filesReceived);
        // The second name has an accented letter and a space, so it shows that both survive the
        // command line and the socket.
        const QStringList files{QStringLiteral("/site/index.html"), QStringLiteral("/site/é d.css")};
        QCOMPARE(secondStart(files), 0);
        // One start gives one signal with the whole list, not one signal for each file.
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), files);

        // No files: the running window just comes to the front.
        QCOMPARE(secondStart({}), 0);
        // An empty list is signalled too, so the count goes from 1 to 2.
        QCOMPARE(received.size(), 2);
        QVERIFY(received.at(1).at(0).toStringList().isEmpty());
    }

    void withNoEditorRunningTheSecondStartOpensItsOwnWindow()
    {
        // 3 is the code handOverMain() gives when handOver() returns false.
        QCOMPARE(secondStart({QStringLiteral("/site/index.html")}), 3);
    }

    void aSocketLeftByACrashedEditorIsReplaced()
    {
        // A crashed editor leaves its socket file behind with nobody listening on it.
        const int fd = boundSocket(socketPath(), 0);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(QFile::exists(socketPath()));

        InstanceLink editor(socketPath());
        QVERIFY(editor.listen());
        QSignalSpy received(&editor, &InstanceLink::filesReceived);
        // Taking over the path is not enough: a real second start has to get through on the new
        // socket.
        QCOMPARE(secondStart({QStringLiteral("/a.html")}), 0);
        QCOMPARE(received.size(), 1);
    }

    void aRunningEditorKeepsItsSocket()
    {
        InstanceLink first(socketPath());
        QVERIFY(first.listen());
        InstanceLink second(socketPath());
        QVERIFY(!second.listen());
        QSignalSpy received(&first, &InstanceLink::filesReceived);
        // The refused listen() must leave the socket of the first editor working, so the files
        // still have to arrive there.
        QCOMPARE(secondStart({QStringLiteral("/b.html")}), 0);
        QCOMPARE(received.size(), 1);
    }

    // Each state changes one thing about the folder, and "private" is the one that is accepted.
    void aRuntimeFolderThatIsNotTheUsersOwnIsNotUsed_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("used");
        QTest::newRow("private") << QStringLiteral("private") << true;
        QTest::newRow("open to others") << QStringLiteral("open") << false;
        QTest::newRow("someone else's") << QStringLiteral("foreign") << false;
        QTest::newRow("a link to a private folder") << QStringLiteral("link") << false;
        QTest::newRow("missing") << QStringLiteral("missing") << false;
    }
    void aRuntimeFolderThatIsNotTheUsersOwnIsNotUsed()
    {
        QFETCH(QString, state);
        QFETCH(bool, used);
        QTemporaryDir base;
        QTemporaryDir temp;  // the fallback goes to the temporary folder: this one
        const QString runtime = base.filePath(QStringLiteral("runtime"));
        const QString target = base.filePath(QStringLiteral("target"));
        // The target would pass as a runtime folder itself, so the link is the one reason for
        // refusing it.
        QVERIFY(QDir().mkdir(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (state == QLatin1String("link")) {
            QVERIFY(QFile::link(target, runtime));
        } else if (state != QLatin1String("missing")) {
            QVERIFY(QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            const QByteArray path = QFile::encodeName(runtime);
            // Mode 0755 adds rights for the group and for others to a folder that is otherwise
            // like the private one.
            if (state == QLatin1String("open"))
                QCOMPARE(::chmod(path.constData(), 0755), 0);
            // As root, an unused user id makes it someone else's.
            if (state == QLatin1String("foreign") && ::chown(path.constData(), 54321, 54321) != 0)
                QSKIP("cannot give a folder to another user");
        }
        // The environment belongs to the whole process. It is put back before the comparison,
        // because a failing QCOMPARE returns at once.
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR"), savedTemp = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const QString socket = InstanceLink::defaultSocketPath();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTemp);
        // For user id 1000 the fallback ends in /quillforge-1000/socket.
        const QString fallback = temp.path() + QStringLiteral("/quillforge-%1/socket").arg(::getuid());
        QCOMPARE(socket, used ? runtime + QStringLiteral("/quillforge.socket") : fallback);
    }

    void theSocketIsTheUsersAlone()
    {
        const mode_t saved = ::umask(0);  // a careless umask must not open the socket to others
        InstanceLink first(socketPath());
        // The result is kept and checked later, because a failing QVERIFY would return with the
        // umask still at 0.
        const bool listening = first.listen();
        ::umask(saved);
        QVERIFY(listening);
        struct stat st {};
        // lstat() looks at the path itself, so a link to a socket would not pass as one.
        QCOMPARE(::lstat(QFile::encodeName(socketPath()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        // The mask keeps the permission bits; 0600 is read and write for the owner alone.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    void aSocketOfAnotherUserIsNeverConnectedTo()
    {
        // Someone else listens under the editor's socket name.
        const int fd = boundSocket(socketPath(), SOCK_NONBLOCK);
        QVERIFY(fd >= 0);
        const QByteArray path = QFile::encodeName(socketPath());
        QCOMPARE(::listen(fd, 8), 0);
        // Giving a file away normally needs root. Without it the checks are passed over and the
        // test is skipped, after the clean-up.
        const bool foreign = ::chown(path.constData(), 54321, 54321) == 0;
        if (foreign) {
            InstanceLink second(socketPath());
            QVERIFY(!second.handOver({QStringLiteral("/secret.html")}, 500));
            InstanceLink editor(socketPath());
            // Unlike the socket left by a crash, this one must be neither replaced nor removed.
            QVERIFY(!editor.listen());
            QVERIFY(QFile::exists(socketPath()));
        }
        // Nobody ever knocked.
        const int accepted = ::accept(fd, nullptr, nullptr);
        // Read at once, because close() and unlink() may set errno again.
        const int error = errno;
        ::close(fd);
        ::unlink(path.constData());
        // The skip comes after the socket is closed and unlinked, since later tests use the same
        // path.
        if (!foreign)
            QSKIP("cannot give a socket to another user");
        QCOMPARE(accepted, -1);
        // The socket does not block, so accept() on an empty queue gives -1 and EAGAIN. A
        // connection made earlier would still wait in the queue and be accepted here.
        QCOMPARE(error, EAGAIN);
    }

    void relativePathsAndJunkAreRefused()
    {
        InstanceLink first(socketPath());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &InstanceLink::filesReceived);
        // A refused path does not make the hand-over fail: the exit code is 0 and the absolute
        // path still arrives.
        QCOMPARE(secondStart({QStringLiteral("relative.html"), QStringLiteral("/ok.html")}), 0);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/ok.html")});

        QLocalSocket junk;
        // A bare local socket goes around handOver(), so the listener gets a line that handOver()
        // did not write.
        junk.connectToServer(socketPath());
        QVERIFY(junk.waitForConnected());
        junk.write("this is not a request\n");
        junk.flush();
        // The listener closes the connection from its side. The waiting macro runs the event loop,
        // which both ends need for that.
        QTRY_COMPARE(junk.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(received.size(), 1);
    }
};

// Written out instead of QTEST_MAIN because the program has two roles, and the hand-over role has
// to be picked before Qt Test reads the arguments.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Three arguments are the program, the switch and the socket path. The files may be missing,
    // as in secondStart({}).
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--hand-over"))
        return handOverMain(arguments.mid(2));
    InstanceLinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "InstanceLinkTest.moc"
