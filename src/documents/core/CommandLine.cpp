#include "CommandLine.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace qf::docs {

QStringList documentPathsFromArguments(const QStringList &arguments, const QString &startDir)
{
    // Options that take the next argument as their value, and their "--option=value" forms.
    static const QStringList withValue = {QStringLiteral("--lang"), QStringLiteral("-l"),
                                          QStringLiteral("--debug-log")};
    static const QStringList joined = {QStringLiteral("--lang="), QStringLiteral("-l="),
                                       QStringLiteral("--debug-log=")};

    const QDir base(startDir);
    QStringList paths;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (!optionsEnded) {
            if (arg == QLatin1String("--")) {
                optionsEnded = true;
                continue;
            }
            if (withValue.contains(arg)) {
                ++i;
                continue;
            }
            if (std::any_of(joined.begin(), joined.end(), [&](const QString &p) { return arg.startsWith(p); }))
                continue;
            // Asks for a window of its own rather than handing the files to a running one.
            if (arg == QLatin1String("--new-window"))
                continue;
        }
        if (arg.isEmpty())
            continue;
        QString path = arg;
        if (arg.startsWith(QLatin1String("file:"))) {
            const QUrl url(arg);
            if (url.isLocalFile())
                path = url.toLocalFile();
        }
        paths << QDir::cleanPath(base.absoluteFilePath(path));
    }
    return paths;
}

}  // namespace qf::docs
