// The window's GUI-free pieces: clock text, diagnostic line, logger, gettext catalogs, language choice,
// About text decoding, the window tables' consistency and the shipped French translation and help page.

#include "ClockText.h"
#include "PictureDrawing.h"
#include "TextFile.h"
#include "WindowComposition.h"
#include "shell/core/DebugLog.h"
#include "shell/core/MessageCatalog.h"
#include "shell/core/Translation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <string>

using namespace qf::app;
using namespace qf::shell;

namespace {

// Exercises the parts of the application that work without a window, calling them directly and
// comparing results with fixed values. Many tests walk a table of cases in one loop and stream the
// case's name or input into the failure message, so a failing row can be told from its neighbours.
// The later tests walk the same button, tab, menu and picture tables from which the window is
// composed, then hold the French catalog and the help page in the source tree against them. A new
// button or menu item therefore has to satisfy the uniqueness, count, translation and help page
// tests together.
std::string s(const QString &text)
{
    return text.toStdString();
}

// ASSERT_TRUE returns only from the function it stands in, which is why this helper is void. When
// the file can't be opened the failure is recorded, but the calling test runs on. The bytes are
// flushed when the QFile goes out of scope, so callers can read the file as soon as this returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders, so a test can write locale/fr/LC_MESSAGES/quillforge.mo
    // straight into an empty temporary folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An unreadable file and an empty one both give an empty array; a caller that needs to tell them
// from real content has to check for that itself.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every control and menu text of the tables, as the builder passes them to translation.
QStringList windowTexts()
{
    // These two lines belong to no button, tab or menu row, so they are put in by hand.
    QStringList texts{QString::fromLatin1(kNeedsCssTabLine), QString::fromLatin1(kNeedsHtmlTabLine)};
    // A button that shows only a picture has an empty caption, which is left out because there is
    // nothing to translate; its hint is still collected.
    const auto addButton = [&](const ButtonRow &b) {
        if (*b.caption)
            texts << QString::fromLatin1(b.caption);
        texts << QString::fromLatin1(b.hint);
    };
    for (const ButtonRow &b : fileCommandButtons())
        addButton(b);
    for (const CommandTab &tab : commandTabs()) {
        texts << QString::fromLatin1(tab.caption);
        for (const ButtonRow &b : tab.buttons)
            addButton(b);
    }
    for (const MenuEntry &menu : menus()) {
        texts << QString::fromLatin1(menu.title);
        for (const MenuItemRow &item : menu.items)
            if (item.name)
                texts << QString::fromLatin1(item.caption);
    }
    for (const AccessibleNote &note : accessibleNotes())
        texts << QString::fromLatin1(note.note);
    // The same text may occur in several tables; dropping repeats means that a missing translation
    // is reported once.
    texts.removeDuplicates();
    return texts;
}

}  // namespace

// ---- clock ----------------------------------------------------------------------------------------------

TEST(ClockText, PadsWithSpacesNeverZeros)
{
    // Hours, minutes and seconds each fill two places, with a space in front of a single digit:
    // 9:05:03 becomes "Time:  9: 5: 3", with two spaces after the first colon.
    const struct {
        QTime time;
        const char *text;
    } cases[] = {
        {QTime(9, 5, 3), "Time:  9: 5: 3"},        {QTime(14, 30, 7), "Time: 14:30: 7"},
        {QTime(0, 0, 0), "Time:  0: 0: 0"},        {QTime(23, 59, 59), "Time: 23:59:59"},
        {QTime(10, 0, 10, 999), "Time: 10: 0:10"},  // milliseconds are dropped, not rounded
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(clockHintText(c.time)), c.text) << s(c.time.toString());
}

