#pragma once
// Reading a whole text file the way the About box needs it.

#include <QByteArray>
#include <QString>

namespace qf::app {

// UTF-8, unless the bytes begin with a byte-order mark of UTF-8, UTF-16 or UTF-32, which then selects the
// encoding and is dropped. Line breaks (CR LF, CR) become LF.
QString decodeText(const QByteArray &bytes);

struct TextFileResult {
    bool ok = false;
    QString text;
    QString error;  // "Unable to open file "<full path>": <reason>" when not ok
};

TextFileResult readTextFile(const QString &path);

}  // namespace qf::app
