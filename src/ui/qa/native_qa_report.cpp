// The state report's top level: which members it has and where each value comes from in the
// application state. The members are filled in a fixed order so that `dialogs` can read
// `open_dialogs`; the value tree writes them in byte order of their keys whatever that order.
#include "ui/qa/native_qa_report.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <mutex>

#include <fmt/format.h>

#include "document/assembly_doc.h"
#include "document/bodies.h"
#include "document/feature_value.h"
#include "json/debug_text.h"
#include "json/value.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/heads_up_toolbar.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/qa/core/native_qa_drawing_report.h"
#include "ui/qa/native_qa_assembly_report.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/part_context.h"
#include "ui/state/session_results.h"
#include "ui/view3d/viewport_windows_state.h"
#include "ui/worker/rebuild_worker.h"

namespace cad::ui {

namespace {

// The selection list of the report names at most this many items; part.selection names all.
constexpr std::size_t kSelectionItemTexts = 50;

// The meshes the viewport draws from: the per-body cache once it holds anything, else the
// per-feature one.
template <class Cache>
void add_mesh_counts(const Cache& cache, json::JsonValue& render) {
    std::uint64_t triangles = 0;
    std::uint64_t vertices = 0;
    for (const auto& [key, mesh] : cache) {
        if (!mesh) continue;
        triangles += mesh->indices.size() / 3;
        vertices += mesh->positions.size();
    }
    render["mesh_cache_entries"] = std::uint64_t{cache.size()};
    render["mesh_cache_triangles"] = triangles;
    render["mesh_cache_vertices"] = vertices;
}

json::JsonValue render_json(const DocumentSession& session) {
    json::JsonValue render = json::JsonValue::object();
    if (!session.body_mesh_cache().empty()) {
        add_mesh_counts(session.body_mesh_cache(), render);
    } else {
        add_mesh_counts(session.feature_mesh_cache(), render);
    }
    // What the tab's worker keeps to rebuild its part quickly, as its last job left it.
    render["worker_shapes"] = std::uint64_t{session.worker().cached_shapes()};
    // On the steady clock, which every process of the machine shares: a driver times an open from
    // its own start to here.
    if (session.model_shown_at) {
        render["model_shown_ns"] = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(session.model_shown_at->time_since_epoch()).count());
    } else {
        render["model_shown_ns"] = nullptr;
    }
    return render;
}

// The bodies with a running volume total that turns unknown at the first body without one.
struct BodiesSection {
    json::JsonValue bodies = json::JsonValue::array();
    std::optional<double> total = 0.0;
    // The last body's shape and volume: the part's final shape is usually that shape, and asking
    // the kernel for a volume is most of the report's cost.
    std::optional<std::pair<ShapeHandle, std::optional<double>>> last;
};

BodiesSection bodies_section(ConstPartContext context) {
    BodiesSection out;
    GeometryKernel* kernel = context.services.kernel.get();
    for (const BodyEntry& body : context.session.rebuild_result().bodies) {
        const std::optional<double> volume = kernel ? qa_body_volume(*kernel, body.shape) : std::nullopt;
        out.bodies.push_back(qa_body_json(body, volume));
        out.last.emplace(body.shape, volume);
        if (!volume) out.total.reset();
        if (out.total) *out.total += *volume;
    }
    if (context.session.rebuild_result().bodies.empty()) out.total.reset();
    return out;
}

json::JsonValue selection_json(const DocumentSession& session) {
    json::JsonValue items = json::JsonValue::array();
    const std::size_t shown = std::min(session.selection.size(), kSelectionItemTexts);
    for (std::size_t i = 0; i < shown; ++i) items.push_back(selection_item_debug_text(session.selection[i]));
    json::JsonValue out = json::JsonValue::object();
    out["count"] = std::uint64_t{session.selection.size()};
    out["items"] = std::move(items);
    return out;
}

json::JsonValue open_dialogs_json(std::span<const UiQaNode> nodes) {
    json::JsonValue out = json::JsonValue::array();
    for (const UiQaNode& node : nodes)
        if ((node.role == "Window" || node.role == "Dialog") && node.name) out.push_back(*node.name);
    return out;
}

json::JsonValue named_views_json(const DocumentSession& session) {
    json::JsonValue out = json::JsonValue::array();
    // Assembly mode lists the assembly's own views.
    const auto& views =
        session.editor_mode == EditorMode::Assembly ? session.assembly().named_views : session.part.named_views;
    for (const auto& [name, view] : views) out.push_back(name);
    return out;
}

// The open prompts by title, then the snapshot's windows that are not listed yet.
json::JsonValue dialogs_json(const AppState& app, const json::JsonValue& open_dialogs) {
    json::JsonValue out = json::JsonValue::array();
    if (app.recovery_candidate()) out.push_back("Crash Recovery");
    if (app.file_changed_prompt) out.push_back("File Changed on Disk");
    if (app.close_prompt_open) out.push_back("Save Changes Before Closing");
    if (app.parked_command) out.push_back("Unsaved Changes");
    if (!open_dialogs.is_array()) return out;
    for (const json::JsonValue& name : open_dialogs)
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    return out;
}

bool real_file_dialogs(const AppState& app) {
    if (!app.dialog_answers) return true;
    std::lock_guard lock(app.dialog_answers->mutex);
    return !app.dialog_answers->dialogs_must_be_armed;
}

json::JsonValue recovery_offers_json(const AppState& app) {
    json::JsonValue out = json::JsonValue::array();
    if (app.recovery_candidate()) out.push_back(qa_recovery_offer_json(*app.recovery_candidate()));
    for (const RecoveryCandidate& queued : app.recovery_queue()) out.push_back(qa_recovery_offer_json(queued));
    return out;
}

// {front, right, top}. Assembly mode shows the assembly workspace's planes (bit 0 of Front,
// Top, Right); a drawing shows its source model's: the assembly's when its live source is the
// tab's assembly, the part's otherwise (also when no source is recorded).
json::JsonValue standard_planes_json(const AppState& app) {
    bool front = app.active_session().part.standard_plane_visibility.xz;
    bool right = app.active_session().part.standard_plane_visibility.yz;
    bool top = app.active_session().part.standard_plane_visibility.xy;
    const bool assembly_drawing = app.active_session().editor_mode == EditorMode::Drawing &&
                                  live_assembly_source(drawing_mode_state(app.active_session()));
    if (app.active_session().editor_mode == EditorMode::Assembly || assembly_drawing) {
        front = (app.assembly_plane_visibility[0] & 1) != 0;
        top = (app.assembly_plane_visibility[1] & 1) != 0;
        right = (app.assembly_plane_visibility[2] & 1) != 0;
    }
    json::JsonValue out = json::JsonValue::object();
    out["front"] = front;
    out["right"] = right;
    out["top"] = top;
    return out;
}

// The view flags this program has; the task pane has no state of its own yet and reads as not
// shown.
json::JsonValue viewport_json(const AppState& app, const std::optional<UiQaBounds>& rect) {
    json::JsonValue overlays = json::JsonValue::object();
    json::JsonValue planes = standard_planes_json(app);
    overlays["flat_pattern"] = app.active_session().flat_pattern.shown;
    overlays["heads_up_dropdown"] = app.open_heads_up_menu != static_cast<std::uint8_t>(HeadsUpMenu::None);
    overlays["measure"] = app.measure_tool_active;
    overlays["reference_planes"] =
        planes["front"].get<bool>() || planes["right"].get<bool>() || planes["top"].get<bool>();
    overlays["section_view"] = app.active_session().section_view_enabled;
    overlays["sketches"] = app.show_sketches;
    overlays["standard_planes"] = std::move(planes);
    overlays["task_pane_expanded"] = explorer_state(app).open != 0;
    overlays["whats_wrong"] = app.active_session().whats_wrong_open;

    json::JsonValue out = json::JsonValue::object();
    out["overlays"] = std::move(overlays);
    out["rect"] = nullptr;
    if (rect) {
        json::JsonValue r = json::JsonValue::object();
        r["x"] = json::float_value(rect->x);
        r["y"] = json::float_value(rect->y);
        r["width"] = json::float_value(rect->width);
        r["height"] = json::float_value(rect->height);
        out["rect"] = std::move(r);
    }
    return out;
}

// {bounds, volume} of the part's final result shape, its box the exact one a user reads in the
// Measure panel; null when there is none.
json::JsonValue part_body_json(ConstPartContext context, const BodiesSection& bodies) {
    const auto& shapes = context.session.rebuild_result().shapes;
    if (shapes.empty() || !context.services.kernel) return nullptr;
    GeometryKernel& kernel = *context.services.kernel;
    const ShapeHandle last = shapes.back();
    json::JsonValue body = json::JsonValue::object();
    const std::optional<double> volume =
        bodies.last && bodies.last->first == last ? bodies.last->second : qa_body_volume(kernel, last);
    body["volume"] = volume ? json::JsonValue(*volume) : json::JsonValue();
    body["bounds"] = nullptr;
    if (const auto box = kernel.exact_bounds(last)) {
        const bool finite = std::ranges::all_of(box->min, [](double v) { return std::isfinite(v); }) &&
                            std::ranges::all_of(box->max, [](double v) { return std::isfinite(v); });
        if (finite) body["bounds"] = qa_bounds_json(box->min, box->max);
    }
    return body;
}

// {bounds, triangles} of the flat-pattern mesh the viewport draws; null while none is built. The
// bounds are in the flat's own coordinates: the sheet's plane, thickness along z.
json::JsonValue flat_pattern_mesh_json(const DocumentSession& session) {
    const std::shared_ptr<const BodyMesh>& mesh = session.flat_pattern.mesh;
    if (!mesh) return nullptr;
    json::JsonValue out = json::JsonValue::object();
    const auto box = qa_mesh_bounds(std::span(&mesh, 1));
    out["bounds"] = box ? qa_bounds_json(box->first, box->second) : json::JsonValue();
    out["triangles"] = std::uint64_t{mesh->indices.size() / 3};
    return out;
}

json::JsonValue part_json(ConstPartContext context, const BodiesSection& bodies) {
    const Document& part = context.session.part;
    json::JsonValue out = json::JsonValue::object();

    json::JsonValue bends = json::JsonValue::array();
    for (const BendRecord& bend : part.bends) {
        auto value = bend_record_to_json(bend);
        bends.push_back(value ? std::move(*value) : json::JsonValue());
    }
    out["bends"] = std::move(bends);

    json::JsonValue body = part_body_json(context, bodies);
    out["bounds_mm"] = body.is_object() ? body["bounds"] : json::JsonValue();
    out["body"] = std::move(body);
    // What the view shows: while the flat pattern stands for the part, its bounds are the part's.
    json::JsonValue flat = flat_pattern_mesh_json(context.session);
    if (context.session.flat_pattern.shown && flat.is_object()) out["bounds_mm"] = flat["bounds"];
    out["feature_draft"] = nullptr;
    if (const auto& draft = part_live_tab(context.session.wings).draft()) {
        json::JsonValue d = json::JsonValue::object();
        d["kind"] = std::string(feature_def_label(draft->definition));
        d["name"] = draft->name;
        out["feature_draft"] = std::move(d);
    }
    out["revision"] = part.revision_table.empty() ? json::JsonValue() : json::JsonValue(part.revision_table.back().rev);
    out["rollback_index"] =
        part.rollback_index ? json::JsonValue(std::uint64_t{*part.rollback_index}) : json::JsonValue();

    json::JsonValue selection = json::JsonValue::array();
    for (const SelectionItem& item : context.session.selection) selection.push_back(qa_selection_item_json(part, item));
    out["selection"] = std::move(selection);

    std::uint64_t sheet_bodies = 0;
    for (const BodyEntry& body_entry : context.session.rebuild_result().bodies)
        if (is_sheet_body(part, body_entry.body)) ++sheet_bodies;
    out["sheet_bodies"] = sheet_bodies;
    out["flat_pattern_mesh"] = std::move(flat);
    out["show_flat_pattern"] = context.session.flat_pattern.shown;
    return out;
}

}  // namespace

