#pragma once
// The user's settings, kept with QSettings in $XDG_CONFIG_HOME/quillforge/quillforge.conf.
//
// A damaged settings file never stops the editor: it is moved aside (kept as "quillforge.conf.damaged"
// for the user to look at), the editor starts with its defaults, and problem() says what happened so
// the window can tell the user. A file that cannot be written is reported the same way when saving.

#include "shell/core/Settings.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace qf::desktop {

// The keys the window keeps (a module keeps its own beside its code).
namespace settings {
inline constexpr char kWindowGeometry[] = "window/geometry";
inline constexpr char kWindowMaximised[] = "window/maximised";
inline constexpr char kZoom[] = "view/zoom";
inline constexpr char kWordWrap[] = "view/wordWrap";
inline constexpr char kShowWhiteSpace[] = "view/showWhiteSpace";
inline constexpr char kShowLineBreaks[] = "view/showLineBreaks";
inline constexpr char kRecentFiles[] = "files/recent";
inline constexpr char kLastFolder[] = "files/lastFolder";
inline constexpr char kRestoreSession[] = "files/restoreSession";
inline constexpr char kCustomColours[] = "colours/custom";
}  // namespace settings

// $XDG_CONFIG_HOME/quillforge/quillforge.conf.
QString defaultSettingsFile();

class UserSettings final : public shell::Settings {
public:
    explicit UserSettings(const QString &file = defaultSettingsFile());

    const QString &file() const { return m_file; }
    // Empty while all is well; otherwise one sentence for the bottom strip.
    const QString &problem() const { return m_problem; }

    QVariant value(const char *key, const QVariant &fallback = {}) const override;
    void setValue(const char *key, const QVariant &value) override;

    // Writes pending changes; on failure problem() says so and false is returned.
    bool sync() override;

private:
    QString m_file;
    QString m_problem;
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace qf::desktop
