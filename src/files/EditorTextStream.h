#pragma once
// Turns a file's bytes, handed over block by block, into the text an editor shows, without ever holding
// the whole file. The line breaks stay as the file spells them (CR LF, LF or CR, each line its own), so an
// unedited document saves back to the same bytes; only the break at the very end of the file is held back
// (it ends the last line rather than starting a new one) and reported apart. On request a leading UTF-8
// byte-order mark is dropped. The bytes themselves are never changed, so text that is not UTF-8 comes
// through as it was.

#include "files/TextLines.h"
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
    // Ends the stream: what was held back is settled.
    void finish();

    // After finish(): whether the file's bytes were all valid UTF-8 (a byte-order mark counts as valid).
    bool isValidUtf8() const { return m_validator.finish(); }
    // After finish(): whether a byte-order mark was dropped from the start.
    bool droppedByteOrderMark() const { return m_droppedBom; }
    // After finish(): the file's line breaks, its final one included.
    LineBreaks lineBreaks() const;
    // Bytes handed to the sink so far.
    qsizetype size() const { return m_size; }

private:
    void convert(QByteArrayView block);
    void emitText(QByteArrayView text);
    void count(QByteArrayView text);
    void countBreak(LineBreak lineBreak);

    Sink m_sink;
    Utf8Validator m_validator;
    bool m_checkBom;
    bool m_droppedBom = false;
    QByteArray m_head;                  // the first bytes, until the byte-order mark question is settled
    QByteArrayView m_held;              // a break ending the text so far, held back until more text follows
    qsizetype m_counts[3] = {};         // breaks seen, by LineBreak
    int m_firstSeen[3] = {-1, -1, -1};  // order in which each kind first appeared
    int m_kindsSeen = 0;
    std::optional<LineBreak> m_final;
    qsizetype m_size = 0;
};

}  // namespace qf::files
