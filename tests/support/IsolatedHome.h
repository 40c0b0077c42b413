#pragma once
// Points the user's configuration, state and runtime folders at a temporary folder of this test program,
// so that no test reads or writes the real home's settings, sessions or sockets. Runs once, before main.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace isolated_home {

inline QTemporaryDir &root()
{
    static QTemporaryDir dir;
    return dir;
}

inline bool isolate()
{
    const QString base = root().path();
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = base + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(variable, QFile::encodeName(folder));
    }
    return root().isValid();
}

inline const bool kIsolated = isolate();

}  // namespace isolated_home
