// Code written inside pages is coloured as its own language: the characters of a style block, a style
// attribute or an event attribute look exactly as the same characters in a style sheet or a script;
// and what the page lexer alone gets wrong (markup in comments, blocks cut off at the end) stays right
// while the text is typed into.

#include "markup/EmbeddedColouring.h"
#include "Lexers.h"

#include <Qsci/qsciscintilla.h>

#include <QtTest>

#include <memory>

using namespace qf;
using Sci = QsciScintillaBase;

namespace {

// Styles come back as signed bytes; ours lie above 127.
long styleAt(QsciScintilla &editor, long pos)
{
    return editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)) & 0xff;
}

// What a style looks like on screen.
struct Look {
    long fore = 0, back = 0, weight = 0;
    bool italic = false;
    bool operator==(const Look &) const = default;
};

Look lookAt(QsciScintilla &editor, long pos)
{
    const long style = styleAt(editor, pos);
    return {editor.SendScintilla(Sci::SCI_STYLEGETFORE, style), editor.SendScintilla(Sci::SCI_STYLEGETBACK, style),
            qAbs(editor.SendScintilla(Sci::SCI_STYLEGETWEIGHT, style)),
            editor.SendScintilla(Sci::SCI_STYLEGETITALIC, style) != 0};
}

char *toString(const Look &l)
{
    return qstrdup(QStringLiteral("fore %1 back %2 weight %3 italic %4")
                       .arg(l.fore, 6, 16, QLatin1Char('0'))
                       .arg(l.back, 6, 16, QLatin1Char('0'))
                       .arg(l.weight)
                       .arg(l.italic)
                       .toLatin1());
}

// The first occurrence of `spot` after `after` (both searched in `text`).
long find(const QByteArray &text, const QByteArray &spot, const QByteArray &after = {})
{
    const qsizetype from = after.isEmpty() ? 0 : text.indexOf(after);
    return from < 0 ? -1 : long(text.indexOf(spot, from));
}

}  // namespace

class EmbeddedColouringTest : public QObject {
    Q_OBJECT
private slots:
    void looks_data();
    void looks();
    void ownColours_data();
    void ownColours();
    void typingRestylesLikeAFreshColouring_data();
    void typingRestylesLikeAFreshColouring();
    void switchedOffGivesTheLexersColoursBack();
    void colouringInSlicesEndsAsAFullColouring();

private:
    // A shown editor with `lexer` and the colouring, holding `text` coloured to its end.
    std::unique_ptr<QsciScintilla> editorFor(QsciLexer &lexer, const QByteArray &text);

    editor::HtmlLexer m_html;
    editor::CssLexer m_css;
    editor::XmlLexer m_xml;
    editor::JavaScriptLexer m_js;
};

std::unique_ptr<QsciScintilla> EmbeddedColouringTest::editorFor(QsciLexer &lexer, const QByteArray &text)
{
    auto editor = std::make_unique<QsciScintilla>();
    editor->resize(700, 500);
    editor->setLexer(&lexer);
    markup::EmbeddedColouring::of(*editor);
    editor->SendScintilla(Sci::SCI_SETTEXT, text.constData());
    editor->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);  // the script documents' lexer alone
    markup::EmbeddedColouring::of(*editor).colourise(0, -1);
    return editor;
}

