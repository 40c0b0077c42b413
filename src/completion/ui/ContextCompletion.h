#pragma once
// Context completion beside the fixed list: Ctrl+Shift+Space (or request()) offers what fits the caret
// in an HTML, XHTML, XML or CSS editor — element names after '<', the attributes of the element being
// typed, CSS properties at a declaration's start and the known values of the property being typed.
// With auto-trigger on, typing '<' in markup or ':' in CSS opens the list by itself. A chosen attribute
// comes with ="" and the caret between the quotes; each insertion is one undo step.

#include "completion/core/WebContext.h"
#include "completion/core/WebVocabulary.h"

#include <QObject>

#include <memory>

class QsciScintilla;

namespace qf::completion {

class ContextCompletion : public QObject {
    Q_OBJECT
public:
    // Lives as a child of `editor`; `vocabulary` must outlive it (one serves every editor).
    ContextCompletion(QsciScintilla &editor, const WebVocabulary &vocabulary);

    // The helper of `editor`, created with `vocabulary` on first use.
    static ContextCompletion &of(QsciScintilla &editor, const WebVocabulary &vocabulary);

    bool autoTrigger() const { return m_autoTrigger; }
    void setAutoTrigger(bool on) { m_autoTrigger = on; }

    // Shows the list for the caret's place; false when nothing fits there.
    bool request();

    // Whether the open list of the editor is ours.
    bool isListOpen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void insert(const std::string &entry);
    void closed();

    QsciScintilla &m_editor;
    const WebVocabulary &m_vocabulary;
    bool m_autoTrigger = false;
    bool m_listOpen = false;
    WebContext m_shown;  // the context of the open list, positions in document coordinates
};

}  // namespace qf::completion
