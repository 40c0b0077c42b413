// The document editor's loading of long texts in pieces and its colouring settings, offscreen.

#include "DocumentEditor.h"
#include "Highlighters.h"
#include "patched_messages.h"

#include <Qsci/qscilexerhtml.h>

#include <QtTest>
#include <stdexcept>

using qf::editor::DocumentEditor;
using qf::scintilla_patches::kStyleGetCheckMonospaced;
using qf::scintilla_patches::kStyleSetCheckMonospaced;

class DocumentEditorTest : public QObject {
    Q_OBJECT

    qf::editor::Highlighters *highlighters = nullptr;

    static void loadInPieces(DocumentEditor &e, const QList<QByteArray> &pieces)
    {
        qint64 size = 0;
        for (const QByteArray &p : pieces)
            size += p.size();
        e.loadPieces(size, [&](const DocumentEditor::TextSink &sink) {
            for (const QByteArray &p : pieces)
                sink(p);
        });
    }

    // Loaded with `text` and shown at 700 × 400.
    static void showText(DocumentEditor &e, const QByteArray &text)
    {
        e.loadText(text);
        e.resize(700, 400);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
    }

    // A line of at least `size` bytes of short tagged numbers, a tab before every `tabEvery`-th.
    static QByteArray tabbedLine(int size, int tabEvery)
    {
        QByteArray line;
        for (int k = 0; line.size() < size; ++k)
            line += (k % tabEvery == 0 ? "\t" : "") + QByteArray("<b>") + QByteArray::number(k) + "</b>";
        return line;
    }

private slots:
    void init() { highlighters = new qf::editor::Highlighters; }
    void cleanup() { delete highlighters; }