void EmbeddedColouringTest::looks_data()
{
    // Each spot of a page (or an XML document) must look like the spot of a reference document in the
    // reference's language; the reference is coloured by its own lexer and our colouring.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("spot");
    QTest::addColumn<QByteArray>("after");  // the spot is looked for after this
    QTest::addColumn<QString>("refLanguage");
    QTest::addColumn<QByteArray>("refText");
    QTest::addColumn<QByteArray>("refSpot");

    const QByteArray sheet = "@media print {\n  p.note > a { color: red !important; margin: 10px -1.5em 50% }\n}\n"
                             "/* said */ h1 { font-family: \"Serif\" }\n";
    const QByteArray script = "let total = f(1, 'x'); // said\n";
    const QByteArray page =
        "<!DOCTYPE html>\n<html><head>\n<style>\n@media print {\n  p.note > a { color: red !important; "
        "margin: 10px -1.5em 50% }\n}\n/* said */ h1 { font-family: \"Serif\" }\n</style>\n"
        "<script>let total = f(1, 'x'); // said\n</script>\n</head>\n<body>\n"
        "<p class=\"x\" style=\"color: red; margin: 10px 50%\" title=\"color\">color</p>\n"
        "<button type=\"button\" onclick=\"let total = f(1, 'x'); // said\">Go</button>\n"
        "<!-- <style> p { color: red } </style> -->\n"
        "<div\n  onmouseover='let total = f(1)'\n  style=\"margin:\n 10px\">x</div>\n"
        "</body></html>\n";

    const struct {
        const char *name;
        const char *spot;
        const char *after;
        const char *refLanguage;
        const char *refSpot;
    } rows[] = {
        // <style> block: every kind of token of a style sheet.
        {"style block at-rule", "@media", "<style>", "css", "@media"},
        {"style block selector", "p.note", "<style>", "css", "p.note"},
        {"style block property", "color", "<style>", "css", "color"},
        {"style block value", "red", "<style>", "css", "red"},
        {"style block !important", "!important", "<style>", "css", "!important"},
        {"style block number", "10", "<style>", "css", "10"},
        {"style block unit", "px", "<style>", "css", "px"},
        {"style block negative number", "-1.5", "<style>", "css", "-1.5"},
        {"style block percent", "%", "<style>", "css", "%"},
        {"style block comment", "said", "<style>", "css", "said"},
        {"style block string", "\"Serif\"", "<style>", "css", "\"Serif\""},
        {"style block brace", "{", "<style>", "css", "{"},
        {"closing tag after a style block", "</style", "<style>", "html", "</style"},
        // <script> block: the page lexer's own script colouring, with the script documents' looks.
        {"script block keyword", "let", "<script>", "js", "let"},
        {"script block identifier", "total", "<script>", "js", "total"},
        {"script block comment", "said", "<script>", "js", "said"},
        // style="" attribute.
        {"style attribute property", "color", "style=", "css", "color"},
        {"style attribute value", "red", "style=", "css", "red"},
        {"style attribute number", "10", "style=", "css", "10"},
        {"style attribute unit", "px", "style=", "css", "px"},
        {"style attribute's quote stays a value", "\"", "style=", "html", "\"x\""},
        {"other attribute values stay values", "color", "title=", "html", "\"x\""},
        {"text after the tag stays text", "color", "\">color", "html", "Text"},
        // onclick="" and other event attributes.
        {"event attribute keyword", "let", "onclick=", "js", "let"},
        {"event attribute identifier", "total", "onclick=", "js", "total"},
        {"event attribute bracket", "(", "onclick=", "js", "("},
        {"event attribute string", "'x'", "onclick=", "js", "'x'"},
        {"event attribute comment", "said", "onclick=", "js", "said"},
        // A tag written over several lines, single quotes.
        {"event attribute in a tag over lines", "let", "onmouseover=", "js", "let"},
        {"style attribute value on the next line", "10", "onmouseover=", "css", "10"},
        // Markup inside a comment is comment.
        {"comment holding a style block", "color", "<!--", "html", "Comment"},
    };
    const QByteArray refPage = "<p class=\"x\">Text</p><!-- Comment -->\n</style>";
    for (const auto &r : rows) {
        const QString ref = QString::fromLatin1(r.refLanguage);
        const QByteArray refText = ref == "css" ? sheet : ref == "js" ? script : refPage;
        QTest::newRow(r.name) << "html" << page << QByteArray(r.spot) << QByteArray(r.after) << ref << refText
                              << QByteArray(r.refSpot);
    }

    // A block cut off at the end of the text is still a style sheet.
    QTest::newRow("unterminated style block at the end")
        << "html" << QByteArray("<p>x</p>\n<style>\nbody { margin: 0 10px") << QByteArray("px") << QByteArray() << "css"
        << sheet << QByteArray("px");
    QTest::newRow("unterminated style attribute at the end")
        << "html" << QByteArray("<p style=\"color: red") << QByteArray("color") << QByteArray() << "css" << sheet
        << QByteArray("color");
    QTest::newRow("style element in upper case")
        << "html" << QByteArray("<STYLE type=\"text/css\">p { color: red }</STYLE>") << QByteArray("color")
        << QByteArray() << "css" << sheet << QByteArray("color");

    // XML: namespace attributes and the namespaces they declare.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"\n"
                           "     xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\">\n"
                           "<use xlink:href=\"#a\" x=\"1\"/></svg>\n";
    const QByteArray xmlRef = "<?xml version=\"1.0\"?>\n<a b=\"c\"/>\n";
    QTest::newRow("xml plain attribute") << "xml" << xml << QByteArray("width") << QByteArray() << "xml" << xmlRef
                                         << QByteArray("b");
    QTest::newRow("xml plain value") << "xml" << xml << QByteArray("\"#a\"") << QByteArray() << "xml" << xmlRef
                                     << QByteArray("\"c\"");
}

