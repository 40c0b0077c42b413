#pragma once
// The editor of one document: a QScintilla editor that holds the document's bytes as they are (UTF-8 code
// page, LF line ends), so bytes that are not valid UTF-8 survive a load and save unchanged.

#include "QuietEdits.h"
#include "files/TextLines.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace qf::editor {

class DocumentEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit DocumentEditor(QWidget *parent = nullptr);
    ~DocumentEditor() override;

    // Replaces the whole text with `text` (lines joined by LF) without an undo step; the editor is then
    // unmodified with an empty undo history. Bytes are taken as they are, NUL bytes included.
    void loadText(QByteArrayView text);

    // Receives one piece of a text being loaded.
    using TextSink = std::function<void(QByteArrayView piece)>;
    // Loads a text handed over piece by piece, with the same end state as loadText. The text is built into a
    // new document apart from the display (no notification per piece, no copy of the whole text) and then
    // shown at once; `sizeHint` (the expected size, or 0) lets it reserve the room up front. If `produce`
    // throws, the editor keeps its previous text and the error goes on; running out of memory throws
    // std::bad_alloc.
    void loadPieces(qint64 sizeHint, const std::function<void(const TextSink &sink)> &produce);

    // The whole text as bytes, NUL bytes included.
    QByteArray textBytes() const;
    // The whole text in place, without a copy: valid until the next change of the text.
    QByteArrayView textView() const;
    // Lines as a file written from this editor would have them (the empty text has none).
    int documentLineCount() const;
    // Inserts one line before line `index` (from 0) outside the undo history, leaving the modified flag as
    // it was. Throws qf::files::CommandError "Invalid stringlist index %d" when `index` is past the last line.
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

    // Selects the bytes [start, end), the caret at `end`, and scrolls them into view.
    void selectRange(qsizetype start, qsizetype end);

    // Pastes the clipboard's text at the caret as ordinary text, never as a column block, replacing the
    // selection; the clipboard's line breaks become the document's.
    void pasteAsStream();

    // Runs an edit through QuietEdits, which keeps it fast far into a long document. Keystrokes run
    // through here too.
    void withQuietEdits(const std::function<void()> &edit, QuietEdits::When when = QuietEdits::When::FarIntoText);

    // The break that Enter, pastes and inserted text get.
    void setLineBreak(files::LineBreak lineBreak);

    // The brace next to the caret (before it, else after it) and its partner: {brace, -1} when the document
    // has none, nullopt when there is no brace or its partner lies beyond kBraceWindow bytes.
    std::optional<std::pair<long, long>> braceAtCaret();
    static constexpr long kBraceWindow = 64 * 1024;
    // Braces further into their lines light no indentation guide.
    static constexpr long kGuideReach = 4096;

    // A text with a line of kColouringLineLimit bytes or more is not coloured: the colouring works a line at
    // a time, and each keystroke in such a line would colour all of it again (a third of a second for a
    // 5 MB line). The highlighter stays chosen (lexer(): completion, tags and folding still know the
    // language) and colours again once a text without such lines is loaded.
    static constexpr qint64 kColouringLineLimit = qint64(1) << 20;
    bool colouringOffForLongLines() const { return m_longLines && lexer(); }

    // A plain highlighter colours nothing; the flag tells it apart from an editor given no highlighter.
    bool hasPlainHighlighter() const { return m_plain; }
    void setPlainHighlighter();

    // The colouring computes fold levels only while a fold margin shows them: otherwise they cost lexing
    // time and a level per line (8 MB for a document of 2 million lines) for nothing.
    void setLexer(QsciLexer *lexer = nullptr) override;
    void setFolding(FoldStyle fold, int margin = 2) override;

signals:
    // Local files were dropped on the editor, in the order given.
    void filesDropped(const QStringList &paths);
    // The editor is being destroyed, its text still there: work that reads it elsewhere stops now.
    void aboutToBeDestroyed();

protected:
    void paintEvent(QPaintEvent *event) override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
    // Files dragged onto the editor are not text to insert (their URLs come as text as well): the editor
    // takes them and hands them on with filesDropped(). Other drags (text, web links) go into the document.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Settings that Scintilla keeps with the document rather than the view: a new document needs them again.
    void applyDocumentSettings();
    // Gives a new, still empty Scintilla document this editor's settings and colouring.
    void prepareDocument(void *fresh);
    void applyFoldingProperty();
    void measureAsciiByMultiplying();
    // For a text just loaded with a line of kColouringLineLimit bytes or more.
    void stopColouringForLongLines();
    // Lights the brace at the caret and its partner, or marks a brace that has none.
    void highlightBraces();
    // The screen's text, [from, to), when it lies further past the colouring than is coloured at once
    // before a paint (markup::kColourAtOnce): the end of a long document just opened, say. Such a screen is
    // coloured on its own, as if the document started a little above it, and again, for good, when the
    // colouring in idle time reaches it.
    std::optional<std::pair<long, long>> screenFarPastColouring();
    void colourScreenFirst();

    QuietEdits m_quietEdits;
    bool m_plain = false;
    bool m_longLines = false;
    bool m_streamPaste = false;
    // Coloured ahead by colourScreenFirst() and not edited since.
    std::pair<long, long> m_colouredFirst{-1, -1};
    bool m_colourScreenQueued = false;
};

}  // namespace qf::editor
