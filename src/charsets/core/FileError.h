/*
 * Adapts the files module's QString message builders to std::string: the arguments become
 * QStrings, the files function composes the text, and toStdString returns it as UTF-8.
 */
#pragma once
// The file layer's error and texts, in the std::string terms the conversion works in (native paths).

#include "files/Errors.h"

#include <QFile>

#include <string>
#include <string_view>

namespace qf::charsets {

using files::FileError;

inline std::string openErrorText(std::string_view path, std::string_view reason)
{
    // The path is decoded by Qt's file-name rules, the reason as UTF-8. Sizes are passed because a
    // string_view need not be null-terminated.
    return files::openErrorText(QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))),
                                QString::fromUtf8(reason.data(), qsizetype(reason.size())))
        .toStdString();
}

inline std::string createErrorText(std::string_view path, std::string_view reason)
{
    return files::createErrorText(QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))),
                                  QString::fromUtf8(reason.data(), qsizetype(reason.size())))
        .toStdString();
}

inline std::string systemErrorText(int errorNumber)
{
    return files::systemErrorText(errorNumber).toStdString();
}

inline constexpr std::string_view kNotRegularText = files::kNotRegularFile;

}  // namespace qf::charsets
