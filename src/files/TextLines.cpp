/*
 * Cuts raw file bytes into lines or rewrites them with LF breaks only, counting CR LF as a single
 * break in both cases. Splitting hands out views into the caller's bytes; the rewriting functions
 * build a new array only when a CR is present, and the editor's text is that result less one final
 * break.
 */
#include "files/TextLines.h"

#include <cstring>
#include <utility>

namespace qf::files {

namespace {
// Appends `text` to `out` with every CR LF and lone CR turned into LF, copying the runs between CRs whole.
void appendWithLfBreaks(QByteArray &out, QByteArrayView text)
{
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        if (!cr) {
            out.append(p, end - p);
            return;
        }
        out.append(p, cr - p);
        out.append('\n');
        p = cr + 1;
        // Only an LF directly after the CR belongs to it: "a\r\r\nb" becomes "a\n\nb".
        if (p < end && *p == '\n')
            ++p;
    }
}
}  // namespace

std::vector<QByteArrayView> splitFileLines(QByteArrayView bytes)
{
    std::vector<QByteArrayView> lines;
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    const char *start = p;
    while (p < end) {
        if (*p == '\n' || *p == '\r') {
            lines.emplace_back(start, p - start);
            // The bound is tested first, so that a CR as the last byte causes no read past the
            // end.
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            ++p;
            start = p;
        } else {
            ++p;
        }
    }
    // Bytes are left here only when the last line has no break: "a\n\nb" gives "a", "" and "b",
    // while "a\n" gives just "a".
    if (start < end)
        lines.emplace_back(start, end - start);
    return lines;
}

QByteArray withLfBreaks(QByteArray bytes)
{
    if (std::memchr(bytes.constData(), '\r', size_t(bytes.size())) == nullptr)
        return bytes;
    QByteArray out;
    out.reserve(bytes.size());
    appendWithLfBreaks(out, bytes);
    return out;
}

QByteArray editorTextFromFile(QByteArray bytes)
{
    // Breaks are converted first, so that a final CR or CR LF is chopped as one byte too.
    QByteArray out = withLfBreaks(std::move(bytes));
    // The final break ends the last line rather than starting a new one.
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

QByteArrayView lineBreakBytes(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::CrLf:
        return QByteArrayView("\r\n", 2);
    case LineBreak::Cr:
        return QByteArrayView("\r", 1);
    case LineBreak::Lf:
        break;
    }
    return QByteArrayView("\n", 1);
}

QByteArrayView withoutUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(kUtf8Bom) ? bytes.sliced(kUtf8Bom.size()) : bytes;
}

}  // namespace qf::files
