#pragma once
// The last texts typed in a search field, offered again in its drop-down list: newest first, each once.

#include <QString>
#include <QStringList>

namespace qf::editing {

inline constexpr int kSearchHistoryLength = 10;

// `history` with `entry` put in front (moved there when it was already listed), cut to `length` entries.
// An empty entry leaves the list as it is.
QStringList rememberEntry(QStringList history, const QString &entry, int length = kSearchHistoryLength);

}  // namespace qf::editing
