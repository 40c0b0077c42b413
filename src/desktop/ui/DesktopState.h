#pragma once
// What the window remembers between runs: its size and place, the recent files (the File menu's
// "Recent files" submenu) and the documents open when it was closed. Kept in the user's settings and
// state folders; a damaged or unwritable file there is reported, never fatal.

#include "desktop/core/RecentFiles.h"
#include "desktop/core/SessionState.h"
#include "desktop/core/UserSettings.h"
#include "shell/core/Notices.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace qf::docs {
class Workspace;
}
namespace qf::shell {
class Dialogs;
}

namespace qf::desktop {

class DesktopState : public QObject {
    Q_OBJECT
public:
    using OpenFile = std::function<void(const QString &path)>;

    // `recentBefore`: the File-menu item the "Recent files" submenu goes in front of. `open` opens a file
    // as Open does (errors handled by it); `notices` writes to the bottom strip; `settings` (which outlive this) keep
    // what is remembered. `dialogs` get back what
    // they remembered last time (the file dialogs' folder, the colour dialog's custom colours).
    DesktopState(QMainWindow &window, docs::Workspace &workspace, shell::Dialogs &dialogs, QMenu &fileMenu,
                 QAction *recentBefore, OpenFile open, shell::Notices &notices, UserSettings &settings,
                 QString sessionFile = defaultSessionFile());

    UserSettings &settings() { return m_settings; }
    const RecentFiles &recentFiles() const { return m_recent; }
    QMenu *recentMenu() const { return m_recentMenu; }

    // Puts the window where it was last time; true when it was maximised (or never placed).
    bool restoreWindow();
    // A file was opened or saved: it goes to the front of the recent files.
    void noteFile(const QString &path);
    void clearRecentFiles();

    // Reopens the documents of the last session, skipping (and naming) those that vanished meanwhile.
    void restoreSession();
    // Whether a start without files reopens the last session (on unless the user turned it off).
    bool restoresSession() const;
    // Turns that on or off, written out at once; the menu item `action`, when given, shows it checked.
    void setRestoresSession(bool on);
    void showRestoreSessionIn(QAction *action);
    // The documents that have a file, with their carets and the active one.
    Session currentSession() const;
    // On quitting: the window's place, the recent files and the session, all written out.
    void saveOnQuit();

signals:
    // The recent files changed: one was added, or the list was cleared.
    void recentFilesChanged();

private:
    void rebuildRecentMenu();
    void storeRecent();

    QMainWindow &m_window;
    docs::Workspace &m_workspace;
    shell::Dialogs &m_dialogs;
    OpenFile m_open;
    shell::Notices &m_notices;
    UserSettings &m_settings;
    QString m_sessionFile;
    RecentFiles m_recent;
    QMenu *m_recentMenu = nullptr;
    QAction *m_restoreSessionItem = nullptr;
};

}  // namespace qf::desktop
