#pragma once
// The record of every command: its name, its icon, the rule that says whether it can run now (and
// why not), and its handler. Each wing that owns commands contributes their records at start-up,
// beside the code they run (its register_*_commands), the shell installs the table
// (ui/shell/wing_services.h), and the executor, the menus, the buttons and the palette read it, so
// that a command's rule and the sentence that explains it are one piece of code and a new command
// touches only its own wing, its kind and its registry row. User-interface thread.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "ui/kit/command_icons.h"
#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;

using CommandHandler = void (*)(AppState& state, const AppCommand& command);

// Why a command cannot run now: the short sentence (the palette, the buttons' accessible
// description, the test mode) and, where the command bar and the menus say more, the longer hover
// text.
struct CommandUnavailable {
    std::string_view reason;
    std::string_view hover = {};  // empty: the reason

    [[nodiscard]] std::string_view hover_text() const { return hover.empty() ? reason : hover; }
};

// The availability rule: none when the command can run now. Pure reads of the state, asked many
// times a frame, so only fields and small lists.
using CommandPoll = std::optional<CommandUnavailable> (*)(const AppState& state, const AppCommand& command);

// The sentence of a command that is not offered where it was asked for.
inline constexpr std::string_view kNotAvailableHere = "Not available in the current context";

// A command's icon id; commands whose code payload picks the icon index `by_code` with it, and
// fall back to `id` for a code past its end.
struct CommandIcon {
    CommandIconId id = kNoVectorCommandIcon;
    std::span<const CommandIconId> by_code = {};
};

struct CommandRecord {
    CommandKind kind = CommandKind::NewDocument;
    std::string_view name;  // the kind's variant name ("ZoomToFit"): logs and the test mode print it
    CommandIcon icon;
    CommandHandler run = nullptr;
    CommandPoll unavailable = nullptr;  // null: nothing ever stands in its way
};

class CommandTable {
public:
    // Adds the record of its kind; a record without a name or handler, or a second record for the
    // same kind, stops the program naming the command (cad::fatal), so that two wings never both
    // claim a command.
    void add(const CommandRecord& record);
    // The record of `kind`; null while none was added.
    [[nodiscard]] const CommandRecord* find(CommandKind kind) const;
    // The first kind in the enumeration's order without a record; none when every kind has one.
    [[nodiscard]] std::optional<CommandKind> first_missing() const;

private:
    std::array<std::optional<CommandRecord>, kCommandKindCount> records_{};
};

// Installs the table every lookup reads, in place of any earlier one. A kind without a record
// stops the program naming its number (cad::fatal): every command has its record from the first
// frame on.
void install_command_table(const CommandTable& table);
// The installed record of `kind`. Reached before any table was installed it is a missing service
// (missing_service.h), and the answer is null.
[[nodiscard]] const CommandRecord* command_record(CommandKind kind);
// The installed handler of `kind`; null where command_record is.
[[nodiscard]] CommandHandler command_handler(CommandKind kind);

}  // namespace cad::ui
