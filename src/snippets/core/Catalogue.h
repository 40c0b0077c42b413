#pragma once
// The HTML and CSS insertion commands as constant tables: one row per control or menu item.

#include "shell/core/CommandId.h"
#include "snippets/core/Snippet.h"

#include <optional>
#include <span>
#include <string_view>

namespace qf::snippets {

// Where the main window shows a command; the window lays the controls out, this only groups them.
enum class CommandGroup { CommonTab, CommonMenu, SpecializedTab, TablesAndListsTab, FormTab, CssTab };

struct CatalogueEntry {
    std::string_view control;  // object name of the button or menu item
    shell::CommandId command;  // what its click runs (SnippetCommandIds.h)
    CommandGroup group;
    Snippet snippet;
    // The control's click handler name when its command is named otherwise (one command for a button and a
    // menu item that insert the same); empty: the command's own name.
    std::string_view handler = {};
};

// The click handler name of the control of `entry`.
constexpr std::string_view handlerOf(const CatalogueEntry &entry)
{
    return entry.handler.empty() ? entry.command.name() : entry.handler;
}

// The "Common" tab, the "Common" menu, then the "Specialized", "Tables and lists" and "Form" tabs.
std::span<const CatalogueEntry> htmlCatalogue();
// The "CSS" tab.
std::span<const CatalogueEntry> cssCatalogue();

// The snippet that a control or handler name of the HTML, CSS or palette tables inserts; nullopt for any
// other name (the colour button included: its text is built at run time).
std::optional<Snippet> snippetForCommand(std::string_view controlOrHandler);

}  // namespace qf::snippets
