// Closing tags and tag matching in a real editor, driven by typed keys.
#include "CaretText.h"
#include "Lexers.h"
#include "markup/EditorMarkup.h"
#include "markup/Folding.h"
#include "markup/TagAutoClose.h"
#include "markup/TagMatcher.h"

#include <Qsci/qsciscintilla.h>

#include <QtTest>

#include <memory>

using namespace qf;
using Sci = QsciScintillaBase;

// Types into a real QsciScintilla window and checks what the tag helpers do to its text,
// highlights and fold levels. Before each test function, and again for each data row, init()
// builds an editor with the HTML lexer and attaches TagAutoClose and TagMatcher; cleanup()
// destroys it, so text and undo history do not carry over. A test loads text with a marked caret,
// types or calls a helper, and reads the result back as marked text, indicator values or fold
// levels. The lexers belong to the fixture and are reused by successive editors.
class MarkupEditingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds its tests among the private slots, so a new test has to be declared here to
    // run. A slot ending in _data fills the table for the slot named like it without the suffix.
    void init();
    void cleanup();
    void autoClose_data();
    void autoClose();
    void autoCloseIsOneUndoStep();
    void autoCloseSwitchedOff();
    void autoCloseLeavesOtherLanguagesAlone();
    void matching_data();
    void matching();
    void jumpAndSelectContent();
    void matchingSwitchedOffClearsHighlights();
    void slicesOfALongLineStayNearTheCaret();
    void folding_data();
    void folding();
    void foldingOffAboveTheSizeLimit();

private:
    // '|' in `marked` is the caret.
    void load(const QByteArray &marked);
    QByteArray textWithCaret() const;
    // `pos` names a byte, not a gap between bytes. Scintilla answers 0 where the indicator is not
    // set.
    bool hasIndicator(int indicator, long pos) const
    {
        return m_editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, pos) != 0;
    }

    // Declared before m_editor so that they are destroyed after it: setLexer() is handed plain
    // pointers to them.
    editor::HtmlLexer m_html;
    editor::XmlLexer m_xml;
    editor::CssLexer m_css;
    std::unique_ptr<QsciScintilla> m_editor;
};

void MarkupEditingTest::init()
{
    m_editor = std::make_unique<QsciScintilla>();
    m_editor->resize(640, 400);
    m_editor->show();
    // A failure here makes Qt Test skip the test function, so the tests can count on an exposed
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_editor->setLexer(&m_html);
    // Called for the effect: of() ties the helper to this editor before any key is typed. Later
    // calls with the same editor reach the same helper, which is how tests switch it off and on.
    markup::TagAutoClose::of(*m_editor);
    markup::TagMatcher::of(*m_editor);
}

void MarkupEditingTest::cleanup()
{
    m_editor.reset();
}

void MarkupEditingTest::load(const QByteArray &marked)
{
    loadWithCaret(*m_editor, marked);
}

QByteArray MarkupEditingTest::textWithCaret() const
{
    // The leading :: is needed because the member function hides the free one of the same name.
    return ::textWithCaret(*m_editor);
}

