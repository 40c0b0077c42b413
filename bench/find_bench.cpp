// Find next over a long document, as the find dialog runs it, against `grep -c -i` over the same file.
// Also times the opening of the file into an editor inside this process (no program start, no window
// system) and a keystroke at the end of the document.
// Usage: qf_bench_find FILE ABSENT_WORD LAST_WORD
// LAST_WORD must occur only near the end of FILE, ABSENT_WORD nowhere. Prints one line per figure.

#include "BenchDialogs.h"
#include "Timing.h"

#include "DocumentEditor.h"
#include "FileCommands.h"
#include "Highlighters.h"
#include "Workspace.h"
#include "editing/ui/FindCommands.h"
#include "shell/core/CommandRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using qf::bench::median;
using qf::bench::runMs;
using qf::bench::timeMs;

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE ABSENT_WORD LAST_WORD\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString absent = QString::fromLocal8Bit(argv[2]);
    const QString last = QString::fromLocal8Bit(argv[3]);

    qf::bench::BenchDialogs dialogs;
    dialogs.echoMessages = false;  // "not found" is what the absent word gives
    QTabWidget tabs;
    tabs.resize(1000, 700);
    tabs.show();
    qf::editor::Highlighters highlighters;
    qf::docs::Workspace workspace(&tabs, highlighters, QStringLiteral("bench"));
    qf::shell::CommandRegistry registry([](const QString &) {});
    struct : qf::shell::Notices {
        void tell(const QString &) override {}
    } notices;
    qf::docs::FileCommands files(registry, workspace, dialogs, notices);
    qf::editing::SearchState searchState;
    qf::editing::FindCommands edits(registry, workspace, dialogs, notices, searchState);

    qf::editor::DocumentEditor *editor = nullptr;
    const double openMs =
        timeMs([&] { editor = files.openDocument(path, qf::docs::FileCommands::Loading::Utf8).editor; });
    app.processEvents();
    std::printf("open in process: %.0f ms (%d lines, %ld bytes)\n", openMs, editor->documentLineCount(),
                editor->SendScintilla(qf::editor::DocumentEditor::SCI_GETLENGTH));

    // Each find restarts at the top, as after the search command, so every one crosses the whole text.
    std::vector<double> absentMs, lastMs;
    for (int run = 0; run < 7; ++run) {
        edits.startSearch();
        absentMs.push_back(timeMs([&] { dialogs.onFind({absent}); }));
        if (!dialogs.lastMessage.startsWith(QStringLiteral("Impossible de trouver"))) {
            std::fprintf(stderr, "the absent word was found\n");
            return 1;
        }
        dialogs.lastMessage.clear();
        edits.startSearch();
        lastMs.push_back(timeMs([&] { dialogs.onFind({last}); }));
        if (!dialogs.lastMessage.isEmpty() ||
            editor->SendScintilla(qf::editor::DocumentEditor::SCI_GETSELECTIONSTART) < 1000) {
            std::fprintf(stderr, "the last word was not found at the end\n");
            return 1;
        }
    }

    std::vector<double> grepAbsentMs, grepLastMs;
    for (int run = 0; run < 7; ++run) {
        for (auto [word, out] : {std::pair{absent, &grepAbsentMs}, std::pair{last, &grepLastMs}}) {
            out->push_back(runMs(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-i"), word, path}));
        }
    }

    // The editor component's own case-insensitive search, for comparison.
    std::vector<double> scintillaMs;
    const QByteArray absentUtf8 = absent.toUtf8();
    for (int run = 0; run < 3; ++run) {
        scintillaMs.push_back(timeMs([&] {
            editor->SendScintilla(qf::editor::DocumentEditor::SCI_SETSEARCHFLAGS, 0UL);
            editor->SendScintilla(qf::editor::DocumentEditor::SCI_SETTARGETSTART, 0UL);
            editor->SendScintilla(
                qf::editor::DocumentEditor::SCI_SETTARGETEND,
                static_cast<unsigned long>(editor->SendScintilla(qf::editor::DocumentEditor::SCI_GETLENGTH)));
            editor->SendScintilla(qf::editor::DocumentEditor::SCI_SEARCHINTARGET,
                                  static_cast<unsigned long>(absentUtf8.size()), absentUtf8.constData());
        }));
    }

    // A keystroke at the very end: the editor's quiet edits against a plain insert through Scintilla.
    editor->SendScintilla(qf::editor::DocumentEditor::SCI_DOCUMENTEND);
    app.processEvents();
    std::vector<double> keyMs;
    for (int run = 0; run < 5; ++run) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        keyMs.push_back(timeMs([&] { QApplication::sendEvent(editor, &press); }));
    }
    const double plainInsertMs =
        timeMs([&] { editor->SendScintilla(qf::editor::DocumentEditor::SCI_ADDTEXT, 1UL, "y"); });

    const double ours = std::max(median(absentMs), median(lastMs));
    const double grep = std::min(median(grepAbsentMs), median(grepLastMs));
    std::printf("find next, word absent: %.1f ms (median of 7, best %.1f)\n", median(absentMs),
                *std::min_element(absentMs.begin(), absentMs.end()));
    std::printf("find next, word at the end: %.1f ms (median of 7, best %.1f)\n", median(lastMs),
                *std::min_element(lastMs.begin(), lastMs.end()));
    std::printf("grep -c -i, word absent: %.1f ms; word at the end: %.1f ms (medians of 7)\n", median(grepAbsentMs),
                median(grepLastMs));
    std::printf("find next / grep -c -i: %.2f (slowest find against fastest grep)\n", ours / grep);
    std::printf("editor component's own case-insensitive search: %.0f ms\n", median(scintillaMs));
    std::printf("keystroke at the end: %.1f ms (a plain insert there: %.0f ms)\n", median(keyMs), plainInsertMs);
    return 0;
}
