/*
 * Turns the current viewport selection into the starting definition of a new feature and opens a
 * page on it. An opener first runs its readiness check, which writes a refusal to the status line
 * and stops there, then offers the selected items to the definition's boxes and hands the result
 * to open_feature_page. The definition is moved into the page, so whatever the status line needs
 * from it is worked out beforehand. The thickness sync works the other way round: it reads the
 * draft or edit already open in the live tab, so it has to run after the page is opened.
 */
#include "ui/part/feature_openers.h"
#include "ui/part/sheet_metal_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/feature_kind_traits.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/sheet_params.h"
#include "sheet_metal/convert_sheet_feature.h"
#include "ui/part/core/draft_planes.h"
#include "ui/part/create_page.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_options.h"
#include "ui/part/feature_rows.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/part/pm_reference.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// A feature page, a feature edit, a profile command waiting for its sketch or a flange command
// waiting for its edge is open.
bool feature_activity_open(ConstPartContext context) {
    const PanelEditState& e = context.part_mode.panel_edit;
    return part_live_tab(context.session.wings).draft() || part_live_tab(context.session.wings).command() ||
           part_live_tab(context.session.wings).open_edit() || e.profile_step || e.edge_flange_waiting ||
           e.pending_sheet_metal;
}

// A selected item as an entry of a box of the definition being set up, checked as a pick into
// that box would be; none when the box refuses it.
std::optional<BoxItem> box_entry(const DocumentSession& session, FeatureDef& def, SelectionBox box,
                                 const SelectionItem& item) {
    // The reason for a refusal is dropped here: callers learn only that the item does not fit, and
    // go on to the next item or try another box.
    auto entry = resolve_box_pick(session, BoxTarget{&def, std::nullopt}, box, item);
    return entry ? std::optional(std::move(*entry)) : std::nullopt;
}

// Adding goes through the same toggle as a click in the box, so an entry the box already holds
// would be taken out. Callers that may meet repeats have to filter them first.
void add_box_entry(ConstPartContext context, FeatureDef& def, SelectionBox box, const BoxItem& entry) {
    toggle_box_item(context, BoxTarget{&def, std::nullopt}, box, entry);
}

// Gives the list that prefill_boxes_from_selection checks for repeats. Null for kinds other than
// Fillet and Chamfer, whose entries are then added without that check.
const std::vector<GeometryRef>* edge_list(const FeatureDef& def) {
    if (const auto* f = std::get_if<Fillet>(&def)) return &f->edges;
    if (const auto* c = std::get_if<Chamfer>(&def)) return &c->edges;
    return nullptr;
}

