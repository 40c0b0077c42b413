#pragma once
// The editor of one document: a QScintilla editor that holds the document's bytes as they are (UTF-8 code
// page, LF line ends), so bytes that are not valid UTF-8 survive a load and save unchanged.

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QByteArrayView>

namespace qf::editor {

class DocumentEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit DocumentEditor(QWidget *parent = nullptr);

    // Replaces the whole text with `text` (lines joined by LF) without an undo step; the editor is then
    // unmodified with an empty undo history. Bytes are taken as they are, NUL bytes included.
    void loadText(QByteArrayView text);
    // The whole text as bytes, NUL bytes included.
    QByteArray textBytes() const;
    // Lines as a file written from this editor would have them (the empty text has none).
    int documentLineCount() const;
    // Inserts one line before line `index` (from 0) outside the undo history, leaving the modified flag as
    // it was. Throws qf::docs::CommandError "Invalid stringlist index %d" when `index` is past the last line.
    void insertLineWithoutUndo(int index, QByteArrayView line);

    // Caret as 1-based line and 1-based column (columns count characters, tabs expanded).
    int caretLine() const;
    int caretColumn() const;
    // Moves the caret to a 1-based line and column; a line past the last puts it on the last line, a column
    // past the end of the line puts it at the line's end.
    void setCaretLineColumn(int line, int column);

    // True once the text was changed by an edit since loading or the last save.
    bool isDocumentModified() const;
    // Marks the current text as saved.
    void markSaved();

    // A plain highlighter colours nothing; the flag tells it apart from an editor given no highlighter.
    bool hasPlainHighlighter() const { return m_plain; }
    void setPlainHighlighter();

private:
    bool m_plain = false;
};

}  // namespace qf::editor
