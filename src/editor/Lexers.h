#pragma once
// The four lexers of the document editors, with today's keyword lists and the highlighters' colours
// applied at construction. One instance of each serves every editor of its language. The page, style
// sheet and XML lexers also describe the styles above their own that markup/EmbeddedColouring gives
// embedded CSS and scripts, CSS numbers and units, and XML namespace attributes.

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>

namespace qf::editor {

// HTML and XHTML: HTML 5 elements and attributes are known tags (HTML 4 ones stay known).
class HtmlLexer : public QsciLexerHTML {
public:
    explicit HtmlLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
    QString description(int style) const override;
};

// CSS: the properties of CSS 3 and later are known properties.
class CssLexer : public QsciLexerCSS {
public:
    explicit CssLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
    QString description(int style) const override;
};

class XmlLexer : public QsciLexerXML {
public:
    explicit XmlLexer(QObject *parent = nullptr);
    QString description(int style) const override;
};

// JavaScript: today's reserved words (let, async, await...) and the standard built-ins.
class JavaScriptLexer : public QsciLexerJavaScript {
public:
    explicit JavaScriptLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
};

}  // namespace qf::editor
