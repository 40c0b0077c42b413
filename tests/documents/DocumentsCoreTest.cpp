/*
 * Checks, from literal inputs and expected results, the helpers that split file bytes into lines,
 * pick a document kind from an extension, cut paths apart, remember directories by caption, build
 * creation-date lines and read whole files. The tests share no state and can run in any order.
 * File content is compared as raw bytes, so bytes that are not UTF-8 have to come through
 * unchanged. Only the last test touches the disk, inside a temporary folder that goes away with
 * its QTemporaryDir.
 */
#include "DirectoryMap.h"
#include "DocumentMessages.h"
#include "NewDocuments.h"
#include "files/DocumentKind.h"
#include "files/Errors.h"
#include "files/FileRead.h"
#include "files/TextLines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf::docs;
using namespace qf::files;

namespace {

// Each view is copied into an array of its own, so the result compares by content and keeps no
// pointer into the input.
std::vector<QByteArray> lines(QByteArrayView bytes)
{
    std::vector<QByteArray> out;
    for (QByteArrayView v : splitFileLines(bytes))
        out.push_back(v.toByteArray());
    return out;
}

struct SplitCase {
    const char *name;
    QByteArray file;
    std::vector<QByteArray> lines;
    QByteArray editorText;
};

TEST(TextLines, SplitsAtEveryKindOfBreak)
{
    // A break ends a line instead of opening one: "a\n" is one line, "\n" one empty line, and the
    // empty file has none. The last row gives its lengths because a plain literal would stop at
    // the NUL; its 8 bytes become 7 when CR LF turns into LF.
    const std::vector<SplitCase> cases = {
        {"empty file", "", {}, ""},
        {"lf", "a\nb", {"a", "b"}, "a\nb"},
        {"crlf", "a\r\nb\r\n", {"a", "b"}, "a\nb"},
        {"cr only", "a\rb\r", {"a", "b"}, "a\nb"},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, "a\nb\nc\nd"},
        {"final break makes no line", "a\n", {"a"}, "a"},
        {"blank lines kept", "a\n\n\nb\n", {"a", "", "", "b"}, "a\n\n\nb"},
        {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}, "a\n\nb"},
        {"lone break", "\n", {""}, ""},
        {"bom stays", "\xEF\xBB\xBFx\ny", {"\xEF\xBB\xBFx", "y"}, "\xEF\xBB\xBFx\ny"},
        {"not utf-8 kept",
         QByteArray("\xE9t\xE9\r\n\xFF\x00z", 8),
         {"\xE9t\xE9", QByteArray("\xFF\x00z", 3)},
         QByteArray("\xE9t\xE9\n\xFF\x00z", 7)},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(c.file), c.lines);
        EXPECT_EQ(editorTextFromFile(c.file), c.editorText);
    }
}

TEST(TextLines, ByteOrderMark)
{
    EXPECT_EQ(withoutUtf8Bom("\xEF\xBB\xBFhi"), QByteArrayView("hi"));
    EXPECT_EQ(withoutUtf8Bom("hi"), QByteArrayView("hi"));
    // Two of the mark's three bytes are no mark, so nothing is cut.
    EXPECT_EQ(withoutUtf8Bom("\xEF\xBB"), QByteArrayView("\xEF\xBB"));
}

TEST(DocumentKind, ExtensionTable)
{
    // The dot belongs to the key and the whole extension has to match: "html", ".htm" and ".jsx"
    // give no kind.
    struct Case {
        const char16_t *ext;
        std::optional<DocumentKind> kind;
    } cases[] = {
        {u".html", DocumentKind::Html},
        {u".HTML", DocumentKind::Html},
        {u".xhtml", DocumentKind::Xhtml},
        {u".XHTML", DocumentKind::Xhtml},
        {u".Css", DocumentKind::Css},
        {u".xml", DocumentKind::Xml},
        {u".js", DocumentKind::JavaScript},
        {u".htm", std::nullopt},
        {u".txt", std::nullopt},
        {u"", std::nullopt},
        {u"html", std::nullopt},
        {u".jsx", std::nullopt},
        // Only ASCII letters fold: a dotless capital I is not "i".
        {u".\u0130tml", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.ext).toStdString());
        EXPECT_EQ(kindForExtension(QString::fromUtf16(c.ext)), c.kind);
    }
    EXPECT_EQ(highlightingFor(DocumentKind::Xhtml), Highlighting::Html);
}

