#pragma once
// The four shared highlighters, one per language, used by every editor of that language. The editors do
// not own them (QsciScintilla::setLexer takes no ownership); this object does.

#include "files/DocumentKind.h"

#include <QObject>

class QsciLexer;
class QsciLexerHTML;
class QsciLexerCSS;
class QsciLexerXML;
class QsciLexerJavaScript;

namespace qf::editor {

class Highlighters : public QObject {
    Q_OBJECT
public:
    explicit Highlighters(QObject *parent = nullptr);

    QsciLexerHTML *html() const { return m_html; }            // HTML and XHTML documents
    QsciLexerCSS *css() const { return m_css; }               // style sheets
    QsciLexerXML *xml() const { return m_xml; }               // XML documents
    QsciLexerJavaScript *javaScript() const { return m_js; }  // scripts

    QsciLexer *forKind(files::DocumentKind kind) const;
    // GetHighlighterForExtension: the shared highlighter for an extension (with its dot), or null.
    QsciLexer *forExtension(QStringView extension) const;

private:
    QsciLexerHTML *m_html;
    QsciLexerCSS *m_css;
    QsciLexerXML *m_xml;
    QsciLexerJavaScript *m_js;
};

}  // namespace qf::editor
