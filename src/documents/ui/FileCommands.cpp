#include "FileCommands.h"

#include "AtomicFileWriter.h"
#include "DocumentEditor.h"
#include "DocumentMessages.h"
#include "Highlighters.h"
#include "Workspace.h"
#include "documents/core/DocumentCommandIds.h"
#include "files/DocumentKind.h"
#include "files/EditorTextStream.h"
#include "files/Errors.h"
#include "files/FileRead.h"
#include "files/TextLines.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTabWidget>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

namespace {
// The editor component counts positions in 32 bits.
constexpr qint64 kLargestDocument = std::numeric_limits<int>::max() - 1;

// The notice for a file another program was still appending to when it was read.
QString stillGrowingNoticeText(const QString &caption)
{
    return QCoreApplication::translate("Messages", "%1 grandissait encore : le texte lu s'arrête là où le "
                                                   "fichier finissait à son ouverture.")
        .arg(caption);
}
}  // namespace

FileCommands::FileCommands(shell::CommandRegistry &registry, Workspace &workspace, shell::Dialogs &dialogs,
                           shell::Notices &notices)
    : m_registry(registry),
      m_workspace(workspace),
      m_dialogs(dialogs),
      m_notices(notices)
{
    // Saving over an existing file asks first; the save dialog has no filter.
    m_saveDialog.confirmOverwrite = true;

    struct Row {
        shell::CommandId id;
        void (FileCommands::*command)();
    };
    static constexpr Row rows[] = {
        {command::open, &FileCommands::open},         {command::save, &FileCommands::save},
        {command::saveAll, &FileCommands::saveAll},   {command::closeActive, &FileCommands::close},
        {command::closeAll, &FileCommands::closeAll},
    };
    for (const Row &row : rows) {
        const auto command = row.command;
        registry.add(row.id, [this, command](QObject *) { (this->*command)(); });
    }
}

QString FileCommands::openFilter()
{
    return QStringLiteral("HTML Files|*.html|XHTML Files|*.xhtml|CSS Files|*.css|XML Files|*.xml|"
                          "JavaScript Files|*.js|All Files|*.*");
}

bool FileCommands::loadFile(Document &document, const QString &fullPath, Loading loading)
{
    editor::DocumentEditor &editor = *document.editor;
    const qint64 size = stampOf(fullPath).size;
    if (size > kLargestDocument)
        throw FileError(FileError::Action::Open, fullPath, EFBIG);
    bool grew = false;
    try {
        // Large blocks straight into the editor's new document: the file is never held whole.
        editor.loadPieces(size, [&](const editor::DocumentEditor::TextSink &sink) {
            EditorTextStream stream(loading == Loading::Utf8, sink);
            const BlocksRead read = readFileInBlocks(fullPath, {}, [&](QByteArrayView block) {
                stream.add(block);
                if (stream.size() > kLargestDocument)
                    throw FileError(FileError::Action::Open, fullPath, EFBIG);
            });
            stream.finish();
            // The document changes only once the whole file is read.
            document.stamp = read.stamp;
            grew = read.grew;
            document.validUtf8 = stream.isValidUtf8();
            document.byteOrderMark = stream.droppedByteOrderMark();
            document.readAsIs = loading == Loading::Lines;
            document.lineBreaks = stream.lineBreaks();
            document.oneEmptyLine = stream.size() == 0 && document.lineBreaks.final.has_value();
        });
    } catch (const std::bad_alloc &) {
        throw FileError(FileError::Action::Open, fullPath, ENOMEM);
    }
    // Lines the user adds get the file's usual break.
    editor.setLineBreak(document.lineBreaks.usual);
    return grew;
}

void FileCommands::reload(Document &document)
{
    if (!document.path)
        return;
    editor::DocumentEditor &editor = *document.editor;
    const int line = editor.caretLine(), column = editor.caretColumn();
    const int firstVisible = editor.firstVisibleLine();
    // A document decoded from a legacy charset is decoded again: its file's bytes are not UTF-8 text.
    if (!document.legacyCharset.isEmpty() && m_readDecoded) {
        m_readDecoded(document);
        editor.setCaretLineColumn(line, column);
        editor.setFirstVisibleLine(firstVisible);
        return;
    }
    // Read as the file was first read: a drop keeps a byte-order mark in the text, and without it there the
    // saved file would lose the mark.
    const bool grew = loadFile(document, *document.path, document.readAsIs ? Loading::Lines : Loading::Utf8);
    editor.setCaretLineColumn(line, column);
    editor.setFirstVisibleLine(firstVisible);
    announceOpened(document, grew);
}

