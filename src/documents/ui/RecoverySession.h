#pragma once
// Keeps a recovery copy of every modified document of the window, so that a crash, a kill or a power cut
// loses nothing typed: a copy is written a moment after typing pauses (in the background, so a large
// document never holds up typing) and removed once the document is saved, back to its saved text, closed
// or discarded. At the next start the copies an editor no longer running left behind are offered back.

#include "documents/core/RecoveryStore.h"
#include "shell/core/Notices.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace qf::shell {
class Dialogs;
}
namespace qf::editor {
class DocumentEditor;
}

namespace qf::docs {

class Workspace;

class RecoverySession : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before the copy is written.
    static constexpr int kPauseMs = 2000;

    // Opens the store at `storeFolder` and follows every editor the workspace creates from now on. When
    // the store cannot be opened, the editor runs without copies and `notices` says so.
    RecoverySession(Workspace &workspace, shell::Dialogs &dialogs, const QString &storeFolder, shell::Notices &notices,
                    QObject *parent = nullptr);
    // Finishes the writes asked for. Copies still on disk stay for the next start: the window settles
    // (and discards) its documents before it closes, so what is left here was not settled.
    ~RecoverySession() override;

    bool isActive() const { return m_store != nullptr; }
    // This editor's own folder in the store; empty when inactive.
    QString folder() const;

    // The copies of editors no longer running: one question lists them; Yes reopens them all as modified
    // tabs, No deletes them, Cancel leaves them for the next start.
    void offerRecovered();
    // Writes a copy of every modified document now and returns once they are on disk: the last thing done
    // before the program ends abruptly.
    void flushAll();
    // Removes every copy: the user settled every document (saved or discarded it) before quitting.
    void discardAll();

private:
    struct Tracked {
        std::uint64_t key = 0;
        QTimer *timer = nullptr;
    };
    void track(editor::DocumentEditor *editor);
    void copyNow(editor::DocumentEditor *editor);
    RecoveryCopy copyOf(editor::DocumentEditor &editor) const;

    Workspace &m_workspace;
    shell::Dialogs &m_dialogs;
    shell::Notices &m_notices;
    std::unique_ptr<RecoveryStore> m_store;
    std::unique_ptr<RecoveryWriter> m_writer;  // after the store: stops before it
    std::map<editor::DocumentEditor *, Tracked> m_tracked;
    std::uint64_t m_nextKey = 1;
};

}  // namespace qf::docs
