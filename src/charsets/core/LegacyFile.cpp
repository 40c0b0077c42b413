/*
 * Joins a whole-file read to a legacy decode; the view carries the size, so a zero byte does not
 * end the text.
 */
#include "charsets/core/LegacyFile.h"

#include "files/FileRead.h"

#include <QFile>

namespace qf::charsets {

std::string readLegacyFile(LegacyCharset charset, const std::string &path)
{
    const QByteArray bytes = files::readWholeFile(QFile::decodeName(QByteArray::fromStdString(path)));
    return decodeLegacyText(charset, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace qf::charsets
