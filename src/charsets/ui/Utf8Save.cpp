/*
 * Decides, just before a document is written, whether its text or its declaration must change so
 * that the file comes out as consistent UTF-8. prepareWrite first tells apart text decoded from a
 * charset, valid UTF-8, and kept bytes that are not UTF-8. For kept bytes, it compares the text's
 * multi-byte sequences with those of the file on disk to find the typed ones, decodes the rest and
 * asks the user. Edits reach the editor before the write through replaceChangedSpan, while the bar
 * telling of them is put up by the plan's afterWrite callback.
 */
#include "charsets/ui/Utf8Save.h"

#include "charsets/core/DeclarationRewrite.h"
#include "charsets/ui/CharsetBar.h"

#include "Document.h"
#include "DocumentEditor.h"
#include "editor/EditorText.h"
#include "files/Errors.h"
#include "files/FileRead.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <unordered_map>

namespace qf::charsets {

namespace {

// The length of the valid multi-byte UTF-8 sequence at the start of `p` (strict: no overlong forms, no
// surrogates, nothing above U+10FFFF); 0 when none starts there.
std::size_t sequenceAt(const unsigned char *p, std::size_t left)
{
    // The bounds test comes first, so a sequence cut off by the end of the text fails here without
    // reading past it.
    const auto trail = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < left && p[i] >= low && p[i] <= high;
    };
    const unsigned char b = p[0];
    // ASCII bytes fall through to the final 0 as well, so callers step over them one at a time. C0
    // and C1 are left out because they could start nothing but overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF)
        return trail(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // The second byte carries the limits: E0 9F BF would be U+07FF, which fits in two bytes,
        // and ED A0 80 would be the surrogate U+D800.
        const bool second = b == 0xE0 ? trail(1, 0xA0) : b == 0xED ? trail(1, 0x80, 0x9F) : trail(1);
        return second && trail(2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // F0 8F BF BF would be U+FFFF, which fits in three bytes, and F4 90 80 80 would be
        // U+110000, past the last code point.
        const bool second = b == 0xF0 ? trail(1, 0x90) : b == 0xF4 ? trail(1, 0x80, 0x8F) : trail(1);
        return second && trail(2) && trail(3) ? 4 : 0;
    }
    return 0;
}

// Packs the bytes of a sequence into one number, first byte highest: E2 82 AC gives 0xE282AC. Four
// bytes are the most that fit. Sequences of different lengths cannot share a key, since the first
// byte fixes the length and is never zero.
std::uint32_t keyOf(const unsigned char *p, std::size_t length)
{
    std::uint32_t key = 0;
    for (std::size_t i = 0; i < length; ++i)
        key = key << 8 | p[i];
    return key;
}

// Calls `visit(offset, length, typed)` for each valid multi-byte sequence of `text`, in order.
template <typename Visit>
void forEachSequence(std::string_view text, std::string_view fileBytes, Visit visit)
{
    // Counts how often each sequence occurs in the file. The walk over the text then draws on
    // these counts, so position plays no part and text moved within the page still counts as the
    // file's own.
    std::unordered_map<std::uint32_t, std::size_t> inFile;
    const auto *f = reinterpret_cast<const unsigned char *>(fileBytes.data());
    for (std::size_t i = 0; i < fileBytes.size();) {
        const std::size_t length = sequenceAt(f + i, fileBytes.size() - i);
        if (length)
            ++inFile[keyOf(f + i, length)];
        i += length ? length : 1;
    }
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceAt(t + i, text.size() - i);
        if (!length) {
            ++i;
            continue;
        }
        // A sequence the file lacks gets a fresh count of zero here and so is typed. With C3 A9
        // once in the file and twice in the text, the first takes the count from 1 to 0 and the
        // second is reported as typed, whichever of them the user really entered.
        std::size_t &left = inFile[keyOf(t + i, length)];
        const bool typed = left == 0;
        if (!typed)
            --left;
        visit(i, length, typed);
        i += length;
    }
}

void removeBars(docs::Document &document, const char *name)
{
    if (!document.sheet)
        return;
    // findChildren returns a list of its own, so deleting the bars does not disturb the loop.
    for (QWidget *bar : document.sheet->findChildren<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        delete bar;
}

// The view points into the editor's text, so it must not be used once that text has been changed.
std::string_view textOf(const editor::DocumentEditor &editor)
{
    const QByteArrayView view = editor.textView();
    return {view.data(), std::size_t(view.size())};
}

}  // namespace

bool replaceChangedSpan(editor::DocumentEditor &editor, std::string_view text)
{
    const std::string_view old = textOf(editor);
    std::size_t begin = 0;
    while (begin < old.size() && begin < text.size() && old[begin] == text[begin])
        ++begin;
    std::size_t oldEnd = old.size(), newEnd = text.size();
    // Stopping at begin keeps the common end from overlapping the common start. From "aa" to
    // "aaa", begin is 2 and equals oldEnd, so the loop ends at once and one "a" is inserted at 2;
    // without the limit, the ends would pass begin and the lengths would go wrong.
    while (oldEnd > begin && newEnd > begin && old[oldEnd - 1] == text[newEnd - 1]) {
        --oldEnd;
        --newEnd;
    }
    // Both spans must be empty: an empty old span alone is an insertion, an empty new span alone a
    // deletion.
    if (begin == oldEnd && begin == newEnd)
        return false;
    // The replacement is copied first: `text` may be a view of the editor's own text.
    const std::string replacement(text.substr(begin, newEnd - begin));
    editor.beginUndoAction();
    editor::EditorText(editor).replace({long(begin), long(oldEnd)}, replacement);
    editor.endUndoAction();
    return true;
}

std::optional<std::string> declaredAsUtf8(std::string_view text, std::string_view fileName)
{
    std::string rewritten = rewriteDeclarationsToUtf8(text, PageScope::AnyEncoding);
    if (rewritten != text)
        return rewritten;
    const std::optional<MetaInsertion> insertion = utf8MetaInsertion(text, fileName);
    if (!insertion)
        return std::nullopt;
    // Here rewritten still equals text, so an offset worked out on text fits it too.
    rewritten.insert(insertion->at, insertion->text);
    return rewritten;
}

std::size_t typedUtf8Sequences(std::string_view text, std::string_view fileBytes)
{
    std::size_t typed = 0;
    forEachSequence(text, fileBytes, [&](std::size_t, std::size_t, bool isTyped) { typed += isTyped; });
    return typed;
}

MixedToUtf8 mixedToUtf8(std::string_view text, std::string_view fileBytes, ReadCharset charset)
{
    charset = westernWherePossible(charset);
    MixedToUtf8 out;
    out.text.reserve(text.size() * 2);
    // The kept bytes between two typed sequences are decoded as one run: a character of a multi-byte
    // encoding never spans a sequence the user typed between characters.
    const auto decodeRun = [&](std::size_t begin, std::size_t end) {
        // Once a run has failed, later ones are skipped, so the offset reported is that of the
        // first failure. Empty runs arise where typed sequences touch each other or an end of the
        // text.
        if (out.undecodable || begin == end)
            return;
        const std::string_view run = text.substr(begin, end - begin);
        if (const LegacyCharset *western = std::get_if<LegacyCharset>(&charset)) {
            out.text += decodeLegacyText(*western, run);
            return;
        }
        const AnyDecoding decoded = decodeAny(std::get<WebEncoding>(charset), run, 1);
        if (!decoded.clean()) {
            // The decoder counts from the start of the run, while the caller needs an offset in
            // the whole text: a run starting at 40 with a bad byte at 3 gives 43. If no offset is
            // given, the start of the run stands in.
            out.undecodable = begin + (decoded.invalidOffsets.empty() ? 0 : decoded.invalidOffsets.front());
            return;
        }
        out.text += decoded.text;
    };
    std::size_t runStart = 0;
    forEachSequence(text, fileBytes, [&](std::size_t at, std::size_t length, bool typed) {
        // A sequence the file already held stays in the run and is decoded as bytes of the
        // charset: C3 A9 kept in a Windows-1252 page becomes two characters, not one.
        if (!typed)
            return;
        decodeRun(runStart, at);
        out.text.append(text.substr(at, length));
        runStart = at + length;
    });
    // The bytes after the last typed sequence, or the whole text when nothing was typed.
    decodeRun(runStart, text.size());
    if (out.undecodable)
        out.text.clear();
    return out;
}

ReadCharset keptBytesCharset(std::string_view text, std::string_view fileBytes)
{
    // Typed sequences are cut out before the page is classified, so that their UTF-8 bytes do not
    // sway the judgement of the bytes around them.
    std::string kept;
    kept.reserve(text.size());
    std::size_t copied = 0;
    forEachSequence(text, fileBytes, [&](std::size_t at, std::size_t length, bool typed) {
        if (!typed)
            return;
        kept.append(text.substr(copied, at - copied));
        copied = at + length;
    });
    kept.append(text.substr(copied));
    const BarOffer offer = barOfferFor(classifyPage(kept, PageScope::AnyEncoding));
    // Any other kind of offer names no charset to reopen in, so Windows-1252 is the fallback.
    return offer.kind == BarOffer::Kind::Reopen ? offer.charset : ReadCharset(LegacyCharset::Windows1252);
}

Utf8SavedBar::Utf8SavedBar(docs::Document &document, const QString &text) : QWidget(document.sheet)
{
    setObjectName(QStringLiteral("Utf8SavedBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("lblUtf8SavedBar"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    auto *hide = new QPushButton(QCoreApplication::translate("Messages", "Hide"), this);
    hide->setObjectName(QStringLiteral("btnHideUtf8SavedBar"));
    connect(hide, &QPushButton::clicked, this, [this] {
        this->hide();
        // Deletion waits for the event loop, because this runs inside the clicked signal of a
        // button the bar owns.
        deleteLater();
    });
    layout->addWidget(hide);
}

namespace {

void announce(docs::Document &document, const QString &text)
{
    if (!document.sheet)
        return;
    removeBars(document, "Utf8SavedBar");
    auto *bar = new Utf8SavedBar(document, text);
    if (auto *layout = qobject_cast<QVBoxLayout *>(document.sheet->layout()))
        layout->insertWidget(0, bar);
    bar->show();
}

// The bytes the document was read from, when its file still holds them. A file gone, unreadable or
// rewritten by another program tells nothing of them: then every UTF-8 sequence of the text counts as
// typed.
QByteArray fileBytesOf(const docs::Document &document)
{
    // A local copy is handed over, so the document's own stamp stays as it was whatever the call
    // does with it.
    files::FileStamp stamp = document.stamp;
    if (!document.path || !files::stillHolds(*document.path, stamp))
        return {};
    try {
        return files::readWholeFile(*document.path);
    } catch (const files::CommandError &) {
        return {};
    }
}

}  // namespace

docs::FileCommands::WritePlan prepareWrite(docs::Document &document, shell::Dialogs &dialogs)
{
    editor::DocumentEditor &editor = *document.editor;
    const std::string fileName = document.caption.toStdString();
    docs::FileCommands::WritePlan plan;
    if (!document.legacyCharset.isEmpty()) {
        // Decoded from another charset: the file gets UTF-8, so its declaration must say UTF-8 too.
        const std::string_view text = textOf(editor);
        // Taken before the replacement below, which changes the text that this view points into.
        const bool declared = declaresPageCharset(text);
        const std::optional<std::string> fixed = declaredAsUtf8(text, fileName);
        // The bar is announced just when the text really changed, so a save that alters nothing
        // stays silent.
        if (fixed && replaceChangedSpan(editor, *fixed)) {
            const QString said =
                declared ? QCoreApplication::translate("Messages",
                                                       "The declaration now says UTF-8: the page is saved in UTF-8.")
                         : QCoreApplication::translate("Messages", "The page now declares UTF-8 (<meta "
                                                                   "charset=\"utf-8\">): it is saved in UTF-8.");
            // The message is copied into the callback but the document is held by reference, so it
            // must still exist when the plan's afterWrite runs.
            plan.afterWrite = [&document, said] { announce(document, said); };
        }
        return plan;
    }
    if (document.validUtf8) {
        // A file of ASCII alone declaring a legacy charset reads the same in both; letters typed into it make
        // it UTF-8, which its declaration must then say, or browsers would show each as two.
        // The declaration a browser goes by is looked at first: the rest reads the whole text, which saving
        // an ordinary page must not pay for.
        const std::string_view text = textOf(editor);
        const std::optional<Declaration> declaration = findDeclaration(text);
        const std::optional<WebEncoding> declared =
            declaration ? webEncodingForLabel(declaration->label) : std::nullopt;
        if (!declared || *declared == WebEncoding::Utf8 || *declared == WebEncoding::Replacement ||
            classifyUtf8(text) != Utf8Kind::Utf8)
            return plan;
        std::string fixed = rewriteDeclarationsToUtf8(text, PageScope::AnyEncoding);
        if (fixed == text)
            return plan;
        const QByteArray file = fileBytesOf(document);
        // Empty bytes also mean the file could not be read or has changed. Nothing then shows that
        // it was pure ASCII, so the declaration is left alone.
        if (file.isEmpty() ||
            classifyUtf8(std::string_view(file.constData(), std::size_t(file.size()))) != Utf8Kind::Ascii)
            return plan;
        replaceChangedSpan(editor, fixed);
        const QString said = QCoreApplication::translate(
            "Messages", "The page now holds letters beyond ASCII, saved in UTF-8: its declaration now says UTF-8.");
        plan.afterWrite = [&document, said] { announce(document, said); };
        return plan;
    }
    // Kept as bytes that are not UTF-8: written back as they are, unless UTF-8 was typed among them.
    const QByteArray file = fileBytesOf(document);
    const std::string_view fileBytes(file.constData(), std::size_t(file.size()));
    const std::string_view text = textOf(editor);
    if (typedUtf8Sequences(text, fileBytes) == 0)
        return plan;
    const ReadCharset charset = keptBytesCharset(text, fileBytes);
    const QString name = readCharsetName(charset);
    const MixedToUtf8 converted = mixedToUtf8(text, fileBytes, charset);
    // Tested before the question, so the user is not offered a conversion that cannot be done. The
    // editor has not been touched up to this point.
    if (converted.undecodable) {
        dialogs.messageBox(QCoreApplication::translate(
                               "Messages", "%1 is written in %2 but now also holds characters typed in UTF-8, and its "
                                           "byte at offset %3 is no character in %2: it cannot be converted to UTF-8 "
                                           "without losing that byte, nor saved mixing two encodings. Nothing was "
                                           "saved. Remove the characters typed, or reopen the page in its charset "
                                           "(File > Reopen with charset) and type them again.")
                               .arg(document.caption, name)
                               .arg(qulonglong(*converted.undecodable)),
                           shell::Dialogs::Icon::Warning);
        plan.write = false;
        return plan;
    }
    if (dialogs.question(QCoreApplication::translate(
                             "Messages", "%1 is written in %2 but now holds characters typed in UTF-8: saved as it is, "
                                         "it would mix two encodings. Save it in UTF-8? Its text is converted from %2, "
                                         "what was typed is kept, and its declaration is made to say UTF-8 (one undo "
                                         "step). No or Cancel saves nothing.")
                             .arg(document.caption, name)) != shell::Dialogs::Button::Yes) {
        plan.write = false;
        return plan;
    }
    // Decoding and declaration go in as one replacement, which makes them a single undo step. When
    // there is no declaration to change, the converted text is used as it is.
    replaceChangedSpan(editor, declaredAsUtf8(converted.text, fileName).value_or(converted.text));
    // Later saves now take the valid UTF-8 branch above instead of comparing with the file and
    // asking again.
    document.validUtf8 = true;
    // The bar offering to reopen the kept bytes speaks of a text that is no longer there.
    removeBars(document, "CharsetBar");
    const QString said =
        QCoreApplication::translate("Messages", "The page is saved in UTF-8, converted from %1, and declares UTF-8.")
            .arg(name);
    plan.afterWrite = [&document, said] { announce(document, said); };
    return plan;
}

}  // namespace qf::charsets
