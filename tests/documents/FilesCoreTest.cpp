// GUI-free logic of opening, saving and searching documents.

#include "AtomicFileWriter.h"
#include "CommandLine.h"
#include "DocumentMessages.h"
#include "TextSearch.h"
#include "files/EditorTextStream.h"
#include "files/Errors.h"
#include "files/FileRead.h"
#include "files/Utf8.h"

#include "../support/Appender.h"
#include "../support/OtherUser.h"
#include "../support/ScriptedFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qf::docs;
using namespace qf::files;

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file is
// not mistaken for an empty one in a comparison.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// An existing file is truncated and refilled, so it keeps its inode, its mode and its other hard
// links. The ASSERT macros return from this helper only; the calling test goes on after a failure.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// stat() follows symbolic links, so this is the mode of the file at the end of a chain. The mask
// keeps the permission, set-id and sticky bits and drops the file type.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

// --- Loading: the editor text of a file, whatever the block boundaries -----------------------------------

struct StreamCase {
    const char *name;
    QByteArray file;
    bool dropBom;
    QByteArray editorText;
    bool validUtf8;
    // In order: the most frequent break, whether kinds are mixed, and the break that ended the
    // file, empty if the last line has none. The rows that leave this out contain no break.
    LineBreaks lineBreaks = {};
};

QByteArray streamInBlocks(const QByteArray &file, bool dropBom, qsizetype blockSize, bool *valid,
                          LineBreaks *lineBreaks = nullptr)
{
    // The last block is whatever remains: 7 bytes in blocks of 3 arrive as 3, 3 and 1. finish()
    // has to come before the results are read, since only the end of input settles whether a last
    // CR stands alone or a UTF-8 sequence was cut off.
    QByteArray out;
    EditorTextStream stream(dropBom, [&](QByteArrayView piece) { out.append(piece); });
    for (qsizetype i = 0; i < file.size(); i += blockSize)
        stream.add(QByteArrayView(file).sliced(i, std::min(blockSize, file.size() - i)));
    stream.finish();
    // The reported size counts the text handed on, so a dropped byte order mark or a final break
    // held back must not be in it.
    EXPECT_EQ(stream.size(), out.size());
    *valid = stream.isValidUtf8();
    if (lineBreaks)
        *lineBreaks = stream.lineBreaks();
    return out;
}

// The most frequent break counts as usual, so one LF and two CRLF give CRLF; with one of each, the
// one seen first wins. The final break takes part in this although it is held back: in the latin-1
// row one CRLF and the closing CR already make the file mixed.
TEST(EditorTextStream, GivesTheEditorTextWhereverTheBlocksSplit)
{
    const QByteArray bom("\xEF\xBB\xBF");
    using enum LineBreak;
    // Each line keeps its own break; only the one ending the file is held back, and reported.
    std::vector<StreamCase> cases = {
        {"empty", "", true, "", true, {Lf, false, {}}},
        {"lf, final break held back", "a\nb\n", true, "a\nb", true, {Lf, false, Lf}},
        {"crlf stays crlf", "a\r\nb\r\n", true, "a\r\nb", true, {CrLf, false, CrLf}},
        {"cr only stays cr", "a\rb\rc", true, "a\rb\rc", true, {Cr, false, {}}},
        {"mixed: every line its own", "a\r\n\r\rb\n\nc\r", true, "a\r\n\r\rb\n\nc", true, {Cr, true, Cr}},
        {"mixed: the most frequent is usual", "a\nb\r\nc\r\nd", true, "a\nb\r\nc\r\nd", true, {CrLf, true, {}}},
        {"mixed: among equals the first", "a\r\nb\nc", true, "a\r\nb\nc", true, {CrLf, true, {}}},
        {"lf cr is two breaks", "a\n\rb", true, "a\n\rb", true, {Lf, true, {}}},
        {"blank lines before the end stay", "a\n\n\n", true, "a\n\n", true, {Lf, false, Lf}},
        {"lone lf", "\n", true, "", true, {Lf, false, Lf}},
        {"lone crlf", "\r\n", true, "", true, {CrLf, false, CrLf}},
        {"lone cr", "\r", true, "", true, {Cr, false, Cr}},
        {"bom dropped by open", bom + "<p>\r\n", true, "<p>", true, {CrLf, false, CrLf}},
        {"bom kept by drop", bom + "<p>\r\n", false, bom + "<p>", true, {CrLf, false, CrLf}},
        {"bom alone", bom, true, "", true},
        {"two bytes of a bom are text", "\xEF\xBB", true, "\xEF\xBB", false},
        {"bom only at the start", "x" + bom, true, "x" + bom, true},
        {"latin-1 and its CR kept", "caf\xE9\r\n\xFF\r", true, "caf\xE9\r\n\xFF", false, {CrLf, true, Cr}},
        {"nul bytes kept", QByteArray("a\0b\r\n\0", 6), true, QByteArray("a\0b\r\n\0", 6), true, {CrLf, false, {}}},
        {"utf-8 across lines",
         "\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC",
         true,
         "\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC",
         true,
         {Lf, false, {}}},
    };
    // Long enough for the sixteen-byte count, breaks at every offset within sixteen bytes: one kind more
    // decides which is usual.
    const auto mixed = [](const char *name, int lfs, int crlfs, LineBreak usual) {
        // All LF lines come first, then all CRLF lines. Line lengths run through 0 to 36 and start
        // over, which keeps shifting the place of the breaks against any sixteen-byte grid.
        QByteArray text;
        for (int i = 0; i < lfs + crlfs; ++i)
            text += QByteArray(i % 37, 'x') + (i < lfs ? "\n" : "\r\n");
        // Text after the last break means that nothing is held back, so the editor text equals the
        // file and the final break is empty.
        text += "end";
        return StreamCase{name, text, true, text, true, {usual, true, {}}};
    };
    // The two rows differ in what they prove. With 200 LF against 199 CRLF the LF also comes
    // first, but with 199 against 200 only the count can make CRLF win: a single missed CRLF would
    // give a tie, which goes to the LF seen earlier.
    cases.push_back(mixed("many lf, one fewer crlf", 200, 199, Lf));
    cases.push_back(mixed("many crlf, one fewer lf", 199, 200, CrLf));
    for (const StreamCase &c : cases) {
        // Blocks of one byte cut every CRLF, byte order mark and multi-byte character in two; a
        // block of 1 << 20 takes each of these cases in one piece.
        for (qsizetype block : {1, 2, 3, 5, 1 << 20}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            bool valid = false;
            LineBreaks lineBreaks;
            EXPECT_EQ(streamInBlocks(c.file, c.dropBom, block, &valid, &lineBreaks), c.editorText);
            EXPECT_EQ(valid, c.validUtf8);
            EXPECT_EQ(lineBreaks, c.lineBreaks);
        }
    }
}

