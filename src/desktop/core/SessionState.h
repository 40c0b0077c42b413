#pragma once
// The documents open when the editor was last closed, so that the next start can open them again.
// Kept as JSON in the user's state folder ($XDG_STATE_HOME/quillforge/session.json).

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qf::desktop {

struct SessionDocument {
    QString path;       // absolute
    qint64 caret = 0;   // byte position of the caret
    int firstLine = 0;  // the first line shown

    friend bool operator==(const SessionDocument &, const SessionDocument &) = default;
};

struct Session {
    QList<SessionDocument> documents;  // in tab order
    int active = -1;                   // index of the active document, -1 for none

    friend bool operator==(const Session &, const Session &) = default;
};

QByteArray encodeSession(const Session &session);
// Null when `bytes` is not a session this program wrote; entries without a usable path are dropped and
// `active` is kept inside the list.
std::optional<Session> decodeSession(const QByteArray &bytes);

// $XDG_STATE_HOME/quillforge/session.json (~/.local/state/... when unset).
QString defaultSessionFile();

// Reads the session saved in `file`. A missing file is an empty session; a damaged or unreadable one too,
// with `problem` (when given) saying so.
Session readSession(const QString &file, QString *problem = nullptr);
// Writes `session` to `file` atomically, making its folder; throws CommandError on failure.
void writeSession(const QString &file, const Session &session);

}  // namespace qf::desktop
