// A second start hands its files to the running editor: two real processes talking over the socket.

#include "InstanceLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using qf::app::InstanceLink;

namespace {
// The second process: this test program started again with --hand-over SOCKET FILE...
int handOverMain(const QStringList &arguments)
{
    InstanceLink link(arguments.at(0));
    return link.handOver(arguments.mid(1)) ? 0 : 3;
}
}  // namespace

class InstanceLinkTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_runtime;
    QString socketPath() const { return m_runtime.filePath(QStringLiteral("quillforge.socket")); }

    // Starts the second process and runs the event loop until it ends; returns its exit code.
    int secondStart(const QStringList &files)
    {
        QProcess second;
        second.start(QCoreApplication::applicationFilePath(),
                     QStringList{QStringLiteral("--hand-over"), socketPath()} + files);
        if (!second.waitForStarted())
            return -1;
        // The event loop runs meanwhile, so the first editor's socket can answer.
        QDeadlineTimer deadline(10000);
        while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(10);
        return second.state() == QProcess::NotRunning ? second.exitCode() : -2;
    }

private slots:
    void filesReachTheRunningEditor()
    {
        InstanceLink first(socketPath());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &InstanceLink::filesReceived);
        const QStringList files{QStringLiteral("/site/index.html"), QStringLiteral("/site/é d.css")};
        QCOMPARE(secondStart(files), 0);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), files);

        // No files: the running window just comes to the front.
        QCOMPARE(secondStart({}), 0);
        QCOMPARE(received.size(), 2);
        QVERIFY(received.at(1).at(0).toStringList().isEmpty());
    }

    void withNoEditorRunningTheSecondStartOpensItsOwnWindow()
    {
        QCOMPARE(secondStart({QStringLiteral("/site/index.html")}), 3);
    }

    void aSocketLeftByACrashedEditorIsReplaced()
    {
        // A crashed editor leaves its socket file behind with nobody listening on it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFile::exists(socketPath()));

        InstanceLink editor(socketPath());
        QVERIFY(editor.listen());
        QSignalSpy received(&editor, &InstanceLink::filesReceived);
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
        QCOMPARE(secondStart({QStringLiteral("/b.html")}), 0);
        QCOMPARE(received.size(), 1);
    }

    void relativePathsAndJunkAreRefused()
    {
        InstanceLink first(socketPath());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &InstanceLink::filesReceived);
        QCOMPARE(secondStart({QStringLiteral("relative.html"), QStringLiteral("/ok.html")}), 0);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/ok.html")});

        QLocalSocket junk;
        junk.connectToServer(socketPath());
        QVERIFY(junk.waitForConnected());
        junk.write("this is not a request\n");
        junk.flush();
        QTRY_COMPARE(junk.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(received.size(), 1);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--hand-over"))
        return handOverMain(arguments.mid(2));
    InstanceLinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "InstanceLinkTest.moc"