// `typed` goes in at the bar in `before`; `after` is the whole text with the bar where the caret
// must end up. An inserted closing tag therefore has to stand behind the caret, while a completed
// one stands before it.
void MarkupEditingTest::autoClose_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("opening tag") << false << QByteArray("<body>|</body>") << "<div>"
                                 << QByteArray("<body><div>|</div></body>");
    QTest::newRow("with attributes") << false << QByteArray("|") << "<p class=\"a\">"
                                     << QByteArray("<p class=\"a\">|</p>");
    QTest::newRow("void element") << false << QByteArray("|") << "<br>" << QByteArray("<br>|");
    QTest::newRow("void input") << false << QByteArray("|") << "<input type=text>" << QByteArray("<input type=text>|");
    QTest::newRow("html self closing") << false << QByteArray("|") << "<x/>" << QByteArray("<x/>|");
    QTest::newRow("xml self closing") << true << QByteArray("|") << "<item/>" << QByteArray("<item/>|");
    QTest::newRow("xml element") << true << QByteArray("|") << "<item>" << QByteArray("<item>|</item>");
    // In a comment, an attribute value, a script or a style sheet a typed '>' ends no tag, so this
    // row and the next three expect just the typed characters at the caret.
    QTest::newRow("in comment") << false << QByteArray("<!-- |") << "<div>" << QByteArray("<!-- <div>|");
    QTest::newRow("in attribute value") << false << QByteArray("<a title=\"|\">") << "<b>"
                                        << QByteArray("<a title=\"<b>|\">");
    QTest::newRow("in script") << false << QByteArray("<script>|</script>") << "a<b>"
                               << QByteArray("<script>a<b>|</script>");
    QTest::newRow("in style") << false << QByteArray("<style>|</style>") << "a>b" << QByteArray("<style>a>b|</style>");
    // The slash brings in the rest of the innermost open element's closing tag. Here that is li;
    // in the next row li is already closed, so it is ul.
    QTest::newRow("closing slash") << false << QByteArray("<ul><li>a|") << "</" << QByteArray("<ul><li>a</li>|");
    QTest::newRow("closing outer") << false << QByteArray("<ul><li>a</li>|") << "</"
                                   << QByteArray("<ul><li>a</li></ul>|");
    QTest::newRow("closing with nothing open") << false << QByteArray("text |") << "</" << QByteArray("text </|");
    QTest::newRow("closing in comment") << false << QByteArray("<p><!-- |") << "</" << QByteArray("<p><!-- </|");
}

void MarkupEditingTest::autoClose()
{
    QFETCH(bool, xml);
    QFETCH(QByteArray, before);
    QFETCH(QString, typed);
    QFETCH(QByteArray, after);
    // The lexer decides the language, so it is set before the text is loaded. The cast makes both
    // arms of the conditional a base class pointer.
    m_editor->setLexer(xml ? static_cast<QsciLexer *>(&m_xml) : &m_html);
    load(before);
    // keyClicks() sends one key event per character, so the helper reacts to each '<', '/' and '>'
    // as it does for a user.
    QTest::keyClicks(m_editor.get(), typed);
    QCOMPARE(textWithCaret(), after);
}

void MarkupEditingTest::autoCloseIsOneUndoStep()
{
    load("|");
    QTest::keyClicks(m_editor.get(), "<em>");
    QCOMPARE(textWithCaret(), QByteArray("<em>|</em>"));
    m_editor->undo();  // takes back the inserted tag only, keeping what was typed
    QCOMPARE(textWithCaret(), QByteArray("<em>|"));
    m_editor->redo();
    // bytes() returns a terminating null as well, which chopped(1) removes. Only the text is
    // compared, so the caret's place after a redo is left open.
    QCOMPARE(m_editor->bytes(0, m_editor->length()).chopped(1), QByteArray("<em></em>"));

    load("<b>x|");
    QTest::keyClicks(m_editor.get(), "</");
    QCOMPARE(textWithCaret(), QByteArray("<b>x</b>|"));
    // A completed closing tag undoes the same way: the name and '>' that were added go, and the
    // two typed characters stay.
    m_editor->undo();
    QCOMPARE(m_editor->bytes(0, m_editor->length()).chopped(1), QByteArray("<b>x</"));
}

void MarkupEditingTest::autoCloseSwitchedOff()
{
    markup::TagAutoClose::of(*m_editor).setEnabled(false);
    load("<b>|");
    // With b and i both open, neither the '>' of the i tag nor the slash after it may add anything
    // while the helper is off.
    QTest::keyClicks(m_editor.get(), "<i></");
    QCOMPARE(textWithCaret(), QByteArray("<b><i></|"));
    markup::TagAutoClose::of(*m_editor).setEnabled(true);
    // Switched on again, it acts on the next keys: the '>' ending the closing i tag adds nothing,
    // and the '>' ending the opening u tag adds its closing tag.
    QTest::keyClicks(m_editor.get(), "i><u>");
    QCOMPARE(textWithCaret(), QByteArray("<b><i></i><u>|</u>"));
}