TEST(ClockText, DiagnosticIsOneLineWithEveryField)
{
    HintRecord r;
    r.controlName = "imgHeure";
    r.controlClass = "QLabel";
    r.windowClass = "QToolTip";
    r.position = {10, 20};
    r.maxWidth = 1280;
    // The diagnostic prints the colour in decimal: 0xffffdc is 16777215 - 35 = 16777180.
    r.colour = 0xffffdc;
    // QRect takes x, y, width and height, while the line prints edges. Right is 5 + 16 = 21 and
    // Bottom is 6 + 16 = 22, one more than QRect::right() and QRect::bottom() would return.
    r.cursorRect = QRect(5, 6, 16, 16);
    r.hideTimeout = 0;
    // Control characters must come out as # and their decimal code, #10 for the line feed and #9
    // for the tab, which is what keeps the record on one line.
    r.text = "two\nlines\t!";
    const QString line = clockHintDiagnostic(r);
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_TRUE(line.startsWith("TForm1.imgHeureShowHint HintControl=imgHeure:QLabel HintWindowClass=QToolTip"));
    EXPECT_TRUE(line.contains(" HintColor=16777180 ")) << s(line);
    EXPECT_TRUE(line.contains(" CursorRect=(Left: 5 Top: 6 Right: 21 Bottom: 22) ")) << s(line);
    EXPECT_TRUE(line.contains(" HintStr=two#10lines#9! HintData=nil")) << s(line);
    const char *order[] = {" HintControl=", " HintWindowClass=", " HintPos=", " HintMaxWidth=", " HintColor=",
                           " CursorRect=",  " HideTimeout=",     " HintStr=", " HintData="};
    // Each search starts where the previous label was found, so a label that occurs only earlier
    // in the line gives -1 and fails the comparison. Starting at 0, a missing first label gives -1
    // > -1, which fails as well.
    qsizetype at = 0;
    for (const char *label : order) {
        const qsizetype next = line.indexOf(QLatin1String(label), at);
        EXPECT_GT(next, at - 1) << label;
        at = next;
    }
}

// ---- logger ---------------------------------------------------------------------------------------------

TEST(DebugLog, TargetFromOptionThenEnvironment)
{
    // The variable is set in most rows, also in those where the option is given, to show that the
    // option wins over it.
    QProcessEnvironment withVariable;
    withVariable.insert("quillforge_debuglog", "/tmp/from-env.log");
    const QProcessEnvironment empty;
    const struct {
        QStringList args;
        const QProcessEnvironment *env;
        const char *target;
    } cases[] = {
        {{"/opt/qf/quillforge", "--debug-log=/tmp/a.log"}, &withVariable, "/tmp/a.log"},
        {{"/opt/qf/quillforge", "--debug-log", "/tmp/b.log"}, &withVariable, "/tmp/b.log"},
        {{"/opt/qf/quillforge", "page.html"}, &withVariable, "/tmp/from-env.log"},
        {{"/opt/qf/quillforge", "--debug-log"}, &withVariable, "/tmp/from-env.log"},  // option without a value
        {{"/opt/qf/quillforge"}, &empty, ""},
        {{"/opt/qf/other-name"}, &withVariable, ""},  // the variable is named after the program
        // A relative name is the user's: it lies in the folder the program was started in.
        {{"/opt/qf/quillforge", "--debug-log", "logs/b.log"}, &empty, "/home/user/work/logs/b.log"},
        {{"/opt/qf/quillforge", "--debug-log=a.log"}, &empty, "/home/user/work/a.log"},
        // Not tidied: ".." after a linked folder is for the system to resolve.
        {{"/opt/qf/quillforge", "--debug-log", "../a.log"}, &empty, "/home/user/work/../a.log"},
    };
    // The last argument stands for the folder the program was started in. It is put in front of
    // relative names only; an absolute target comes back unchanged, and an empty result means that
    // no log was asked for.
    for (const auto &c : cases)
        EXPECT_EQ(s(DebugLog::chooseTarget(c.args, *c.env, "/home/user/work")), c.target) << s(c.args.join(' '));
    EXPECT_EQ(s(DebugLog::environmentVariable("/usr/bin/quillforge")), "quillforge_debuglog");
    // The folder and the .exe ending are both removed before _debuglog is added, so the variable
    // has the same name on Windows and elsewhere.
    EXPECT_EQ(s(DebugLog::environmentVariable("C:/Apps/quillforge.exe")), "quillforge_debuglog");
}

