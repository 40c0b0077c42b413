#include "LexerStyles.h"

#include "markup/EmbeddedStyles.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <cstring>

namespace qf::editor {

namespace {

using H = QsciLexerHTML;
using C = QsciLexerCSS;
using J = QsciLexerJavaScript;

// Consecutive style numbers, for the ranges of embedded-language styles.
template <int First, int Last>
constexpr auto range()
{
    std::array<int, Last - First + 1> styles{};
    for (int i = 0; i < int(styles.size()); ++i)
        styles[i] = First + i;
    return styles;
}

// ---- HTML and XHTML ----------------------------------------------------------------------------------------------
constexpr int kHtmlEscape[] = {H::Entity, H::SGMLEntity};  // "&eacute;", "&#8241;"
// Server code blocks <% %> and <?php ?>, with everything the lexer colours inside them.
constexpr auto kHtmlAsp = [] {
    std::array<int, 3 + 13 + 8 + 13 + 11> s{};
    int n = 0;
    for (int v : {int(H::ASPAtStart), int(H::ASPStart), int(H::ASPXCComment)})
        s[n++] = v;
    for (int v : range<H::ASPJavaScriptStart, H::ASPJavaScriptRegex>())
        s[n++] = v;
    for (int v : range<H::ASPVBScriptStart, H::ASPVBScriptUnclosedString>())
        s[n++] = v;
    for (int v : range<H::ASPPythonStart, H::ASPPythonIdentifier>())
        s[n++] = v;
    s[n++] = H::PHPStart;
    for (int v : range<H::PHPDefault, H::PHPOperator>())
        s[n++] = v;
    return s;
}();
constexpr int kHtmlCdata[] = {H::CDATA};
// <!DOCTYPE ...> and other SGML declarations, but for their comments.
constexpr int kHtmlDoctype[] = {
    H::SGMLDefault, H::SGMLCommand, H::SGMLParameter,   H::SGMLDoubleQuotedString, H::SGMLSingleQuotedString,
    H::SGMLError,   H::SGMLSpecial, H::SGMLBlockDefault};
constexpr int kHtmlComment[] = {H::HTMLComment, H::SGMLComment, H::SGMLParameterComment};
constexpr int kHtmlIdentifier[] = {H::Attribute, H::UnknownAttribute};                // attribute names
constexpr int kHtmlReserved[] = {H::Tag};                                             // known tag names, with < and >
constexpr int kHtmlSymbol[] = {H::OtherInTag, H::XMLTagEnd, H::XMLStart, H::XMLEnd};  // = / /> <? ?>
// Text between tags, and VBScript and Python blocks, which pages no longer hold.
constexpr auto kHtmlText = [] {
    std::array<int, 2 + 8 + 13> s{};
    int n = 0;
    for (int v : {int(H::Default), int(H::Script)})
        s[n++] = v;
    for (int v : range<H::VBScriptStart, H::VBScriptUnclosedString>())
        s[n++] = v;
    for (int v : range<H::PythonStart, H::PythonIdentifier>())
        s[n++] = v;
    return s;
}();
constexpr int kHtmlUnknown[] = {H::UnknownTag};
constexpr int kHtmlValue[] = {H::HTMLNumber, H::HTMLDoubleQuotedString, H::HTMLSingleQuotedString, H::HTMLValue};

constexpr StyleMapping kHtml[] = {
    {"Escape ampersand", kHtmlEscape},
    {"Asp", kHtmlAsp},
    {"CDATA", kHtmlCdata},
    {"DOCTYPE", kHtmlDoctype},
    {"Comment", kHtmlComment},
    {"Identifier", kHtmlIdentifier},
    {"Reserved word", kHtmlReserved},
    {"Space", {}},  // spaces take the style around them
    {"Symbol", kHtmlSymbol},
    {"Text", kHtmlText},
    {"Unknown word", kHtmlUnknown},
    {"Value", kHtmlValue},
};

// Script blocks of a page take the JavaScript highlighter's looks; the lexer has one keyword style
// and no style for built-ins, events or symbols apart from brackets.
constexpr int kEmbeddedJsSpace[] = {H::JavaScriptStart, H::JavaScriptDefault};
constexpr int kEmbeddedJsIdentifier[] = {H::JavaScriptWord};
constexpr int kEmbeddedJsReserved[] = {H::JavaScriptKeyword};
constexpr int kEmbeddedJsComment[] = {H::JavaScriptComment, H::JavaScriptCommentLine, H::JavaScriptCommentDoc};
constexpr int kEmbeddedJsBrackets[] = {H::JavaScriptSymbol};
constexpr int kEmbeddedJsNumber[] = {H::JavaScriptNumber};
constexpr int kEmbeddedJsString[] = {H::JavaScriptDoubleQuotedString, H::JavaScriptSingleQuotedString,
                                     H::JavaScriptUnclosedString, H::JavaScriptRegex};

constexpr StyleMapping kHtmlScript[] = {
    {"Identifier", kEmbeddedJsIdentifier}, {"Reserved word", kEmbeddedJsReserved},
    {"Non-reserved keyword", {}},          {"Comment", kEmbeddedJsComment},
    {"Brackets", kEmbeddedJsBrackets},     {"Event", {}},
    {"Number", kEmbeddedJsNumber},         {"Space", kEmbeddedJsSpace},
    {"String", kEmbeddedJsString},         {"Symbol", {}},
};

// CSS written inside pages (<style> blocks and style="" values) takes the style sheets' looks; our own
// colouring gives it styles above the lexer's, one set for blocks and one for attributes.
namespace css = markup::styles;
template <int Base, int... Kinds>
constexpr std::array<int, sizeof...(Kinds)> at = {(Base + Kinds)...};
// CssKind: 0 space, 1 comment, 2 selector, 3 at-rule, 4 property, 5 value, 6 number, 7 string,
// 8 !important, 9 operator, then the unit.
template <int Base>
struct EmbeddedCss {
    static constexpr auto comment = at<Base, 1>;
    static constexpr auto identifier = at<Base, 5, 8>;
    static constexpr auto key = at<Base, 3, 4>;
    static constexpr auto number = at<Base, 6>;
    static constexpr auto space = at<Base, 0>;
    static constexpr auto string = at<Base, 7>;
    static constexpr auto symbol = at<Base, 9>;
    static constexpr auto unit = at<Base, css::kCssUnit>;
    static constexpr auto selector = at<Base, 2>;
    static constexpr StyleMapping mapping[] = {
        {"Comment", comment}, {"Identifier", identifier}, {"Key", key},
        {"Number", number},   {"Space", space},           {"String", string},
        {"Symbol", symbol},   {"Measurement unit", unit}, {"Selector", selector},
    };
};

// Scripts of event attributes (onclick=""...), coloured by our colouring as script blocks are.
// JsKind: 0 space, 1 comment, 2 line comment, 3 number, 4 word, 5 keyword, 6 and 7 strings, 8 symbol.
constexpr auto kEventSpace = at<css::kJsEvent, 0>;
constexpr auto kEventComment = at<css::kJsEvent, 1, 2>;
constexpr auto kEventNumber = at<css::kJsEvent, 3>;
constexpr auto kEventIdentifier = at<css::kJsEvent, 4>;
constexpr auto kEventReserved = at<css::kJsEvent, 5>;
constexpr auto kEventString = at<css::kJsEvent, 6, 7>;
constexpr auto kEventBrackets = at<css::kJsEvent, 8>;

constexpr StyleMapping kHtmlEvent[] = {
    {"Identifier", kEventIdentifier}, {"Reserved word", kEventReserved},
    {"Non-reserved keyword", {}},     {"Comment", kEventComment},
    {"Brackets", kEventBrackets},     {"Event", {}},
    {"Number", kEventNumber},         {"Space", kEventSpace},
    {"String", kEventString},         {"Symbol", {}},
};

// ---- CSS ---------------------------------------------------------------------------------------------------------
constexpr int kCssComment[] = {C::Comment};
// Everything after "name:" is one Value style for this lexer (words, numbers and units alike), so values
// take the Identifier look; our colouring then gives numbers and units styles of their own.
constexpr int kCssIdentifier[] = {C::UnknownProperty, C::Value, C::Important, C::Variable};
constexpr int kCssKey[] = {C::CSS1Property,        C::CSS2Property, C::CSS3Property,
                           C::ExtendedCSSProperty, C::AtRule,       C::MediaRule};
constexpr int kCssString[] = {C::DoubleQuotedString, C::SingleQuotedString};
constexpr int kCssSymbol[] = {C::Operator};  // { } : ; ,
constexpr int kCssNumber[] = {markup::styles::kCssNumber};
constexpr int kCssUnit[] = {markup::styles::kCssNumberUnit};
constexpr int kCssSelector[] = {
    C::Tag,       C::ClassSelector, C::PseudoClass,         C::UnknownPseudoClass,   C::IDSelector,
    C::Attribute, C::PseudoElement, C::ExtendedPseudoClass, C::ExtendedPseudoElement};

constexpr StyleMapping kCss[] = {
    {"Comment", kCssComment},
    {"Identifier", kCssIdentifier},
    {"Key", kCssKey},
    {"Number", kCssNumber},
    {"Space", {}},
    {"String", kCssString},
    {"Symbol", kCssSymbol},
    {"Measurement unit", kCssUnit},
    {"Selector", kCssSelector},
};

// ---- XML: the XML lexer uses the HTML lexer's style numbers ------------------------------------------------------
constexpr int kXmlElement[] = {H::Tag, H::UnknownTag};
constexpr int kXmlAttribute[] = {H::Attribute, H::UnknownAttribute};
constexpr int kXmlValue[] = {H::HTMLNumber, H::HTMLDoubleQuotedString, H::HTMLSingleQuotedString, H::HTMLValue};
constexpr int kXmlText[] = {H::Default};
constexpr int kXmlEntity[] = {H::Entity, H::SGMLEntity};
constexpr int kXmlProcessing[] = {H::XMLStart, H::XMLEnd};  // <?xml ... ?>
constexpr int kXmlCdata[] = {H::CDATA};
constexpr int kXmlComment[] = {H::HTMLComment, H::SGMLComment, H::SGMLParameterComment};
constexpr int kXmlDoctype[] = {
    H::SGMLDefault, H::SGMLCommand, H::SGMLParameter,   H::SGMLDoubleQuotedString, H::SGMLSingleQuotedString,
    H::SGMLError,   H::SGMLSpecial, H::SGMLBlockDefault};
constexpr int kXmlSymbol[] = {H::OtherInTag, H::XMLTagEnd};
constexpr int kXmlNamespaceName[] = {markup::styles::kXmlNamespaceName};
constexpr int kXmlNamespaceValue[] = {markup::styles::kXmlNamespaceValue};

constexpr StyleMapping kXml[] = {
    {"Element Name", kXmlElement},
    {"Attribute Name", kXmlAttribute},
    {"Namespace Attribute Name", kXmlNamespaceName},  // ours: the lexer takes them for ordinary attributes
    {"Attribute Value", kXmlValue},
    {"Namespace Attribute Value", kXmlNamespaceValue},
    {"Text", kXmlText},
    {"Entity Reference", kXmlEntity},
    {"Processing Instruction", kXmlProcessing},
    {"CDATA Section", kXmlCdata},
    {"Comment", kXmlComment},
    {"DOCTYPE Section", kXmlDoctype},
    {"Symbol", kXmlSymbol},
    {"Whitespace", {}},
};

// ---- JavaScript: the C++ lexer's styles --------------------------------------------------------------------------
constexpr int kJsIdentifier[] = {J::Identifier, J::GlobalClass};
constexpr int kJsReserved[] = {J::Keyword};
constexpr int kJsNonReserved[] = {J::KeywordSet2};
constexpr int kJsComment[] = {J::Comment,
                              J::CommentLine,
                              J::CommentDoc,
                              J::CommentLineDoc,
                              J::CommentDocKeyword,
                              J::CommentDocKeywordError,
                              J::PreProcessorComment,
                              J::PreProcessorCommentLineDoc,
                              J::TaskMarker};
// One Operator style holds brackets and the other symbols alike; it takes the Brackets look.
constexpr int kJsBrackets[] = {J::Operator};
constexpr int kJsNumber[] = {J::Number};
constexpr int kJsString[] = {
    J::DoubleQuotedString,         J::SingleQuotedString, J::UnclosedString, J::VerbatimString, J::RawString,
    J::TripleQuotedVerbatimString, J::HashQuotedString,   J::Regex,          J::EscapeSequence, J::UUID};

constexpr StyleMapping kJavaScript[] = {
    {"Identifier", kJsIdentifier},
    {"Reserved word", kJsReserved},
    {"Non-reserved keyword", kJsNonReserved},
    {"Comment", kJsComment},
    {"Brackets", kJsBrackets},
    {"Event", {}},
    {"Number", kJsNumber},
    {"Space", {}},
    {"String", kJsString},
    {"Symbol", {}},
};

QColor resolve(const Colour &colour, const QColor &normal)
{
    switch (colour.kind) {
    case Colour::Kind::Fixed:
        return QColor::fromRgb(colour.rgb);
    case Colour::Kind::SystemHighlight:
        return QGuiApplication::palette().color(QPalette::Highlight);
    case Colour::Kind::Normal:
        break;
    }
    return normal;
}

// Paints the lexer styles of `mapping` with the token looks of `language`.
void paint(QsciLexer &lexer, Language language, std::span<const StyleMapping> mapping)
{
    const QFont base = lexer.defaultFont();
    const QColor ink = lexer.defaultColor();
    const QColor paper = lexer.defaultPaper();
    for (const TokenStyle &token : tokenStyles(language)) {
        for (const StyleMapping &m : mapping) {
            if (std::strcmp(m.tokenClass, token.tokenClass) != 0)
                continue;
            QFont font = base;
            font.setBold(token.bold);
            font.setItalic(token.italic);
            for (int style : m.lexerStyles) {
                lexer.setColor(resolve(token.foreground, ink), style);
                lexer.setPaper(resolve(token.background, paper), style);
                lexer.setFont(font, style);
            }
        }
    }
}

void apply(QsciLexer &lexer, Language language)
{
    const QFont base = lexer.defaultFont();
    const QColor ink = lexer.defaultColor();
    const QColor paper = lexer.defaultPaper();
    // The lexers' own defaults differ per style (serif comments, filled line ends): start from plain.
    for (int style = 0; style < 256; ++style) {
        if (lexer.description(style).isEmpty())
            continue;
        lexer.setColor(ink, style);
        lexer.setPaper(paper, style);
        lexer.setFont(base, style);
        lexer.setEolFill(false, style);
    }
    paint(lexer, language, styleMapping(language));
}

}  // namespace

std::span<const StyleMapping> styleMapping(Language language)
{
    switch (language) {
    case Language::Html:
        return kHtml;
    case Language::Css:
        return kCss;
    case Language::Xml:
        return kXml;
    case Language::JavaScript:
        return kJavaScript;
    }
    return {};
}

std::span<const StyleMapping> embeddedScriptMapping()
{
    return kHtmlScript;
}

std::span<const StyleMapping> embeddedCssMapping(bool attribute)
{
    if (attribute)
        return EmbeddedCss<markup::styles::kCssAttribute>::mapping;
    return EmbeddedCss<markup::styles::kCssBlock>::mapping;
}

std::span<const StyleMapping> eventScriptMapping()
{
    return kHtmlEvent;
}

void applyHtmlStyles(QsciLexerHTML &lexer)
{
    apply(lexer, Language::Html);
    paint(lexer, Language::JavaScript, kHtmlScript);
    paint(lexer, Language::JavaScript, kHtmlEvent);
    paint(lexer, Language::Css, embeddedCssMapping(false));
    paint(lexer, Language::Css, embeddedCssMapping(true));
}
void applyCssStyles(QsciLexerCSS &lexer)
{
    apply(lexer, Language::Css);
}
void applyXmlStyles(QsciLexerXML &lexer)
{
    apply(lexer, Language::Xml);
}
void applyJavaScriptStyles(QsciLexerJavaScript &lexer)
{
    apply(lexer, Language::JavaScript);
}

}  // namespace qf::editor