std::string upper_first(std::string text) {
    // The cast to unsigned char is required: std::toupper has undefined behaviour for negative
    // values, which a plain char can hold for non-ASCII bytes. Only the first byte changes, so
    // "select a face" becomes "Select a face".
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The wall thickness behind the page's fixed face on the solid the feature would work on: at
// the edited feature's place in the history, or where a new feature would go. None while the
// face or its solid is not there to measure, so the parameters stay as they are.
std::optional<double> preview_convert_to_sheet_metal(ConstPartContext context, const FeatureDef& def,
                                                     const SheetParams&) {
    // Stays null for a kind other than these two, which then has no thickness to measure.
    const GeometryRef* fixed_face = nullptr;
    if (const auto* insert = std::get_if<InsertBends>(&def)) fixed_face = &insert->fixed_face;
    if (const auto* convert = std::get_if<ConvertToSheetMetal>(&def)) fixed_face = &convert->fixed_face;
    // A default-constructed reference means the fixed face has not been picked yet.
    if (!fixed_face || *fixed_face == GeometryRef{}) return std::nullopt;
    // Starts from the place of a new feature. An open edit replaces it below with the edited
    // feature's own index, for example 2 for the third feature in the history, but a draft takes
    // precedence over an edit. If the edited feature is no longer in the history, the insertion
    // index stands.
    std::size_t position = insertion_index(context.session.part);
    if (part_live_tab(context.session.wings).open_edit() && !part_live_tab(context.session.wings).draft()) {
        const auto& features = context.session.part.features;
        const auto edited =
            std::ranges::find(features, part_live_tab(context.session.wings).open_edit()->feature, &FeatureNode::id);
        if (edited != features.end()) position = static_cast<std::size_t>(edited - features.begin());
    }
    auto thickness = insert_bends_thickness(context.session.part, context.session.rebuild_result().feature_results,
                                            position, *fixed_face);
    // A failed measurement becomes an empty result, which sync_insert_bends_thickness takes as a
    // sign to change nothing.
    if (!thickness) return std::nullopt;
    return *thickness;
}

// Opens the page and points the later picks at `box`.
void open_page(PartContext context, FeatureDef def, std::string_view prefix, std::optional<SelectionBox> box) {
    open_feature_page(context, NewFeaturePage{.definition = std::move(def),
                                              .name = next_feature_name(context.session.part, prefix),
                                              .box = box,
                                              .origin = std::nullopt});
}

// Fills the boxes before the page exists. The fixed face is the first selected face the box
// accepts, and later faces are ignored; every selected edge is offered to `edge_box`. Rip has no
// fixed face, so its selected faces are skipped.
void prefill_sheet_metal_boxes(ConstPartContext context, FeatureDef& def, SelectionBox edge_box) {
    const auto [faces, others] = split_face_items(context.session.selection);
    if (!std::holds_alternative<Rip>(def)) {
        for (const SelectionItem& face : faces) {
            if (auto ref = box_entry(context.session, def, SelectionBox::FixedFace, face)) {
                add_box_entry(context, def, SelectionBox::FixedFace, *ref);
                break;
            }
        }
    }
    for (const SelectionItem& edge : others) {
        if (edge.kind != SelectionKind::Edge) continue;
        if (auto ref = box_entry(context.session, def, edge_box, edge)) add_box_entry(context, def, edge_box, *ref);
    }
}

void open_sheet_metal_page(PartContext context, FeatureDef def, std::string_view prefix, std::string_view title,
                           std::initializer_list<SelectionBox> boxes) {
    // Later picks go to the first box that is still empty, in the order given, or to the first box
    // when all are filled. For Insert Bends with a face already selected but no edges, that is
    // Edges to Rip; with nothing selected it is Fixed Face.
    SelectionBox active = *boxes.begin();
    for (SelectionBox box : boxes) {
        if (selection_box_is_empty(def, box)) {
            active = box;
            break;
        }
    }
    // Has to be asked before the definition is moved into the page on the next line.
    const std::optional<std::string> prompt = missing_selection_prompt(def);
    open_page(context, std::move(def), prefix, active);
    // Runs only now because it finds the definition through the live tab's draft, which opening
    // the page creates.
    sync_insert_bends_thickness(context);
    // Without a draft there is no page to give instructions for, so the status line is emptied
    // instead of prompting for a pick.
    if (!part_live_tab(context.session.wings).draft()) {
        context.status_text.clear();
        return;
    }
    context.status_text = prompt ? fmt::format("{}: {}", title, upper_first(std::string(*prompt)))
                                 : fmt::format("{}: check the preview, then OK", title);
}

// The common path of Insert Bends, Convert to Sheet Metal and Rip. The boxes are filled from the
// selection before open_sheet_metal_page looks for the first empty one, so swapping the two steps
// would point later picks at a box the selection has already filled.
void begin_sheet_metal(PartContext context, FeatureDef def, std::string_view title, std::string_view prefix,
                       SelectionBox edge_box, std::initializer_list<SelectionBox> boxes) {
    if (auto refusal = sheet_metal_command_ready(context, title)) {
        context.status_text = *refusal;
        return;
    }
    prefill_sheet_metal_boxes(context, def, edge_box);
    open_sheet_metal_page(context, std::move(def), prefix, title, boxes);
}

// Returns true when the command must stop, with the reason on the status line. The status line is
// left alone when the command may start.
bool refused(PartContext context, std::string_view title) {
    auto refusal = feature_command_ready(context, title);
    if (refusal) context.status_text = *refusal;
    return refusal.has_value();
}

}  // namespace

std::optional<std::string> part_mode_refusal(const DocumentSession& session, std::string_view title) {
    switch (session.editor_mode) {
        case EditorMode::Part: return std::nullopt;
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return fmt::format("{}: exit the sketch first", title);
        case EditorMode::Assembly:
        case EditorMode::Drawing: return part_editing_refusal(session, title);
    }
    // The switch has no default case, so a compiler that warns about unhandled enumerators points
    // here when an editor mode is added. This return only covers values outside the enumeration.
    return std::nullopt;
}

std::optional<std::string> feature_command_ready(ConstPartContext context, std::string_view title) {
    if (auto refusal = part_mode_refusal(context.session, title)) return refusal;
    if (feature_activity_open(context)) return fmt::format("{}: finish or cancel the open command first", title);
    return std::nullopt;
}

