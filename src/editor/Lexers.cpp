#include "Lexers.h"

#include "Keywords.h"
#include "LexerStyles.h"
#include "markup/EmbeddedStyles.h"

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

// Names of the styles our own colouring adds above a lexer's (an editor takes only described styles).
QString describeOwnStyle(int style, std::initializer_list<std::pair<int, const char *>> names)
{
    for (const auto &[number, name] : names)
        if (style == number)
            return QString::fromLatin1(name);
    return {};
}

QString describeEmbedded(int style)
{
    namespace s = markup::styles;
    static const char *const cssKinds[] = {"space",  "comment", "selector",   "at-rule",  "property", "value",
                                           "number", "string",  "!important", "operator", "unit"};
    static const char *const jsKinds[] = {"space",   "comment", "line comment", "number", "identifier",
                                          "keyword", "string",  "string",       "symbol"};
    if (style >= s::kCssBlock && style < s::kCssBlock + s::kCssKinds)
        return QStringLiteral("Style block CSS %1").arg(QLatin1String(cssKinds[style - s::kCssBlock]));
    if (style >= s::kCssAttribute && style < s::kCssAttribute + s::kCssKinds)
        return QStringLiteral("Style attribute CSS %1").arg(QLatin1String(cssKinds[style - s::kCssAttribute]));
    if (style >= s::kJsEvent && style < s::kJsEvent + s::kJsKinds)
        return QStringLiteral("Event attribute JavaScript %1").arg(QLatin1String(jsKinds[style - s::kJsEvent]));
    return {};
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
    if (style >= 128)
        return describeEmbedded(style);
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

QString CssLexer::description(int style) const
{
    if (style >= 128)
        return describeOwnStyle(style,
                                {{markup::styles::kCssNumber, "Number"}, {markup::styles::kCssNumberUnit, "Unit"}});
    return QsciLexerCSS::description(style);
}

XmlLexer::XmlLexer(QObject *parent) : QsciLexerXML(parent)
{
    applyXmlStyles(*this);
}

QString XmlLexer::description(int style) const
{
    if (style >= 128)
        return describeOwnStyle(style, {{markup::styles::kXmlNamespaceName, "Namespace attribute name"},
                                        {markup::styles::kXmlNamespaceValue, "Namespace attribute value"}});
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
