// Context completion in a real editor: the lists after '<', inside a tag and in CSS, what choosing an
// entry inserts, and that Ctrl+Space still gives the fixed list.
#include "completion/ui/ContextCompletion.h"
#include "CaretText.h"
#include "Lexers.h"
#include "completion/ui/CompletionProviders.h"

#include <Qsci/qsciscintilla.h>

#include <QListWidget>
#include <QtTest>

#include <memory>

using namespace qf;
using Sci = QsciScintillaBase;

// Runs two completions on one editor: Ctrl+Space for the fixed list and request(), which sends
// Ctrl+Shift+Space, for the list that depends on the caret's surroundings. The vocabulary and both
// lexers serve the whole run, while providers and editor are made anew for each test. In the test
// texts "|" marks the caret, both in what is loaded and in what textWithCaret() returns.
class ContextCompletionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lists_data();
    void lists();
    void choosing_data();
    void choosing();
    void autoTrigger();
    void ctrlSpaceKeepsTheFixedList();

private:
    void load(QsciLexer &lexer, const QByteArray &marked);
    QByteArray textWithCaret() const;
    QStringList listEntries() const;
    void request() { QTest::keyClick(m_editor.get(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier); }

    // This and the lexers are declared before the editor that uses them, so they are destroyed
    // after it.
    completion::WebVocabulary m_vocabulary;
    editor::HtmlLexer m_html;
    editor::CssLexer m_css;
    std::unique_ptr<completion::CompletionProviders> m_providers;
    std::unique_ptr<QsciScintilla> m_editor;
};

