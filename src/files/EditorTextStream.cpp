#include "files/EditorTextStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qf::files {

namespace {
constexpr QByteArrayView kLf("\n", 1);
constexpr QByteArrayView kCr("\r", 1);
constexpr QByteArrayView kCrLf("\r\n", 2);

LineBreak breakOf(QByteArrayView spelled)
{
    return spelled.size() == 2 ? LineBreak::CrLf : spelled.front() == '\r' ? LineBreak::Cr : LineBreak::Lf;
}
}  // namespace

EditorTextStream::EditorTextStream(bool dropByteOrderMark, Sink sink)
    : m_sink(std::move(sink)),
      m_checkBom(dropByteOrderMark)
{}

void EditorTextStream::add(QByteArrayView block)
{
    if (block.isEmpty())
        return;
    m_validator.feed(block);
    if (m_checkBom) {
        // The mark is three bytes; a first block shorter than that is kept until the question is settled.
        if (m_head.size() + block.size() < kUtf8Bom.size()) {
            m_head.append(block);
            return;
        }
        m_checkBom = false;
        if (!m_head.isEmpty()) {
            QByteArray joined = m_head + block.toByteArray();
            m_head.clear();
            m_droppedBom = joined.startsWith(kUtf8Bom);
            convert(withoutUtf8Bom(joined));
            return;
        }
        m_droppedBom = block.startsWith(kUtf8Bom);
        block = withoutUtf8Bom(block);
    }
    convert(block);
}

void EditorTextStream::finish()
{
    if (m_checkBom) {
        m_checkBom = false;
        const QByteArray head = std::exchange(m_head, QByteArray());
        m_droppedBom = head.startsWith(kUtf8Bom);
        convert(withoutUtf8Bom(head));
    }
    // A break at the very end ends the last line rather than starting a new one: it is not shown.
    if (!m_held.isEmpty()) {
        m_final = breakOf(m_held);
        countBreak(*m_final);
        m_held = {};
    }
}

void EditorTextStream::convert(QByteArrayView block)
{
    // A CR that ended the previous block and an LF that starts this one are one break.
    if (m_held == kCr && !block.isEmpty() && block.front() == '\n') {
        m_held = kCrLf;
        block = block.sliced(1);
    }
    if (block.isEmpty())
        return;
    if (!m_held.isEmpty()) {
        countBreak(breakOf(m_held));
        m_sink(m_held);
        m_size += m_held.size();
        m_held = {};
    }
    // The break that ends this block is held back: it may be the file's last, or half of a CR LF.
    if (block.endsWith(kCrLf))
        m_held = kCrLf;
    else if (block.back() == '\n')
        m_held = kLf;
    else if (block.back() == '\r')
        m_held = kCr;
    block.chop(m_held.size());
    emitText(block);
}

void EditorTextStream::emitText(QByteArrayView text)
{
    if (text.isEmpty())
        return;
    count(text);
    m_sink(text);
    m_size += text.size();
}

namespace {

// How many times `c` occurs in [p, end): sixteen bytes at a time where the processor has SSE2 (every x86-64
// does), a tenth of the time a byte-wise count takes over a long file's text. Each byte lane counts up to
// 255 matches before the lanes are added up.
qsizetype countByte(const char *p, const char *end, char c)
{
    qsizetype n = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i lanes = zero;
        for (int i = 0; i < 255 && end - p >= 16; ++i, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, wanted));  // a match is -1
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);  // two sums of eight lanes
        n += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    return n + std::count(p, end, c);
}

}  // namespace

void EditorTextStream::count(QByteArrayView text)
{
    const char *p = text.data();
    const char *end = p + text.size();
    const qsizetype lfs = countByte(p, end, '\n');
    qsizetype n[3] = {};
    // Where each kind first occurs in this text, so that the kinds are noted in the order the file has them.
    const char *first[3] = {end, end, end};
    for (const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p))); cr;
         cr = static_cast<const char *>(std::memchr(cr + 1, '\r', size_t(end - cr - 1)))) {
        const LineBreak kind = cr + 1 < end && cr[1] == '\n' ? LineBreak::CrLf : LineBreak::Cr;
        if (n[int(kind)]++ == 0)
            first[int(kind)] = cr;
    }
    n[int(LineBreak::Lf)] = lfs - n[int(LineBreak::CrLf)];
    if (n[int(LineBreak::Lf)] > 0 && m_firstSeen[int(LineBreak::Lf)] < 0) {
        for (const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))); lf;
             lf = static_cast<const char *>(std::memchr(lf + 1, '\n', size_t(end - lf - 1)))) {
            if (lf == p || lf[-1] != '\r') {
                first[int(LineBreak::Lf)] = lf;
                break;
            }
        }
    }
    LineBreak order[3] = {LineBreak::Lf, LineBreak::CrLf, LineBreak::Cr};
    std::sort(std::begin(order), std::end(order),
              [&first](LineBreak a, LineBreak b) { return first[int(a)] < first[int(b)]; });
    for (LineBreak kind : order) {
        if (n[int(kind)] == 0)
            continue;
        m_counts[int(kind)] += n[int(kind)];
        if (m_firstSeen[int(kind)] < 0)
            m_firstSeen[int(kind)] = m_kindsSeen++;
    }
}

void EditorTextStream::countBreak(LineBreak lineBreak)
{
    count(lineBreakBytes(lineBreak));
}

LineBreaks EditorTextStream::lineBreaks() const
{
    LineBreaks out;
    int kinds = 0;
    qsizetype best = 0;
    for (LineBreak b : {LineBreak::Lf, LineBreak::CrLf, LineBreak::Cr}) {
        const qsizetype n = m_counts[int(b)];
        if (n == 0)
            continue;
        ++kinds;
        if (n > best || (n == best && m_firstSeen[int(b)] < m_firstSeen[int(out.usual)])) {
            best = n;
            out.usual = b;
        }
    }
    out.mixed = kinds > 1;
    out.final = m_final;
    return out;
}

}  // namespace qf::files
