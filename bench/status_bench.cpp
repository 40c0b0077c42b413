// A keystroke at the end of a long document in the whole window, with the status bar shown: the key event
// itself, then the status fields' refresh that it schedules (run here at once rather than after the
// timer's delay), and the first keystroke alone, which also marks the tab and the window caption.
// Usage: qf_bench_status FILE   (offscreen: QT_QPA_PLATFORM=offscreen). Prints one line per figure.

#include "BenchDialogs.h"
#include "Timing.h"

#include "DocumentEditor.h"
#include "TForm1.h"
#include "Workspace.h"
#include "editing/ui/EditorStatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using qf::bench::median;
using qf::bench::timeMs;

// Processor time of this thread: on a busy shared machine the wall clock also counts the waits for a core.
double cpuMs(const std::function<void()> &f)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    // The window reads and writes the user's settings: keep the run away from the real ones.
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(variable, QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    qf::bench::BenchDialogs dialogs;
    qf::app::WindowContext context;
    context.dataDir = QDir(QCoreApplication::applicationDirPath());
    context.dialogs = &dialogs;
    qf::app::TForm1 window(context);
    window.showNormal();
    window.resize(1280, 900);

    double openCpuMs = 0;
    const double openMs =
        timeMs([&] { openCpuMs = cpuMs([&] { window.openDocuments({QString::fromLocal8Bit(argv[1])}); }); });
    qf::editor::DocumentEditor *editor = window.workspace().activeEditor();
    if (!editor) {
        std::fprintf(stderr, "the file did not open\n");
        return 1;
    }
    editor->setFocus();
    editor->SendScintilla(qf::editor::DocumentEditor::SCI_DOCUMENTEND);
    app.processEvents();
    window.editorStatus().refresh();
    std::printf("open in the window: %.0f ms (processor %.0f ms; %d lines)\n", openMs, openCpuMs,
                editor->documentLineCount());

    const auto key = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(editor, &press);
    };
    double firstKeyCpuMs = 0;
    const double firstKeyMs = timeMs([&] { firstKeyCpuMs = cpuMs(key); });
    const double firstRefreshMs = timeMs([&] { window.editorStatus().refresh(); });
    app.processEvents();

    std::vector<double> keyMs, refreshMs, totalMs;
    for (int run = 0; run < 21; ++run) {
        const double k = timeMs(key);
        const double r = timeMs([&] { window.editorStatus().refresh(); });
        keyMs.push_back(k);
        refreshMs.push_back(r);
        totalMs.push_back(k + r);
        app.processEvents();
    }
    const QStringList fields = window.editorStatus().fieldTexts();
    std::printf("status fields after typing: %s\n", qPrintable(fields.join(QStringLiteral(" | "))));
    std::printf(
        "first keystroke (marks the tab and the caption): %.2f ms (processor %.2f ms) + status refresh %.2f ms\n",
        firstKeyMs, firstKeyCpuMs, firstRefreshMs);
    std::printf("keystroke at the end: %.2f ms (median of 21, worst %.2f)\n", median(keyMs),
                *std::max_element(keyMs.begin(), keyMs.end()));
    std::printf("status refresh after it: %.3f ms (median of 21, worst %.3f)\n", median(refreshMs),
                *std::max_element(refreshMs.begin(), refreshMs.end()));
    std::printf("keystroke + status refresh: %.2f ms (median of 21, worst %.2f); one frame is 16 ms\n", median(totalMs),
                *std::max_element(totalMs.begin(), totalMs.end()));
    // Leave without the close question: the typed text is not wanted.
    editor->SendScintilla(qf::editor::DocumentEditor::SCI_SETSAVEPOINT);
    return 0;
}