void EmbeddedColouringTest::looks()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, spot);
    QFETCH(QByteArray, after);
    QFETCH(QString, refLanguage);
    QFETCH(QByteArray, refText);
    QFETCH(QByteArray, refSpot);

    QsciLexer &lexer = language == "xml" ? static_cast<QsciLexer &>(m_xml) : m_html;
    QsciLexer &refLexer = refLanguage == "css"   ? static_cast<QsciLexer &>(m_css)
                          : refLanguage == "js"  ? static_cast<QsciLexer &>(m_js)
                          : refLanguage == "xml" ? static_cast<QsciLexer &>(m_xml)
                                                 : m_html;
    const auto editor = editorFor(lexer, text);
    const auto reference = editorFor(refLexer, refText);
    const long at = find(text, spot, after);
    const long refAt = find(refText, refSpot);
    QVERIFY(at >= 0);
    QVERIFY(refAt >= 0);
    for (long i = 0; i < spot.size(); ++i)
        QCOMPARE(lookAt(*editor, at + i), lookAt(*reference, refAt + std::min<long>(i, refSpot.size() - 1)));
}

void EmbeddedColouringTest::ownColours_data()
{
    // What the lexers lump with other tokens gets the colours of its own token class.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("spot");
    QTest::addColumn<int>("rgb");
    QTest::addColumn<bool>("bold");

    const QByteArray sheet = "p { margin: 10px -2.5em; width: 50%; color: #ff0000; font: 1.2rem h1x }\n";
    QTest::newRow("css number") << "css" << sheet << QByteArray("10") << 0x0000ff << false;
    QTest::newRow("css unit") << "css" << sheet << QByteArray("px") << 0x000000 << false;
    QTest::newRow("css negative number") << "css" << sheet << QByteArray("-2.5") << 0x0000ff << false;
    QTest::newRow("css percent") << "css" << sheet << QByteArray("%") << 0x000000 << false;
    QTest::newRow("css decimal number") << "css" << sheet << QByteArray("1.2") << 0x0000ff << false;
    // Digits inside a word or a colour are no number: the value's look (bold black).
    QTest::newRow("css colour is a value") << "css" << sheet << QByteArray("#ff0000") << 0x000000 << true;
    QTest::newRow("css word with a digit") << "css" << sheet << QByteArray("h1x") << 0x000000 << true;

    const QByteArray xml = "<?xml version=\"1.0\"?>\n<svg xmlns=\"urn:svg\"\n     xmlns:xlink=\"urn:xlink\" "
                           "width=\"10\">\n<use xlink:href=\"#a\"/></svg>\n";
    QTest::newRow("xml default namespace") << "xml" << xml << QByteArray("xmlns") << 0xff0000 << false;
    QTest::newRow("xml declared namespace") << "xml" << xml << QByteArray("\"urn:svg\"") << 0xff0000 << true;
    QTest::newRow("xml prefix declaration") << "xml" << xml << QByteArray("xmlns:xlink") << 0xff0000 << false;
    QTest::newRow("xml its namespace") << "xml" << xml << QByteArray("\"urn:xlink\"") << 0xff0000 << true;
    QTest::newRow("xml prefixed attribute") << "xml" << xml << QByteArray("xlink:href") << 0xff0000 << false;
    QTest::newRow("xml prefixed attribute's value") << "xml" << xml << QByteArray("\"#a\"") << 0x000080 << true;
    QTest::newRow("xml plain attribute") << "xml" << xml << QByteArray("width") << 0x800000 << false;
}

