// The window's texts follow the language chosen on the command line or by the system when a translation
// file lies beside the program, and stay in English when there is none or it is unusable.

#include "shell/core/Translation.h"
#include "MainWindowBuilder.h"
#include "Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace qf::app;
using namespace qf::shell;

namespace {

// Texts copied out of a built window, so that they can still be compared once that window is
// destroyed. An empty accessKeyProblems means the check of the menu bar found nothing to report.
struct Shown {
    QString h1Caption, fileMenu, newHtml, commonTab, imageLeftHint, imageAccessibleName;
    QStringList accessKeyProblems;
};

// Builds a new window on each call and reads it at once, so a translation has to be installed
// before the call. The lookup names such as "Fichier" and "NouveauHTML" are fixed keys: they find
// the same controls whether the shown text is English or French.
Shown buildAndRead()
{
    QMainWindow window;
    // The command handler does nothing, because the cases only read texts and trigger no command.
    const WindowParts parts = buildMainWindow(window, [](qf::shell::CommandId, QObject *) {});
    // Menu captions are compared as the user reads them; their access keys are checked on their own.
    return {parts.buttons.value("btnH1")->text(),
            qf::test::withoutMnemonic(parts.menus.value("Fichier")->title()),
            qf::test::withoutMnemonic(parts.actions.value("NouveauHTML")->text()),
            parts.PageControl1->tabText(0),
            parts.buttons.value("btnGaucheHtml")->toolTip(),
            parts.buttons.value("btnImage")->accessibleName(),
            qf::test::mnemonicProblems(*parts.MainMenu1)};
}

// Unlike buildAndRead(), keeps the access key marker in the title, so that the caller can ask
// which letter it marks.
QString buildAndReadMenuTitle(const char *menu)
{
    QMainWindow window;
    const WindowParts parts = buildMainWindow(window, [](qf::shell::CommandId, QObject *) {});
    return parts.menus.value(menu)->title();
}

void removeTranslators()
{
    // Finds the translators through their parent, the application. findChildren() returns a list
    // of its own, so deleting a translator inside the loop does not disturb the iteration.
    for (auto *translator : qApp->findChildren<CatalogTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void copyFrench(const QString &programDir)
{
    // QFile::copy() creates no directories and refuses to overwrite a file, so the folder is made
    // first and each caller passes a fresh program directory.
    QDir(programDir).mkpath(QStringLiteral("languages"));
    QVERIFY(QFile::copy(QStringLiteral(QF_SOURCE_DIR "/languages/quillforge.fr.po"),
                        programDir + QStringLiteral("/languages/quillforge.fr.po")));
}

struct Reported {
    QString onStandardError, inDebugLog;
};

// What reportTranslationProblem writes, caught in a scratch file and a debug log under `dir`.
Reported report(const TranslationResult &result, const QTemporaryDir &dir)
{
    const QString logPath = dir.filePath(QStringLiteral("debug.log"));
    // Without a scratch file there is nothing to read back, and both texts are returned empty.
    std::FILE *errors = std::tmpfile();
    if (!errors)
        return {};
    // The DebugLog is a temporary that is destroyed at the end of this statement, before the log
    // is read below.
    reportTranslationProblem(result, DebugLog(logPath), errors);
    QFile errorFile;
    // Writing left the position at the end of the stream; without going back, the read would find
    // nothing.
    std::rewind(errors);
    errorFile.open(errors, QIODevice::ReadOnly);
    Reported reported{QString::fromUtf8(errorFile.readAll()), {}};
    errorFile.close();
    // A QFile opened on an existing FILE does not close it, so the stream is closed here, which
    // also deletes the scratch file.
    std::fclose(errors);
    QFile log(logPath);
    // A log that cannot be opened, for instance because nothing was written, leaves inDebugLog
    // empty; the successful French cases compare against exactly that.
    if (log.open(QIODevice::ReadOnly))
        reported.inDebugLog = QString::fromUtf8(log.readAll());
    return reported;
}

// Checks every field of Shown, so a single text that slipped into another language fails the case.
void expectEnglish(const Shown &shown)
{
    QCOMPARE(shown.h1Caption, QStringLiteral("Title"));
    QCOMPARE(shown.fileMenu, QStringLiteral("File"));
    QCOMPARE(shown.newHtml, QStringLiteral("New HTML"));
    QCOMPARE(shown.commonTab, QStringLiteral("Common"));
    QCOMPARE(shown.imageLeftHint,
             QStringLiteral("HTML tag to insert an image on the left\n(Requires CSS tags available in the CSS tab)"));
    QCOMPARE(shown.imageAccessibleName, QStringLiteral("Insert an image"));
    QVERIFY2(shown.accessKeyProblems.isEmpty(), qPrintable(shown.accessKeyProblems.join(u'\n')));
}

}  // namespace

// Each case lays out a temporary program directory, calls installTranslation() on the real
// application object, and only then builds a window to see which language its texts have. The
// arguments and the system language are passed in, so the result does not depend on the machine's
// own locale.
class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every data row, also after a failed one, so French installed for one
    // row cannot leak into a later row that expects English.
    void cleanup() { removeTranslators(); }

    // The first three rows name a German system, so French can only come from the arguments. The
    // last row has no language argument and must get French from the system's fr_CA.
    void frenchFromCommandLineOrSystem_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("system");
        QTest::newRow("--lang fr") << QStringList{"quillforge", "--lang", "fr"} << "de_DE";
        QTest::newRow("--lang=fr") << QStringList{"quillforge", "--lang=fr"} << "de_DE";
        QTest::newRow("-l fr_FR") << QStringList{"quillforge", "-l", "fr_FR"} << "de_DE";
        QTest::newRow("system fr_CA") << QStringList{"quillforge"} << "fr_CA";
    }

