// Find over arbitrary bytes. Byte 0 holds the options (bit 0 match case, bit 1 whole word), byte 1 the
// needle's length in bytes (its UTF-8 is decoded as the find field would hold it), byte 2 where the
// search starts; the rest is the document.

#include "FuzzCheck.h"
#include "TextSearch.h"
#include "files/Utf8.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

using namespace qf::docs;
using qf::files::isValidUtf8;

namespace {

unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every byte offset where `needle` occurs, comparing bytes exactly or, for ASCII, ignoring case.
std::vector<qsizetype> occurrences(QByteArrayView text, QByteArrayView needle, bool matchCase)
{
    std::vector<qsizetype> starts;
    for (qsizetype at = 0; at + needle.size() <= text.size(); ++at) {
        bool same = true;
        for (qsizetype i = 0; same && i < needle.size(); ++i) {
            const auto a = static_cast<unsigned char>(text[at + i]);
            const auto b = static_cast<unsigned char>(needle[i]);
            same = matchCase ? a == b : lowerAscii(a) == lowerAscii(b);
        }
        if (same)
            starts.push_back(at);
    }
    return starts;
}

// A hit lies inside the text, covers whole characters and holds the needle.
void checkHit(QByteArrayView text, const QString &needle, const QByteArray &needleUtf8, bool matchCase, TextRange hit)
{
    QF_FUZZ_CHECK(0 <= hit.start && hit.start < hit.end && hit.end <= text.size());
    const QByteArrayView bytes = text.sliced(hit.start, hit.end - hit.start);
    if (matchCase) {
        QF_FUZZ_CHECK(bytes == needleUtf8);
        return;
    }
    QF_FUZZ_CHECK(isValidUtf8(bytes));
    QF_FUZZ_CHECK(QString::fromUtf8(bytes).toLower().contains(needle.toLower()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const SearchOptions options{(data[0] & 1) != 0, (data[0] & 2) != 0};
    const qsizetype needleSize = std::min<qsizetype>(data[1] % 32, qsizetype(size) - 3);
    const QByteArrayView needleBytes(data + 3, needleSize);
    const QByteArrayView text(data + 3 + needleSize, qsizetype(size) - 3 - needleSize);
    const qsizetype from = std::min<qsizetype>(data[2], text.size());

    const QString needle = QString::fromUtf8(needleBytes);
    const QByteArray needleUtf8 = needle.toUtf8();
    const TextSearch search(needle, options);
    QF_FUZZ_CHECK(search.isEmpty() == needle.isEmpty());

    const std::optional<TextRange> forward = search.findForward(text, from);
    if (forward) {
        QF_FUZZ_CHECK(forward->start >= from);
        checkHit(text, needle, needleUtf8, options.matchCase, *forward);
    }
    const std::optional<TextRange> backward = search.findBackward(text, from);
    if (backward) {
        QF_FUZZ_CHECK(backward->end <= from);
        checkHit(text, needle, needleUtf8, options.matchCase, *backward);
    }
    // Searching the whole text either way finds something or nothing alike.
    QF_FUZZ_CHECK(search.findForward(text, 0).has_value() == search.findBackward(text, text.size()).has_value());

    // Where plain byte comparison is the answer, the first and the last occurrence must be the ones found.
    if (!needle.isEmpty() && !options.wholeWord && (options.matchCase || (isAscii(needleBytes) && isAscii(text)))) {
        const std::vector<qsizetype> starts = occurrences(text, needleUtf8, options.matchCase);
        const auto first = std::find_if(starts.begin(), starts.end(), [&](qsizetype s) { return s >= from; });
        QF_FUZZ_CHECK(forward.has_value() == (first != starts.end()));
        if (forward)
            QF_FUZZ_CHECK(forward->start == *first);
        const auto last =
            std::find_if(starts.rbegin(), starts.rend(), [&](qsizetype s) { return s + needleUtf8.size() <= from; });
        QF_FUZZ_CHECK(backward.has_value() == (last != starts.rend()));
        if (backward)
            QF_FUZZ_CHECK(backward->start == *last);
    }
    return 0;
}
