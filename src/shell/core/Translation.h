#pragma once
// Choosing the user's language and loading its gettext file from beside the program.

#include "shell/core/DebugLog.h"
#include "shell/core/MessageCatalog.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <cstdio>

namespace qf::shell {

// The language asked for on the command line ("--lang xx", "--lang=xx", "-l xx"; the first one wins),
// else `systemLanguage` (such as QLocale::system().name(), "fr_FR"). `arguments` starts with the program.
QString chooseLanguage(const QStringList &arguments, const QString &systemLanguage);

// "fr_FR.UTF-8@euro" -> {"fr_FR", "fr"}: the codes to look for, most specific first. "C" and "POSIX"
// name no language and give nothing.
QStringList languageCandidates(const QString &language);

// The first translation file for `language` in "languages" or "locale" under `programDir`:
// <program>.<code>.po|mo, <code>/<program>.po|mo and <code>/LC_MESSAGES/<program>.po|mo, for each
// candidate code. Empty when there is none.
QString findTranslationFile(const QString &programDir, const QString &programName, const QString &language);

// A Qt translator answering from a gettext catalog.
class CatalogTranslator : public QTranslator {
public:
    explicit CatalogTranslator(MessageCatalog catalog, QObject *parent = nullptr);
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    MessageCatalog m_catalog;
};

struct TranslationResult {
    QString language;  // what was asked for
    QString file;      // what was loaded; empty when nothing was
    QString problem;   // why a file that was found could not be used
};

// Chooses the language, finds its file beside the program and installs it into `app`, so that every
// text translated afterwards comes out in that language. Without a usable file nothing changes.
TranslationResult installTranslation(QCoreApplication &app, const QStringList &arguments, const QString &programDir,
                                     const QString &programName, const QString &systemLanguage);

// Tells why a language file that was found is not used, on `errors` (standard error) and in the debug
// log, since the program then starts untranslated without any other sign. Does nothing when there is no
// such problem.
void reportTranslationProblem(const TranslationResult &result, const DebugLog &log, std::FILE *errors = stderr);

}  // namespace qf::shell
