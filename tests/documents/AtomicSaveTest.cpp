// What a save does to the file it replaces besides its bytes: links planted by other users, hard links,
// owners, groups, set-id bits and extended attributes, and failures while copying in place.

#include "AtomicFileWriter.h"
#include "OtherUser.h"
#include "ScriptedFileSystem.h"
#include "TestFiles.h"
#include "files/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Messages shown as text when a comparison fails.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace qf::docs;
using namespace qf::files;
using qf::test::kForeignGid;
using qf::test::kOtherGid;
using qf::test::kOtherUid;
using qf::test::readFile;
using qf::test::runAs;
using qf::test::writeFile;

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(native(path).constData(), &st), 0) << path.toStdString();
    return st;
}

bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

QString saveError(const QString &path, const QByteArray &bytes, ScriptedFileSystem calls = ScriptedFileSystem())
{
    try {
        writeFileAtomically(path, bytes, calls);
        return {};
    } catch (const CommandError &e) {
        return e.message();
    }
}

QString expectedError(const QString &path, int err)
{
    return createErrorText(path, QString::fromLocal8Bit(std::strerror(err)));
}

// Calls that fail on one file only: the one with the inode `ino` when `onTarget`, else any other (the
// temporary file, whose inode is not known beforehand); writes from its `allowed`-th byte, or its flush.
ScriptedFileSystem failingOn(ino_t ino, bool onTarget, bool failWrite, qsizetype allowed, int err)
{
    ScriptedFileSystem calls;
    const auto isTheFile = [ino, onTarget](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && (st.st_ino == ino) == onTarget;
    };
    if (failWrite) {
        auto written = std::make_shared<qsizetype>(0);
        calls.onWrite = [=](int fd, const void *data, size_t size) -> ssize_t {
            if (!isTheFile(fd))
                return ::write(fd, data, size);
            if (*written >= allowed) {
                errno = err;
                return -1;
            }
            const ssize_t done = ::write(fd, data, std::min(size, size_t(allowed - *written)));
            *written += done;
            return done;
        };
    } else {
        calls.onSync = [=](int fd) {
            if (!isTheFile(fd))
                return ::fsync(fd);
            errno = err;
            return -1;
        };
    }
    return calls;
}

