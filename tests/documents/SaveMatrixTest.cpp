// Every kind of text saved in every kind of place, with every way a save ends: after each save, the target
// holds exactly the new bytes, or the old ones when the save was refused or failed; every other name of a
// hard link sees the same; mode, owner, group and extended attributes are as before; and nothing else in the
// sandbox changed: no stray temporary file, no file written through a link it should not have followed.

#include "AtomicFileWriter.h"
#include "OtherUser.h"
#include "ScriptedFileSystem.h"
#include "TestFiles.h"
#include "files/Errors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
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
using qf::test::runAs;

namespace {

// The result is a temporary, so native(x).constData() holds good just within the call it is passed
// to. Code that needs the name for several calls keeps the QByteArray in a variable first.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// What the sandbox holds at one path: enough to see any write, change of mode or owner, or new link.
struct Entry {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    QByteArray bytes;  // of a regular file
    QByteArray link;   // of a symbolic link
    std::map<QByteArray, QByteArray> attributes;

    // Being defaulted, this compares each field, so a field added to Entry joins the
    // before-and-after check without further work.
    bool operator==(const Entry &) const = default;
};
using Snapshot = std::map<QString, Entry>;

// The l-variants of the calls look at the path itself and not through a link. A file system
// without attributes, or a name list longer than the 4096-byte buffer, makes llistxattr return -1
// and gives an empty map, the same before and after a save.
std::map<QByteArray, QByteArray> attributesOf(const QByteArray &path)
{
    std::map<QByteArray, QByteArray> out;
    QByteArray names(4096, '\0');
    const ssize_t n = ::llistxattr(path.constData(), names.data(), size_t(names.size()));
    if (n <= 0)
        return out;
    // The kernel ends each name with a NUL, so "user.site\0" splits into "user.site" and an empty
    // piece, which is skipped.
    for (const QByteArray &name : names.left(n).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(4096, '\0');
        const ssize_t size = ::lgetxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        // A value that cannot be read or is longer than the buffer still leaves its name in the
        // map, so the loss of such an attribute shows up.
        out[name] = size < 0 ? QByteArray("<unreadable>") : value.left(size);
    }
    return out;
}

// Keys are paths relative to the root, the form Layout::target and Layout::otherNames use, so the
// test can look them up directly. The root folder itself is not an entry.
Snapshot snapshotOf(const QString &root)
{
    Snapshot out;
    // Hidden shows temporary files whose names start with a dot, and System is what makes Qt list
    // dangling links. Linked folders are not entered, since FollowSymlinks is not given.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray name = native(path);
        struct stat st {};
        // With stat instead of lstat a link would be recorded as its target, and a save that
        // replaced the link by a regular file could go unnoticed.
        if (::lstat(name.constData(), &st) != 0)
            continue;
        Entry e{st.st_mode, st.st_uid, st.st_gid, {}, {}, {}};
        if (S_ISREG(st.st_mode))
            e.bytes = qf::test::readFile(path);
        if (S_ISLNK(st.st_mode)) {
            e.link.resize(PATH_MAX);
            // readlink adds no NUL and returns the length, which the truncation uses. A failure,
            // -1, is clamped to 0 and leaves an empty link text.
            e.link.truncate(std::max<ssize_t>(0, ::readlink(name.constData(), e.link.data(), size_t(e.link.size()))));
        } else {
            e.attributes = attributesOf(name);
        }
        // The extra 1 skips the slash: with root "/tmp/x", "/tmp/x/site/page.html" is cut at 7 and
        // becomes "site/page.html".
        out[path.mid(root.size() + 1)] = e;
    }
    return out;
}

struct Form {
    const char *name;
    QByteArray bytes;
};

