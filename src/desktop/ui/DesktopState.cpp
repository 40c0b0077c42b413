/*
 * Carries the window's place, the recent files, the dialogs' memory and the open documents from
 * one run to the next. The constructor takes the recent files and the dialogs' memory from the
 * settings at once, while restoreWindow() and restoreSession() act only when called. A change to
 * the recent files goes through storeRecent() and then rebuilds the submenu. saveOnQuit() gathers
 * the final state, syncs the settings and then writes the session, which has a file of its own, so
 * it needs the window and its documents still alive.
 */
#include "desktop/ui/DesktopState.h"

#include "documents/ui/Workspace.h"
#include "editor/DocumentEditor.h"
#include "editor/EditorText.h"
#include "files/Errors.h"
#include "shell/core/Translated.h"
#include "shell/ui/Dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

namespace qf::desktop {

namespace {
// Colours are kept as "#rrggbb" texts, which a person reading the settings file understands.
QStringList colourNames(const QList<QColor> &colours)
{
    // HexRgb leaves the alpha out: a half-transparent red is kept as "#ff0000" and comes back
    // opaque.
    QStringList names;
    for (const QColor &colour : colours)
        names << colour.name(QColor::HexRgb);
    return names;
}

// The colours of the list, or none at all when one of them is not a colour: a half-read list would put
// the user's colours in the wrong slots.
QList<QColor> coloursNamed(const QStringList &names)
{
    QList<QColor> colours;
    for (const QString &name : names) {
        // Colour names are accepted too, so a hand-written "red" reads as well as "#ff0000".
        const QColor colour = QColor::fromString(name);
        if (!colour.isValid())
            return {};
        colours << colour;
    }
    return colours;
}
}  // namespace

// The window is the QObject parent and so deletes this object. m_recent is filled through
// m_settings, which must therefore stay declared before it in the class.
DesktopState::DesktopState(QMainWindow &window, docs::Workspace &workspace, shell::Dialogs &dialogs, QMenu &fileMenu,
                           QAction *recentBefore, OpenFile open, shell::Notices &notices, UserSettings &settings,
                           QString sessionFile)
    : QObject(&window),
      m_window(window),
      m_workspace(workspace),
      m_dialogs(dialogs),
      m_open(std::move(open)),
      m_notices(notices),
      m_settings(settings),
      m_sessionFile(std::move(sessionFile)),
      m_recent(m_settings.value(settings::kRecentFiles).toStringList())
{
    m_recentMenu = new QMenu(shell::translated(shell::kWindowContext, "&Recent files"), &fileMenu);
    m_recentMenu->setObjectName(QStringLiteral("RecentFiles"));
    // With a null recentBefore, Qt appends the submenu at the end of the File menu.
    fileMenu.insertMenu(recentBefore, m_recentMenu);
    // Files come and go while the editor runs: their state is looked at each time the menu opens.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &DesktopState::rebuildRecentMenu);
    // Filled now as well, so that recentMenu() has its entries before the menu is first opened.
    rebuildRecentMenu();
    m_dialogs.restoreMemory({m_settings.value(settings::kLastFolder).toString(),
                             coloursNamed(m_settings.value(settings::kCustomColours).toStringList())});
    if (!m_settings.problem().isEmpty())
        m_notices.tell(m_settings.problem());
}

bool DesktopState::restoreWindow()
{
    const QByteArray geometry = m_settings.value(settings::kWindowGeometry).toByteArray();
    if (!geometry.isEmpty())
        m_window.restoreGeometry(geometry);
    // Without a stored geometry the answer is true whatever the flag says; with one, a missing
    // flag also counts as true.
    return geometry.isEmpty() || m_settings.value(settings::kWindowMaximised, true).toBool();
}

void DesktopState::noteFile(const QString &path)
{
    m_recent.add(path);
    storeRecent();
    rebuildRecentMenu();
}

void DesktopState::clearRecentFiles()
{
    m_recent.clear();
    storeRecent();
    rebuildRecentMenu();
}

// Hands the list to the settings without a sync(); setRestoresSession() and saveOnQuit() are what
// force it out.
void DesktopState::storeRecent()
{
    m_settings.setValue(settings::kRecentFiles, m_recent.paths());
    emit recentFilesChanged();
}

void DesktopState::rebuildRecentMenu()
{
    // The menu deletes the actions it owns, and their connections go with them, so a rebuild
    // leaves no stale or doubled entries.
    m_recentMenu->clear();
    const QList<RecentFiles::Entry> entries = m_recent.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const RecentFiles::Entry &entry = entries[i];
        QAction *action = m_recentMenu->addAction(recentFileCaption(i, entry.path));
        action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        action->setData(entry.path);
        action->setToolTip(QDir::toNativeSeparators(entry.path));
        // A file that is gone stays listed, greyed, so that the user sees why it cannot be opened.
        action->setEnabled(entry.available);
        // The handler needs its own copy: `entry` refers into the local list, which is gone by the
        // time the user picks the item.
        const QString path = entry.path;
        connect(action, &QAction::triggered, this, [this, path] { m_open(path); });
    }
    m_recentMenu->addSeparator();
    QAction *clear = m_recentMenu->addAction(shell::translated(shell::kWindowContext, "&Clear the list"));
    clear->setObjectName(QStringLiteral("RecentFilesClear"));
    clear->setEnabled(!entries.isEmpty());
    connect(clear, &QAction::triggered, this, &DesktopState::clearRecentFiles);
}