void FileCommands::reloadAsUtf8(Document &document)
{
    if (!document.path)
        return;
    editor::DocumentEditor &editor = *document.editor;
    const int line = editor.caretLine(), column = editor.caretColumn();
    const int firstVisible = editor.firstVisibleLine();
    const bool grew = loadFile(document, *document.path, document.readAsIs ? Loading::Lines : Loading::Utf8);
    document.legacyCharset.clear();
    editor.setCaretLineColumn(line, column);
    editor.setFirstVisibleLine(firstVisible);
    announceOpened(document, grew);
}

void FileCommands::announceOpened(const Document &document, bool grew)
{
    // One strip holds one notice, so a file with several news gets them all in it.
    QStringList news;
    if (grew)
        news << stillGrowingNoticeText(document.caption);
    if (!document.validUtf8)
        news << notUtf8NoticeText(document.caption);
    if (document.editor->colouringOffForLongLines())
        news << longLinesNoticeText(document.caption);
    if (!news.isEmpty())
        m_notices.tell(news.join(u' '));
}

Document &FileCommands::openDocument(const QString &path, Loading loading)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    Workspace::NewTab tab;
    tab.caption = fileNameOf(fullPath);
    tab.path = fullPath;
    tab.directory = directoryOf(fullPath);
    tab.colouring.lexer = m_workspace.highlighterForExtension(extensionOf(fullPath));
    tab.colouring.plain = loading == Loading::Utf8 && !tab.colouring.lexer;
    if (tab.colouring.lexer)
        tab.kind = kindForExtension(extensionOf(fullPath));

    bool grew = false;
    tab.loadInto = [&](Document &document) { grew = loadFile(document, fullPath, loading); };
    Document &document = m_workspace.openInNewTab(tab);
    announceOpened(document, grew);
    if (m_opened)
        m_opened(document);
    return document;
}

void FileCommands::open()
{
    shell::FileDialogRequest request;
    request.filter = openFilter();
    request.filterIndex = 1;
    request.mustExist = true;
    const QString path = m_dialogs.openFile(request);
    if (path.isEmpty())
        return;
    openDocument(path, Loading::Utf8);
}

void FileCommands::dropFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    m_registry.guard([&] { openDocument(paths.first(), Loading::Lines); });
}

void FileCommands::openStartupFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        m_registry.guard([&] { openDocument(path, Loading::Utf8); });
}

namespace {
// The break that ends the last line of a saved document: the one the file ended with, else its usual one.
LineBreak lastLineBreak(const Document &document)
{
    return document.lineBreaks.final.value_or(document.lineBreaks.usual);
}

void writeDocument(Document &document, const QString &path)
{
    // The old file stays as it was until the new text is safely on disk.
    AtomicFileWriter writer(path);
    // The text holds the lines with their own breaks; every line ends with a break, the last one too. An
    // empty text has no line, unless it stands for the one empty line of a lone-break file: that file gets
    // its break back, whatever edits led back to the empty text.
    const QByteArrayView text = document.editor->textView();
    const bool endsWithBreak = !text.isEmpty() || (document.oneEmptyLine && document.lineBreaks.final);
    const QByteArrayView lastBreak = endsWithBreak ? lineBreakBytes(lastLineBreak(document)) : QByteArrayView();
    // What is written is hashed as it goes, to tell later whether the file still holds it.
    ContentHash hash;
    hash.add(text);
    hash.add(lastBreak);
    writer.write(text);
    writer.write(lastBreak);
    writer.commit();
    document.lineBreaks.final = endsWithBreak ? std::optional(lastLineBreak(document)) : std::nullopt;
    document.oneEmptyLine = text.isEmpty() && endsWithBreak;
    // The stamp describes the bytes written. Should another program change the file between the commit and
    // this look, its size or its recent change time gives it away: a stamp taken so soon after the file's
    // last change is checked against the hash before it is trusted (FileStamp::mayHideAChange).
    document.stamp = stampOf(path);
    if (document.stamp.size >= 0) {
        document.stamp.size = qint64(text.size() + lastBreak.size());
        document.stamp.contentHash = hash.value();
    }
}
}  // namespace

