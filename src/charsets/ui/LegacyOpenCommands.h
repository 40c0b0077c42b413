#pragma once
// The Tools-menu commands that open one page written in a legacy charset into a new document tab,
// decoded to UTF-8. The text is shown as it was read: its charset declaration is not rewritten.

#include "charsets/core/AnyCharset.h"
#include "charsets/core/LegacyCharset.h"
#include "shell/core/CommandId.h"
#include "shell/ui/Dialogs.h"

#include "Workspace.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <variant>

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

// A charset a page is read in: one of the three Western charsets, read by their own decoders (every byte
// a character; ISO-8859-1 with its controls at 0x80-0x9F), or any other encoding browsers know.
using ReadCharset = std::variant<LegacyCharset, WebEncoding>;
// Windows-1252 and ISO-8859-15 named as web encodings are the Western charsets of the same name.
ReadCharset westernWherePossible(ReadCharset charset);
// "windows-1252", "iso-8859-1", "shift_jis", "utf-16le", ...: what Document::legacyCharset holds.
QString readCharsetName(ReadCharset charset);
// The charset such a name stands for: the Western charsets by their names first, then any label browsers
// know (a recovery copy of an older run may hold one); nothing for a name neither knows.
std::optional<ReadCharset> readCharsetNamed(const QString &name);

// Fills `document`'s editor with the file at `path` decoded from `charset`, as readLegacyInto does (which
// it is, for the Western charsets). A file whose bytes are not all text in the encoding is not shown with
// replacement characters: CommandError says which byte is not, and the document stays as it was; so it
// does when the system has no converter for the encoding. Throws FileError when the file cannot be read.
void readCharsetInto(docs::Document &document, ReadCharset charset, const QString &path);

// Asks for a file and opens it decoded from `charset` in a new, active tab whose directory is recorded.
// A cancelled dialog does nothing. A file that cannot be read throws files::CommandError
// ("Unable to open file ...") and leaves no tab behind.
void openLegacyFile(docs::Workspace &workspace, shell::Dialogs &dialogs, LegacyCharset charset);

}  // namespace qf::charsets
