#pragma once
// Highlights the tag under the caret and its partner in an HTML, XHTML or XML editor, and marks a tag
// that has none (unclosed, or a closing tag with no opening) within the reach of the search. Also
// offers the two commands that use the pair: jump to the partner and select the element's content.

#include <QObject>

class QsciScintilla;

namespace qf::markup {

class TagMatcher : public QObject {
    Q_OBJECT
public:
    // Indicators drawn on the tag names: the matched pair, and a tag without partner.
    static constexpr int kMatchIndicator = 20;
    static constexpr int kUnmatchedIndicator = 21;

    // Lives as a child of `editor`; does nothing while the editor's lexer is not HTML or XML.
    explicit TagMatcher(QsciScintilla &editor);

    // The one matcher of `editor`, created on first use.
    static TagMatcher &of(QsciScintilla &editor);

    bool isEnabled() const { return m_enabled; }
    // Off: the highlights go at once; the commands still work.
    void setEnabled(bool on);

    // Moves the caret to the partner of the tag under it (onto its name). False when there is none.
    bool jumpToPartner();
    // Selects the content of the element whose tag is under the caret. False when it is not closed.
    bool selectContent();

    // Looks at the caret again; called on every caret move or edit.
    void refresh();

private:
    void clear();
    void mark(int indicator, long start, long end);

    QsciScintilla &m_editor;
    bool m_enabled = true;
    long m_markedFrom = -1;  // the span holding the current highlights
    long m_markedTo = -1;
};

}  // namespace qf::markup
