#include "TForm1.h"

#include "WindowComposition.h"

#include "DocumentEditor.h"
#include "EditCommands.h"
#include "ExternalChanges.h"
#include "FileCommands.h"
#include "FileDrop.h"
#include "Highlighters.h"
#include "NewDocumentCommands.h"
#include "RecoverySession.h"
#include "Workspace.h"
#include "snippets/core/Palette.h"
#include "snippets/ui/SnippetCommands.h"

#include "AppCommandIds.h"
#include "ClockHint.h"
#include "HelpPage.h"
#include "KeyBindings.h"
#include "TFormPropos.h"
#include "ViewCommandIds.h"
#include "ViewOptions.h"
#include "WelcomeView.h"
#include "charsets/ui/CharsetBar.h"
#include "charsets/ui/CharsetCommands.h"
#include "charsets/ui/LegacyOpenCommands.h"
#include "charsets/ui/ReopenCharsetMenu.h"
#include "charsets/ui/Utf8Save.h"
#include "completion/ui/CompletionProviders.h"
#include "completion/ui/FilterCheckBoxes.h"
#include "desktop/ui/DesktopState.h"
#include "editing/ui/EditingCommands.h"
#include "editing/ui/EditorStatus.h"
#include "editing/ui/HtmlEditing.h"
#include "editing/ui/SearchCommands.h"
#include "files/Errors.h"
#include "preview/ui/BrowserPreview.h"
#include "preview/ui/WebBrowser.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/DebugLog.h"
#include "shell/ui/ErrorBox.h"
#include "shell/ui/QtDialogs.h"
#include "snippets/ui/PaletteButtons.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>

namespace qf::app {

TForm1::TForm1(const WindowContext &context, QWidget *parent)
    : QMainWindow(parent),
      m_dataDir(context.dataDir),
      m_ownDialogs(context.dialogs ? nullptr
                                   : std::make_unique<shell::QtDialogs>(this, QString::fromLatin1(kApplicationTitle))),
      m_dialogs(context.dialogs ? context.dialogs : m_ownDialogs.get()),
      m_settings(std::make_unique<desktop::UserSettings>()),
      m_highlighters(new editor::Highlighters(this)),
      m_commands(std::make_unique<shell::CommandRegistry>(shell::errorBoxReporter(
          *m_dialogs,
          // Abort ends the program at once: every modified document is copied to the recovery store first.
          [this, abort = context.abortProgram] {
              if (m_recovery)
                  m_recovery->flushAll();
              // No destructor runs after this: the preview copies beside the user's files go now.
              if (m_preview)
                  m_preview->releaseAll();
              if (abort)
                  abort();
              else
                  shell::abortProgram();
          }))),
      m_snippets(std::make_unique<snippets::SnippetCommands>(*m_dialogs)),
      m_ownBrowser(context.browser ? nullptr : std::make_unique<preview::DesktopWebBrowser>()),
      m_browser(context.browser ? context.browser : m_ownBrowser.get())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setAcceptDrops(true);
    buildLayout();
    m_workspace = new docs::Workspace(m_pageControl2, *m_highlighters, QString::fromLatin1(kApplicationTitle), this);
    buildEditingParts();
    // Menu shortcuts must reach the menus while an editor has the focus.
    const QList<QKeySequence> shortcuts = menuShortcuts();
    // Every document editor completes words: style sheets from the CSS completion list, all others from the
    // markup one.
    auto *providers = new completion::CompletionProviders(this);
    connect(m_workspace, &docs::Workspace::editorCreated, this,
            [this, shortcuts, providers](editor::DocumentEditor *editor) {
                editor::removeClashingKeyBindings(*editor, shortcuts);
                providers->attach(*editor, editor->lexer() && editor->lexer() == m_highlighters->css());
                // Files dropped on a document open as files dropped anywhere on the window.
                connect(editor, &editor::DocumentEditor::filesDropped, this, &TForm1::filesDropped);
            });
    registerCommands();
    m_htmlEditing = new editing::HtmlEditing(*m_commands, *m_workspace, m_dataDir, notices(), this);
    m_htmlEditing->showStateIn(m_parts.actions);
    connect(m_workspace, &docs::Workspace::editorCreated, m_htmlEditing,
            [this](editor::DocumentEditor *editor) { m_htmlEditing->attach(*editor); });
    if (!context.recoveryFolder.isEmpty())
        m_recovery =
            std::make_unique<docs::RecoverySession>(*m_workspace, *m_dialogs, context.recoveryFolder, notices());
    m_externalChanges =
        std::make_unique<docs::ExternalChanges>(*m_workspace, *m_fileCommands, *m_commands, *m_dialogs, notices());
    startClock(context.debugLogTarget);
    // The recent files sit right after Open in the File menu.
    QMenu *fileMenu = m_parts.menus.value(QStringLiteral("Fichier"));
    const QList<QAction *> fileItems = fileMenu->actions();
    const qsizetype open = fileItems.indexOf(m_parts.actions.value(QStringLiteral("OuvrirHC")));
    const auto openFile = [this](const QString &path) {
        m_commands->guard([&] { m_fileCommands->openDocument(path, docs::FileCommands::Loading::Utf8); });
    };
    // Reopen with charset follows Open and the recent files.
    fileMenu->insertMenu(
        fileItems.value(open + 1),
        charsets::buildReopenCharsetMenu(fileMenu, *m_commands, *m_workspace, *m_fileCommands, *m_dialogs, notices()));
    m_desktop = std::make_unique<desktop::DesktopState>(*this, *m_workspace, *m_dialogs, *fileMenu,
                                                        fileItems.value(open + 1), openFile, notices(), *m_settings);
    connect(m_workspace, &docs::Workspace::fileUsed, m_desktop.get(), &desktop::DesktopState::noteFile);
    m_desktop->showRestoreSessionIn(m_parts.actions.value(QStringLiteral("RouvrirSession")));
    // The empty document area welcomes the user until a document opens, and again once the last one closes.
    m_welcome = new WelcomeView(
        *m_pageControl2, [this](shell::CommandId command, QObject *sender) { runCommand(command, sender); },
        [this] { return m_desktop->recentFiles().entries(); }, openFile);
    connect(m_workspace, &docs::Workspace::windowCaptionChanged, m_welcome, &WelcomeView::follow);
    connect(m_desktop.get(), &desktop::DesktopState::recentFilesChanged, m_welcome, &WelcomeView::refreshRecent);
    m_view = new ViewOptions(*m_commands, *m_settings, this);
    m_view->showStateIn(m_parts.actions);
    connect(m_workspace, &docs::Workspace::editorCreated, m_view,
            [this](editor::DocumentEditor *editor) { m_view->attach(*editor); });
    // A control wired to nothing fails here, at start, rather than doing nothing when clicked.
    // The features that install themselves, once the window's own modules are wired.
    installFeatures({*m_commands, *m_workspace, *m_dialogs, notices(), *m_settings, *this});
    nameHandlers(*m_commands);
    describeCommands(*m_commands);
    std::vector<shell::CommandId> wired = tableCommands();
    for (const snippets::PaletteEntry &entry : snippets::palette())
        wired.push_back(shell::CommandId(entry.handler));
    m_commands->requireAll(wired);
}

