/*
 * Builds one lexer per language at construction and hands out those same pointers on every lookup.
 * The document font is read once per lexer, while it is built. A lookup by extension goes from
 * extension to document kind, then to highlighting, then to lexer.
 */
#include "Highlighters.h"

#include "editor/Lexers.h"

#include "DocumentFont.h"

namespace qf::editor {

namespace {
template <typename Lexer>
Lexer *makeLexer(QObject *owner, const char *name)
{
    auto *lexer = new Lexer(owner);
    lexer->setObjectName(QString::fromLatin1(name));
    const QFont font = documentFont();
    // Documents are shown in the fixed-width font; each style keeps its own weight and slant.
    lexer->setDefaultFont(font);
    for (int style = 0; style < 128; ++style) {
        // An empty description marks a number the lexer does not use. Bold and italic are read
        // below before setFont replaces the font they come from.
        if (lexer->description(style).isEmpty())
            continue;
        QFont styled = font;
        styled.setBold(lexer->font(style).bold());
        styled.setItalic(lexer->font(style).italic());
        lexer->setFont(styled, style);
    }
    return lexer;
}
}  // namespace

Highlighters::Highlighters(QObject *parent)
    : QObject(parent),
      m_html(makeLexer<HtmlLexer>(this, "SynHTMLSyn1")),
      m_css(makeLexer<CssLexer>(this, "SynCssSyn1")),
      m_xml(makeLexer<XmlLexer>(this, "SynXMLSyn1")),
      m_js(makeLexer<JavaScriptLexer>(this, "SynJScriptSyn1"))
{}

QsciLexer *Highlighters::forKind(files::DocumentKind kind) const
{
    switch (files::highlightingFor(kind)) {
    case files::Highlighting::Html:
        return m_html;
    case files::Highlighting::Css:
        return m_css;
    case files::Highlighting::Xml:
        return m_xml;
    case files::Highlighting::JavaScript:
        return m_js;
    }
    // Reached when the highlighting matches no case, so callers must be ready for null.
    return nullptr;
}

QsciLexer *Highlighters::forExtension(QStringView extension) const
{
    const auto kind = files::kindForExtension(extension);
    return kind ? forKind(*kind) : nullptr;
}

}  // namespace qf::editor
