#pragma once
// Notices for tests: what the modules told the user, in order.

#include "shell/core/Notices.h"

#include <QStringList>

struct RecordingNotices final : qf::shell::Notices {
    QStringList told;
    void tell(const QString &text) override { told << text; }
    void clear() { told.clear(); }
};
