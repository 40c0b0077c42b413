#pragma once
// The text, caret, selection and completion list of an editor, asked for and changed through named calls:
// code outside the editor module needs neither the component's message numbers nor its conventions.
//
// Positions are byte offsets into the document's bytes (UTF-8, kept as they are: see DocumentEditor), not
// character counts; ranges are [start, end) in bytes; lines count from 0. Columns are display columns, from
// 0, with tabs expanded to the tab width.
//
// An EditorText is a handle, not a copy: it refers to the editor (any QScintilla editor: completion and
// snippets also serve plain ones), costs nothing to make for each use, and each call is one or a few requests
// to the editor. Nothing of the text is copied unless a call says so, so that what runs at every key
// (completion, the status bar) stays as cheap as the requests themselves.

#include <QByteArrayView>

#include <string>
#include <vector>

class QsciScintillaBase;

namespace qf::editor {

struct ByteRange {
    long start = 0;
    long end = 0;

    long size() const { return end - start; }
    bool operator==(const ByteRange &) const = default;
};

class EditorText {
public:
    explicit EditorText(QsciScintillaBase &editor) : m_editor(editor) {}

    // --- The text

    // The document's size in bytes.
    long length() const;
    // The line holding `pos` (the last line for a position past the end).
    long lineAt(long pos) const;
    // Where `line`, a line of the document, starts, and where its text ends before its line break.
    long lineStart(long line) const;
    long lineEnd(long line) const;
    // The byte at `pos`, 0 to 255; 0 outside the text.
    int byteAt(long pos) const;
    // The bytes of `range`, in place: valid until the next change of the text. When the editor's buffer has
    // its gap inside the range, the gap is moved out of it first (a copy of the bytes in between).
    QByteArrayView bytesInPlace(ByteRange range) const;
    // A copy of the bytes of `range`, read without moving the buffer's gap.
    std::string copyOf(ByteRange range) const;
    // How many characters `range` holds; each byte of an invalid UTF-8 sequence counts as one.
    long characterCount(ByteRange range) const;
    // The display column of `pos` in its line.
    long columnOf(long pos) const;
    // The position at display column `column` of `line`; its end when the line is shorter, and the start of
    // a tab when the column falls inside it.
    long positionAtColumn(long line, long column) const;
    // The x of `pos` in the editor's coordinates.
    int xOf(long pos) const;

    // --- Caret and selections

    long caret() const;
    // The main selection, start <= end (empty at the caret when nothing is selected).
    ByteRange selection() const;
    // How many selections there are: 1 unless several carets or a column block were made.
    int selectionCount() const;
    // True when no selection holds any text.
    bool selectionEmpty() const;
    // True when the main caret stands past the end of its line, in virtual space.
    bool caretInVirtualSpace() const;
    // Puts the caret at `pos` with nothing selected and scrolls it into view. Up and Down go on from the
    // column they were last told to keep (see keepCaretColumn).
    void moveCaret(long pos);
    // Up and Down go on from the caret's present column, as after a click or a typed character.
    void keepCaretColumn();

    // --- Edits (each one undo action; group several with editor::UndoStep)

    // Inserts `bytes`, up to a first NUL byte, at `pos`. The caret moves along when it stood after `pos`;
    // the selection is emptied.
    void insert(long pos, const std::string &bytes);
    // Deletes `range`.
    void remove(ByteRange range);
    // Replaces `range` by `bytes` (NUL bytes included); the caret and selections move with the text.
    void replace(ByteRange range, QByteArrayView bytes);
    // What the Delete key does: deletes the selected text, or without a selection the character after the
    // caret.
    void deleteForward();
    // Adds an undo step of its own that changes no text and holds `token`; it is never merged with the steps
    // around it. Undoing or redoing it is told as a modification with marker set (see modificationOf).
    void addUndoMarker(long token);
    // The document's read-only flag alone, without the input-method setting QsciScintilla::setReadOnly also
    // changes: for holding the text still for a while.
    bool documentReadOnly() const;
    void setDocumentReadOnly(bool readOnly);

    // --- The view

    // The zoom: points added to every font's size (negative for smaller).
    int zoom() const;

    // --- The completion list (one per editor: whoever shows a list replaces the one shown)

    enum class ListOrder {
        Presorted,  // the entries come sorted; the editor finds typed text by bisection
        Sorted,     // the editor sorts the entries
        AsGiven,    // the entries are shown in the order given
    };
    // Shows `entries`, one per line, for the `typed` bytes before the caret that the entries complete. The
    // list takes no entry by itself, and no character typed closes it or takes an entry; `maxRows` (when above
    // 0) sets how many rows show at once.
    void showList(const std::vector<std::string> &entries, long typed, ListOrder order, int maxRows = 0);
    ListOrder listOrder() const;
    // Whether the list finds typed text in its entries ignoring case; off by default.
    void setListIgnoresCase(bool ignore);

    // --- Modification notifications (QsciScintillaBase::SCN_MODIFIED)

    struct Modification {
        bool textChanged = false;  // text was inserted or deleted
        bool marker = false;       // it is about an undo marker (addUndoMarker): undone or redone
        bool undone = false;       // the change comes from an undo
        bool redone = false;       // the change comes from a redo
    };
    // What a notification's modification type says.
    static Modification modificationOf(int type);

private:
    QsciScintillaBase &m_editor;
};

}  // namespace qf::editor