// The order of the checks decides which reason the user sees when several apply: the editor mode
// first, then the flat pattern, an open command, existing sheet metal and last the missing solid.
std::optional<std::string> sheet_metal_command_ready(ConstPartContext context, std::string_view title) {
    if (auto refusal = part_mode_refusal(context.session, title)) return refusal;
    if (flat_pattern_shown(context.session)) return fmt::format("{}: {}", title, kFoldedPartReason);
    if (feature_activity_open(context) || part_live_tab(context.session.wings).command())
        return fmt::format("{}: finish or cancel the open command first", title);
    // One sheet body is enough to refuse, and this holds for Rip as well: it has to be done while
    // the part is still a plain solid.
    if (!context.session.part.sheet_bodies.empty())
        return fmt::format("{}: {}", title, "The part is already sheet metal");
    if (!has_solid_body(context.session)) return fmt::format("{}: build a solid body first", title);
    return std::nullopt;
}

// Looks at the bodies of the last rebuild, so a feature that produced no body there does not
// count, and neither does a part made of surfaces alone.
bool has_solid_body(const DocumentSession& session) {
    for (const BodyEntry& body : session.rebuild_result().bodies)
        if (!session.part.surface_bodies.contains(body.body)) return true;
    return false;
}

// Follows each unsuppressed converting feature to the body it produced in the last rebuild and
// asks whether that body is registered as sheet metal. A converting feature in the history is not
// enough: one without a result or a body is passed over.
bool sheet_from_conversion(const DocumentSession& session) {
    for (const FeatureNode& node : session.part.features) {
        if (node.suppressed) continue;
        if (!converts_a_solid(node.def)) continue;
        const auto found = session.rebuild_result().feature_results.find(node.id);
        if (found == session.rebuild_result().feature_results.end() || !found->second.body_id) continue;
        if (session.part.sheet_bodies.contains(*found->second.body_id)) return true;
    }
    return false;
}

void prefill_boxes_from_selection(ConstPartContext context, SelectionBox box, FeatureDef& definition) {
    for (const SelectionItem& item : context.session.selection) {
        if (!is_topology_pick(item)) continue;
        const auto entry = box_entry(context.session, definition, box, item);
        if (!entry) continue;
        // A second pick of a listed edge would take it out again; the selection only adds.
        if (const auto* held = edge_list(definition); held && entry->geometry()) {
            const bool repeated = std::ranges::any_of(
                *held, [&](const GeometryRef& r) { return same_box_item(context.session, r, *entry->geometry()); });
            if (repeated) continue;
        }
        add_box_entry(context, definition, box, *entry);
    }
}

void sync_insert_bends_thickness(PartContext context) {
    if (context.session.editor_mode != EditorMode::Part) return;
    FeatureEdit* edit = part_live_tab(context.session.wings).open_edit();
    // An edit whose feature has since left the history is ignored, as if no page were open.
    const bool editing = edit && find_feature(context.session.part, edit->feature);
    const FeatureDef* def = part_live_tab(context.session.wings).draft()
                                ? &part_live_tab(context.session.wings).draft()->definition
                            : editing ? &edit->definition
                                      : nullptr;
    const auto* bends = def ? std::get_if<InsertBends>(def) : nullptr;
    if (!bends || (bends->fixed_face == GeometryRef{} && bends->rip_edges.empty())) return;
    // Reads the parameters from the same place as the definition. `edit` cannot be null in the
    // second branch: without a draft, `def` is only set when an edit is open. An empty value means
    // the page has no parameters of its own, and effective_sheet_params settles what applies.
    const std::optional<SheetParams>& own = part_live_tab(context.session.wings).draft()
                                                ? part_live_tab(context.session.wings).draft()->sheet_params
                                                : edit->sheet_working;
    const SheetParams params = effective_sheet_params(context.session.part, own);
    const auto thickness = preview_convert_to_sheet_metal(context, *def, params);
    if (!thickness) return;
    // Differences within rounding are ignored, so repeated calls do not keep writing parameters.
    // The tolerance is relative with a floor of 1 mm: a 2 mm wall allows 2e-9 mm, a 0.5 mm wall
    // 1e-9 mm.
    if (std::abs(*thickness - params.thickness_mm) <= std::max(*thickness, 1.0) * 1e-9) return;
    SheetParams next = params;
    next.thickness_mm = *thickness;
    // Needs the old thickness next to the new one, which is why the change is made on a copy and
    // `params` stays untouched.
    sheet_params_follow_thickness(next, params.thickness_mm);
    // The result goes to the page's working parameters only; the part itself is not changed here.
    if (part_live_tab(context.session.wings).draft()) part_live_tab(context.session.wings).draft()->sheet_params = next;
    else edit->sheet_working = next;
}