TEST(DebugLog, AppendsLinesAndSurvivesAnUnwritableTarget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("debug.log");
    // The log has to append: this line, written before the logger exists, must still be first in
    // the file at the end.
    writeFile(path, "earlier\n");
    const DebugLog log(path);
    EXPECT_TRUE(log.line("first"));
    EXPECT_TRUE(log.line(QString::fromUtf8("deuxième")));
    // Read while the logger is still alive, so each line must have reached the file by the time
    // line() returns. Text is stored as UTF-8, è being the two bytes c3 a8, with one line feed
    // after each line.
    EXPECT_EQ(readFile(path), QByteArray("earlier\nfirst\ndeuxi\xc3\xa8me\n"));

    // The logger doesn't create the missing folder. Constructing it still works, and the failure
    // shows only as false from line().
    const DebugLog nowhere(dir.filePath("missing-dir/debug.log"));
    EXPECT_FALSE(nowhere.line("lost"));
}

// ---- gettext catalogs -----------------------------------------------------------------------------------

TEST(PoCatalog, ReadsEntriesAsGettextDoes)
{
    // A raw string leaves the backslashes alone, so the parser itself has to decode \n, \t, \",
    // the octal \303\251 (the UTF-8 bytes of é) and the hexadecimal \x41 (A).
    const QByteArray po = R"(# header comment
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "TForm1"
msgid "Title"
msgstr "Titre"

#: a reference
msgid "Open"
msgstr ""
"Ouv"
"rir"

msgctxt "TForm1"
msgid "Quote \"q\"\tand\\back\nline"
msgstr "Guillemet \"q\"\tet\\barre\nligne \303\251\x41"

#, fuzzy
msgctxt "TForm1"
msgid "Fuzzy"
msgstr "Flou"

msgctxt "TForm1"
msgid "Untranslated"
msgstr ""

msgid "file"
msgid_plural "files"
msgstr[0] "fichier"
msgstr[1] "fichiers"

#, fuzzy
#~ msgid "Old"
#~ msgstr "Vieux"

msgid "After obsolete"
msgstr "Après"
)";
    // The error is streamed into the assertion below, so a parse failure shows its message and
    // line; the assertion also has to stop the test before the catalog is dereferenced.
    CatalogError error;
    const auto catalog = parsePo(po, &error);
    ASSERT_TRUE(catalog) << s(error.message) << " line " << error.line;
    EXPECT_EQ(s(catalog->find("TForm1", "Title")), "Titre");
    EXPECT_EQ(s(catalog->find("Other", "Title")), "");        // a context must match...
    EXPECT_EQ(s(catalog->find("TForm1", "Open")), "Ouvrir");  // ...unless the entry has none
    // The expected text is split before the A because a C++ hex escape takes every hex digit that
    // follows: "\xa9A" would be read as one oversized character.
    EXPECT_EQ(s(catalog->find("TForm1", "Quote \"q\"\tand\\back\nline")), "Guillemet \"q\"\tet\\barre\nligne \xc3\xa9"
                                                                          "A");
    // Fuzzy and untranslated entries are dropped while reading, so a lookup gives a null string
    // and not an empty or doubtful translation.
    EXPECT_TRUE(catalog->find("TForm1", "Fuzzy").isNull());
    EXPECT_TRUE(catalog->find("TForm1", "Untranslated").isNull());
    // A plural entry is found by its singular msgid and yields msgstr[0].
    EXPECT_EQ(s(catalog->find({}, "file")), "fichier");
    EXPECT_TRUE(catalog->find({}, "Old").isNull());
    EXPECT_EQ(s(catalog->find({}, "After obsolete")), "Apr\xc3\xa8s");  // the obsolete entry's flag stays there
    // The five are Title, Open, the quote entry, file and After obsolete. The header, the fuzzy,
    // the untranslated and the obsolete entry don't count.
    EXPECT_EQ(catalog->size(), 5);
}

TEST(PoCatalog, DecodesTheHeaderCharset)
{
    // In ISO-8859-1 é is the single byte e9, which is not valid UTF-8 at this place. The expected
    // c3 a9 can only come out if the charset named in the header is applied to the entries.
    const QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                          "msgid \"Paste\"\nmsgstr \"Coll\xe9\"\n";
    const auto catalog = parsePo(po);
    ASSERT_TRUE(catalog);
    EXPECT_EQ(s(catalog->find({}, "Paste")), "Coll\xc3\xa9");
}

