#pragma once
// The status fields of the bottom strip, beside the notices: the caret's line and column, the selection's
// length, the active document's line breaks and byte state, insert or overwrite. They follow the active
// document's editor. Keystrokes only start a short timer; the fields are worked out when it fires, from
// the caret's own line, so their cost never grows with the document.

#include "editing/core/StatusFields.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace qf::docs {
class Workspace;
}
namespace qf::editor {
class DocumentEditor;
}

namespace qf::editing {

class EditorStatus : public QWidget {
    Q_OBJECT
public:
    // How long the fields wait after a change before they are worked out again.
    static constexpr int kRefreshDelayMs = 40;

    EditorStatus(docs::Workspace &workspace, QWidget *parent = nullptr);

    // The fields as shown, in order: caret, selection, line breaks, bytes, insert mode.
    QStringList fieldTexts() const;
    // Works the fields out now rather than when the timer fires.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(editor::DocumentEditor *editor);
    void schedule();

    docs::Workspace &m_workspace;
    QPointer<editor::DocumentEditor> m_editor;
    QList<QMetaObject::Connection> m_connections;
    QTimer m_timer;
    QList<QLabel *> m_fields;
    // Where the caret's column can be counted from in its line: the caret may stand megabytes into a minified
    // page's line. Forgotten when the text changes before it.
    struct ColumnStart {
        long lineStart = -1;
        int tabWidth = 0;
        ColumnMark mark;
    } m_columnStart;
};

// What goes in front of the window caption while the active document has unsaved changes.
inline constexpr char kModifiedMark[] = "\u2022 ";

// The window caption as shown: `caption` (which names the document), marked when `modified`.
QString markedWindowCaption(const QString &caption, bool modified);

// Marks the tab of every document with unsaved changes with a dot beside its caption, and the window
// caption while the active document has them (the caption text stays the document's name).
void showModifiedMarks(docs::Workspace &workspace, QWidget &window);

}  // namespace qf::editing