TEST(Utf8Validator, RejectsEveryMalformedSequenceEvenWhenSplit)
{
    // Besides the rows with a remark, C1 BF is overlong too: it would stand for 1 * 64 + 63 = 127,
    // which fits in a single byte. In C3 followed by "(", the second byte is no continuation byte.
    struct Case {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"plain ascii text, long enough for the word-wise skip", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xED\x9F\xBF", true},      // U+D7FF, just below the surrogates
        {"\xC0\x80", false},         // overlong NUL
        {"\xC1\xBF", false},
        {"\xE0\x80\x80", false},          // overlong
        {"\xF0\x80\x80\x80", false},      // overlong
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},  // five bytes
        {"\x80", false},                  // lone continuation
        {"\xC3", false},                  // cut off at the end
        {"\xE2\x82", false},
        {"\xC3(", false},
        {"abcdefgh\xE9ijklmnop", false},  // inside an ASCII run
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
        // The same bytes again, one at a time, so the validator has to carry its state from call
        // to call. The verdict is taken from finish(), because a lone C3 is wrong only once
        // nothing follows it.
        Utf8Validator split;
        for (char b : c.bytes)
            split.feed(QByteArrayView(&b, 1));
        EXPECT_EQ(split.finish(), c.valid);
    }
}

TEST(FileIo, ReadsInBlocksAndReportsUnreadableFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.html");
    QByteArray content;
    // This makes 83,890 bytes, far more than one block of 4096, so the content has to arrive in
    // several calls.
    for (int i = 0; i < 5000; ++i)
        content += "<p>line " + QByteArray::number(i) + "</p>\n";
    writeBytes(path, content);

    FileStamp stamp;
    QByteArray joined;
    int blocks = 0;
    readFileInBlocks(
        path, [&](const FileStamp &s) { stamp = s; },
        [&](QByteArrayView b) {
            joined.append(b);
            ++blocks;
        },
        4096);
    // The stamp was handed over by the first callback and already carries the full size of the
    // file.
    EXPECT_EQ(stamp.size, content.size());
    EXPECT_EQ(stamp, stampOf(path));
    EXPECT_EQ(joined, content);
    EXPECT_GT(blocks, 1);

    // A FIFO with no writer and an endless device are refused before anything waits on them or fills up.
    const QString fifo = dir.filePath("pipe.html");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // A systemError of 0 marks a refusal by the reader itself, where no system call failed and the
    // reason is a fixed text instead of one from strerror().
    struct Failure {
        QString path;
        QString reason;
        int systemError;
    } failures[] = {
        {dir.filePath("missing.html"), QString::fromLocal8Bit(std::strerror(ENOENT)), ENOENT},
        {dir.path(), QString::fromLocal8Bit(std::strerror(EISDIR)), EISDIR},
        {fifo, "Not a regular file", 0},
        {"/dev/zero", "Not a regular file", 0},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.path.toStdString());
        // Both ways of reading have to fail alike, with the same message, path and error number.
        for (bool whole : {false, true}) {
            try {
                if (whole)
                    readWholeFile(f.path);
                else
                    readFileInBlocks(f.path, {}, [](QByteArrayView) {});
                ADD_FAILURE() << "no error";
            } catch (const FileError &e) {
                EXPECT_EQ(e.message(), openErrorText(f.path, f.reason));
                EXPECT_EQ(e.pathText(), f.path);
                EXPECT_EQ(e.systemError(), f.systemError);
            }
        }
    }
}

