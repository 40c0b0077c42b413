#pragma once
// Scoped edits of a QScintilla editor: each pairs its two calls, since an unbalanced SCI_ENDUNDOACTION
// aborts inside Scintilla and undo collection left off would lose the user's history.

#include <Qsci/qsciscintilla.h>

namespace qf::editor {

// Everything done while the guard lives is one undo step.
class UndoStep {
public:
    explicit UndoStep(QsciScintilla &editor) : m_editor(editor)
    {
        m_editor.SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
    }
    ~UndoStep() { m_editor.SendScintilla(QsciScintilla::SCI_ENDUNDOACTION); }
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

private:
    QsciScintilla &m_editor;
};

// Nothing done while the guard lives enters the undo history.
class UndoCollectionOff {
public:
    explicit UndoCollectionOff(QsciScintilla &editor) : m_editor(editor)
    {
        m_editor.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0L);
    }
    ~UndoCollectionOff() { m_editor.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1L); }
    UndoCollectionOff(const UndoCollectionOff &) = delete;
    UndoCollectionOff &operator=(const UndoCollectionOff &) = delete;

private:
    QsciScintilla &m_editor;
};

}  // namespace qf::editor
