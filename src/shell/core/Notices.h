#pragma once
// A sentence for the user that asks for no answer ("3 replaced", "page.html is saved in UTF-8."). Every
// module says it through this one interface, handed to it once when the window is composed; the window
// shows it in its bottom strip, and tests read what was said from a recording fake
// (tests/support/RecordingNotices.h).

#include <QString>

namespace qf::shell {

class Notices {
public:
    virtual ~Notices() = default;
    // Shows `text` in place of the previous notice; an empty text takes the notice away.
    virtual void tell(const QString &text) = 0;
};

}  // namespace qf::shell