TEST(FileIo, TheContentHashIgnoresHowTheBytesArePiecedAndSeesEveryByte)
{
    QByteArray big;
    // The pattern repeats every 23 bytes and 65536 leaves a remainder of 9, so successive runs of
    // 65536 bytes begin at different letters. Equal runs could hide a hash that mixes up their
    // order.
    for (int i = 0; i < 300000; ++i)
        big += char('a' + i % 23);
    const QByteArray inputs[] = {"", "a", "\n", "\r\n", QByteArray("a\0b", 3), big};
    // The reference value: all bytes given in a single call.
    auto whole = [](QByteArrayView bytes) {
        ContentHash hash;
        hash.add(bytes);
        return hash.value();
    };
    for (const QByteArray &input : inputs) {
        SCOPED_TRACE(input.size());
        // Pieces that straddle the hash's own chunks in every way.
        for (qsizetype piece : {1, 7, 4096, 65535, 65536, 65537, 1 << 20}) {
            ContentHash pieced;
            for (qsizetype at = 0; at < input.size(); at += piece)
                pieced.add(QByteArrayView(input).sliced(at, std::min(piece, input.size() - at)));
            // An empty piece must not alter the value. For the empty input this is the only call,
            // as the loop above does not run.
            pieced.add({});
            EXPECT_EQ(pieced.value(), whole(input)) << piece;
        }
    }
    // One byte changed, added or taken away anywhere changes it.
    QByteArray changed = big;
    // The pattern holds only lower-case letters, so a capital is sure to be a change.
    changed[200000] = 'Z';
    EXPECT_NE(whole(changed), whole(big));
    EXPECT_NE(whole(big + 'a'), whole(big));
    EXPECT_NE(whole(big.chopped(1)), whole(big));
    // A NUL byte has to count, so one NUL must differ from no bytes at all.
    EXPECT_NE(whole(""), whole(QByteArray(1, '\0')));
    EXPECT_NE(whole("\n"), whole("\r\n"));
}

TEST(FileIo, AGrowingFileIsReadUpToItsSizeWhenOpened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.html");
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "blocks");
        // The second round must not start with the file the first one left behind.
        QFile::remove(path);
        // A few hundred megabytes at most: the appender ends by itself should a read never stop.
        qf::test::Appender appender(path, qint64(400) << 20);
        // More than a mebibyte is there before the read starts, which is at least sixteen blocks
        // of 64 KiB.
        ASSERT_TRUE(appender.waitForMoreThan(1 << 20));
        FileStamp atOpen, stamp;
        QByteArray read;
        bool grew = false;
        if (whole) {
            read = readWholeFile(path, &stamp);
        } else {
            // Waiting inside the callback that runs on opening makes the growth certain instead of
            // a matter of timing. The read must still stop at the size seen then, and report
            // through grew that there was more.
            const BlocksRead result = readFileInBlocks(
                path,
                [&](const FileStamp &s) {
                    atOpen = s;
                    // The file has grown past its size when opened before the first byte is read.
                    ASSERT_TRUE(appender.waitForMoreThan(s.size));
                },
                [&](QByteArrayView block) { read.append(block); }, 64 * 1024);
            stamp = result.stamp;
            grew = result.grew;
            // Checked for the block reader alone: the whole read offers no callback here, so its
            // size at opening is unknown to the test.
            EXPECT_EQ(read.size(), atOpen.size);
            EXPECT_TRUE(grew);
        }
        EXPECT_GE(read.size(), 1 << 20);
        EXPECT_EQ(stamp.size, read.size());
        // A whole read may end before the appender's next line on a busy machine: the file is taken once it
        // has grown past what was read, which must then be its start.
        ASSERT_TRUE(appender.waitForMoreThan(read.size()));
        // The appender adds only at the end, so what was read has to be the beginning of the
        // later, longer file.
        const QByteArray after = readBytes(path);
        EXPECT_GT(after.size(), read.size());
        EXPECT_TRUE(after.startsWith(read));
        // The stamp's hash must belong to the bytes that were read, not to the file as it stands
        // by now.
        ContentHash hash;
        hash.add(read);
        EXPECT_EQ(stamp.contentHash, hash.value());
    }
}

TEST(FileIo, AFileThatShrinksWhileReadGivesWhatIsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("short.html");
    const QByteArray content(3 << 20, 'x');
    writeBytes(path, content);
    QByteArray read;
    // The file is cut from 3 MiB to 1 MiB after it was opened and before the first block, so the
    // read meets the end of the file earlier than the size at opening promised. That is no error:
    // the result is the 1 MiB found, and the stamp gives that size.
    const BlocksRead result = readFileInBlocks(
        path, [&](const FileStamp &) { ASSERT_TRUE(QFile::resize(path, 1 << 20)); },
        [&](QByteArrayView block) { read.append(block); }, 64 * 1024);
    EXPECT_EQ(read, content.first(1 << 20));
    EXPECT_FALSE(result.grew);
    EXPECT_EQ(result.stamp.size, 1 << 20);
    // The stamp describes what was read, which is what the file now holds.
    FileStamp known = result.stamp;
    // stillHolds() may renew the stamp it is given, hence the copy of the one in the const result.
    EXPECT_TRUE(stillHolds(path, known));
}

