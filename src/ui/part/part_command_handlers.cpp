#include "ui/part/part_command_handlers.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "ui/part/feature_openers.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_loft.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/part/pm_reference.h"
#include "ui/part/pm_sweep.h"
#include "ui/part/profile_commands.h"
#include "ui/part/quick_sections.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/state/command_poll.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_context.h"
#include "ui/state/session_results.h"
#include "ui/state/session_services.h"

namespace cad::ui {

namespace {

using K = CommandKind;

constexpr std::string_view kSheetMetalOnly = "Available for sheet-metal parts only";
constexpr std::string_view kExit3dSketch = "Exit the 3D sketch first";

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

// Flanges and bends; the part-or-sketch tests run in a fixed order. These reasons are the ones
// the user meets: the registry asks them before any command runs, so the commands' own guards
// (the flat pattern shown, no sheet body from a sketch; sheet_metal_commands.cpp) speak only to
// a caller that starts a command directly, and say the same words after the command's name.
std::optional<std::string_view> flange_or_bend_unavailable(const AppState& app, const AppCommand& command) {
    const DocumentSession& s = app.active_session();
    const EditorMode mode = s.editor_mode;
    const bool bend = command.kind == K::BeginJog || command.kind == K::BeginSketchedBend;
    if (mode == EditorMode::Sketch3d) return kExit3dSketch;
    if (mode == EditorMode::Assembly) return kSheetMetalOnly;
    if (mode == EditorMode::Drawing) return "Return to the sheet-metal part first";
    if (!is_sheet_metal(s)) {
        if (mode == EditorMode::Sketch) return kNoSheetInSketchReason;
        const FeatureDraft* draft = part_live_tab(app.active_session().wings).draft();
        return draft && std::holds_alternative<BaseFlange>(draft->definition)
                   ? "Accept or cancel the open Base Flange first"
                   : "Create a Base Flange first";
    }
    if (flat_pattern_shown(s)) return kFoldedPartReason;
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
    if (flat_pattern_shown(s)) return kFoldedPartReason;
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
void switch_configuration(PartContext context, std::uint64_t index) {
    if (index >= context.session.part.configurations.size()) return;
    auto it = context.session.part.configurations.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    cmd_switch_to_base_configuration(context, it->first);
}

void delete_active_configuration(PartContext context) {
    if (const std::optional<std::string> active = context.session.part.active_config)
        cmd_delete_active_configuration(context, *active);
}

// The new-configuration row opens with an empty name on the tree's Configurations tab, where it
// is drawn; in an assembly the panel's own name field is emptied as well.
void open_new_configuration(AppState& app) {
    part_live_tab(app.active_session().wings).tree.tab = 1;
    part_live_tab(app.active_session().wings).tree.new_configuration_open = true;
    part_live_tab(app.active_session().wings).tree.new_configuration_name.clear();
    if (app.active_session().editor_mode == EditorMode::Assembly)
        session_services().new_configuration_opened(app.active_session());
}

bool sketches_shown(const AppState& app, const AppCommand&) { return app.show_sketches; }

// The rows by which this wing's commands are offered by name: title, search words, group,
// command manager tab and, where a menu shows another label, that label.
// clang-format off
constexpr std::array<CommandSpec, 35> kPartOffers{{
    {K::ImportReferenceMesh, "Import Reference Mesh", {"import", "reference", "mesh", "stl", "obj"}, "File", std::nullopt, std::nullopt, "Import Reference Mesh\u2026"},
    {K::ToggleSketches, "Sketches", {"view", "sketch", "sketches", "toggle", "hide", "show"}, "View", std::nullopt, std::nullopt},
    {K::ToggleFlatPattern, "Flat Pattern", {"flat", "pattern", "unfold", "sheet", "metal"}, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},
    {K::BeginExtrude, "Extrude", {"feature", "boss", "extrude"}, "Boss/Base", "boss", CommandTab::Features, "Extrude\u2026"},
    {K::BeginRevolve, "Revolve", {"feature", "boss", "revolve"}, "Boss/Base", "boss", CommandTab::Features},
    {K::BeginSweep, "Sweep", {"feature", "boss", "sweep"}, "Boss/Base", "boss", CommandTab::Features},
    {K::BeginLoft, "Loft", {"feature", "boss", "loft"}, "Boss/Base", "boss", CommandTab::Features},
    {K::BeginCut, "Cut", {"feature", "extrude", "remove", "cut"}, "Cut", "cut", CommandTab::Features, "Cut\u2026"},
    {K::BeginRevolvedCut, "Revolved Cut", {"feature", "revolve", "groove", "remove", "cut"}, "Cut", "cut", CommandTab::Features},
    {K::BeginHoleWizard, "Hole Wizard", {"feature", "hole", "drill", "wizard"}, "Cut", std::nullopt, CommandTab::Features},
    {K::BeginFillet, "Fillet", {"feature", "round", "fillet", "edge"}, "Modify", std::nullopt, CommandTab::Features, "Fillet\u2026"},
    {K::BeginChamfer, "Chamfer", {"feature", "bevel", "chamfer", "edge"}, "Modify", std::nullopt, CommandTab::Features},
    {K::BeginShell, "Shell", {"feature", "hollow", "shell", "face"}, "Modify", std::nullopt, CommandTab::Features},
    {K::BeginDraft, "Draft", {"feature", "taper", "draft", "face"}, "Modify", std::nullopt, CommandTab::Features},
    {K::BeginSplitLine, "Split Line", {"feature", "split", "face", "projection", "intersection", "silhouette"}, "Modify", std::nullopt, CommandTab::Features},
    {K::BeginLinearPattern, "Linear Pattern", {"feature", "pattern", "linear", "array"}, "Pattern", std::nullopt, CommandTab::Features},
    {K::BeginCircularPattern, "Circular Pattern", {"feature", "pattern", "circular", "array"}, "Pattern", std::nullopt, CommandTab::Features},
    {K::BeginSketchPattern, "Sketch Pattern", {"feature", "pattern", "sketch", "driven"}, "Pattern", std::nullopt, CommandTab::Features},
    {K::BeginMirror, "Mirror", {"feature", "mirror", "reflect"}, "Pattern", std::nullopt, CommandTab::Features},
    {K::ReferenceGeometry, "Plane", {"feature", "reference", "geometry", "datum", "plane", "offset", "angle", "three point", "mid plane", "parallel"}, "Reference", std::nullopt, CommandTab::Features},
    {K::BeginReferenceAxis, "Axis", {"feature", "reference", "geometry", "datum", "axis", "two planes", "two points", "cylinder"}, "Reference", std::nullopt, CommandTab::Features},
    {K::CreateHelix, "Helix/Spiral", {"helix", "spiral", "curve", "coil", "spring", "thread"}, "Curves", std::nullopt, CommandTab::Features},
    {K::BeginBaseFlange, "Base Flange", {"sheet", "metal", "base", "flange", "start"}, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},
    {K::BeginEdgeFlange, "Edge Flange", {"sheet", "metal", "edge", "flange", "bend"}, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},
    {K::BeginMiterFlange, "Miter Flange", {"sheet", "metal", "miter", "flange", "chain"}, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},
    {K::BeginHem, "Hem", {"sheet", "metal", "hem", "fold", "180"}, "Bends", std::nullopt, CommandTab::SheetMetal},
    {K::BeginJog, "Jog", {"sheet", "metal", "jog", "offset", "step"}, "Bends", std::nullopt, CommandTab::SheetMetal},
    {K::BeginSketchedBend, "Sketched Bend", {"sheet", "metal", "sketched", "bend", "line"}, "Bends", std::nullopt, CommandTab::SheetMetal},
    {K::BeginConvertToSheetMetal, "Convert to Sheet Metal", {"sheet", "metal", "convert", "solid", "block", "bend", "rip"}, "Convert", std::nullopt, CommandTab::SheetMetal},
    {K::BeginRip, "Rip", {"sheet", "metal", "rip", "gap", "corner", "edge", "open"}, "Convert", std::nullopt, CommandTab::SheetMetal},
    {K::BeginInsertBends, "Insert Bends", {"sheet", "metal", "insert", "bends", "shell", "thin", "solid"}, "Convert", std::nullopt, CommandTab::SheetMetal},
    {K::OpenSheetMetalTables, "Sheet Metal Tables", {"sheet", "metal", "gauge", "allowance", "deduction", "csv", "table"}, "Tables", std::nullopt, CommandTab::SheetMetal, "Sheet Metal Tables\u2026"},
    {K::NewConfiguration, "New Configuration", {"config", "configuration", "new", "create"}, "Configurations", std::nullopt, std::nullopt},
    {K::SwitchToBaseConfiguration, "Switch to Default Configuration", {"config", "configuration", "switch", "default", "base"}, "Configurations", std::nullopt, std::nullopt},
    {K::DeleteActiveConfiguration, "Delete Active Configuration", {"config", "configuration", "delete", "remove"}, "Configurations", std::nullopt, std::nullopt},
}};
// clang-format on

}  // namespace

std::optional<std::string_view> flat_pattern_unavailable(ConstPartContext context) {
    return reason_unless(flattening_precondition(context), flat_pattern_reason(context.session));
}

void register_part_commands(CommandTable& table) {
    // ---- what the part shows
    table.add({K::ToggleSketches,
               "ToggleSketches",
               {command_icon::Sketch},
               [](AppState& app, const AppCommand&) { cmd_toggle_sketches(app); },
               nullptr,
               offers_of(kPartOffers, K::ToggleSketches),
               sketches_shown,
               {.leaves_sketch_pick = true}});
    table.add({K::ImportReferenceMesh,
               "ImportReferenceMesh",
               {command_icon::ImportMesh},
               [](AppState& app, const AppCommand&) { cmd_import_reference_mesh(app); },
               nullptr,
               offers_of(kPartOffers, K::ImportReferenceMesh)});

    // ---- configurations
    table.add(
        {K::SwitchToBaseConfiguration,
         "SwitchToBaseConfiguration",
         {command_icon::Configurations},
         [](AppState& app, const AppCommand&) { cmd_switch_to_base_configuration(PartContext{app}, std::nullopt); },
         poll_from<no_active_configuration>,
         offers_of(kPartOffers, K::SwitchToBaseConfiguration)});
    table.add({K::SwitchConfiguration,
               "SwitchConfiguration",
               {command_icon::Configurations},
               [](AppState& app, const AppCommand& command) { switch_configuration(PartContext{app}, command.index); },
               poll_from<configuration_not_switchable>});
    table.add({K::DeleteActiveConfiguration,
               "DeleteActiveConfiguration",
               {command_icon::Configurations},
               [](AppState& app, const AppCommand&) { delete_active_configuration(PartContext{app}); },
               poll_from<no_active_configuration>,
               offers_of(kPartOffers, K::DeleteActiveConfiguration)});
    table.add({K::NewConfiguration,
               "NewConfiguration",
               {command_icon::Configurations},
               [](AppState& app, const AppCommand&) { open_new_configuration(app); },
               nullptr,
               offers_of(kPartOffers, K::NewConfiguration)});

    // ---- feature commands that open their page on the selection
    table.add({K::BeginFillet,
               "BeginFillet",
               {command_icon::Fillet},
               [](AppState& app, const AppCommand&) { begin_fillet(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginFillet)});
    table.add({K::BeginChamfer,
               "BeginChamfer",
               {command_icon::Chamfer},
               [](AppState& app, const AppCommand&) { begin_chamfer(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginChamfer)});
    table.add({K::BeginShell,
               "BeginShell",
               {command_icon::Shell},
               [](AppState& app, const AppCommand&) { begin_shell(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginShell)});
    table.add({K::BeginDraft,
               "BeginDraft",
               {command_icon::Draft},
               [](AppState& app, const AppCommand&) { begin_draft(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginDraft)});
    table.add({K::BeginSplitLine,
               "BeginSplitLine",
               {command_icon::SplitLine},
               [](AppState& app, const AppCommand&) { begin_split_line(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginSplitLine)});
    table.add({K::BeginInsertBends,
               "BeginInsertBends",
               {command_icon::InsertBends},
               [](AppState& app, const AppCommand&) { begin_insert_bends(PartContext{app}); },
               poll_from<conversion_unavailable>,
               offers_of(kPartOffers, K::BeginInsertBends)});
    table.add({K::BeginConvertToSheetMetal,
               "BeginConvertToSheetMetal",
               {command_icon::ConvertToSheetMetal},
               [](AppState& app, const AppCommand&) { begin_convert_to_sheet_metal(PartContext{app}); },
               poll_from<conversion_unavailable>,
               offers_of(kPartOffers, K::BeginConvertToSheetMetal)});
    table.add({K::BeginRip,
               "BeginRip",
               {command_icon::Rip},
               [](AppState& app, const AppCommand&) { begin_rip(PartContext{app}); },
               poll_from<conversion_unavailable>,
               offers_of(kPartOffers, K::BeginRip)});

    // ---- sheet metal
    table.add({K::ToggleFlatPattern,
               "ToggleFlatPattern",
               {command_icon::FlatPattern},
               [](AppState& app, const AppCommand&) { toggle_flat_pattern(PartContext{app}); },
               poll_from<flat_pattern_unavailable>,
               offers_of(kPartOffers, K::ToggleFlatPattern)});
    table.add({K::OpenSheetMetalTables,
               "OpenSheetMetalTables",
               {command_icon::SheetMetalTables},
               [](AppState& app, const AppCommand&) { open_sheet_metal_tables(PartContext{app}); },
               poll_from<sheet_metal_tables_unavailable>,
               offers_of(kPartOffers, K::OpenSheetMetalTables)});
    table.add({K::BeginBaseFlange,
               "BeginBaseFlange",
               {command_icon::BaseFlange},
               [](AppState& app, const AppCommand&) { cmd_begin_base_flange(app); },
               nullptr,
               offers_of(kPartOffers, K::BeginBaseFlange)});
    table.add({K::BeginEdgeFlange,
               "BeginEdgeFlange",
               {command_icon::EdgeFlange},
               [](AppState& app, const AppCommand&) { cmd_begin_edge_flange(PartContext{app}); },
               poll_from<flange_or_bend_unavailable>,
               offers_of(kPartOffers, K::BeginEdgeFlange)});
    table.add({K::BeginMiterFlange,
               "BeginMiterFlange",
               {command_icon::MiterFlange},
               [](AppState& app, const AppCommand&) { cmd_begin_miter_flange(PartContext{app}); },
               poll_from<flange_or_bend_unavailable>,
               offers_of(kPartOffers, K::BeginMiterFlange)});
    table.add({K::BeginHem,
               "BeginHem",
               {command_icon::Hem},
               [](AppState& app, const AppCommand&) { cmd_begin_hem(PartContext{app}); },
               poll_from<flange_or_bend_unavailable>,
               offers_of(kPartOffers, K::BeginHem)});
    table.add({K::BeginJog,
               "BeginJog",
               {command_icon::Jog},
               [](AppState& app, const AppCommand&) { cmd_begin_jog(app); },
               poll_from<flange_or_bend_unavailable>,
               offers_of(kPartOffers, K::BeginJog)});
    table.add({K::BeginSketchedBend,
               "BeginSketchedBend",
               {command_icon::SketchedBend},
               [](AppState& app, const AppCommand&) { cmd_begin_sketched_bend(app); },
               poll_from<flange_or_bend_unavailable>,
               offers_of(kPartOffers, K::BeginSketchedBend)});

    // ---- the profile feature commands
    table.add({K::BeginExtrude,
               "BeginExtrude",
               {command_icon::Extrude},
               [](AppState& app, const AppCommand&) { cmd_begin_extrude(app); },
               nullptr,
               offers_of(kPartOffers, K::BeginExtrude)});
    table.add({K::BeginCut,
               "BeginCut",
               {command_icon::Cut},
               [](AppState& app, const AppCommand&) { cmd_begin_cut(app); },
               nullptr,
               offers_of(kPartOffers, K::BeginCut)});
    table.add({K::BeginHoleWizard,
               "BeginHoleWizard",
               {command_icon::HoleWizard},
               [](AppState& app, const AppCommand&) { begin_extrude_feature(app, ProfileCommandKind::HoleWizard); },
               nullptr,
               offers_of(kPartOffers, K::BeginHoleWizard)});
    table.add({K::BeginRevolve,
               "BeginRevolve",
               {command_icon::Revolve},
               [](AppState& app, const AppCommand&) { cmd_begin_revolve(app); },
               nullptr,
               offers_of(kPartOffers, K::BeginRevolve)});
    table.add({K::BeginRevolvedCut,
               "BeginRevolvedCut",
               {kRevolvedCutIcon},
               [](AppState& app, const AppCommand&) { begin_revolve(app, true); },
               nullptr,
               offers_of(kPartOffers, K::BeginRevolvedCut)});
    table.add({K::BeginSketchPattern,
               "BeginSketchPattern",
               {command_icon::SketchPattern},
               [](AppState& app, const AppCommand&) { cmd_begin_sketch_pattern(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginSketchPattern)});
    table.add({K::BeginSweep,
               "BeginSweep",
               {command_icon::Sweep},
               [](AppState& app, const AppCommand&) { begin_sweep(app); },
               nullptr,
               offers_of(kPartOffers, K::BeginSweep)});
    table.add({K::BeginLoft,
               "BeginLoft",
               {command_icon::Loft},
               [](AppState& app, const AppCommand&) { begin_loft(app); },
               nullptr,
               offers_of(kPartOffers, K::BeginLoft)});
    table.add({K::BeginLinearPattern,
               "BeginLinearPattern",
               {command_icon::LinearPattern},
               [](AppState& app, const AppCommand&) { begin_linear_pattern(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginLinearPattern)});
    table.add({K::BeginCircularPattern,
               "BeginCircularPattern",
               {command_icon::CircularPattern},
               [](AppState& app, const AppCommand&) { begin_circular_pattern(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginCircularPattern)});
    table.add({K::BeginMirror,
               "BeginMirror",
               {command_icon::Mirror},
               [](AppState& app, const AppCommand&) { begin_mirror(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginMirror)});

    // ---- reference geometry
    table.add({K::ReferenceGeometry,
               "ReferenceGeometry",
               {command_icon::Plane},
               [](AppState& app, const AppCommand&) { begin_reference_plane(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::ReferenceGeometry)});
    table.add({K::BeginReferenceAxis,
               "BeginReferenceAxis",
               {command_icon::Axis},
               [](AppState& app, const AppCommand&) { begin_reference_axis(PartContext{app}); },
               nullptr,
               offers_of(kPartOffers, K::BeginReferenceAxis)});
    table.add({K::CreateHelix,
               "CreateHelix",
               {command_icon::Helix},
               [](AppState& app, const AppCommand&) { open_helix_section(PartContext{app}); },
               poll_from<helix_unavailable>,
               offers_of(kPartOffers, K::CreateHelix)});
}

}  // namespace cad::ui
