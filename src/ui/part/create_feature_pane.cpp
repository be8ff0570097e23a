/*
 * Draws the create pane of one sketch and starts features from it. The sections run in a fixed
 * order, collect their candidates anew from the session on each call and act on button clicks;
 * those that depend on candidates are left out when there are too few. Drop-down choices last
 * between frames in the tab's create_pane state and pass through repair_pane_choice before they
 * are drawn. The loft order has no such store: it is read from the session's selection and written
 * back to it. Some buttons open a page or begin a command, while the hole and the sketch pattern
 * go to add_feature directly.
 */
#include "ui/part/create_feature_pane.h"

#include <imgui.h>

#include <fmt/format.h>
#include <algorithm>

#include "document/feature_kind_traits.h"
#include "document/history.h"
#include "document/sketch_facts.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_rows.h"
#include "ui/part/feature_tree.h"
#include "ui/part/hole_wizard.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_loft.h"
#include "ui/part/pm_sweep.h"
#include "ui/part/profile_candidates.h"
#include "ui/part/profile_commands.h"
#include "ui/part/quick_feature_rows.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

std::string sketch_name(const DocumentSession& session, const SketchId& id) {
    const auto it = session.part.sketches.find(id);
    return it == session.part.sketches.end() ? std::string() : it->second.name;
}

template <class Named>
std::string chosen_name(const std::vector<Named>& candidates, const auto& choice) {
    // An empty optional equals no id, so an unset choice falls through to the empty text.
    for (const Named& c : candidates)
        if (choice == c.id) return c.name;
    return {};
}

// A row of a label and a drop-down over the candidates' names, bound to the choice.
template <class Id, class Named>
void choice_row(UiContext& ctx, std::string_view label_text, std::string_view id, std::optional<Id>& choice,
                const std::vector<Named>& candidates) {
    // combo_end belongs only to a drop-down whose begin returned true, so the other case must
    // leave here without reaching it.
    if (!labelled_combo_begin(ctx, label_text, id, chosen_name(candidates, choice))) return;
    for (const Named& c : candidates) {
        // Names may repeat, so the id keeps two rows of the same name apart for ImGui.
        ImGui::PushID(c.id.to_string().c_str());
        if (selectable(ctx, c.name, choice == c.id).clicked) choice = c.id;
        ImGui::PopID();
    }
    combo_end();
}

void section_start(UiContext& ctx, std::string_view title) {
    spaced_separator();
    // The panel can be dragged narrower than a heading: it wraps rather than running off the edge.
    wrapped_label(ctx, title, kHeadingStyle);
}

void feature_buttons(UiContext& ctx, AppState& app, const SketchId& sketch) {
    if (button(ctx, "Extrude Boss").clicked)
        open_property_manager(PartContext{app}, quick_extrude_boss(sketch),
                              next_feature_name(app.active_session().part, "Extrude"));
    ImGui::SameLine();
    if (button(ctx, "Extrude Cut").clicked)
        open_property_manager(PartContext{app}, quick_extrude_cut(app.active_session(), sketch),
                              next_feature_name(app.active_session().part, "Cut"));
    ImGui::SameLine();
    // Only Revolve is tied to a closed profile; the extrude buttons do not test for one. The same
    // flag picks the hover text, so a disabled button says what the sketch lacks.
    const bool closed = has_closed_profile(app.active_session().part, sketch);
    const std::string_view hover = closed ? "Revolve this sketch; its centerline is pre-selected as the axis"
                                          : "Close the sketch profile to revolve it";
    if (button_with_hover(ctx, "Revolve", closed, hover).clicked) cmd_begin_revolve(app);
}