std::vector<std::string> qa_modal_flags(const AppState& app) {
    // The surfaces that have no state in this program yet (offset plane, fastener) are never open.
    const std::array<std::pair<std::string_view, bool>, 16> flags{{
        {"recovery_prompt", app.recovery_candidate().has_value()},
        {"close_prompt", app.close_prompt_open},
        {"unsaved_changes_prompt", app.parked_command.has_value()},
        {"new_document", app.new_document_open},
        {"offset_plane", false},
        {"combine", app.active_session().combine_split_open},
        {"equations", app.active_session().equations_dialog_open},
        {"design_table", part_tab_state(app.active_session()).design_table.open},
        {"sheet_metal_tables", part_tab_state(app.active_session()).sheet_metal_tables_open},
        {"command_palette", app.command_palette_open && command_palette(app).kind == PaletteKind::Palette},
        {"fastener", false},
        {"delete_confirmation", app.active_session().pending_delete().has_value()},
        {"customize", app.bar_customiser_open},
        {"named_view",
         !std::holds_alternative<std::monostate>(viewport_windows(app.active_session()).named_view_dialog)},
        {"whats_wrong", app.active_session().whats_wrong_open},
        {"measure", app.measure_tool_active},
    }};
    std::vector<std::string> open;
    for (const auto& [name, on] : flags)
        if (on) open.emplace_back(name);
    return open;
}

