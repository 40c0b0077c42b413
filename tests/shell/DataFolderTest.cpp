// Where the program's data lies: beside the executable in a build, under share/ once installed.

#include "shell/core/DataFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qf::shell::resolveDataFolder;

TEST(DataFolder, BesideTheProgramFirstThenTheInstalledShareFolder)
{
    QTemporaryDir root;
    const QString build = root.filePath(QStringLiteral("build/bin"));
    const QString installedBin = root.filePath(QStringLiteral("usr/bin"));
    const QString share = root.filePath(QStringLiteral("usr/share/quillforge"));
    const QString bare = root.filePath(QStringLiteral("bare/bin"));
    for (const QString &folder :
         {build + QStringLiteral("/ressources"), installedBin, share + QStringLiteral("/ressources"), bare})
        ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(resolveDataFolder(build), build);
    EXPECT_EQ(resolveDataFolder(installedBin), share);
    EXPECT_EQ(resolveDataFolder(bare), bare) << "nothing anywhere: the program's own folder";
    // Data beside the program wins over an installed copy.
    ASSERT_TRUE(QDir().mkpath(installedBin + QStringLiteral("/ressources")));
    EXPECT_EQ(resolveDataFolder(installedBin), installedBin);
}
