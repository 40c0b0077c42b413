#pragma once
// The main window: it builds its controls, owns the shared parts (highlighters, dialogs, the document
// workspace, the command registry) and routes every control to the command registered under the control's
// handler name. The commands themselves live in their modules.

#include "MainWindowBuilder.h"
#include "WindowTables.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QLabel;
class QTabWidget;

namespace qf::docs {
class CommandRegistry;
class Dialogs;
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
class DebugLog;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `dialogs` replaces the real Qt dialogs (tests pass a scripted fake); null uses the real ones.
    explicit TForm1(docs::Dialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    docs::Workspace &workspace() const { return *m_workspace; }
    docs::CommandRegistry &commands() const { return *m_commands; }
    docs::Dialogs &dialogs() const { return *m_dialogs; }
    editor::Highlighters &highlighters() const { return *m_highlighters; }
    QTabWidget *pageControl2() const;
    // The notice shown in the bottom strip, empty when none.
    QString notice() const;
    // The controls built from the window's tables, by name.
    const WindowParts &parts() const { return m_parts; }

    // Runs the command registered under a handler name, as a click on its control does.
    bool runCommand(const QString &handlerName, QObject *sender = nullptr);

    // Opens documents named at start-up, as Open opens them; the last one ends up active.
    void openDocuments(const QStringList &paths);
    // A short notice that does not interrupt the user (the status line); it stays until the next one.
    void showNotice(const QString &text);

signals:
    // Files dropped on the window, in the order the desktop gave them.
    void filesDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Asks about every modified document first; the user may keep the window open.
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void buildLayout();
    void registerCommands();
    void registerSnippetCommands();

    std::unique_ptr<docs::Dialogs> m_ownDialogs;
    docs::Dialogs *m_dialogs;
    editor::Highlighters *m_highlighters;
    std::unique_ptr<docs::CommandRegistry> m_commands;
    std::unique_ptr<snippets::SnippetCommands> m_snippets;
    std::unique_ptr<DebugLog> m_log;
    WindowParts m_parts;
    std::unique_ptr<docs::FileCommands> m_fileCommands;
    std::unique_ptr<docs::EditCommands> m_editCommands;
    QTabWidget *m_pageControl2 = nullptr;
    ClockHint *m_clock = nullptr;
    QLabel *m_notice = nullptr;
    docs::Workspace *m_workspace = nullptr;
};

}  // namespace qf::app

// Form1: the one main window, set while it exists.
extern qf::app::TForm1 *Form1;
