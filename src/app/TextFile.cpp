#include "TextFile.h"

#include "files/Errors.h"
#include "files/FileRead.h"
#include "files/TextLines.h"

#include <QStringDecoder>

namespace qf::app {

QString decodeText(const QByteArray &bytes)
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    // encodingForData looks only at a byte-order mark; without one it answers nothing.
    if (const auto fromMark = QStringConverter::encodingForData(bytes))
        encoding = *fromMark;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Default);  // Default drops the mark
    const QString text = decoder.decode(bytes);
    // Line breaks are settled on the UTF-8 form, by the one routine every text read goes through.
    return QString::fromUtf8(files::withLfBreaks(text.toUtf8()));
}

TextFileResult readTextFile(const QString &path)
{
    TextFileResult result;
    try {
        result.text = decodeText(files::readWholeFile(path));
        result.ok = true;
    } catch (const files::FileError &e) {
        result.error = e.message();
    }
    return result;
}

}  // namespace qf::app
