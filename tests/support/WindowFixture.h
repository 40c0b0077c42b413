#pragma once
// The real main window, offscreen, with scripted dialogs: for tests that drive the whole window. A test
// class derives from QObject and this, calls start() in init() and stop() in cleanup().

#include "FakeDialogs.h"
#include "FakeWebBrowser.h"
#include "IsolatedHome.h"

#include "DocumentEditor.h"
#include "TForm1.h"
#include "Workspace.h"
#include "shell/core/CommandRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <string_view>

class WindowFixture {
public:
    FakeDialogs *dialogs = nullptr;
    FakeWebBrowser *browser = nullptr;
    qf::app::TForm1 *window = nullptr;

    // A fresh window with fresh dialogs, its data folder `dataDir` (by default beside the test program, as
    // the editor's is beside its own); false when the window never appeared.
    bool start(const QString &dataDir = QCoreApplication::applicationDirPath())
    {
        dialogs = new FakeDialogs;
        browser = new FakeWebBrowser;
        qf::app::WindowContext context;
        context.dataDir = QDir(dataDir);
        context.dialogs = dialogs;
        context.browser = browser;
        window = new qf::app::TForm1(context);
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }
    void stop()
    {
        delete window;
        window = nullptr;
        delete dialogs;
        dialogs = nullptr;
        delete browser;
        browser = nullptr;
    }

    qf::editor::DocumentEditor *active() const { return window->workspace().activeEditor(); }

    // Opens `path` as the Open command does (its dialog answered with it) and forgets the dialogs shown.
    qf::editor::DocumentEditor *openThroughDialog(const QString &path)
    {
        dialogs->openAnswers.enqueue(path);
        run("OuvrirHCClick");
        dialogs->shown.clear();
        return active();
    }

    // Runs a command by its name, as the tests' tables hold it; false when no command has that name.
    bool run(std::string_view name) const { return window->runCommand(qf::shell::CommandId(name)); }
    bool run(const char *name) const { return run(std::string_view(name)); }
    bool run(const QString &name) const
    {
        const QByteArray latin1 = name.toLatin1();
        return run(std::string_view(latin1.constData(), std::size_t(latin1.size())));
    }
    bool hasCommand(std::string_view name) const { return window->commands().contains(qf::shell::CommandId(name)); }
};
