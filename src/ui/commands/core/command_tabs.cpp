/*
 * Chooses the command tabs that suit what is being edited and selects a fitting tab when that
 * changes. command_manager_context reduces the editor mode and the part's content to a small
 * number, the other functions look that number up in the fixed lists below, and
 * follow_command_manager_context compares it with the number stored in the application state.
 */
#include "ui/commands/core/command_tabs.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace cad::ui {

namespace {

constexpr std::array<std::string_view, 7> kTabNames{"Features", "Sketch",   "Sheet Metal", "Assembly",
                                                    "Drawing",  "Annotate", "Evaluate"};
constexpr std::array<CommandTab, 4> kPartTabs{CommandTab::Sketch, CommandTab::Features, CommandTab::Evaluate,
                                              CommandTab::SheetMetal};
constexpr std::array<CommandTab, 4> kAssemblyTabs{CommandTab::Assembly, CommandTab::Sketch, CommandTab::Features,
                                                  CommandTab::Evaluate};
constexpr std::array<CommandTab, 2> kDrawingTabs{CommandTab::Drawing, CommandTab::Annotate};
// Indexed by the context number: 0 and 1 give Features, 2 Sheet Metal, 3 Sketch, 4 Assembly, 5
// Drawing.
constexpr std::array<CommandTab, 6> kChosenTabs{CommandTab::Features, CommandTab::Features, CommandTab::SheetMetal,
                                                CommandTab::Sketch,   CommandTab::Assembly, CommandTab::Drawing};
// Names are looked up by enum value, so their order must match the enum's; this check covers only
// the count, with Evaluate as the last value.
static_assert(kTabNames.size() == static_cast<std::size_t>(CommandTab::Evaluate) + 1);

}  // namespace

std::string_view command_tab_name(CommandTab tab) {
    const auto index = static_cast<std::size_t>(tab);
    return index < kTabNames.size() ? kTabNames[index] : "";
}

std::uint8_t command_manager_context(EditorMode mode, const Document& part) {
    switch (mode) {
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return 3;
        case EditorMode::Assembly: return 4;
        case EditorMode::Drawing: return 5;
        case EditorMode::Part: break;
    }
    // Tested before the general content, so a part with both features and a sheet body is context
    // 2, not 1.
    if (!part.sheet_bodies.empty()) return 2;
    const bool has_content =
        !part.features.empty() || !part.sketches.empty() || !part.sketches_3d.empty() || !part.reference_meshes.empty();
    return has_content ? 1 : 0;
}

std::span<const CommandTab> context_tabs(std::uint8_t context) {
    switch (context) {
        case 4: return kAssemblyTabs;
        case 5: return kDrawingTabs;
        default: return kPartTabs;
    }
}

CommandTab context_chosen_tab(std::uint8_t context) {
    if (context >= kChosenTabs.size()) return CommandTab::Features;
    const CommandTab chosen = kChosenTabs[context];
    const auto tabs = context_tabs(context);
    return std::find(tabs.begin(), tabs.end(), chosen) != tabs.end() ? chosen : CommandTab::Features;
}

bool follow_command_manager_context(AppState& app) {
    const std::uint8_t context = command_manager_context(app.active_session().editor_mode, app.active_session().part);
    if (context == app.command_manager_context) return false;
    app.command_manager_context = context;
    app.command_manager_tab = context_chosen_tab(context);
    return true;
}

}  // namespace cad::ui
