/*
 * Runs the replace dialog, the find in documents panel and the go to line dialog against the
 * active editor. The constructor registers the commands and a hook that completes a background
 * replacement before a command runs; the destructor takes the hook away again. Each dialog is made
 * on first use, and its signals lead back here through the registry's guard. The replace dialog's
 * three actions begin in readyEditor, which checks and remembers the request before the text is
 * searched or changed. A large replace all goes on after replaceAll has returned and is closed by
 * replaceAllEnded, with the run held in the shared search state meanwhile.
 */
#include "editing/ui/SearchCommands.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "documents/core/DocumentMessages.h"
#include "editing/core/EditingCommandIds.h"
#include "editing/core/SearchReplace.h"
#include "editing/core/StatusFields.h"
#include "editing/ui/EditorReplace.h"
#include "editing/ui/FindAllPanel.h"
#include "editing/ui/GoToLineDialog.h"
#include "editing/ui/ReplaceDialog.h"
#include "editor/EditorText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>

namespace qf::editing {

namespace {

using editor::DocumentEditor;
using editor::EditorText;

// Both ranges are byte offsets into the UTF-8 text, the same unit textView is indexed by.
TextRange selectionOf(DocumentEditor &editor)
{
    const editor::ByteRange selection = EditorText(editor).selection();
    return {selection.start, selection.end};
}

// The selected text when it fits a one-line search field; empty otherwise.
QString selectedSearchText(DocumentEditor *editor)
{
    if (!editor)
        return {};
    const TextRange selection = selectionOf(*editor);
    const QByteArrayView bytes = editor->textView().sliced(selection.start, selection.end - selection.start);
    // The limit counts bytes, not characters: 1000 bytes still pass, while 400 characters of three
    // bytes each make 1200 and do not.
    if (bytes.isEmpty() || bytes.contains('\n') || bytes.contains('\r') || bytes.size() > 1000)
        return {};
    return QString::fromUtf8(bytes);
}

}  // namespace

SearchCommands::SearchCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, QMainWindow &window,
                               shell::Dialogs &dialogs, shell::Notices &notices, shell::Settings &settings)
    : m_registry(registry),
      m_workspace(workspace),
      m_window(window),
      m_notices(notices),
      m_settings(settings),
      m_find(registry, workspace, dialogs, notices, m_state)
{
    registry.add(command::replace, [this](QObject *) { showReplace(); });
    registry.add(command::findInDocuments, [this](QObject *) { showFindAll(); });
    registry.add(command::goToLine, [this](QObject *) { showGoToLine(); });
    registry.addBeforeEach(QString::fromLatin1(kFinishReplacing), [this] { finishReplacing(); });
}

SearchCommands::~SearchCommands()
{
    // The hook captures this object, so it must be gone before the object is.
    m_registry.removeBeforeEach(QString::fromLatin1(kFinishReplacing));
    if (ReplaceAllRun *run = m_state.replaceAllRun()) {
        // replaceAllEnded restores the pointer of a run that has ended. Only one still under way
        // has its busy pointer set, and restoring twice would take off an override that belongs to
        // someone else.
        if (!run->isDone())
            QGuiApplication::restoreOverrideCursor();
        delete run;
    }
}

void SearchCommands::finishReplacing()
{
    if (ReplaceAllRun *run = m_state.replaceAllRun())
        run->finish();
    // Undo and redo steps are not kept in the search state, so they are looked up among the
    // window's children at any depth.
    for (ReplaceAllSteps *steps : m_window.findChildren<ReplaceAllSteps *>()) {
        if (steps->isGoing())
            steps->finish();
    }
}

void SearchCommands::showReplace()
{
    // The connections belong to the first use as well: made at each showing, they would add up and
    // one click would replace twice.
    if (!m_replace) {
        m_replace = new ReplaceDialog(&m_window);
        m_replace->setHistory(m_settings.value(kFindHistory).toStringList(),
                              m_settings.value(kReplaceHistory).toStringList());
        QObject::connect(m_replace, &ReplaceDialog::findNextRequested, m_replace,
                         [this] { m_registry.guard([this] { findNext(); }); });
        QObject::connect(m_replace, &ReplaceDialog::replaceRequested, m_replace,
                         [this] { m_registry.guard([this] { replaceOne(); }); });
        QObject::connect(m_replace, &ReplaceDialog::replaceAllRequested, m_replace,
                         [this] { m_registry.guard([this] { replaceAll(); }); });
    }
    m_replace->present(selectedSearchText(m_workspace.activeEditor()));
}

