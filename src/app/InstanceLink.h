#pragma once
// One editor window per user: a second start hands its files to the running editor over a local socket
// in the user's runtime folder and ends, and the running editor opens them and comes to the front.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace qf::app {

class InstanceLink : public QObject {
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/quillforge.socket; without a runtime folder, or when it is not the user's own
    // (owned by someone else, open to others, or a link), a private folder of the user's in the temporary
    // folder. Empty when neither can be used safely (a folder of that name owned by someone else or open
    // to others): then every start has its own window.
    static QString defaultSocketPath();

    explicit InstanceLink(QString socketPath, QObject *parent = nullptr);
    ~InstanceLink() override;

    // Hands `files` (absolute paths; none just brings the window to the front) to the running editor.
    // True once that editor has confirmed it took them; false when none answers in time, or when the
    // socket was not made by this user (it is then never connected to).
    bool handOver(const QStringList &files, int timeoutMs = 3000);

    // Makes this editor the one later starts hand their files to, over a socket only this user may use
    // (0600). A socket left by an editor that is no longer running is replaced; one made by another user
    // is left alone. False when the socket cannot be made.
    bool listen();

signals:
    // A later start asked for these files to be opened (none: just come to the front).
    void filesReceived(const QStringList &files);

private:
    void serve();
    // Listens at the path with a socket only this user may use.
    bool listenPrivately();

    QString m_path;
    QLocalServer *m_server = nullptr;
};

}  // namespace qf::app
