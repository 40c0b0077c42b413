#pragma once
// The main window: it builds its controls, owns the shared parts (highlighters, dialogs, the document
// workspace, the command registry), lets each module register its commands and routes every control to
// the command of its table row. The commands themselves live in their modules.

#include "MainWindowBuilder.h"
#include "WindowTables.h"

#include "shell/core/CommandId.h"

#include <QDir>
#include <QMainWindow>
#include <QStringList>
#include <memory>

class QHBoxLayout;
class QLabel;
class QTabWidget;

namespace qf::shell {
class CommandRegistry;
class Dialogs;
}
namespace qf::docs {
class EditCommands;
class FileCommands;
class Workspace;
}
namespace qf::editor {
class Highlighters;
}
namespace qf::snippets {
class SnippetCommands;
}

namespace qf::app {

class ClockHint;
class EditingCommands;
class EditorStatus;
class DebugLog;

// What the window is given at start rather than looking for it itself.
struct WindowContext {
    QDir dataDir;            // the program's data folder: templates, help page, About text
    QString debugLogTarget;  // the diagnostic log file; empty: standard output
    shell::Dialogs *dialogs = nullptr;  // null: the real Qt dialogs; tests pass a scripted fake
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
    QTabWidget *pageControl2() const;
    // The notice shown in the bottom strip, empty when none.
    QString notice() const;
    // The controls built from the window's tables, by name.
    const WindowParts &parts() const { return m_parts; }

    // Runs a command as a click on its control does; false when no command has that id.
    bool runCommand(shell::CommandId command, QObject *sender = nullptr);

    // Opens documents named at start-up, as Open opens them; the last one ends up active.
    void openDocuments(const QStringList &paths);
    // A short notice that does not interrupt the user (the status line); it stays until the next one.
    void showNotice(const QString &text);
    // The status fields of the bottom strip.
    EditorStatus &editorStatus() const { return *m_status; }
    // Gives the keyboard to the active document's editor, when there is one.
    void focusActiveEditor();

signals:
    // Files dropped on the window, in the order the desktop gave them.
    void filesDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Asks about every modified document first; the user may keep the window open.
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &debugLogTarget);
    void buildLayout();
    void registerCommands();
    void buildEditingParts();
    QHBoxLayout *bottomStripLayout();

    QDir m_dataDir;
    std::unique_ptr<shell::Dialogs> m_ownDialogs;
    shell::Dialogs *m_dialogs;
    editor::Highlighters *m_highlighters;
    std::unique_ptr<shell::CommandRegistry> m_commands;
    std::unique_ptr<snippets::SnippetCommands> m_snippets;
    std::unique_ptr<DebugLog> m_log;
    WindowParts m_parts;
    std::unique_ptr<docs::FileCommands> m_fileCommands;
    std::unique_ptr<docs::EditCommands> m_editCommands;
    QTabWidget *m_pageControl2 = nullptr;
    ClockHint *m_clock = nullptr;
    QLabel *m_notice = nullptr;
    docs::Workspace *m_workspace = nullptr;
    EditorStatus *m_status = nullptr;
    std::unique_ptr<EditingCommands> m_editingCommands;
};

}  // namespace qf::app