// Reads the vocabulary once from a directory beside the test program. A failure here makes Qt Test
// skip all the test functions, so they never run on a half-loaded vocabulary.
void ContextCompletionTest::initTestCase()
{
    QStringList errors;
    m_vocabulary = completion::WebVocabulary::load(QCoreApplication::applicationDirPath() + "/vocabulary", &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
}

void ContextCompletionTest::init()
{
    m_editor = std::make_unique<QsciScintilla>();
    m_editor->resize(640, 400);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_providers = std::make_unique<completion::CompletionProviders>();
    m_providers->attach(*m_editor, false);
    // Set up on the same editor as the fixed list, so each test also shows that the two key
    // combinations are kept apart.
    completion::ContextCompletion::of(*m_editor, m_vocabulary);
}

void ContextCompletionTest::cleanup()
{
    m_editor.reset();
    m_providers.reset();
}

// The editor does not own the lexer, so one lexer can be passed to editor after editor. Some tests
// call this several times to change the language in mid-test.
void ContextCompletionTest::load(QsciLexer &lexer, const QByteArray &marked)
{
    m_editor->setLexer(&lexer);
    loadWithCaret(*m_editor, marked);
}

QByteArray ContextCompletionTest::textWithCaret() const
{
    // The leading "::" picks the free helper. Without it the name would find this member, which
    // takes no argument, and the call would not compile.
    return ::textWithCaret(*m_editor);
}

QStringList ContextCompletionTest::listEntries() const
{
    QStringList entries;
    // Returns early when no list is active, so an empty result means no list, whatever popups are
    // still among the editor's children.
    if (!m_editor->SendScintilla(Sci::SCI_AUTOCACTIVE))
        return entries;
    // Scintilla keeps the popups of earlier lists: read the one on screen.
    for (const QListWidget *popup : m_editor->findChildren<QListWidget *>()) {
        if (!popup->isVisible())
            continue;
        for (int i = 0; i < popup->count(); ++i)
            entries << popup->item(i)->text();
    }
    return entries;
}

// "present" and "absent" name sample words, not the full list, so the vocabulary can grow without
// breaking a row. The absent words belong to another context: "placeholder" is an attribute and
// must not be offered where an element name is expected.
void ContextCompletionTest::lists_data()
{
    QTest::addColumn<bool>("css");
    QTest::addColumn<QByteArray>("marked");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");  // an empty list with nothing present: no list at all

    QTest::newRow("element after <") << false << QByteArray("<body><|") << QStringList{"section", "nav", "div"}
                                     << QStringList{"placeholder"};
    QTest::newRow("element prefix") << false << QByteArray("<sec|") << QStringList{"section"} << QStringList{};
    QTest::newRow("attributes of input") << false << QByteArray("<input |>")
                                         << QStringList{"placeholder", "class", "type"} << QStringList{"href"};
    QTest::newRow("attributes of a") << false << QByteArray("<a cl|") << QStringList{"class"} << QStringList{};
    // The lexer is still the HTML one here. The CSS words must come from recognising the style
    // block around the caret, and in the next row the style attribute.
    QTest::newRow("property in style block")
        << false << QByteArray("<style>p { |") << QStringList{"display", "color"} << QStringList{"bold"};
    QTest::newRow("value in style attribute") << false << QByteArray("<p style=\"display: |\">")
                                              << QStringList{"flex", "grid", "none"} << QStringList{"color"};
    QTest::newRow("property in sheet") << true << QByteArray("a { mar|") << QStringList{"margin"} << QStringList{};
    QTest::newRow("value in sheet") << true << QByteArray("a { font-weight: |") << QStringList{"bold", "normal"}
                                    << QStringList{"flex"};
    QTest::newRow("nothing in text") << false << QByteArray("plain |") << QStringList{} << QStringList{};
    QTest::newRow("nothing in comment") << false << QByteArray("<!-- <|") << QStringList{} << QStringList{};
    QTest::newRow("nothing in selector") << true << QByteArray("a:|") << QStringList{} << QStringList{};
}

void ContextCompletionTest::lists()
{
    QFETCH(bool, css);
    QFETCH(QByteArray, marked);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // The cast gives both branches of the conditional a common type; the HTML lexer then converts
    // to the base reference by itself.
    load(css ? static_cast<QsciLexer &>(m_css) : m_html, marked);
    request();
    const QStringList entries = listEntries();
    // For the rows named "nothing in ..." it is not enough that certain words are missing: no
    // entry at all may be offered.
    if (present.isEmpty()) {
        QVERIFY2(entries.isEmpty(), qPrintable(entries.join(' ')));
        return;
    }
    for (const QString &word : present)
        QVERIFY2(entries.contains(word), qPrintable(word));
    for (const QString &word : absent)
        QVERIFY2(!entries.contains(word), qPrintable(word));
}

void ContextCompletionTest::choosing_data()
{
    QTest::addColumn<bool>("css");
    QTest::addColumn<QByteArray>("marked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("element") << false << QByteArray("<|") << "sectio" << QByteArray("<section|");
    // Choosing an attribute adds ="" after the name and leaves the caret between the quotes, ready
    // for the value.
    QTest::newRow("attribute gets quotes")
        << false << QByteArray("<input placeh|>") << "" << QByteArray("<input placeholder=\"|\">");
    QTest::newRow("property") << true << QByteArray("a { grid-template-c|") << "olumns"
                              << QByteArray("a { grid-template-columns|");
    QTest::newRow("value") << false << QByteArray("<p style=\"display:|\">") << "inline-fl"
                           << QByteArray("<p style=\"display:inline-flex|\">");
}

// Types on while the list is open, then accepts with Return. For "<|" and "sectio" the document
// reads "<sectio" before Return and "<section" after it.
void ContextCompletionTest::choosing()
{
    QFETCH(bool, css);
    QFETCH(QByteArray, marked);
    QFETCH(QString, typed);
    QFETCH(QByteArray, after);
    load(css ? static_cast<QsciLexer &>(m_css) : m_html, marked);
    request();
    QVERIFY(m_editor->SendScintilla(Sci::SCI_AUTOCACTIVE));
    QTest::keyClicks(m_editor.get(), typed);
    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    QCOMPARE(textWithCaret(), after);
    // One undo takes the whole choice back.
    m_editor->undo();
    QByteArray before = marked;
    // The text expected after undo is the loaded one with the typed letters in place of the caret
    // mark, for example "<sectio". Undo takes back the choice but not the typing before it.
    before.replace('|', typed.toLatin1());
    QCOMPARE(m_editor->bytes(0, m_editor->length()).chopped(1), before);
}

void ContextCompletionTest::autoTrigger()
{
    auto &completion = completion::ContextCompletion::of(*m_editor, m_vocabulary);
    load(m_html, "|");
    QTest::keyClicks(m_editor.get(), "<");
    QVERIFY(!m_editor->SendScintilla(Sci::SCI_AUTOCACTIVE));  // off by default
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    // From here a typed "<" or ":" opens the list without a request. The same setting must hold
    // while load() changes from HTML to CSS and back.
    completion.setAutoTrigger(true);
    load(m_html, "<p>|");
    QTest::keyClicks(m_editor.get(), "<");
    QVERIFY(listEntries().contains("section"));
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    load(m_css, "a { color|");
    QTest::keyClicks(m_editor.get(), ":");
    QVERIFY(listEntries().contains("red"));
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    // The counterpart of the CSS case above: the same key with the same setting, but in plain page
    // text, so only the context keeps the list shut.
    load(m_html, "a|");
    QTest::keyClicks(m_editor.get(), ":");  // in page text a colon is just a colon
    QVERIFY(!m_editor->SendScintilla(Sci::SCI_AUTOCACTIVE));
}

void ContextCompletionTest::ctrlSpaceKeepsTheFixedList()
{
    load(m_html, "<p>|");
    QTest::keyClick(m_editor.get(), Qt::Key_Space, Qt::ControlModifier);
    const QStringList entries = listEntries();
    QVERIFY(!entries.isEmpty());
    QVERIFY(!entries.contains("section"));  // not in the fixed vocabulary
    QVERIFY(entries.contains("@media"));

    // The fixed list replacing an open context list: choosing inserts the fixed entry once.
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    load(m_html, "<p><|");
    request();
    QVERIFY(listEntries().contains("section"));
    // Pressed while the context list is still open, so the fixed list has to take its place and
    // not be mixed with it.
    QTest::keyClick(m_editor.get(), Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(!listEntries().contains("section"));
    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    const QByteArray text = textWithCaret();
    // A count of exactly one shows that Return was handled once. If the replaced list still
    // reacted as well, the entry would appear twice or "section" would turn up in the text.
    QCOMPARE(text.count("@media"), 1);
    QVERIFY2(!text.contains("section"), text.constData());
}

QTEST_MAIN(ContextCompletionTest)
#include "ContextCompletionTest.moc"
