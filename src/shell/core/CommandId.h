#pragma once
// The name of a window command as a value the compiler checks. Each module declares its commands once,
// in a table of constants (QF_COMMAND_ID); the window's control tables refer to those constants, so a
// misspelt command does not build, and the registry refuses at start a control whose command nobody
// registered.

#include <string_view>

namespace qf::shell {

class CommandId {
public:
    // A null id: "no command", as a menu separator row has.
    constexpr CommandId() = default;
    // `name` must outlive the id; the constants of the id tables are string literals.
    constexpr explicit CommandId(std::string_view name) : m_name(name) {}

    constexpr std::string_view name() const { return m_name; }
    constexpr bool isNull() const { return m_name.empty(); }

    friend constexpr bool operator==(CommandId a, CommandId b) { return a.m_name == b.m_name; }

private:
    std::string_view m_name;
};

}  // namespace qf::shell

// Declares the constant `id` of a module's id table, named as the command is named: the name is spelt once.
#define QF_COMMAND_ID(id) inline constexpr ::qf::shell::CommandId id{#id};
// Declares the constant `id` for the command named `name`, a dotted name saying what it does ("file.save").
#define QF_ACTION_ID(id, name) inline constexpr ::qf::shell::CommandId id{name};
