#include "editing/ui/EditorReplace.h"

#include "DocumentEditor.h"

namespace qf::editing {

namespace {

using editor::DocumentEditor;

// Matches closer together than this on average are replaced as one span from the first to the last: one
// edit per match costs far more time once they are many, while the span's undo copy (its old and new bytes)
// stays within a few kilobytes per match. Sparser matches are replaced one by one, so that the undo history
// keeps only the bytes that changed.
constexpr qsizetype kSpanBytesPerMatch = 1024;

void replaceRange(DocumentEditor &editor, TextRange range, QByteArrayView bytes)
{
    editor.SendScintilla(DocumentEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(range.start),
                         static_cast<long>(range.end));
    editor.SendScintilla(DocumentEditor::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.data());
}

}  // namespace

qsizetype replaceAllInEditor(DocumentEditor &editor, const Finder &finder, const Replacement &replacement,
                             TextRange scope)
{
    const QByteArrayView text = editor.textView();
    const ReplaceEdits edits = replaceAllEdits(finder, replacement, text, scope);
    if (edits.edits.empty())
        return 0;
    const TextRange span{edits.edits.front().range.start, edits.edits.back().range.end};
    const bool asSpan = span.end - span.start < edits.count() * kSpanBytesPerMatch;
    QByteArray spanBytes;
    if (asSpan) {
        // Built before the edit: `text` is the editor's buffer and moves once it changes.
        spanBytes.reserve(span.end - span.start + edits.bytes.size());
        qsizetype at = span.start;
        for (const ReplaceEdit &edit : edits.edits) {
            spanBytes.append(text.sliced(at, edit.range.start - at));
            spanBytes.append(edits.newBytes(edit));
            at = edit.range.end;
        }
    }
    editor.withQuietEdits(
        [&] {
            editor.SendScintilla(DocumentEditor::SCI_BEGINUNDOACTION);
            if (asSpan) {
                replaceRange(editor, span, spanBytes);
            } else {
                // From the last to the first, so that each range is still where the search found it.
                for (auto it = edits.edits.rbegin(); it != edits.edits.rend(); ++it)
                    replaceRange(editor, it->range, edits.newBytes(*it));
            }
            editor.SendScintilla(DocumentEditor::SCI_ENDUNDOACTION);
        },
        editor::QuietEdits::When::Always);
    return edits.count();
}

}  // namespace qf::editing
