#pragma once
// Where the program's data (templates, help, translations, vocabulary) lies: beside the executable in a
// build or a portable copy, under <prefix>/share/quillforge once installed.

#include <QString>

namespace qf::shell {

// `programDir` itself when it holds ressources/, else <programDir>/../share/quillforge when that does;
// otherwise `programDir`, so that whatever is missing is reported from the place the user knows.
QString resolveDataFolder(const QString &programDir);

}  // namespace qf::shell