TEST(FileIo, StillHoldsTellsOtherBytesFromAChangedStatus)
{
    QTemporaryDir dir;
    const QByteArray original = "<p>one</p>\n<p>two</p>\n";
    const QString path = dir.filePath("page.html");
    const QByteArray native = QFile::encodeName(path);
    // Sets the file's modification time back to what it was, as `touch -d` can.
    auto restoreTime = [&native](const FileStamp &was) {
        // changeTime counts nanoseconds, while timespec wants seconds and the rest apart:
        // 1500000000 becomes 1 second and 500000000 nanoseconds. UTIME_OMIT leaves the access time
        // alone. The inode's own status change time cannot be set back this way and moves on to
        // the present.
        const timespec times[2] = {{0, UTIME_OMIT}, {was.changeTime / 1000000000, was.changeTime % 1000000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    };
    // Each change runs between reading the file and looking at it again. It gets the stamp of the
    // first reading, which the rows that set the time back need.
    struct Case {
        const char *what;
        std::function<void(const FileStamp &was)> change;
        bool holds;
    } cases[] = {
        {"left alone", [](const FileStamp &) {}, true},
        {"touched", [&](const FileStamp &) { ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), nullptr, 0), 0); },
         true},
        {"mode changed", [&](const FileStamp &) { ASSERT_EQ(::chmod(native.constData(), 0600), 0); }, true},
        {"same bytes written again", [&](const FileStamp &) { writeBytes(path, original); }, true},
        {"same bytes renamed over it",
         [&](const FileStamp &) {
             // Writing a second file and renaming it over the first leaves the same path and bytes
             // under another inode, so a new inode alone must not count as a change of content.
             writeBytes(path + ".new", original);
             ASSERT_TRUE(::rename(QFile::encodeName(path + ".new").constData(), native.constData()) == 0);
         },
         true},
        {"rewritten, same size and time",
         [&](const FileStamp &was) {
             // "ONE" is as long as "one", so neither the size nor the restored time gives the
             // change away.
             writeBytes(path, QByteArray(original).replace("one", "ONE"));
             restoreTime(was);
         },
         false},
        {"renamed over, same size and time",
         [&](const FileStamp &was) {
             // Here the inode changes along with the bytes, while size and time match again.
             writeBytes(path + ".new", QByteArray(original).replace("two", "TWO"));
             ASSERT_TRUE(::rename(QFile::encodeName(path + ".new").constData(), native.constData()) == 0);
             restoreTime(was);
         },
         false},
        {"appended to", [&](const FileStamp &) { writeBytes(path, original + "<p>three</p>\n"); }, false},
        {"deleted", [&](const FileStamp &) { ASSERT_TRUE(QFile::remove(path)); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the original bytes back after the previous row, before the new stamp is taken.
        writeBytes(path, original);
        FileStamp known;
        ASSERT_EQ(readWholeFile(path, &known), original);
        c.change(known);
        EXPECT_EQ(stillHolds(path, known), c.holds);
        // From here on known is the stamp as stillHolds() left it, not the one from reading.
        if (c.holds) {
            // The new stamp is kept, so that the next look need not read the file.
            EXPECT_EQ(known, stampOf(path));
            EXPECT_TRUE(stillHolds(path, known));
        }
    }
}

TEST(FileIo, AFileThatCannotBeReadAnyMoreIsJudgedByItsSizeTimeAndInode)
{
    // Root reads every file: the look is taken by an unprivileged child.
    QTemporaryDir dir;
    // QTemporaryDir creates its folder for the owner alone; without this the child could not even
    // reach the file inside.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath("page.html");
    const QByteArray native = QFile::encodeName(path);
    struct Case {
        const char *what;
        bool rewritten;  // other bytes of another size, then closed to others
        bool holds;
    } cases[] = {{"mode closed", false, true}, {"rewritten and closed", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, "<p>mine</p>\n");
        // The round before ended with mode 0600, and truncating the file does not change its mode.
        ASSERT_EQ(::chmod(native.constData(), 0644), 0);
        FileStamp known;
        // The stamp is taken while the file can still be read, so that the child has something to
        // judge by.
        readWholeFile(path, &known);
        // 22 bytes replace 12, so the size alone tells the two apart when the content is out of
        // reach.
        if (c.rewritten)
            writeBytes(path, "<p>theirs, longer</p>\n");
        ASSERT_EQ(::chmod(native.constData(), 0600), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit() on every path, so its copy of QTemporaryDir is not
        // destroyed and does not delete the folder under the parent. Its exit code is the result:
        // 1 if the file still holds, 0 if not, 3 if the ids could not be changed, 4 if the file
        // was still readable.
        if (child == 0) {
            // The group goes first, because after giving up the user id the process may no longer
            // change it. Taking on these ids needs root; started by an ordinary user, the child
            // ends with 3 and the test fails.
            if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(3);
            // access() checks against the real user id, which is why setresuid() sets all three
            // ids. A child that could read the file would prove nothing about the judgement
            // without reading.
            if (::access(native.constData(), R_OK) == 0)
                ::_exit(4);
            ::_exit(stillHolds(path, known) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.holds ? 1 : 0);
    }
}

// --- Saving: the old file survives every failure -----------------------------------------------------------

class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Readable by everybody, so a save attempted as an unprivileged user meets only the permission set up
        // by the test itself.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        // The last two bytes, one that is not valid UTF-8 and a NUL, make the comparisons notice a
        // file that was treated as text or cut short.
        original = QByteArray("<p>old text</p>\n") + QByteArray("\xE9\0", 2);
        target = dir.filePath("page.html");
        writeBytes(target, original);
    }

    // Entries of the test folder, to check that no temporary file is left behind.
    QStringList entries(const QString &folder = {}) const
    {
        // Hidden entries are listed too, so a leftover temporary file shows up even if its name
        // begins with a dot.
        return QDir(folder.isEmpty() ? dir.path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Runs a save and returns the error text it reported, or the empty text when it succeeded.
    static QString saveError(const QString &path, const QByteArray &bytes,
                             ScriptedFileSystem calls = ScriptedFileSystem())
    {
        try {
            writeFileAtomically(path, bytes, calls);
            return {};
        } catch (const CommandError &e) {
            return e.message();
        }
    }

    // The same, as an unprivileged user when the tests run as root, so that permissions apply.
    static QString saveErrorWithoutPrivileges(const QString &path, const QByteArray &bytes)
    {
        // An ordinary user is bound by permissions already, so the save runs directly.
        if (::geteuid() != 0)
            return saveError(path, bytes);
        // A system without this account gives a null pointer. The marker text then matches none of
        // the expected results, so the test fails instead of quietly passing as root.
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return QStringLiteral("<no unprivileged user>");
        return qf::test::runAs(nobody->pw_uid, nobody->pw_gid, [&] { return saveError(path, bytes); });
    }

    static QString expectedError(const QString &path, int err)
    {
        // The text is built from the error number with strerror(), so it follows the language of
        // the system messages.
        return createErrorText(path, QString::fromLocal8Bit(std::strerror(err)));
    }

    // GoogleTest builds a new fixture for each test, so every test starts with a folder of its own
    // that holds just page.html, and the folder is removed with the fixture.
    QTemporaryDir dir;
    QByteArray original;
    QString target;
};

TEST_F(AtomicSave, ReplacesTheContentAndKeepsPermissions)
{
    // 0640 differs from the 0644 a new file usually gets, so a replacement that did not take over
    // the old mode would be noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    EXPECT_EQ(saveError(target, "new\n"), QString());
    EXPECT_EQ(readBytes(target), "new\n");
    EXPECT_EQ(modeOf(target), mode_t(0640));
    EXPECT_EQ(entries(), QStringList{"page.html"});
}

TEST_F(AtomicSave, CreatesANewFileWithTheUsualPermissions)
{
    const QString fresh = dir.filePath("fresh.css");
    // The mask is fixed so that the result does not depend on the environment: 0666 without 022 is
    // 0644. It belongs to the whole process and is put back right after the save.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(saveError(fresh, "a{}\n"), QString());
    ::umask(mask);
    EXPECT_EQ(readBytes(fresh), "a{}\n");
    EXPECT_EQ(modeOf(fresh), mode_t(0644));
}

TEST_F(AtomicSave, WritesThroughSymbolicLinksAndKeepsThem)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/page.html");
    writeBytes(real, original);
    // A relative link to a link: both stay links, the file at the end of the chain gets the text.
    ASSERT_EQ(::symlink("real/page.html", QFile::encodeName(dir.filePath("first.html")).constData()), 0);
    // The names stored in both links are relative, so they count from the folder of the link, not
    // from the current directory of the test.
    ASSERT_EQ(::symlink("first.html", QFile::encodeName(dir.filePath("second.html")).constData()), 0);
    EXPECT_EQ(saveError(dir.filePath("second.html"), "linked\n"), QString());
    EXPECT_EQ(readBytes(real), "linked\n");
    // Renaming a new file onto the path that was given would have put a regular file in the place
    // of the link.
    EXPECT_TRUE(QFileInfo(dir.filePath("first.html")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("second.html")).isSymLink());
    // The folder of the real file is checked here, to see that no temporary file stayed beside it.
    EXPECT_EQ(entries(dir.filePath("real")), QStringList{"page.html"});

    // A dangling link: the file it names is created.
    ASSERT_EQ(::symlink("real/new.html", QFile::encodeName(dir.filePath("dangling.html")).constData()), 0);
    EXPECT_EQ(saveError(dir.filePath("dangling.html"), "created\n"), QString());
    EXPECT_EQ(readBytes(dir.filePath("real/new.html")), "created\n");
    EXPECT_TRUE(QFileInfo(dir.filePath("dangling.html")).isSymLink());
}

TEST_F(AtomicSave, EveryFailureLeavesTheOldFileByteForByte)
{
    const QByteArray big(3 * 1024 * 1024, 'x');  // several write calls
    // Builds a file system whose writes really happen until allowed bytes are through and then
    // fail with err.
    auto failingWrite = [](qsizetype allowed, int err) {
        ScriptedFileSystem calls;
        // The script is copied into the table and again for the save. The shared counter keeps one
        // running total across these copies, and since nothing resets it, each script serves for a
        // single save.
        auto written = std::make_shared<qsizetype>(0);
        calls.onWrite = [allowed, err, written](int fd, const void *data, size_t size) -> ssize_t {
            if (*written >= allowed) {
                errno = err;
                return -1;
            }
            // The write that crosses the limit is shortened, as on a disk that fills up. With 1
            // MiB allowed, a first call with 3 MiB writes 1 MiB and reports that; the next call
            // fails. The save therefore has to cope with short writes before it meets the error.
            const size_t n = std::min(size, size_t(allowed - *written));
            const ssize_t done = ::write(fd, data, n);
            *written += done;
            return done;
        };
        return calls;
    };
    ScriptedFileSystem fsyncFails;
    fsyncFails.onSync = [](int) {
        errno = EIO;
        return -1;
    };
    ScriptedFileSystem renameFails;
    renameFails.onRename = [](int, const char *, const char *) {
        errno = EXDEV;
        return -1;
    };
    ScriptedFileSystem writesNothing;
    // A result of 0 sets no errno. The save has to take it as a failure, reported as a full disk,
    // or it would repeat the same write forever.
    writesNothing.onWrite = [](int, const void *, size_t) -> ssize_t { return 0; };

    // err is the error number whose text the message must carry, whether it comes from a script
    // or, for the folder, from the save itself.
    struct Case {
        const char *name;
        QString path;  // the path saved to
        ScriptedFileSystem calls;
        int err;
    };
    const std::vector<Case> cases = {
        {"disk full after part of the text", target, failingWrite(1024 * 1024, ENOSPC), ENOSPC},
        {"disk full at once", target, failingWrite(0, ENOSPC), ENOSPC},
        {"a write that makes no progress", target, writesNothing, ENOSPC},
        {"i/o error on flushing", target, fsyncFails, EIO},
        {"the rename fails", target, renameFails, EXDEV},
        {"the target is a folder", dir.path(), ScriptedFileSystem(), EISDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveError(c.path, big, c.calls), expectedError(c.path, c.err));
        // The target is compared in the folder row too, where another path was saved to.
        EXPECT_EQ(readBytes(target), original);
        EXPECT_EQ(entries(), QStringList{"page.html"});
    }
}

TEST_F(AtomicSave, UnreachableFoldersAreReportedWithTheSystemError)
{
    // The second path uses page.html, a regular file, as if it were a folder, which the system
    // reports as ENOTDIR and not as a missing entry.
    struct Case {
        const char *name;
        QString path;
        int err;
    } cases[] = {
        {"inside a missing folder", dir.filePath("gone/page.html"), ENOENT},
        {"inside a path that is a file", dir.filePath("page.html/inner.html"), ENOTDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveError(c.path, "new\n"), expectedError(c.path, c.err));
        EXPECT_EQ(readBytes(target), original);
        EXPECT_EQ(entries(), QStringList{"page.html"});
    }
}

// What a save meets besides failing system calls: links, other kinds of file, a save killed halfway.
// After each, every file the save touched holds its old bytes or wholly the new ones.
TEST_F(AtomicSave, LinksOtherKindsOfFileAndAKilledSaveLeaveEveryFileWholeOrNew)
{
    const QByteArray fresh("<p>new text</p>\n");

    // A dangling link: the save creates the file it names, and the link stays a link.
    const QString dangling = dir.filePath("dangling.html");
    ASSERT_EQ(::symlink("made-by-save.html", QFile::encodeName(dangling).constData()), 0);
    EXPECT_EQ(saveError(dangling, fresh), QString());
    EXPECT_EQ(readBytes(dir.filePath("made-by-save.html")), fresh);
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());

    // A hard link stays one file: both names see the new bytes.
    const QString second = dir.filePath("second-name.html");
    // Both names now lead to one inode. Renaming a new file over the first would leave the second
    // with the old bytes, so a file with several names has to be rewritten in place.
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()), 0);
    EXPECT_EQ(saveError(target, fresh), QString());
    EXPECT_EQ(readBytes(target), fresh);
    EXPECT_EQ(readBytes(second), fresh);

    // Things that are not regular files are refused and left as they are.
    const QString fifo = dir.filePath("pipe.html");
    // Opening a FIFO for writing normally blocks until somebody reads from it, so the refusal must
    // not depend on such an open returning.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString folder = dir.filePath("folder.html");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.html"));
    for (const QString &path : {fifo, folder, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        // Only the start of the message is compared; the reason after it is left open.
        EXPECT_TRUE(saveError(path, fresh).startsWith(QStringLiteral("Unable to create file")));
    }
    struct stat st {};
    // The message alone would not show whether the FIFO had been replaced by a regular file of the
    // same name.
    EXPECT_TRUE(::stat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // Killed between writing and committing: the old file is untouched.
    const QByteArray before = readBytes(second);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit() runs no destructors, so the writer cannot tidy up after itself and the child's
        // copy of the fixture does not delete the test folder.
        AtomicFileWriter writer(second);
        writer.write("half a save");
        ::_exit(0);  // no commit, no clean-up: as a kill leaves it
    }
    int status = 0;
    // The parent reads the file only after the child has ended; before that it could look too
    // early and find nothing wrong.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(readBytes(second), before);
}

