#pragma once
// What saving writes when a document's text is not simply its file's bytes: a page decoded from another
// charset, or one kept as bytes that are not UTF-8 and then typed into. The editor holds UTF-8 (or the
// kept bytes), so the file written is UTF-8, and its declaration is made to say so first; a page whose
// kept bytes now sit beside typed UTF-8 is never written as it is, since no charset reads that mix.

#include "charsets/ui/LegacyOpenCommands.h"

#include "FileCommands.h"
#include "shell/ui/Dialogs.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qf::editor {
class DocumentEditor;
}
namespace qf::docs {
struct Document;
}

namespace qf::charsets {

// Makes the editor's text `text` by replacing only the span that differs, in one undo step, so the caret
// and the rest stay put. False when nothing differs (no undo step then).
bool replaceChangedSpan(editor::DocumentEditor &editor, std::string_view text);

// The text with every declaration of a legacy charset made to say UTF-8 (any encoding browsers know), or,
// for an HTML page that declares nothing, with <meta charset="utf-8"> after its <head> start tag (or its
// doctype). Nothing when it already says UTF-8 or is no page to declare in. `fileName` tells XHTML and
// style sheets apart.
std::optional<std::string> declaredAsUtf8(std::string_view text, std::string_view fileName);

// Kept bytes that are not UTF-8 beside UTF-8 typed among them: the whole text in UTF-8.
struct MixedToUtf8 {
    std::string text;                        // the kept bytes decoded, the typed sequences as they are
    std::optional<std::size_t> undecodable;  // the offset in the text of a kept byte that is no character
                                             // in the charset (text is then of no use)
};
// How many of the valid multi-byte UTF-8 sequences of `text` its file did not hold: a sequence counts as
// typed once the file's sequences of the same bytes are used up, in text order. Zero: the text mixes
// nothing the file did not already hold.
std::size_t typedUtf8Sequences(std::string_view text, std::string_view fileBytes);
// Decodes `text` from `charset` but for the sequences typedUtf8Sequences counts, which stay as they are.
MixedToUtf8 mixedToUtf8(std::string_view text, std::string_view fileBytes, ReadCharset charset);

// The charset the kept bytes of `text` are judged to be in (the one the charset bar offers), the typed
// sequences left out of the judgement.
ReadCharset keptBytesCharset(std::string_view text, std::string_view fileBytes);

// The bar put above a document's editor once it was saved in UTF-8 with its declaration changed; it
// replaces an earlier one of its kind.
class Utf8SavedBar : public QWidget {
public:
    Utf8SavedBar(docs::Document &document, const QString &text);
};

// FileCommands' before-write hook. A document decoded from a charset has its declaration made to say
// UTF-8 (declaredAsUtf8) in one undo step before it is written, and a bar says so once it is. A document
// kept as bytes that are not UTF-8 and now holding typed UTF-8 sequences is first asked about: Yes
// converts the whole page to UTF-8 from the charset its bytes are in and corrects its declaration, in one
// undo step, and it is written as an ordinary UTF-8 document; No or Cancel writes nothing. A page that
// cannot be converted without losing a byte is not written either, and a message says why. A document
// read from a file of ASCII alone that declares a legacy charset, into which letters beyond ASCII were
// typed, has its declaration made to say UTF-8 the same way (the file had nothing to tell the two apart).
// A document whose file already held UTF-8 beside a legacy declaration is written as the user left it
// (the charset bar offered the correction when it was opened).
docs::FileCommands::WritePlan prepareWrite(docs::Document &document, shell::Dialogs &dialogs);

}  // namespace qf::charsets
