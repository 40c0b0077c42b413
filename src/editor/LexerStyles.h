#pragma once
// Gives the QScintilla lexers the colours and font styles of the four highlighters (TokenStyles.h).
// Every style of the lexer is first set to the editor's normal look (default ink, paper and font), then
// each token class paints the lexer styles that serve it; so two editors sharing a lexer look the same,
// and a style no token class claims shows as plain text.

#include "TokenStyles.h"

#include <span>

class QsciLexer;
class QsciLexerCSS;
class QsciLexerHTML;
class QsciLexerJavaScript;
class QsciLexerXML;

namespace qf::editor {

void applyHtmlStyles(QsciLexerHTML &lexer);
void applyCssStyles(QsciLexerCSS &lexer);
void applyXmlStyles(QsciLexerXML &lexer);
void applyJavaScriptStyles(QsciLexerJavaScript &lexer);

// Which lexer styles serve a token class; an empty list means the class has no style of its own in the
// lexer (its text takes the look of what surrounds it).
struct StyleMapping {
    const char *tokenClass;
    std::span<const int> lexerStyles;
};
std::span<const StyleMapping> styleMapping(Language language);

// Which HTML lexer styles of script blocks serve each JavaScript token class.
std::span<const StyleMapping> embeddedScriptMapping();
// Which of our styles above the page lexer's serve each CSS token class, in <style> blocks or in
// style="" attributes, and each JavaScript token class in event attributes.
std::span<const StyleMapping> embeddedCssMapping(bool attribute);
std::span<const StyleMapping> eventScriptMapping();

}  // namespace qf::editor