TEST_F(AtomicSave, PermissionsAreRespected)
{
    // A file that may not be written, in a folder that may.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    // Renaming over a file asks for write permission on the folder, not on the file, so a save
    // that relied on the rename alone could replace a read-only file.
    EXPECT_EQ(saveErrorWithoutPrivileges(target, "new\n"), expectedError(target, EACCES));
    EXPECT_EQ(readBytes(target), original);

    // A writable file in a folder that may not be written: no temporary file can be made, so the file is
    // written in place.
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString locked = dir.filePath("locked/page.html");
    writeBytes(locked, original);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0666), 0);
    // Mode 0555 keeps everybody but root from adding entries, while 0666 lets any user write the
    // file itself. The folder gets 0755 back at the end, because an owner other than root could
    // not delete its content otherwise.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0555), 0);
    EXPECT_EQ(saveErrorWithoutPrivileges(locked, "new\n"), QString());
    EXPECT_EQ(readBytes(locked), "new\n");
    // A file written in place keeps its inode, and with it its mode.
    EXPECT_EQ(modeOf(locked), mode_t(0666));
    EXPECT_EQ(entries(dir.filePath("locked")), QStringList{"page.html"});
    ::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0755);
}

// --- Search ---------------------------------------------------------------------------------------------------

struct SearchCase {
    const char *name;
    QByteArray text;
    QString needle;
    SearchOptions options;
    qsizetype from;
    // Positions are byte offsets with the end excluded: "body" in "<html><body>" is 7 to 11. No
    // value means no match.
    std::optional<TextRange> expected;
};

