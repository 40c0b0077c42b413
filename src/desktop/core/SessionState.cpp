/*
 * Turns a session into JSON and back, and keeps that JSON in a file only its owner can read.
 * Writing encodes the session, hands the bytes to an atomic writer and throws if the folder cannot
 * be made. Reading answers a failure with an empty session and an optional message instead. Both
 * directions share one format number: a file with another number is refused whole, while an
 * unusable entry in an accepted file is merely skipped.
 */
#include "desktop/core/SessionState.h"

#include "documents/core/AtomicFileWriter.h"
#include "documents/core/XdgPaths.h"
#include "files/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace qf::desktop {

namespace {
constexpr int kFormat = 1;
}

QByteArray encodeSession(const Session &session)
{
    QJsonArray documents;
    // The caret is stored as a double and read back as one, which is exact for positions up to
    // 2^53.
    for (const SessionDocument &document : session.documents)
        documents.append(QJsonObject{{QStringLiteral("path"), document.path},
                                     {QStringLiteral("caret"), double(document.caret)},
                                     {QStringLiteral("firstLine"), document.firstLine}});
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("documents"), documents},
                           {QStringLiteral("active"), session.active}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Session> decodeSession(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonObject root = json.object();
    // A missing or non-numeric format reads as 0 and so fails this test too.
    if (root.value(QStringLiteral("format")).toInt() != kFormat || !root.value(QStringLiteral("documents")).isArray())
        return std::nullopt;
    Session session;
    const int active = root.value(QStringLiteral("active")).toInt(-1);
    // Counts the entries as they stand in the file, dropped ones included, because the stored
    // active index refers to those. With active 2 and the first of three entries dropped,
    // documents holds one item when index reaches 2, so active becomes 1.
    int index = 0;
    for (const QJsonValue &value : root.value(QStringLiteral("documents")).toArray()) {
        const QJsonObject object = value.toObject();
        const QString path = object.value(QStringLiteral("path")).toString();
        if (!path.isEmpty() && QDir::isAbsolutePath(path)) {
            if (index == active)
                session.active = int(session.documents.size());
            // Negative numbers are raised to 0. There is no upper bound here, since the document's
            // length is not known at this point.
            session.documents.append({path, qint64(std::max(0.0, object.value(QStringLiteral("caret")).toDouble())),
                                      std::max(0, object.value(QStringLiteral("firstLine")).toInt())});
        }
        ++index;
    }
    // The active entry was dropped, or its index was missing or out of range: the last kept
    // document takes its place. An empty list keeps -1.
    if (session.active < 0 && !session.documents.isEmpty())
        session.active = int(session.documents.size()) - 1;
    return session;
}

QString defaultSessionFile()
{
    return docs::xdgStateHome() + QStringLiteral("/quillforge/session.json");
}

Session readSession(const QString &file, QString *problem)
{
    QFile in(file);
    // Having no file yet is normal, so problem is left untouched.
    if (!in.exists())
        return {};
    if (!in.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = files::openErrorText(file, in.errorString());
        return {};
    }
    // A session file is small; anything large is not one of ours.
    if (in.size() > 16 * 1024 * 1024) {
        if (problem)
            *problem =
                QCoreApplication::translate("Messages", "The saved session %1 is damaged; no document was reopened.")
                    .arg(file);
        return {};
    }
    if (std::optional<Session> session = decodeSession(in.readAll()))
        return *session;
    if (problem)
        *problem = QCoreApplication::translate("Messages", "The saved session %1 is damaged; no document was reopened.")
                       .arg(file);
    return {};
}

void writeSession(const QString &file, const Session &session)
{
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        throw files::CommandError(
            files::createErrorText(file, QStringLiteral("Cannot create the folder %1").arg(folder)));
    // The file names what the user had open: theirs alone (0600), an older file open to others narrowed
    // first, since the writer keeps an existing file's mode.
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    // lstat looks at the path itself, so a symbolic link is not a regular file here and its
    // target's mode is left alone. A mode of 0644 has 044 in common with 077 and is cut to 0600.
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(path.constData(), st.st_mode & 0700);
    docs::AtomicFileWriter writer(file, files::FileSystem::system(), 0600);
    writer.write(encodeSession(session));
    writer.commit();
}

}  // namespace qf::desktop
