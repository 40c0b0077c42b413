/*
 * Merges the control tables of the window's modules into flat lists of buttons, tabs, notes and
 * menus, and feeds the commands found there to the registry. The feature list yields pointers to
 * the modules' tables, and the first call to one of the list accessors composes them all in one
 * pass. The results sit in function-local statics that are not changed once built, so the spans
 * handed out stay valid while the program runs. Order matters throughout: a module's place in the
 * feature list decides where its controls come within a panel or menu group.
 */
#include "WindowComposition.h"

#include "ViewControls.h"
#include "charsets/core/CharsetControls.h"
#include "documents/core/DocumentControls.h"
#include "editing/core/EditingControls.h"
#include "editing/core/HtmlEditingControls.h"
#include "preview/core/PreviewControls.h"
#include "shell/core/CommandRegistry.h"
#include "snippets/core/SnippetControls.h"

#include <QtGlobal>

#include <algorithm>
#include <string_view>

namespace qf::app {

std::span<const docs::Feature> features()
{
    static const docs::Feature list[] = {
        // The modules the window wires itself (TForm1), in the order their controls are placed.
        {&docs::controls, nullptr},     {&editing::controls, nullptr},  {&editing::htmlEditingControls, nullptr},
        {&viewControls, nullptr},       {&windowControls, nullptr},     {&preview::previewControls, nullptr},
        {&snippets::controls, nullptr}, {&charsets::controls, nullptr},
        // Features that install themselves: one line each.
    };
    return list;
}

void installFeatures(const docs::FeatureServices &services)
{
    for (const docs::Feature &feature : features()) {
        // A null install marks a module the window wires itself; such an entry only contributes
        // controls.
        if (feature.install)
            feature.install(services);
    }
}

std::span<const shell::ModuleControls *const> moduleControls()
{
    // The addresses are kept for the rest of the run, so each controls function must return a
    // reference to a table that lives as long, as windowControls() does with its constant.
    static const std::vector<const shell::ModuleControls *> modules = [] {
        std::vector<const shell::ModuleControls *> list;
        for (const docs::Feature &feature : features())
            list.push_back(&feature.controls());
        return list;
    }();
    return modules;
}

namespace {

// The modules' controls placed in the window's menus and panels, composed once.
struct Composed {
    std::vector<ButtonRow> fileButtons;
    std::vector<CommandTab> tabs;
    std::vector<AccessibleNote> notes;
    std::vector<std::vector<MenuItemRow>> menuItems;
    std::vector<MenuEntry> menus;

    Composed()
    {
        // The null name is what marks a line between groups; code that reads commands from the
        // menus must test for it first.
        constexpr MenuItemRow separator{nullptr, nullptr, nullptr, {}, false};
        for (const shell::ModuleControls *module : moduleControls()) {
            for (const shell::PanelButtons &panel : module->panelButtons) {
                // The file-command panel is the only one supported here. The check exists only in
                // builds with Qt assertions enabled.
                Q_ASSERT_X(std::string_view(panel.panel) == kFileCommandPanel, "moduleControls", panel.panel);
                fileButtons.insert(fileButtons.end(), panel.buttons.begin(), panel.buttons.end());
            }
            tabs.insert(tabs.end(), module->tabs.begin(), module->tabs.end());
            notes.insert(notes.end(), module->accessibleNotes.begin(), module->accessibleNotes.end());
        }
        for (const MenuFrame &frame : menuFrames()) {
            std::vector<MenuItemRow> &items = menuItems.emplace_back();
            // The window's groups in its order, then the groups it does not know (a new feature's own), in
            // the order the features come.
            std::vector<std::string_view> groups(frame.groups.begin(), frame.groups.end());
            for (const shell::ModuleControls *module : moduleControls()) {
                for (const shell::MenuGroup &contribution : module->menuItems) {
                    // Skipping groups already listed keeps a group shared by several modules from
                    // being placed twice.
                    if (std::string_view(contribution.menu) == frame.name &&
                        std::find(groups.begin(), groups.end(), contribution.group) == groups.end())
                        groups.push_back(contribution.group);
                }
            }
            for (const std::string_view group : groups) {
                const std::size_t before = items.size();
                for (const shell::ModuleControls *module : moduleControls()) {
                    for (const shell::MenuGroup &contribution : module->menuItems) {
                        if (std::string_view(contribution.menu) == frame.name && contribution.group == group) {
                            // The line is added by the first contribution to a group, and not at
                            // the top of the menu. With 3 items so far, before is 3: the first
                            // module adds the line, the size becomes 4, and a second module in the
                            // same group adds no other. A group without contributions leaves no
                            // line.
                            if (items.size() == before && before > 0)
                                items.push_back(separator);
                            items.insert(items.end(), contribution.items.begin(), contribution.items.end());
                        }
                    }
                }
            }
        }
        // Entries hold views of the item lists, so they are made only once every list has stopped
        // growing; a view taken earlier could dangle after a reallocation. Index i matches because
        // the loop above adds one list per frame.
        for (std::size_t i = 0; i < menuFrames().size(); ++i)
            menus.push_back({menuFrames()[i].name, menuFrames()[i].title, menuItems[i]});
    }
};

const Composed &composed()
{
    // Used in place and never copied: the menus of a copy would still point into the original's
    // item lists.
    static const Composed instance;
    return instance;
}

}  // namespace

std::span<const ButtonRow> fileCommandButtons()
{
    return composed().fileButtons;
}
std::span<const CommandTab> commandTabs()
{
    return composed().tabs;
}
std::span<const MenuEntry> menus()
{
    return composed().menus;
}
std::span<const AccessibleNote> accessibleNotes()
{
    return composed().notes;
}

void describeCommands(shell::CommandRegistry &registry)
{
    const auto describe = [&registry](shell::CommandId id, const char *text, const char *keys) {
        registry.describe(id, {text, keys, kTranslationContext});
    };
    // Menu items go first, so a command with both an item and a button is described by its caption
    // and shortcut before the button's hint, which comes with empty keys.
    for (const MenuEntry &menu : menus()) {
        for (const MenuItemRow &item : menu.items) {
            if (item.name)
                describe(item.command, item.caption, item.shortcut);
        }
    }
    for (const ButtonRow &button : fileCommandButtons())
        describe(button.command, button.hint, "");
    for (const CommandTab &tab : commandTabs()) {
        for (const ButtonRow &button : tab.buttons)
            describe(button.command, button.hint, "");
    }
    for (const WelcomeRow &row : welcomeButtons())
        describe(row.command, row.caption, "");
}

void nameHandlers(shell::CommandRegistry &registry)
{
    for (const shell::ModuleControls *module : moduleControls())
        shell::nameHandlers(registry, *module);
}

std::vector<shell::CommandId> tableCommands()
{
    // A command reached from several controls appears once for each of them, since duplicates are
    // not removed.
    std::vector<shell::CommandId> commands;
    for (const WelcomeRow &row : welcomeButtons())
        commands.push_back(row.command);
    for (const ButtonRow &button : fileCommandButtons())
        commands.push_back(button.command);
    for (const CommandTab &tab : commandTabs()) {
        for (const ButtonRow &button : tab.buttons)
            commands.push_back(button.command);
    }
    for (const MenuEntry &menu : menus()) {
        for (const MenuItemRow &item : menu.items) {
            if (item.name)
                commands.push_back(item.command);
        }
    }
    return commands;
}

}  // namespace qf::app