void EmbeddedColouringTest::ownColours()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, spot);
    QFETCH(int, rgb);
    QFETCH(bool, bold);

    const auto editor = editorFor(language == "css" ? static_cast<QsciLexer &>(m_css) : m_xml, text);
    const long at = find(text, spot);
    QVERIFY(at >= 0);
    // Scintilla's colours are 0xBBGGRR.
    const long bgr = ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff);
    for (long i = at; i < at + spot.size(); ++i) {
        const Look look = lookAt(*editor, i);
        QCOMPARE(QString::number(look.fore, 16), QString::number(bgr, 16));
        QCOMPARE(look.weight >= QFont::Bold, bold);
    }
}

void EmbeddedColouringTest::typingRestylesLikeAFreshColouring_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("text");  // '|' marks where to type
    QTest::addColumn<QString>("typed");

    const QByteArray page = "<html><head>\n<style>\np { color: red }\n|\nh1 { margin: 0 }\n</style>\n</head>\n"
                            "<body><p style=\"color: red\" onclick=\"go(1)\">x</p></body></html>\n";
    QTest::newRow("a rule typed into a style block") << "html" << page << "div.a { margin: 4px 10% }";
    // An opened comment turns the rest of the block into comment, and closing it turns it back.
    QTest::newRow("a comment opened in a style block") << "html" << page << "/* open";
    QTest::newRow("a comment opened and closed") << "html" << page << "/* x */ em { color: blue }";
    // The block's end typed: what follows is markup again.
    QTest::newRow("the block closed early") << "html" << page << "</style><p style=\"width: 3px\">";
    QTest::newRow("a style block opened before a rule")
        << "html" << QByteArray("<p>x</p>\n|\np { color: red }\n</style>\n") << "<style>";
    QTest::newRow("typing in a style attribute")
        << "html" << QByteArray("<p style=\"color: red;|\" onclick=\"go(1)\">x</p>\n") << " margin: 1px 2em";
    QTest::newRow("typing in a tag over lines")
        << "html" << QByteArray("<div style=\"color: red\"\n  onclick=\"go(1)\"\n  |>x</div>\n")
        << "onkeyup=\"if (a) b()\" style=\"top: 1px\"";
    QTest::newRow("numbers typed into a style sheet")
        << "css" << QByteArray("p {\n  margin: 0;\n  |\n}\nh1 { width: 50% }\n") << "padding: 1px 2.5em;\n  top: -3px;";
    QTest::newRow("namespaces typed into XML")
        << "xml" << QByteArray("<?xml version=\"1.0\"?>\n<a |x=\"1\">\n<b c:d=\"e\"/></a>\n")
        << "xmlns:c=\"urn:c\"\n  xmlns=\"urn:a\" ";
}

