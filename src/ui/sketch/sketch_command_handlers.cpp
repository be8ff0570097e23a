#include "ui/sketch/sketch_command_handlers.h"

#include <algorithm>
#include <array>
#include <variant>

#include "ui/sketch/dxf_import_command.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_dxf_export.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/sketch/sketch_transform.h"
#include "ui/state/app_state.h"
#include "ui/state/command_poll.h"
#include "ui/state/drawing_tab_files.h"
#include "ui/state/sketch_mode_state.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

using K = CommandKind;

constexpr std::string_view kEnterSketch = "Enter a sketch to use this tool";

// clang-format off
constexpr std::array<CommandIconId, kSketchToolCount> kSketchToolIcon{
    4,  5,  6,  7,  10, 8,  9,  11,  // Select .. ThreePointRectangle
    12, 13, 14, 15, 20, 16, 17, 22,  // Point .. Trim
    23, 24, 25, 26, 27, 18, 19,      // Extend .. Conic
};
// clang-format on
static_assert(kSketchToolIcon[static_cast<std::size_t>(SketchTool::Dimension)] == 20);

// ---- availability

bool in_sketch(const DocumentSession& s) { return s.editor_mode == EditorMode::Sketch; }

std::optional<std::string_view> outside_sketch(const DocumentSession& s) {
    return reason_unless(in_sketch(s), kEnterSketch);
}

// Select, Centerline and Smart Dimension serve a drawing sheet that has views as well.
std::optional<std::string_view> sketch_tool_unavailable(const DocumentSession& s, const AppCommand& command) {
    const SketchTool tool = command.sketch_tool();
    const bool on_sheet =
        (tool == SketchTool::Select || tool == SketchTool::Centerline || tool == SketchTool::Dimension) &&
        s.editor_mode == EditorMode::Drawing && drawing_sheet_has_views(*s.drawing_mode);
    return reason_unless(in_sketch(s) || on_sheet, kEnterSketch);
}

// The first face among the selection items is planar in the last applied rebuild.
std::optional<std::string_view> no_planar_face_selected(const DocumentSession& s) {
    const auto face = std::ranges::find(s.selection, SelectionKind::Face, &SelectionItem::kind);
    const bool planar = face != s.selection.end() && selected_face_plane(s, FeatureId(face->id), face->index);
    return reason_unless(planar, "Select a planar face to sketch on first");
}

// Something is selected in the active sketch and every item, a whole entity or a point of one,
// names an entity of that sketch that is not fixed.
bool sketch_selection_transformable(const DocumentSession& s) {
    if (!s.active_sketch) return false;
    const auto node = s.part.sketches.find(*s.active_sketch);
    if (node == s.part.sketches.end()) return false;
    const std::vector<SketchSelectionItem>& selection = s.sketch_mode->sketch_selection;
    return !selection.empty() && std::ranges::all_of(selection, [&](const SketchSelectionItem& item) {
        const PointRef* point = std::get_if<PointRef>(&item);
        const SketchEntityId& id = point ? point->entity : std::get<SketchEntityId>(item);
        const auto it = node->second.sketch.entities.find(id);
        return it != node->second.sketch.entities.end() && !it->second.fixed;
    });
}

std::optional<std::string_view> nothing_to_transform(const DocumentSession& s) {
    if (!in_sketch(s)) return kEnterSketch;
    return reason_unless(sketch_selection_transformable(s), "Select transformable sketch entities first");
}

std::optional<std::string_view> dxf_import_unavailable(const DocumentSession& s) {
    return reason_unless(s.editor_mode != EditorMode::Assembly, "Available in part documents only");
}

std::optional<std::string_view> dxf_export_unavailable(const DocumentSession& s) {
    return reason_unless(check_sketch_dxf_export(s).has_value(), "Enter a sketch to export it as DXF");
}

// ---- handlers

// The four transform commands act on the sketch being edited.
void begin_transform_on_active_sketch(SketchContext state, const sketch::SketchTransform& parameters, bool copy) {
    if (state.session.active_sketch)
        begin_transform_session(SketchContext{state}, *state.session.active_sketch, parameters, copy);
}

}  // namespace

