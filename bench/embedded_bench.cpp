// Colouring the code inside pages, in a long page: opening it (load, then the first paint of its top)
// with and without the colouring of style blocks, style attributes and event attributes, and a
// keystroke at its start, middle and end with closing tags, tag matching, folding and that colouring
// on, painted as the window would. Run on the page as written and on the same page with a style block
// and style and event attributes on a third of its lines.
// Usage: qf_bench_embedded PAGE [RUNS]
#include "DocumentEditor.h"
#include "Lexers.h"
#include "markup/EmbeddedColouring.h"
#include "markup/Folding.h"
#include "markup/TagAutoClose.h"
#include "markup/TagMatcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using Sci = QsciScintillaBase;
using qf::editor::DocumentEditor;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::unique_ptr<DocumentEditor> makeEditor(QsciLexer &lexer, bool colouring)
{
    auto editor = std::make_unique<DocumentEditor>();
    editor->resize(1200, 800);
    editor->setLexer(&lexer);
    if (colouring)
        qf::markup::EmbeddedColouring::of(*editor);
    editor->show();
    // Until the window is exposed, a repaint paints nothing.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 300)
        QApplication::processEvents();
    return editor;
}

// Program-side opening: the text into the editor as Open hands it over, then the first paint.
double openOnce(QsciLexer &lexer, const QByteArray &bytes, bool colouring)
{
    auto editor = makeEditor(lexer, colouring);
    QElapsedTimer timer;
    timer.start();
    editor->loadPieces(bytes.size(), [&](const DocumentEditor::TextSink &sink) {
        for (qsizetype at = 0; at < bytes.size(); at += 1 << 20)
            sink(QByteArrayView(bytes.constData() + at, std::min<qsizetype>(1 << 20, bytes.size() - at)));
    });
    editor->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

// The slowest of five keystrokes (after one uncounted) at `column` of `line`: the key event and the paint
// after it, and the slowest of each part.
struct Keystroke {
    double total = 0, key = 0, paint = 0;
};
Keystroke keystroke(DocumentEditor &editor, long line, long column, int key, const QString &text)
{
    Keystroke slowest;
    for (int i = 0; i <= 5; ++i) {
        const long pos = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line) + column;
        const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
        editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(pos));
        editor.viewport()->repaint();
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &press);
        const double keyMs = timer.nsecsElapsed() / 1e6;
        editor.viewport()->repaint();
        const double totalMs = timer.nsecsElapsed() / 1e6;
        if (editor.SendScintilla(Sci::SCI_GETLENGTH) == length)
            std::fprintf(stderr, "the key changed nothing\n");
        if (i > 0) {
            slowest.total = std::max(slowest.total, totalMs);
            slowest.key = std::max(slowest.key, keyMs);
            slowest.paint = std::max(slowest.paint, totalMs - keyMs);
        }
        while (editor.SendScintilla(Sci::SCI_GETLENGTH) != length && editor.SendScintilla(Sci::SCI_CANUNDO))
            editor.SendScintilla(Sci::SCI_UNDO);
    }
    return slowest;
}

void run(const char *label, QsciLexer &lexer, const QByteArray &bytes, int runs)
{
    std::printf("== %s: %lld bytes\n", label, static_cast<long long>(bytes.size()));
    std::vector<double> off, on;
    for (int i = 0; i < runs; ++i) {  // alternating, so both see the same machine
        off.push_back(openOnce(lexer, bytes, false));
        on.push_back(openOnce(lexer, bytes, true));
    }
    std::printf("open + first paint: colouring off %.0f ms, on %.0f ms (medians of %d), on / off %.3f\n", median(off),
                median(on), runs, median(on) / median(off));

    // Keystrokes: with the colouring, and without it for comparison (the editor component's own share).
    for (const bool colouring : {false, true}) {
        auto editor = makeEditor(lexer, colouring);
        editor->loadPieces(bytes.size(), [&](const DocumentEditor::TextSink &sink) { sink(QByteArrayView(bytes)); });
        qf::markup::TagAutoClose::of(*editor);
        qf::markup::TagMatcher::of(*editor);
        const auto folding = qf::markup::setFolding(*editor, true);
        std::printf("-- colouring inside pages %s; closing tags and tag matching on; folding asked for: %s\n",
                    colouring ? "on" : "off",
                    folding == qf::markup::FoldingState::On         ? "on"
                    : folding == qf::markup::FoldingState::TooLarge ? "off (document above the folding limit)"
                                                                    : "off");
        // Proof that the paints do colour: bytes of the first screen with styles above the lexer's.
        editor->viewport()->repaint();
        long ours = 0;
        for (long pos = 0; pos < 4096; ++pos)
            ours += (editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)) & 0xff) >= 128;
        std::printf("bytes of the first 4 KiB coloured as embedded code after the first paint: %ld\n", ours);
        const long lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
        for (const auto &[where, line] :
             {std::pair{"start", 8L}, std::pair{"middle", lines / 2}, std::pair{"end", lines - 4}}) {
            const Keystroke letter = keystroke(*editor, line, 0, Qt::Key_X, QStringLiteral("x"));
            editor->SendScintilla(Sci::SCI_GOTOPOS,
                                  static_cast<unsigned long>(editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line)));
            editor->SendScintilla(Sci::SCI_ADDTEXT, 4, "<div");
            const Keystroke close = keystroke(*editor, line, 4, Qt::Key_Greater, QStringLiteral(">"));
            std::printf("keystroke + paint at the %-6s (line %8ld): letter %.2f ms (key %.2f, paint %.2f), "
                        "'>' closing a tag %.2f ms (key %.2f, paint %.2f)\n",
                        where, line + 1, letter.total, letter.key, letter.paint, close.total, close.key, close.paint);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PAGE [RUNS]\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QByteArray page = file.readAll();
    qf::editor::HtmlLexer lexer;
    run("the page as written", lexer, page, runs);

    // The same page with code inside it everywhere: a style block in its head, style and event
    // attributes on a third of its lines.
    QByteArray embedded = page;
    embedded.replace("<li class=\"row\">", "<li style=\"color: red; margin: 1px 2em\" onclick=\"go(this, 1)\">");
    embedded.replace("</head>", "<style>\nul.list > li { color: #333; padding: 0 4px }\n@media print { a { "
                                "color: black } }\n</style>\n</head>");
    run("the page with style blocks and attributes", lexer, embedded, runs);
    return 0;
}
