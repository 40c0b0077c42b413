#pragma once
// The texts the document commands show to the user, translated through the "Messages" context.

#include <QCoreApplication>
#include <QString>

namespace qf::docs {

// The question before closing a modified document: two lines joined by a single CR.
QString closeQuestionText(const QString &caption);

// Shown by a find without an active document.
inline QString noActiveTabText()
{
    return QCoreApplication::translate("Messages", "Aucun onglet actif.");
}

// Shown when a find reaches the end without a match; `typed` is the search text as the user typed it.
inline QString notFoundText(const QString &typed)
{
    return QCoreApplication::translate("Messages", "Impossible de trouver ") + typed;
}

// The notice for a file whose bytes are not all UTF-8: they are kept and shown marked, and the legacy
// charsets are opened from the Tools menu.
QString notUtf8NoticeText(const QString &fileName);

// The notice for a file with a line of a megabyte or more, which is shown without colours.
QString longLinesNoticeText(const QString &fileName);

}  // namespace qf::docs

namespace qf::docs {

// Save over a file another program changed since the document read it.
inline QString changedOnDiskSaveText(const QString &caption)
{
    return QCoreApplication::translate("Messages",
                                       "Le fichier %1 a été modifié par un autre programme depuis sa lecture.\n"
                                       "L'écraser avec le texte de l'éditeur ?")
        .arg(caption);
}

// A modified document whose file another program changed: Yes reloads it, No keeps the editor's text.
inline QString changedOnDiskReloadText(const QString &caption)
{
    return QCoreApplication::translate("Messages",
                                       "Le fichier %1 a été modifié par un autre programme.\n"
                                       "Oui : le recharger (vos changements sont perdus). Non : garder votre texte.")
        .arg(caption);
}

// The notice after an unmodified document followed its file's change.
inline QString reloadedNoticeText(const QString &caption)
{
    return QCoreApplication::translate("Messages", "%1 a été modifié par un autre programme et rechargé.").arg(caption);
}

// The notice when a document's file disappeared; Save writes it back.
inline QString deletedNoticeText(const QString &caption)
{
    return QCoreApplication::translate("Messages", "Le fichier %1 a été supprimé ; Enregistrer le recrée.")
        .arg(caption);
}

// The mark on the tab of a document whose file disappeared.
inline QString deletedTabText(const QString &caption)
{
    return QCoreApplication::translate("Messages", "%1 (supprimé)").arg(caption);
}

}  // namespace qf::docs
