#include "RecoverySession.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "editor/EditGuards.h"
#include "editor/EditorText.h"
#include "files/DocumentKind.h"
#include "files/Errors.h"
#include "files/FileRead.h"
#include "shell/ui/Dialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace qf::docs {

namespace {
QString storeOffText(const QString &reason)
{
    return QCoreApplication::translate("Messages", "Les copies de secours sont désactivées : %1").arg(reason);
}

QString copyFailedText(const QString &reason)
{
    return QCoreApplication::translate("Messages", "Impossible d'écrire la copie de secours : %1").arg(reason);
}

QString recoveredQuestionText(const QStringList &captions)
{
    return QCoreApplication::translate(
               "Messages", "Des documents non enregistrés ont été retrouvés après un arrêt imprévu :\n%1\n\n"
                           "Oui : les rouvrir tous. Non : les abandonner. Annuler : décider au "
                           "prochain démarrage.")
        .arg(captions.join(QLatin1Char('\n')));
}
}  // namespace

RecoverySession::RecoverySession(Workspace &workspace, shell::Dialogs &dialogs, const QString &storeFolder,
                                 shell::Notices &notices, QObject *parent)
    : QObject(parent),
      m_workspace(workspace),
      m_dialogs(dialogs),
      m_notices(notices)
{
    try {
        m_store = std::make_unique<RecoveryStore>(storeFolder);
    } catch (const files::CommandError &error) {
        m_notices.tell(storeOffText(error.message()));
        return;
    }
    // Failures come from the writer's thread; the notice is shown on the window's.
    m_writer = std::make_unique<RecoveryWriter>(*m_store, [this](const QString &message) {
        QMetaObject::invokeMethod(
            this, [this, message] { m_notices.tell(copyFailedText(message)); }, Qt::QueuedConnection);
    });
    connect(&m_workspace, &Workspace::editorCreated, this, &RecoverySession::track);
    for (Document *document : m_workspace.documents())
        track(document->editor);
}

RecoverySession::~RecoverySession()
{
    // The editors may outlive this object for a moment: nothing of theirs may reach it any more.
    for (auto &[editor, tracked] : m_tracked)
        disconnect(editor, nullptr, this, nullptr);
    m_writer.reset();
}

QString RecoverySession::folder() const
{
    return m_store ? m_store->folder() : QString();
}

void RecoverySession::track(editor::DocumentEditor *editor)
{
    if (!m_store || !editor || m_tracked.count(editor))
        return;
    Tracked tracked;
    tracked.key = m_nextKey++;
    tracked.timer = new QTimer(this);
    tracked.timer->setSingleShot(true);
    tracked.timer->setInterval(kPauseMs);
    m_tracked.emplace(editor, tracked);

    connect(tracked.timer, &QTimer::timeout, this, [this, editor] { copyNow(editor); });
    // Each change restarts the pause: the copy is written once typing stops, not on every key.
    connect(editor, &QsciScintilla::textChanged, this, [this, editor] {
        const auto it = m_tracked.find(editor);
        if (it != m_tracked.end())
            it->second.timer->start();
    });
    // Saved, or undone back to the saved text: the file holds it, the copy has nothing more to keep.
    connect(editor, &QsciScintilla::modificationChanged, this, [this, editor](bool modified) {
        const auto it = m_tracked.find(editor);
        if (!modified && it != m_tracked.end()) {
            it->second.timer->stop();
            m_writer->remove(it->second.key);
        }
    });
    // Closed: saved, unmodified or discarded on purpose, the copy goes with it.
    connect(editor, &QObject::destroyed, this, [this, editor] {
        const auto it = m_tracked.find(editor);
        if (it == m_tracked.end())
            return;
        m_writer->remove(it->second.key);
        delete it->second.timer;
        m_tracked.erase(it);
    });
}

RecoveryCopy RecoverySession::copyOf(editor::DocumentEditor &editor) const
{
    RecoveryCopy copy;
    for (Document *document : m_workspace.documents()) {
        if (document->editor == &editor) {
            copy.caption = document->caption;
            copy.path = document->path;
            copy.lineBreaks = document->lineBreaks;
            copy.byteOrderMark = document->byteOrderMark;
            copy.validUtf8 = document->validUtf8;
            copy.legacyCharset = document->legacyCharset;
            copy.readAsIs = document->readAsIs;
            copy.oneEmptyLine = document->oneEmptyLine;
            break;
        }
    }
    copy.caret = editor::EditorText(editor).caret();
    copy.text = editor.textBytes();
    return copy;
}

