#pragma once
// One open document: what it is, where it lives and how its file was written, with the editor that shows
// it. The workspace owns one per tab; commands ask it for the active one.

#include "files/DocumentKind.h"
#include "files/FileRead.h"
#include "files/TextLines.h"

#include <QString>
#include <optional>

class QWidget;

namespace qf::editor {
class DocumentEditor;
}

namespace qf::docs {

struct Document {
    // The file name shown on the tab and in the window caption; the directory map is keyed by it.
    QString caption;
    // The file it was read from or last saved to; none for a document that was never on disk.
    std::optional<QString> path;
    // The kind its colouring follows; none for a document coloured plainly or not at all.
    std::optional<files::DocumentKind> kind;

    // How the file was written when last read, so that saving gives the same form back.
    files::LineBreaks lineBreaks;
    bool byteOrderMark = false;  // the file began with a UTF-8 byte-order mark
    // Read byte for byte (a drop): a byte-order mark stays in the text, and a reload reads the file so again.
    bool readAsIs = false;
    bool validUtf8 = true;  // every byte of the file was valid UTF-8
    // The charset the file was decoded from, by the name browsers give it ("windows-1252", "shift_jis", ...,
    // and "iso-8859-1" for that charset's own decoding); empty when read as UTF-8, and once saved (the file
    // then holds the editor's UTF-8).
    QString legacyCharset;
    // The file as last read or written: which file, its size and times, and the hash of its bytes.
    files::FileStamp stamp;
    // The file last read or written held one empty line, a lone break: an empty text stands for that line and
    // saves as its break. Otherwise an empty text has no line and saves as an empty file.
    bool oneEmptyLine = false;

    QWidget *sheet = nullptr;                  // the tab page
    editor::DocumentEditor *editor = nullptr;  // owned by the tab page
};

}  // namespace qf::docs
