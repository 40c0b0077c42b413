#include "Highlighters.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>

#include <QFontDatabase>

namespace qf::editor {

namespace {
template <typename Lexer>
Lexer *makeLexer(QObject *owner, const char *name)
{
    auto *lexer = new Lexer(owner);
    lexer->setObjectName(QString::fromLatin1(name));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(std::max(font.pointSize(), 10));
    lexer->setDefaultFont(font);
    lexer->setFont(font, -1);
    return lexer;
}
}  // namespace

Highlighters::Highlighters(QObject *parent)
    : QObject(parent),
      m_html(makeLexer<QsciLexerHTML>(this, "SynHTMLSyn1")),
      m_css(makeLexer<QsciLexerCSS>(this, "SynCssSyn1")),
      m_xml(makeLexer<QsciLexerXML>(this, "SynXMLSyn1")),
      m_js(makeLexer<QsciLexerJavaScript>(this, "SynJScriptSyn1"))
{
}

QsciLexer *Highlighters::forKind(docs::DocumentKind kind) const
{
    switch (docs::highlightingFor(kind)) {
    case docs::Highlighting::Html:
        return m_html;
    case docs::Highlighting::Css:
        return m_css;
    case docs::Highlighting::Xml:
        return m_xml;
    case docs::Highlighting::JavaScript:
        return m_js;
    }
    return nullptr;
}

QsciLexer *Highlighters::forExtension(QStringView extension) const
{
    const auto kind = docs::kindForExtension(extension);
    return kind ? forKind(*kind) : nullptr;
}

}  // namespace qf::editor
