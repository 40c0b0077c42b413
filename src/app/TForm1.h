#pragma once
// The main window: it builds its controls, owns the shared parts (highlighters, dialogs, the document
// workspace, the command registry), lets each module register its commands and routes every control to
// the command of its table row. The commands themselves live in their modules.

#include "MainWindowBuilder.h"
#include "WindowTables.h"

#include "shell/core/CommandId.h"
#include "shell/core/Notices.h"

#include <QDir>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QTabWidget;

namespace qf::shell {
class CommandRegistry;
class DebugLog;
class Dialogs;
}  // namespace qf::shell
namespace qf::docs {
class EditCommands;
class ExternalChanges;
class FileCommands;
class RecoverySession;
class Workspace;
}  // namespace qf::docs
namespace qf::editor {
class Highlighters;
}
namespace qf::snippets {
class SnippetCommands;
}
namespace qf::desktop {
class DesktopState;
class UserSettings;
}  // namespace qf::desktop
namespace qf::preview {
class BrowserPreview;
class WebBrowser;
}  // namespace qf::preview
namespace qf::editing {
class EditingCommands;
class EditorStatus;
class HtmlEditing;
class SearchCommands;
}  // namespace qf::editing

namespace qf::app {

class ClockHint;
class WelcomeView;
class ViewOptions;

// What the window is given at start rather than looking for it itself.
struct WindowContext {
    QDir dataDir;                            // the program's data folder: templates, help page, About text
    QString debugLogTarget;                  // the diagnostic log file; empty: standard output
    shell::Dialogs *dialogs = nullptr;       // null: the real Qt dialogs; tests pass a scripted fake
    QString recoveryFolder;                  // the store of recovery copies; empty: no copies are kept
    std::function<void()> abortProgram;      // what Abort in the error box ends with; null: the program ends
    preview::WebBrowser *browser = nullptr;  // shows previews; null: the desktop's web browser
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Throws std::logic_error when a control of the window's tables has no registered command.
    explicit TForm1(const WindowContext &context, QWidget *parent = nullptr);
    ~TForm1() override;

    docs::Workspace &workspace() const { return *m_workspace; }
    shell::CommandRegistry &commands() const { return *m_commands; }
    shell::Dialogs &dialogs() const { return *m_dialogs; }
    editor::Highlighters &highlighters() const { return *m_highlighters; }
    // Closing tags, tag matching, folding and context completion of the document editors, with the View switches.
    editing::HtmlEditing &htmlEditing() const { return *m_htmlEditing; }
    QTabWidget *pageControl2() const;
    // The notice shown in the bottom strip, empty when none.
    QString notice() const;
    // The controls built from the window's tables, by name.
    const WindowParts &parts() const { return m_parts; }

    // Runs a command as a click on its control does; false when no command has that id.
    bool runCommand(shell::CommandId command, QObject *sender = nullptr);

    // Opens documents named at start-up, as Open opens them; the last one ends up active.
    void openDocuments(const QStringList &paths);
    // What a start opens: the recovered documents first (offerRecoveredDocuments), then the files named on the
    // command line, or without any the documents of the last session when the user keeps that on.
    void startUp(const QStringList &paths);
    // Shows the window as it was left last time (maximised the first time).
    void showAsLastTime();
    // Settings, recent files and the session kept between runs.
    desktop::DesktopState &desktop() const { return *m_desktop; }
    // A short notice that does not interrupt the user (the status line); it stays until the next one.
    void showNotice(const QString &text);
    // The same for the modules: every one that tells the user something is handed this once.
    shell::Notices &notices() { return m_noticeStrip; }
    // Offers back the documents an earlier run left unsaved when it crashed or was killed.
    void offerRecoveredDocuments();
    // The recovery copies of this window's documents; null when none are kept.
    docs::RecoverySession *recovery() const { return m_recovery.get(); }
    // Files changed or deleted behind the editor's back.
    docs::ExternalChanges &externalChanges() const { return *m_externalChanges; }
    // The status fields of the bottom strip.
    editing::EditorStatus &editorStatus() const { return *m_status; }
    // Zoom, word wrap and the show switches of every document.
    ViewOptions &viewOptions() const { return *m_view; }
    // Every search (the find and the replace dialogs, Find next and previous, find in every document) with
    // the state they share, and go to line.
    editing::SearchCommands &searchCommands() const { return *m_searchCommands; }
    // Gives the keyboard to the active document's editor, when there is one.
    void focusActiveEditor();
    // What the document area shows while no document is open.
    WelcomeView &welcome() const { return *m_welcome; }

signals:
    // Files dropped on the window, in the order the desktop gave them.
    void filesDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Asks about every modified document first; the user may keep the window open.
    void closeEvent(QCloseEvent *event) override;

private:
    // The debug log, and the clock that writes to it.
    void startClock(const QString &debugLogTarget);
    void buildLayout();
    void registerCommands();
    void buildEditingParts();
    QHBoxLayout *bottomStripLayout();

    QDir m_dataDir;
    std::unique_ptr<shell::Dialogs> m_ownDialogs;
    shell::Dialogs *m_dialogs;
    // Read first: every module that keeps something between runs is handed them.
    std::unique_ptr<desktop::UserSettings> m_settings;
    editor::Highlighters *m_highlighters;
    std::unique_ptr<shell::CommandRegistry> m_commands;
    std::unique_ptr<snippets::SnippetCommands> m_snippets;
    std::unique_ptr<shell::DebugLog> m_log;
    WindowParts m_parts;
    std::unique_ptr<docs::FileCommands> m_fileCommands;
    std::unique_ptr<docs::EditCommands> m_editCommands;
    QTabWidget *m_pageControl2 = nullptr;
    ClockHint *m_clock = nullptr;
    QLabel *m_notice = nullptr;
    // Notices go to the bottom strip.
    class NoticeStrip final : public shell::Notices {
    public:
        explicit NoticeStrip(TForm1 &window) : m_window(window) {}
        void tell(const QString &text) override { m_window.showNotice(text); }

    private:
        TForm1 &m_window;
    };
    NoticeStrip m_noticeStrip{*this};
    docs::Workspace *m_workspace = nullptr;
    editing::HtmlEditing *m_htmlEditing = nullptr;
    std::unique_ptr<desktop::DesktopState> m_desktop;
    std::unique_ptr<docs::RecoverySession> m_recovery;
    std::unique_ptr<docs::ExternalChanges> m_externalChanges;
    editing::EditorStatus *m_status = nullptr;
    std::unique_ptr<editing::EditingCommands> m_editingCommands;
    std::unique_ptr<preview::WebBrowser> m_ownBrowser;
    preview::WebBrowser *m_browser;
    preview::BrowserPreview *m_preview = nullptr;
    WelcomeView *m_welcome = nullptr;
    ViewOptions *m_view = nullptr;
    std::unique_ptr<editing::SearchCommands> m_searchCommands;
};

}  // namespace qf::app
