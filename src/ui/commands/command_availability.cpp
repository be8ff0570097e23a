// Availability and its sentences from the commands' records, and the palette entries.
#include "ui/commands/command_availability.h"

#include <iterator>

#include "ui/state/command_table.h"
#include "ui/state/document_session.h"
#include "ui/state/recent_files.h"

namespace cad::ui {

namespace {

// The path as text, with bytes that are not UTF-8 shown as U+FFFD.
std::string recent_title(const std::filesystem::path& path) { return "Open Recent: " + lossy_path_text(path); }

std::string template_title(const std::filesystem::path& path) { return "New From Template: " + template_label(path); }

// The record's answer; none where its kind has no rule.
std::optional<CommandUnavailable> record_answer(const AppState& app, const AppCommand& command) {
    const CommandRecord* record = command_record(command.kind);
    if (!record || !record->unavailable) return std::nullopt;
    return record->unavailable(app, command);
}

// A command is offered by its registry row, or for the list kinds by its entry in the list.
bool offered(const AppCommand& command) {
    return payload_kind(command.kind) == PayloadKind::Index || find_registry_row(command) != nullptr;
}

// Why the command cannot run now; none: it can. A command nothing offers cannot, and says its
// rule's sentence where the rule has one.
std::optional<CommandUnavailable> why_unavailable(const AppState& app, const AppCommand& command) {
    std::optional<CommandUnavailable> answer = record_answer(app, command);
    if (answer || offered(command)) return answer;
    return CommandUnavailable{kNotAvailableHere};
}

std::string joined(std::span<const std::string_view> words) {
    std::string out;
    for (std::string_view w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

// One entry per registry row, in row order, with its predicate evaluated now.
std::vector<PaletteEntry> palette_entries_from_registry(std::span<const CommandSpec> rows, const AppState& app) {
    std::vector<PaletteEntry> entries;
    entries.reserve(rows.size());
    for (const CommandSpec& row : rows) {
        entries.push_back(PaletteEntry{.title = std::string(row.title),
                                       .keywords = joined(row.keywords.list()),
                                       .command = row.command,
                                       .available = is_row_available(app, row),
                                       .tab = row.tab});
    }
    return entries;
}

}  // namespace

std::vector<PaletteEntry> build_palette_entries(const AppState& app) {
    std::vector<PaletteEntry> entries = palette_entries_from_registry(command_registry(), app);
    for (std::size_t i = 0; i < app.recent_files().paths.size(); ++i) {
        entries.push_back(PaletteEntry{.title = recent_title(app.recent_files().paths[i]),
                                       .keywords = "open recent file load mru",
                                       .command = command::open_recent(i),
                                       .available = is_command_available(app, command::open_recent(i)),
                                       .tab = std::nullopt});
    }
    for (std::size_t i = 0; i < app.template_files.size(); ++i) {
        entries.push_back(PaletteEntry{.title = template_title(app.template_files[i]),
                                       .keywords = "new template part file",
                                       .command = command::new_from_template(i),
                                       .available = is_command_available(app, command::new_from_template(i)),
                                       .tab = std::nullopt});
    }
    std::uint64_t position = 0;
    for (const auto& [name, configuration] : app.active_session().part.configurations) {
        const AppCommand command = command::switch_configuration(position++);
        entries.push_back(PaletteEntry{.title = "Switch to Configuration: " + name,
                                       .keywords = "config configuration switch " + name,
                                       .command = command,
                                       .available = is_command_available(app, command),
                                       .tab = std::nullopt});
    }
    return entries;
}

const PaletteEntry* find_palette_entry(std::span<const PaletteEntry> entries, const AppCommand& command) {
    for (const PaletteEntry& entry : entries) {
        if (entry.command == command) return &entry;
    }
    return nullptr;
}

bool is_command_available(const AppState& app, const AppCommand& command) { return !why_unavailable(app, command); }

bool is_row_available(const AppState& app, const CommandSpec& row) { return !record_answer(app, row.command); }

// An available command has no reason of its own (Delete, Customize, a ready flange): each gets
// the generic sentence rather than one that would describe a refusal that is not there.
std::string_view command_unavailable_reason(const AppState& app, const AppCommand& command) {
    const std::optional<CommandUnavailable> answer = why_unavailable(app, command);
    return answer ? answer->reason : kNotAvailableHere;
}

std::string unavailable_hover_text(const AppState& app, const AppCommand& command) {
    const std::optional<CommandUnavailable> answer = why_unavailable(app, command);
    return std::string(answer ? answer->hover_text() : kNotAvailableHere);
}

}  // namespace cad::ui