TEST(TextSearch, FindsForwardAsTheLowerCasedTextsCompare)
{
    const SearchOptions plain;
    // The first option is match case, the second whole word.
    const SearchOptions matchCase{true, false};
    // A whole word has no letter right before or after it. In "concat cats cat" the matches at 3
    // and at 7 are passed over, and the one from 12 to 15 is taken.
    const SearchOptions wholeWord{false, true};
    const std::vector<SearchCase> cases = {
        {"Body finds the lower-case tag", "<html><body>", "Body", plain, 0, TextRange{7, 11}},
        {"aa in aaaa, first", "aaaa", "aa", plain, 0, TextRange{0, 2}},
        {"aa in aaaa, after the first", "aaaa", "aa", plain, 2, TextRange{2, 4}},
        {"aa in aaaa, after the second", "aaaa", "aa", plain, 4, std::nullopt},
        {"a match on the second line", "<p>one</p>\n<B>two</B>", "<b>", plain, 0, TextRange{11, 14}},
        {"across a line break", "end\nstart", "D\nS", plain, 0, TextRange{2, 5}},
        {"empty text finds nothing", "anything", "", plain, 0, std::nullopt},
        {"a start past the end", "abc", "a", plain, 7, std::nullopt},
        {"nul bytes are text", QByteArray("a\0Body", 6), "body", plain, 0, TextRange{2, 6}},
        {"non-ascii letters by case", "<h1>\xC3\x89t\xC3\xA9</h1>", "\u00E9T\u00C9", plain, 0, TextRange{4, 9}},
        // Lower-casing changes lengths: positions still name the document's own characters.
        {"dotted capital I holds i", "x\xC4\xB0y", "i", plain, 0, TextRange{1, 3}},
        {"dotted capital I finds itself", "x\xC4\xB0y", "\u0130Y", plain, 0, TextRange{1, 4}},
        {"dotted capital I finds i and a dot", "i\xCC\x87!", "\u0130", plain, 0, TextRange{0, 3}},
        {"the dot alone, inside the capital", "\xC4\xB0", "\u0307", plain, 0, TextRange{0, 2}},
        {"after shrinking characters", "\xC4\xB0\xC4\xB0\xC4\xB0Word", "word", plain, 0, TextRange{6, 10}},
        {"after growing characters", "\xC8\xBA\xC8\xBAx", "X", plain, 0, TextRange{4, 5}},
        {"kelvin sign is a k", "5 \xE2\x84\xAA", "k", plain, 0, TextRange{2, 5}},
        {"capital sharp s",
         "\xE1\xBA\x9E"
         "e",
         "\u00DF"
         "E",
         plain, 0, TextRange{0, 4}},
        {"greek capitals", "\xCE\xA3\xCE\x91\xCE\xA3", "\u03C3\u03B1", plain, 0, TextRange{0, 4}},
        {"invalid bytes match nothing", "\xE9t\xE9 \xC3\xA9t\xC3\xA9", "\u00E9t\u00E9", plain, 0, TextRange{4, 9}},
        {"text after invalid bytes", "\xE9t\xE9", "T", plain, 0, TextRange{1, 2}},
        // The dialog's options, when ticked.
        {"match case refuses other cases", "<body>", "BODY", matchCase, 0, std::nullopt},
        {"match case finds the same case", "<BODY><body>", "body", matchCase, 0, TextRange{7, 11}},
        {"whole word skips parts of words", "concat cats cat", "cat", wholeWord, 0, TextRange{12, 15}},
        {"whole word with letters beyond ascii", "\xC3\xA9t\xC3\xA9s \xC3\xA9t\xC3\xA9", "\u00E9t\u00E9", wholeWord, 0,
         TextRange{7, 12}},
        {"whole word, punctuation edges", "a-b <b>", "<b>", wholeWord, 0, TextRange{4, 7}},
        {"whole word, nothing", "cats", "cat", wholeWord, 0, std::nullopt},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextSearch(c.needle, c.options).findForward(c.text, c.from), c.expected);
    }
}

