#pragma once
// Daily-editing commands of the window: find next and previous from the caret with the last search, and
// moving between document tabs from the keyboard.

#include "editing/core/SearchReplace.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/Notices.h"

#include <functional>
#include <optional>

namespace qf::docs {
class Workspace;
}

namespace qf::editing {

class EditingCommands {
public:
    // Registers the commands of EditingCommandIds.h; `notices` shows a notice in the bottom strip.
    EditingCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, shell::Notices &notices);

    // The search a find dialog (the find or the replace dialog) ran last, which Find next and previous repeat.
    void rememberSearch(RepeatSearch search) { m_lastSearch = std::move(search); }

    // Selects the next (or previous) match of the last search from the caret, going round the document's
    // end; a notice says so when there is nothing to find.
    void findAgain(bool backwards);
    // Brings the tab `step` places further to the front, going round at either end.
    void switchDocument(int step);

private:
    docs::Workspace &m_workspace;
    shell::Notices &m_notices;
    std::optional<RepeatSearch> m_lastSearch;
};

}  // namespace qf::editing
