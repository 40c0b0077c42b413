// Recovery copies: the file format, one folder per running editor, orphans of editors that died, and the
// background writer's ordering.

#include "RecoveryStore.h"
#include "files/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qf::docs;
using qf::files::LineBreak;

namespace {

// The caret lies in the middle, within the text: ten bytes give 5, "abc" gives 1 and an empty text
// 0. Fields not listed keep their defaults.
RecoveryCopy sample(const QByteArray &text, std::optional<QString> path = std::nullopt)
{
    return {QStringLiteral("page.html"), std::move(path), text.size() / 2, text};
}

QStringList subfolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Runs `work` in a child process that then dies without cleaning up, as a killed editor does.
void inDyingProcess(const std::function<void()> &work)
{
    const pid_t child = ::fork();
    // A gtest ASSERT returns from this function alone, not from the calling test, and needs a void
    // return type. Check failures inside the child are not passed on either, so tests examine what
    // it left on disk.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Leaving through _exit skips exit handlers and the parent's objects copied by fork, so
        // the child does not delete the test's temporary folder.
        work();
        ::_exit(0);
    }
    int status = 0;
    // Waiting makes sure the child is gone before the caller opens another store. Until then its
    // copies would belong to a running editor.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
}

}  // namespace

// Text that looks like a copy's header, with a NUL and bytes that are not UTF-8.
constexpr char kHeaderLikeText[] = "caption: x\n\nlength: 9\n\0\xff\xfe";

// The values are positional, so a reordering of RecoveryCopy's fields must be carried over here;
// neighbouring bools would swap without a compile error. The header-like text is built with an
// explicit length, as the constructor taking just a pointer would stop at its NUL, and the 1 taken
// off drops the literal's own terminator.
TEST(RecoveryCopyFormat, GivesBackEveryFieldAndByte)
{
    const RecoveryCopy cases[] = {
        {QStringLiteral("index.html"), QStringLiteral("/site/index.html"), 3, QByteArray("<p>é</p>\r\n")},
        {QStringLiteral("Sans titre"), std::nullopt, 0, QByteArray()},
        // Captions and paths with the format's own separators, and text that looks like a header.
        {QStringLiteral("a: b\nc%.html"), QStringLiteral("/x\ny/é z.css"), 2,
         QByteArray(kHeaderLikeText, sizeof kHeaderLikeText - 1)},
        // The form of the document's file: breaks, byte-order mark, validity, legacy charset.
        {QStringLiteral("crlf.html"),
         QStringLiteral("/site/crlf.html"),
         0,
         QByteArray("a\r\nb"),
         {LineBreak::CrLf, false, LineBreak::CrLf},
         true},
        {QStringLiteral("cr.css"), std::nullopt, 1, QByteArray("a\rb"), {LineBreak::Cr, false, std::nullopt}},
        {QStringLiteral("mixed.html"),
         std::nullopt,
         1,
         QByteArray("a\r\nb\nc\rd\xe9"),
         {LineBreak::Lf, true, LineBreak::Cr},
         false,
         false,
         QStringLiteral("windows-1252")},
        // A dropped file that held a lone break: read byte for byte, an empty text saving as that break.
        {QStringLiteral("drop.html"),
         QStringLiteral("/site/drop.html"),
         0,
         QByteArray(),
         {LineBreak::CrLf, false, LineBreak::CrLf},
         false,
         true,
         QString(),
         true,
         true},
    };
    for (const RecoveryCopy &copy : cases) {
        SCOPED_TRACE(copy.caption.toStdString());
        // Decoding gives an optional, and an empty one is unequal to any copy, so a refused decode
        // fails here just as a wrong field does.
        EXPECT_EQ(decodeRecoveryCopy(encodeRecoveryCopy(copy)), copy);
    }
}

TEST(RecoveryCopyFormat, RefusesDamagedCopies)
{
    const QByteArray whole = encodeRecoveryCopy(sample("0123456789"));
    // The undamaged copy must decode first, or the refusals below would prove nothing.
    EXPECT_TRUE(decodeRecoveryCopy(whole));
    // One byte less leaves nine bytes of text under a header that says "length: 10", and the next
    // check gives it eleven. The length must match exactly, both ways.
    EXPECT_FALSE(decodeRecoveryCopy(whole.chopped(1))) << "a truncated copy";
    EXPECT_FALSE(decodeRecoveryCopy(whole + "x")) << "bytes past the recorded length";
    EXPECT_FALSE(decodeRecoveryCopy(QByteArray()));
    EXPECT_FALSE(decodeRecoveryCopy("SOMETHING ELSE\n\n"));
    // The replacements work on temporary copies, so whole stays intact. If the encoder spelled a
    // field differently, nothing would be replaced, the copy would decode and the check would
    // fail.
    EXPECT_FALSE(decodeRecoveryCopy(QByteArray(whole).replace("length: 10", "length: ten")));
    EXPECT_FALSE(decodeRecoveryCopy(QByteArray(whole).replace("caption", "title"))) << "no caption";
}