void register_sketch_commands(CommandTable& table) {
    table.add({K::SketchTool,
               "SketchTool",
               {4, kSketchToolIcon},
               [](AppState& state, const AppCommand& command) {
                   set_active_sketch_tool(SketchContext{state}, command.sketch_tool());
               },
               poll_from<sketch_tool_unavailable>});
    // The sketch being edited, seen square on.
    table.add({K::NormalToSketch,
               "NormalToSketch",
               {67},
               [](AppState& state, const AppCommand&) { normal_to_active_sketch(SketchContext{state}); },
               poll_from<outside_sketch>});
    table.add({K::ConvertEntities,
               "ConvertEntities",
               {21},
               [](AppState& state, const AppCommand&) {
                   if (state.active_session().editor_mode == EditorMode::Sketch && state.active_session().active_sketch)
                       begin_convert_entities(SketchContext{state}, *state.active_session().active_sketch);
               },
               poll_from<outside_sketch>});

    // ---- starting and leaving sketches
    table.add({K::NewSketchXY, "NewSketchXY", {0}, [](AppState& state, const AppCommand&) {
                   cmd_new_sketch_xy(SketchContext{state});
               }});
    table.add({K::NewSketchOnSelectedFace,
               "NewSketchOnSelectedFace",
               {2},
               [](AppState& state, const AppCommand&) { cmd_new_sketch_on_selected_face(SketchContext{state}); },
               poll_from<no_planar_face_selected>});
    table.add({K::NewSketchOnOffsetPlane, "NewSketchOnOffsetPlane", {3}, [](AppState& state, const AppCommand&) {
                   cmd_new_sketch_on_offset_plane(SketchContext{state});
               }});
    table.add({K::NewSketchOnRefPlane, "NewSketchOnRefPlane", {0}, [](AppState& state, const AppCommand& command) {
                   cmd_new_sketch_on_ref_plane(SketchContext{state}, plane_ref::Reference{command.plane()});
               }});
    table.add({K::NewSketch3d, "NewSketch3d", {1}, [](AppState& state, const AppCommand&) {
                   cmd_new_3d_sketch(SketchContext{state});
               }});
    table.add({K::ExitSketch,
               "ExitSketch",
               {30},
               [](AppState& state, const AppCommand&) { exit_sketch(state); },
               poll_from<outside_sketch>});

    // ---- transform sessions on the active sketch's selection
    table.add({K::MoveEntities,
               "MoveEntities",
               {28},
               [](AppState& state, const AppCommand&) {
                   begin_transform_on_active_sketch(SketchContext{state}, sketch::transform::Move{}, false);
               },
               poll_from<nothing_to_transform>});
    table.add({K::CopyEntities,
               "CopyEntities",
               {125},
               [](AppState& state, const AppCommand&) {
                   begin_transform_on_active_sketch(SketchContext{state}, sketch::transform::Move{}, true);
               },
               poll_from<nothing_to_transform>});
    table.add({K::RotateEntities,
               "RotateEntities",
               {29},
               [](AppState& state, const AppCommand&) {
                   begin_transform_on_active_sketch(SketchContext{state}, sketch::transform::Rotate{}, false);
               },
               poll_from<nothing_to_transform>});
    table.add({K::ScaleEntities,
               "ScaleEntities",
               {126},
               [](AppState& state, const AppCommand&) {
                   begin_transform_on_active_sketch(SketchContext{state}, sketch::transform::Scale{}, false);
               },
               poll_from<nothing_to_transform>});

    // ---- the sketch's DXF files
    table.add({K::ImportSketchDxf,
               "ImportSketchDxf",
               {106},
               [](AppState& state, const AppCommand&) { cmd_import_sketch_dxf(state); },
               poll_from<dxf_import_unavailable>});
    table.add({K::ExportSketchDxf,
               "ExportSketchDxf",
               {109},
               [](AppState& state, const AppCommand&) {
                   if (check_sketch_dxf_export(state.active_session())) cmd_export_sketch_dxf(state);
               },
               poll_from<dxf_export_unavailable>});
}

}  // namespace cad::ui
