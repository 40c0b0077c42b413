#pragma once
// The documents of the window: one tab of PageControl2 per document, each holding exactly one editor.
// Every command that acts on the current document finds it through activeEditor().

#include "DirectoryMap.h"
#include "files/DocumentKind.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTabWidget;
class QWidget;
class QsciLexer;

namespace qf::editor {
class DocumentEditor;
class Highlighters;
}

namespace qf::docs {

class Workspace : public QObject {
    Q_OBJECT
public:
    // `pageControl` is the window's document tab control (PageControl2); `title` the application title.
    Workspace(QTabWidget *pageControl, editor::Highlighters &highlighters, QString title, QObject *parent = nullptr);

    QTabWidget *pageControl() const { return m_tabs; }
    editor::Highlighters &highlighters() const { return m_highlighters; }
    // TabDirectories: the directory each document came from, by tab caption.
    DirectoryMap &tabDirectories() { return m_directories; }
    const QString &title() const { return m_title; }

    // The active page's editor, or null when no page is active or it holds no editor.
    editor::DocumentEditor *activeEditor() const;
    // FindSynEditInTabSheet: the first child of `sheet` that is a document editor, or null.
    static editor::DocumentEditor *findSynEditInTabSheet(QWidget *sheet);
    // The tab sheets in tab order, and the caption (the document's file name) of one of them.
    QList<QWidget *> sheets() const;
    static QString caption(const QWidget *sheet);
    // Renames a document's tab; the window caption follows when it is the active one.
    void setCaption(QWidget *sheet, const QString &caption);
    // GetHighlighterForExtension: the shared highlighter for an extension with its dot, or null.
    QsciLexer *highlighterForExtension(QStringView extension) const;

    // How a new tab's editor is coloured.
    struct Colouring {
        QsciLexer *lexer = nullptr;  // a shared highlighter, or null
        bool plain = false;          // null lexer: a plain highlighter rather than none
    };

    // One document to open in a new tab.
    struct NewTab {
        QString caption;                                  // the file name shown on the tab
        std::optional<QString> directory;                 // recorded in TabDirectories when set
        Colouring colouring;
        std::function<QByteArray()> load;                 // the editor text; may throw CommandError
        // Instead of `load`: fills the new editor itself (large files stream into it); may throw.
        std::function<void(editor::DocumentEditor &)> loadInto;
        std::function<void(editor::DocumentEditor &)> afterLoad;  // e.g. the creation-date line; may throw
    };

    // The tab-creation sequence. The text is loaded (and `afterLoad` run) before anything is added to the
    // window, so a failing load leaves no tab, no editor and no directory entry behind; the error is
    // rethrown. On success the new tab is appended, made active and the window caption refreshed.
    editor::DocumentEditor *openInNewTab(const NewTab &tab);

    // Closes a document's tab and destroys its editor; its directory entry stays.
    void closeSheet(QWidget *sheet);

    // PageControl2Change: ActiveFileName and the window caption follow the active tab.
    void pageControl2Change();
    QString activeFileName() const { return m_activeFileName; }
    QString windowCaption() const { return m_windowCaption; }

signals:
    // The window caption to show: "name - title", or the plain title when no document is open.
    void windowCaptionChanged(const QString &caption);
    // A new editor was made for a document; listeners set it up (keys, completion, ...).
    void editorCreated(qf::editor::DocumentEditor *editor);

private:
    QTabWidget *m_tabs;
    editor::Highlighters &m_highlighters;
    QString m_title;
    DirectoryMap m_directories;
    QString m_activeFileName;
    QString m_windowCaption;
};

}  // namespace qf::docs
