#pragma once
// The record of every command: its name, its icon, the rule that says whether it can run now (and
// why not), its handler, the rows by which it is offered by name (title, search words, group,
// command manager tab, menu label), whether it shows as on, and what the executor does around it.
// Each wing that owns commands contributes their records at start-up, beside the code they run
// (its register_*_commands), the shell installs the table (ui/shell/wing_services.h), and the
// executor, the registry, the menus, the buttons and the palette read it, so that everything about
// a command is one piece of code in its own wing. User-interface thread.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "ui/kit/command_icons.h"
#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;

using CommandHandler = void (*)(AppState& app, const AppCommand& command);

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
using CommandPoll = std::optional<CommandUnavailable> (*)(const AppState& app, const AppCommand& command);

// The sentence of a command that is not offered where it was asked for.
inline constexpr std::string_view kNotAvailableHere = "Not available in the current context";

// A command's icon id; commands whose code payload picks the icon index `by_code` with it, and
// fall back to `id` for a code past its end.
struct CommandIcon {
    CommandIconId id = kNoVectorCommandIcon;
    std::span<const CommandIconId> by_code = {};
};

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

// One way a command is offered by name: a kind with a payload has one row per payload it offers
// (Front, Top, ...), every other kind offered by name has one.
struct CommandSpec {
    AppCommand command;
    std::string_view title;
    CommandKeywords keywords;
    std::string_view category;               // the group label within its command manager tab
    std::optional<std::string_view> flyout;  // "boss" or "cut": offered as one flyout
    std::optional<CommandTab> tab;           // none: only in menus, the palette and shortcuts
    std::string_view menu_label = {};        // empty: the menus show the title

    [[nodiscard]] constexpr std::string_view label_in_menus() const { return menu_label.empty() ? title : menu_label; }
};

// The rows of `kind` within a wing's table of rows, which keeps each kind's rows together; empty
// when it has none.
constexpr std::span<const CommandSpec> offers_of(std::span<const CommandSpec> rows, CommandKind kind) {
    std::size_t first = 0;
    while (first < rows.size() && rows[first].command.kind != kind) ++first;
    std::size_t last = first;
    while (last < rows.size() && rows[last].command.kind == kind) ++last;
    return rows.subspan(first, last - first);
}

// Whether a command shows as on (a pressed button, a ticked menu box): the tool in use, a panel
// shown, a view flag set. Pure reads of the state.
using CommandOnOff = bool (*)(const AppState& app, const AppCommand& command);

// What the executor does around a command besides asking its rule and running its handler.
struct CommandFlags {
    // A view or window command leaves a Sketch command waiting for its plane alone; every other
    // command ends that wait first.
    bool leaves_sketch_pick = false;
    // It switches, opens, closes or replaces a tab, or the document the live tab shows: the
    // executor queues it and runs it after the panels, at the frame's end, so that no panel holds
    // the live tab's state across the change.
    bool changes_tab = false;
    // It replaces the active document, so it waits behind the unsaved-changes prompt.
    bool asks_to_save_first = false;
    // Only other panels issue it, having checked what it needs; the executor runs it unasked.
    bool exempt_from_availability = false;
};

struct CommandRecord {
    CommandKind kind = CommandKind::NewDocument;
    std::string_view name;  // the kind's variant name ("ZoomToFit"): logs and the test mode print it
    CommandIcon icon;
    CommandHandler run = nullptr;
    CommandPoll unavailable = nullptr;         // null: nothing ever stands in its way
    std::span<const CommandSpec> offers = {};  // empty: reached only from lists and panels
    CommandOnOff is_on = nullptr;              // null: never shows as on
    CommandFlags flags = {};
};

class CommandTable {
public:
    // Adds the record of its kind; a record without a name or handler, a second record for the
    // same kind, or a row of another kind among its offers stops the program naming the command
    // (cad::fatal), so that two wings never both claim a command.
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
// The installed record's flags of `kind`; none where command_record is null.
[[nodiscard]] CommandFlags command_flags(CommandKind kind);

}  // namespace cad::ui