void SearchCommands::saveHistory()
{
    // The typed texts must enter the lists first, because the two getters below read those lists.
    // The dialog must exist; readyEditor has checked that.
    m_replace->rememberTexts();
    m_settings.setValue(kFindHistory, m_replace->findHistory());
    m_settings.setValue(kReplaceHistory, m_replace->replaceHistory());
    m_settings.sync();
}

DocumentEditor *SearchCommands::readyEditor(bool replacing)
{
    if (!m_replace)
        return nullptr;
    DocumentEditor *editor = m_workspace.activeEditor();
    if (!editor) {
        m_notices.tell(docs::noActiveTabText());
        return nullptr;
    }
    // validate comes first because it refreshes the message replaceProblem returns. No notice is
    // needed here, as the dialog already shows the fault beside its field. Nothing is remembered
    // when the check fails.
    if (!m_replace->validate() || (replacing && !m_replace->replaceProblem().isEmpty()))
        return nullptr;
    saveHistory();
    const ReplaceRequest request = m_replace->request();
    // Remembered before the search runs, so a search that finds nothing is still the one that gets
    // repeated.
    m_state.rememberSearch({request.find, request.options});
    return editor;
}

void SearchCommands::findNext()
{
    DocumentEditor *editor = readyEditor(false);
    if (!editor)
        return;
    const ReplaceRequest request = m_replace->request();
    const Finder finder(request.find, request.options);
    const QByteArrayView text = editor->textView();
    // Starting at the selection's end steps past the match selected last: with 10 to 13 selected,
    // the search starts at 13. The range covers the whole text, and the options say whether to
    // wrap around.
    const auto found = finder.findNext(text, selectionOf(*editor).end, {0, text.size()}, Direction::Forward);
    if (!found) {
        m_notices.tell(docs::notFoundText(request.find));
        return;
    }
    editor->selectRange(found->range.start, found->range.end);
}

void SearchCommands::replaceOne()
{
    DocumentEditor *editor = readyEditor(true);
    if (!editor)
        return;
    const ReplaceRequest request = m_replace->request();
    const Finder finder(request.find, request.options);
    const Replacement replacement(request.replace, finder);
    // The selection is replaced only when it is a match (as left by Find next); then the next is selected.
    const QByteArrayView text = editor->textView();
    const TextRange selection = selectionOf(*editor);
    if (const auto groups = finder.matchAt(text, selection, {0, text.size()})) {
        // Expanded into bytes of its own before the edit, since the view and the groups describe
        // the text as it was and must not be used once it has changed.
        const QByteArray bytes = replacement.expand(text, *groups);
        EditorText edited(*editor);
        editor->withQuietEdits([&] { edited.replace({selection.start, selection.end}, bytes); });
        // The caret goes behind the inserted text so that findNext does not search it. Replacing
        // "a" at 5 to 6 with "aa" puts the caret at 7, and the search goes on from there.
        edited.moveCaret(selection.start + bytes.size());
    }
    findNext();
}

void SearchCommands::replaceAll()
{
    DocumentEditor *editor = readyEditor(true);
    if (!editor)
        return;
    const ReplaceRequest request = m_replace->request();
    Finder finder(request.find, request.options);
    const Replacement replacement(request.replace, finder);
    // Kept to work out how far the selection's end moves: if 100 to 200 was selected and the text
    // grows from 1000 to 1040 bytes, 100 to 240 is selected afterwards.
    const qsizetype before = editor->textView().size();
    TextRange scope{0, before};
    if (request.inSelection) {
        scope = selectionOf(*editor);
        if (scope.start == scope.end) {
            m_notices.tell(QCoreApplication::translate("Messages", "Nothing is selected to replace in."));
            return;
        }
    }
    // The scope's size decides, not the document's: a short selection in a huge document is still
    // replaced at once. The default threshold is 4 << 20, or 4194304 bytes.
    if (scope.end - scope.start >= m_backgroundFrom) {
        // A big scope is replaced without holding the window; the pointer shows that work goes on.
        auto *run = new ReplaceAllRun(*editor, std::move(finder), replacement, scope, m_runLimits);
        // Stored before control returns to the event loop, so that finishReplacing and the
        // destructor can reach the run.
        m_state.setReplaceAllRun(run);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        const auto progress = [this](int percent) {
            m_notices.tell(QCoreApplication::translate("Messages", "Replacing… %1%").arg(percent));
        };
        // Shown at once, without waiting for the run's first progress signal.
        progress(0);
        QObject::connect(run, &ReplaceAllRun::progressed, run, progress);
        QObject::connect(run, &ReplaceAllRun::ended, run,
                         [this, run, inSelection = request.inSelection](const ReplaceAllRun::Outcome &outcome) {
                             replaceAllEnded(run, inSelection, outcome);
                         });
        return;
    }
    const qsizetype count = replaceAllInEditor(*editor, finder, replacement, scope);
    // The same selection, grown or shrunk by the replacements, so that another replace works on it again.
    if (request.inSelection && count > 0)
        editor->selectRange(scope.start, scope.end + editor->textView().size() - before);
    m_notices.tell(QCoreApplication::translate("Messages", "%1 replaced").arg(count));
}

