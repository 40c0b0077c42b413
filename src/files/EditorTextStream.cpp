#include "files/EditorTextStream.h"

#include "files/TextLines.h"

#include <cstring>
#include <utility>

namespace qf::files {

EditorTextStream::EditorTextStream(bool dropByteOrderMark, Sink sink)
    : m_sink(std::move(sink)), m_checkBom(dropByteOrderMark)
{
}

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
    // A break at the very end ends the last line rather than starting a new one.
    m_heldBreak = false;
}

void EditorTextStream::convert(QByteArrayView block)
{
    const bool lfEndsCr = std::exchange(m_afterCr, false);
    if (lfEndsCr && !block.isEmpty() && block.front() == '\n')
        block = block.sliced(1);
    if (block.isEmpty())
        return;
    m_afterCr = block.back() == '\r';

    const char *p = block.data();
    const char *end = p + block.size();
    const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
    if (!cr) {
        emitText(block);
        return;
    }
    m_buffer.resize(block.size());
    char *out = m_buffer.data();
    while (cr) {
        std::memcpy(out, p, size_t(cr - p));
        out += cr - p;
        *out++ = '\n';
        p = cr + 1;
        if (p < end && *p == '\n')
            ++p;
        cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
    }
    std::memcpy(out, p, size_t(end - p));
    out += end - p;
    emitText(QByteArrayView(m_buffer.constData(), out - m_buffer.constData()));
}

void EditorTextStream::emitText(QByteArrayView text)
{
    if (text.isEmpty())
        return;
    if (m_heldBreak) {
        m_heldBreak = false;
        m_sink(QByteArrayView("\n", 1));
        ++m_size;
    }
    if (text.back() == '\n') {
        m_heldBreak = true;
        text.chop(1);
    }
    if (!text.isEmpty()) {
        m_sink(text);
        m_size += text.size();
    }
}

}  // namespace qf::files