TEST(PoCatalog, RejectsMalformedFilesNamingTheLine)
{
    const struct {
        const char *name;
        QByteArray po;
        int line;
    } cases[] = {
        {"unknown keyword", "msgid \"a\"\nmsgtxt \"b\"\n", 2},
        {"missing closing quote", "msgid \"a\nmsgstr \"b\"\n", 1},
        {"no quotes", "msgid a\nmsgstr \"b\"\n", 1},
        {"text after quote", "msgid \"a\" x\nmsgstr \"b\"\n", 1},
        {"bad escape", "msgid \"a\\q\"\nmsgstr \"b\"\n", 1},
        {"msgstr first", "msgstr \"b\"\n", 1},
        {"string without keyword", "\"loose\"\nmsgid \"a\"\nmsgstr \"b\"\n", 1},
        {"msgid twice", "msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", 2},
        {"bad plural index", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[x] \"b\"\n", 3},
        {"entry cut short", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\n", 4},
        {"unknown charset", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=NO-SUCH-CS\\n\"\n", 0},
    };
    for (const auto &c : cases) {
        // Made anew for each case, so that a message or line left by an earlier row can't satisfy
        // the checks of this one.
        CatalogError error;
        EXPECT_FALSE(parsePo(c.po, &error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_FALSE(error.message.isEmpty()) << c.name;
    }
}

namespace {

// A .mo file as msgfmt writes it, in either byte order.
QByteArray moFile(const QList<QPair<QByteArray, QByteArray>> &entries, bool bigEndian)
{
    QByteArray out;
    // Writes one 32-bit number, lowest byte first, or highest byte first for a big-endian file.
    // Every number goes through here, so the whole file has one byte order; the strings are
    // unaffected by it.
    const auto put = [&](quint32 v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        if (bigEndian)
            out.append(b[3]).append(b[2]).append(b[1]).append(b[0]);
        else
            out.append(b, 4);
    };
    const quint32 n = quint32(entries.size());
    // The header is seven numbers, 28 bytes. Two tables follow with 8 bytes for each entry, a
    // length and an offset, and then the strings. With four entries the originals start at 28, the
    // translations at 60 and the strings at 92.
    const quint32 originals = 28, translations = originals + 8 * n;
    quint32 data = translations + 8 * n;
    // The magic number is written in the file's own byte order, which is how a reader recognises
    // whether the other numbers have to be swapped.
    put(0x950412de);
    put(0);
    put(n);
    put(originals);
    put(translations);
    // Size and offset of the optional hash table; a size of zero says that there is none.
    put(0);
    put(0);
    QByteArray strings;
    // The first pass fills the originals table and the second the translations table, while the
    // strings of both gather in one block. That block can be added only at the end, because the
    // tables have to come before it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &e : entries) {
            const QByteArray &str = pass == 0 ? e.first : e.second;
            // The length leaves out the closing zero byte, but the next offset counts it. With
            // four entries, an empty first string has length 0 at offset 92, and the second string
            // starts at 93.
            put(quint32(str.size()));
            put(data + quint32(strings.size()));
            strings += str + '\0';
        }
    }
    return out + strings;
}

}  // namespace

TEST(MoCatalog, ReadsBothByteOrdersWithContextsAndPlurals)
{
    // In a .mo file the context stands before the original with a \x04 between them, and plural
    // forms are separated by a zero byte. The explicit lengths, 4 + 1 + 5 = 10 and 7 + 1 + 8 = 16,
    // are needed because a QByteArray made from a plain literal ends at the first zero.
    const QList<QPair<QByteArray, QByteArray>> entries{
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"TForm1\x04Title", "Titre"},
        {QByteArray("file\0files", 10), QByteArray("fichier\0fichiers", 16)},
        {"Save", "Enregistrer \xc3\xa9"},
    };
    for (const bool bigEndian : {false, true}) {
        CatalogError error;
        const auto catalog = parseMo(moFile(entries, bigEndian), &error);
        ASSERT_TRUE(catalog) << s(error.message);
        EXPECT_EQ(s(catalog->find("TForm1", "Title")), "Titre");
        EXPECT_EQ(s(catalog->find({}, "file")), "fichier");
        EXPECT_EQ(s(catalog->find({}, "Save")), "Enregistrer \xc3\xa9");
        // Four entries were written, but the one with the empty original is the header and isn't
        // counted.
        EXPECT_EQ(catalog->size(), 3);
    }
}