void loft_section(UiContext& ctx, PartContext context) {
    const std::vector<PaneSketch> candidates = pane_loft_sketches(context.session);
    if (candidates.size() < 2) return;
    section_start(ctx, "Loft profiles (selection order)");
    std::vector<SketchId> order = pane_loft_order(context.session);
    // Kept to detect a tick made in this frame, so the selection is not rewritten on frames where
    // nothing changed.
    const std::vector<SketchId> initial = order;
    ImGui::PushID("loft-profiles");
    for (const PaneSketch& c : candidates) {
        ImGui::PushID(c.id.to_string().c_str());
        bool ticked = std::find(order.begin(), order.end(), c.id) != order.end();
        if (checkbox(ctx, c.name, ticked).changed) {
            // `ticked` already has its new value here. A new tick goes to the end, so the order is
            // that of ticking: with A, B, C ticked, clearing A and ticking it again gives B, C, A.
            // The checkboxes themselves stay in tree order.
            if (ticked) order.push_back(c.id);
            else std::erase(order, c.id);
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    if (order != initial) write_pane_loft_order(context.session, order);

    for (std::size_t i = 0; i < order.size(); ++i)
        label(ctx, fmt::format("{}. {}", i + 1, sketch_name(context.session, order[i])));
    if (order.size() < 2) weak_text(ctx, "Select at least two sketches.");
    if (button(ctx, "Create Loft", order.size() >= 2).clicked) begin_loft_with_sketches(context, order);
}

void sweep_path_section(UiContext& ctx, AppState& app, const SketchId& sketch) {
    const std::vector<PaneSketch> candidates = pane_path_sketches(app.active_session(), sketch);
    if (candidates.empty()) return;
    std::optional<SketchId>& choice = part_tab_state(app.active_session()).create_pane.sweep_path_choice;
    // The stored choice may name a sketch deleted since the last frame, or the one now shown,
    // which is not a candidate. It therefore has to be matched with the candidates before the row
    // shows it or the button uses it.
    repair_pane_choice(choice, candidates);
    section_start(ctx, "Sweep along a sketch path");
    choice_row(ctx, "Path sketch", "sweep-path-target", choice, candidates);
    // The test of `choice` guards the dereference, since the button is not disabled when nothing
    // is chosen.
    if (button(ctx, "Create Sweep").clicked && choice) begin_sweep(app, sketch, SweepPath{*choice});
}

void helix_section(UiContext& ctx, AppState& app, const SketchId& sketch) {
    const std::vector<PaneFeature> candidates = pane_helixes(app.active_session());
    if (candidates.empty()) return;
    // Held apart from the path sketch choice, so picking a helix leaves that one as it was.
    std::optional<FeatureId>& choice = part_tab_state(app.active_session()).create_pane.sweep_helix_choice;
    repair_pane_choice(choice, candidates);
    section_start(ctx, "Sweep along a helix");
    choice_row(ctx, "Path helix", "sweep-helix-target", choice, candidates);
    if (button(ctx, "Create Sweep along Helix").clicked && choice) begin_sweep(app, sketch, SweepPath{*choice});
}

void hole_section(UiContext& ctx, PartContext context, const SketchId& sketch) {
    if (count_sketch_points(context.session.part, sketch) == 0) return;
    section_start(ctx, "Hole at the sketch points");
    // The same choices the Hole Wizard page edits, so both show one hole.
    hole_wizard_page(ctx, part_tab_state(context.session).hole_wizard, context.session.part.units);
    // Built after the wizard rows have run, so the preview and the created hole both carry the
    // values edited in this frame.
    const Hole hole = hole_from_wizard(part_tab_state(context.session).hole_wizard, sketch);
    offer_feature_preview(context, hole);
    if (button(ctx, "Create Hole").clicked) add_feature(context, hole, next_feature_name(context.session.part, "Hole"));
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) close_feature_command(context);
}

void sketch_pattern_section(UiContext& ctx, PartContext context, const SketchId& sketch) {
    const std::vector<PaneFeature> candidates = pane_pattern_seeds(context.session);
    if (candidates.empty()) return;
    std::optional<FeatureId>& choice = part_tab_state(context.session).create_pane.sketch_pattern_choice;
    repair_pane_choice(choice, candidates);
    section_start(ctx, "Sketch pattern");
    choice_row(ctx, "Feature", "sketch-pattern-target", choice, candidates);
    if (button(ctx, "Create Sketch Pattern").clicked && choice)
        add_feature(context, SketchPattern{.feature = *choice, .sketch = sketch},
                    next_feature_name(context.session.part, "SketchPattern"));
}

void rib_section(UiContext& ctx, PartContext context, const SketchId& sketch) {
    spaced_separator();
    // A folded section must return before Indent, which needs the matching Unindent at the end.
    if (!section_header(ctx, "Rib from this sketch", false)) return;
    ImGui::Indent();
    weak_text(ctx, "This sketch is the rib's open chain.");
    // Thickness and height live in the session's tool memory and the flip in the pane state, so
    // edited values outlast the frame. A click reads them into a new Rib, which opens in the
    // property manager instead of being added at once.
    ToolMemory& memory = context.session.tool_memory;
    pm_positive_length_row(ctx, "Thickness", memory.rib_thickness_mm, context.session.part.units);
    pm_positive_length_row(ctx, "Height", memory.rib_height_mm, context.session.part.units);
    checkbox(ctx, "Flip direction", part_tab_state(context.session).create_pane.rib_flip);
    if (button(ctx, "Create Rib").clicked)
        open_property_manager(context,
                              Rib{.sketch = sketch,
                                  .thickness_mm = memory.rib_thickness_mm,
                                  .height_mm = memory.rib_height_mm,
                                  .flip = part_tab_state(context.session).create_pane.rib_flip},
                              next_feature_name(context.session.part, "Rib"));
    ImGui::Unindent();
}

}  // namespace