void SearchCommands::replaceAllEnded(ReplaceAllRun *run, bool inSelection, const ReplaceAllRun::Outcome &outcome)
{
    // Comes before the outcome is looked at, so every way out of this method undoes the override
    // set in replaceAll.
    QGuiApplication::restoreOverrideCursor();
    // The run is still emitting the signal that led here, so it cannot be deleted on the spot. It
    // stays readable below, and the state's guarded pointer turns null once it is gone.
    run->deleteLater();
    DocumentEditor *editor = run->editor();
    if (outcome.stopped || !editor) {
        // The empty notice takes the last percentage off the strip, which no further progress
        // would replace.
        m_notices.tell(QString());
        return;
    }
    if (!outcome.error.isEmpty()) {
        m_notices.tell(QString());
        m_registry.reportError(outcome.error);
        return;
    }
    if (inSelection && outcome.count > 0)
        editor->selectRange(outcome.scope.start, outcome.scope.end);
    m_notices.tell(QCoreApplication::translate("Messages", "%1 replaced").arg(outcome.count));
}

void SearchCommands::showGoToLine()
{
    if (!m_goTo) {
        m_goTo = new GoToLineDialog(&m_window);
        QObject::connect(m_goTo, &GoToLineDialog::goRequested, m_goTo,
                         [this](LineColumn place) { m_registry.guard([&] { goTo(place); }); });
    }
    DocumentEditor *editor = m_workspace.activeEditor();
    // The dialog offers the caret's line, counted from 1, or an empty field without an active
    // document.
    m_goTo->present(editor ? QString::number(editor->caretLine()) : QString());
}

void SearchCommands::goTo(LineColumn place)
{
    DocumentEditor *editor = m_workspace.activeEditor();
    if (!editor) {
        m_notices.tell(docs::noActiveTabText());
        return;
    }
    EditorText text(*editor);
    const LineColumn target = clampToDocument(place, editor->lines());
    const long line = target.line - 1;
    const long start = text.lineStart(line);
    const long end = text.lineEnd(line);
    const QByteArrayView bytes = editor->textView().sliced(start, end - start);
    // A column is not a byte offset: tabs and multi-byte characters make the two differ, so the
    // line's own bytes and the tab width are needed.
    const qsizetype offset = byteOffsetOfColumn(bytes, target.column, editor->tabWidth());
    // Unfolds the line if it is hidden in a fold, so the caret does not land out of sight.
    editor->ensureLineVisible(static_cast<int>(line));
    // Equal ends leave a bare caret without a selection, and selectRange also scrolls to it.
    editor->selectRange(start + offset, start + offset);
    text.keepCaretColumn();
    editor->setFocus(Qt::OtherFocusReason);
}

void SearchCommands::showFindAll()
{
    if (!m_findAll) {
        m_findAll = new FindAllPanel(m_workspace, &m_window);
        // The panel starts from the same stored find texts as the replace dialog, read only when
        // it is made; later changes to the setting do not reach it from here.
        m_findAll->setHistory(m_settings.value(kFindHistory).toStringList());
        m_window.addDockWidget(Qt::BottomDockWidgetArea, m_findAll);
        QObject::connect(m_findAll, &FindAllPanel::searchRequested, m_findAll,
                         [this] { m_registry.guard([this] { m_findAll->search(); }); });
    }
    m_findAll->present(selectedSearchText(m_workspace.activeEditor()));
}

}  // namespace qf::editing