TEST(RecoveryCopyFormat, ACopyWithoutTheFileFormFieldsReadsAsLineFeeds)
{
    // As an older editor wrote it: no line-break, byte-order-mark or charset fields.
    const std::optional<RecoveryCopy> copy =
        decodeRecoveryCopy("QUILLFORGE-RECOVERY 1\ncaption: a.html\ncaret: 1\nlength: 3\n\nabc");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->lineBreaks, qf::files::LineBreaks{});
    EXPECT_FALSE(copy->byteOrderMark);
    EXPECT_TRUE(copy->validUtf8);
    EXPECT_TRUE(copy->legacyCharset.isEmpty());
}

// The names are written by hand for the same reason: renaming one in both encoder and decoder
// would make copies already on disk unreadable. The three cases use each name once as the usual
// break and once as the final one.
TEST(RecoveryCopyFormat, StoredLineBreakNamesKeepTheirMeaning)
{
    // Copies name their breaks, never number them: a copy written by an earlier editor reads the same.
    for (const auto &[usual, final, expected] :
         {std::tuple{"crlf", "cr", qf::files::LineBreaks{LineBreak::CrLf, true, LineBreak::Cr}},
          std::tuple{"cr", "lf", qf::files::LineBreaks{LineBreak::Cr, true, LineBreak::Lf}},
          std::tuple{"lf", "crlf", qf::files::LineBreaks{LineBreak::Lf, true, LineBreak::CrLf}}}) {
        SCOPED_TRACE(usual);
        const std::optional<RecoveryCopy> copy =
            decodeRecoveryCopy(QByteArray("QUILLFORGE-RECOVERY 1\ncaption: a.html\ncaret: 0\nlength: 1\nline-break: ") +
                               usual + "\nmixed-breaks: 1\nfinal-break: " + final + "\n\nx");
        // The result is dereferenced next, so a refusal has to end the test here.
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->lineBreaks, expected);
    }
}

TEST(RecoveryCopyFormat, RefusesUnknownFileFormValues)
{
    const QByteArray whole = encodeRecoveryCopy(sample("text"));
    // Each pair keeps the field and gives it a value outside its set, such as 2 for a flag or an
    // empty final break. A present but unknown value must refuse the copy, unlike an absent field,
    // which takes its default.
    for (const auto &[from, to] :
         {std::pair{"line-break: lf", "line-break: nl"}, std::pair{"final-break: none", "final-break: "},
          std::pair{"byte-order-mark: 0", "byte-order-mark: yes"}, std::pair{"valid-utf8: 1", "valid-utf8: 2"}}) {
        SCOPED_TRACE(to);
        const QByteArray damaged = QByteArray(whole).replace(from, to);
        // If the encoder's spelling changed, replace would find nothing and the copy would stay
        // valid. This stops with a clear cause instead of a puzzling decode result.
        ASSERT_NE(damaged, whole);
        EXPECT_FALSE(decodeRecoveryCopy(damaged));
    }
}

TEST(RecoveryCopyFormat, KeepsTheCaretInsideTheText)
{
    RecoveryCopy copy = sample("abc");
    // A caret of 99 in a text of three bytes must come back as 3, the position after the last
    // byte, so a bad caret does not cost the user the copy.
    copy.caret = 99;
    EXPECT_EQ(decodeRecoveryCopy(encodeRecoveryCopy(copy))->caret, 3);
}