// The order matters: the test saves each form over the one after it, so neighbours, the last and
// first included, must differ or old and new bytes could not be told apart. The literals become
// QByteArrays up to their first NUL, so a form holding a NUL would need an explicit length.
const std::vector<Form> &forms()
{
    static const std::vector<Form> all = {
        {"LF", "<p>one</p>\n<p>two</p>\n"},
        {"CRLF", "<p>one</p>\r\n<p>two</p>\r\n"},
        {"CR", "<p>one</p>\r<p>two</p>\r"},
        {"mixed", "a\r\nb\nc\rd"},
        {"BOM", "\xEF\xBB\xBF<p>\xC3\xA9t\xC3\xA9</p>\n"},
        {"empty", ""},
        {"lone break", "\n"},
        {"legacy bytes", "<p>caf\xE9 na\xEFve \x80</p>\r\n"},
    };
    return all;
}

// The values index kOutcomes in the test, so both lists must keep the same order.
enum class Outcome { Saved, WriteFails, FlushFails };

// A place to save to, laid out in the sandbox `root` with the old bytes.
struct Layout {
    QString saved;             // the path given to the save
    QString target;            // the file that gets the bytes, relative to the root; empty when refused
    QStringList otherNames;    // other names of the target's file
    bool asOtherUser = false;  // saved by the other user rather than root
    // When set, the test expects EACCES whatever the scripted outcome is, and a sandbox left
    // exactly as laid out.
    bool refused = false;
};

// layOut runs anew in a fresh sandbox for each combination of form and outcome, so a place may not
// count on anything left by an earlier case.
struct Place {
    const char *name;
    std::function<Layout(const QString &root, const QByteArray &old)> layOut;
};

void makeFolder(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    // mkpath's modes are cut by the umask and cannot give 01777 or 02775, hence the explicit
    // chmod. It follows chown because a change of owner may clear set-id bits.
    QDir().mkpath(path);
    if (::chown(native(path).constData(), uid, gid) != 0 || ::chmod(native(path).constData(), mode) != 0)
        ADD_FAILURE() << "cannot set up " << path.toStdString();
}

// The result of setxattr is ignored on purpose: where user attributes are not supported, the
// snapshots before and after both lack it and still agree.
void makeFile(const QString &path, const QByteArray &bytes, uid_t uid, gid_t gid, mode_t mode)
{
    // The plain place makes no "site" folder of its own, so it counts on writeFile to create the
    // parent folder.
    qf::test::writeFile(path, bytes);
    const QByteArray name = native(path);
    if (::chown(name.constData(), uid, gid) != 0 || ::chmod(name.constData(), mode) != 0)
        ADD_FAILURE() << "cannot set up " << path.toStdString();
    // An attribute of the user's, where the file system keeps them, that the save must carry over.
    ::setxattr(name.constData(), "user.site", "main", 4, 0);
}

// A link belongs to whoever creates it, and the sticky-folder places depend on that owner. So a
// link of another user is made by running symlink as that user.
void makeLink(const QByteArray &target, const QString &path, uid_t owner = 0)
{
    const QByteArray at = native(path);
    // The result travels as text because the work given to runAs here returns a QString: "0" for
    // success, "-1" for failure.
    const auto make = [&] { return QString::number(::symlink(target.constData(), at.constData())); };
    if ((owner == 0 ? make() : runAs(owner, kOtherGid, make)) != "0")
        ADD_FAILURE() << "cannot make the link " << path.toStdString();
}

