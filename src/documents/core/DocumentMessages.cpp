#include "DocumentMessages.h"

namespace qf::docs {

QString closeQuestionText(const QString &caption)
{
    return QStringLiteral("Le texte dans le fichier %1 a changé.").arg(caption) + u'\r'
        + QStringLiteral("Voulez-vous enregistrer les changements ?");
}

QString errorBoxText(const QString &message)
{
    QString text = message;
    if (!text.endsWith(u'.'))
        text += u'.';
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

QString notUtf8NoticeText(const QString &fileName)
{
    return QStringLiteral("%1 contient des octets qui ne sont pas de l'UTF-8 : ils sont marqués et seront "
                          "enregistrés tels quels. Le menu Tools ouvre les fichiers en windows-1252, "
                          "ISO-8859-1 ou ISO-8859-15.")
        .arg(fileName);
}

}  // namespace qf::docs
