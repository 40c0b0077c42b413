#include "InstanceLink.h"

#include "XdgPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace qf::app {

namespace {
constexpr qint64 kMaxRequest = 4 * 1024 * 1024;
const QByteArray kConfirmation = "ok\n";

// A real folder (not a link) of this user's that no one else can enter.
bool isPrivateFolder(const QString &folder)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// A folder only this user can enter, made if missing; false when it exists but is not that.
bool privateFolder(const QString &folder)
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(folder);
}

// The socket at `path` was made by this user (another user's is never talked to); with `privateMode`,
// only this user may connect to it either.
bool isOwnSocket(const QString &path, bool privateMode)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid() &&
           (!privateMode || (st.st_mode & 077) == 0);
}

// Sets the umask for the scope, so that the socket is born 0600 (bind follows the umask).
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_saved(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_saved); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_saved;
};
}  // namespace

QString InstanceLink::defaultSocketPath()
{
    // The runtime folder must be what the base directory rules promise (the user's own, 0700, not a
    // link); anything else may be watched or replaced by someone else, so the private fallback is used.
    const QString runtime = docs::xdgRuntimeDir();
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime + QStringLiteral("/quillforge.socket");
    const QString folder = QDir::tempPath() + QStringLiteral("/quillforge-%1").arg(::getuid());
    return privateFolder(folder) ? folder + QStringLiteral("/socket") : QString();
}

InstanceLink::InstanceLink(QString socketPath, QObject *parent) : QObject(parent), m_path(std::move(socketPath)) {}

InstanceLink::~InstanceLink()
{
    if (m_server)
        m_server->close();  // removes the socket file, so the next start does not wait for a dead editor
}

bool InstanceLink::handOver(const QStringList &files, int timeoutMs)
{
    if (m_path.isEmpty() || !isOwnSocket(m_path, false))
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QJsonObject request{{QStringLiteral("files"), QJsonArray::fromStringList(files)}};
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < kConfirmation.size())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.read(kConfirmation.size()) == kConfirmation;
}

bool InstanceLink::listen()
{
    if (m_path.isEmpty())
        return false;
    if (!m_server) {
        m_server = new QLocalServer(this);
        // No access options: with them the socket is made elsewhere and renamed into place, silently
        // replacing a running editor's. Plain binding fails on an existing socket, and the folder it
        // lives in (the runtime folder, or the private fallback) is the user's alone.
        connect(m_server, &QLocalServer::newConnection, this, &InstanceLink::serve);
    }
    if (listenPrivately())
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Not made by this user: never connected to, never removed.
    if (!isOwnSocket(m_path, false))
        return false;
    // Someone answers there: another editor is running and keeps the socket.
    QLocalSocket probe;
    probe.connectToServer(m_path);
    if (probe.waitForConnected(500))
        return false;
    // Left behind by an editor that crashed.
    QLocalServer::removeServer(m_path);
    return listenPrivately();
}

bool InstanceLink::listenPrivately()
{
    {
        const ScopedUmask privateMask(0177);
        if (!m_server->listen(m_path))
            return false;
    }
    // The file now at the path must be the socket just made, the user's alone; anything else (replaced
    // meanwhile, or made with a wider mode) is not used.
    if (!isOwnSocket(m_path, true)) {
        m_server->close();
        return false;
    }
    return true;
}

void InstanceLink::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest)
                    socket->abort();  // not one of ours
                return;
            }
            const QJsonDocument request = QJsonDocument::fromJson(socket->readLine(kMaxRequest).trimmed());
            const QJsonValue files = request.object().value(QStringLiteral("files"));
            if (!request.isObject() || !files.isArray()) {
                socket->abort();
                return;
            }
            QStringList paths;
            for (const QJsonValue &file : files.toArray())
                if (file.isString() && QDir::isAbsolutePath(file.toString()))
                    paths << file.toString();
            socket->write(kConfirmation);
            socket->flush();
            emit filesReceived(paths);
        });
    }
}

}  // namespace qf::app