TForm1::~TForm1() = default;

void TForm1::startClock(const QString &debugLogTarget)
{
    m_log = std::make_unique<shell::DebugLog>(debugLogTarget);
    m_clock = new ClockHint(*m_parts.imgHeure, *m_parts.ReshowTimeoutTrackBar, *m_log, &QTime::currentTime, this);
}

QTabWidget *TForm1::pageControl2() const
{
    return m_pageControl2;
}

bool TForm1::runCommand(shell::CommandId command, QObject *sender)
{
    return m_commands->run(command, sender);
}

void TForm1::registerCommands()
{
    docs::registerNewDocumentCommands(
        *m_commands, {*m_workspace, *m_dialogs, m_dataDir, [] { return QDateTime::currentDateTime(); }});
    m_commands->add(command::QuitterClick, [this](QObject *) { close(); });
    m_commands->add(command::RetourTexteClick, [this](QObject *) { focusActiveEditor(); });
    m_commands->add(command::AideClick,
                    [this](QObject *) { openHelpPage(m_dataDir.filePath(QString::fromLatin1(kHelpPagePath))); });
    m_commands->add(command::AproposClick, [this](QObject *) {
        showAboutBox(*m_dialogs, this, m_dataDir.filePath(QString::fromLatin1(kAboutTextPath)));
    });
    // Every HTML and CSS button and menu item, every palette button and the colour picker insert through
    // the one snippet entry point, into the active document's editor.
    m_snippets->registerCommands(*m_commands, [this]() -> QsciScintilla * { return m_workspace->activeEditor(); });
    m_fileCommands = std::make_unique<docs::FileCommands>(*m_commands, *m_workspace, *m_dialogs, notices());
    // An opened page that is not UTF-8, or that declares a charset it is not in, gets a bar saying so.
    m_fileCommands->setOpenedHook([this](docs::Document &document) { charsets::offerCharsetBar(document, notices()); });
    // A document decoded from a charset is decoded again when its file is reloaded, and saving writes it in
    // UTF-8 declared as such; kept bytes typed into in UTF-8 are never written mixed.
    m_fileCommands->setDecodedReader([](docs::Document &document) {
        const std::optional<charsets::ReadCharset> charset = charsets::readCharsetNamed(document.legacyCharset);
        if (!charset)
            throw files::CommandError(
                QCoreApplication::translate("Messages", "%1 was decoded from %2, a charset this editor does not know: "
                                                        "it was not read again.")
                    .arg(document.caption, document.legacyCharset));
        charsets::readCharsetInto(document, *charset, *document.path);
    });
    m_fileCommands->setBeforeWriteHook([this](docs::Document &document) {
        // A page read in another charset, or converted as it is saved, is UTF-8 once written: what the
        // bottom strip said of its charset no longer holds.
        const bool decoded = !document.legacyCharset.isEmpty();
        docs::FileCommands::WritePlan plan = charsets::prepareWrite(document, *m_dialogs);
        if (decoded || plan.afterWrite)
            plan.afterWrite = [this, &document, after = std::move(plan.afterWrite)] {
                if (after)
                    after();
                showNotice(QCoreApplication::translate("Messages", "%1 is saved in UTF-8.").arg(document.caption));
            };
        return plan;
    });
    m_editCommands = std::make_unique<docs::EditCommands>(*m_commands, *m_workspace);
    charsets::registerCharsetCommands(*m_commands, *m_workspace, *m_dialogs, this);
    m_editingCommands = std::make_unique<editing::EditingCommands>(*m_commands, *m_workspace);
    m_searchCommands =
        std::make_unique<editing::SearchCommands>(*m_commands, *m_workspace, *this, *m_dialogs, notices(), *m_settings);
    connect(this, &TForm1::filesDropped, this, [this](const QStringList &paths) { m_fileCommands->dropFiles(paths); });
    m_preview = new preview::BrowserPreview(*m_commands, *m_workspace, *m_browser, notices(), {}, this);
    m_commands->add(command::RouvrirSessionClick, [this](QObject *) {
        if (m_desktop)
            m_desktop->setRestoresSession(!m_desktop->restoresSession());
    });
}