TEST(TextSearch, FindsAMatchAtEveryPlaceOfALongText)
{
    // The scan looks at blocks of bytes: a match must be found at every offset and alignment, and a
    // near-miss must not be taken for one.
    const QByteArray filler(150, '.');
    for (const QString &needle :
         {QStringLiteral("Xq"), QStringLiteral("x"), QStringLiteral("\u00E9x"), QStringLiteral("ki")}) {
        // The text gets the upper-case form, so a match also needs case folding. Its size is in
        // bytes: the needle with the accented letter takes 3.
        const QByteArray found = needle.toUpper().toUtf8();
        for (qsizetype at = 0; at + found.size() <= filler.size(); ++at) {
            QByteArray text = filler;
            // As many bytes go in as come out, so the text stays 150 bytes long and only the place
            // of the match moves.
            text.replace(at, found.size(), found);
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(TextSearch(needle).findForward(text, 0), (TextRange{at, at + found.size()}));
            // One byte further on, the only match is gone. For the accented needle this start lies
            // inside a character, and the remaining "X" must not pass for the whole.
            EXPECT_EQ(TextSearch(needle).findForward(text, at + 1), std::nullopt);
            if (found.size() > 1) {
                QByteArray nearMiss = text;
                // Only the last byte is wrong, so the beginning still looks like a match. A needle
                // of one byte would have nothing left to resemble it, hence the condition.
                nearMiss[at + found.size() - 1] = '.';
                EXPECT_EQ(TextSearch(needle).findForward(nearMiss, 0), std::nullopt);
            }
        }
    }
}