void MarkupEditingTest::autoCloseLeavesOtherLanguagesAlone()
{
    // Replaces the lexer from init() while the helper stays attached, so only the language can
    // keep it from closing the b typed below.
    m_editor->setLexer(&m_css);
    load("|");
    QTest::keyClicks(m_editor.get(), "a > <b>");
    QCOMPARE(textWithCaret(), QByteArray("a > <b>|"));
}

// Positions are byte offsets in the text without the bar.
void MarkupEditingTest::matching_data()
{
    QTest::addColumn<QByteArray>("marked");
    QTest::addColumn<QList<int>>("matched");    // positions inside highlighted names
    QTest::addColumn<QList<int>>("unmatched");  // positions inside names marked as broken
    QTest::addColumn<QList<int>>("plain");      // positions with neither

    // <div><p>x</p></div>: div 1..4, p 6, /p 11, /div 15..18
    QTest::newRow("outer pair") << QByteArray("<d|iv><p>x</p></div>") << QList<int>{1, 3, 15, 17} << QList<int>{}
                                << QList<int>{6, 11};
    QTest::newRow("inner pair") << QByteArray("<div><p>x</p|></div>") << QList<int>{6, 11} << QList<int>{}
                                << QList<int>{1, 15};
    // Both pairs have the same name, so only nesting tells them apart: the outer names are at 1
    // and 13, the inner ones at 4 and 9, and the caret is in the outer closing tag.
    QTest::newRow("nested same name") << QByteArray("<b><b>x</b></b|>") << QList<int>{1, 13} << QList<int>{}
                                      << QList<int>{4, 9};
    // The span name covers 6 to 9. The div pair is complete but stays plain, because the caret is
    // not in either of its tags.
    QTest::newRow("unclosed") << QByteArray("<div><sp|an>x</div>") << QList<int>{} << QList<int>{6, 9}
                              << QList<int>{1, 15};
    QTest::newRow("stray closing") << QByteArray("x</u|l>") << QList<int>{} << QList<int>{3} << QList<int>{};
    // A void element needs no closing tag, so having no partner does not mark it as broken.
    QTest::newRow("void element") << QByteArray("<b|r><b></b>") << QList<int>{} << QList<int>{} << QList<int>{1, 5};
    QTest::newRow("in text") << QByteArray("<b>te|xt</b>") << QList<int>{} << QList<int>{} << QList<int>{1, 9};
}

void MarkupEditingTest::matching()
{
    QFETCH(QByteArray, marked);
    QFETCH(QList<int>, matched);
    QFETCH(QList<int>, unmatched);
    QFETCH(QList<int>, plain);
    load(marked);
    QCoreApplication::processEvents();
    // Called directly so that the checks do not depend on when the matcher would next update by
    // itself.
    markup::TagMatcher::of(*m_editor).refresh();
    for (int pos : matched) {
        QVERIFY2(hasIndicator(markup::TagMatcher::kMatchIndicator, pos), qPrintable(QString::number(pos)));
        QVERIFY(!hasIndicator(markup::TagMatcher::kUnmatchedIndicator, pos));
    }
    for (int pos : unmatched)
        QVERIFY2(hasIndicator(markup::TagMatcher::kUnmatchedIndicator, pos), qPrintable(QString::number(pos)));
    for (int pos : plain) {
        QVERIFY2(!hasIndicator(markup::TagMatcher::kMatchIndicator, pos), qPrintable(QString::number(pos)));
        QVERIFY(!hasIndicator(markup::TagMatcher::kUnmatchedIndicator, pos));
    }
    // Moving away takes the highlights with it.
    QTest::keyClick(m_editor.get(), Qt::Key_End);
    // The text is added behind every listed position, so the offsets still point at the same
    // bytes. There is no refresh() this time: the matcher has to notice the move while events are
    // processed.
    QTest::keyClicks(m_editor.get(), " plain");
    QCoreApplication::processEvents();
    for (int pos : matched + unmatched)
        QVERIFY(!hasIndicator(markup::TagMatcher::kMatchIndicator, pos) &&
                !hasIndicator(markup::TagMatcher::kUnmatchedIndicator, pos));
}

