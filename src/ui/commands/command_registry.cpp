// The registry's rows, gathered from the records and checked, and the lookups by command and by
// title.
#include "ui/commands/command_registry.h"

#include <array>
#include <string>

#include "cad_core/fatal.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// How many rows a kind offers by name: one per payload for the kinds whose payload picks a view,
// a display mode or a sketch tool; drawing tools offer only some of theirs.
bool row_count_fits(CommandKind kind, std::size_t n) {
    switch (kind) {
        case K::StandardView: return n == 7;
        case K::DisplayMode: return n == 3;
        case K::SketchTool: return n == kSketchToolCount;
        case K::DrawingTool: return n > 0 && n <= kDrawingToolCount;
        default: return n <= 1;
    }
}

bool payload_in_range(const AppCommand& command) {
    const std::uint8_t code = command.code;
    switch (command.kind) {
        case K::StandardView: return code <= static_cast<std::uint8_t>(StandardView::Isometric);
        case K::DisplayMode: return code <= static_cast<std::uint8_t>(DisplayMode::Wireframe);
        case K::SketchTool: return code < kSketchToolCount;
        case K::DrawingTool: return code < kDrawingToolCount;
        default: return true;
    }
}

// The rows of the installed records in the fixed order. A row the order lacks, an order entry no
// record offers, two rows of one command or one title, or a payload out of range stop the
// program naming it: a command offered by name must stand in exactly one place.
std::array<CommandSpec, kCommandRowCount> gather_rows() {
    std::array<const CommandSpec*, kCommandRowCount> found{};
    std::size_t offered = 0;
    for (std::size_t k = 0; k < kCommandKindCount; ++k) {
        const CommandRecord* record = command_record(static_cast<CommandKind>(k));
        if (!record) continue;
        if (!row_count_fits(record->kind, record->offers.size()))
            fatal("the command " + std::string(record->name) + " offers the wrong number of rows");
        for (const CommandSpec& row : record->offers) {
            ++offered;
            if (!payload_in_range(row.command)) fatal("the row \"" + std::string(row.title) + "\" is out of range");
            std::size_t at = 0;
            while (at < kCommandRowCount && !(kCommandOrder[at] == row.command)) ++at;
            if (at == kCommandRowCount) fatal("the row \"" + std::string(row.title) + "\" has no place in the order");
            if (found[at]) fatal("two rows offer the command of \"" + std::string(row.title) + "\"");
            found[at] = &row;
        }
    }
    if (offered != kCommandRowCount) fatal("the command order names a command no record offers");
    std::array<CommandSpec, kCommandRowCount> rows{
        [&]<std::size_t... I>(std::index_sequence<I...>){return std::array{*found[I]...};
}
(std::make_index_sequence<kCommandRowCount>{})
};  // namespace
for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size(); ++j)
        if (rows[i].title == rows[j].title) fatal("two rows are titled \"" + std::string(rows[i].title) + "\"");
return rows;
}  // namespace cad::ui

const std::array<CommandSpec, kCommandRowCount>& rows() {
    static const std::array<CommandSpec, kCommandRowCount> gathered = gather_rows();
    return gathered;
}

}  // namespace

std::span<const CommandSpec, kCommandRowCount> command_registry() { return rows(); }

const CommandSpec* find_registry_row(const AppCommand& command) {
    for (const CommandSpec& row : rows()) {
        if (row.command == command) return &row;
    }
    return nullptr;
}

std::optional<std::string_view> command_title(const AppCommand& command) {
    if (const CommandSpec* row = find_registry_row(command)) return row->title;
    return std::nullopt;
}

std::optional<AppCommand> command_for_title(std::string_view title) {
    for (const CommandSpec& row : rows()) {
        if (row.title == title) return row.command;
    }
    return std::nullopt;
}

}  // namespace cad::ui
