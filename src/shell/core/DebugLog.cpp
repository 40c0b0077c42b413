/*
 * Works out where diagnostic lines go and appends them there. The static chooseTarget turns the
 * command line and environment into a path, which the constructor merely stores; line() opens that
 * file anew on each call, so no handle stays open between lines.
 */
#include "shell/core/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace qf::shell {

namespace {
const QString kOption = QStringLiteral("--debug-log");
}

QString DebugLog::environmentVariable(const QString &programPath)
{
    // Only the last suffix is dropped: "my.tool.exe" gives "my.tool_debuglog".
    return QFileInfo(programPath).completeBaseName() + QStringLiteral("_debuglog");
}

QString DebugLog::chooseTarget(const QStringList &arguments, const QProcessEnvironment &environment,
                               const QString &startDir)
{
    const auto resolved = [&startDir](const QString &name) { return QDir(startDir).absoluteFilePath(name); };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg.startsWith(kOption + u'='))
            return resolved(arg.mid(kOption.size() + 1));
        // A "--debug-log" that ends the command line has no value and is passed over, which leaves
        // the choice to the environment.
        if (arg == kOption && i + 1 < arguments.size())
            return resolved(arguments.at(i + 1));
    }
    if (!arguments.isEmpty()) {
        const QString fromEnvironment = environment.value(environmentVariable(arguments.first()));
        if (!fromEnvironment.isEmpty())
            return resolved(fromEnvironment);
    }
    return {};
}

DebugLog::DebugLog(QString filePath) : m_target(std::move(filePath)) {}

bool DebugLog::line(const QString &text) const
{
    // Encoded first, so that both branches compare the amount written with a count of bytes, not
    // of characters.
    const QByteArray bytes = text.toUtf8() + '\n';
    if (m_target.isEmpty()) {
        // A program started without a terminal may have no standard output; the write then just fails.
        const bool ok = std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == size_t(bytes.size());
        std::fflush(stdout);
        return ok;
    }
    QFile file(m_target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(bytes) == bytes.size();
}

}  // namespace qf::shell
