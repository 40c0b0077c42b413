#include "TextFile.h"

#include <QFile>
#include <QStringDecoder>

namespace qf::app {

QString decodeText(const QByteArray &bytes) {
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    // encodingForData looks only at a byte-order mark; without one it answers nothing.
    if (const auto fromMark = QStringConverter::encodingForData(bytes))
        encoding = *fromMark;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Default);  // Default drops the mark
    QString text = decoder.decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

TextFileResult readTextFile(const QString &path) {
    TextFileResult result;
    QFile file(path);
    const auto failed = [&] {
        result.error = QStringLiteral("Unable to open file \"%1\": %2").arg(path, file.errorString());
        return result;
    };
    if (!file.open(QIODevice::ReadOnly))
        return failed();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed();
    result.ok = true;
    result.text = decodeText(bytes);
    return result;
}

}  // namespace qf::app
