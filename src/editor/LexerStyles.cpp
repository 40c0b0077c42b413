#include "LexerStyles.h"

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

// ---- HTML and XHTML (SynHTMLSyn1) ----------------------------------------------------------------------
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

// ---- CSS (SynCssSyn1) ----------------------------------------------------------------------------------
constexpr int kCssComment[] = {C::Comment};
// Everything after "name:" is one Value style for this lexer (words, numbers and units alike), so values
// take the Identifier look; Number and Measurement unit have no style of their own.
constexpr int kCssIdentifier[] = {C::UnknownProperty, C::Value, C::Important, C::Variable};
constexpr int kCssKey[] = {C::CSS1Property,        C::CSS2Property, C::CSS3Property,
                           C::ExtendedCSSProperty, C::AtRule,       C::MediaRule};
constexpr int kCssString[] = {C::DoubleQuotedString, C::SingleQuotedString};
constexpr int kCssSymbol[] = {C::Operator};  // { } : ; ,
constexpr int kCssSelector[] = {
    C::Tag,       C::ClassSelector, C::PseudoClass,         C::UnknownPseudoClass,   C::IDSelector,
    C::Attribute, C::PseudoElement, C::ExtendedPseudoClass, C::ExtendedPseudoElement};

constexpr StyleMapping kCss[] = {
    {"Comment", kCssComment},
    {"Identifier", kCssIdentifier},
    {"Key", kCssKey},
    {"Number", {}},
    {"Space", {}},
    {"String", kCssString},
    {"Symbol", kCssSymbol},
    {"Measurement unit", {}},
    {"Selector", kCssSelector},
};

// ---- XML (SynXMLSyn1): the XML lexer uses the HTML lexer's style numbers --------------------------------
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

constexpr StyleMapping kXml[] = {
    {"Element Name", kXmlElement},
    {"Attribute Name", kXmlAttribute},
    {"Namespace Attribute Name", {}},  // xmlns attributes are ordinary attributes to this lexer
    {"Attribute Value", kXmlValue},
    {"Namespace Attribute Value", {}},
    {"Text", kXmlText},
    {"Entity Reference", kXmlEntity},
    {"Processing Instruction", kXmlProcessing},
    {"CDATA Section", kXmlCdata},
    {"Comment", kXmlComment},
    {"DOCTYPE Section", kXmlDoctype},
    {"Symbol", kXmlSymbol},
    {"Whitespace", {}},
};

// ---- JavaScript (SynJScriptSyn1): the C++ lexer's styles ----------------------------------------------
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
    for (int style = 0; style < 128; ++style) {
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

void applyHtmlStyles(QsciLexerHTML &lexer)
{
    apply(lexer, Language::Html);
    paint(lexer, Language::JavaScript, kHtmlScript);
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
