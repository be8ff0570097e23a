#pragma once
// The command registry: one static row per command offered by name, with its title, its search
// keywords and where the command manager shows it. Whether it can run now is its record's rule
// (ui/state/command_table.h).
//
// Menus, the command manager bar, the palette and the shortcut bars read titles from these rows,
// so a command has one name everywhere. The rows are a
// constant table in command_registry.cpp, checked there at compile time (157 rows, distinct
// titles, one row per command apart from the five commands that get their entries elsewhere);
// nothing here allocates or locks, so any thread may read it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The search words of one row (at most 12).
class CommandKeywords {
public:
    static constexpr std::size_t kCapacity = 12;
    constexpr CommandKeywords(std::initializer_list<std::string_view> words) {
        for (std::string_view w : words) words_[count_++] = w;  // more than kCapacity does not compile
    }
    [[nodiscard]] constexpr std::span<const std::string_view> list() const { return {words_.data(), count_}; }

private:
    std::array<std::string_view, kCapacity> words_{};
    std::size_t count_ = 0;
};

struct CommandSpec {
    AppCommand command;
    std::string_view title;
    CommandKeywords keywords;
    std::string_view category;               // the group label within its command manager tab
    std::optional<std::string_view> flyout;  // "boss" or "cut": offered as one flyout
    std::optional<CommandTab> tab;           // none: only in menus, the palette and shortcuts
};

inline constexpr std::size_t kCommandRowCount = 162;

// The rows in their fixed order, which is also the order in which lookups find the first match
// and in which equal-ranked palette rows stand.
std::span<const CommandSpec, kCommandRowCount> command_registry();

// The first row whose command equals `command`; none for the five commands without a row.
const CommandSpec* find_registry_row(const AppCommand& command);
// That row's title.
std::optional<std::string_view> command_title(const AppCommand& command);
// The command of the first row titled exactly `title` (bytes, case and spaces included).
std::optional<AppCommand> command_for_title(std::string_view title);

}  // namespace cad::ui
