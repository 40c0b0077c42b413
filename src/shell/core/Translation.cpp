/*
 * Picks a language, finds its gettext file and plugs it into Qt. installTranslation runs the
 * chain: chooseLanguage, findTranslationFile with the codes from languageCandidates, loadCatalog,
 * then a CatalogTranslator that answers Qt's lookups. It reports nothing itself; a failure is kept
 * in the TranslationResult, which reportTranslationProblem can print later.
 */
#include "shell/core/Translation.h"

#include <QDir>
#include <QFileInfo>

namespace qf::shell {

QString chooseLanguage(const QStringList &arguments, const QString &systemLanguage)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // An empty "--lang=" returns an empty language, which has no candidates, so the program
        // stays untranslated instead of following the system.
        if (arg.startsWith(QStringLiteral("--lang=")))
            return arg.mid(7);
        if ((arg == QStringLiteral("--lang") || arg == QStringLiteral("-l")) && i + 1 < arguments.size())
            return arguments.at(i + 1);
    }
    return systemLanguage;
}

QStringList languageCandidates(const QString &language)
{
    QString code = language.trimmed();
    for (const QChar cut : {QChar(u'.'), QChar(u'@')}) {
        if (const qsizetype at = code.indexOf(cut); at >= 0)
            code.truncate(at);
    }
    // Accepts the hyphenated form too: "pt-BR" is looked up as "pt_BR" and then "pt".
    code.replace(u'-', u'_');
    if (code.isEmpty() || code == QStringLiteral("C") || code == QStringLiteral("POSIX"))
        return {};
    QStringList candidates{code};
    // Position 0 is excluded so that "_FR" does not add an empty code.
    if (const qsizetype at = code.indexOf(u'_'); at > 0)
        candidates << code.left(at);
    return candidates;
}

QString findTranslationFile(const QString &programDir, const QString &programName, const QString &language)
{
    const QDir base(programDir);
    // The code is the outermost loop, so "fr_FR" in locale is preferred to plain "fr" in
    // languages. Within one folder, .po is tried before .mo.
    for (const QString &code : languageCandidates(language)) {
        for (const QString &dir : {QStringLiteral("languages"), QStringLiteral("locale")}) {
            for (const QString &ext : {QStringLiteral(".po"), QStringLiteral(".mo")}) {
                const QString paths[] = {
                    dir + u'/' + programName + u'.' + code + ext,
                    dir + u'/' + code + u'/' + programName + ext,
                    dir + u'/' + code + QStringLiteral("/LC_MESSAGES/") + programName + ext,
                };
                for (const QString &relative : paths) {
                    const QString path = base.filePath(relative);
                    if (QFileInfo(path).isFile())
                        return path;
                }
            }
        }
    }
    return {};
}

CatalogTranslator::CatalogTranslator(MessageCatalog catalog, QObject *parent)
    : QTranslator(parent),
      m_catalog(std::move(catalog))
{}

QString CatalogTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    // A null string tells Qt that there is no translation here, and it goes on to the source text.
    return m_catalog.find(QString::fromUtf8(context), QString::fromUtf8(sourceText));
}

bool CatalogTranslator::isEmpty() const
{
    // The base class judges by .qm data, which is not loaded here, so the catalog has to answer.
    return m_catalog.isEmpty();
}

TranslationResult installTranslation(QCoreApplication &app, const QStringList &arguments, const QString &programDir,
                                     const QString &programName, const QString &systemLanguage)
{
    TranslationResult result;
    result.language = chooseLanguage(arguments, systemLanguage);
    const QString path = findTranslationFile(programDir, programName, result.language);
    if (path.isEmpty())
        return result;
    CatalogError error;
    auto catalog = loadCatalog(path, &error);
    if (!catalog) {
        result.problem = error.line > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(error.line).arg(error.message)
                                        : QStringLiteral("%1: %2").arg(path, error.message);
        return result;
    }
    // The application is the parent and deletes the translator, which must outlive this call
    // because Qt keeps only a pointer to it.
    app.installTranslator(new CatalogTranslator(std::move(*catalog), &app));
    // Set only on success, so `file` and `problem` are never both filled; both empty means that no
    // file was found.
    result.file = path;
    return result;
}

void reportTranslationProblem(const TranslationResult &result, const DebugLog &log, std::FILE *errors)
{
    if (result.problem.isEmpty())
        return;
    const QString message = QStringLiteral("Language file ignored: ") + result.problem;
    const QByteArray line = message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), errors);
    std::fflush(errors);
    log.line(message);
}

}  // namespace qf::shell
