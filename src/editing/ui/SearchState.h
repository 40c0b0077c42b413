#pragma once
// What the window's searches share, in one place: the search the find dialog or the replace dialog ran
// last, with its options, which Find next and Find previous repeat; and the replace all running in the
// background, which every other command finds finished before it starts. The search commands own it; the
// find dialog's search, the replace dialog and Find next and previous read and write it.

#include "editing/core/SearchReplace.h"
#include "editing/ui/EditorReplace.h"

#include <QPointer>

#include <optional>

namespace qf::editing {

class SearchState {
public:
    // The search run last from either dialog; none before the first.
    const std::optional<RepeatSearch> &lastSearch() const { return m_lastSearch; }
    void rememberSearch(RepeatSearch search) { m_lastSearch = std::move(search); }

    // The replace all running in the background; null when none is (a run deletes itself once it has ended).
    ReplaceAllRun *replaceAllRun() const { return m_run; }
    void setReplaceAllRun(ReplaceAllRun *run) { m_run = run; }

private:
    std::optional<RepeatSearch> m_lastSearch;
    QPointer<ReplaceAllRun> m_run;
};

}  // namespace qf::editing
