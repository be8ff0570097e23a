#include "ui/part/part_command_handlers.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "ui/part/feature_openers.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/part/part_commands.h"
#include "ui/part/pm_loft.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/part/pm_reference.h"
#include "ui/part/pm_sweep.h"
#include "ui/part/profile_commands.h"
#include "ui/part/quick_sections.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/state/app_state.h"
#include "ui/state/command_handler_table.h"
#include "ui/state/component_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

namespace {

// The configuration at that place in name order; nothing beyond the end.
void switch_configuration(PartContext state, std::uint64_t index) {
    if (index >= state.session.part.configurations.size()) return;
    auto it = state.session.part.configurations.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    cmd_switch_to_base_configuration(state, it->first);
}

void delete_active_configuration(PartContext state) {
    if (const std::optional<std::string> active = state.session.part.active_config)
        cmd_delete_active_configuration(state, *active);
}

// The new-configuration row opens with an empty name on the tree's Configurations tab, where it
// is drawn; in an assembly the panel's own name field is emptied as well.
void open_new_configuration(AppState& state) {
    state.part_mode->tree.tab = 1;
    state.part_mode->tree.new_configuration_open = true;
    state.part_mode->tree.new_configuration_name.clear();
    if (state.active_session().editor_mode == EditorMode::Assembly)
        component_session(state.active_session()).configuration_name_input.clear();
}

}  // namespace

void register_part_command_handlers(CommandHandlerTable& table) {
    using K = CommandKind;
    // ---- what the part shows
    table.add(K::ToggleSketches, [](AppState& state, const AppCommand&) { cmd_toggle_sketches(state); });
    table.add(K::ImportReferenceMesh, [](AppState& state, const AppCommand&) { cmd_import_reference_mesh(state); });

    // ---- configurations
    table.add(K::SwitchToBaseConfiguration, [](AppState& state, const AppCommand&) {
        cmd_switch_to_base_configuration(PartContext{state}, std::nullopt);
    });
    table.add(K::SwitchConfiguration, [](AppState& state, const AppCommand& command) {
        switch_configuration(PartContext{state}, command.index);
    });
    table.add(K::DeleteActiveConfiguration,
              [](AppState& state, const AppCommand&) { delete_active_configuration(PartContext{state}); });
    table.add(K::NewConfiguration, [](AppState& state, const AppCommand&) { open_new_configuration(state); });

    // ---- feature commands that open their page on the selection
    table.add(K::BeginFillet, [](AppState& state, const AppCommand&) { begin_fillet(PartContext{state}); });
    table.add(K::BeginChamfer, [](AppState& state, const AppCommand&) { begin_chamfer(PartContext{state}); });
    table.add(K::BeginShell, [](AppState& state, const AppCommand&) { begin_shell(PartContext{state}); });
    table.add(K::BeginDraft, [](AppState& state, const AppCommand&) { begin_draft(PartContext{state}); });
    table.add(K::BeginSplitLine, [](AppState& state, const AppCommand&) { begin_split_line(PartContext{state}); });
    table.add(K::BeginInsertBends, [](AppState& state, const AppCommand&) { begin_insert_bends(PartContext{state}); });
    table.add(K::BeginConvertToSheetMetal,
              [](AppState& state, const AppCommand&) { begin_convert_to_sheet_metal(PartContext{state}); });
    table.add(K::BeginRip, [](AppState& state, const AppCommand&) { begin_rip(PartContext{state}); });

    // ---- sheet metal
    table.add(K::ToggleFlatPattern,
              [](AppState& state, const AppCommand&) { toggle_flat_pattern(PartContext{state}); });
    table.add(K::OpenSheetMetalTables,
              [](AppState& state, const AppCommand&) { open_sheet_metal_tables(PartContext{state}); });
    table.add(K::BeginBaseFlange, [](AppState& state, const AppCommand&) { cmd_begin_base_flange(state); });
    table.add(K::BeginEdgeFlange,
              [](AppState& state, const AppCommand&) { cmd_begin_edge_flange(PartContext{state}); });
    table.add(K::BeginMiterFlange,
              [](AppState& state, const AppCommand&) { cmd_begin_miter_flange(PartContext{state}); });
    table.add(K::BeginHem, [](AppState& state, const AppCommand&) { cmd_begin_hem(PartContext{state}); });
    table.add(K::BeginJog, [](AppState& state, const AppCommand&) { cmd_begin_jog(state); });
    table.add(K::BeginSketchedBend, [](AppState& state, const AppCommand&) { cmd_begin_sketched_bend(state); });

    // ---- the profile feature commands
    table.add(K::BeginExtrude, [](AppState& state, const AppCommand&) { cmd_begin_extrude(state); });
    table.add(K::BeginCut, [](AppState& state, const AppCommand&) { cmd_begin_cut(state); });
    table.add(K::BeginHoleWizard,
              [](AppState& state, const AppCommand&) { begin_extrude_feature(state, ProfileCommandKind::HoleWizard); });
    table.add(K::BeginRevolve, [](AppState& state, const AppCommand&) { cmd_begin_revolve(state); });
    table.add(K::BeginRevolvedCut, [](AppState& state, const AppCommand&) { begin_revolve(state, true); });
    table.add(K::BeginSketchPattern,
              [](AppState& state, const AppCommand&) { cmd_begin_sketch_pattern(PartContext{state}); });
    table.add(K::BeginSweep, [](AppState& state, const AppCommand&) { begin_sweep(state); });
    table.add(K::BeginLoft, [](AppState& state, const AppCommand&) { begin_loft(state); });
    table.add(K::BeginLinearPattern,
              [](AppState& state, const AppCommand&) { begin_linear_pattern(PartContext{state}); });
    table.add(K::BeginCircularPattern,
              [](AppState& state, const AppCommand&) { begin_circular_pattern(PartContext{state}); });
    table.add(K::BeginMirror, [](AppState& state, const AppCommand&) { begin_mirror(PartContext{state}); });

    // ---- reference geometry
    table.add(K::ReferenceGeometry,
              [](AppState& state, const AppCommand&) { begin_reference_plane(PartContext{state}); });
    table.add(K::BeginReferenceAxis,
              [](AppState& state, const AppCommand&) { begin_reference_axis(PartContext{state}); });
    table.add(K::CreateHelix, [](AppState& state, const AppCommand&) { open_helix_section(PartContext{state}); });
}

}  // namespace cad::ui
