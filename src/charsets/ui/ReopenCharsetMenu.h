#pragma once
// File > Reopen with charset: the active document's file read again, decoded from an encoding the user
// picks among every one browsers know (UTF-8 first, the others grouped by script).

#include "charsets/core/AnyCharset.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/Notices.h"
#include "shell/ui/Dialogs.h"

#include <QString>

#include <functional>
#include <span>

class QMenu;
class QWidget;

namespace qf::docs {
class FileCommands;
class Workspace;
struct Document;
}  // namespace qf::docs

namespace qf::charsets {

// A submenu of the encodings of one script or region.
struct EncodingGroup {
    const char *name;   // object name of its submenu
    const char *title;  // its caption, translated in the "TForm1" context
    std::span<const WebEncoding> encodings;
};
// Every group, in menu order; with UTF-8 (shown first, on its own) they hold every encoding of
// allWebEncodings() but Replacement and x-user-defined, once.
std::span<const EncodingGroup> reopenEncodingGroups();

// The object name of an encoding's menu item: "ReopenAs_windows-1251", "ReopenAs_utf-8".
QString reopenItemName(WebEncoding encoding);

// Reads `document`'s file again decoded from `encoding`, as the menu item does: a modified document asks
// first (No or Cancel keeps its text), UTF-8 reads the file as Open reads it, any other encoding as
// readCharsetInto does (a file that is not all text in it is refused, the text kept). The caret keeps its
// line and column where they still exist; the bars that spoke of the text as it was go. Nothing for a
// document without a file. Throws CommandError (FileError) when the file cannot be read.
// `notices` hears that the document was read again.
void reopenWithCharset(docs::Document &document, WebEncoding encoding, docs::FileCommands &files,
                       shell::Dialogs &dialogs, shell::Notices &notices);

// Builds the submenu over `parent` (the File menu) and registers the command its items run
// (command::ReopenCharsetClick, whose sender is the item): it reopens the active document.
QMenu *buildReopenCharsetMenu(QWidget *parent, shell::CommandRegistry &registry, docs::Workspace &workspace,
                              docs::FileCommands &files, shell::Dialogs &dialogs, shell::Notices &notices);

}  // namespace qf::charsets
