#include "Workspace.h"

#include "DocumentEditor.h"
#include "Highlighters.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

namespace {
// Tab titles treat "&" as a mnemonic marker; a file name is shown as it is.
QString tabTitle(const QString &caption)
{
    QString t = caption;
    return t.replace(u'&', QStringLiteral("&&"));
}
}  // namespace

Workspace::Workspace(QTabWidget *pageControl, editor::Highlighters &highlighters, QString title, QObject *parent)
    : QObject(parent),
      m_tabs(pageControl),
      m_highlighters(highlighters),
      m_title(std::move(title)),
      m_windowCaption(m_title)
{
    // The window caption always names the active document, whatever made it active.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { followActiveTab(); });
}

Document *Workspace::activeDocument() const
{
    return documentOf(m_tabs->currentWidget());
}

editor::DocumentEditor *Workspace::activeEditor() const
{
    const Document *document = activeDocument();
    return document ? document->editor : nullptr;
}

Document *Workspace::documentOf(const QWidget *sheet) const
{
    if (!sheet)
        return nullptr;
    for (const auto &document : m_documents) {
        if (document->sheet == sheet)
            return document.get();
    }
    return nullptr;
}

QList<Document *> Workspace::documents() const
{
    QList<Document *> out;
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (Document *document = documentOf(m_tabs->widget(i)))
            out << document;
    }
    return out;
}

void Workspace::setCaption(Document &document, const QString &caption)
{
    document.caption = caption;
    document.editor->setAccessibleName(caption);
    const int index = m_tabs->indexOf(document.sheet);
    if (index >= 0) {
        m_tabs->setTabText(index, tabTitle(caption));
        m_tabs->setTabToolTip(index, caption);
    }
    if (document.sheet == m_tabs->currentWidget())
        followActiveTab();
}

QsciLexer *Workspace::highlighterForExtension(QStringView extension) const
{
    return m_highlighters.forExtension(extension);
}

Document &Workspace::openInNewTab(const NewTab &tab)
{
    auto sheet = std::make_unique<QWidget>();
    sheet->setObjectName(QStringLiteral("TabSheet"));
    auto *layout = new QVBoxLayout(sheet.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *editor = new editor::DocumentEditor(sheet.get());
    // A screen reader names the text it is in by the document, as the tab does; the description tells the
    // text from the tab row, which is announced by the same name.
    editor->setAccessibleName(tab.caption);
    editor->setAccessibleDescription(QCoreApplication::translate("Messages", "Document text"));
    layout->addWidget(editor);
    if (tab.colouring.lexer)
        editor->setLexer(tab.colouring.lexer);
    else if (tab.colouring.plain)
        editor->setPlainHighlighter();

    auto document = std::make_unique<Document>();
    document->caption = tab.caption;
    document->path = tab.path;
    document->kind = tab.kind;
    document->sheet = sheet.get();
    document->editor = editor;

    // Any failure from here on throws and the unique_ptrs take the half-made document away with them.
    if (tab.loadInto)
        tab.loadInto(*document);
    else
        editor->loadText(tab.load());
    if (tab.afterLoad)
        tab.afterLoad(*editor);

    if (tab.directory)
        m_directories.setValue(tab.caption, *tab.directory);
    Document &opened = *m_documents.emplace_back(std::move(document));
    QWidget *page = sheet.release();
    const int index = m_tabs->addTab(page, tabTitle(tab.caption));
    m_tabs->setTabToolTip(index, tab.caption);
    emit editorCreated(editor);
    if (opened.path)
        emit fileUsed(*opened.path);
    if (m_tabs->currentIndex() == index)
        followActiveTab();  // the first tab becomes current by itself
    else
        m_tabs->setCurrentIndex(index);
    return opened;
}

void Workspace::close(Document &document)
{
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [&document](const auto &d) { return d.get() == &document; });
    if (it == m_documents.end())
        return;
    const std::unique_ptr<Document> closing = std::move(*it);
    m_documents.erase(it);
    const int index = m_tabs->indexOf(closing->sheet);
    if (index >= 0)
        m_tabs->removeTab(index);
    delete closing->sheet;
    followActiveTab();
}

void Workspace::followActiveTab()
{
    QWidget *page = m_tabs->currentWidget();
    const Document *document = documentOf(page);
    // The active document's file name leads the window caption.
    const QString activeFileName = document ? files::fileNameOf(document->caption) : QString();
    m_windowCaption = page ? activeFileName + QStringLiteral(" - ") + m_title : m_title;
    emit windowCaptionChanged(m_windowCaption);
}

}  // namespace qf::docs
