#pragma once
// An error a command does not handle itself: it ends the command and reaches the application's error box.

#include <QString>
#include <stdexcept>

namespace qf::docs {

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// "Unable to open file "%s": %s" with the full path and the system's error text.
QString openErrorText(const QString &path, const QString &systemError);
// "Unable to create file "%s": %s" with the full path and the system's error text.
QString createErrorText(const QString &path, const QString &systemError);

}  // namespace qf::docs