    void frenchFromCommandLineOrSystem()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, system);
        QTemporaryDir programDir;
        copyFrench(programDir.path());
        const TranslationResult result =
            installTranslation(*qApp, arguments, programDir.path(), QStringLiteral("quillforge"), system);
        // Both fr_FR and fr_CA end at the plain "fr" file, the only one in the directory: a
        // regional language falls back to its base language.
        QCOMPARE(result.file, programDir.filePath("languages/quillforge.fr.po"));
        QVERIFY(result.problem.isEmpty());
        // A result without a problem must write nothing, neither to the error stream nor to the
        // log.
        const Reported reported = report(result, programDir);
        QCOMPARE(reported.onStandardError, QString());
        QCOMPARE(reported.inDebugLog, QString());

        const Shown shown = buildAndRead();
        QCOMPARE(shown.h1Caption, QStringLiteral("Titre"));
        QCOMPARE(shown.fileMenu, QStringLiteral("Fichier"));
        QCOMPARE(shown.newHtml, QStringLiteral("Nouveau HTML"));
        QCOMPARE(shown.commonTab, QStringLiteral("Commun"));
        QCOMPARE(shown.imageLeftHint, QString::fromUtf8("Balise HTML pour insérer une image à gauche\n"
                                                        "(Nécessite les balises CSS de l'onglet CSS)"));
        QCOMPARE(shown.imageAccessibleName, QString::fromUtf8("Insérer une image"));
        // French captions have French access keys, again one per menu and item within its level.
        QVERIFY2(shown.accessKeyProblems.isEmpty(), qPrintable(shown.accessKeyProblems.join(u'\n')));
        // buildAndRead() strips the markers, so a second window is built to read this one. The
        // menu is still looked up as "Affichage", and its marked letter must be H.
        QCOMPARE(qf::test::mnemonicOf(buildAndReadMenuTitle("Affichage")), QChar(u'H'));
    }

    // The rows cover a language with no file at all, a language whose file is missing while
    // another is present, and a C locale that must not pick up the French file merely because it
    // is there.
    void untouchedWithoutAFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withFrench");
        QTest::newRow("fr asked, no file") << QStringList{"quillforge", "--lang", "fr"} << false;
        QTest::newRow("de asked, only fr there") << QStringList{"quillforge", "--lang", "de"} << true;
        QTest::newRow("C locale") << QStringList{"quillforge"} << true;
    }

    void untouchedWithoutAFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withFrench);
        QTemporaryDir programDir;
        if (withFrench)
            copyFrench(programDir.path());
        const TranslationResult result =
            installTranslation(*qApp, arguments, programDir.path(), QStringLiteral("quillforge"), QStringLiteral("C"));
        QVERIFY(result.file.isEmpty());
        expectEnglish(buildAndRead());
    }

    void unusableFileIsReportedAndIgnored()
    {
        QTemporaryDir programDir;
        QDir(programDir.path()).mkpath(QStringLiteral("languages"));
        QFile file(programDir.filePath("languages/quillforge.fr.po"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("msgctxt \"TForm1\"\nmsgid \"Title\"\nmsgstr \"Titre\"\nmsgid \"Open\nmsgstr \"Ouvrir\"\n");
        // Closing writes out the buffered bytes, which must be on disk before installTranslation()
        // reads the file.
        file.close();
        const TranslationResult result = installTranslation(*qApp, {"quillforge", "--lang", "fr"}, programDir.path(),
                                                            QStringLiteral("quillforge"), QStringLiteral("C"));
        QVERIFY(result.file.isEmpty());
        QVERIFY2(result.problem.contains(QStringLiteral("quillforge.fr.po:4:")), qPrintable(result.problem));
        expectEnglish(buildAndRead());

        // The program starts untranslated, so the reason must reach someone.
        const Reported reported = report(result, programDir);
        // Both places get the same single line: the prefix, the problem with its file and line,
        // and a line break.
        const QString line = QStringLiteral("Language file ignored: ") + result.problem + u'\n';
        QCOMPARE(reported.onStandardError, line);
        QCOMPARE(reported.inDebugLog, line);
    }
};

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
