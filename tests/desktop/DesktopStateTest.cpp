// What the editor remembers between runs: recent files, the last session, the user's settings.

#include "desktop/core/RecentFiles.h"
#include "desktop/core/SessionState.h"
#include "desktop/core/UserSettings.h"
#include "documents/core/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qf::desktop;

namespace {
// Overwrites whatever is at the path. The file is closed when the function returns, so the code
// under test sees all the bytes.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}  // namespace

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostTen)
{
    // Twelve additions to a list of ten: pages 0 and 1 fall off the end, leaving page 11 first and
    // page 2 last.
    RecentFiles recent;
    for (int i = 0; i < 12; ++i)
        recent.add(QStringLiteral("/site/page%1.html").arg(i));
    ASSERT_EQ(recent.paths().size(), RecentFiles::kLimit);
    EXPECT_EQ(recent.paths().first(), QStringLiteral("/site/page11.html"));
    EXPECT_EQ(recent.paths().last(), QStringLiteral("/site/page2.html"));

    // Cleaning the path gives /site/page5.html, already seventh in the list, so it moves to the
    // front and the size stays at the limit.
    recent.add(QStringLiteral("/site/./sub/../page5.html"));  // the same file, spelled differently
    EXPECT_EQ(recent.paths().first(), QStringLiteral("/site/page5.html"));
    EXPECT_EQ(recent.paths().count(QStringLiteral("/site/page5.html")), 1);
    EXPECT_EQ(recent.paths().size(), RecentFiles::kLimit);

    recent.remove(QStringLiteral("/site/page5.html"));
    EXPECT_FALSE(recent.paths().contains(QStringLiteral("/site/page5.html")));
    recent.clear();
    EXPECT_TRUE(recent.paths().isEmpty());
}

TEST(RecentFiles, ReloadsInTheSavedOrderAndMarksMissingFiles)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.html"));
    writeBytes(kept, "<p>");
    const QString gone = dir.filePath(QStringLiteral("gone.html"));
    // The constructor takes a saved list in its own order, newest first, where add() would put
    // each new path at the front. The empty path and the second "kept" are dropped, but a missing
    // file stays in the list and is just marked.
    const RecentFiles recent({kept, gone, QString(), kept});
    EXPECT_EQ(recent.paths(), (QStringList{kept, gone}));
    const auto entries = recent.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].available);
    EXPECT_FALSE(entries[1].available);
    // A folder of that name is not a file to open either.
    QDir().mkpath(gone);
    // Asks for the entries again, since those fetched above were taken before the folder was made.
    EXPECT_FALSE(recent.entries()[1].available);
}

TEST(RecentFiles, MenuCaptionsNumberTheEntriesAndKeepAmpersands)
{
    // In a Qt menu an ampersand marks the next character as the shortcut key, so one in a file
    // name is doubled to show as itself.
    EXPECT_EQ(recentFileCaption(0, QStringLiteral("/site/a&b.html")), QStringLiteral("&1 a&&b.html  (/site)"));
    // The index counts from 0, so 9 is the tenth entry. Its shortcut is the 0 of "10", as 1
    // already belongs to the first entry.
    EXPECT_EQ(recentFileCaption(9, QStringLiteral("/x/y.css")), QStringLiteral("1&0 y.css  (/x)"));
}

TEST(SessionState, RoundTripsAndSurvivesDamage)
{
    // Holds a non-ASCII path and an active index other than 0, so that a lost encoding or an index
    // falling back to its default would show up.
    const Session session{{{QStringLiteral("/site/index.html"), 120, 3}, {QStringLiteral("/site/é.css"), 0, 0}}, 1};
    EXPECT_EQ(decodeSession(encodeSession(session)), session);

    EXPECT_FALSE(decodeSession("not json"));
    // Valid JSON, but of a format number the decoder doesn't know: it is refused as a whole rather
    // than read in part.
    EXPECT_FALSE(decodeSession(R"({"format": 99, "documents": []})"));
    // Entries that are not absolute paths go; the active index follows its document.
    const auto cleaned = decodeSession(
        R"({"format":1,"active":2,"documents":[{"path":"relative.html"},{"path":""},{"path":"/a.html","caret":-5}]})");
    ASSERT_TRUE(cleaned);
    ASSERT_EQ(cleaned->documents.size(), 1);
    // The negative caret is raised to 0, and the number left out of the entry is read as 0.
    EXPECT_EQ(cleaned->documents[0], (SessionDocument{QStringLiteral("/a.html"), 0, 0}));
    // Two entries before the active one were dropped, so index 2 becomes 0 and still means
    // /a.html.
    EXPECT_EQ(cleaned->active, 0);
}