std::vector<PaneSketch> pane_loft_sketches(const DocumentSession& session) {
    std::vector<PaneSketch> out;
    for (const SketchId& id : sketch_tree_order(session.part)) out.push_back({id, sketch_name(session, id)});
    return out;
}

std::vector<PaneSketch> pane_path_sketches(const DocumentSession& session, const SketchId& shown) {
    std::vector<PaneSketch> out;
    for (const auto& [id, node] : session.part.sketches)
        if (id != shown) out.push_back({id, node.name});
    // Sorting by id gives the list one order whatever order the container yields; the loft list
    // follows the tree instead.
    std::sort(out.begin(), out.end(), [](const PaneSketch& a, const PaneSketch& b) { return a.id < b.id; });
    return out;
}

std::vector<PaneFeature> pane_helixes(const DocumentSession& session) {
    std::vector<PaneFeature> out;
    for (const FeatureNode& node : session.part.features)
        if (std::holds_alternative<Helix>(node.def)) out.push_back({node.id, node.name});
    return out;
}

std::vector<PaneFeature> pane_pattern_seeds(const DocumentSession& session) {
    std::vector<PaneFeature> out;
    for (const FeatureNode& node : session.part.features) {
        if (patternable_kind(node.def)) out.push_back({node.id, node.name});
    }
    return out;
}

// The selection is the store of the loft order: sketches count in the order they stand in it,
// other kinds are passed over and ids the part does not hold are skipped. A selection of S1, a
// face and S2 gives S1, S2.
std::vector<SketchId> pane_loft_order(const DocumentSession& session) {
    std::vector<SketchId> out;
    for (const SelectionItem& item : session.selection) {
        if (item.kind != SelectionKind::Sketch) continue;
        const SketchId id(item.id);
        if (session.part.sketches.contains(id)) out.push_back(id);
    }
    return out;
}

void write_pane_loft_order(DocumentSession& session, const std::vector<SketchId>& order) {
    if (order == pane_loft_order(session)) return;
    std::vector<SelectionItem> rewritten;
    // Items of other kinds are kept but move ahead of the sketches: S1, face, S2 with the order
    // S2, S1 becomes face, S2, S1. Sketch items not in `order` are dropped, which is how an untick
    // deselects.
    for (const SelectionItem& item : session.selection)
        if (item.kind != SelectionKind::Sketch) rewritten.push_back(item);
    for (const SketchId& id : order) rewritten.push_back(SelectionItem::sketch(id));
    session.selection = std::move(rewritten);
}

ExtrudeBoss quick_extrude_boss(const SketchId& sketch) {
    return ExtrudeBoss{.sketch = sketch,
                       .distance = 10,
                       .reverse = false,
                       .symmetric = false,
                       .selected_contours = std::nullopt,
                       .merge_result = true,
                       .start = extrude_start::SketchPlane{},
                       .end = extrude_end::Blind{},
                       .direction_2 = false,
                       .distance_2 = 10,
                       .end_2 = extrude_end::Blind{}};
}

// Needs the session, unlike the boss, because the direction depends on the sketch's plane:
// `reverse` is set for a sketch on a face and clear for one on another kind of plane. An id the
// part does not hold is treated as not on a face.
ExtrudeCut quick_extrude_cut(const DocumentSession& session, const SketchId& sketch) {
    const auto it = session.part.sketches.find(sketch);
    const bool on_face =
        it != session.part.sketches.end() && std::holds_alternative<plane_ref::Face>(it->second.plane.as_variant());
    return ExtrudeCut{.sketch = sketch,
                      .distance = 10,
                      .reverse = on_face,
                      .through_all = false,
                      .selected_contours = std::nullopt,
                      .start = extrude_start::SketchPlane{},
                      .end = extrude_end::ThroughAllOneWay{},
                      .direction_2 = false,
                      .distance_2 = 10,
                      .end_2 = extrude_end::Blind{}};
}

void create_feature_pane(UiContext& ctx, AppState& app, const SketchId& sketch) {
    // Returns before PushID, so push and pop stay paired when the part does not hold the sketch,
    // for instance after it was deleted while the pane still names it.
    if (!app.active_session().part.sketches.contains(sketch)) return;
    ImGui::PushID("create-feature-pane");
    feature_buttons(ctx, app, sketch);
    loft_section(ctx, PartContext{app});
    sweep_path_section(ctx, app, sketch);
    helix_section(ctx, app, sketch);
    hole_section(ctx, PartContext{app}, sketch);
    sketch_pattern_section(ctx, PartContext{app}, sketch);
    rib_section(ctx, PartContext{app}, sketch);
    ImGui::PopID();
}

}  // namespace cad::ui
