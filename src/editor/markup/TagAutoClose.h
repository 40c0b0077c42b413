#pragma once
// Closes elements while typing in an HTML, XHTML or XML editor: the '>' of an opening tag inserts its
// closing tag after the caret, and a typed "</" is completed with the innermost open element's name.
// Each insertion is its own undo step, so one undo takes back what was inserted and keeps what was typed.

#include <QObject>

class QsciScintilla;

namespace qf::markup {

class TagAutoClose : public QObject {
    Q_OBJECT
public:
    // Lives as a child of `editor`; does nothing while the editor's lexer is not HTML or XML.
    explicit TagAutoClose(QsciScintilla &editor);

    // The one helper of `editor`, created on first use.
    static TagAutoClose &of(QsciScintilla &editor);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

private:
    void charAdded(int ch);

    QsciScintilla &m_editor;
    bool m_enabled = true;
};

}  // namespace qf::markup
