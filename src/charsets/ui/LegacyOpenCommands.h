#pragma once
// The Tools-menu commands that open one page written in a legacy charset into a new document tab,
// decoded to UTF-8. The text is shown as it was read: its charset declaration is not rewritten.

#include "charsets/core/LegacyCharset.h"
#include "shell/core/CommandId.h"
#include "shell/ui/Dialogs.h"

#include "Workspace.h"

#include <QStringView>
#include <array>

namespace qf::editor {
class Highlighters;
}

namespace qf::charsets {

struct LegacyOpenCommand {
    LegacyCharset charset;
    const char *menuItem;      // the Tools-menu item's object name
    shell::CommandId command;  // what its click runs
};

const std::array<LegacyOpenCommand, 3> &legacyOpenCommands();

inline constexpr const char *kLegacyOpenFilter = "HTML Files|*.html;*.htm|All Files|*.*";

// ".html" and ".htm" (ASCII case ignored) are coloured as HTML; anything else, no extension included,
// gets the plain highlighter.
docs::Workspace::Colouring legacyColouring(const editor::Highlighters &highlighters, QStringView path);

// Fills `document`'s editor with the file at `path` decoded from `charset` (each line keeps its own
// break) and records how it was read: valid UTF-8 from now on, no byte-order mark, the charset's name in
// `legacyCharset`, the file's stamp. Throws FileError when the file cannot be read; the editor is then
// left as it was.
void readLegacyInto(docs::Document &document, LegacyCharset charset, const QString &path);

// Asks for a file and opens it decoded from `charset` in a new, active tab whose directory is recorded.
// A cancelled dialog does nothing. A file that cannot be read throws files::CommandError
// ("Unable to open file ...") and leaves no tab behind.
void openLegacyFile(docs::Workspace &workspace, shell::Dialogs &dialogs, LegacyCharset charset);

}  // namespace qf::charsets
