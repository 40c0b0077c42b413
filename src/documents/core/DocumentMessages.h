#pragma once
// The texts the document commands show to the user.

#include <QString>

namespace qf::docs {

// The question before closing a modified document: two lines joined by a single CR.
QString closeQuestionText(const QString &caption);

// The default error box's text: the message with a full stop added when it lacks one, a blank line, then
// the two lines that explain the buttons.
QString errorBoxText(const QString &message);

// Shown by a find without an active document.
inline QString noActiveTabText() { return QStringLiteral("Aucun onglet actif."); }

// Shown when a find reaches the end without a match; `typed` is the search text as the user typed it.
inline QString notFoundText(const QString &typed) { return QStringLiteral("Impossible de trouver ") + typed; }

// The notice for a file whose bytes are not all UTF-8: they are kept and shown marked, and the legacy
// charsets are opened from the Tools menu.
QString notUtf8NoticeText(const QString &fileName);

}  // namespace qf::docs