json::JsonValue qa_state_snapshot(const AppState& app, std::span<const UiQaNode> nodes,
                                  std::optional<UiQaBounds> viewport) {
    json::JsonValue report = json::JsonValue::object();
    report["render"] = render_json(app.active_session());

    json::JsonValue features = json::JsonValue::array();
    json::JsonValue kinds = json::JsonValue::array();
    for (const FeatureNode& node : app.active_session().part.features) {
        features.push_back(qa_feature_json(node));
        kinds.push_back(feature_def_label(node.def));
    }
    report["features"] = std::move(features);
    report["feature_kinds"] = std::move(kinds);

    BodiesSection bodies = bodies_section(ConstPartContext{app});
    report["body_count"] = std::uint64_t{app.active_session().rebuild_result().bodies.size()};
    report["bodies"] = std::move(bodies.bodies);
    report["volume"] = bodies.total ? json::float_value(*bodies.total) : json::JsonValue();

    report["selection"] = selection_json(app.active_session());
    report["open_dialogs"] = open_dialogs_json(nodes);
    report["modal_flags"] = qa_modal_flags(app);
    report["named_views"] = named_views_json(app.active_session());
    report["pending_unsaved_action"] =
        app.parked_command ? json::JsonValue(command_debug_text(*app.parked_command)) : json::JsonValue();
    report["dialogs"] = dialogs_json(app, report["open_dialogs"]);
    report["real_file_dialogs"] = real_file_dialogs(app);
    report["recovery_offer"] =
        app.recovery_candidate() ? qa_recovery_offer_json(*app.recovery_candidate()) : json::JsonValue();
    report["recovery_offers"] = recovery_offers_json(app);
    report["viewport"] = viewport_json(app, viewport);
    report["part"] = part_json(ConstPartContext{app}, bodies);
    report["assembly"] = qa_assembly_json(ConstAssemblyContext{app});
    report["drawing"] = qa_drawing_json(ConstDrawingContext{app}, live_drawing_view_commands());
    return report;
}

}  // namespace cad::ui
