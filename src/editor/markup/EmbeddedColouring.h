#pragma once
// Colours what the editor component's lexers leave as they are: in pages, the CSS of <style> blocks and
// style="" attributes and the scripts of event attributes; in style sheets, numbers and their units; in
// XML, namespace attributes. It works after the lexer and only on what the lexer has just coloured:
// before the editor paints, it lets the lexer colour the lines coming into view, then recolours the
// embedded code among them. Nothing else is read, so a keystroke or a scroll in a long document costs
// the same as in a short one.

#include <QObject>

#include <utility>
#include <vector>

class QsciScintilla;

namespace qf::markup {

class EmbeddedColouring : public QObject {
    Q_OBJECT
public:
    // Lives as a child of `editor`; does nothing while the editor's lexer is not HTML, XML or CSS.
    explicit EmbeddedColouring(QsciScintilla &editor);

    // The one helper of `editor`, created on first use.
    static EmbeddedColouring &of(QsciScintilla &editor);

    bool isEnabled() const { return m_enabled; }
    // Off: the lexer's own colours come back as the text is painted again.
    void setEnabled(bool on);

    // Colours the bytes [from, to) now (to -1: the end), lexer first, as painting them would.
    void colourise(long from, long to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { None, Html, Xml, Css };
    Kind kind() const;
    void modified(int position, int type, int length);
    // Lets the lexer colour up to `to` and notes what it coloured.
    void lex(long to);
    // Recolours what the lexer coloured within [from, to).
    void recolour(long from, long to);
    void recolourRange(Kind kind, long from, long to);
    void recolourHtml(long from, long to);
    void recolourXml(long from, long to);
    void recolourCss(long from, long to);
    // Gives bytes before `pos` that hold our styles back a style the lexer can resume from.
    void disown(Kind kind, long pos);
    void addPending(long from, long to);

    QsciScintilla &m_editor;
    bool m_enabled = true;
    bool m_styling = false;                        // our own style changes are not news
    long m_seenEnd = 0;                            // what the lexer coloured below this is recoloured or pending
    std::vector<std::pair<long, long>> m_pending;  // coloured by the lexer, not yet by us; sorted, disjoint
};

}  // namespace qf::markup
