#pragma once
// Edits far into a long document without Qt's accessibility layer counting the characters before every
// change (a cost that grows with the position: about 0.4 s per keystroke at the end of 100 MB). While such
// an edit runs, the per-change notifications are held back; textChanged() and linesChanged() are sent once
// afterwards when something changed.

#include <functional>

class QsciScintilla;

namespace qf::editor {

class QuietEdits {
public:
    explicit QuietEdits(QsciScintilla &editor);
    QuietEdits(const QuietEdits &) = delete;
    QuietEdits &operator=(const QuietEdits &) = delete;

    enum class When {
        FarIntoText,  // when the caret is far enough into the text for the notifications to cost
        Always,       // for edits whose cost grows with their number rather than the caret's place (replace all)
    };
    // Runs `edit`, quietly when `when` says so; nested runs simply run.
    void run(const std::function<void()> &edit, When when = When::FarIntoText);

private:
    QsciScintilla &m_editor;
    bool m_quiet = false;
    bool m_changed = false;
};

}  // namespace qf::editor