    void piecesBecomeOneUnmodifiedColouredDocument()
    {
        DocumentEditor e;
        e.setLexer(highlighters->html());
        e.resize(600, 400);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QTest::keyClicks(&e, "old text");
        loadInPieces(e, {"<html>\n<bo", "dy>", QByteArray("\0\xE9\n", 3), "\tx"});

        QCOMPARE(e.textBytes(), QByteArray("<html>\n<body>\0\xE9\n\tx", 18));
        QCOMPARE(e.textView(), QByteArrayView(e.textBytes()));
        QCOMPARE(e.documentLineCount(), 3);
        QVERIFY(!e.isDocumentModified());
        QVERIFY(!e.isUndoAvailable());
        QCOMPARE(e.caretLine(), 1);
        // The document keeps the editor's settings and colouring.
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETCODEPAGE), long(DocumentEditor::SC_CP_UTF8));
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETEOLMODE), long(DocumentEditor::SC_EOL_LF));
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETTABWIDTH), 4L);
        QCOMPARE(e.lexer(), static_cast<QsciLexer *>(highlighters->html()));
        e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETSTYLEAT, 1UL), long(QsciLexerHTML::Tag));

        // An ordinary document from here on.
        e.SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        QTest::keyClicks(&e, "y");
        QVERIFY(e.isDocumentModified());
        e.undo();
        QVERIFY(!e.isDocumentModified());
        QVERIFY(e.textBytes().endsWith("\tx"));
    }

    // A loaded text leaves room after it: typing at its end and reading it whole (as a search does) keep
    // the buffer where it is instead of moving all of it into a larger one.
    void typingAfterALoadKeepsTheBufferInPlace()
    {
        DocumentEditor e;
        const QByteArray line(99, 'a');
        // As Open loads a file: its size is the hint, and its last line break is not part of the text.
        e.loadPieces(1000000 + 1, [&](const DocumentEditor::TextSink &sink) {
            for (int i = 0; i < 10000; ++i)
                sink(line + '\n');
        });
        // Where the buffer starts, asked without touching it (the whole text in one piece would).
        const auto start = [&e] { return e.SendScintilla(DocumentEditor::SCI_GETRANGEPOINTER, 0UL, 1L); };
        const long before = start();
        e.SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        for (int i = 0; i < 100; ++i)
            QTest::keyClick(&e, Qt::Key_Z);
        QCOMPARE(start(), before);
        QCOMPARE(e.textView().data(), reinterpret_cast<const char *>(before));
        QCOMPARE(e.textView().size(), qsizetype(1000000 + 100));
    }

    // The brace before the caret, else the one after it, and its partner; a partner further away than the
    // window is not looked for, so a lone brace in a long text costs no scan of all of it.
    void bracesAtTheCaret()
    {
        DocumentEditor e;
        const QByteArray far(DocumentEditor::kBraceWindow + 10, 'x');
        e.loadText("f(a[1]) g(\"(\")) h(" + far + ")");
        const struct {
            long caret;
            std::optional<std::pair<long, long>> expected;
        } cases[] = {
            {0, std::nullopt},         // no brace at either side
            {1, std::pair(1L, 6L)},    // the brace after the caret
            {2, std::pair(1L, 6L)},    // the brace before it comes first
            {4, std::pair(3L, 5L)},    //
            {7, std::pair(6L, 1L)},    // backwards
            {10, std::pair(9L, 14L)},  // not styled yet: the one in the quotes counts
            {17, std::nullopt},        // the partner lies beyond the window
        };
        for (const auto &c : cases) {
            e.SendScintilla(DocumentEditor::SCI_GOTOPOS, static_cast<unsigned long>(c.caret));
            QCOMPARE(e.braceAtCaret(), c.expected);
        }
        e.loadText("a(b");
        e.SendScintilla(DocumentEditor::SCI_GOTOPOS, 2UL);
        QCOMPARE(e.braceAtCaret(), std::optional(std::pair(1L, -1L)));

        // In a script, only operators are braces: not the one in a string, and the one after the caret
        // counts when the one before it is in a string.
        e.setLexer(highlighters->forExtension(u".js"));
        QVERIFY(e.lexer());
        e.loadText("f('(', x)");
        e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
        e.SendScintilla(DocumentEditor::SCI_GOTOPOS, 4UL);
        QCOMPARE(e.braceAtCaret(), std::nullopt);
        e.SendScintilla(DocumentEditor::SCI_GOTOPOS, 1UL);
        QCOMPARE(e.braceAtCaret(), std::optional(std::pair(1L, 8L)));
    }

    // Caret moves tell the brace pair's indentation guide, and the line and column to whoever listens; neither
    // counts columns from the start of a long line.
    void caretMovesLightGuidesAndTellTheColumn()
    {
        DocumentEditor e;
        e.resize(600, 300);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QSignalSpy moves(&e, &QsciScintilla::cursorPositionChanged);
        const QByteArray far(DocumentEditor::kGuideReach + 1, 'x');
        e.loadText("if (a) {\n\tb;\n    }\n" + far + "{c}");
        const long farBrace = 19 + far.size();
        const struct {
            long caret;
            long guide;
            int line, column;
        } cases[] = {
            {7, 4, 0, 7},                       // "{" at column 7 and its "}" at column 4: the smaller
            {3, 3, 0, 3},                       // "(a)"
            {12, 0, 1, 6},                      // no brace, no guide; the tab counts to column 4
            {farBrace, 0, 3, int(far.size())},  // a brace past the reach lights none
        };
        for (const auto &c : cases) {
            e.SendScintilla(DocumentEditor::SCI_GOTOPOS, static_cast<unsigned long>(c.caret));
            QTRY_VERIFY(!moves.isEmpty());
            const QList<QVariant> last = moves.takeLast();
            moves.clear();
            QCOMPARE(last.value(0).toInt(), c.line);
            QCOMPARE(last.value(1).toInt(), c.column);
            QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETHIGHLIGHTGUIDE), c.guide);
        }
    }

    // Colouring a long document while idle changes styles all the time; each change must redraw only
    // what it touches on screen, not the whole window.
    void styleChangesRedrawOnlyWhatTheyTouch_data()
    {
        QTest::addColumn<long>("caret");
        QTest::addColumn<long>("firstLine");
        QTest::addColumn<long>("changedLine");
        QTest::addColumn<QString>("change");
        QTest::newRow("caret resting by a brace, style on screen") << 1L << 0L << 2L << "style";
        QTest::newRow("style above the screen") << 0L << 400L << 10L << "style";
        QTest::newRow("fold level above the screen") << 0L << 400L << 10L << "fold level";
        QTest::newRow("colouring of a line on screen") << 0L << 0L << 2L << "colouring";
    }
    void styleChangesRedrawOnlyWhatTheyTouch()
    {
        QFETCH(long, caret);
        QFETCH(long, firstLine);
        QFETCH(long, changedLine);
        QFETCH(QString, change);
        DocumentEditor e;
        QByteArray text = "f(a)\n";
        for (int i = 0; i < 1000; ++i)
            text += "line " + QByteArray::number(i) + "\n";
        e.loadText(text);
        e.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        e.resize(600, 400);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.SendScintilla(DocumentEditor::SCI_GOTOPOS, static_cast<unsigned long>(caret));
        e.SendScintilla(DocumentEditor::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
        QTest::qWait(50);

        struct PaintLog : QObject {
            QList<QRect> rects;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    rects << static_cast<QPaintEvent *>(event)->rect();
                return false;
            }
        } log;
        e.viewport()->installEventFilter(&log);
        const int lineHeight = int(e.SendScintilla(DocumentEditor::SCI_TEXTHEIGHT, 0UL));
        for (int round = 0; round < 5; ++round) {
            const long at =
                e.SendScintilla(DocumentEditor::SCI_POSITIONFROMLINE, static_cast<unsigned long>(changedLine));
            if (change == "fold level") {
                e.SendScintilla(DocumentEditor::SCI_SETFOLDLEVEL, static_cast<unsigned long>(changedLine),
                                long(DocumentEditor::SC_FOLDLEVELBASE + round % 2));
            } else if (change == "colouring") {
                e.SendScintilla(DocumentEditor::SCI_COLOURISE, static_cast<unsigned long>(at), at + 4);
            } else {
                e.SendScintilla(DocumentEditor::SCI_STARTSTYLING, static_cast<unsigned long>(at));
                e.SendScintilla(DocumentEditor::SCI_SETSTYLING, 2UL, long(round % 2 + 1));
            }
            QTest::qWait(20);
        }
        e.viewport()->removeEventFilter(&log);
        // A few lines, or the margins alone.
        int margins = int(e.SendScintilla(DocumentEditor::SCI_GETMARGINLEFT));
        for (unsigned long m = 0; m < 5; ++m)
            margins += int(e.SendScintilla(DocumentEditor::SCI_GETMARGINWIDTHN, m));
        for (const QRect &r : std::as_const(log.rects))
            QVERIFY2(r.height() <= 3 * lineHeight || r.right() <= margins,
                     qPrintable(QStringLiteral("a paint of %1x%2 px").arg(r.width()).arg(r.height())));
    }

    // Far below what is coloured, a paint draws at once; the screen is coloured ahead right after it, and
    // the colouring goes on in idle time in short slices that end on the screen.
    void aPaintFarBelowTheColouringLeavesItToIdleTime()
    {
        DocumentEditor e;
        e.setLexer(highlighters->html());
        QByteArray text;
        for (int i = 0; i < 200000; ++i)
            text += "<li class=\"entry\">item " + QByteArray::number(i) + "</li>\n";
        e.loadText(text);
        e.resize(600, 400);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.SendScintilla(DocumentEditor::SCI_SETFIRSTVISIBLELINE, 190000UL);
        const long styledBefore = e.SendScintilla(DocumentEditor::SCI_GETENDSTYLED);
        e.viewport()->repaint();
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETENDSTYLED), styledBefore);
        // Right after the paint, the screen is coloured ahead while the colouring keeps its own mark.
        const long screenStart = e.SendScintilla(DocumentEditor::SCI_POSITIONFROMLINE, 190000UL);
        QTRY_COMPARE(e.SendScintilla(DocumentEditor::SCI_GETSTYLEAT, static_cast<unsigned long>(screenStart + 1)),
                     long(QsciLexerHTML::Tag));
        QVERIFY(e.SendScintilla(DocumentEditor::SCI_GETENDSTYLED) < screenStart);
        // Typed there, even quietly (far into the text), the screen is coloured ahead again.
        e.withQuietEdits(
            [&] { e.SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(screenStart), "<b>"); },
            qf::editor::QuietEdits::When::Always);
        QTRY_COMPARE(e.SendScintilla(DocumentEditor::SCI_GETSTYLEAT, static_cast<unsigned long>(screenStart)),
                     long(QsciLexerHTML::Tag));
        QVERIFY(e.SendScintilla(DocumentEditor::SCI_GETENDSTYLED) < screenStart);
        const long screenEnd = e.SendScintilla(DocumentEditor::SCI_POSITIONFROMLINE, 190001UL);
        QTRY_VERIFY_WITH_TIMEOUT(e.SendScintilla(DocumentEditor::SCI_GETENDSTYLED) > screenEnd, 20000);
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETSTYLEAT, static_cast<unsigned long>(screenEnd)),
                 long(QsciLexerHTML::Tag));
    }

    // A line of a minified page is laid out only as far as it is asked about, and again from its first change
    // after an edit. Whatever the order of the questions, every position gets the place a layout of the whole
    // line gives it, and a click there finds it again.
    // A text with a line of a megabyte or more is shown without colours, however it comes in pieces and
    // whatever its line breaks; the highlighter stays chosen and colours the next text without such lines.
    void linesOfAMegabyteOrMoreAreNotColoured()
    {
        const qint64 limit = DocumentEditor::kColouringLineLimit;
        const auto run = [](qint64 n) { return QByteArray(n, 'a'); };
        const struct {
            const char *what;
            QList<QByteArray> pieces;
            bool off;
        } cases[] = {
            {"a byte short, between line feeds", {"x\n" + run(limit - 1) + "\nend"}, false},
            {"the limit, last line", {"x\n" + run(limit)}, true},
            {"the limit, first line", {run(limit) + "\nb"}, true},
            {"a byte short, CR LF not counted", {"x\r\n" + run(limit - 1) + "\r\ny"}, false},
            {"a byte short, CR alone not counted", {"x\r" + run(limit - 1) + "\ry"}, false},
            {"lines broken by CR alone", {QByteArray("abc\r").repeated(int(limit / 2))}, false},
            {"the limit, across pieces", {"x\n" + run(1000), run(limit - 2000), run(1000) + "\n"}, true},
            {"a byte short, across pieces", {"x\n" + run(1000), run(limit - 2001), run(1000) + "\n"}, false},
            {"a piece longer than the limit, then the rest of the line",
             {QByteArray("ab\n").repeated(int(limit / 3 + 10)) + run(limit / 2), run(limit / 2)},
             true},
            {"short lines after a long piece", {QByteArray("ab\n").repeated(int(limit)), "c"}, false},
        };
        DocumentEditor e;
        e.setLexer(highlighters->html());
        const auto colouringOfAShortText = [&](bool inPieces) {
            if (inPieces)
                loadInPieces(e, {"<p>a</p>"});
            else
                e.loadText("<p>a</p>");
            QVERIFY(!e.colouringOffForLongLines());
            QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETLEXER), long(DocumentEditor::SCLEX_HTML));
            e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
            QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETSTYLEAT, 1UL), long(QsciLexerHTML::Tag));
        };
        for (const auto &c : cases) {
            for (const bool inPieces : {true, false}) {
                const QString what = QString::fromLatin1(c.what) + (inPieces ? " (pieces)" : " (whole)");
                if (inPieces)
                    loadInPieces(e, c.pieces);
                else
                    e.loadText(c.pieces.join());
                QVERIFY2(e.colouringOffForLongLines() == c.off, qPrintable(what));
                QVERIFY2((e.SendScintilla(DocumentEditor::SCI_GETLEXER) == DocumentEditor::SCLEX_NULL) == c.off,
                         qPrintable(what));
                QCOMPARE(e.lexer(), static_cast<QsciLexer *>(highlighters->html()));
                colouringOfAShortText(!inPieces);
            }
        }
        // Choosing a highlighter for such a text does not colour it either; without one there is nothing to say.
        loadInPieces(e, {run(limit)});
        e.setLexer(highlighters->forExtension(u".css"));
        QVERIFY(e.colouringOffForLongLines());
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETLEXER), long(DocumentEditor::SCLEX_NULL));
        e.setLexer(nullptr);
        QVERIFY(!e.colouringOffForLongLines());
    }

    void longLinesAreLaidOutAsFarAsAskedAbout()
    {
        QByteArray line;
        for (int k = 0; line.size() < 300000; ++k)
            line += "<div class=\"c" + QByteArray::number(k % 7) + "\">\xc3\xa9t\xc3\xa9 " + QByteArray::number(k) +
                    "\t<b>x</b><!-- n" + QByteArray::number(k % 97) + " --></div>";
        const QByteArray text = "<p>first</p>\n" + line + "\n<p>last</p>\n";
        const long start = text.indexOf('\n') + 1;
        const QList<long> probes{0, 90, 5000, 70001, 150000, 230000, long(line.size()) - 1, long(line.size())};

        // Coloured, a style run breaks the line every few characters; without colours, the line is one run.
        QsciLexer *const html = highlighters->html();
        for (QsciLexer *lexer : {html, static_cast<QsciLexer *>(nullptr)}) {
            const auto open = [&](DocumentEditor &e, const QByteArray &t) {
                e.setLexer(lexer);
                showText(e, t);
                e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
            };
            const auto xAt = [&](DocumentEditor &e, long offset) {
                return e.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, start + offset);
            };
            // The same question once the line's layout is gone (the editor keeps one, and this one is of the first
            // line): far along the line, the layout starts again where an earlier one noted its x.
            const auto xAfresh = [&](DocumentEditor &e, long offset) {
                e.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, 0L);
                return xAt(e, offset);
            };

            // Asked from the start onwards, each question lays out a little further.
            DocumentEditor forwards;
            open(forwards, text);
            QList<long> xs;
            for (long offset : probes)
                xs << xAt(forwards, offset);
            // Asked from the end first: the whole line at once.
            DocumentEditor backwards;
            open(backwards, text);
            for (qsizetype i = probes.size() - 1; i >= 0; --i)
                QCOMPARE(xAt(backwards, probes[i]), xs[i]);
            for (qsizetype i = 1; i < xs.size(); ++i)
                QVERIFY(xs[i] > xs[i - 1]);
            for (qsizetype i = probes.size() - 1; i >= 0; --i)
                QCOMPARE(xAfresh(backwards, probes[i]), xs[i]);

            // A click at a place far along the line, scrolled there, finds the position placed there.
            const int margin = int(forwards.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, 0L));
            forwards.SendScintilla(DocumentEditor::SCI_SETXOFFSET, static_cast<unsigned long>(xs[5] - margin - 100));
            const int lineHeight = int(forwards.SendScintilla(DocumentEditor::SCI_TEXTHEIGHT, 0UL));
            const long y = forwards.SendScintilla(DocumentEditor::SCI_POINTYFROMPOSITION, 0UL, start) + lineHeight / 2;
            const long clickX =
                forwards.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, start + probes[5]) + 1;
            QCOMPARE(forwards.SendScintilla(DocumentEditor::SCI_CHARPOSITIONFROMPOINT,
                                            static_cast<unsigned long>(clickX), y),
                     start + probes[5]);
            xAfresh(forwards, 0);
            QCOMPARE(forwards.SendScintilla(DocumentEditor::SCI_CHARPOSITIONFROMPOINT,
                                            static_cast<unsigned long>(clickX), y),
                     start + probes[5]);
            forwards.SendScintilla(DocumentEditor::SCI_SETXOFFSET, 0UL);

            // Typed in the middle of the line (the caret there, its layout kept): the places before the edit stay,
            // and every place is the one a fresh editor on the edited text gives.
            const long edit = 150000;
            forwards.SendScintilla(DocumentEditor::SCI_GOTOPOS, static_cast<unsigned long>(start + edit));
            forwards.SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(start + edit),
                                   "<i>\xc3\xa9</i>");
            forwards.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
            forwards.SendScintilla(DocumentEditor::SCI_SETXOFFSET, 0UL);
            QByteArray edited = text;
            edited.insert(int(start + edit), "<i>\xc3\xa9</i>");
            DocumentEditor fresh;
            open(fresh, edited);
            for (qsizetype i = probes.size() - 1; i >= 0; --i) {
                const long x = xAt(forwards, probes[i]);
                QCOMPARE(x, xAt(fresh, probes[i]));
                QCOMPARE(xAfresh(forwards, probes[i]), x);
                if (probes[i] < edit)
                    QCOMPARE(x, xs[i]);
            }
        }
    }

    // Along a long line starting with plain ASCII, places are found by multiplying, with nothing laid out before
    // what is needed: the same places as measuring each piece and adding them up while those sums are exact (up
    // to about 134,000 characters at this width), and the same wherever the layout starts. An edit ends the plain
    // start, and places after it are laid out as before.
    void farAlongAPlainLineWithoutLayingItAllOut()
    {
        QByteArray line;
        for (int k = 0; line.size() < 600000; ++k)
            line += "<div class=\"c" + QByteArray::number(k % 7) + "\"><a href=\"/p/" + QByteArray::number(k) +
                    "\">Entry</a></div>";
        const QByteArray text = "<p>first</p>\n" + line + "\n<p>last</p>\n";
        const long start = text.indexOf('\n') + 1;
        const QList<long> probes{long(line.size()), 590001, 300000, 100000, 20000, 5000};
        const auto xAt = [&](DocumentEditor &e, long offset) {
            return e.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, start + offset);
        };
        for (const bool edited : {false, true}) {
            QByteArray t = text;
            if (edited)
                t.insert(int(start + 10), "\xc3\xa9\t");
            // Laid out whole (the end asked first), never multiplied: a representation of some graphic character
            // (one the text lacks) rules that out.
            DocumentEditor whole;
            whole.SendScintilla(DocumentEditor::SCI_SETREPRESENTATION, "~", "T");
            showText(whole, t);
            QList<long> xs;
            for (long offset : probes)
                xs << xAt(whole, offset);
            DocumentEditor jumping;
            showText(jumping, t);
            QList<long> jumpingXs(probes.size());
            for (qsizetype i = probes.size() - 1; i >= 0; --i) {
                jumping.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, 0L);  // the first line's layout
                jumpingXs[i] = xAt(jumping, probes[i]);
                if (edited || probes[i] < 130000)
                    QCOMPARE(jumpingXs[i], xs[i]);
                // Far along, the sums of pieces drift from the product, by about a pixel in 20,000.
                QVERIFY2(qAbs(jumpingXs[i] - xs[i]) * 10000 < xs[i],
                         qPrintable(QString("%1: %2 %3").arg(probes[i]).arg(jumpingXs[i]).arg(xs[i])));
            }
            // Asked far first, the same places.
            DocumentEditor farFirst;
            showText(farFirst, t);
            for (qsizetype i = 0; i < probes.size(); ++i) {
                farFirst.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, 0L);
                QCOMPARE(xAt(farFirst, probes[i]), jumpingXs[i]);
            }
            // And once typed into near the start, the places after it move.
            jumping.SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(start + 3), "ab");
            whole.SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(start + 3), "ab");
            for (long offset : probes) {
                jumping.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, 0L);
                QCOMPARE(xAt(jumping, offset), xAt(whole, offset));
            }
        }
    }

    // The places noted along long lines follow edits: lines added or removed above move them, an edit in a line
    // forgets those after it, and a deletion joining lines forgets those of the lines it joins.
    void placesNotedAlongLongLinesFollowEdits()
    {
        const auto longLine = [](int tabEvery) { return tabbedLine(120000, tabEvery); };
        // Never multiplied (a representation of a character the text lacks): only places laid out are noted.
        const auto open = [](DocumentEditor &e, const QByteArray &text) {
            e.SendScintilla(DocumentEditor::SCI_SETREPRESENTATION, "~", "T");
            showText(e, text);
        };
        const auto xAt = [](DocumentEditor &e, long line, long offset) {
            e.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, 0L);  // another line's layout first
            const long start = e.SendScintilla(DocumentEditor::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
            return e.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, start + offset);
        };
        // Every long line of `edited` placed as a fresh editor places it, the far end first.
        const auto samePlaces = [&](DocumentEditor &edited) {
            const QByteArray text = edited.textBytes();
            DocumentEditor fresh;
            open(fresh, text);
            const long lines = fresh.SendScintilla(DocumentEditor::SCI_GETLINECOUNT);
            for (long line = 0; line < lines; ++line) {
                const long length =
                    fresh.SendScintilla(DocumentEditor::SCI_LINELENGTH, static_cast<unsigned long>(line));
                if (length < 20000)
                    continue;
                for (long offset : {length - 1, length * 3 / 4, length / 2, 9000L})
                    QVERIFY2(xAt(edited, line, offset) == xAt(fresh, line, offset),
                             qPrintable(QStringLiteral("line %1, offset %2").arg(line).arg(offset)));
            }
        };
        DocumentEditor e;
        open(e, "a\n" + longLine(5) + "\nb\n" + longLine(7) + "\nc\n");
        samePlaces(e);  // notes the places of both long lines
        const auto edit = [&](int message, long from, long lengthOrText, const char *text = nullptr) {
            if (message == DocumentEditor::SCI_INSERTTEXT)
                e.SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(from), text);
            else
                e.SendScintilla(DocumentEditor::SCI_DELETERANGE, static_cast<unsigned long>(from), lengthOrText);
            samePlaces(e);
        };
        const long secondLong = e.SendScintilla(DocumentEditor::SCI_POSITIONFROMLINE, 3UL);
        edit(DocumentEditor::SCI_INSERTTEXT, 0, 0, "\n\n\t");             // lines added above both
        edit(DocumentEditor::SCI_DELETERANGE, 0, 2);                      // and removed
        edit(DocumentEditor::SCI_INSERTTEXT, 2 + 60000, 0, "\t\t\txyz");  // inside the first long line
        edit(DocumentEditor::SCI_INSERTTEXT, 2 + 30000, 0, "\n");         // splitting it
        edit(DocumentEditor::SCI_DELETERANGE, 2 + 30000, 1);              // joined again
        // From inside the first long line to inside the second: one line of both.
        edit(DocumentEditor::SCI_DELETERANGE, 2 + 100000, secondLong + 6 + 5000 - (2 + 100000));
    }

    // A long line's layout kept from one question to the next follows the edits between them: text typed or
    // removed in it, lines added above that bring another line to its number, and styles changed in it.
    void aKeptLayoutFollowsEdits()
    {
        const auto longLine = [](int tabEvery) { return tabbedLine(60000, tabEvery); };
        // Style 1 is wider than the default one.
        const auto prepare = [](DocumentEditor &e, const QByteArray &text) {
            showText(e, text);
            e.SendScintilla(DocumentEditor::SCI_STYLESETSIZE, 1UL, 20L);
        };
        struct Styled {
            long from, length;
        };
        DocumentEditor e;
        prepare(e, "a\n" + longLine(5) + "\n" + longLine(7) + "\nb\n");
        QList<Styled> styled;
        // Only line 2 is asked about, and before anything is drawn, so its layout stays in the editor from one
        // question to the next.
        const auto samePlaces = [&] {
            const long start = e.SendScintilla(DocumentEditor::SCI_POSITIONFROMLINE, 2UL);
            const long length = e.SendScintilla(DocumentEditor::SCI_LINELENGTH, 2UL);
            const QList<long> offsets{length - 1, length / 2, 30000L, 100L};
            QList<long> xs;
            for (long offset : offsets)
                xs << e.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, start + offset);
            DocumentEditor fresh;
            prepare(fresh, e.textBytes());
            for (const Styled &s : styled) {
                fresh.SendScintilla(DocumentEditor::SCI_STARTSTYLING, static_cast<unsigned long>(s.from));
                fresh.SendScintilla(DocumentEditor::SCI_SETSTYLING, static_cast<unsigned long>(s.length), 1L);
            }
            for (qsizetype i = 0; i < offsets.size(); ++i)
                QCOMPARE(xs[i], fresh.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, start + offsets[i]));
            // What drawing that editor did, line 2 is laid out last.
            e.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, start + length / 3);
        };
        samePlaces();
        const long line2 = e.SendScintilla(DocumentEditor::SCI_POSITIONFROMLINE, 2UL);
        e.SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(line2 + 40000), "\t\txyz");
        samePlaces();
        e.SendScintilla(DocumentEditor::SCI_DELETERANGE, static_cast<unsigned long>(line2 + 10), 3L);
        samePlaces();
        styled << Styled{line2 + 20000, 50};
        e.SendScintilla(DocumentEditor::SCI_STARTSTYLING, static_cast<unsigned long>(line2 + 20000));
        e.SendScintilla(DocumentEditor::SCI_SETSTYLING, 50UL, 1L);
        samePlaces();
        // The first long line split near its start: the rest of it is line 2 now.
        const long line1 = e.SendScintilla(DocumentEditor::SCI_POSITIONFROMLINE, 1UL);
        e.SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(line1 + 100), "\n");
        styled = {{line2 + 20000 + 1, 50}};
        samePlaces();
    }

    // The numbers the program uses for the messages its patches add are the ones the built component answers:
    // what one sets, the other reads back, on an editor that has not set them itself.
    void patchedMessageNumbersAreTheComponents()
    {
        QsciScintilla e;
        for (unsigned long style : {0UL, 33UL, static_cast<unsigned long>(DocumentEditor::STYLE_MAX)}) {
            QCOMPARE(e.SendScintilla(kStyleGetCheckMonospaced, style), 0L);
            e.SendScintilla(kStyleSetCheckMonospaced, style, 1L);
            QCOMPARE(e.SendScintilla(kStyleGetCheckMonospaced, style), 1L);
            e.SendScintilla(kStyleSetCheckMonospaced, style, 0L);
            QCOMPARE(e.SendScintilla(kStyleGetCheckMonospaced, style), 0L);
        }
    }

    // ASCII text in a font found monospaced is measured by multiplying: the same places as the toolkit gives.
    void asciiIsMeasuredByMultiplyingAsTheToolkitWould()
    {
        const QByteArray text = "<p class=\"a\">Some text, with <b>bold</b> words; {x: 1}</p> <!-- a comment -->\n"
                                "function f(a, b) { return a * 2 + b; } // ~`!@#$%^&*()_+-=[]|\\:;'<>?,./\n";
        DocumentEditor multiplied;
        DocumentEditor measured;
        for (DocumentEditor *e : {&multiplied, &measured}) {
            e->setLexer(highlighters->html());
            e->loadText(text);
            e->resize(900, 300);
            e->show();
            QVERIFY(QTest::qWaitForWindowExposed(e));
            e->SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
        }
        for (unsigned long style = 0; style <= DocumentEditor::STYLE_MAX; ++style) {
            QCOMPARE(multiplied.SendScintilla(kStyleGetCheckMonospaced, style), 1L);
            measured.SendScintilla(kStyleSetCheckMonospaced, style, 0L);
        }
        for (long pos = 0; pos <= text.size(); ++pos)
            QCOMPARE(multiplied.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, pos),
                     measured.SendScintilla(DocumentEditor::SCI_POINTXFROMPOSITION, 0UL, pos));
    }

    void aFailedLoadKeepsThePreviousText()
    {
        DocumentEditor e;
        e.loadText("kept");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, e.loadPieces(10, [](const DocumentEditor::TextSink &sink) {
            sink("partial");
            throw std::runtime_error("read error");
        }));
        QCOMPARE(e.textBytes(), QByteArray("kept"));
        QVERIFY(!e.isDocumentModified());
    }

    void foldLevelsOnlyWhileAFoldMarginShowsThem()
    {
        DocumentEditor e;
        e.setLexer(highlighters->html());
        loadInPieces(e, {"<div>\n<p>x</p>\n</div>"});
        e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETFOLDLEVEL, 0UL) & DocumentEditor::SC_FOLDLEVELHEADERFLAG, 0L);

        e.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
        QVERIFY(e.SendScintilla(DocumentEditor::SCI_GETFOLDLEVEL, 0UL) & DocumentEditor::SC_FOLDLEVELHEADERFLAG);
    }

    // Quiet edits hold the per-change notifications back and announce the change once afterwards; a replace
    // all asks for that wherever the caret is, other edits only far into the text.
    void quietEditsAnnounceOnceAfterwards_data()
    {
        QTest::addColumn<bool>("always");
        QTest::addColumn<bool>("caretFar");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("always, caret at the start") << true << false << true;
        QTest::newRow("far into the text") << false << true << true;
        QTest::newRow("near the start") << false << false << false;
    }
    void quietEditsAnnounceOnceAfterwards()
    {
        QFETCH(bool, always);
        QFETCH(bool, caretFar);
        QFETCH(bool, quiet);
        DocumentEditor e;
        e.loadText(QByteArray(300 * 1024, 'a') + "\nb\nc");
        e.SendScintilla(caretFar ? DocumentEditor::SCI_DOCUMENTEND : DocumentEditor::SCI_DOCUMENTSTART);
        int changes = 0;
        int inserts = 0;
        int lines = 0;
        connect(&e, &QsciScintilla::textChanged, this, [&] { ++changes; });
        connect(&e, &QsciScintilla::linesChanged, this, [&] { ++lines; });
        connect(&e, &QsciScintillaBase::SCN_MODIFIED, this, [&](int, int type) {
            if (type & DocumentEditor::SC_MOD_INSERTTEXT)
                ++inserts;
        });
        const auto edit = [&] {
            e.SendScintilla(DocumentEditor::SCI_BEGINUNDOACTION);
            for (int i = 0; i < 3; ++i)
                e.SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(i), "x\n");
            e.SendScintilla(DocumentEditor::SCI_ENDUNDOACTION);
        };
        e.withQuietEdits(edit,
                         always ? qf::editor::QuietEdits::When::Always : qf::editor::QuietEdits::When::FarIntoText);
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETLINECOUNT), 6L);
        QCOMPARE(inserts, quiet ? 0 : 3);
        QCOMPARE(changes, quiet ? 1 : 3);
        QCOMPARE(lines, quiet ? 1 : 3);
        // One undo step either way, and the notifications are back on afterwards.
        e.undo();
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETLINECOUNT), 3L);
        e.SendScintilla(DocumentEditor::SCI_INSERTTEXT, 0UL, "y");
        QCOMPARE(inserts, quiet ? 1 : 4);
    }
};

QTEST_MAIN(DocumentEditorTest)
#include "DocumentEditorTest.moc"
