#pragma once
// The errors the file layer and the commands above it raise. Both end a command and reach the
// application's error box with their message as it is.

#include <QString>

#include <stdexcept>
#include <string>

namespace qf::files {

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A file that could not be read or written. The message names the full path and the reason, e.g.
// Unable to open file "/site/a.html": Permission denied.
class FileError : public CommandError {
public:
    enum class Action { Open, Create };

    // A failed system call: `systemError` is its errno value.
    FileError(Action action, const QString &path, int systemError);
    // A refusal that is not a system error, e.g. kNotRegularFile.
    FileError(Action action, const QString &path, const QString &reason);
    // A message already composed from a native path (the batch conversion reports its first failure so).
    FileError(const std::string &nativePath, const std::string &message);

    // The path as the system names it (native bytes), and as text.
    const std::string &path() const { return m_nativePath; }
    QString pathText() const;
    // The errno value of the failure, or 0 when it was not a system error.
    int systemError() const { return m_systemError; }

private:
    std::string m_nativePath;
    int m_systemError = 0;
};

// The reason given for a FIFO, socket or device where a file was expected.
inline constexpr char kNotRegularFile[] = "Not a regular file";

// "Unable to open file "<path>": <reason>" and "Unable to create file "<path>": <reason>".
QString openErrorText(const QString &path, const QString &reason);
QString createErrorText(const QString &path, const QString &reason);
// The system's text for an errno value ("No such file or directory").
QString systemErrorText(int systemError);

}  // namespace qf::files