bool DesktopState::restoresSession() const
{
    return m_settings.value(settings::kRestoreSession, true).toBool();
}

void DesktopState::setRestoresSession(bool on)
{
    // Stored before the item is ticked. Setting a check state the item already has emits no
    // toggled(), so a handler of that signal calling back here does not loop.
    m_settings.setValue(settings::kRestoreSession, on);
    if (m_restoreSessionItem)
        m_restoreSessionItem->setChecked(on);
    if (!m_settings.sync())
        m_notices.tell(m_settings.problem());
}

void DesktopState::showRestoreSessionIn(QAction *action)
{
    // A plain pointer, not cleared when the action is deleted: pass null before that happens.
    m_restoreSessionItem = action;
    if (action) {
        action->setCheckable(true);
        action->setChecked(restoresSession());
    }
}

Session DesktopState::currentSession() const
{
    Session session;
    const docs::Document *active = m_workspace.activeDocument();
    for (const docs::Document *document : m_workspace.documents()) {
        if (!document->path)
            continue;  // a document never saved has nothing to reopen from
        // The index counts the documents kept, not the tabs, and is taken before the append. With
        // tabs unsaved, a, b and b active, only a is in the list by then, so active becomes 1.
        if (document == active)
            session.active = int(session.documents.size());
        editor::DocumentEditor &editor = *document->editor;
        session.documents.append(
            {*document->path, qint64(editor::EditorText(editor).caret()), editor.firstVisibleLine()});
    }
    // The active document had no file, so the last one kept stands in: with two kept, active
    // becomes 1.
    if (session.active < 0 && !session.documents.isEmpty())
        session.active = int(session.documents.size()) - 1;
    return session;
}

void DesktopState::restoreSession()
{
    QString problem;
    const Session session = readSession(m_sessionFile, &problem);
    QStringList vanished;
    QWidget *activeSheet = nullptr;
    for (int i = 0; i < session.documents.size(); ++i) {
        const SessionDocument &saved = session.documents[i];
        if (!QFileInfo(saved.path).isFile()) {
            vanished << QDir::toNativeSeparators(saved.path);
            continue;
        }
        // The opener returns nothing, so the page count shows whether a page was added. Without
        // this check the caret of whichever document was already active would be moved.
        const int before = m_workspace.pageControl()->count();
        m_open(saved.path);
        if (m_workspace.pageControl()->count() == before)
            continue;  // could not be opened: the opener has said why
        docs::Document *document = m_workspace.activeDocument();
        editor::DocumentEditor &editor = *document->editor;
        editor::EditorText text(editor);
        // The file may have shrunk since: a saved caret of 500 in a text of length 120 lands at
        // 120. The first visible line is set afterwards, so that scrolling caused by the caret
        // move does not override it.
        text.moveCaret(long(std::min<qint64>(saved.caret, text.length())));
        editor.setFirstVisibleLine(saved.firstLine);
        // Both indices refer to the saved list, so skipped files do not shift them. The sheet is
        // only remembered here, because later opens can change the current page; if the active
        // file was skipped, no page is selected at the end.
        if (i == session.active)
            activeSheet = document->sheet;
    }
    if (activeSheet)
        m_workspace.pageControl()->setCurrentWidget(activeSheet);
    if (!vanished.isEmpty())
        problem = QCoreApplication::translate("Messages", "No longer there, not reopened: %1")
                      .arg(vanished.join(QStringLiteral(", ")));
    if (!problem.isEmpty())
        m_notices.tell(problem);
}

void DesktopState::saveOnQuit()
{
    const bool maximised = m_window.isMaximized();
    m_settings.setValue(settings::kWindowMaximised, maximised);
    m_settings.setValue(settings::kWindowGeometry, m_window.saveGeometry());
    storeRecent();
    const shell::DialogMemory dialogs = m_dialogs.memory();
    // An empty folder or colour list is not written, so the value from an earlier run survives.
    if (!dialogs.lastFolder.isEmpty())
        m_settings.setValue(settings::kLastFolder, dialogs.lastFolder);
    if (!dialogs.customColours.isEmpty())
        m_settings.setValue(settings::kCustomColours, colourNames(dialogs.customColours));
    // A failed sync is told but does not end the function: the session is still written.
    if (!m_settings.sync())
        m_notices.tell(m_settings.problem());
    try {
        writeSession(m_sessionFile, currentSession());
    } catch (const files::CommandError &error) {
        m_notices.tell(error.message());
    }
}

}  // namespace qf::desktop
