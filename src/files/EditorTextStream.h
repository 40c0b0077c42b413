#pragma once
// Turns a file's bytes, handed over block by block, into the text an editor shows, without ever holding
// the whole file: CR LF and lone CR become LF (so a break split between two blocks still counts once), the
// break at the very end of the file is dropped, and on request a leading UTF-8 byte-order mark is dropped.
// The bytes themselves are never changed, so text that is not UTF-8 comes through as it was.

#include "files/Utf8.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace qf::files {

class EditorTextStream {
public:
    // Receives the editor text piece by piece; a view is only valid during the call.
    using Sink = std::function<void(QByteArrayView)>;

    EditorTextStream(bool dropByteOrderMark, Sink sink);

    void add(QByteArrayView block);
    // Ends the stream: flushes what was held back.
    void finish();

    // After finish(): whether the file's bytes were all valid UTF-8 (a byte-order mark counts as valid).
    bool isValidUtf8() const { return m_validator.finish(); }
    // After finish(): whether a byte-order mark was dropped from the start.
    bool droppedByteOrderMark() const { return m_droppedBom; }
    // Bytes handed to the sink so far.
    qsizetype size() const { return m_size; }

private:
    void convert(QByteArrayView block);
    void emitText(QByteArrayView text);

    Sink m_sink;
    Utf8Validator m_validator;
    bool m_checkBom;
    bool m_droppedBom = false;
    QByteArray m_head;        // the first bytes, until the byte-order mark question is settled
    bool m_afterCr = false;   // the previous block ended with CR: a leading LF belongs to it
    bool m_heldBreak = false; // a final LF held back until more text follows
    QByteArray m_buffer;      // reused for blocks whose breaks need rewriting
    qsizetype m_size = 0;
};

}  // namespace qf::files
