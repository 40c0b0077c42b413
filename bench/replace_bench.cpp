// Replace all and regular-expression find next over a long document, as the replace dialog runs them on the
// editor's own buffer, against `sed 's/WORD/OTHER/gI'` and `grep -c -i -E PATTERN` over the same file
// (process start included). The replace-all figure includes handing the new bytes to the editor as one
// undo step; undoing that step is timed too.
// Usage: qf_bench_replace FILE WORD OTHER PATTERN
// PATTERN must match only near the end of FILE. Prints one line per figure.

#include "Timing.h"

#include "DocumentEditor.h"
#include "SearchReplace.h"
#include "editing/ui/EditorReplace.h"
#include "files/TextLines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using qf::bench::median;
using qf::bench::runMs;
using qf::bench::timeMs;

using qf::editor::DocumentEditor;

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s FILE WORD OTHER PATTERN\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString word = QString::fromLocal8Bit(argv[2]);
    const QString other = QString::fromLocal8Bit(argv[3]);
    const QString pattern = QString::fromLocal8Bit(argv[4]);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray original = qf::files::editorTextFromFile(file.readAll());
    DocumentEditor editor;
    editor.loadText(original);

    // Replace all, caseless plain text, the way the dialog will: find over the editor's buffer, then the
    // edits in one undo action; then undo it, which must give the document back. Two ways to hand the
    // result over: one replacement of the span from the first match to the last, or one per match.
    // Only the before-change notices are on, as in the editor's quiet edits: the after-change ones would
    // make the component's accessibility layer decode every inserted text.
    const auto quietly = [&](const std::function<void()> &edit) {
        const long mask = editor.SendScintilla(DocumentEditor::SCI_GETMODEVENTMASK);
        editor.SendScintilla(
            DocumentEditor::SCI_SETMODEVENTMASK,
            static_cast<unsigned long>(DocumentEditor::SC_MOD_BEFOREINSERT | DocumentEditor::SC_MOD_BEFOREDELETE));
        editor.SendScintilla(DocumentEditor::SCI_BEGINUNDOACTION);
        edit();
        editor.SendScintilla(DocumentEditor::SCI_ENDUNDOACTION);
        editor.SendScintilla(DocumentEditor::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
    };
    const auto replaceRange = [&](qf::docs::TextRange range, QByteArrayView bytes) {
        editor.SendScintilla(DocumentEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(range.start),
                             static_cast<long>(range.end));
        editor.SendScintilla(DocumentEditor::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.data());
    };
    // Undo as the Undo command does it, the caret at the end.
    const auto undoAndCheck = [&](std::vector<double> &undoMs) {
        editor.SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        undoMs.push_back(timeMs([&] { editor.withQuietEdits([&] { editor.undo(); }); }));
        if (editor.textView() != QByteArrayView(original)) {
            std::fprintf(stderr, "one undo did not give the document back\n");
            std::exit(1);
        }
    };
    std::vector<double> spanFindMs, spanApplyMs, spanUndoMs, editsFindMs, editsApplyMs, editsUndoMs, dialogMs,
        dialogUndoMs;
    qsizetype count = 0;
    for (int run = 0; run < 5; ++run) {
        qf::editing::ReplaceAllResult span;
        spanFindMs.push_back(timeMs([&] {
            const qf::editing::Finder finder(word, {});
            span = qf::editing::replaceAll(finder, qf::editing::Replacement(other, finder), editor.textView());
        }));
        count = span.count;
        spanApplyMs.push_back(timeMs([&] { quietly([&] { replaceRange(span.span, span.bytes); }); }));
        span = {};
        undoAndCheck(spanUndoMs);

        qf::editing::ReplaceEdits edits;
        editsFindMs.push_back(timeMs([&] {
            const qf::editing::Finder finder(word, {});
            edits = qf::editing::replaceAllEdits(finder, qf::editing::Replacement(other, finder), editor.textView());
        }));
        editsApplyMs.push_back(timeMs([&] {
            quietly([&] {
                for (auto it = edits.edits.rbegin(); it != edits.edits.rend(); ++it)
                    replaceRange(it->range, edits.newBytes(*it));
            });
        }));
        undoAndCheck(editsUndoMs);

        // The dialog's own path, which picks one of the two above, the caret at the start of the text.
        editor.SendScintilla(DocumentEditor::SCI_DOCUMENTSTART);
        dialogMs.push_back(timeMs([&] {
            const qf::editing::Finder finder(word, {});
            qf::editing::replaceAllInEditor(editor, finder, qf::editing::Replacement(other, finder),
                                            {0, editor.textView().size()});
        }));
        undoAndCheck(dialogUndoMs);
    }
    std::vector<double> sedMs;
    for (int run = 0; run < 5; ++run)
        sedMs.push_back(runMs(QStringLiteral("sed"), {QStringLiteral("s/%1/%2/gI").arg(word, other), path}));

    // Regular-expression find next from the top, the match at the far end.
    std::vector<double> regexMs, grepMs;
    for (int run = 0; run < 7; ++run) {
        std::optional<qf::docs::TextRange> found;
        regexMs.push_back(timeMs([&] {
            const qf::editing::Finder finder(pattern, {false, false, true, false});
            found = finder.findForward(editor.textView(), 0);
        }));
        if (!found || found->start < original.size() * 9 / 10) {
            std::fprintf(stderr, "the pattern was not found at the end\n");
            return 1;
        }
        grepMs.push_back(runMs(QStringLiteral("grep"),
                               {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-E"), pattern, path}));
    }

    const double spanMs = median(spanFindMs) + median(spanApplyMs);
    const double editsMs = median(editsFindMs) + median(editsApplyMs);
    std::printf("replace all \"%s\" -> \"%s\": %lld replacements (medians of 5)\n", argv[2], argv[3],
                static_cast<long long>(count));
    std::printf("  as one span: %.0f ms to compute, %.0f ms into the editor, %.0f ms in all; one undo %.0f ms\n",
                median(spanFindMs), median(spanApplyMs), spanMs, median(spanUndoMs));
    std::printf(
        "  as one edit per match: %.0f ms to compute, %.0f ms into the editor, %.0f ms in all; one undo %.0f ms\n",
        median(editsFindMs), median(editsApplyMs), editsMs, median(editsUndoMs));
    std::printf("  as the replace dialog does it (caret at the start): %.0f ms in all; one undo %.0f ms\n",
                median(dialogMs), median(dialogUndoMs));
    std::printf("sed 's/%s/%s/gI': %.0f ms (median of 5)\n", argv[2], argv[3], median(sedMs));
    std::printf("replace all / sed: %.2f as one span, %.2f as edits, %.2f as the dialog does it\n",
                spanMs / median(sedMs), editsMs / median(sedMs), median(dialogMs) / median(sedMs));
    std::printf("regex find next \"%s\" at the end: %.1f ms; grep -c -i -E: %.1f ms (medians of 7)\n", argv[4],
                median(regexMs), median(grepMs));
    std::printf("regex find next / grep -c -i -E: %.2f\n", median(regexMs) / median(grepMs));
    return 0;
}
