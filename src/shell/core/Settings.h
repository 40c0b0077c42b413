#pragma once
// The user's settings as a module sees them: values under keys the module owns ("view/zoom",
// "search/findHistory"), read at start and written back when they change. The window hands its one
// implementation (the settings file) to every module that keeps something between runs.

#include <QVariant>

namespace qf::shell {

class Settings {
public:
    virtual ~Settings() = default;
    // The value under `key`, or `fallback` when there is none.
    virtual QVariant value(const char *key, const QVariant &fallback = {}) const = 0;
    virtual void setValue(const char *key, const QVariant &value) = 0;
    // Writes pending changes out; false when that failed (the implementation says why to the user).
    virtual bool sync() = 0;
};

}  // namespace qf::shell