void MarkupEditingTest::jumpAndSelectContent()
{
    auto &matcher = markup::TagMatcher::of(*m_editor);
    load("<ul>\n <li>a</li>\n</u|l>");
    // A jump lands at the start of the partner's name, behind '<' or "</". That is still inside a
    // tag, so a second jump leads back.
    QVERIFY(matcher.jumpToPartner());
    QCOMPARE(textWithCaret(), QByteArray("<|ul>\n <li>a</li>\n</ul>"));
    QVERIFY(matcher.jumpToPartner());
    QCOMPARE(textWithCaret(), QByteArray("<ul>\n <li>a</li>\n</|ul>"));
    // The caret is in the closing tag here. The selection takes everything between the two tags,
    // both line breaks included.
    QVERIFY(matcher.selectContent());
    QCOMPARE(m_editor->selectedText(), QStringLiteral("\n <li>a</li>\n"));

    // The text has no closing tag at all, so there is no partner to jump to and no content to
    // select.
    load("<p>open |<b>");
    QVERIFY(!matcher.jumpToPartner());
    QVERIFY(!matcher.selectContent());
}

void MarkupEditingTest::matchingSwitchedOffClearsHighlights()
{
    auto &matcher = markup::TagMatcher::of(*m_editor);
    load("<i|>x</i>");
    matcher.refresh();
    QVERIFY(hasIndicator(markup::TagMatcher::kMatchIndicator, 1));
    matcher.setEnabled(false);
    // Checked before any event is processed: switching off has to clear the highlight at once.
    QVERIFY(!hasIndicator(markup::TagMatcher::kMatchIndicator, 1));
    // The caret moves to just before the i and so stays inside the tag, where an enabled matcher
    // would highlight the pair again.
    QTest::keyClick(m_editor.get(), Qt::Key_Left);
    QCoreApplication::processEvents();
    QVERIFY(!hasIndicator(markup::TagMatcher::kMatchIndicator, 1));
}

// The text the tag helpers read around the caret starts at its line's start when that is near, and near the
// caret on a long line, so a caret move on a minified page does not read megabytes.
void MarkupEditingTest::slicesOfALongLineStayNearTheCaret()
{
    const QByteArray cell = "<div class=\"c\"><b>x</b></div>";
    // About four times the reach of whole cells. It stands on both sides of the caret, so a slice
    // of the allowed size can touch neither end of the document.
    const QByteArray line = cell.repeated(int(4 * markup::kSliceReach / cell.size()));
    load("<p>\n" + line + "<i|>a</i>" + line + "\n</p>");
    const long caret = m_editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const auto slice = markup::sliceAround(*m_editor, caret);
    QVERIFY(slice.start >= caret - 2 * markup::kSliceReach);
    QVERIFY(long(slice.text.size()) <= 3 * markup::kSliceReach);
    QVERIFY(!slice.reachesStart && !slice.reachesEnd);
    // The tag at the caret still finds its partner.
    QCoreApplication::processEvents();
    markup::TagMatcher::of(*m_editor).refresh();
    // The caret is right behind the i of the opening tag, so that name is at caret - 1. After it
    // come '>', 'a', '<' and '/', which puts the closing name at caret + 4.
    QVERIFY(hasIndicator(markup::TagMatcher::kMatchIndicator, caret - 1));
    QVERIFY(hasIndicator(markup::TagMatcher::kMatchIndicator, caret + 4));

    // A line start no further back than the reach again is where the slice starts.
    const long lineStart = 4, pos = lineStart + 1000;
    // The line start is used while it is at most twice `before` away: 2 * 500 = 1000 still reaches
    // it, 2 * 499 = 998 does not, and the slice then starts at pos - 499.
    const struct {
        long before, start;
    } cases[] = {{1000, lineStart}, {600, lineStart}, {500, lineStart}, {499, pos - 499}, {300, pos - 300}};
    for (const auto &c : cases)
        QCOMPARE(markup::sliceAround(*m_editor, pos, c.before, 100).start, c.start);
}