TEST(MoCatalog, RejectsDamagedFiles)
{
    // With one entry the originals table is at 28, the translations table at 36 and the strings at
    // 44; the file is 44 + 5 + 12 = 61 bytes long. The damaged copies below depend on this layout.
    const QByteArray good = moFile({{"Save", "Enregistrer"}}, false);
    QByteArray badMagic = good;
    badMagic[0] = 'x';
    // Byte 12 follows the magic number, the revision and the entry count. It is the low byte of
    // the originals offset, which goes from 28 to 240 in a file of 61 bytes.
    QByteArray tableOutside = good;
    tableOutside[12] = char(0xf0);  // originals table offset far beyond the end
    // Byte 32 is the low byte of the second number in the originals table at 28. The string's
    // offset goes from 44 to 127.
    QByteArray stringOutside = good;
    stringOutside[32] = char(0x7f);  // first original's offset beyond the end
    // Cutting off 8 bytes leaves 53. Header and tables stay whole, but the translation needs bytes
    // 49 to 59, so each string's end has to be checked and not only where it starts.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated header", good.left(20)},
        {"bad magic", badMagic},
        {"table outside", tableOutside},
        {"string outside", stringOutside},
        {"strings cut off", good.left(good.size() - 8)},
    };
    for (const auto &c : cases) {
        CatalogError error;
        EXPECT_FALSE(parseMo(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.message.isEmpty()) << c.name;
    }
}

// ---- language choice ------------------------------------------------------------------------------------

TEST(Language, CommandLineBeforeSystem)
{
    const struct {
        QStringList args;
        const char *system;
        const char *language;
    } cases[] = {
        {{"qf", "--lang", "fr"}, "de_DE", "fr"},
        {{"qf", "--lang=pt_BR"}, "de_DE", "pt_BR"},
        {{"qf", "-l", "es"}, "de_DE", "es"},
        {{"qf", "page.html", "-l", "it", "--lang", "fr"}, "de_DE", "it"},  // the first one wins
        {{"qf", "page.html"}, "fr_CA", "fr_CA"},
        {{"qf", "--lang"}, "nl_NL", "nl_NL"},  // no value: the system's
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(chooseLanguage(c.args, c.system)), c.language) << s(c.args.join(' '));

    // Encoding and modifier are cut off, then the name with its territory comes before the bare
    // language. A hyphen is accepted in place of the underscore.
    EXPECT_EQ(languageCandidates("fr_FR.UTF-8@euro"), (QStringList{"fr_FR", "fr"}));
    EXPECT_EQ(languageCandidates("pt-BR"), (QStringList{"pt_BR", "pt"}));
    EXPECT_EQ(languageCandidates("fr"), (QStringList{"fr"}));
    // The C locale names no language, so it gives no candidates, just like an empty name.
    EXPECT_TRUE(languageCandidates("C").isEmpty());
    EXPECT_TRUE(languageCandidates("").isEmpty());
}

TEST(Language, FindsFilesInEitherDirectoryMostSpecificFirst)
{
    QTemporaryDir dir;
    const auto rel = [&](const QString &path) { return QDir(dir.path()).relativeFilePath(path); };
    EXPECT_EQ(s(findTranslationFile(dir.path(), "quillforge", "fr_FR")), "");

    // The files are added from lowest to highest priority, and each new one must win over those
    // already there. Changing the order of these steps would hide which file is preferred.
    writeFile(dir.filePath("locale/fr/LC_MESSAGES/quillforge.mo"), "x");
    EXPECT_EQ(s(rel(findTranslationFile(dir.path(), "quillforge", "fr_FR"))), "locale/fr/LC_MESSAGES/quillforge.mo");
    writeFile(dir.filePath("languages/quillforge.fr.po"), "x");
    EXPECT_EQ(s(rel(findTranslationFile(dir.path(), "quillforge", "fr_FR"))), "languages/quillforge.fr.po");
    // The territory's file under locale wins over the plain fr file under languages: the language
    // candidate is decided first, the directory only within it.
    writeFile(dir.filePath("locale/fr_FR/quillforge.po"), "x");
    EXPECT_EQ(s(rel(findTranslationFile(dir.path(), "quillforge", "fr_FR.UTF-8"))), "locale/fr_FR/quillforge.po");
    EXPECT_EQ(s(findTranslationFile(dir.path(), "quillforge", "de")), "");
    EXPECT_EQ(s(findTranslationFile(dir.path(), "otherprogram", "fr")), "");
}

