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
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            ++p;
            start = p;
        } else {
            ++p;
        }
    }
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

qsizetype editorLineCount(QByteArrayView text)
{
    if (text.isEmpty())
        return 0;
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++breaks;
        } else if (c == '\r') {
            ++breaks;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    return breaks + 1;
}

QByteArray fileBytesFromEditorText(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.isEmpty() ? 0 : text.size() + 1);
    forEachFileChunk(text, [&out](QByteArrayView chunk) { out.append(chunk); });
    return out;
}

void forEachFileChunk(QByteArrayView text, const std::function<void(QByteArrayView chunk)> &out)
{
    if (text.isEmpty())
        return;
    static constexpr QByteArrayView lf("\n", 1);
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        if (!cr) {
            out(QByteArrayView(p, end - p));
            break;
        }
        if (cr > p)
            out(QByteArrayView(p, cr - p));
        out(lf);
        p = cr + 1;
        if (p < end && *p == '\n')
            ++p;
    }
    out(lf);
}

}  // namespace qf::files
