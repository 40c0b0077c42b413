#pragma once
// The documents of the window: one Document and one tab of the document tabs per open document, the tab
// holding the document's editor. Every command that acts on the current document asks for activeDocument().

#include "DirectoryMap.h"
#include "Document.h"
#include "files/DocumentKind.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTabWidget;
class QWidget;
class QsciLexer;

namespace qf::editor {
class DocumentEditor;
class Highlighters;
}  // namespace qf::editor

namespace qf::docs {

class Workspace : public QObject {
    Q_OBJECT
public:
    // `pageControl` is the window's document tabs (object name PageControl2); `title` the application title.
    Workspace(QTabWidget *pageControl, editor::Highlighters &highlighters, QString title, QObject *parent = nullptr);

    QTabWidget *pageControl() const { return m_tabs; }
    editor::Highlighters &highlighters() const { return m_highlighters; }
    // TabDirectories: the directory each document came from, by tab caption.
    DirectoryMap &tabDirectories() { return m_directories; }
    const QString &title() const { return m_title; }

    // The document of the active tab, or null when no tab is open.
    Document *activeDocument() const;
    // The active document's editor, or null.
    editor::DocumentEditor *activeEditor() const;
    // The document shown on a tab page, or null for a page that is none of ours.
    Document *documentOf(const QWidget *sheet) const;
    // The open documents in tab order.
    QList<Document *> documents() const;
    // The directory recorded for a document (its TabDirectories entry), or the empty text.
    QString directoryOf(const Document &document) const { return m_directories.value(document.caption); }
    // Renames a document's tab; the window caption follows when it is the active one.
    void setCaption(Document &document, const QString &caption);
    // GetHighlighterForExtension: the shared highlighter for an extension with its dot, or null.
    QsciLexer *highlighterForExtension(QStringView extension) const;

    // How a new tab's editor is coloured.
    struct Colouring {
        QsciLexer *lexer = nullptr;  // a shared highlighter, or null
        bool plain = false;          // null lexer: a plain highlighter rather than none
    };

    // One document to open in a new tab.
    struct NewTab {
        QString caption;                          // the file name shown on the tab
        std::optional<QString> path;              // the file it comes from, if it stays tied to it
        std::optional<files::DocumentKind> kind;  // the kind its colouring follows
        std::optional<QString> directory;         // recorded in TabDirectories when set
        Colouring colouring;
        std::function<QByteArray()> load;  // the editor text; may throw CommandError
        // Instead of `load`: fills the new document's editor itself (large files stream into it) and notes
        // how the file was written; may throw.
        std::function<void(Document &)> loadInto;
        std::function<void(editor::DocumentEditor &)> afterLoad;  // e.g. the creation-date line; may throw
    };

    // The tab-creation sequence. The text is loaded (and `afterLoad` run) before anything is added to the
    // window, so a failing load leaves no tab, no editor and no directory entry behind; the error is
    // rethrown. On success the new tab is appended, made active and the window caption refreshed.
    Document &openInNewTab(const NewTab &tab);

    // Closes a document's tab and destroys the document and its editor; its directory entry stays.
    void close(Document &document);

    // The active document's file name and the window caption follow the active tab.
    void followActiveTab();
    QString windowCaption() const { return m_windowCaption; }

signals:
    // The window caption to show: "name - title", or the plain title when no document is open.
    void windowCaptionChanged(const QString &caption);
    // A new editor was made for a document; listeners set it up (keys, completion, ...).
    void editorCreated(qf::editor::DocumentEditor *editor);
    // A document was read from or written to this file (recent files follow it).
    void fileUsed(const QString &path);

public:
    // Tells the listeners of fileUsed that a document was written to `path`.
    void noteFileWritten(const QString &path) { emit fileUsed(path); }

private:
    QTabWidget *m_tabs;
    editor::Highlighters &m_highlighters;
    QString m_title;
    DirectoryMap m_directories;
    std::vector<std::unique_ptr<Document>> m_documents;
    QString m_windowCaption;
};

}  // namespace qf::docs
