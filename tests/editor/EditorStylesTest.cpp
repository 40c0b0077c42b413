// What the document editors draw: the highlighters' colours at telling spots of small documents, read
// back through the editor's own style API, and the key bindings left to the editor.

#include "KeyBindings.h"
#include "Keywords.h"
#include "LexerStyles.h"
#include "Lexers.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <memory>

using namespace qf::editor;

namespace {

constexpr int kPlain = -1;  // the editor's own text colour (black) or background (white)

// Any name other than the three tested falls through to JavaScript, so the rows tagged "js" rely
// on that default, and a misspelt language would be checked as JavaScript without an error. The
// lexer has no parent, so the returned pointer is its only owner.
std::unique_ptr<QsciLexer> makeLexer(const QString &language)
{
    if (language == QLatin1String("html"))
        return std::make_unique<HtmlLexer>();
    if (language == QLatin1String("css"))
        return std::make_unique<CssLexer>();
    if (language == QLatin1String("xml"))
        return std::make_unique<XmlLexer>();
    return std::make_unique<JavaScriptLexer>();
}

// Scintilla reports colours as 0xBBGGRR.
int toRgb(long bgr)
{
    // Swaps the outer bytes and leaves green in place. For the "nav" row Scintilla reports
    // 0xff0080: the low 0x80 moves up to red, the high 0xff moves down to blue, and the result is
    // the 0x8000ff written in the table.
    return int(((bgr & 0xff) << 16) | (bgr & 0xff00) | ((bgr >> 16) & 0xff));
}

}  // namespace