TEST(RecoveryFolder, FollowsTheStateHomeVariable)
{
    // The environment belongs to the whole process, so the old value is kept and put back for the
    // tests that run afterwards.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/tmp/state");
    EXPECT_EQ(defaultRecoveryFolder(), QStringLiteral("/tmp/state/quillforge/recovery"));
    qputenv("XDG_STATE_HOME", "relative/state");  // not absolute: ignored
    // A relative value would make the folder depend on the working directory, so the result must
    // be the same as with the variable unset.
    EXPECT_EQ(defaultRecoveryFolder(), QDir::homePath() + QStringLiteral("/.local/state/quillforge/recovery"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(defaultRecoveryFolder(), QDir::homePath() + QStringLiteral("/.local/state/quillforge/recovery"));
    qputenv("XDG_STATE_HOME", saved);
}

TEST(RecoveryStore, KeepsOneCopyPerDocumentAndCleansUpWhenNoneIsLeft)
{
    QTemporaryDir store;
    QString own;
    {
        RecoveryStore recovery(store.path());
        // The name is noted now because the store is destroyed before the folder is checked. The
        // inner scope exists for that: the removal of the folder is the destructor's work.
        own = recovery.folder();
        recovery.write(1, sample("one"));
        recovery.write(2, sample("two"));
        // Writing again under key 1 must replace the copy, not add one, so the keys below are
        // still 1 and 2.
        recovery.write(1, sample("one, typed on"));
        EXPECT_EQ(recovery.keys(), (std::vector<std::uint64_t>{1, 2}));
        recovery.remove(1);
        recovery.remove(7);  // never written: nothing happens
        EXPECT_EQ(recovery.keys(), (std::vector<std::uint64_t>{2}));
        // With key 2 gone no copy is left, which is the condition for the folder to disappear at
        // the end of the scope.
        recovery.remove(2);
    }
    EXPECT_FALSE(QFileInfo::exists(own)) << "an editor that ends with nothing to recover leaves no folder";
}

TEST(RecoveryStore, RunningEditorsNeverTakeEachOthersCopies)
{
    QTemporaryDir store;
    // Both stores live in one process, so the process id alone cannot keep them apart; their
    // folders must differ all the same.
    RecoveryStore first(store.path());
    first.write(1, sample("first editor's text"));
    RecoveryStore second(store.path());
    EXPECT_NE(first.folder(), second.folder());
    EXPECT_TRUE(second.claimOrphans().empty()) << "the first editor is still running";
    // The same key is used in both stores on purpose. Keys count within one editor's folder, so
    // this must not touch the first editor's copy.
    second.write(1, sample("second editor's text"));
    EXPECT_EQ(first.keys(), std::vector<std::uint64_t>{1});
    // The file name is the key padded with zeros, which makes names sort in the order of the keys.
    // Tests here rely on this exact form.
    QFile copy(first.folder() + QStringLiteral("/doc-00000000000000000001.qfr"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(decodeRecoveryCopy(copy.readAll())->text, QByteArray("first editor's text"));
}

TEST(RecoveryStore, CopiesLeftAtExitAreOfferedToTheNextEditorOnlyOnce)
{
    QTemporaryDir store;
    {
        // This store is destroyed normally but still holds copies, so unlike in the clean-up test
        // above, its folder must survive the destructor.
        RecoveryStore ended(store.path());  // Abort in the error box: copies stay, the editor ends
        ended.write(4, sample("kept", QStringLiteral("/site/a.html")));
        ended.write(9, sample("kept too"));
    }
    RecoveryStore next(store.path());
    std::vector<OrphanedCopies> orphans = next.claimOrphans();
    // There is one entry per dead editor's folder, not per document: a single orphan holding two
    // copies, key 4 before key 9.
    ASSERT_EQ(orphans.size(), 1u);
    ASSERT_EQ(orphans[0].copies.size(), 2u);
    EXPECT_EQ(orphans[0].copies[0], sample("kept", QStringLiteral("/site/a.html")));
    EXPECT_EQ(orphans[0].copies[1].text, QByteArray("kept too"));

    // The claim must hold while next is alive, against another store as well as against a second
    // call on next itself. Otherwise two editors could offer, and then discard, the same copies.
    RecoveryStore sameTime(store.path());
    EXPECT_TRUE(sameTime.claimOrphans().empty()) << "claimed by the editor that offers them";
    EXPECT_TRUE(next.claimOrphans().empty()) << "already claimed";

    // Claiming leaves the files in place. They go away on this explicit call, so an editor that
    // dies while offering them does not lose them.
    next.discardOrphans(orphans[0]);
    EXPECT_FALSE(QFileInfo::exists(orphans[0].folder));
}

TEST(RecoveryStore, CopiesOfAKilledEditorAreOrphansOldestFirst)
{
    QTemporaryDir store;
    for (const char *text : {"older", "newer"}) {
        inDyingProcess([&] {
            // Leaking the object is the point: neither its destructor nor _exit tidies up, so the
            // next store meets what a crash would leave.
            auto *killed = new RecoveryStore(store.path());  // never destroyed: the lock stays behind
            killed->write(1, sample(text));
        });
        ::usleep(2000);  // distinct start times
    }
    // A damaged copy and a foreign file in a third dead editor's folder.
    inDyingProcess([&] {
        auto *killed = new RecoveryStore(store.path());
        killed->write(1, sample("whole"));
        QFile damaged(killed->folder() + QStringLiteral("/doc-00000000000000000002.qfr"));
        damaged.open(QIODevice::WriteOnly);
        // The header promises nine bytes for "cut short" and six remain. The QFile is a local of
        // the lambda, so it is closed and its buffer written out before _exit, which would not
        // flush it.
        damaged.write(encodeRecoveryCopy(sample("cut short")).chopped(3));
    });
    RecoveryStore next(store.path());
    const std::vector<OrphanedCopies> orphans = next.claimOrphans();
    ASSERT_EQ(orphans.size(), 3u);
    // The order of the folders follows the editors' start times, which the pause in the loop keeps
    // apart.
    EXPECT_EQ(orphans[0].copies.at(0).text, QByteArray("older"));
    EXPECT_EQ(orphans[1].copies.at(0).text, QByteArray("newer"));
    // One bad copy must not cost the user the good one beside it: the folder is still offered,
    // with key 1 alone.
    ASSERT_EQ(orphans[2].copies.size(), 1u) << "the damaged copy is skipped";
    EXPECT_EQ(orphans[2].copies[0].text, QByteArray("whole"));
}

TEST(RecoveryStore, EmptyFoldersOfDeadEditorsAreRemovedQuietly)
{
    QTemporaryDir store;
    // Nothing is written, so the constructor alone makes the folder. The check that follows
    // confirms it was left behind, without which its later removal would prove nothing.
    inDyingProcess([&] { new RecoveryStore(store.path()); });
    ASSERT_EQ(subfolders(store.path()).size(), 1);
    RecoveryStore next(store.path());
    EXPECT_TRUE(next.claimOrphans().empty());
    // The claim removed the dead editor's empty folder and must spare the folder of next, which
    // holds no copies either but belongs to a running editor.
    EXPECT_EQ(subfolders(store.path()), QStringList{QFileInfo(next.folder()).fileName()});
}

TEST(RecoveryStore, AFolderThatCannotBeMadeIsAnError)
{
    QTemporaryDir dir;
    // A regular file in the middle of the path makes creating the folder fail for root too, which
    // a folder without write permission would not.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(RecoveryStore(dir.filePath(QStringLiteral("file/recovery"))), qf::files::CommandError);
}

namespace {
mode_t modeOf(const QString &path)
{
    struct stat st {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits. On failure,
    // mode_t(-1) has bits outside 07777, so it cannot equal an expected mode.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Sets the process's umask for the scope: copies must be private whatever the user's umask says.
struct Umask {
    mode_t saved;
    // umask returns the mask it replaces, so setting and saving are one call, and the destructor
    // restores it even when an ASSERT leaves the test early.
    explicit Umask(mode_t mask) : saved(::umask(mask)) {}
    ~Umask() { ::umask(saved); }
};
}  // namespace

TEST(RecoveryStore, CopiesAndFoldersAreTheUsersAlone)
{
    // With a mask of 0 nothing is trimmed from the modes asked for, so 0700 and 0600 must come
    // from the store itself. The object needs a name, as a temporary would restore the old mask at
    // once.
    const Umask open(0);
    QTemporaryDir home;
    const QString storeFolder = home.filePath(QStringLiteral("state/quillforge/recovery"));
    RecoveryStore recovery(storeFolder);
    recovery.write(1, sample("typed"));
    EXPECT_EQ(modeOf(storeFolder), mode_t(0700));
    EXPECT_EQ(modeOf(recovery.folder()), mode_t(0700));
    EXPECT_EQ(modeOf(recovery.folder() + QStringLiteral("/doc-00000000000000000001.qfr")), mode_t(0600));
    EXPECT_EQ(modeOf(recovery.folder() + QStringLiteral("/lock")), mode_t(0600));
}

TEST(RecoveryStore, WiderModesLeftByAnOlderEditorAreNarrowed)
{
    QTemporaryDir home;
    const QString storeFolder = home.filePath(QStringLiteral("recovery"));
    ASSERT_TRUE(QDir().mkpath(storeFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(storeFolder).constData(), 0755), 0);
    RecoveryStore recovery(storeFolder);
    // The folder was there before the store opened, so this checks that the constructor corrects
    // an existing folder and does not just create new ones with the right mode.
    EXPECT_EQ(modeOf(storeFolder), mode_t(0700));

    const QString copy = recovery.folder() + QStringLiteral("/doc-00000000000000000001.qfr");
    recovery.write(1, sample("first"));
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0644), 0);
    // The second write goes to a key whose file is now 0644. The result must be 0600, not the mode
    // of the file it replaces.
    recovery.write(1, sample("second"));
    EXPECT_EQ(modeOf(copy), mode_t(0600));

    // The folder and copies of a dead editor, once claimed.
    inDyingProcess([&] {
        // The dead editor uses the same store folder as recovery, which is still open. Its modes
        // are widened in the child, after the write, so nothing but the claim can narrow them
        // again.
        auto *killed = new RecoveryStore(storeFolder);
        killed->write(1, sample("left"));
        const QString dead = killed->folder();
        ::chmod(QFile::encodeName(dead).constData(), 0755);
        ::chmod(QFile::encodeName(dead + QStringLiteral("/doc-00000000000000000001.qfr")).constData(), 0644);
    });
    const std::vector<OrphanedCopies> orphans = recovery.claimOrphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(modeOf(orphans[0].folder), mode_t(0700));
    EXPECT_EQ(modeOf(orphans[0].folder + QStringLiteral("/doc-00000000000000000001.qfr")), mode_t(0600));
}

TEST(RecoveryStore, RefusesAStoreThatIsNotTheUsersOwnFolder)
{
    QTemporaryDir home;
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = home.filePath(QStringLiteral("linked"));
    // QFile::link makes a symbolic link. Its target is a good folder of the user's, so the link
    // itself has to be the ground for refusing.
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    const QString foreign = home.filePath(QStringLiteral("foreign"));
    ASSERT_TRUE(QDir().mkpath(foreign));
    // Someone else's: root may give it away to an unused user id.
    if (::chown(QFile::encodeName(foreign).constData(), 54321, 54321) != 0)
        GTEST_SKIP() << "cannot give a folder to another user";
    for (const QString &store : {linked, foreign}) {
        SCOPED_TRACE(store.toStdString());
        try {
            RecoveryStore recovery(store);
            // This line is reached when the constructor did not throw. An exception of another
            // type is not caught and fails the test as well.
            ADD_FAILURE() << "a store that is not the user's own folder was used";
        } catch (const qf::files::CommandError &error) {
            EXPECT_TRUE(error.message().contains(store)) << error.message().toStdString();
        }
        // For the link this lists the folder it leads to, so a lock or copy written through the
        // link before the refusal would be found.
        EXPECT_TRUE(QDir(store).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "nothing written";
    }
}

TEST(RecoveryWriter, WritesInOrderAndARemovalIsNeverUndoneByAnEarlierWrite)
{
    QTemporaryDir store;
    RecoveryStore recovery(store.path());
    {
        RecoveryWriter writer(recovery);
        // All 200 writes go to one key, and whichever of them reach the disk, the last one, "199",
        // must be what remains.
        for (int i = 0; i < 200; ++i)
            writer.write(1, sample(QByteArray::number(i)));
        writer.write(2, sample("gone"));
        // The removal has to take its turn behind the write just queued. If it ran first, the
        // write would bring the discarded copy back.
        writer.remove(2);
        // The flush waits for the work queued so far. Without it the checks below could look at
        // the folder while the writer is still busy with it.
        writer.flush();
        EXPECT_EQ(recovery.keys(), std::vector<std::uint64_t>{1});
        QFile copy(recovery.folder() + QStringLiteral("/doc-00000000000000000001.qfr"));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(decodeRecoveryCopy(copy.readAll())->text, QByteArray("199")) << "the last copy asked for wins";
        // No flush follows, so this copy depends on the writer's destructor finishing queued work.
        // The inner scope ends the writer before key 3 is looked for.
        writer.write(3, sample("written before the writer stops"));
    }
    EXPECT_EQ(recovery.keys(), (std::vector<std::uint64_t>{1, 3}));
}

TEST(RecoveryWriter, ReportsAFailedWrite)
{
    QTemporaryDir store;
    RecoveryStore recovery(store.path());
    // The list and the mutex are declared before the writer, so they outlive it and the callback
    // can use them until the writer has stopped.
    QStringList failures;
    std::mutex mutex;
    RecoveryWriter writer(recovery, [&](const QString &message) {
        // The report may come from the writer's own thread, so the list is touched under the mutex
        // here and in the checks below.
        std::lock_guard lock(mutex);
        failures << message;
    });
    QDir(recovery.folder()).removeRecursively();  // the state folder vanished behind the editor's back
    writer.write(1, sample("text"));
    writer.flush();
    // This lock is declared after the writer and so is released before the writer is destroyed; a
    // report made during its destructor would not wait for ever.
    std::lock_guard lock(mutex);
    // One failed write must give exactly one report: neither silence nor a repeat.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Unable to create file"))) << failures[0].toStdString();
}