void EmbeddedColouringTest::typingRestylesLikeAFreshColouring()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, text);
    QFETCH(QString, typed);

    QsciLexer &lexer = language == "css"   ? static_cast<QsciLexer &>(m_css)
                       : language == "xml" ? static_cast<QsciLexer &>(m_xml)
                                           : m_html;
    const qsizetype caret = text.indexOf('|');
    QByteArray start = text;
    start.remove(caret, 1);
    auto editor = editorFor(lexer, start);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    // Typed key by key, painted after each key as the window would.
    for (const QChar c : typed) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(editor->viewport(), Qt::Key_Return);
        else
            QTest::keyClicks(editor->viewport(), QString(c));
        editor->viewport()->repaint();
    }
    editor->SendScintilla(Sci::SCI_AUTOCCANCEL);
    const QByteArray final = editor->bytes(0, editor->length()).chopped(1);
    const auto fresh = editorFor(lexer, final);
    markup::EmbeddedColouring::of(*editor).colourise(0, -1);
    for (long i = 0; i < final.size(); ++i) {
        // A line end shows no colour, and the style sheet lexer alone already leaves different ones there
        // depending on the line it resumed from.
        if (final.at(i) == '\n')
            continue;
        const long got = styleAt(*editor, i);
        const long want = styleAt(*fresh, i);
        if (got != want)
            QFAIL(qPrintable(QStringLiteral("style %1 instead of %2 at %3 in:\n%4|%5")
                                 .arg(got)
                                 .arg(want)
                                 .arg(i)
                                 .arg(QString::fromUtf8(final.left(i)), QString::fromUtf8(final.mid(i)))));
    }
}

void EmbeddedColouringTest::switchedOffGivesTheLexersColoursBack()
{
    const QByteArray page = "<style>p { color: red }</style>";
    auto editor = editorFor(m_html, page);
    auto &colouring = markup::EmbeddedColouring::of(*editor);
    const long at = find(page, "color");
    QVERIFY(styleAt(*editor, at) >= 128);
    colouring.setEnabled(false);
    editor->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    QCOMPARE(styleAt(*editor, at), long(QsciLexerHTML::Default));
    colouring.setEnabled(true);
    colouring.colourise(0, -1);
    QVERIFY(styleAt(*editor, at) >= 128);
}

// A jump to the end of a long page paints at once, without colouring what lies before; the colour comes in
// slices while idle and ends exactly as a colouring of the whole page in one go.
void EmbeddedColouringTest::colouringInSlicesEndsAsAFullColouring()
{
    QByteArray page = "<html><head><style>\np { color: red }\n</style></head><body>\n";
    while (page.size() < (3 << 20))
        page += "<p style=\"margin: 1px 2em\" onclick=\"go(this, 1)\">Text <b>x</b> &amp; more</p>\n"
                "<script>var a = [1, 'b']; // <p>\n</script><!-- <style> -->\n";
    page += "<style>\nli { padding: 0 4px }\n</style><p onclick=\"f()\">end</p>\n<script>\nlet z = 2;\n";
    auto editor = std::make_unique<QsciScintilla>();
    editor->resize(700, 500);
    // As the document editor is set up.
    editor->SendScintilla(Sci::SCI_SETIDLESTYLING, static_cast<unsigned long>(Sci::SC_IDLESTYLING_TOVISIBLE));
    editor->setLexer(&m_html);
    markup::EmbeddedColouring::of(*editor);
    editor->SendScintilla(Sci::SCI_SETTEXT, page.constData());
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->SendScintilla(Sci::SCI_DOCUMENTEND);
    editor->viewport()->repaint();
    QVERIFY(editor->SendScintilla(Sci::SCI_GETENDSTYLED) < page.size() / 2);
    QTRY_VERIFY_WITH_TIMEOUT(editor->SendScintilla(Sci::SCI_GETENDSTYLED) >= page.size(), 30000);
    editor->viewport()->repaint();

    const auto whole = editorFor(m_html, page);
    const long from = editor->SendScintilla(
        Sci::SCI_POSITIONFROMLINE,
        editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
    QVERIFY(from < page.size() - 300);
    for (long i = from; i < page.size(); ++i) {
        if (page.at(i) != '\n' && styleAt(*editor, i) != styleAt(*whole, i))
            QFAIL(qPrintable(QStringLiteral("style %1 instead of %2 at %3: %4|%5")
                                 .arg(styleAt(*editor, i))
                                 .arg(styleAt(*whole, i))
                                 .arg(i)
                                 .arg(QString::fromUtf8(page.mid(i - 40, 40)), QString::fromUtf8(page.mid(i, 40)))));
    }
}

QTEST_MAIN(EmbeddedColouringTest)
#include "EmbeddedColouringTest.moc"