void MarkupEditingTest::folding_data()
{
    QTest::addColumn<int>("language");  // 0 page, 1 style sheet, 2 XML
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("headers");  // lines that start a fold
    QTest::addColumn<QList<int>>("plain");    // lines that do not

    QTest::newRow("elements") << 0 << QByteArray("<div>\n<p>\nx\n</p>\n</div>\n") << QList<int>{0, 1}
                              << QList<int>{2, 3, 4};
    QTest::newRow("script block") << 0 << QByteArray("<script>\nfunction f() {\n  return 1;\n}\n</script>\n")
                                  << QList<int>{0, 1} << QList<int>{2, 3};
    QTest::newRow("css rules") << 1 << QByteArray("a {\n  color: red;\n}\nb { x: y; }\n") << QList<int>{0}
                               << QList<int>{1, 2, 3};
    QTest::newRow("xml elements") << 2 << QByteArray("<root>\n<item>\n</item>\n</root>\n") << QList<int>{0, 1}
                                  << QList<int>{2, 3};
}

void MarkupEditingTest::folding()
{
    QFETCH(int, language);
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, headers);
    QFETCH(QList<int>, plain);
    // The order has to follow the numbers in the `language` column: 0 page, 1 style sheet, 2 XML.
    QsciLexer *lexers[] = {&m_html, &m_css, &m_xml};
    m_editor->setLexer(lexers[language]);
    load(text + "|");
    QCOMPARE(markup::setFolding(*m_editor, true), markup::FoldingState::On);
    QVERIFY(m_editor->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 2) > 0);
    // Fold levels are set while text is coloured, and Scintilla colours lazily. Colouring the
    // whole document now makes every line's level valid before it is read.
    m_editor->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    auto isHeader = [&](int line) {
        // The value holds the nesting number and flags together, so the header flag is masked out.
        return (m_editor->SendScintilla(Sci::SCI_GETFOLDLEVEL, line) & Sci::SC_FOLDLEVELHEADERFLAG) != 0;
    };
    for (int line : headers)
        QVERIFY2(isHeader(line), qPrintable(QString::number(line)));
    for (int line : plain)
        QVERIFY2(!isHeader(line), qPrintable(QString::number(line)));

    markup::foldAll(*m_editor, true);
    // The line below the first header is inside its fold, so it shows whether the fold is closed,
    // even where that line is a header itself.
    QVERIFY(!m_editor->SendScintilla(Sci::SCI_GETLINEVISIBLE, headers.first() + 1));
    markup::foldAll(*m_editor, false);
    QVERIFY(m_editor->SendScintilla(Sci::SCI_GETLINEVISIBLE, headers.first() + 1));

    QCOMPARE(markup::setFolding(*m_editor, false), markup::FoldingState::Off);
    QCOMPARE(m_editor->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 2), 0L);
}

void MarkupEditingTest::foldingOffAboveTheSizeLimit()
{
    load("<div>\n<p>\nx\n</p>\n</div>\n|");
    QCOMPARE(markup::setFolding(*m_editor, true), markup::FoldingState::On);
    // Closes the folds first, so that lines are hidden when the limit is applied. The text is 24
    // bytes long, well above the limit of 10.
    markup::foldAll(*m_editor, true);
    // Too large now: folding goes, and no line stays hidden.
    QCOMPARE(markup::setFolding(*m_editor, true, 10), markup::FoldingState::TooLarge);
    QCOMPARE(m_editor->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 2), 0L);
    QVERIFY(m_editor->SendScintilla(Sci::SCI_GETLINEVISIBLE, 1));
    // The lexer no longer computes levels for text it colours; nor does switching folding off colour the
    // whole document, which would take seconds in the largest.
    load("<div>\n<p>\nx\n</p>\n</div>\n|");
    // Moves the end of the styled text back to 0, so that any colouring done by setFolding() would
    // show in SCI_GETENDSTYLED.
    m_editor->SendScintilla(Sci::SCI_STARTSTYLING, 0L);
    QCOMPARE(markup::setFolding(*m_editor, true, 10), markup::FoldingState::TooLarge);
    QCOMPARE(m_editor->SendScintilla(Sci::SCI_GETENDSTYLED), 0L);
    m_editor->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    QVERIFY(!(m_editor->SendScintilla(Sci::SCI_GETFOLDLEVEL, 0) & Sci::SC_FOLDLEVELHEADERFLAG));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file, and it has to come after the class.
QTEST_MAIN(MarkupEditingTest)
#include "MarkupEditingTest.moc"