TEST(TextSearch, FindsBackwardFromAPosition)
{
    const TextSearch aa(u"AA");
    // A match counts only if it ends at or before the given position: from 4 the last pair is
    // taken, from 2 the first, and from 1 no pair fits.
    EXPECT_EQ(aa.findBackward("aaaa", 4), (TextRange{2, 4}));
    EXPECT_EQ(aa.findBackward("aaaa", 2), (TextRange{0, 2}));
    EXPECT_EQ(aa.findBackward("aaaa", 1), std::nullopt);
    // Going back from the end, the "cat" in "concat" and the one in "cats" are refused as parts of
    // words, which leaves the first word.
    EXPECT_EQ(TextSearch(u"cat", {false, true}).findBackward("cat cats concat", 15), (TextRange{0, 3}));
    // The last "x" ends at 3, past the start at 2, and the capital differs in case, so the first
    // one is found.
    EXPECT_EQ(TextSearch(u"x", {true, false}).findBackward("xXx", 2), (TextRange{0, 1}));
}

// --- Command line and messages --------------------------------------------------------------------------------

TEST(CommandLine, KeepsDocumentsAndSkipsOptions)
{
    // An option that takes a value swallows the next argument as well, so "fr" after "--lang" is
    // no document, while "--lang=it" stands for itself. After "--" even text that looks like an
    // option is a file name.
    struct Case {
        const char *name;
        QStringList arguments;
        QStringList paths;
    } cases[] = {
        {"nothing", {}, {}},
        {"relative and absolute", {"page.html", "/tmp/style.css"}, {"/start/page.html", "/tmp/style.css"}},
        {"translation options", {"--lang", "fr", "-l", "de", "--lang=it", "a.html"}, {"/start/a.html"}},
        {"debug log", {"--debug-log", "log.txt", "--debug-log=other.txt", "b.js"}, {"/start/b.js"}},
        {"after -- everything is a file", {"--", "--lang", "-l"}, {"/start/--lang", "/start/-l"}},
        {"file urls", {"file:///tmp/a%20b.html"}, {"/tmp/a b.html"}},
        {"own window", {"--new-window", "c.css", "--", "--new-window"}, {"/start/c.css", "/start/--new-window"}},
        {"cleaned paths", {"../up/./x.xml"}, {"/up/x.xml"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Relative names are resolved against the folder given here and then cleaned:
        // "../up/./x.xml" from "/start" becomes "/up/x.xml".
        EXPECT_EQ(documentPathsFromArguments(c.arguments, "/start"), c.paths);
    }
}

TEST(DocumentMessages, CloseQuestionIsTwoLinesJoinedByACarriageReturn)
{
    // Compared as UTF-8 bytes, which pins down both the accented letter and the bare CR, with no
    // LF, between the two sentences.
    EXPECT_EQ(
        closeQuestionText("index.html").toUtf8(),
        QByteArray("Le texte dans le fichier index.html a chang\xC3\xA9.\rVoulez-vous enregistrer les changements ?"));
    // The searched text appears as it was typed, without quotation marks.
    EXPECT_EQ(notFoundText("Body"), QStringLiteral("Impossible de trouver Body"));
}

}  // namespace
