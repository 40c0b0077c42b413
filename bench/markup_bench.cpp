// The work the markup helpers add to one keystroke in a large page: the tag matcher's look at the caret,
// a closing tag inserted after '>', a "</" completed, and the context list after '<', at the start, the
// middle and the end of the document. Usage: qf_bench_markup PAGE VOCABULARY_FOLDER
#include "Lexers.h"
#include "completion/ui/ContextCompletion.h"
#include "markup/TagAutoClose.h"
#include "markup/TagMatcher.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <functional>

using Sci = QsciScintillaBase;

namespace {

// The slowest of several runs after a first one that is not counted, in milliseconds: a keystroke must
// stay under a frame every time, but the first key an editor ever gets also sets up its own machinery.
double worst(const std::function<void()> &setup, const std::function<void()> &work, int runs = 5)
{
    double slowest = 0;
    for (int i = 0; i <= runs; ++i) {
        setup();
        QElapsedTimer timer;
        timer.start();
        work();
        if (i > 0)
            slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    }
    return slowest;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PAGE VOCABULARY_FOLDER\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const auto vocabulary = qf::completion::WebVocabulary::load(QString::fromLocal8Bit(argv[2]));

    qf::editor::HtmlLexer lexer;
    QsciScintilla editor;
    editor.setLexer(&lexer);
    editor.SendScintilla(Sci::SCI_SETTEXT, bytes.constData());
    auto &matcher = qf::markup::TagMatcher::of(editor);
    qf::markup::TagAutoClose::of(editor);
    auto &completion = qf::completion::ContextCompletion::of(editor, vocabulary);
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    std::printf("Document: %ld bytes\n", length);

    for (const auto &[where, line] : {std::pair{"start", 5L}, std::pair{"middle", 1000000L},
                                      std::pair{"end", long(editor.SendScintilla(Sci::SCI_GETLINECOUNT)) - 4}}) {
        const long pos = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        auto at = [&] { editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(pos)); };
        const double match = worst(at, [&] { matcher.refresh(); });
        const double close = worst(at, [&] {
            editor.SendScintilla(Sci::SCI_ADDTEXT, 4, "<ol>");
            editor.SendScintilla(Sci::SCI_UNDO);  // not part of the keystroke, but cheap
        });
        // The keystroke itself: SCN_CHARADDED reaches the helpers through the editor's key handling.
        const double typed = worst(at, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Greater, Qt::NoModifier, QStringLiteral(">"));
            editor.SendScintilla(Sci::SCI_ADDTEXT, 3, "<ol");
            QApplication::sendEvent(&editor, &press);
        });
        // The same key path for a letter no helper acts on: the editor component's own share.
        const double letter = worst(at, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            editor.SendScintilla(Sci::SCI_ADDTEXT, 3, "<ol");
            QApplication::sendEvent(&editor, &press);
        });
        const double list = worst(at, [&] {
            editor.SendScintilla(Sci::SCI_ADDTEXT, 1, "<");
            completion.request();
            editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
        });
        std::printf("%-6s line %8ld: match %.2f ms, typed '>' with closing tag %.2f ms (typed letter %.2f ms, "
                    "insert alone %.2f ms), list after '<' %.2f ms\n",
                    where, line, match, typed, letter, close, list);
    }
    return 0;
}
