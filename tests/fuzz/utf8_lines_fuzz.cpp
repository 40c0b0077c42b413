// The UTF-8 checks and the line split and join of loading and saving, over arbitrary bytes. The checkers
// of the documents and of the charsets, and decoding unit by unit, must agree; line handling must give
// back the bytes it split.

#include "FuzzCheck.h"
#include "charsets/core/LegacyCharset.h"
#include "files/EditorTextStream.h"
#include "files/TextLines.h"
#include "files/Utf8.h"

#include <QByteArray>

#include <cstdint>
#include <string>

using namespace qf::files;

namespace {

void checkUtf8(QByteArrayView bytes, unsigned char seed)
{
    const bool valid = isValidUtf8(bytes);

    // Fed in pieces, so that sequences straddle two of them.
    Utf8Validator pieces;
    const qsizetype step = seed % 7 + 1;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        pieces.feed(bytes.sliced(at, std::min(step, bytes.size() - at)));
    QF_FUZZ_CHECK(pieces.finish() == valid);

    // Unit by unit: valid exactly when no unit is a raw byte, and the units encode back to the bytes.
    std::string again;
    bool anyRaw = false;
    bool anyMultiByte = false;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const Utf8Unit unit = decodeUtf8At(bytes, pos);
        QF_FUZZ_CHECK(unit.length >= 1 && unit.length <= 4 && pos + unit.length <= bytes.size());
        if (unit.value >= kRawByteBase) {
            QF_FUZZ_CHECK(unit.length == 1 && unit.value - kRawByteBase == static_cast<unsigned char>(bytes[pos]));
            anyRaw = true;
        } else {
            QF_FUZZ_CHECK(unit.value < 0xD800 || (unit.value > 0xDFFF && unit.value <= 0x10FFFF));
            anyMultiByte = anyMultiByte || unit.length > 1;
        }
        appendUtf8(again, unit.value);
        pos += unit.length;
    }
    QF_FUZZ_CHECK(anyRaw == !valid);
    QF_FUZZ_CHECK(QByteArrayView(again.data(), qsizetype(again.size())) == bytes);

    // The charsets' classifier: valid text is ASCII or UTF-8; invalid text is mixed when it also holds a
    // valid multi-byte sequence, otherwise not UTF-8 at all.
    using qf::charsets::Utf8Kind;
    bool high = false;
    for (const char c : bytes)
        high = high || static_cast<unsigned char>(c) >= 0x80;
    const Utf8Kind expected = !high          ? Utf8Kind::Ascii
                              : valid        ? Utf8Kind::Utf8
                              : anyMultiByte ? Utf8Kind::Mixed
                                             : Utf8Kind::NotUtf8;
    const Utf8Kind kind = qf::charsets::classifyUtf8(std::string_view(bytes.data(), size_t(bytes.size())));
    QF_FUZZ_CHECK(kind == expected);
}

void checkLines(QByteArrayView bytes, unsigned char seed)
{
    // Split, then join with each line followed by LF: the file with every break made LF.
    QByteArray joined;
    for (const QByteArrayView line : splitFileLines(bytes)) {
        QF_FUZZ_CHECK(line.data() >= bytes.data() && line.data() + line.size() <= bytes.data() + bytes.size());
        QF_FUZZ_CHECK(!line.contains('\n') && !line.contains('\r'));
        joined += line;
        joined += '\n';
    }
    QByteArray canonical = withLfBreaks(bytes.toByteArray());
    QF_FUZZ_CHECK(!canonical.contains('\r'));
    if (!canonical.isEmpty() && !canonical.endsWith('\n'))
        canonical += '\n';
    QF_FUZZ_CHECK(joined == canonical);
    // A file already in that form comes back byte for byte.
    if (!bytes.contains('\r') && (bytes.isEmpty() || bytes.endsWith('\n')))
        QF_FUZZ_CHECK(joined == bytes);

    // The text made of a file: its lines joined by LF, without a final break.
    const QByteArray editorText = editorTextFromFile(bytes.toByteArray());
    QF_FUZZ_CHECK(editorText == (joined.isEmpty() ? joined : joined.chopped(1)));

    // Streamed in pieces as a document loads: the text plus the break held back at the end is the file,
    // every break as the file spells it (less a byte-order mark when asked to drop it).
    for (const bool dropBom : {false, true}) {
        QByteArray text;
        EditorTextStream stream(dropBom, [&text](QByteArrayView piece) { text += piece; });
        const qsizetype step = seed % 13 + 1;
        for (qsizetype at = 0; at < bytes.size(); at += step)
            stream.add(bytes.sliced(at, std::min(step, bytes.size() - at)));
        stream.finish();
        QF_FUZZ_CHECK(stream.size() == text.size());
        QF_FUZZ_CHECK(stream.isValidUtf8() == isValidUtf8(bytes));
        QF_FUZZ_CHECK(!stream.droppedByteOrderMark() || (dropBom && bytes.startsWith(kUtf8Bom)));
        if (const std::optional<LineBreak> last = stream.lineBreaks().final)
            text += lineBreakBytes(*last);
        QF_FUZZ_CHECK(text == (stream.droppedByteOrderMark() ? bytes.sliced(3) : bytes));
    }

    const QByteArrayView body = withoutUtf8Bom(bytes);
    QF_FUZZ_CHECK(body == (bytes.startsWith(kUtf8Bom) ? bytes.sliced(3) : bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    checkUtf8(bytes, size > 0 ? data[0] : 0);
    checkLines(bytes, size > 0 ? data[size - 1] : 0);
    return 0;
}