// Chooses among three kinds by what is selected. Exactly two faces open a face fillet and exactly
// three a full round fillet; anything else, such as a single face, four faces, or edges mixed with
// faces, opens the plain fillet with the accepted items in its box.
void begin_fillet(PartContext context) {
    if (refused(context, "Fillet")) return;
    std::vector<SelectionItem> model;
    for (const SelectionItem& item : context.session.selection)
        if (is_topology_pick(item)) model.push_back(item);
    // The check for an empty list matters because all_of is true for no items. Selected items that
    // are not model topology were left out above, so a sketch in the selection does not prevent a
    // face fillet.
    const bool all_faces = !model.empty() && std::ranges::all_of(model, [](const SelectionItem& i) {
        return i.kind == SelectionKind::Face;
    });
    if (all_faces && (model.size() == 2 || model.size() == 3)) {
        const std::vector<GeometryRef> refs = selection_to_face_refs(context.session, model);
        // The kind follows the number of references returned, not the number of items selected, so
        // the indexing stays in range. The faces keep the order of those references, which decides
        // the role each one plays. With fewer than two, the plain fillet below takes over.
        if (refs.size() == 3) {
            open_page(context, FullRoundFillet{refs[0], refs[1], refs[2]}, "FullRoundFillet", std::nullopt);
            return;
        }
        if (refs.size() == 2) {
            open_page(context, FaceFillet{{refs[0]}, {refs[1]}, 3.0}, "FaceFillet", std::nullopt);
            return;
        }
    }
    FeatureDef def = Fillet{.edges = {}, .radius = 3.0, .per_edge_radii = std::nullopt, .end_radius = std::nullopt};
    prefill_boxes_from_selection(context, SelectionBox::ItemsToFillet, def);
    // Read before the move on the next line, since the status text depends on whether the
    // selection filled the box.
    const bool empty = selection_box_is_empty(def, SelectionBox::ItemsToFillet);
    open_page(context, std::move(def), "Fillet", SelectionBox::ItemsToFillet);
    context.status_text = empty ? "Fillet: select edges or faces to fillet" : "Fillet: set the radius, then OK";
}

void begin_chamfer(PartContext context) {
    if (refused(context, "Chamfer")) return;
    FeatureDef def = Chamfer{.edges = {}, .distance = 1.0, .angle = std::nullopt};
    prefill_boxes_from_selection(context, SelectionBox::ItemsToChamfer, def);
    // The page starts as "Distance Distance": no angle, and no chamfer type remembered from an
    // earlier page.
    part_tab_state(context.session).remembered_chamfer_type.reset();
    const bool empty = selection_box_is_empty(def, SelectionBox::ItemsToChamfer);
    open_page(context, std::move(def), "Chamfer", SelectionBox::ItemsToChamfer);
    context.status_text = empty ? "Chamfer: select edges or faces to chamfer" : "Chamfer: set the distances, then OK";
}

void begin_shell(PartContext context) {
    if (refused(context, "Shell")) return;
    // The thickness starts from the value held in the session's tool memory, not from a fixed
    // default as with Fillet and Chamfer.
    FeatureDef def = Shell{.faces = {}, .thickness = context.session.tool_memory.shell_thickness_mm, .outward = false};
    for (const SelectionItem& item : context.session.selection) {
        if (!is_topology_pick(item)) continue;
        if (auto ref = box_entry(context.session, def, SelectionBox::FacesToRemove, item))
            add_box_entry(context, def, SelectionBox::FacesToRemove, *ref);
    }
    const bool empty = selection_box_is_empty(def, SelectionBox::FacesToRemove);
    open_page(context, std::move(def), "Shell", SelectionBox::FacesToRemove);
    context.status_text = empty ? "Shell: select the faces to remove" : "Shell: set the thickness, then OK";
}