const std::vector<Place> &places()
{
    static const std::vector<Place> all = {
        {"plain",
         [](const QString &root, const QByteArray &old) {
             makeFile(root + "/site/page.html", old, 0, 0, 0644);
             return Layout{root + "/site/page.html", "site/page.html", {}};
         }},
        {"behind the user's link chain",
         [](const QString &root, const QByteArray &old) {
             // The name b.html leads to links/a.html and on to site/real/page.html. The new bytes
             // must land in the last one while both links stay links with their old text.
             makeFile(root + "/site/real/page.html", old, 0, 0, 0640);
             makeFolder(root + "/links", 0, 0, 0755);
             // A relative link is resolved from its own folder, so "../site" starts at root/links
             // and not at the working directory.
             makeLink("../site/real/page.html", root + "/links/a.html");
             makeLink(native(root) + "/links/a.html", root + "/b.html");
             return Layout{root + "/b.html", "site/real/page.html", {}};
         }},
        {"hard-linked",
         [](const QString &root, const QByteArray &old) {
             // Renaming a new file over page.html would leave copy.html and other/page.html with
             // the old bytes. Listing them as other names makes the test demand the new bytes
             // there too.
             makeFile(root + "/site/page.html", old, 0, 0, 0644);
             makeFolder(root + "/other", 0, 0, 0755);
             ::link(native(root + "/site/page.html").constData(), native(root + "/site/copy.html").constData());
             ::link(native(root + "/site/page.html").constData(), native(root + "/other/page.html").constData());
             return Layout{root + "/site/page.html", "site/page.html", {"site/copy.html", "other/page.html"}};
         }},
        {"set-group-id folder of a foreign group",
         [](const QString &root, const QByteArray &old) {
             // Files created in a set-group-id folder take the folder's group. The page has group
             // 0, so a replacement that kept the inherited kForeignGid would show as a changed
             // entry.
             makeFolder(root + "/team", 0, kForeignGid, 02775);
             makeFile(root + "/team/page.html", old, 0, 0, 0664);
             return Layout{root + "/team/page.html", "team/page.html", {}};
         }},
        {"writable file in a read-only folder",
         [](const QString &root, const QByteArray &old) {
             // The folder stays writable until the file is inside and is then set to 0555. The
             // other user owns the file but cannot add a name beside it, which leaves writing in
             // place.
             makeFolder(root + "/locked", 0, 0, 0755);
             makeFile(root + "/locked/page.html", old, kOtherUid, kOtherGid, 0644);
             ::chmod(native(root + "/locked").constData(), 0555);
             // Root is not held back by the folder's mode bits, so this place tests something only
             // when the save runs as the other user.
             return Layout{root + "/locked/page.html", "locked/page.html", {}, true};
         }},
        {"link planted in a sticky folder",
         [](const QString &root, const QByteArray &old) {
             // Root saves through a link owned by kOtherUid in a folder anyone may write to.
             // Following it would overwrite site/page.html, so the save must be refused and the
             // page keep its old bytes.
             makeFile(root + "/site/page.html", old, 0, 0, 0644);
             makeFolder(root + "/shared", 0, 0, 01777);
             makeLink("../site/page.html", root + "/shared/page.html", kOtherUid);
             return Layout{root + "/shared/page.html", {}, {}, false, true};
         }},
        {"dangling link planted in a sticky folder",
         [](const QString &root, const QByteArray &) {
             // The site folder exists, so following the link would succeed in creating
             // site/new.html, and the snapshot would report that as a new entry. There is no old
             // file, which is why the old bytes go unused.
             makeFolder(root + "/site", 0, 0, 0755);
             makeFolder(root + "/shared", 0, 0, 01777);
             makeLink("../site/new.html", root + "/shared/new.html", kOtherUid);
             return Layout{root + "/shared/new.html", {}, {}, false, true};
         }},
    };
    return all;
}