TEST(SessionState, ReadsAndWritesTheStateFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state/quillforge/session.json"));
    QString problem;
    // Nothing has been written yet, as on a first run: the result is an empty session and the
    // problem text stays empty.
    EXPECT_EQ(readSession(file, &problem), Session{});
    EXPECT_TRUE(problem.isEmpty()) << "no session yet is not a problem";

    const Session session{{{QStringLiteral("/site/index.html"), 7, 0}}, 0};
    // The folders state/quillforge don't exist in the new temporary folder, so writing has to
    // create them as well.
    writeSession(file, session);
    EXPECT_EQ(readSession(file, &problem), session);

    // JSON cut off in the middle of the array, as an interrupted write could leave it. Reading
    // gives an empty session, and this time a problem to tell the user.
    writeBytes(file, "{\"format\":1,\"documents\":[");
    EXPECT_EQ(readSession(file, &problem), Session{});
    EXPECT_TRUE(problem.contains(QStringLiteral("damaged"))) << problem.toStdString();
}

TEST(SessionState, TheStateFileIsTheUsersAlone)
{
    // It names the files the user had open: never readable by others, whatever the umask, and a file an
    // older editor left open to others is narrowed when next written.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state/quillforge/session.json"));
    const Session session{{{QStringLiteral("/home/me/private.html"), 0, 0}}, 0};
    // With no umask, nothing but the mode the writer itself asks for can keep others out. The mask
    // belongs to the whole process, so it is put back before the check.
    const mode_t savedMask = ::umask(0);
    writeSession(file, session);
    ::umask(savedMask);
    // Qt reports the owner's rights and those of the current user separately; here they are the
    // same person, so the four flags together mean mode 0600.
    EXPECT_EQ(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // Widens the file from 0600 to 0644, then checks that a second write narrows an existing file
    // too, not just a new one.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadGroup | QFile::ReadOther));
    writeSession(file, session);
    EXPECT_EQ(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST(UserSettings, RoundTripAndDefaults)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config/quillforge/quillforge.conf"));
    {
        // The inner block destroys this object before the second one is made, so the values read
        // below must have come from the file.
        UserSettings settings(file);
        EXPECT_TRUE(settings.problem().isEmpty());
        EXPECT_EQ(settings.value(settings::kZoom, 0).toInt(), 0);
        settings.setValue(settings::kZoom, 3);
        // Text with markup and non-ASCII characters must survive the file's quoting and encoding.
        settings.setValue(settings::kRecentFiles, QStringList{QStringLiteral("<div"), QStringLiteral("é")});
        settings.setValue(settings::kCustomColours, QStringList{QStringLiteral("#FF0000")});
        EXPECT_TRUE(settings.sync());
    }
    UserSettings again(file);
    EXPECT_EQ(again.value(settings::kZoom).toInt(), 3);
    EXPECT_EQ(again.value(settings::kRecentFiles).toStringList(),
              (QStringList{QStringLiteral("<div"), QStringLiteral("é")}));
    // toStringList also turns a single string into a list of one, so this holds whichever way a
    // one-item list is stored.
    EXPECT_EQ(again.value(settings::kCustomColours).toStringList(), QStringList{QStringLiteral("#FF0000")});
}

TEST(UserSettings, ADamagedFileIsKeptAsideAndDefaultsUsed)
{
    // The second length keeps the zero bytes in the array: 14 bytes of text and 6 zeros make 20.
    const QByteArray damagedFiles[] = {
        QByteArray("[view\nzoom=4\n"),                       // a section header cut short
        QByteArray("[view]\nzoom=4\n\0\0\0\0\0\0\0\0", 20),  // zero-filled after a crash
    };
    for (const QByteArray &damaged : damagedFiles) {
        // A new folder for each case, so a copy set aside by the first can't be mistaken for the
        // second's.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("quillforge.conf"));
        writeBytes(file, damaged);
        UserSettings settings(file);
        EXPECT_TRUE(settings.problem().contains(QStringLiteral("damaged"))) << settings.problem().toStdString();
        // The text "zoom=4" can still be made out in both files, but nothing is salvaged from a
        // damaged one: the caller's default of 0 is returned.
        EXPECT_EQ(settings.value(settings::kZoom, 0).toInt(), 0);
        QFile aside(file + QStringLiteral(".damaged"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged) << "the user's file is kept byte for byte";
        // After the damage the settings work as usual: a new value is saved under the original
        // name and a fresh object reads it back.
        settings.setValue(settings::kZoom, 1);
        EXPECT_TRUE(settings.sync());
        EXPECT_EQ(UserSettings(file).value(settings::kZoom).toInt(), 1);
    }
}

TEST(UserSettings, AnUnwritableFileIsReportedNotFatal)
{
    QTemporaryDir dir;
    // A folder where the file should be: no user rights can make that writable, even root's.
    const QString file = dir.filePath(QStringLiteral("quillforge.conf"));
    QDir().mkpath(file);
    UserSettings settings(file);
    settings.setValue(settings::kWordWrap, true);
    // Setting a value reports nothing by itself; the failure shows in the result of sync() and in
    // the problem text after it.
    EXPECT_FALSE(settings.sync());
    EXPECT_FALSE(settings.problem().isEmpty());
    EXPECT_TRUE(settings.value(settings::kWordWrap).toBool()) << "the value stays for this run";
}

TEST(UserSettings, ASettingsFileThatCannotBeWrittenIsReportedAtTheStart)
{
    QTemporaryDir dir;
    // A file where the settings folder should be: no user rights make that writable, even root's.
    writeBytes(dir.filePath(QStringLiteral("quillforge")), "not a folder");
    UserSettings settings(dir.filePath(QStringLiteral("quillforge/quillforge.conf")));
    // Nothing has been set or synced here: the constructor alone must find that the path can't be
    // written, so the user can be told before changing anything.
    EXPECT_TRUE(settings.problem().contains(QStringLiteral("cannot be written"))) << settings.problem().toStdString();
    EXPECT_EQ(settings.value(settings::kZoom, 2).toInt(), 2) << "the defaults are used";

    // A folder that does not exist yet is made when saving: nothing to report.
    EXPECT_TRUE(UserSettings(dir.filePath(QStringLiteral("new/folders/quillforge.conf"))).problem().isEmpty());
}

TEST(XdgPaths, FollowTheVariablesAndFallBackUnderHome)
{
    // The environment belongs to the whole process, so both values are saved here and put back at
    // the end for tests that run later.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME"), runtime = qgetenv("XDG_RUNTIME_DIR");
    // An absolute path is used as given, less its trailing slash, so that callers can append
    // "/name" without doubling it.
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg/");
    EXPECT_EQ(qf::docs::xdgConfigHome(), QStringLiteral("/tmp/cfg"));
    // The XDG rules accept absolute paths only, so a relative value counts as unset and gives the
    // default under the home folder.
    qputenv("XDG_CONFIG_HOME", "cfg");
    EXPECT_EQ(qf::docs::xdgConfigHome(), QDir::homePath() + QStringLiteral("/.config"));
    qputenv("XDG_RUNTIME_DIR", "");
    // The runtime folder has no fallback: an empty variable gives an empty string, which callers
    // have to be ready for.
    EXPECT_EQ(qf::docs::xdgRuntimeDir(), QString());
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_RUNTIME_DIR", runtime);
}
