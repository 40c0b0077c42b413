#pragma once
// The texts the document commands show to the user, translated through the "Messages" context.

#include <QCoreApplication>
#include <QString>

namespace qf::docs {

// The question before closing a modified document: two lines joined by a single CR.
QString closeQuestionText(const QString &caption);

// Shown by a find without an active document.
inline QString noActiveTabText() { return QCoreApplication::translate("Messages", "Aucun onglet actif."); }

// Shown when a find reaches the end without a match; `typed` is the search text as the user typed it.
inline QString notFoundText(const QString &typed)
{
    return QCoreApplication::translate("Messages", "Impossible de trouver ") + typed;
}

// The notice for a file whose bytes are not all UTF-8: they are kept and shown marked, and the legacy
// charsets are opened from the Tools menu.
QString notUtf8NoticeText(const QString &fileName);

}  // namespace qf::docs