// Three kinds of check share this class: rendered styles read back from a live editor, the lexers'
// own tables and keyword lists, and the key bindings left after clashes are removed. Each test
// builds its own lexers and editors, so the slots can run in any order or alone.
class EditorStylesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a document, a spot in it and the style expected there. The check looks at the
    // first occurrence of the spot, and only at its first byte, so a new row needs a spot whose
    // first match is the token it means to test.
    void colourSpots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spot");
        QTest::addColumn<int>("foreground");
        QTest::addColumn<int>("background");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");

        const QString page =
            QStringLiteral("<!DOCTYPE html>\n<nav class=\"menu\"><p>caf&eacute;</p><blink>x</blink></nav>\n"
                           "<!-- note -->\n<script>let a = f(1); // tail\n</script>\n");
        QTest::newRow("html character reference")
            << "html" << page << "&eacute;" << 0x00ff00 << kPlain << true << false;
        QTest::newRow("html comment") << "html" << page << "note" << 0xff0000 << kPlain << false << false;
        QTest::newRow("html5 tag is known") << "html" << page << "nav" << 0x8000ff << kPlain << true << false;
        QTest::newRow("html attribute") << "html" << page << "class" << kPlain << kPlain << true << false;
        // The quotes belong to the spot, so the byte examined is the opening quote, which has to
        // carry the value's style already.
        QTest::newRow("html value") << "html" << page << "\"menu\"" << 0x0080ff << kPlain << false << false;
        QTest::newRow("html unknown tag") << "html" << page << "blink" << 0xff0000 << kPlain << true << false;
        QTest::newRow("html doctype") << "html" << page << "DOCTYPE" << 0x000000 << 0xffff00 << true << false;
        QTest::newRow("html text") << "html" << page << "caf" << kPlain << kPlain << false << false;
        // Script blocks look like JavaScript documents.
        QTest::newRow("html script reserved word") << "html" << page << "let" << 0x0000ff << kPlain << true << false;
        QTest::newRow("html script comment") << "html" << page << "tail" << kPlain << kPlain << false << true;
        QTest::newRow("html script bracket") << "html" << page << "(" << kPlain << kPlain << true << false;
        // The script never closes and stops inside an open brace, so this shows that script
        // styling does not depend on finding an end tag.
        QTest::newRow("html script unterminated at end")
            << "html" << QStringLiteral("<p>x</p>\n<script>\nif (x) {") << "if" << 0x0000ff << kPlain << true << false;
        // Inside a comment the script tag must not switch to JavaScript: "let" keeps the comment's
        // plain 0xff0000 instead of the bold 0x0000ff it has in the real script block above.
        QTest::newRow("html comment holding a script") << "html" << QStringLiteral("<!-- <script>let x</script> -->")
                                                       << "let" << 0xff0000 << kPlain << false << false;

        const QString sheet = QStringLiteral("/* note */\ndiv { display: flex; flex-direction: row; }\n");
        QTest::newRow("css comment") << "css" << sheet << "note" << 0xff0000 << kPlain << false << true;
        QTest::newRow("css property") << "css" << sheet << "display" << 0x800080 << kPlain << true << false;
        // The earlier value "flex" in the same sheet does not catch this search, since the whole
        // hyphenated name has to match.
        QTest::newRow("css3 property") << "css" << sheet << "flex-direction" << 0x800080 << kPlain << true << false;
        QTest::newRow("css value") << "css" << sheet << "row" << 0x000000 << kPlain << true << false;
        QTest::newRow("css selector") << "css" << sheet << "div" << kPlain << kPlain << false << false;

        const QString doc = QStringLiteral(
            "<?xml version=\"1.0\"?>\n<book lang=\"fr\"><!-- note -->text &amp;<![CDATA[raw]]></book>\n");
        QTest::newRow("xml comment") << "xml" << doc << "note" << 0x808080 << 0xc0c0c0 << true << true;
        QTest::newRow("xml element") << "xml" << doc << "book" << 0x800000 << kPlain << true << false;
        QTest::newRow("xml attribute") << "xml" << doc << "lang" << 0x800000 << kPlain << false << false;
        QTest::newRow("xml value") << "xml" << doc << "\"fr\"" << 0x000080 << kPlain << true << false;
        QTest::newRow("xml text") << "xml" << doc << "text" << 0x000000 << kPlain << true << false;
        QTest::newRow("xml entity") << "xml" << doc << "&amp;" << 0x0000ff << kPlain << true << false;
        QTest::newRow("xml processing") << "xml" << doc << "<?xml" << 0x0000ff << kPlain << false << false;
        QTest::newRow("xml cdata") << "xml" << doc << "raw" << 0x808000 << kPlain << false << true;

        const QString script = QStringLiteral("// note\nlet total = Math.max(1, 2); /* block */\n");
        QTest::newRow("js line comment") << "js" << script << "note" << kPlain << kPlain << false << true;
        QTest::newRow("js block comment") << "js" << script << "block" << kPlain << kPlain << false << true;
        QTest::newRow("js reserved word") << "js" << script << "let" << 0x0000ff << kPlain << true << false;
        QTest::newRow("js built-in") << "js" << script << "Math" << 0xff0000 << kPlain << false << false;
        QTest::newRow("js bracket") << "js" << script << "(" << kPlain << kPlain << true << false;
        QTest::newRow("js number") << "js" << script << "1" << kPlain << kPlain << false << false;
    }

    void colourSpots()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, spot);
        QFETCH(int, foreground);
        QFETCH(int, background);
        QFETCH(bool, bold);
        QFETCH(bool, italic);

        // Declared before the editor so that it is destroyed after it: setLexer() does not take
        // ownership, and the editor must not be left holding a dead lexer.
        const auto lexer = makeLexer(language);
        QsciScintilla editor;
        editor.setLexer(lexer.get());
        editor.setText(text);
        // Scintilla styles text lazily, as it is needed for display, and this editor is never
        // shown. Styling from 0 to -1, the document's end, fills in the style bytes before they
        // are read.
        editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
        // Scintilla positions count bytes, so the search runs on UTF-8 and not on the QString,
        // whose indexes would drift after a multi-byte letter.
        const qsizetype at = text.toUtf8().indexOf(spot.toUtf8());
        QVERIFY(at >= 0);
        const int style = int(editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(at)));

        const int fg = toRgb(editor.SendScintilla(QsciScintilla::SCI_STYLEGETFORE, style));
        const int bg = toRgb(editor.SendScintilla(QsciScintilla::SCI_STYLEGETBACK, style));
        // Compared as hexadecimal text so that a failure prints readable colours. A foreground of
        // kPlain and an explicit 0x000000 both expect black here, so the two are interchangeable
        // in the table.
        QCOMPARE(QString::number(fg, 16), QString::number(foreground == kPlain ? 0x000000 : foreground, 16));
        QCOMPARE(QString::number(bg, 16), QString::number(background == kPlain ? 0xffffff : background, 16));
        // QScintilla hands Scintilla the Qt font weight negated (SCI_STYLEGETBOLD cannot see it).
        const long weight = editor.SendScintilla(QsciScintilla::SCI_STYLEGETWEIGHT, style);
        // Any weight from QFont::Bold upwards counts as bold: with Qt 6 values, -700 passes and
        // -400 does not.
        QCOMPARE(qAbs(weight) >= QFont::Bold, bold);
        QCOMPARE(bool(editor.SendScintilla(QsciScintilla::SCI_STYLEGETITALIC, style)), italic);
    }

    void javaScriptIdentifiersTakeTheSystemHighlightColour()
    {
        JavaScriptLexer lexer;
        // This colour follows the desktop palette, so it cannot be a fixed number in the table of
        // spots; both sides are read from the same running application.
        QCOMPARE(lexer.color(QsciLexerJavaScript::Identifier), QApplication::palette().color(QPalette::Highlight));
    }

    // Checks that the token classes and the style mapping of a language describe the same set:
    // equal sizes, an entry for each class, and no lexer style claimed twice.
    void everyTokenClassHasItsLexerStyles()
    {
        const struct {
            Language language;
            std::unique_ptr<QsciLexer> lexer;
        } languages[] = {
            {Language::Html, std::make_unique<HtmlLexer>()},
            {Language::Css, std::make_unique<CssLexer>()},
            {Language::Xml, std::make_unique<XmlLexer>()},
            {Language::JavaScript, std::make_unique<JavaScriptLexer>()},
        };
        for (const auto &l : languages) {
            const auto tokens = tokenStyles(l.language);
            const auto mapping = styleMapping(l.language);
            QCOMPARE(mapping.size(), tokens.size());
            // Starts afresh for each language, because different lexers reuse the same style
            // numbers.
            QSet<int> claimed;
            for (const TokenStyle &token : tokens) {
                const auto it = std::find_if(mapping.begin(), mapping.end(), [&](const StyleMapping &m) {
                    // The class names are C strings from two separate tables, so their characters
                    // are compared; == would compare addresses.
                    return std::strcmp(m.tokenClass, token.tokenClass) == 0;
                });
                // A failed QVERIFY2 returns from the test, which keeps the loop below from
                // dereferencing the end iterator.
                QVERIFY2(it != mapping.end(), token.tokenClass);
                for (int style : it->lexerStyles) {
                    // A QsciLexer gives an empty description for a style number it does not
                    // define, so this catches a mapping to a style that does not exist.
                    QVERIFY2(!l.lexer->description(style).isEmpty(), qPrintable(QString::number(style)));
                    QVERIFY2(!claimed.contains(style), qPrintable(QString::number(style)));  // one class per style
                    claimed.insert(style);
                }
            }
        }
    }

    void keywordListsAreModern()
    {
        HtmlLexer html;
        // Spaces around both the list and the word force a whole-word match, also for the first
        // and last entries: "data" is not satisfied by "datalist".
        for (const char *tag : {"nav", "section", "video", "main", "template", "placeholder", "data"})
            QVERIFY2(QByteArray(" ").append(html.keywords(1)).append(' ').contains(QByteArray(" ") + tag + ' '), tag);
        JavaScriptLexer js;
        for (const char *word : {"let", "await", "yield", "class"})
            QVERIFY(QByteArray(" ").append(js.keywords(1)).append(' ').contains(QByteArray(" ") + word + ' '));
        QVERIFY(!QByteArray(js.keywords(1)).contains(" goto "));  // a Java word, not JavaScript
        CssLexer css;
        QVERIFY(QByteArray(css.keywords(4)).contains("grid-template-columns"));
        QVERIFY(QByteArray(css.keywords(1)).contains("font-family"));  // CSS 1 properties kept
    }

    void clashingBindingsGoStandardEditingKeysStay()
    {
        QsciScintilla editor, other;
        const auto boundTo = [](QsciScintilla &e, const QKeySequence &key) {
            // Looks the key up among main and alternate bindings alike, and gives null when no
            // command has it. A key sequence can hold several chords; only the first is used.
            return e.standardCommands()->boundTo(key[0].toCombined());
        };
        // The list mixes keys the editor must give up with standard editing keys it must keep
        // although they are listed too. Afterwards Ctrl+L, Ctrl+U and Shift+Backspace are free,
        // while Ctrl+Z, Alt+Backspace and the clipboard keys still work.
        removeClashingKeyBindings(
            editor, QList<QKeySequence>{QKeySequence("Ctrl+L"), QKeySequence("Ctrl+U"), QKeySequence("Ctrl+Z"),
                                        QKeySequence("Ctrl+X"), QKeySequence("Ctrl+C"), QKeySequence("Ctrl+V"),
                                        QKeySequence("Ctrl+A"), QKeySequence("Del"), QKeySequence("Ctrl+Shift+Z"),
                                        QKeySequence("Shift+Backspace"), QKeySequence("Alt+Backspace")});

        QVERIFY(!boundTo(editor, QKeySequence("Ctrl+L")));
        QVERIFY(!boundTo(editor, QKeySequence("Ctrl+U")));
        // Covers listed keys that are spared and keys that were never listed, such as Ctrl+Y and
        // Ctrl+D. The command is compared as well, so a key that stays bound but does something
        // else fails.
        const struct {
            const char *key;
            QsciCommand::Command command;
        } kept[] = {
            {"Ctrl+Z", QsciCommand::Undo},
            {"Alt+Backspace", QsciCommand::Undo},
            {"Ctrl+Y", QsciCommand::Redo},
            {"Ctrl+X", QsciCommand::SelectionCut},
            {"Ctrl+C", QsciCommand::SelectionCopy},
            {"Ctrl+V", QsciCommand::Paste},
            {"Ctrl+A", QsciCommand::SelectAll},
            {"Del", QsciCommand::Delete},
            {"Backspace", QsciCommand::DeleteBack},  // its alternate Shift+Backspace is gone
            {"Ctrl+T", QsciCommand::LineTranspose},  // no menu uses it
            {"Ctrl+D", QsciCommand::SelectionDuplicate},
        };
        for (const auto &k : kept) {
            QsciCommand *command = boundTo(editor, QKeySequence(k.key));
            QVERIFY2(command && command->command() == k.command, k.key);
        }
        // Main and alternate keys are cleared separately: Backspace itself still deletes, as
        // checked above.
        QVERIFY(!boundTo(editor, QKeySequence("Shift+Backspace")));
        // Each editor has its own bindings.
        QVERIFY(boundTo(other, QKeySequence("Ctrl+L")));
        // The other editor existed before the removal, so a command set shared between editors
        // would have lost Ctrl+L here too.
        QCOMPARE(boundTo(other, QKeySequence("Ctrl+L"))->command(), QsciCommand::LineCut);
    }
};

// Supplies a main() with a QApplication, which the editor widgets and the palette lookup need.
QTEST_MAIN(EditorStylesTest)
#include "EditorStylesTest.moc"
