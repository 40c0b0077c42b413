// The English and French language files cover every message and notice of the program, and installing one
// of them turns those texts into its language; without a language file they stay as written.
//
// The messages are found the way a translator's tool finds them: every QCoreApplication::translate call in
// the sources with the "Messages" context and a literal text, plus the converter's texts, which live in
// its GUI-free core as constants and are translated where the dialog shows them.

#include "ClockText.h"
#include "DocumentMessages.h"
#include "GoToLine.h"
#include "StatusFields.h"
#include "charsets/core/Conversion.h"
#include "charsets/ui/TFormCharset.h"
#include "files/Errors.h"
#include "shell/core/ErrorBoxText.h"
#include "shell/core/MessageCatalog.h"
#include "shell/core/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qf;

namespace {

// One application serves the whole run: the first call builds it and later calls return the same
// object. QCoreApplication keeps a reference to argc and uses argv for its lifetime, so both are
// static as well. The name is a writable array because argv takes char pointers, not const ones.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "message_catalogues_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Turns the body of a C++ literal, as it stands in the source, into the text the program sees.
// Only n, r and t have a special meaning; any other escaped character stands for itself, so \"
// gives a quote. A lone backslash at the end is kept.
QString unescape(QStringView literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        // Stepping over the escaped character here keeps it from being read again: two backslashes
        // followed by n give one backslash and the letter n, not a line break.
        const QChar e = literal[++i];
        out += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
    }
    return out;
}

