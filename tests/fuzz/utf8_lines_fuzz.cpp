// The UTF-8 checks and the line split and join of loading and saving, over arbitrary bytes. The checkers
// of the documents and of the charsets, and decoding unit by unit, must agree; line handling must give
// back the bytes it split.

#include "FuzzCheck.h"
#include "TextLines.h"
#include "Utf8.h"
#include "charsets/core/LegacyCharset.h"

#include <QByteArray>

#include <cstdint>
#include <string>

using namespace qf::docs;

namespace {

// CR LF and a lone CR become LF.
QByteArray withLfBreaks(QByteArrayView text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void checkUtf8(QByteArrayView bytes, unsigned char seed)
{
    const bool valid = isValidUtf8(bytes);

    // Fed in pieces, so that sequences straddle two of them.
    Utf8Validator pieces;
    const qsizetype step = seed % 7 + 1;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        pieces.feed(bytes.sliced(at, std::min(step, bytes.size() - at)));
    QF_FUZZ_CHECK(pieces.finish() == valid);

    using qf::charsets::Utf8Kind;
    const Utf8Kind kind = qf::charsets::ClassifyUtf8(std::string_view(bytes.data(), size_t(bytes.size())));
    QF_FUZZ_CHECK((kind != Utf8Kind::NotUtf8) == valid);
    bool high = false;
    for (const char c : bytes)
        high = high || static_cast<unsigned char>(c) >= 0x80;
    QF_FUZZ_CHECK((kind == Utf8Kind::Ascii) == !high);

    // Unit by unit: valid exactly when no unit is a raw byte, and the units encode back to the bytes.
    std::string again;
    bool anyRaw = false;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const Utf8Unit unit = decodeUtf8At(bytes, pos);
        QF_FUZZ_CHECK(unit.length >= 1 && unit.length <= 4 && pos + unit.length <= bytes.size());
        if (unit.value >= kRawByteBase) {
            QF_FUZZ_CHECK(unit.length == 1 && unit.value - kRawByteBase == static_cast<unsigned char>(bytes[pos]));
            anyRaw = true;
        } else {
            QF_FUZZ_CHECK(unit.value < 0xD800 || (unit.value > 0xDFFF && unit.value <= 0x10FFFF));
        }
        appendUtf8(again, unit.value);
        pos += unit.length;
    }
    QF_FUZZ_CHECK(anyRaw == !valid);
    QF_FUZZ_CHECK(QByteArrayView(again.data(), qsizetype(again.size())) == bytes);
}

void checkLines(QByteArrayView bytes)
{
    // Split, then join with each line followed by LF: the file in the form a save writes.
    QByteArray joined;
    for (const QByteArrayView line : splitFileLines(bytes)) {
        QF_FUZZ_CHECK(line.data() >= bytes.data() && line.data() + line.size() <= bytes.data() + bytes.size());
        QF_FUZZ_CHECK(!line.contains('\n') && !line.contains('\r'));
        joined += line;
        joined += '\n';
    }
    QByteArray canonical = withLfBreaks(bytes);
    if (!canonical.isEmpty() && !canonical.endsWith('\n'))
        canonical += '\n';
    QF_FUZZ_CHECK(joined == canonical);
    // A file already in that form comes back byte for byte.
    if (!bytes.contains('\r') && (bytes.isEmpty() || bytes.endsWith('\n')))
        QF_FUZZ_CHECK(joined == bytes);

    // Loading into an editor and saving gives the same file, except that a file of one empty line
    // loads as an empty document.
    const QByteArray editorText = editorTextFromFile(bytes.toByteArray());
    QF_FUZZ_CHECK(!editorText.contains('\r'));
    if (editorText.isEmpty()) {
        QF_FUZZ_CHECK(joined.isEmpty() || joined == "\n");
    } else {
        QF_FUZZ_CHECK(fileBytesFromEditorText(editorText) == joined);
        QF_FUZZ_CHECK(editorLineCount(editorText) == qsizetype(splitFileLines(bytes).size()));
    }

    // The bytes as an editor's text: saving and loading again gives the text back, breaks made LF.
    const QByteArray saved = fileBytesFromEditorText(bytes);
    QF_FUZZ_CHECK(editorTextFromFile(saved) == withLfBreaks(bytes));
    QF_FUZZ_CHECK(editorLineCount(bytes) == qsizetype(splitFileLines(saved).size()));
    QByteArray chunks;
    forEachFileChunk(bytes, [&chunks](QByteArrayView chunk) { chunks += chunk; });
    QF_FUZZ_CHECK(chunks == saved);

    const QByteArrayView body = withoutUtf8Bom(bytes);
    QF_FUZZ_CHECK(body == (bytes.startsWith(kUtf8Bom) ? bytes.sliced(3) : bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    checkUtf8(bytes, size > 0 ? data[0] : 0);
    checkLines(bytes);
    return 0;
}
