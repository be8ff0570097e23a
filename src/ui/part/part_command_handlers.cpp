#include "ui/part/part_command_handlers.h"

#include <algorithm>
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
#include "ui/state/command_poll.h"
#include "ui/state/component_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

using K = CommandKind;

constexpr std::string_view kSheetMetalOnly = "Available for sheet-metal parts only";
constexpr std::string_view kExit3dSketch = "Exit the 3D sketch first";
constexpr std::string_view kFlatPatternShown = "Turn off Flat Pattern to work on the folded part";

// ---- availability

bool mode_is(const DocumentSession& s, EditorMode mode) { return s.editor_mode == mode; }
bool is_sheet_metal(const DocumentSession& s) { return s.part.sheet_params.has_value(); }

// What stands between the user and the unfolded sheet.
std::string_view flat_pattern_reason(const DocumentSession& s) {
    const EditorMode mode = s.editor_mode;
    if (mode == EditorMode::Sketch3d) return kExit3dSketch;
    if (mode == EditorMode::Assembly ||
        ((mode == EditorMode::Part || mode == EditorMode::Sketch) && !is_sheet_metal(s)))
        return kSheetMetalOnly;
    if (mode == EditorMode::Drawing) return "Return to the sheet-metal part first";
    if (mode == EditorMode::Sketch) return "Exit the sketch first";
    return s.rebuild_generations.outstanding() ? "Wait for the current rebuild to finish"
                                               : "Finish the feature edit and rebuild the sheet body first";
}

std::optional<std::string_view> sheet_metal_tables_unavailable(const AppState& s) {
    return reason_unless(can_open_sheet_metal_tables(s), flat_pattern_reason(s.active_session()));
}

// Flanges and bends; the part-or-sketch tests run in a fixed order.
std::optional<std::string_view> flange_or_bend_unavailable(const AppState& state, const AppCommand& command) {
    const DocumentSession& s = state.active_session();
    const EditorMode mode = s.editor_mode;
    const bool bend = command.kind == K::BeginJog || command.kind == K::BeginSketchedBend;
    if (mode == EditorMode::Sketch3d) return kExit3dSketch;
    if (mode == EditorMode::Assembly) return kSheetMetalOnly;
    if (mode == EditorMode::Drawing) return "Return to the sheet-metal part first";
    if (!is_sheet_metal(s)) {
        if (mode == EditorMode::Sketch) return "Exit the sketch and create a Base Flange first";
        const FeatureDraft* draft = state.part_mode->draft();
        return draft && std::holds_alternative<BaseFlange>(draft->definition)
                   ? "Accept or cancel the open Base Flange first"
                   : "Create a Base Flange first";
    }
    if (flat_pattern_shown(s)) return kFlatPatternShown;
    if (sheet_from_conversion(s)) return "Not available yet on a part made by Convert to Sheet Metal or Insert Bends";
    // A bend starts from a sketch line, so it runs from the sketch too; the others pick an edge.
    if (mode == EditorMode::Part || bend) return std::nullopt;
    return "Exit the sketch to pick an edge on the sheet body";
}

// Convert to Sheet Metal, Insert Bends and Rip start from a solid body of a part that is not
// sheet metal yet.
std::optional<std::string_view> conversion_unavailable(const DocumentSession& s) {
    switch (s.editor_mode) {
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return "Exit the sketch first";
        case EditorMode::Assembly: return "Available in part documents only";
        case EditorMode::Drawing: return "Return to the part first";
        case EditorMode::Part: break;
    }
    if (flat_pattern_shown(s)) return kFlatPatternShown;
    if (is_sheet_metal(s)) return "The part is already sheet metal";
    const bool solid = std::ranges::any_of(
        s.rebuild_result().bodies, [&](const BodyEntry& body) { return !s.part.surface_bodies.contains(body.body); });
    return reason_unless(solid, "Build a solid body first");
}

std::optional<std::string_view> no_active_configuration(const DocumentSession& s) {
    return reason_unless(s.part.active_config.has_value(), "No active configuration to switch from or delete");
}

