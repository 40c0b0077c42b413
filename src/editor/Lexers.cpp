#include "Lexers.h"

#include "Keywords.h"
#include "LexerStyles.h"

namespace qf::editor {

namespace {

// QScintilla gives the SGML entity style no description, and an editor only takes the lexer's settings
// for described styles: without one, entities inside declarations would ignore their colours.
QString describeSgmlEntity(int style, QString stock)
{
    if (stock.isEmpty() && style == QsciLexerHTML::SGMLEntity)
        return QStringLiteral("SGML entity");
    return stock;
}

}  // namespace

// QScintilla numbers keyword sets from 1: HTML's set 1 is the tag and attribute names and set 2 the script
// blocks' JavaScript keywords, CSS's set 4 the CSS 3 properties, JavaScript's sets 1 and 2 the primary and
// secondary keywords.

HtmlLexer::HtmlLexer(QObject *parent) : QsciLexerHTML(parent)
{
    applyHtmlStyles(*this);
}

const char *HtmlLexer::keywords(int set) const
{
    switch (set) {
    case 1:
        return keywords::kHtml;
    case 2:
        return keywords::kJavaScriptReserved;  // script blocks
    default:
        return QsciLexerHTML::keywords(set);
    }
}

QString HtmlLexer::description(int style) const
{
    return describeSgmlEntity(style, QsciLexerHTML::description(style));
}

CssLexer::CssLexer(QObject *parent) : QsciLexerCSS(parent)
{
    applyCssStyles(*this);
}

const char *CssLexer::keywords(int set) const
{
    return set == 4 ? keywords::kCssModernProperties : QsciLexerCSS::keywords(set);
}

XmlLexer::XmlLexer(QObject *parent) : QsciLexerXML(parent)
{
    applyXmlStyles(*this);
}

QString XmlLexer::description(int style) const
{
    return describeSgmlEntity(style, QsciLexerXML::description(style));
}

JavaScriptLexer::JavaScriptLexer(QObject *parent) : QsciLexerJavaScript(parent)
{
    applyJavaScriptStyles(*this);
}

const char *JavaScriptLexer::keywords(int set) const
{
    switch (set) {
    case 1:
        return keywords::kJavaScriptReserved;
    case 2:
        return keywords::kJavaScriptBuiltIns;
    default:
        return QsciLexerJavaScript::keywords(set);
    }
}

}  // namespace qf::editor
