/*
 * Resolves base folders from environment variables through one shared check, which treats a
 * relative value like an unset one.
 */
#include "XdgPaths.h"

#include <QDir>

namespace qf::docs {

namespace {
QString absoluteVariable(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    // An unset variable reads as an empty string, which is not absolute; "/a/../b/" comes back as
    // "/b".
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString orDefault(const char *name, const char *underHome)
{
    const QString value = absoluteVariable(name);
    return value.isEmpty() ? QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome) : value;
}
}  // namespace

QString xdgConfigHome()
{
    return orDefault("XDG_CONFIG_HOME", ".config");
}
QString xdgStateHome()
{
    return orDefault("XDG_STATE_HOME", ".local/state");
}
QString xdgRuntimeDir()
{
    return absoluteVariable("XDG_RUNTIME_DIR");
}

}  // namespace qf::docs