void TForm1::openDocuments(const QStringList &paths)
{
    m_fileCommands->openStartupFiles(paths);
}

void TForm1::startUp(const QStringList &paths)
{
    offerRecoveredDocuments();
    if (!paths.isEmpty())
        openDocuments(paths);
    else if (m_desktop->restoresSession())
        m_desktop->restoreSession();
}

void TForm1::showAsLastTime()
{
    if (m_desktop->restoreWindow())
        showMaximized();
    else
        show();
}

void TForm1::offerRecoveredDocuments()
{
    if (m_recovery)
        m_commands->guard([this] { m_recovery->offerRecovered(); });
}

void TForm1::showNotice(const QString &text)
{
    // Notices sit in the bottom strip, which is otherwise empty: no box to dismiss, nothing modal.
    if (!m_notice) {
        m_notice = new QLabel(m_parts.Panel4);
        m_notice->setObjectName(QStringLiteral("lblNotice"));
        m_notice->setTextFormat(Qt::PlainText);
        bottomStripLayout()->insertWidget(0, m_notice, 1);
    }
    m_notice->setText(text);
    m_notice->setAccessibleName(text);
}

QHBoxLayout *TForm1::bottomStripLayout()
{
    if (auto *layout = qobject_cast<QHBoxLayout *>(m_parts.Panel4->layout()))
        return layout;
    auto *layout = new QHBoxLayout(m_parts.Panel4);
    layout->setContentsMargins(8, 0, 8, 0);
    return layout;
}

void TForm1::buildEditingParts()
{
    // The status fields sit at the right end of the bottom strip, the notices keep its left part.
    m_status = new editing::EditorStatus(*m_workspace, m_parts.Panel4);
    QHBoxLayout *strip = bottomStripLayout();
    strip->addStretch(1);
    strip->addWidget(m_status);
    editing::showModifiedMarks(*m_workspace, *this);
    // Whatever made a document active (New, Open, a drop, start-up, closing the tab in front), the next key
    // goes to its text rather than to the button or menu that did it.
    connect(m_workspace, &docs::Workspace::windowCaptionChanged, this, [this] { focusActiveEditor(); });
}

void TForm1::focusActiveEditor()
{
    if (QWidget *editor = m_workspace->activeEditor())
        editor->setFocus(Qt::OtherFocusReason);
}

QString TForm1::notice() const
{
    return m_notice ? m_notice->text() : QString();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_fileCommands->confirmQuit()) {
        m_desktop->saveOnQuit();
        // Every document was saved or discarded on purpose: no copy is left to offer next time.
        if (m_recovery)
            m_recovery->discardAll();
        event->accept();
    } else
        event->ignore();
}

void TForm1::buildLayout()
{
    m_parts =
        buildMainWindow(*this, [this](shell::CommandId command, QObject *sender) { runCommand(command, sender); });
    m_pageControl2 = m_parts.PageControl2;
    // The hidden editors hold the shared HTML and CSS highlighters, as the filter check boxes expect of them;
    // being hidden, they never draw.
    m_parts.SynEdit1->setLexer(m_highlighters->html());
    m_parts.SynEdit2->setLexer(m_highlighters->css());
    completion::createFilterCheckBoxes(*m_parts.central, m_parts.SynEdit1, m_parts.SynEdit2);
    // The palette's buttons come from the palette table; their clicks go through the same registry.
    snippets::buildPaletteButtons(
        m_parts.Table, [this](const snippets::PaletteEntry &entry) { runCommand(shell::CommandId(entry.handler)); });
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        editor::acceptAsCopy(*event);
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList paths = editor::localFiles(event->mimeData());
    if (!paths.isEmpty()) {
        editor::acceptAsCopy(*event);
        emit filesDropped(paths);
    }
}

}  // namespace qf::app