TEST(DocumentKind, PathParts)
{
    EXPECT_EQ(extensionOf(u"/home/me/Page.HTML"), QStringLiteral(".HTML"));
    // The search for a dot must stop at the last slash, or "me.d" would supply an extension.
    EXPECT_EQ(extensionOf(u"/home/me.d/README"), QString());
    EXPECT_EQ(extensionOf(u"archive.tar.gz"), QStringLiteral(".gz"));
    EXPECT_EQ(fileNameOf(u"/home/me/index.html"), QStringLiteral("index.html"));
    // The slash stays with the directory, so directory and file name joined give back the path.
    EXPECT_EQ(directoryOf(u"/home/me/index.html"), QStringLiteral("/home/me/"));
    EXPECT_EQ(directoryOf(u"index.html"), QString());
    // Only the slash separates directories here; a backslash is part of a name.
    EXPECT_EQ(fileNameOf(u"/home/me/back\\slash.html"), QStringLiteral("back\\slash.html"));
    EXPECT_EQ(directoryOf(u"/home/me/back\\slash.html"), QStringLiteral("/home/me/"));
    // With the backslash an ordinary character, the last dot is the one in "v1.0" and the
    // extension runs on to the end.
    EXPECT_EQ(extensionOf(u"/home/me/v1.0\\README"), QStringLiteral(".0\\README"));
}

TEST(DirectoryMap, NameValueRules)
{
    DirectoryMap map;
    EXPECT_EQ(map.value("index.html"), QString());
    map.setValue("index.html", "/a/");
    map.setValue("INDEX.HTML", "/b/");  // same name, other case: overwrites
    EXPECT_EQ(map.value("Index.Html"), QStringLiteral("/b/"));
    EXPECT_EQ(map.entries().size(), 1);

    // A caption holding "=" is stored but never found again; each set appends.
    map.setValue("a=b.html", "/c/");
    map.setValue("a=b.html", "/d/");
    EXPECT_EQ(map.value("a=b.html"), QString());
    // One entry for index.html and two for the caption with "=". Such an entry reads back cut at
    // its first "=", and of the two the earlier one answers.
    EXPECT_EQ(map.entries().size(), 3);
    // ... while its first part now answers as a name of its own.
    EXPECT_EQ(map.value("a"), QStringLiteral("b.html=/c/"));
}

TEST(NewDocuments, CreationDateLines)
{
    const QDateTime afternoon(QDate(2025, 12, 14), QTime(16, 20, 5));
    const QDateTime midnight(QDate(2025, 12, 14), QTime(0, 0, 0));
    const QLocale fr(QLocale::French, QLocale::France);
    EXPECT_EQ(creationDateText(afternoon, fr), QStringLiteral("14/12/2025 16:20:05"));
    // At exactly midnight the time part is left out.
    EXPECT_EQ(creationDateText(midnight, fr), QStringLiteral("14/12/2025"));
    // One millisecond past midnight is not midnight.
    EXPECT_EQ(creationDateText(midnight.addMSecs(1), fr), QStringLiteral("14/12/2025 00:00:00"));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(creationDateText(afternoon, us).left(8), QStringLiteral("12/14/25"));
    EXPECT_FALSE(creationDateText(afternoon, us).contains(QStringLiteral("UTC")));

    // The two numbers are the line index of the creation date for each trigger; for CSS and XML
    // they differ.
    struct Case {
        DocumentKind kind;
        QByteArray line;
        int menu, button;
    } cases[] = {
        {DocumentKind::Html, "<!-- Creation date : D -->", 1, 1},
        {DocumentKind::Xhtml, "  <!-- Creation date : D -->", 2, 2},
        {DocumentKind::Css, "/*Creation date : D*/", 2, 1},
        {DocumentKind::Xml, "<!-- Creation date : D -->", 2, 1},
        {DocumentKind::JavaScript, "<!-- Creation date : D -->", 1, 1},
    };
    for (const Case &c : cases) {
        const DocumentTemplate &templ = documentTemplate(c.kind);
        EXPECT_EQ(creationDateLine(templ, "D"), c.line);
        EXPECT_EQ(creationLineIndex(templ, NewTrigger::Menu), c.menu);
        EXPECT_EQ(creationLineIndex(templ, NewTrigger::Button), c.button);
    }
    // The date text is inserted as it is and encoded as UTF-8, so the one accented letter becomes
    // two bytes.
    EXPECT_EQ(creationDateLine(documentTemplate(DocumentKind::Html), QString::fromUtf8("14.12.25 16:20 é")),
              QByteArray("<!-- Creation date : 14.12.25 16:20 \xC3\xA9 -->"));
}

TEST(FileIo, ReadsWholeFilesAndReportsFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes("a\0b\xFF", 4);
    f.write(bytes);
    // Closing flushes QFile's buffer; a read before that could find the file still empty.
    f.close();
    EXPECT_EQ(readWholeFile(path), bytes);

    // The system texts are spelled out in English, so the test relies on untranslated system
    // messages.
    struct Case {
        QString path;
        const char *systemText;
    } failures[] = {
        {dir.filePath("missing.html"), "No such file or directory"},
        {dir.path(), "Is a directory"},
    };
    for (const Case &c : failures) {
        try {
            readWholeFile(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const CommandError &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Unable to open file \"%1\": %2").arg(c.path, QString::fromLatin1(c.systemText)));
        }
    }
}

}  // namespace
