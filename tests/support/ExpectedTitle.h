#pragma once
// The window's title as the build names the program: "Quillforge <version>", or "<file> - Quillforge
// <version>" while a document is active, the version being the project's.

#include "app/Version.h"

#include <QString>

inline QString expectedTitle(const QString &fileName = {})
{
    const QString title = QString::fromLatin1(qf::app::kApplicationTitle);
    return fileName.isEmpty() ? title : fileName + QStringLiteral(" - ") + title;
}