bool FileCommands::save(Document &document, SaveReason reason)
{
    const QString caption = document.caption;
    // Before a close, DefaultExt is not set: it stays as the last Save left it.
    if (reason == SaveReason::Command)
        m_saveDialog.defaultExt = extensionOf(caption);
    m_saveDialog.fileName = caption;
    m_saveDialog.initialDir = m_workspace.directoryOf(document);
    const QString path = m_dialogs.saveFile(m_saveDialog);
    if (path.isEmpty())
        return false;
    m_saveDialog.fileName = path;
    if (!confirmOverwriteChanged(document, path))
        return false;
    WritePlan plan;
    if (m_beforeWrite)
        plan = m_beforeWrite(document);
    if (!plan.write)
        return false;
    writeDocument(document, path);
    // The file holds the editor's text: whatever charset the document was decoded from, it is UTF-8 now.
    document.legacyCharset.clear();
    const QString saved = fileNameOf(path);
    m_workspace.setCaption(document, saved);
    // The next save opens its dialog on the file just written.
    m_workspace.tabDirectories().setValue(saved, directoryOf(path));
    document.path = QFileInfo(path).absoluteFilePath();
    document.editor->markSaved();
    m_workspace.noteFileWritten(*document.path);
    if (plan.afterWrite)
        plan.afterWrite();
    return true;
}

bool FileCommands::confirmOverwriteChanged(Document &document, const QString &path)
{
    // Another program wrote the file since the editor read it: its work would be lost without a word.
    if (!document.path || QFileInfo(path).absoluteFilePath() != *document.path)
        return true;
    // Gone: Save writes it back.
    if (stampOf(path).size < 0)
        return true;
    // A stamp that differs has the file hashed, so that a touch or a chmod does not ask, while other bytes
    // always do, whatever size and times they were given. An equal stamp is trusted without reading the
    // file: the system sets the status change time at every write and no program can set it back, so only
    // a write within the same clock step as the stamp could hide behind it, and stillHolds reads the file
    // again for exactly those stamps. Reading every file again at every save would cost a whole read of
    // the file each time (about 30 ms for 100 MB from the page cache, far more from a slow disk) to guard
    // against nothing more.
    if (stillHolds(path, document.stamp))
        return true;
    return m_dialogs.question(changedOnDiskSaveText(document.caption)) == shell::Dialogs::Button::Yes;
}

void FileCommands::save()
{
    if (Document *document = m_workspace.activeDocument())
        save(*document, SaveReason::Command);
}

void FileCommands::saveAll()
{
    // A failed write ends the command: the documents after it are not offered.
    for (Document *document : m_workspace.documents())
        save(*document, SaveReason::Command);
}

FileCommands::Outcome FileCommands::settleModified(Document &document)
{
    switch (m_dialogs.question(closeQuestionText(document.caption))) {
    case shell::Dialogs::Button::No:
        return Outcome::Close;
    case shell::Dialogs::Button::Yes:
        // A cancelled dialog keeps the document: the changes are not thrown away behind the user's back.
        return save(document, SaveReason::BeforeClose) ? Outcome::Close : Outcome::Keep;
    default:
        return Outcome::Keep;
    }
}

void FileCommands::close()
{
    Document *document = m_workspace.activeDocument();
    if (!document)
        return;
    if (document->editor->isDocumentModified() && settleModified(*document) == Outcome::Keep)
        return;
    m_workspace.close(*document);
}

bool FileCommands::settleAllModified()
{
    for (Document *document : m_workspace.documents()) {
        if (!document->editor->isDocumentModified())
            continue;
        // The user sees the document the question is about.
        m_workspace.pageControl()->setCurrentWidget(document->sheet);
        if (settleModified(*document) == Outcome::Keep)
            return false;
    }
    return true;
}

void FileCommands::closeAll()
{
    // Nothing is closed before every question is answered: a Cancel keeps all the documents.
    if (!settleAllModified())
        return;
    const QList<Document *> documents = m_workspace.documents();
    for (auto it = documents.crbegin(); it != documents.crend(); ++it)
        m_workspace.close(**it);
}

bool FileCommands::confirmQuit()
{
    bool settled = false;
    m_registry.guard([&] { settled = settleAllModified(); });
    return settled;
}

}  // namespace qf::docs
