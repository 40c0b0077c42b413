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

// A folder only this user can enter, made if missing; false when it exists but is not that.
bool privateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}
}  // namespace

QString InstanceLink::defaultSocketPath()
{
    const QString runtime = docs::xdgRuntimeDir();
    if (!runtime.isEmpty())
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
    if (m_path.isEmpty())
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
    if (m_server->listen(m_path))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Someone answers there: another editor is running and keeps the socket.
    QLocalSocket probe;
    probe.connectToServer(m_path);
    if (probe.waitForConnected(500))
        return false;
    // Left behind by an editor that crashed.
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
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