// The configuration at that place in name order, when there is one, and not the active one.
std::optional<std::string_view> configuration_not_switchable(const DocumentSession& s, const AppCommand& command) {
    const bool there = command.index < s.part.configurations.size();
    const bool switchable =
        there && s.part.active_config !=
                     std::next(s.part.configurations.begin(), static_cast<std::ptrdiff_t>(command.index))->first;
    return reason_unless(switchable, kNotAvailableHere);
}

std::optional<std::string_view> helix_unavailable(const DocumentSession& s) {
    return reason_unless(mode_is(s, EditorMode::Part), "Return to part editing to create a helix");
}

// ---- handlers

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

std::optional<std::string_view> flat_pattern_unavailable(ConstPartContext state) {
    return reason_unless(flattening_precondition(state), flat_pattern_reason(state.session));
}

void register_part_commands(CommandTable& table) {
    // ---- what the part shows
    table.add({K::ToggleSketches, "ToggleSketches", {0}, [](AppState& state, const AppCommand&) {
                   cmd_toggle_sketches(state);
               }});
    table.add({K::ImportReferenceMesh, "ImportReferenceMesh", {105}, [](AppState& state, const AppCommand&) {
                   cmd_import_reference_mesh(state);
               }});

    // ---- configurations
    table.add(
        {K::SwitchToBaseConfiguration,
         "SwitchToBaseConfiguration",
         {100},
         [](AppState& state, const AppCommand&) { cmd_switch_to_base_configuration(PartContext{state}, std::nullopt); },
         poll_from<no_active_configuration>});
    table.add(
        {K::SwitchConfiguration,
         "SwitchConfiguration",
         {100},
         [](AppState& state, const AppCommand& command) { switch_configuration(PartContext{state}, command.index); },
         poll_from<configuration_not_switchable>});
    table.add({K::DeleteActiveConfiguration,
               "DeleteActiveConfiguration",
               {100},
               [](AppState& state, const AppCommand&) { delete_active_configuration(PartContext{state}); },
               poll_from<no_active_configuration>});
    table.add({K::NewConfiguration, "NewConfiguration", {100}, [](AppState& state, const AppCommand&) {
                   open_new_configuration(state);
               }});

    // ---- feature commands that open their page on the selection
    table.add({K::BeginFillet, "BeginFillet", {33}, [](AppState& state, const AppCommand&) {
                   begin_fillet(PartContext{state});
               }});
    table.add({K::BeginChamfer, "BeginChamfer", {39}, [](AppState& state, const AppCommand&) {
                   begin_chamfer(PartContext{state});
               }});
    table.add({K::BeginShell, "BeginShell", {40}, [](AppState& state, const AppCommand&) {
                   begin_shell(PartContext{state});
               }});
    table.add({K::BeginDraft, "BeginDraft", {41}, [](AppState& state, const AppCommand&) {
                   begin_draft(PartContext{state});
               }});
    table.add({K::BeginSplitLine, "BeginSplitLine", {42}, [](AppState& state, const AppCommand&) {
                   begin_split_line(PartContext{state});
               }});
    table.add({K::BeginInsertBends,
               "BeginInsertBends",
               {57},
               [](AppState& state, const AppCommand&) { begin_insert_bends(PartContext{state}); },
               poll_from<conversion_unavailable>});
    table.add({K::BeginConvertToSheetMetal,
               "BeginConvertToSheetMetal",
               {56},
               [](AppState& state, const AppCommand&) { begin_convert_to_sheet_metal(PartContext{state}); },
               poll_from<conversion_unavailable>});
    table.add({K::BeginRip,
               "BeginRip",
               {58},
               [](AppState& state, const AppCommand&) { begin_rip(PartContext{state}); },
               poll_from<conversion_unavailable>});

    // ---- sheet metal
    table.add({K::ToggleFlatPattern,
               "ToggleFlatPattern",
               {59},
               [](AppState& state, const AppCommand&) { toggle_flat_pattern(PartContext{state}); },
               poll_from<flat_pattern_unavailable>});
    table.add({K::OpenSheetMetalTables,
               "OpenSheetMetalTables",
               {49},
               [](AppState& state, const AppCommand&) { open_sheet_metal_tables(PartContext{state}); },
               poll_from<sheet_metal_tables_unavailable>});
    table.add({K::BeginBaseFlange, "BeginBaseFlange", {50}, [](AppState& state, const AppCommand&) {
                   cmd_begin_base_flange(state);
               }});
    table.add({K::BeginEdgeFlange,
               "BeginEdgeFlange",
               {51},
               [](AppState& state, const AppCommand&) { cmd_begin_edge_flange(PartContext{state}); },
               poll_from<flange_or_bend_unavailable>});
    table.add({K::BeginMiterFlange,
               "BeginMiterFlange",
               {52},
               [](AppState& state, const AppCommand&) { cmd_begin_miter_flange(PartContext{state}); },
               poll_from<flange_or_bend_unavailable>});
    table.add({K::BeginHem,
               "BeginHem",
               {53},
               [](AppState& state, const AppCommand&) { cmd_begin_hem(PartContext{state}); },
               poll_from<flange_or_bend_unavailable>});
    table.add({K::BeginJog,
               "BeginJog",
               {54},
               [](AppState& state, const AppCommand&) { cmd_begin_jog(state); },
               poll_from<flange_or_bend_unavailable>});
    table.add({K::BeginSketchedBend,
               "BeginSketchedBend",
               {55},
               [](AppState& state, const AppCommand&) { cmd_begin_sketched_bend(state); },
               poll_from<flange_or_bend_unavailable>});

    // ---- the profile feature commands
    table.add(
        {K::BeginExtrude, "BeginExtrude", {31}, [](AppState& state, const AppCommand&) { cmd_begin_extrude(state); }});
    table.add({K::BeginCut, "BeginCut", {32}, [](AppState& state, const AppCommand&) { cmd_begin_cut(state); }});
    table.add({K::BeginHoleWizard, "BeginHoleWizard", {38}, [](AppState& state, const AppCommand&) {
                   begin_extrude_feature(state, ProfileCommandKind::HoleWizard);
               }});
    table.add(
        {K::BeginRevolve, "BeginRevolve", {34}, [](AppState& state, const AppCommand&) { cmd_begin_revolve(state); }});
    table.add({K::BeginRevolvedCut, "BeginRevolvedCut", {kRevolvedCutIcon}, [](AppState& state, const AppCommand&) {
                   begin_revolve(state, true);
               }});
    table.add({K::BeginSketchPattern, "BeginSketchPattern", {45}, [](AppState& state, const AppCommand&) {
                   cmd_begin_sketch_pattern(PartContext{state});
               }});
    table.add({K::BeginSweep, "BeginSweep", {36}, [](AppState& state, const AppCommand&) { begin_sweep(state); }});
    table.add({K::BeginLoft, "BeginLoft", {37}, [](AppState& state, const AppCommand&) { begin_loft(state); }});
    table.add({K::BeginLinearPattern, "BeginLinearPattern", {43}, [](AppState& state, const AppCommand&) {
                   begin_linear_pattern(PartContext{state});
               }});
    table.add({K::BeginCircularPattern, "BeginCircularPattern", {44}, [](AppState& state, const AppCommand&) {
                   begin_circular_pattern(PartContext{state});
               }});
    table.add({K::BeginMirror, "BeginMirror", {46}, [](AppState& state, const AppCommand&) {
                   begin_mirror(PartContext{state});
               }});

    // ---- reference geometry
    table.add({K::ReferenceGeometry, "ReferenceGeometry", {47}, [](AppState& state, const AppCommand&) {
                   begin_reference_plane(PartContext{state});
               }});
    table.add({K::BeginReferenceAxis, "BeginReferenceAxis", {48}, [](AppState& state, const AppCommand&) {
                   begin_reference_axis(PartContext{state});
               }});
    table.add({K::CreateHelix,
               "CreateHelix",
               {65},
               [](AppState& state, const AppCommand&) { open_helix_section(PartContext{state}); },
               poll_from<helix_unavailable>});
}

}  // namespace cad::ui
