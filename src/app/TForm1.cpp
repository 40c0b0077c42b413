#include "TForm1.h"

#include "CommandRegistry.h"
#include "DocumentEditor.h"
#include "EditCommands.h"
#include "FileCommands.h"
#include "Highlighters.h"
#include "NewDocumentCommands.h"
#include "QtDialogs.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

qf::app::TForm1 *Form1 = nullptr;

namespace qf::app {

TForm1::TForm1(docs::Dialogs *dialogs, QWidget *parent)
    : QMainWindow(parent),
      m_ownDialogs(dialogs ? nullptr : std::make_unique<docs::QtDialogs>(this, QString::fromLatin1(kApplicationTitle))),
      m_dialogs(dialogs ? dialogs : m_ownDialogs.get()),
      m_highlighters(new editor::Highlighters(this)),
      m_commands(std::make_unique<docs::CommandRegistry>(*m_dialogs, [] { std::_Exit(EXIT_FAILURE); }))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setAcceptDrops(true);
    resize(1028, 600);
    buildLayout();
    m_workspace = new docs::Workspace(m_pageControl2, *m_highlighters, QString::fromLatin1(kApplicationTitle), this);
    connect(m_workspace, &docs::Workspace::windowCaptionChanged, this, &QWidget::setWindowTitle);
    registerCommands();
    FormCreate();
    Form1 = this;
}

TForm1::~TForm1()
{
    FormDestroy();
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate()
{
    // Templates, help and translations lie beside the executable. A failure is silent: relative paths then
    // resolve against the starting directory and the commands report what they cannot find.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

void TForm1::FormDestroy()
{
    // TabDirectories lives in the workspace and goes with the window; nothing is stored between runs.
}

QTabWidget *TForm1::pageControl2() const
{
    return m_pageControl2;
}

bool TForm1::runCommand(const QString &handlerName, QObject *sender)
{
    return m_commands->run(handlerName, sender);
}

void TForm1::registerCommands()
{
    docs::registerNewDocumentCommands(*m_commands, *m_workspace, *m_dialogs, [] { return QDateTime::currentDateTime(); });
    m_commands->add(QStringLiteral("QuitterClick"), [this](QObject *) { close(); });
    m_fileCommands = std::make_unique<docs::FileCommands>(*m_commands, *m_workspace, *m_dialogs,
                                                          [this](const QString &text) { showNotice(text); });
    m_editCommands = std::make_unique<docs::EditCommands>(*m_commands, *m_workspace, *m_dialogs);
    connect(this, &TForm1::filesDropped, this, [this](const QStringList &paths) { m_fileCommands->dropFiles(paths); });
}

void TForm1::openDocuments(const QStringList &paths)
{
    m_fileCommands->openStartupFiles(paths);
}

void TForm1::showNotice(const QString &text)
{
    statusBar()->showMessage(text);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_fileCommands->confirmQuit())
        event->accept();
    else
        event->ignore();
}

void TForm1::buildLayout()
{
    struct Control {
        const char *name;
        const char *hint;
        const char *handler;
    };
    static constexpr Control fileButtons[] = {
        {"btnNouveauHtml", "New HTML file", "btnNouveauHtmlClick"},
        {"btnNouveauXHtml", "New XHTML file", "btnNouveauXHtmlClick"},
        {"btnNouveauCss", "New CSS file", "btnNouveauCssClick"},
        {"btnNouveauXml", "New XML file", "btnNouveauXmlClick"},
        {"btnJS", "New JavaScript file", "btnJSClick"},
    };
    struct MenuRow {
        const char *name;
        const char *caption;
        const char *shortcut;
        const char *handler;
    };
    static constexpr MenuRow fileMenu[] = {
        {"NouveauHTML", "New HTML", "Ctrl+N", "NouveauHTMLClick"},
        {"NouveauXHTML", "New XHTML", "Ctrl+Shift+X", "NouveauXHTMLClick"},
        {"NouveauCSS", "New CSS", "Ctrl+Shift+N", "NouveauCSSClick"},
        {"NouceauXML", "New XML", "Ctrl+Shift+M", "NouceauXMLClick"},
        {"MenuItem2", "New JavaScript", "Ctrl+Shift+J", "MenuItem2Click"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Quitter", "Close", "Ctrl+Shift+Alt+Q", "QuitterClick"},
    };

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    auto *panel3 = new QWidget(central);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto *row = new QHBoxLayout(panel3);
    for (const Control &c : fileButtons) {
        auto *b = new QToolButton(panel3);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setToolTip(QString::fromLatin1(c.hint));
        b->setText(QString::fromLatin1(c.hint));
        b->setFixedSize(30, 30);
        const QString handler = QString::fromLatin1(c.handler);
        connect(b, &QToolButton::clicked, this, [this, handler, b] { runCommand(handler, b); });
        row->addWidget(b);
    }
    row->addStretch();
    column->addWidget(panel3);
    m_pageControl2 = new QTabWidget(central);
    m_pageControl2->setObjectName(QStringLiteral("PageControl2"));
    column->addWidget(m_pageControl2, 1);
    setCentralWidget(central);

    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("Fichier"));
    for (const MenuRow &m : fileMenu) {
        if (!m.name) {
            file->addSeparator();
            continue;
        }
        QAction *a = file->addAction(QString::fromUtf8(m.caption));
        a->setObjectName(QString::fromLatin1(m.name));
        a->setShortcut(QKeySequence(QString::fromLatin1(m.shortcut)));
        const QString handler = QString::fromLatin1(m.handler);
        connect(a, &QAction::triggered, this, [this, handler, a] { runCommand(handler, a); });
    }
    setMenuBar(bar);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        emit filesDropped(paths);
    }
}

}  // namespace qf::app
