#include "Workspace.h"

#include "DocumentEditor.h"
#include "Highlighters.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

namespace {
constexpr const char *kCaptionProperty = "documentCaption";

// Tab titles treat "&" as a mnemonic marker; a file name is shown as it is.
QString tabTitle(const QString &caption)
{
    QString t = caption;
    return t.replace(u'&', QStringLiteral("&&"));
}
}  // namespace

Workspace::Workspace(QTabWidget *pageControl, editor::Highlighters &highlighters, QString title, QObject *parent)
    : QObject(parent), m_tabs(pageControl), m_highlighters(highlighters), m_title(std::move(title)), m_windowCaption(m_title)
{
    // The window caption always names the active document, whatever made it active.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { pageControl2Change(); });
}

editor::DocumentEditor *Workspace::activeEditor() const
{
    QWidget *page = m_tabs->currentWidget();
    return page ? findSynEditInTabSheet(page) : nullptr;
}

editor::DocumentEditor *Workspace::findSynEditInTabSheet(QWidget *sheet)
{
    for (QObject *child : sheet->children()) {
        if (auto *e = qobject_cast<editor::DocumentEditor *>(child))
            return e;
    }
    return nullptr;
}

QList<QWidget *> Workspace::sheets() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_tabs->count(); ++i)
        out << m_tabs->widget(i);
    return out;
}

QString Workspace::caption(const QWidget *sheet)
{
    return sheet ? sheet->property(kCaptionProperty).toString() : QString();
}

void Workspace::setCaption(QWidget *sheet, const QString &caption)
{
    sheet->setProperty(kCaptionProperty, caption);
    const int index = m_tabs->indexOf(sheet);
    if (index >= 0) {
        m_tabs->setTabText(index, tabTitle(caption));
        m_tabs->setTabToolTip(index, caption);
    }
    if (sheet == m_tabs->currentWidget())
        pageControl2Change();
}

QsciLexer *Workspace::highlighterForExtension(QStringView extension) const
{
    return m_highlighters.forExtension(extension);
}

editor::DocumentEditor *Workspace::openInNewTab(const NewTab &tab)
{
    auto sheet = std::make_unique<QWidget>();
    sheet->setObjectName(QStringLiteral("TabSheet"));
    sheet->setProperty(kCaptionProperty, tab.caption);
    auto *layout = new QVBoxLayout(sheet.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *editor = new editor::DocumentEditor(sheet.get());
    layout->addWidget(editor);
    if (tab.colouring.lexer)
        editor->setLexer(tab.colouring.lexer);
    else if (tab.colouring.plain)
        editor->setPlainHighlighter();

    // Any failure from here on throws and the unique_ptr takes the half-made sheet away with it.
    if (tab.loadInto)
        tab.loadInto(*editor);
    else
        editor->loadText(tab.load());
    if (tab.afterLoad)
        tab.afterLoad(*editor);

    if (tab.directory)
        m_directories.setValue(tab.caption, *tab.directory);
    QWidget *page = sheet.release();
    const int index = m_tabs->addTab(page, tabTitle(tab.caption));
    m_tabs->setTabToolTip(index, tab.caption);
    emit editorCreated(editor);
    if (m_tabs->currentIndex() == index)
        pageControl2Change();  // the first tab becomes current by itself
    else
        m_tabs->setCurrentIndex(index);
    return editor;
}

void Workspace::closeSheet(QWidget *sheet)
{
    const int index = m_tabs->indexOf(sheet);
    if (index < 0)
        return;
    m_tabs->removeTab(index);
    delete sheet;
    pageControl2Change();
}

void Workspace::pageControl2Change()
{
    QWidget *page = m_tabs->currentWidget();
    m_activeFileName = page ? fileNameOf(caption(page)) : QString();
    m_windowCaption = page ? m_activeFileName + QStringLiteral(" - ") + m_title : m_title;
    emit windowCaptionChanged(m_windowCaption);
}

}  // namespace qf::docs
