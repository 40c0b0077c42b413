#include "KeyBindings.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QSet>
#include <QWidget>

namespace qf::editor {

bool isStandardEditingCommand(QsciCommand::Command command)
{
    switch (command) {
    case QsciCommand::Undo:
    case QsciCommand::Redo:
    case QsciCommand::SelectionCut:
    case QsciCommand::SelectionCopy:
    case QsciCommand::Paste:
    case QsciCommand::SelectAll:
    case QsciCommand::Delete:
    // Esc closes the editor's completion list and call tips before anything else may have it.
    case QsciCommand::Cancel:
        return true;
    default:
        return false;
    }
}

void removeClashingKeyBindings(QsciScintilla &editor, const QList<QKeySequence> &windowShortcuts)
{
    QSet<int> keys;
    for (const QKeySequence &sequence : windowShortcuts) {
        if (!sequence.isEmpty())
            keys.insert(sequence[0].toCombined());
    }
    // Clearing through the command set (not SCI_CLEARCMDKEY alone) also stops QScintilla from claiming
    // the key as a shortcut override, so the window's action receives it.
    for (QsciCommand *command : editor.standardCommands()->commands()) {
        if (isStandardEditingCommand(command->command()))
            continue;
        if (command->key() && keys.contains(command->key()))
            command->setKey(0);
        if (command->alternateKey() && keys.contains(command->alternateKey()))
            command->setAlternateKey(0);
    }
}

void removeClashingKeyBindings(QsciScintilla &editor, const QWidget &window)
{
    QList<QKeySequence> shortcuts;
    for (const QAction *action : window.findChildren<QAction *>()) {
        for (const QKeySequence &sequence : action->shortcuts())
            shortcuts.append(sequence);
    }
    removeClashingKeyBindings(editor, shortcuts);
}

}  // namespace qf::editor