// ---- About text -----------------------------------------------------------------------------------------

TEST(TextFile, ByteOrderMarkSelectsTheEncoding)
{
    const QString expected = QString::fromUtf8("Quillforge \xc3\xa9t\xc3\xa9\nsecond line\nthird");
    // All cases must decode to the same text, without the mark and with plain line feeds. The
    // UTF-16LE length is (size + 2) * 2: each of the two line breaks gains a carriage return, and
    // every unit takes two bytes.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"plain UTF-8", "Quillforge \xc3\xa9t\xc3\xa9\nsecond line\nthird"},
        {"UTF-8 mark", "\xef\xbb\xbfQuillforge \xc3\xa9t\xc3\xa9\r\nsecond line\r\nthird"},
        {"UTF-16LE mark", QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(
                                                                  QString(expected).replace("\n", "\r\n").utf16()),
                                                              (expected.size() + 2) * 2)},
        {"UTF-16BE mark",
         [&] {
             // The two mark bytes come first, then each unit with its high byte in front, so é is
             // stored as 00 e9.
             QByteArray be("\xfe\xff");
             for (QChar c : expected)
                 be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
             return be;
         }()},
        {"old Mac line breaks", "Quillforge \xc3\xa9t\xc3\xa9\rsecond line\rthird"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(decodeText(c.bytes)), s(expected)) << c.name;
}

TEST(TextFile, MissingFileGivesTheOpenErrorMessage)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("aide/about");
    const TextFileResult result = readTextFile(missing);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(s(result.error), s("Unable to open file \"" + missing + "\": No such file or directory"));

    // A directory exists but can't be read as a file. Only the start of the message is compared
    // here, and the reason after it is left open.
    const TextFileResult directory = readTextFile(dir.path());
    EXPECT_FALSE(directory.ok);
    EXPECT_TRUE(directory.error.startsWith("Unable to open file \"" + dir.path() + "\": "));
}

// ---- the window tables ----------------------------------------------------------------------------------

TEST(WindowTables, NamesAreUniqueAndHandlersFollowThem)
{
    // One set for buttons, tabs, menus and items together, so a tab can't share its name with a
    // button or a menu entry either.
    QSet<QString> names;
    // A control's handler name is its name and "Click": the command's own name, or the other name it
    // gives a command named for what it does.
    const auto check = [&](const char *name, qf::shell::CommandId command, const char *handler) {
        EXPECT_FALSE(names.contains(name)) << "duplicate " << name;
        names.insert(name);
        // With a null handler the command's own name has to be the control's name plus Click;
        // otherwise the handler given in the row has to be.
        EXPECT_EQ(handler ? std::string(handler) : std::string(command.name()), std::string(name) + "Click");
    };
    int buttons = 0;
    for (const ButtonRow &b : fileCommandButtons())
        check(b.name, b.command, b.handler), ++buttons;
    for (const CommandTab &tab : commandTabs()) {
        EXPECT_FALSE(names.contains(tab.name));
        names.insert(tab.name);
        for (const ButtonRow &b : tab.buttons)
            check(b.name, b.command, b.handler), ++buttons;
    }
    int items = 0;
    for (const MenuEntry &menu : menus()) {
        EXPECT_FALSE(names.contains(menu.name)) << menu.name;
        names.insert(menu.name);
        for (const MenuItemRow &item : menu.items)
            if (item.name)
                check(item.name, item.command, item.handler), ++items;
    }
    // A fixed total of 71 buttons. Adding or removing a row in the tables means changing this sum,
    // as it does for the 63 menu items below.
    EXPECT_EQ(buttons, 13 + 13 + 14 + 3 + 11 + 17);
    // The Edition menu's last ten: find next and previous, replace, find in every document, go to line, next
    // and previous document, the tag commands. File's session switch and View's preview in the web browser.
    EXPECT_EQ(items, 11 + 8 + 4 + 3 + 3 + 13 + 11 + 6 + 2 + 2);
}