void RecoverySession::copyNow(editor::DocumentEditor *editor)
{
    const auto it = m_tracked.find(editor);
    if (it == m_tracked.end())
        return;
    it->second.timer->stop();
    if (editor->isDocumentModified())
        m_writer->write(it->second.key, copyOf(*editor));
    else
        m_writer->remove(it->second.key);
}

void RecoverySession::flushAll()
{
    if (!m_store)
        return;
    for (auto &[editor, tracked] : m_tracked)
        copyNow(editor);
    m_writer->flush();
}

void RecoverySession::discardAll()
{
    if (!m_store)
        return;
    for (auto &[editor, tracked] : m_tracked) {
        tracked.timer->stop();
        m_writer->remove(tracked.key);
    }
    m_writer->flush();
}

void RecoverySession::offerRecovered()
{
    if (!m_store)
        return;
    const std::vector<OrphanedCopies> orphans = m_store->claimOrphans();
    QStringList captions;
    for (const OrphanedCopies &orphan : orphans)
        for (const RecoveryCopy &copy : orphan.copies)
            captions << copy.caption;
    if (captions.isEmpty()) {
        // Folders holding only unreadable copies stay on disk; empty ones are tidied away.
        for (const OrphanedCopies &orphan : orphans)
            if (orphan.copies.empty())
                m_store->discardOrphans(orphan);
        return;
    }
    const shell::Dialogs::Button answer = m_dialogs.question(recoveredQuestionText(captions));
    if (answer == shell::Dialogs::Button::No) {
        for (const OrphanedCopies &orphan : orphans)
            m_store->discardOrphans(orphan);
        return;
    }
    if (answer != shell::Dialogs::Button::Yes)
        return;
    for (const OrphanedCopies &orphan : orphans) {
        std::vector<std::uint64_t> restored;
        for (const RecoveryCopy &copy : orphan.copies) {
            Workspace::NewTab tab;
            tab.caption = copy.caption;
            tab.path = copy.path;
            if (copy.path)
                tab.directory = files::directoryOf(*copy.path);
            const QString extension = files::extensionOf(copy.caption);
            tab.colouring.lexer = m_workspace.highlighterForExtension(extension);
            tab.colouring.plain = !tab.colouring.lexer;
            if (tab.colouring.lexer)
                tab.kind = files::kindForExtension(extension);
            tab.load = [&copy] { return copy.text; };
            tab.afterLoad = [&copy](editor::DocumentEditor &editor) {
                // Lines the user adds get the file's usual break, as when the file was opened.
                editor.setLineBreak(copy.lineBreaks.usual);
            };
            Document &document = m_workspace.openInNewTab(tab);
            // Saving gives the file's form back: its breaks, its byte-order mark.
            document.lineBreaks = copy.lineBreaks;
            document.byteOrderMark = copy.byteOrderMark;
            document.validUtf8 = copy.validUtf8;
            document.legacyCharset = copy.legacyCharset;
            document.readAsIs = copy.readAsIs;
            document.oneEmptyLine = copy.oneEmptyLine;
            // The text is not what the file holds: the tab shows it modified. One undo step that changes
            // nothing marks it so and keeps the restored text as the base of the history. It comes once the
            // tab is in the window, so that what shows the modified mark hears of it.
            editor::DocumentEditor &editor = *document.editor;
            editor::EditorText text(editor);
            {
                const editor::UndoStep step(editor);
                text.insert(0, " ");
                text.remove({0, 1});
            }
            text.moveCaret(long(copy.caret));
            // Compared with the file as it is now, so a later change of it behind the editor is noticed.
            if (copy.path)
                document.stamp = files::stampOf(*copy.path);
            track(document.editor);
            copyNow(document.editor);
            restored.push_back(m_tracked.at(document.editor).key);
        }
        // The copies are this editor's own now; the old folder goes only once every one of them is on disk
        // (a full disk keeps it for the next start).
        m_writer->flush();
        const std::vector<std::uint64_t> held = m_store->keys();
        if (std::all_of(restored.begin(), restored.end(),
                        [&held](std::uint64_t key) { return std::find(held.begin(), held.end(), key) != held.end(); }))
            m_store->discardOrphans(orphan);
    }
}

}  // namespace qf::docs
