#pragma once
// The program's one diagnostic channel. Lines go to the file named by "--debug-log", or else by the
// environment variable "<program name>_debuglog", or else to standard output.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qf::shell {

class DebugLog {
public:
    // The target file for `arguments` (the program path first) and `environment`; empty means standard
    // output. "--debug-log=FILE" and "--debug-log FILE" are both accepted. A relative name is taken from
    // `startDir`, the folder the user started the program in, and returned absolute.
    static QString chooseTarget(const QStringList &arguments, const QProcessEnvironment &environment,
                                const QString &startDir);

    // The environment variable consulted for a program started as `programPath`:
    // "/usr/bin/quillforge" gives "quillforge_debuglog".
    static QString environmentVariable(const QString &programPath);

    // An empty path writes to standard output.
    explicit DebugLog(QString filePath = {});

    const QString &target() const { return m_target; }

    // Appends one line. A log that cannot be written loses the line and nothing else: diagnostics must
    // never disturb the command that produced them. Returns whether the line was written.
    bool line(const QString &text) const;

private:
    QString m_target;
};

}  // namespace qf::shell