// Every key of every item, the second keys of an item included.
static QStringList shortcutKeys(const MenuItemRow &item)
{
    // Empty parts are skipped so that an item without a shortcut gives an empty list; otherwise
    // all such items would share the key "" and count as duplicates.
    return QString::fromLatin1(item.shortcut).split(QStringLiteral("; "), Qt::SkipEmptyParts);
}

TEST(WindowTables, ShortcutsAreDistinct)
{
    QSet<QString> seen;
    for (const MenuEntry &menu : menus())
        for (const MenuItemRow &item : menu.items)
            if (item.name)
                for (const QString &key : shortcutKeys(item)) {
                    EXPECT_FALSE(seen.contains(key)) << s(key);
                    seen.insert(key);
                }
    // Replace, find in every document, go to line; Ctrl+Tab and Ctrl+Shift+Tab beside Ctrl+PgDown and
    // Ctrl+PgUp; zoom (two keys in), out, normal; Esc; F12.
    EXPECT_EQ(seen.size(), 30 + 4 + 3 + 5 + 2 + 4 + 1 + 1);
}

TEST(WindowTables, NotesGoToButtonsThatExist)
{
    // Only the buttons on tabs are collected, so a note attached to one of the file command
    // buttons fails here.
    QSet<QString> buttons;
    for (const CommandTab &tab : commandTabs())
        for (const ButtonRow &b : tab.buttons)
            buttons.insert(QString::fromLatin1(b.name));
    for (const AccessibleNote &note : accessibleNotes())
        EXPECT_TRUE(buttons.contains(QString::fromLatin1(note.button))) << note.button;
}

TEST(WindowTables, EveryPictureIsListedOnceAndDrawable)
{
    QList<int> indices;
    for (const PictureRow &p : pictures()) {
        indices << p.index;
        QString error;
        const auto drawing = parseDrawing(QString::fromUtf8(p.drawing), &error);
        EXPECT_TRUE(drawing && !drawing->empty()) << p.index << ": " << s(error);
    }
    // Has to be an assertion that stops the test, since the loop below reads positions 0 to 45.
    ASSERT_EQ(indices.size(), 46);
    // Every picture's index must equal its position in the list, which rules out gaps, repeats and
    // a different order all at once.
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ(indices[i], i);
    const auto inRange = [](const ButtonRow &b) {
        return b.picture == kNoPicture || (b.picture >= 0 && b.picture < 46);
    };
    for (const ButtonRow &b : fileCommandButtons())
        EXPECT_TRUE(inRange(b)) << b.name;
    for (const CommandTab &tab : commandTabs())
        for (const ButtonRow &b : tab.buttons) {
            EXPECT_TRUE(inRange(b)) << b.name;
            // A button without caption must show a picture, or it is blank.
            EXPECT_TRUE(*b.caption || b.picture != kNoPicture) << b.name;
        }
}

TEST(PictureDrawing, RejectsMalformedScripts)
{
    // Covers an unknown command, too few or too many numbers, bad colours, a missing text and a
    // word where a number is due. For example, p is refused with four or five numbers, while the
    // good script below gives it six.
    const char *bad[] = {"x 1 2",       "f 1 2 3",       "f 1 2 3 4 5", "c 12345",   "c zzzzzz",  "p 1 1 2 2",
                         "p 1 1 2 2 3", "t 1 1 14 14 6", "w",           "l 1 a 2 3", "rr 1 2 3 4"};
    for (const char *script : bad)
        EXPECT_FALSE(parseDrawing(QString::fromLatin1(script))) << script;
    // Semicolons separate the commands, giving four entries. Text runs to the next semicolon and
    // keeps its inner space, so the third entry holds "A B".
    const auto good = parseDrawing(u"c 3c7dc4; w 1.5; t 0 0 16 16 6 A B; p 0 0 4 0 2 3");
    ASSERT_TRUE(good);
    ASSERT_EQ(good->size(), 4u);
    EXPECT_EQ((*good)[0].colour, 0x3c7dc4u);
    EXPECT_EQ(s((*good)[2].text), "A B");
    EXPECT_EQ((*good)[3].numbers.size(), 6u);
}

