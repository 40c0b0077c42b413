#include "editing/ui/EditorStatus.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "editing/core/StatusFields.h"
#include "editor/EditorText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

namespace qf::editing {

namespace {

constexpr const char *kFieldNames[] = {"lblCaret", "lblSelection", "lblLineBreaks", "lblBytes", "lblInsertMode"};
}  // namespace

EditorStatus::EditorStatus(docs::Workspace &workspace, QWidget *parent) : QWidget(parent), m_workspace(workspace)
{
    setObjectName(QStringLiteral("EditorStatus"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (const char *name : kFieldNames) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        m_fields << label;
    }
    m_timer.setSingleShot(true);
    m_timer.setInterval(kRefreshDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &EditorStatus::refresh);
    connect(&workspace, &docs::Workspace::windowCaptionChanged, this, [this] { follow(m_workspace.activeEditor()); });
    follow(workspace.activeEditor());
}

void EditorStatus::follow(editor::DocumentEditor *editor)
{
    if (editor != m_editor) {
        m_columnStart = {};
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            disconnect(c);
        m_connections.clear();
        if (m_editor)
            m_editor->removeEventFilter(this);
        m_editor = editor;
        if (editor) {
            // SCN_UPDATEUI comes once per change of the caret, the selection or the text, after the editor
            // has settled; the timer folds a burst of them into one refresh.
            m_connections << connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, &EditorStatus::schedule);
            m_connections << connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                                     [this](int position, int type, const char *, int, int, int, int, int, int, int) {
                                         if (editor::EditorText::modificationOf(type).textChanged &&
                                             position < m_columnStart.lineStart + m_columnStart.mark.offset)
                                             m_columnStart = {};
                                     });
            editor->installEventFilter(this);
        }
    }
    // The document itself may have changed its breaks or bytes (saved, reloaded): always look again.
    refresh();
}

void EditorStatus::schedule()
{
    if (!m_timer.isActive())
        m_timer.start();
}

bool EditorStatus::eventFilter(QObject *watched, QEvent *event)
{
    // Insert toggles overwrite without any change the editor reports. The event type is looked at first:
    // while the editor is being destroyed it still sends events, and reading the guarded pointer then
    // would treat a half-destroyed widget as an editor.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert &&
        watched == m_editor)
        schedule();
    return QWidget::eventFilter(watched, event);
}

void EditorStatus::refresh()
{
    m_timer.stop();
    const docs::Document *document = m_workspace.activeDocument();
    editor::DocumentEditor *editor = document ? document->editor : nullptr;
    QStringList texts;
    if (editor) {
        const editor::EditorText text(*editor);
        const long caret = text.caret();
        const long line = text.lineAt(caret);
        const long lineStart = text.lineStart(line);
        // Only the caret's line up to the caret, from where its column was known before: the gap of the
        // editor's buffer sits at the caret while typing, so this reads in place without moving text.
        const int tabWidth = editor->tabWidth();
        ColumnMark from;
        if (m_columnStart.lineStart == lineStart && m_columnStart.tabWidth == tabWidth &&
            m_columnStart.mark.offset <= caret - lineStart)
            from = m_columnStart.mark;
        const long readFrom = lineStart + from.offset;
        const QByteArrayView before = text.bytesInPlace({readFrom, caret});
        ColumnMark next;
        const qsizetype column = displayColumnFrom(before, before.size(), tabWidth, {0, from.column}, &next);
        m_columnStart = {lineStart, tabWidth, {from.offset + next.offset, next.column}};
        texts << caretText(line + 1, column);
        const editor::ByteRange selection = text.selection();
        const long selected = selection.end > selection.start ? text.characterCount(selection) : 0;
        texts << selectionText(selected);
        texts << lineBreaksText(document->lineBreaks);
        texts << byteStateText(document->validUtf8 ? ByteState::Utf8 : ByteState::KeptAsIs);
        texts << insertModeText(editor->overwriteMode());
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString text = texts.value(i);
        if (m_fields[i]->text() != text) {
            m_fields[i]->setText(text);
            m_fields[i]->setAccessibleName(text);
        }
        m_fields[i]->setVisible(!text.isEmpty());
    }
}

QStringList EditorStatus::fieldTexts() const
{
    QStringList texts;
    for (const QLabel *field : m_fields)
        texts << field->text();
    return texts;
}

QString markedWindowCaption(const QString &caption, bool modified)
{
    return modified ? QString::fromUtf8(kModifiedMark) + caption : caption;
}

void showModifiedMarks(docs::Workspace &workspace, QWidget &window)
{
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    {
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3c, 0x7d, 0xc4));
        painter.drawEllipse(QRectF(4, 4, 8, 8));
    }
    const QIcon mark(dot);
    // The window caption names the active document; the mark in front of it follows that document.
    const auto showCaption = [&workspace, window = QPointer(&window)] {
        const editor::DocumentEditor *active = workspace.activeEditor();
        if (window)
            window->setWindowTitle(markedWindowCaption(workspace.windowCaption(), active && active->isModified()));
    };
    showCaption();
    QObject::connect(&workspace, &docs::Workspace::windowCaptionChanged, &window, showCaption);
    QObject::connect(&workspace, &docs::Workspace::editorCreated, &workspace,
                     [&workspace, &window, mark, showCaption](editor::DocumentEditor *editor) {
                         QObject::connect(editor, &QsciScintilla::modificationChanged, &window,
                                          [&workspace, editor, mark, showCaption](bool modified) {
                                              QTabWidget *tabs = workspace.pageControl();
                                              for (int i = 0; i < tabs->count(); ++i) {
                                                  const docs::Document *document =
                                                      workspace.documentOf(tabs->widget(i));
                                                  if (document && document->editor == editor)
                                                      tabs->setTabIcon(i, modified ? mark : QIcon());
                                              }
                                              showCaption();
                                          });
                     });
}

}  // namespace qf::editing