void begin_draft(PartContext context) {
    if (refused(context, "Draft")) return;
    // The tool memory holds the angle in degrees while the definition takes radians: 3 degrees is
    // stored as about 0.0524.
    FeatureDef def = Draft{.faces = {},
                           .pull_direction = {0, 0, 1},
                           .angle = context.session.tool_memory.draft_angle_deg * kDegToRad,
                           .neutral_plane_origin = {0, 0, 0},
                           .neutral_plane_normal = {0, 0, 1},
                           .neutral_plane = std::nullopt};
    // The order of selection matters: the first face or plane that can serve as the neutral plane
    // does so, and the rest are offered as faces to draft. With the top plane selected before
    // faces A and B, the plane is neutral and both faces are drafted.
    bool plane_taken = false, faces_added = false;
    for (const SelectionItem& item : context.session.selection) {
        if (item.kind != SelectionKind::Face && item.kind != SelectionKind::ReferencePlane) continue;
        if (!plane_taken) {
            // Plane indexes 0 to 2 convert directly to a RefPlane and skip the box check. Other
            // reference planes have to pass the Neutral Plane box like a face does.
            if (item.kind == SelectionKind::ReferencePlane && item.plane <= 2) {
                std::get<Draft>(def).neutral_plane = PlaneRef(plane_ref::Reference{static_cast<RefPlane>(item.plane)});
                plane_taken = true;
                continue;
            }
            if (auto ref = box_entry(context.session, def, SelectionBox::NeutralPlane, item)) {
                add_box_entry(context, def, SelectionBox::NeutralPlane, *ref);
                plane_taken = true;
                continue;
            }
        }
        // Also reached by an item the Neutral Plane box has just refused, so such a face can still
        // be drafted.
        if (auto ref = box_entry(context.session, def, SelectionBox::FacesToDraft, item)) {
            add_box_entry(context, def, SelectionBox::FacesToDraft, *ref);
            faces_added = true;
        }
    }
    // Faces without a neutral plane start from the default one (the top plane, pulling along +Z),
    // unless they do not run along it.
    if (faces_added && !plane_taken) {
        std::get<Draft>(def).neutral_plane.reset();
        fit_default_neutral_plane(context.session, std::get<Draft>(def));
    }
    // The page always opens on the faces to draft: without a chosen plane the Neutral Plane box
    // already shows the default plane as its entry, and a box that looks filled would otherwise
    // take the first face meant for drafting as the neutral plane. Clicking that box, or one of
    // the plane buttons, changes the plane.
    open_page(context, std::move(def), "Draft", SelectionBox::FacesToDraft);
    context.status_text = "Draft: select the faces to draft";
}

void begin_split_line(PartContext context) {
    if (refused(context, "Split Line")) return;
    // The first selected sketch is the one projected; further sketches are ignored.
    std::optional<SketchId> sketch;
    for (const SelectionItem& item : context.session.selection) {
        if (item.kind == SelectionKind::Sketch) {
            sketch = SketchId(item.id);
            break;
        }
    }
    // Without a sketch the projection holds a default id. The page still opens, and the status
    // line asks for the sketch.
    SplitLine split{
        .body = {}, .faces = {}, .mode = split_line_mode::Projection{sketch.value_or(SketchId{}), {0, 0, 1}}};
    FeatureDef def = split;
    for (const SelectionItem& item : context.session.selection) {
        if (!is_topology_pick(item)) continue;
        if (auto ref = box_entry(context.session, def, SelectionBox::FacesToSplit, item))
            add_box_entry(context, def, SelectionBox::FacesToSplit, *ref);
    }
    split_line_sketch_plane(context.session, std::get<SplitLine>(def), false);
    const bool no_faces = selection_box_is_empty(def, SelectionBox::FacesToSplit);
    // A missing sketch is reported before missing faces, so a user who has neither is asked for
    // one thing at a time.
    context.status_text = !sketch    ? "Split Line: Select a sketch to project"
                          : no_faces ? "Split Line: Select at least one face to split"
                                     : "Split Line: check the preview, then OK";
    open_page(context, std::move(def), "Split Line", SelectionBox::FacesToSplit);
}

void begin_insert_bends(PartContext context) {
    begin_sheet_metal(context, InsertBends{.fixed_face = {}, .rip_edges = {}, .rip_gap_mm = 0.1}, "Insert Bends",
                      "Insert-Bends", SelectionBox::EdgesToRip, {SelectionBox::FixedFace, SelectionBox::EdgesToRip});
}

// Selected edges go in as bend edges here, whereas Insert Bends and Rip take them as edges to rip.
// The thickness sync run on opening leaves this kind alone, as it acts on Insert Bends definitions
// only.
void begin_convert_to_sheet_metal(PartContext context) {
    begin_sheet_metal(
        context, ConvertToSheetMetal{.fixed_face = {}, .bend_edges = {}, .reverse_thickness = false, .rip_gap_mm = 0.1},
        "Convert to Sheet Metal", "Convert-Solid", SelectionBox::BendEdges,
        {SelectionBox::FixedFace, SelectionBox::BendEdges});
}

// With a single box, later picks go to Edges to Rip whether or not the selection has already
// filled it.
void begin_rip(PartContext context) {
    begin_sheet_metal(context, Rip{.edges = {}, .gap_mm = 0.1}, "Rip", "Rip", SelectionBox::EdgesToRip,
                      {SelectionBox::EdgesToRip});
}

}  // namespace cad::ui