// ---- shipped files --------------------------------------------------------------------------------------

TEST(ShippedFiles, FrenchTranslationCoversEveryWindowText)
{
    CatalogError error;
    const auto catalog = loadCatalog(QStringLiteral(QF_SOURCE_DIR "/languages/quillforge.fr.po"), &error);
    ASSERT_TRUE(catalog) << s(error.message) << " line " << error.line;
    // Tests for empty and not just null, so a blank translation counts as missing too.
    for (const QString &text : windowTexts())
        EXPECT_FALSE(catalog->find(kTranslationContext, text).isEmpty()) << "untranslated: " << s(text);
}

// The version is set once, as the project's; the files written by hand that show it must say the same.
TEST(ShippedFiles, NameTheProjectsVersion)
{
    EXPECT_EQ(std::string(kApplicationTitle), std::string("Quillforge ") + kVersion);
    const QString title = QString::fromLatin1(kApplicationTitle);
    // Each expected text includes the character after the version, a quote or a space, so that a
    // file naming 1.25 can't pass for version 1.2.
    for (const auto &[file, expected] : {
             std::pair{"packaging/quillforge.metainfo.xml", QStringLiteral("<release version=\"%1\"").arg(kVersion)},
             std::pair{"packaging/man/quillforge.1", QStringLiteral("\"%1\"").arg(title)},
             std::pair{"packaging/man/quillforge-convert.1", QStringLiteral("\"%1\"").arg(title)},
             std::pair{"aide/index.html", QStringLiteral("<title>%1 ").arg(title)},
         }) {
        // A file that is missing reads as empty text and so fails the check below as well.
        const QString text = QString::fromUtf8(readFile(QStringLiteral(QF_SOURCE_DIR "/") + QLatin1String(file)));
        EXPECT_TRUE(text.contains(expected)) << file << " does not name " << kVersion;
    }
}

TEST(ShippedFiles, HelpPageExplainsEveryMenuItemShortcutAndButton)
{
    const QString page = QString::fromUtf8(readFile(QStringLiteral(QF_SOURCE_DIR "/aide/index.html")));
    // Stops here when the page can't be read; going on would report every menu, shortcut and
    // button as unexplained.
    ASSERT_FALSE(page.isEmpty());
    const auto escaped = [](const char *text) { return QString::fromLatin1(text).toHtmlEscaped(); };
    // The page names menus and items as the user reads them, without the access key's mark.
    const auto caption = [](const char *text) {
        // A doubled ampersand stands for a real one, a single one marks the access key. The
        // doubled ones are parked as \x01 while the marks are removed: "Cut && &Paste" becomes
        // "Cut & Paste". Escaping comes last, so the restored ampersand is escaped as it is in the
        // page.
        return QString::fromLatin1(text)
            .replace(QStringLiteral("&&"), QStringLiteral("\x01"))
            .remove(u'&')
            .replace(u'\x01', u'&')
            .toHtmlEscaped();
    };
    for (const MenuEntry &menu : menus()) {
        EXPECT_TRUE(page.contains(caption(menu.title))) << menu.title;
        for (const MenuItemRow &item : menu.items) {
            if (!item.name)
                continue;
            EXPECT_TRUE(page.contains(caption(item.caption))) << item.caption;
            for (const QString &key : shortcutKeys(item))
                EXPECT_TRUE(page.contains(QStringLiteral("<kbd>%1</kbd>").arg(key.toHtmlEscaped()))) << s(key);
        }
    }
    const auto button = [&](const ButtonRow &b) {
        // Case is ignored for hints, so the page may use one in the middle of a sentence; captions
        // and keys have to match exactly.
        EXPECT_TRUE(page.contains(escaped(b.hint), Qt::CaseInsensitive)) << b.name << ": " << b.hint;
    };
    for (const ButtonRow &b : fileCommandButtons())
        button(b);
    for (const CommandTab &tab : commandTabs()) {
        EXPECT_TRUE(page.contains(escaped(tab.caption))) << tab.caption;
        for (const ButtonRow &b : tab.buttons)
            button(b);
    }
}
