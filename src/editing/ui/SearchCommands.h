#pragma once
// The window's search commands: replace, find in every document and go to line open their dialog or panel
// (made on first use, kept afterwards with what it holds) and act on the active document's editor; the find
// dialog and Find next and Find previous are FindCommands. They share one search state, owned here: the last
// search of either dialog, and the replace all running in the background, which every command finds finished.

#include "editing/core/GoToLine.h"
#include "editing/core/SearchReplace.h"
#include "editing/ui/EditorReplace.h"
#include "editing/ui/FindCommands.h"
#include "editing/ui/SearchState.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/Notices.h"
#include "shell/core/Settings.h"
#include "shell/ui/Dialogs.h"

#include <QPointer>
#include <QStringList>

class QMainWindow;

namespace qf::editor {
class DocumentEditor;
}

namespace qf::docs {
class Workspace;
}

namespace qf::editing {

class FindAllPanel;
class GoToLineDialog;
class ReplaceDialog;

class SearchCommands {
public:
    // Registers ReplaceClick, FindInDocumentsClick and GoToLineClick, and the commands of FindCommands.
    // `window` parents the dialogs and holds the panel; `dialogs` shows the find dialog and its boxes;
    // `notices` writes to the bottom strip. The drop-down lists of the replace dialog are kept in `settings`
    // between runs, read when a dialog first shows. Every command of `registry` finds a replace all in the
    // background finished (a hook under kFinishReplacing) while these commands are there.
    SearchCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, QMainWindow &window,
                   shell::Dialogs &dialogs, shell::Notices &notices, shell::Settings &settings);
    // Where the replace dialog's drop-down lists are kept in the user's settings.
    static constexpr char kFindHistory[] = "search/findHistory";
    static constexpr char kReplaceHistory[] = "search/replaceHistory";
    // The name of the registry's hook that finishes a replace all before any command.
    static constexpr char kFinishReplacing[] = "editing.finishReplacing";
    ~SearchCommands();

    // What the searches share: every search the replace dialog runs (Find next, Replace, Replace all) is
    // remembered there, as the find dialog's are, for Find next and Find previous to repeat the last one.
    SearchState &state() { return m_state; }
    FindCommands &findCommands() { return m_find; }

    // Made on first use; null before.
    ReplaceDialog *replaceDialog() const { return m_replace; }
    GoToLineDialog *goToLineDialog() const { return m_goTo; }
    FindAllPanel *findAllPanel() const { return m_findAll; }

    // The replace dialog's buttons; nothing before the dialog was first shown.
    void findNext();
    void replaceOne();
    void replaceAll();
    // Replace all over a scope of this many bytes or more runs in the background (ReplaceAllRun), cut up
    // as `limits` says; smaller scopes are replaced at once.
    void setBackgroundReplace(qsizetype fromBytes, ReplaceAllRun::Limits limits)
    {
        m_backgroundFrom = fromBytes;
        m_runLimits = limits;
    }
    static constexpr qsizetype kBackgroundFrom = qsizetype(4) << 20;
    // The replace all running in the background; null when none is.
    ReplaceAllRun *replaceAllRun() const { return m_state.replaceAllRun(); }
    // Completes a replace all running in the background, and the undo or redo of one; every command does
    // this first.
    void finishReplacing();

    // Moves the caret to a typed place of the active document: a line past the end goes to the last line,
    // a column past the end of its line to the line's end.
    void goTo(LineColumn place);

private:
    void showReplace();
    void showGoToLine();
    void showFindAll();
    void saveHistory();
    // The editor a find or replace from the dialog works on, once the dialog's fields are valid (the
    // replacement too when `replacing`) and remembered; null when there is none or they are not.
    editor::DocumentEditor *readyEditor(bool replacing);
    void replaceAllEnded(ReplaceAllRun *run, bool inSelection, const ReplaceAllRun::Outcome &outcome);

    shell::CommandRegistry &m_registry;
    docs::Workspace &m_workspace;
    QMainWindow &m_window;
    shell::Notices &m_notices;
    shell::Settings &m_settings;
    SearchState m_state;
    FindCommands m_find;
    // Children of the window, which outlives these commands.
    ReplaceDialog *m_replace = nullptr;
    GoToLineDialog *m_goTo = nullptr;
    FindAllPanel *m_findAll = nullptr;
    qsizetype m_backgroundFrom = kBackgroundFrom;
    ReplaceAllRun::Limits m_runLimits;
};

}  // namespace qf::editing
