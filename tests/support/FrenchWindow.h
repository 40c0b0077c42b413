#pragma once
// The French language file installed as the program finds it (a "languages" folder beside it, chosen with
// --lang fr), for the tests that look at the window in French; the language goes again with the object.

#include "shell/core/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class FrenchWindow {
public:
    // True once the French file is installed.
    bool install()
    {
        if (!QDir(m_programDir.path()).mkpath(QStringLiteral("languages")) ||
            !QFile::copy(QStringLiteral(QF_SOURCE_DIR "/languages/quillforge.fr.po"),
                         m_programDir.filePath(QStringLiteral("languages/quillforge.fr.po"))))
            return false;
        const qf::shell::TranslationResult result = qf::shell::installTranslation(
            *qApp, {QStringLiteral("quillforge"), QStringLiteral("--lang"), QStringLiteral("fr")}, m_programDir.path(),
            QStringLiteral("quillforge"), QStringLiteral("de_DE"));
        return !result.file.isEmpty();
    }
    ~FrenchWindow()
    {
        for (auto *translator : qApp->findChildren<qf::shell::CatalogTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

private:
    QTemporaryDir m_programDir;
};