// Every text the sources translate in the "Messages" context, adjacent literals joined.
QSet<QString> messagesInSources()
{
    // The capture holds the whole run of literals with their quotes and the white space between
    // them. Taking a backslash together with the next character keeps an escaped quote from ending
    // a literal early. A call whose text is a variable does not match.
    static const QRegularExpression call(
        QStringLiteral(R"re(translate\(\s*"Messages"\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)])re"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QSet<QString> found;
    QDirIterator it(QStringLiteral(QF_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        for (const auto &m : call.globalMatch(source)) {
            QString text;
            // Each literal is unescaped on its own and then appended, so "No " "file" in the
            // source is looked up as the single text "No file".
            for (const auto &part : literal.globalMatch(m.capturedView(1)))
                text += unescape(part.capturedView(1));
            found.insert(text);
        }
    }
    return found;
}

// The converter's texts: constants of its core, translated by the dialog.
QSet<QString> converterMessages()
{
    return {QString::fromUtf8(charsets::kNoDirectoryText.data(), qsizetype(charsets::kNoDirectoryText.size())),
            QString::fromUtf8(charsets::kConversionCompleteText.data(),
                              qsizetype(charsets::kConversionCompleteText.size())),
            QString::fromUtf8(charsets::kConversionCancelledText)};
}

shell::MessageCatalog catalogue(const char *language)
{
    shell::CatalogError error;
    auto catalog = shell::loadCatalog(
        QStringLiteral(QF_SOURCE_DIR "/languages/quillforge.%1.po").arg(QLatin1String(language)), &error);
    EXPECT_TRUE(catalog) << error.line << ": " << error.message.toStdString();
    // A failed load is already reported above; the empty catalogue lets the caller go on without
    // dereferencing a missing value.
    return catalog ? *catalog : shell::MessageCatalog{};
}

// The numbered marks of a text as a set, so a translation may reorder or repeat them: "Ln %1, Col
// %2" gives %1 and %2. One digit is read, so %10 would count as %1.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression mark(QStringLiteral("%\\d"));
    QSet<QString> out;
    for (const auto &m : mark.globalMatch(text))
        out.insert(m.captured());
    return out;
}

TEST(MessageCatalogues, CoverEveryMessageInBothLanguages)
{
    // The sets are merged, so a text used in several places is checked once.
    const QSet<QString> messages = messagesInSources() + converterMessages();
    // The scan itself works: it sees messages of each kind, joined literals included.
    for (const char *known :
         {"Aucun onglet actif.", "Impossible de trouver ", "Time: ", "Conversion complete.", "Ln %1, Col %2",
          "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program."})
        EXPECT_TRUE(messages.contains(QString::fromUtf8(known))) << known;
    // A fragment is enough to recognise this longer message.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const QString &m) { return m.contains(u"Le menu Tools ouvre"); }));

    const shell::MessageCatalog english = catalogue("en");
    const shell::MessageCatalog french = catalogue("fr");
    for (const QString &message : messages) {
        // The text as written in the source is the lookup key, so changing a message there without
        // changing both language files makes the checks below fail.
        const QString en = english.find(QStringLiteral("Messages"), message);
        const QString fr = french.find(QStringLiteral("Messages"), message);
        EXPECT_FALSE(en.isEmpty()) << "no English for: " << message.toStdString();
        EXPECT_FALSE(fr.isEmpty()) << "no French for: " << message.toStdString();
        EXPECT_EQ(placeholders(en), placeholders(message)) << message.toStdString();
        EXPECT_EQ(placeholders(fr), placeholders(message)) << message.toStdString();
        // One of the two files copying the other, or keeping a French text in English, shows here.
        if (message != u"INS") {
            EXPECT_NE(en, fr) << message.toStdString();
        }
    }
}

// Gives each test its own directory with copies of both language files. A test calls install first
// and shown afterwards, because the texts are translated at the moment they are asked for.
class LanguageFiles : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(m_dir.isValid());
        // QFile::copy does not create missing directories, so the target must exist before the
        // loop.
        QDir(m_dir.path()).mkpath(QStringLiteral("languages"));
        for (const char *language : {"en", "fr"}) {
            const QString name = QStringLiteral("/languages/quillforge.%1.po").arg(QLatin1String(language));
            ASSERT_TRUE(QFile::copy(QStringLiteral(QF_SOURCE_DIR) + name, m_dir.path() + name));
        }
    }
    // The application outlives each test, so a translator left on it would also translate the
    // texts of the next one. Translators are found as children of the application; with none
    // installed the loop does nothing, so calling this twice is harmless.
    void TearDown() override
    {
        for (auto *translator : application().findChildren<shell::CatalogTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    void install(const QStringList &arguments, const QString &system, const QString &dir)
    {
        // The list begins with a program name, as argv does, and the test's own arguments follow
        // it.
        const shell::TranslationResult result =
            shell::installTranslation(application(), QStringList{QStringLiteral("quillforge")} + arguments, dir,
                                      QStringLiteral("quillforge"), system);
        // A failure here ends only this helper; the calling test still runs its expectations.
        ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
    }

    struct Shown {
        QString noTab, notFound, closeQuestion, notice, clock, openError, errorBox, noReference, caret, goToProblem;
    };
    static Shown shown()
    {
        // The values fill Shown by position and all are QString, so a swapped pair would still
        // compile. Keep this order in step with the fields.
        return {docs::noActiveTabText(),
                docs::notFoundText(QStringLiteral("zèbre")),
                docs::closeQuestionText(QStringLiteral("page.html")),
                docs::notUtf8NoticeText(QStringLiteral("old.html")),
                app::clockHintText(QTime(9, 5, 3)),
                files::openErrorText(QStringLiteral("/w/a.html"), QStringLiteral("No such file or directory")),
                shell::errorBoxText(QStringLiteral("x")),
                QCoreApplication::translate("Messages", "Pas de fichier de référence."),
                editing::caretText(3, 7),
                editing::parseGoToLine(u"x").problem};
    }

    QTemporaryDir m_dir;
};

TEST_F(LanguageFiles, EnglishOnTheCommandLineOrFromTheSystem)
{
    // The first case has the option win over a French system; the second has no option, so en_GB
    // must lead to the file for en.
    for (const auto &[arguments, system] :
         {std::pair{QStringList{QStringLiteral("--lang"), QStringLiteral("en")}, QStringLiteral("fr_FR")},
          std::pair{QStringList{}, QStringLiteral("en_GB")}}) {
        install(arguments, system, m_dir.path());
        const Shown s = shown();
        EXPECT_EQ(s.noTab, QStringLiteral("No active tab."));
        EXPECT_EQ(s.notFound, QStringLiteral("Cannot find zèbre"));
        EXPECT_EQ(s.closeQuestion,
                  QStringLiteral("The text in the file page.html has changed.\rDo you want to save the changes?"));
        EXPECT_TRUE(s.notice.startsWith(QStringLiteral("old.html contains bytes that are not UTF-8")))
            << s.notice.toStdString();
        EXPECT_EQ(s.clock, QStringLiteral("Time:  9: 5: 3"));
        EXPECT_EQ(s.openError, QStringLiteral("Unable to open file \"/w/a.html\": No such file or directory"));
        EXPECT_EQ(s.noReference, QStringLiteral("No reference file."));
        EXPECT_EQ(s.caret, QStringLiteral("Ln 3, Col 7"));
        // Clears the first case's translator before the second begins. Otherwise its English texts
        // could still be showing and hide a failure to follow the system language. The framework
        // calls TearDown once more after the test.
        TearDown();
    }
}

TEST_F(LanguageFiles, FrenchEverywhere)
{
    // Covers the joined form of the option, with a region, against an English system.
    install({QStringLiteral("--lang=fr_FR")}, QStringLiteral("en_US"), m_dir.path());
    const Shown s = shown();
    // This text is French in the source too, so it would pass without a translator; the clock,
    // caret and file error texts below are English there and show that the catalogue is in use.
    EXPECT_EQ(s.noTab, QStringLiteral("Aucun onglet actif."));
    EXPECT_EQ(s.notFound, QStringLiteral("Impossible de trouver zèbre"));
    EXPECT_EQ(
        s.closeQuestion,
        QStringLiteral("Le texte dans le fichier page.html a changé.\rVoulez-vous enregistrer les changements ?"));
    EXPECT_TRUE(s.notice.contains(QStringLiteral("Le menu Outils"))) << s.notice.toStdString();
    EXPECT_EQ(s.clock, QStringLiteral("Heure :  9: 5: 3"));
    // The reason is handed in by the caller and stays as given; only the sentence around it is
    // translated.
    EXPECT_EQ(s.openError, QStringLiteral("Impossible d'ouvrir le fichier « /w/a.html » : No such file or directory"));
    EXPECT_TRUE(s.errorBox.startsWith(QStringLiteral("x.\n\nAppuyez sur OK"))) << s.errorBox.toStdString();
    EXPECT_EQ(s.caret, QStringLiteral("Ligne 3, col. 7"));
    EXPECT_TRUE(s.goToProblem.startsWith(QStringLiteral("Tapez un numéro de ligne")));
}

TEST_F(LanguageFiles, WithoutALanguageFileTheTextsStayAsWritten)
{
    QTemporaryDir empty;
    // A directory without language files is not reported as a problem, even when a language is
    // asked for by name.
    install({QStringLiteral("--lang"), QStringLiteral("en")}, QStringLiteral("en_US"), empty.path());
    const Shown s = shown();
    // English was requested, yet the French source text must come through unchanged.
    EXPECT_EQ(s.noTab, QStringLiteral("Aucun onglet actif."));
    EXPECT_EQ(s.notFound, QStringLiteral("Impossible de trouver zèbre"));
    EXPECT_EQ(
        s.closeQuestion,
        QStringLiteral("Le texte dans le fichier page.html a changé.\rVoulez-vous enregistrer les changements ?"));
    EXPECT_TRUE(s.notice.contains(QStringLiteral("Le menu Tools"))) << s.notice.toStdString();
    // The source texts are in mixed languages, so English here next to French above is the
    // expected result.
    EXPECT_EQ(s.clock, QStringLiteral("Time:  9: 5: 3"));
    EXPECT_EQ(s.openError, QStringLiteral("Unable to open file \"/w/a.html\": No such file or directory"));
    EXPECT_EQ(s.noReference, QStringLiteral("Pas de fichier de référence."));
    EXPECT_EQ(s.caret, QStringLiteral("Ln 3, Col 7"));
}

}  // namespace
