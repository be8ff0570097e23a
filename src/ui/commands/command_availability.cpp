// Palette entries and availability; the unavailable reasons are in command_reasons.cpp.
#include "ui/commands/command_availability.h"

#include <iterator>

#include "ui/state/document_session.h"

namespace cad::ui {

namespace {

std::size_t recent_file_count(const AppState& s) { return s.recent_files.paths.size(); }

// The path as text, with bytes that are not UTF-8 shown as U+FFFD.
std::string recent_title(const std::filesystem::path& path) { return "Open Recent: " + lossy_path_text(path); }

bool templates_offered(const DocumentSession& s) {
    return s.editor_mode == EditorMode::Part || s.editor_mode == EditorMode::Sketch;
}

std::string template_title(const std::filesystem::path& path) {
    return "New From Template: " + usable_file_stem(path).value_or("Template");
}

// The configuration at a position of the name order, when there is one.
const std::string* configuration_name_at(const DocumentSession& s, std::uint64_t index) {
    if (index >= s.part.configurations.size()) return nullptr;
    return &std::next(s.part.configurations.begin(), static_cast<std::ptrdiff_t>(index))->first;
}

bool configuration_switchable(const DocumentSession& s, const std::string& name) {
    return s.part.active_config != name;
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
std::vector<PaletteEntry> palette_entries_from_registry(std::span<const CommandSpec> rows, const AppState& state) {
    std::vector<PaletteEntry> entries;
    entries.reserve(rows.size());
    for (const CommandSpec& row : rows) {
        entries.push_back(PaletteEntry{.title = std::string(row.title),
                                       .keywords = joined(row.keywords.list()),
                                       .command = row.command,
                                       .available = row.available(state),
                                       .tab = row.tab});
    }
    return entries;
}

}  // namespace

std::vector<PaletteEntry> build_palette_entries(const AppState& state) {
    std::vector<PaletteEntry> entries = palette_entries_from_registry(command_registry(), state);
    for (std::size_t i = 0; i < recent_file_count(state); ++i) {
        entries.push_back(PaletteEntry{.title = recent_title(state.recent_files.paths[i]),
                                       .keywords = "open recent file load mru",
                                       .command = command::open_recent(i),
                                       .available = true,
                                       .tab = std::nullopt});
    }
    for (std::size_t i = 0; i < state.template_files.size(); ++i) {
        entries.push_back(PaletteEntry{.title = template_title(state.template_files[i]),
                                       .keywords = "new template part file",
                                       .command = command::new_from_template(i),
                                       .available = templates_offered(state.active_session()),
                                       .tab = std::nullopt});
    }
    std::uint64_t position = 0;
    for (const auto& [name, configuration] : state.active_session().part.configurations) {
        entries.push_back(PaletteEntry{.title = "Switch to Configuration: " + name,
                                       .keywords = "config configuration switch " + name,
                                       .command = command::switch_configuration(position++),
                                       .available = configuration_switchable(state.active_session(), name),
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

bool is_command_available(const AppState& state, const AppCommand& command) {
    switch (command.kind) {
        case CommandKind::OpenRecent: return command.index < recent_file_count(state);
        case CommandKind::NewFromTemplate:
            return command.index < state.template_files.size() && templates_offered(state.active_session());
        case CommandKind::SwitchConfiguration: {
            const std::string* name = configuration_name_at(state.active_session(), command.index);
            return name && configuration_switchable(state.active_session(), *name);
        }
        default: break;
    }
    const CommandSpec* row = find_registry_row(command);
    return row && row->available(state);
}

}  // namespace cad::ui