// For Saved, both hooks stay unset. The scripted ones behave like the system calls, setting errno
// and returning -1, since the expected message is built from that errno.
ScriptedFileSystem callsFor(Outcome outcome)
{
    ScriptedFileSystem calls;
    if (outcome == Outcome::WriteFails)
        calls.onWrite = [](int, const void *, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
    if (outcome == Outcome::FlushFails)
        calls.onSync = [](int) {
            errno = EIO;
            return -1;
        };
    return calls;
}

TEST(SaveMatrix, EverySaveWritesTheTargetOnlyAndWhollyOrNotAtAll)
{
    // Giving files to other users and acting as them both need root. Without it the layouts could
    // not be built, so the test is skipped instead of failing.
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting links and files of other users needs root";
    const mode_t mask = ::umask(022);
    int tried = 0;
    int unaskedByteChanges = 0;
    int writesOutside = 0;
    const std::vector<Form> &all = forms();
    for (size_t f = 0; f < all.size(); ++f) {
        const QByteArray fresh = all[f].bytes;
        // With eight forms, form 0 (LF) is saved over form 1 (CRLF), and form 7 wraps round, (7 +
        // 1) % 8 = 0, to be saved over LF.
        const QByteArray old = all[(f + 1) % all.size()].bytes;
        for (const Place &place : places()) {
            for (Outcome outcome : {Outcome::Saved, Outcome::WriteFails, Outcome::FlushFails}) {
                static const char *const kOutcomes[] = {"saved", "write fails", "flush fails"};
                SCOPED_TRACE(std::string(all[f].name) + " / " + place.name + " / " + kOutcomes[int(outcome)]);
                ++tried;
                // QTemporaryDir makes its folder with mode 0700, so it is widened to 0755
                // afterwards. Otherwise the other user could not reach the files inside.
                QTemporaryDir sandbox;
                ASSERT_TRUE(sandbox.isValid());
                ::chmod(native(sandbox.path()).constData(), 0755);
                const QString root = sandbox.path();
                const Layout layout = place.layOut(root, old);
                const Snapshot before = snapshotOf(root);

                ScriptedFileSystem calls = callsFor(outcome);
                // Success gives an empty string and a CommandError its message, so the same lambda
                // serves the direct call and runAs, and one comparison covers both.
                const auto save = [&] {
                    try {
                        writeFileAtomically(layout.saved, fresh, calls);
                        return QString();
                    } catch (const CommandError &e) {
                        return e.message();
                    }
                };
                const QString error = layout.asOtherUser ? runAs(kOtherUid, kOtherGid, save) : save();

                // What must have happened: a refusal or a failure changes nothing (a failure after writing in
                // place from memory puts the old bytes back); an empty text makes no write call.
                int err = 0;
                // The order of these tests is the rule. Refusal wins over a scripted failure, and
                // an empty text under WriteFails matches no branch, so err stays 0 and the save
                // must succeed.
                if (layout.refused)
                    err = EACCES;
                else if (outcome == Outcome::WriteFails && !fresh.isEmpty())
                    err = ENOSPC;
                else if (outcome == Outcome::FlushFails)
                    err = EIO;
                const bool written = err == 0;
                // The message must name the path the user gave, cleaned, and not the file a link
                // leads to.
                EXPECT_EQ(error, err ? createErrorText(QDir::cleanPath(layout.saved), systemErrorText(err)) : QString())
                    << error.toStdString();

                Snapshot expected = before;
                if (written) {
                    // operator[] would insert a missing key. That cannot happen for the refused
                    // places, whose target is empty, because err is nonzero for them and this
                    // block is skipped.
                    for (const QString &name : QStringList{layout.target} + layout.otherNames)
                        expected[name].bytes = fresh;
                }
                const Snapshot after = snapshotOf(root);
                for (const auto &[name, entry] : after) {
                    const auto it = expected.find(name);
                    if (it == expected.end()) {
                        ++writesOutside;
                        // The checks run from coarse to fine, and one path is counted once: an
                        // entry whose bytes and mode both differ is reported for its bytes.
                        ADD_FAILURE() << "new entry " << name.toStdString();
                    } else if (it->second.bytes != entry.bytes) {
                        ++unaskedByteChanges;
                        ADD_FAILURE() << "bytes of " << name.toStdString();
                    } else if (!(it->second == entry)) {
                        ++writesOutside;
                        ADD_FAILURE() << "mode, owner, link or attributes of " << name.toStdString();
                    }
                }
                // The loop above walks what exists after the save, so a name that vanished can be
                // found just by walking the expected entries.
                for (const auto &[name, entry] : expected) {
                    if (!after.count(name)) {
                        ++writesOutside;
                        ADD_FAILURE() << "gone: " << name.toStdString();
                    }
                }
                ::chmod(native(root + "/locked").constData(), 0755);
            }
        }
    }
    ::umask(mask);
    std::cout << "cases tried " << tried << ", bytes changed that the user did not change: " << unaskedByteChanges
              << ", writes outside the job: " << writesOutside << '\n';
    // Eight forms, seven places and three outcomes make 168 cases.
    EXPECT_EQ(tried, int(forms().size() * places().size() * 3));
    EXPECT_EQ(unaskedByteChanges, 0);
    EXPECT_EQ(writesOutside, 0);
}

}  // namespace
