#pragma once
// Moving documents between files and tabs: Open, Drop, Save, Save all, Close, Close all, the documents
// named on the command line, and the questions asked before the window closes.

#include "shell/core/CommandRegistry.h"
#include "shell/core/Notices.h"
#include "shell/ui/Dialogs.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qf::editor {
class DocumentEditor;
}

namespace qf::docs {

class Workspace;
struct Document;

class FileCommands {
public:
    // Registers the open, save, save all, close and close all commands of DocumentCommandIds.h with
    // `registry`, whose error reporter also reports the failures of drops, start-up files and quitting.
    FileCommands(shell::CommandRegistry &registry, Workspace &workspace, shell::Dialogs &dialogs,
                 shell::Notices &notices);

    // The ways a file comes into a tab.
    enum class Loading {
        Utf8,  // Open: a byte-order mark is dropped; other extensions get a plain highlighter
        Lines  // Drop: the bytes as they are; a highlighter only for the known extensions
    };
    // Opens `path` in a new, active tab. Bytes that are not UTF-8 are kept and the user is told so once.
    // Throws FileError "Unable to open file ..." and then leaves no tab behind.
    Document &openDocument(const QString &path, Loading loading);

    // Reads the document's file again into its editor, as it was first read (decoded again from the charset
    // its legacyCharset names, when a decoded reader is set); the caret keeps its line and column where they
    // still exist. Throws FileError and then leaves the document as it was.
    void reload(Document &document);
    // Reads the document's file again as UTF-8, as reload does a document that was never decoded: a
    // document decoded from a legacy charset becomes an ordinary one. Throws FileError and then leaves the
    // document as it was.
    void reloadAsUtf8(Document &document);

    // Reads a document's file decoded from the charset its legacyCharset names, replacing its text, line
    // breaks and stamp; throws (and changes nothing) when it cannot.
    using ReadDecoded = std::function<void(Document &document)>;
    void setDecodedReader(ReadDecoded reader) { m_readDecoded = std::move(reader); }

    // What becomes of a save once its file is chosen.
    struct WritePlan {
        bool write = true;                 // false: nothing is written and the save counts as cancelled
        std::function<void()> afterWrite;  // runs once the file holds the text
    };
    // Runs before a document is written to the file chosen for it: it may change the text first (in one undo
    // step), so that the file gets one encoding declared as such, or stop the save.
    using BeforeWrite = std::function<WritePlan(Document &document)>;
    void setBeforeWriteHook(BeforeWrite hook) { m_beforeWrite = std::move(hook); }

    // Open: the open dialog with its six-choice filter, then openDocument.
    void open();
    // ApplicationProperties1DropFiles: the first path only, with line loading. Errors reach the error box.
    void dropFiles(const QStringList &paths);
    // Files named at start-up: each opens as Open opens it, in order, the last one active. A file that fails
    // is reported and the others still open.
    void openStartupFiles(const QStringList &paths);

    // Save: the save dialog for the active document, then writes it. Nothing without an active document.
    void save();
    // Why a document is being saved: the Save commands, or the question before it closes.
    enum class SaveReason { Command, BeforeClose };
    // The save dialog for `document`, opened on its file, then the write. False when the dialog was
    // cancelled; a failed write throws FileError and leaves the file and the document as they were.
    bool save(Document &document, SaveReason reason);
    // Save all: a dialog per document in tab order; a cancel skips only that document.
    void saveAll();
    // Close: closes the active tab, first asking whether to save a modified document.
    void close();
    // Close all: asks about every modified document, then closes every tab unless the user kept one.
    void closeAll();
    // Before the window closes: asks about every modified document as Close all does. False when the
    // window must stay (an answer Cancel, a cancelled or failed save).
    bool confirmQuit();

    // Runs after every file Open, Drop or the command line brought into a new tab (e.g. to say more about
    // what the file holds).
    using Opened = std::function<void(Document &document)>;
    void setOpenedHook(Opened opened) { m_opened = std::move(opened); }

    // The filter of the open dialog.
    static QString openFilter();

private:
    // The notices an opened or reloaded file calls for; `grew`: the file was still growing when read.
    void announceOpened(const Document &document, bool grew);
    // Reads `fullPath` into the document's editor, up to the size it had when opened, and notes how the file
    // was written; true when the file was still growing. Throws FileError.
    bool loadFile(Document &document, const QString &fullPath, Loading loading);
    // False when the file holds other bytes than the document last read or wrote and the user keeps them.
    // A file whose stamp changed but not its bytes gets its new stamp.
    bool confirmOverwriteChanged(Document &document, const QString &path);
    enum class Outcome { Close, Keep };
    // The question for a modified document and what follows the answer.
    Outcome settleModified(Document &document);
    // Settles every modified document in tab order; false as soon as one must stay.
    bool settleAllModified();

    shell::CommandRegistry &m_registry;
    Workspace &m_workspace;
    shell::Dialogs &m_dialogs;
    shell::Notices &m_notices;
    Opened m_opened;
    ReadDecoded m_readDecoded;
    BeforeWrite m_beforeWrite;
    // The save dialog's request as the next save finds it: what a use does not set stays from the previous one.
    shell::FileDialogRequest m_saveDialog;
};

}  // namespace qf::docs
