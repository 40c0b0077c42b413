#pragma once
// Key bindings of a document editor against the window's menu shortcuts.
//
// QScintilla claims every key it has a command for before the window sees it, so a menu shortcut that
// the editor also binds (Ctrl+L "cut line", Ctrl+U "lower case") would do the editor's thing while the
// menu prints its own. Those bindings are removed per editor; the standard editing keys (undo, redo, cut,
// copy, paste, select all, delete) stay the editor's, and the menu items with the same keys act on the
// same editor anyway. So does Esc, which closes the editor's completion list and call tips.

#include <QKeySequence>
#include <QList>

#include <Qsci/qscicommand.h>

class QWidget;
class QsciScintilla;

namespace qf::editor {

// True for the commands whose keys stay with the editor whatever the menus show.
bool isStandardEditingCommand(QsciCommand::Command command);

// Unbinds, in `editor` only, every key of `windowShortcuts` (first key of each sequence) from every
// command that is not a standard editing command.
void removeClashingKeyBindings(QsciScintilla &editor, const QList<QKeySequence> &windowShortcuts);

// The same with the shortcuts of every action in `window` (its menus included).
void removeClashingKeyBindings(QsciScintilla &editor, const QWidget &window);

}  // namespace qf::editor
