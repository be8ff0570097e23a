#pragma once
// The command registry: every row by which a command is offered by name, with its title, its
// search keywords and where the command manager shows it, gathered from the commands' records
// (ui/state/command_table.h) in the order of command_order.h. Whether it can run now is its
// record's rule.
//
// Menus, the command manager bar, the palette and the shortcut bars read titles from these rows,
// so a command has one name everywhere. The rows are gathered once, on the first lookup after the
// records are installed, and checked then (every record's rows and the order are the same set,
// titles differ, each payload kind offers each of its payloads); afterwards nothing here
// allocates or locks, so any thread may read it.

#include <optional>
#include <span>
#include <string_view>

#include "ui/commands/core/command_order.h"
#include "ui/state/app_command.h"
#include "ui/state/command_table.h"

namespace cad::ui {

inline constexpr std::size_t kCommandRowCount = kCommandOrder.size();

// The rows in their fixed order, which is also the order in which lookups find the first match
// and in which equal-ranked palette rows stand.
std::span<const CommandSpec, kCommandRowCount> command_registry();

// The first row whose command equals `command`; none for the commands offered only from lists
// and panels.
const CommandSpec* find_registry_row(const AppCommand& command);
// That row's title.
std::optional<std::string_view> command_title(const AppCommand& command);
// The command of the first row titled exactly `title` (bytes, case and spaces included).
std::optional<AppCommand> command_for_title(std::string_view title);

}  // namespace cad::ui
