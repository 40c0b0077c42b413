/*
 * Joins a raw message to the explanation of the buttons; only the explanation is looked up for
 * translation, and an empty message becomes a lone full stop.
 */
#include "shell/core/ErrorBoxText.h"

#include <QCoreApplication>

namespace qf::shell {

QString errorBoxText(const QString &message)
{
    QString text = message;
    if (!text.endsWith(u'.'))
        text += u'.';
    return text + QCoreApplication::translate(
                      "Messages", "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

}  // namespace qf::shell
