#include "DocumentMessages.h"

namespace qf::docs {

QString closeQuestionText(const QString &caption)
{
    return QCoreApplication::translate("Messages", "Le texte dans le fichier %1 a changé.").arg(caption) + u'\r' +
           QCoreApplication::translate("Messages", "Voulez-vous enregistrer les changements ?");
}

QString notUtf8NoticeText(const QString &fileName)
{
    return QCoreApplication::translate("Messages",
                                       "%1 contient des octets qui ne sont pas de l'UTF-8 : ils sont marqués et seront "
                                       "enregistrés tels quels. Le menu Tools ouvre les fichiers en windows-1252, "
                                       "ISO-8859-1 ou ISO-8859-15.")
        .arg(fileName);
}

}  // namespace qf::docs
