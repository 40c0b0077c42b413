#pragma once
// The document layer without the main window: a tab widget and its workspace, scripted dialogs and a
// command registry whose error boxes count as aborts, over a fresh temporary folder. A test class derives
// from QObject and this, calls startWorkspace() in init() and stopWorkspace() in cleanup().

#include "FakeDialogs.h"
#include "TestFiles.h"

#include "Highlighters.h"
#include "Workspace.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/ErrorBox.h"

#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

class WorkspaceFixture {
public:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTabWidget> tabs;
    std::unique_ptr<qf::editor::Highlighters> highlighters;
    std::unique_ptr<qf::docs::Workspace> workspace;
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<qf::shell::CommandRegistry> registry;
    int aborts = 0;  // error boxes that ended the program

    // `caption` is the program's part of the window caption; false when no temporary folder could be made.
    bool startWorkspace(const QString &caption = QStringLiteral("Quillforge"))
    {
        dir = std::make_unique<QTemporaryDir>();
        tabs = std::make_unique<QTabWidget>();
        highlighters = std::make_unique<qf::editor::Highlighters>();
        workspace = std::make_unique<qf::docs::Workspace>(tabs.get(), *highlighters, caption);
        dialogs = std::make_unique<FakeDialogs>();
        aborts = 0;
        registry =
            std::make_unique<qf::shell::CommandRegistry>(qf::shell::errorBoxReporter(*dialogs, [this] { ++aborts; }));
        return dir->isValid();
    }
    // Commands go first: they hold references to everything else.
    void stopWorkspace()
    {
        registry.reset();
        workspace.reset();
        tabs.reset();
        highlighters.reset();
        dialogs.reset();
        dir.reset();
    }

    // Writes `bytes` to `name` in the temporary folder and returns its path.
    QString writePage(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir->filePath(name);
        qf::test::writeFile(path, bytes);
        return path;
    }
};
