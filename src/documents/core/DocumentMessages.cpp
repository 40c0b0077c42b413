/*
 * Builds the longer user messages from translated patterns, putting the document's name in after
 * translation so that a translator may place %1 anywhere.
 */
#include "DocumentMessages.h"

namespace qf::docs {

QString closeQuestionText(const QString &caption)
{
    // The two sentences are translated separately, and the caption goes into the first only; the
    // CR stays outside both, so translations need not carry it.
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

// The source text is English here, so it is the lookup key translations must match.
QString longLinesNoticeText(const QString &fileName)
{
    return QCoreApplication::translate("Messages", "%1 has a line of a megabyte or more: it is shown without colours, "
                                                   "so that typing and moving in it stay quick.")
        .arg(fileName);
}

}  // namespace qf::docs