class SaveKeeps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every user may pass through, so the other user of the tests meets only the permissions set here.
        ASSERT_EQ(::chmod(native(dir.path()).constData(), 0755), 0);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Makes a folder with the given owner, group and mode.
    void folder(const QString &name, uid_t uid, gid_t gid, mode_t mode) const
    {
        ASSERT_TRUE(QDir().mkpath(path(name)));
        ASSERT_EQ(::chown(native(path(name)).constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(native(path(name)).constData(), mode), 0);
    }

    // Makes a file holding `original` with the given owner, group and mode.
    void file(const QString &name, uid_t uid, gid_t gid, mode_t mode) const
    {
        writeFile(path(name), original);
        ASSERT_EQ(::chown(native(path(name)).constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(native(path(name)).constData(), mode), 0);
    }

    // A symbolic link made by the other user, as somebody planting it would.
    void plantLink(const QByteArray &target, const QString &name) const
    {
        const QByteArray at = native(path(name));
        ASSERT_EQ(runAs(kOtherUid, kOtherGid, [&] { return QString::number(::symlink(target, at.constData())); }), "0");
    }

    QStringList entries(const QString &name = {}) const
    {
        return QDir(name.isEmpty() ? dir.path() : path(name))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    QTemporaryDir dir;
    const QByteArray original = "<p>old</p>\n";
    const QByteArray fresh = "<p>new text</p>\r\n";
};

// In a sticky folder everybody may write, a link is followed only when the saver or the folder's owner
// owns it, at every step of the path; elsewhere links work as they always did.
TEST_F(SaveKeeps, LinksPlantedInASharedFolderAreNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting a link as another user needs root";
    folder("shared", 0, 0, 01777);
    folder("theirs", kOtherUid, kOtherGid, 0755);             // the other user's own folder, not shared
    folder("shared-of-theirs", kOtherUid, kOtherGid, 01777);  // a shared folder the other user owns
    file("private.html", 0, 0, 0644);
    file("shared/theirs.html", kOtherUid, kOtherGid, 0666);
    plantLink("../private.html", "shared/planted.html");
    plantLink("../made-by-save.html", "shared/dangling.html");
    plantLink("..", "shared/up");
    plantLink("../private.html", "theirs/link.html");
    plantLink("../private.html", "shared-of-theirs/link.html");
    ASSERT_EQ(::symlink("../private.html", native(path("shared/mine.html")).constData()), 0);
    ASSERT_EQ(::symlink("shared/planted.html", native(path("chain.html")).constData()), 0);

    struct Case {
        const char *name;
        QString saved;    // the path saved to
        QString written;  // the file that gets the bytes when the save is allowed
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"a planted link to an existing file", "shared/planted.html", "private.html", false},
        {"a planted dangling link", "shared/dangling.html", "made-by-save.html", false},
        {"a planted link as a folder of the path", "shared/up/private.html", "private.html", false},
        {"the user's link to a planted link", "chain.html", "private.html", false},
        {"another user's file in the shared folder", "shared/theirs.html", "shared/theirs.html", false},
        {"the saver's own link in the shared folder", "shared/mine.html", "private.html", true},
        {"another user's link in a folder that is not shared", "theirs/link.html", "private.html", true},
        {"the folder owner's link in a shared folder", "shared-of-theirs/link.html", "private.html", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = entries() + entries("shared");
        const QByteArray old = exists(path(c.written)) ? readFile(path(c.written)) : QByteArray();
        const QString error = saveError(path(c.saved), fresh);
        if (c.allowed) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(readFile(path(c.written)), fresh);
            writeFile(path(c.written), original);
        } else {
            EXPECT_EQ(error, expectedError(path(c.saved), EACCES));
            EXPECT_EQ(exists(path(c.written)) ? readFile(path(c.written)) : QByteArray(), old);
            EXPECT_FALSE(exists(path("made-by-save.html")));
        }
        EXPECT_EQ(entries() + entries("shared"), before);
    }
    for (const char *link : {"shared/planted.html", "shared/dangling.html", "shared/up", "theirs/link.html",
                             "shared-of-theirs/link.html", "shared/mine.html", "chain.html"})
        EXPECT_TRUE(QFileInfo(path(link)).isSymLink()) << link;
}

// A file a rename would split or give away is written in place: the same inode, owner, group and mode.
TEST_F(SaveKeeps, HardLinksOwnerAndGroupByWritingInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to set up";
    folder("open", 0, 0, 0777);
    folder("own", kOtherUid, kOtherGid, 0755);
    file("open/roots.html", 0, 0, 0666);                           // another user's file the saver may write
    file("own/foreign-group.html", kOtherUid, kForeignGid, 0664);  // a group the saver is not in
    file("own/linked.html", kOtherUid, kOtherGid, 0644);
    ASSERT_EQ(::link(native(path("own/linked.html")).constData(), native(path("own/second.html")).constData()), 0);
    file("own/setid.html", kOtherUid, kOtherGid, 06775);
    ASSERT_EQ(::link(native(path("own/setid.html")).constData(), native(path("own/setid-2.html")).constData()), 0);
    file("roots-linked.html", 0, 0, 0640);
    ASSERT_EQ(::link(native(path("roots-linked.html")).constData(), native(path("roots-second.html")).constData()), 0);

    struct Case {
        const char *name;
        QString saved;
        QString otherName;  // another name of the same file, or empty
        bool asOtherUser;
    };
    const std::vector<Case> cases = {
        {"another user's file", "open/roots.html", {}, true},
        {"a group the saver is not in", "own/foreign-group.html", {}, true},
        {"a hard link", "own/linked.html", "own/second.html", true},
        {"a hard link with set-id bits", "own/setid.html", "own/setid-2.html", true},
        {"a hard link saved by root", "roots-linked.html", "roots-second.html", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const struct stat before = statOf(path(c.saved));
        const QString target = path(c.saved);
        const QString error = c.asOtherUser ? runAs(kOtherUid, kOtherGid, [&] { return saveError(target, fresh); })
                                            : saveError(target, fresh);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(readFile(target), fresh);
        if (!c.otherName.isEmpty()) {
            EXPECT_EQ(readFile(path(c.otherName)), fresh);
        }
        const struct stat after = statOf(target);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
    }
    EXPECT_EQ(entries("open"), QStringList{"roots.html"});
    EXPECT_EQ(entries("own").size(), 5);
}

// Replaced by a new file, a file keeps its set-id bits and, in a set-group-id folder, its own group; a new
// file there gets the folder's group.
TEST_F(SaveKeeps, SetIdBitsAndGroupsInASetGroupIdFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to set up";
    folder("own", kOtherUid, kOtherGid, 0755);
    folder("team", 0, kForeignGid, 02777);
    file("own/tool.html", kOtherUid, kOtherGid, 06775);
    file("team/page.html", kOtherUid, kOtherGid, 0664);
    file("team/roots.html", 0, 0, 02644);

    struct Case {
        const char *name;
        QString saved;
        bool asOtherUser;
        gid_t group;
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {"set-id bits of the saver's file", "own/tool.html", true, kOtherGid, 06775},
        {"the file's group in a set-group-id folder", "team/page.html", true, kOtherGid, 0664},
        {"root's file in a set-group-id folder", "team/roots.html", false, 0, 02644},
        {"a new file in a set-group-id folder", "team/new.html", true, kForeignGid, 0644},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(c.saved);
        const auto save = [&] {
            ::umask(022);
            return saveError(target, fresh);
        };
        EXPECT_EQ(c.asOtherUser ? runAs(kOtherUid, kOtherGid, save) : save(), QString());
        EXPECT_EQ(readFile(target), fresh);
        const struct stat after = statOf(target);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
    }
}

// The user's extended attributes and the access control list move to the new file.
TEST_F(SaveKeeps, ExtendedAttributesAndAccessControlLists)
{
    file("page.html", ::geteuid(), ::getegid(), 0640);
    const QByteArray target = native(path("page.html"));
    if (::setxattr(target.constData(), "user.quillforge.origin", "site-a", 6, 0) != 0)
        GTEST_SKIP() << "the test folder's file system keeps no extended attributes: " << std::strerror(errno);
    // user::rw-, user:54321:rw-, group::r--, mask::rw-, other::---
    const auto entry = [](quint16 tag, quint16 perm, quint32 id) {
        QByteArray e;
        for (quint32 v : {quint32(tag | perm << 16), id})
            e.append(reinterpret_cast<const char *>(&v), 4);
        return e;
    };
    QByteArray acl("\x02\0\0\0", 4);
    acl += entry(0x01, 6, quint32(-1)) + entry(0x02, 6, kOtherUid) + entry(0x04, 4, quint32(-1)) +
           entry(0x10, 6, quint32(-1)) + entry(0x20, 0, quint32(-1));
    const bool withAcl = ::setxattr(target.constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0) == 0;
    const mode_t mode = statOf(path("page.html")).st_mode;
    const auto value = [&](const char *name) {
        QByteArray v(256, '\0');
        const ssize_t n = ::getxattr(target.constData(), name, v.data(), v.size());
        return n < 0 ? QByteArray("<none>") : v.left(n);
    };
    const QByteArray aclBefore = value("system.posix_acl_access");

    EXPECT_EQ(saveError(path("page.html"), fresh), QString());
    EXPECT_EQ(readFile(path("page.html")), fresh);
    EXPECT_EQ(value("user.quillforge.origin"), "site-a");
    if (withAcl) {
        EXPECT_EQ(value("system.posix_acl_access"), aclBefore);
    }
    EXPECT_EQ(statOf(path("page.html")).st_mode, mode);
    EXPECT_EQ(entries(), QStringList{"page.html"});
}

// Copying in place: a failure before the target is touched leaves it whole; a failure while copying leaves
// the new text, flushed, in the temporary file that the message names.
TEST_F(SaveKeeps, FailuresWhileCopyingInPlaceLoseNothing)
{
    const QByteArray big(3 * 1024 * 1024 + 17, 'n');  // several chunks of the copy
    file("page.html", ::geteuid(), ::getegid(), 0644);
    ASSERT_EQ(::link(native(path("page.html")).constData(), native(path("other.html")).constData()), 0);
    const ino_t ino = statOf(path("page.html")).st_ino;
    const QString target = path("page.html");

    struct Case {
        const char *name;
        ScriptedFileSystem calls;
        int err;
        bool keepsCopy;  // the target was touched: the message names the kept copy
    };
    const std::vector<Case> cases = {
        {"disk full on the temporary file", failingOn(ino, false, true, 1000, ENOSPC), ENOSPC, false},
        {"i/o error flushing the temporary file", failingOn(ino, false, false, 0, EIO), EIO, false},
        {"disk full part way through the copy", failingOn(ino, true, true, 1024 * 1024 + 5, ENOSPC), ENOSPC, true},
        {"i/o error flushing the target", failingOn(ino, true, false, 0, EIO), EIO, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, original);
        const QString error = saveError(target, big, c.calls);
        if (!c.keepsCopy) {
            EXPECT_EQ(error, expectedError(target, c.err));
            EXPECT_EQ(readFile(target), original);
            EXPECT_EQ(readFile(path("other.html")), original);
            EXPECT_EQ(entries(), (QStringList{"other.html", "page.html"}));
            continue;
        }
        static const QRegularExpression kept(QStringLiteral("the new text is kept in \"(.*)\"$"));
        const QString copy = kept.match(error).captured(1);
        EXPECT_EQ(error, createErrorText(target, QString::fromLocal8Bit(std::strerror(c.err)) +
                                                     QStringLiteral("; the new text is kept in \"%1\"").arg(copy)));
        EXPECT_EQ(QFileInfo(copy).absolutePath(), dir.path());
        EXPECT_EQ(readFile(copy), big);
        EXPECT_EQ(statOf(copy).st_mode & 0777, mode_t(0600));
        EXPECT_EQ(entries().size(), 3);
        QFile::remove(copy);
    }
}

// A writable file in a folder the saver may not write is written in place, from memory; a write or flush
// that fails puts the old bytes back.
TEST_F(SaveKeeps, AFileInAFolderTheSaverMayNotWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to set up";
    folder("locked", 0, 0, 0755);
    file("locked/page.html", kOtherUid, kOtherGid, 0644);
    const QString target = path("locked/page.html");
    const ino_t ino = statOf(target).st_ino;
    const auto saveAsOwner = [&](const ScriptedFileSystem &calls) {
        return runAs(kOtherUid, kOtherGid, [&] { return saveError(target, fresh, calls); });
    };

    struct Case {
        const char *name;
        ScriptedFileSystem calls;
        int err;
    };
    const std::vector<Case> cases = {
        {"disk full at once", failingOn(ino, true, true, 0, ENOSPC), ENOSPC},
        {"disk full part way", failingOn(ino, true, true, 5, ENOSPC), ENOSPC},
        {"i/o error on flushing", failingOn(ino, true, false, 0, EIO), EIO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveAsOwner(c.calls), expectedError(target, c.err));
        EXPECT_EQ(readFile(target), original);
        EXPECT_EQ(entries("locked"), QStringList{"page.html"});
    }
    EXPECT_EQ(saveAsOwner(ScriptedFileSystem()), QString());
    EXPECT_EQ(readFile(target), fresh);
    EXPECT_EQ(statOf(target).st_ino, ino);
    EXPECT_EQ(statOf(target).st_mode & 07777, mode_t(0644));
    EXPECT_EQ(entries("locked"), QStringList{"page.html"});
}

}  // namespace
