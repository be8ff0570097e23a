#include "ui/part/sheet_metal_commands.h"

#include <algorithm>

#include <fmt/format.h>

#include "document/history.h"
#include "document/open_flange.h"
#include "document/part_edits.h"
#include "document/sketch_facts.h"
#include "document/undo.h"
#include "sheet_metal/new_sheet_features.h"
#include "ui/part/feature_commit.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

constexpr std::string_view kJogReason =
    "select a sketch with one line across a flat panel of the sheet, or run Jog from inside that sketch";

using Pick = SheetMetalPickKind;

// While the flat pattern is shown the folded commands refuse; true when this one did.
bool refused_on_flat_pattern(PartContext state, std::string_view title) {
    if (!flat_pattern_shown(state.session)) return false;
    state.status_text = fmt::format("{}: {}", title, kFoldedPartReason);
    return true;
}

bool has_sheet_body(const DocumentSession& state) { return !state.part.sheet_bodies.empty(); }

std::optional<SketchId> tree_sketch(ConstPartContext state) {
    const auto& key = part_live_tab(state.session.wings).tree.current_key;
    if (!key || key->kind != TreeKeyKind::Sketch) return std::nullopt;
    return SketchId(key->id);
}

std::optional<SketchId> first_selected_sketch(const DocumentSession& state) {
    for (const SelectionItem& item : state.selection)
        if (item.kind == SelectionKind::Sketch) return SketchId(item.id);
    return std::nullopt;
}

// The selected sketch, then the tree's, that holds a bend line.
std::optional<SketchId> selected_bend_sketch(ConstPartContext state) {
    for (const auto& candidate : {first_selected_sketch(state.session), tree_sketch(state)})
        if (candidate && is_bend_sketch(state.session.part, *candidate)) return candidate;
    return std::nullopt;
}

// A command that now waits for its pick: nothing stays selected or hovered to be taken for it.
void wait_for_pick(PartContext state) {
    part_live_tab(state.session.wings).tree.scroll_to_key.reset();
    state.session.selection.clear();
    state.session.hovered.reset();
    state.session.last_face_pick.reset();
}

// Miter Flange or Hem found no edge of theirs in the selection: they wait for its pick instead.
void wait_for_edge(PartContext state, Pick pick, std::string_view prompt) {
    state.part_mode.panel_edit.edge_flange_waiting = false;
    state.part_mode.panel_edit.pending_sheet_metal = pick;
    wait_for_pick(state);
    state.status_text = prompt;
}

void end_waiting(PartContext state) {
    state.part_mode.panel_edit.pending_sheet_metal.reset();
    state.part_mode.panel_edit.edge_flange_waiting = false;
}

void open_page(PartContext state, FeatureDef def, std::string_view prefix, std::string status) {
    end_waiting(state);
    open_feature_page(state, NewFeaturePage{.definition = std::move(def),
                                            .name = next_feature_name(state.session.part, prefix),
                                            .box = std::nullopt,
                                            .origin = std::nullopt});
    state.status_text = std::move(status);
}

void open_miter_flange(PartContext state, std::vector<GeometryRef> edges) {
    open_page(state, new_miter_flange(state.session.part, std::move(edges)), "MiterFlange",
              "Miter Flange: add connected edges, set length and angle, then accept");
}

void open_hem(PartContext state, GeometryRef edge) {
    open_page(state, new_hem(std::move(edge)), "Hem", "Hem: pick the type and size, then accept");
}

// Jog or Sketched Bend run from inside a sketch: the page opens on that sketch once it is left,
// when it holds one bend line and the part has a sheet body; otherwise the status line says why.
void open_on_active_sketch(AppState& state, std::string_view title, std::string_view not_a_bend_line,
                           void (*open)(PartContext, const SketchId&)) {
    const SketchId sketch = *state.active_session().active_sketch;
    if (!has_sheet_body(state.active_session())) {
        // The words of the command's availability, which answers first from the menus.
        state.status_text = fmt::format("{}: {}", title, kNoSheetInSketchReason);
    } else if (is_bend_sketch(state.active_session().part, sketch)) {
        exit_sketch(state);
        if (!part_live_tab(state.active_session().wings).draft() &&
            !part_live_tab(state.active_session().wings).open_edit())
            open(PartContext{state}, sketch);
    } else {
        state.status_text = fmt::format("{}: {}", title, not_a_bend_line);
    }
}

}  // namespace

void open_edge_flange(PartContext state, GeometryRef edge) {
    open_page(state, new_edge_flange(state.session.part, std::move(edge)), "EdgeFlange",
              "Edge Flange: drag the arrow or set length and angle, then accept");
}

std::optional<GeometryRef> selected_sheet_edge(const DocumentSession& state) {
    for (const SelectionItem& item : state.selection)
        if (auto ref = straight_sheet_edge(state.part, state.rebuild_result().feature_results, model_pick(item)))
            return ref;
    return std::nullopt;
}

std::vector<GeometryRef> selected_sheet_edges(const DocumentSession& state) {
    return straight_sheet_edges(state.part, state.rebuild_result().feature_results, model_picks(state.selection));
}

bool continue_pending_sheet_metal_command(PartContext state) {
    const auto pending = state.part_mode.panel_edit.pending_sheet_metal;
    if (!pending) return false;
    switch (*pending) {
        case Pick::SketchedBend: {
            const auto sketch = tree_sketch(state);
            if (!sketch) {
                state.status_text = "Sketched Bend: select a sketch containing one bend line";
                return false;
            }
            if (!state.session.part.sketches.contains(*sketch) || !has_sheet_body(state.session) ||
                !is_bend_sketch(state.session.part, *sketch)) {
                state.status_text = "Sketched Bend: select a sketch containing one bend line on a sheet body";
                return false;
            }
            begin_sketched_bend_side(state, *sketch);
            return true;
        }
        case Pick::Jog: {
            const auto sketch = has_sheet_body(state.session) ? selected_bend_sketch(state) : std::nullopt;
            if (!sketch) {
                state.status_text = fmt::format("Jog: {}", kJogReason);
                return false;
            }
            begin_jog_feature(state, *sketch);
            return true;
        }
        case Pick::MiterFlange:
        case Pick::Hem: {
            std::vector<GeometryRef> edges = selected_sheet_edges(state.session);
            const bool hem = *pending == Pick::Hem;
            if (edges.empty()) {
                state.status_text = hem ? "Hem: select a straight boundary edge on the sheet body"
                                        : "Miter Flange: select one or more connected straight boundary edges";
                return false;
            }
            if (hem) open_hem(state, std::move(edges.front()));
            else open_miter_flange(state, std::move(edges));
            return true;
        }
    }
    return false;
}

bool begin_edge_flange_feature(PartContext state) {
    if (!state.part_mode.panel_edit.edge_flange_waiting) return false;
    auto edge = selected_sheet_edge(state.session);
    if (!edge) {
        state.status_text = "Edge Flange: select a straight boundary edge on the sheet body";
        return false;
    }
    open_edge_flange(state, std::move(*edge));
    return true;
}

bool resume_sheet_metal_pick(PartContext state) {
    if (state.part_mode.panel_edit.edge_flange_waiting) return begin_edge_flange_feature(state);
    return continue_pending_sheet_metal_command(state);
}

void cmd_begin_base_flange(AppState& state) {
    if (in_sketch_mode(state) && state.active_session().active_sketch) {
        const SketchId sketch = *state.active_session().active_sketch;
        const auto found = state.active_session().part.sketches.find(sketch);
        if (found == state.active_session().part.sketches.end() || !open_flange_profile(found->second.sketch)) {
            state.status_text = "Base Flange: sketch a closed profile, or one open chain of lines and arcs";
            return;
        }
        exit_sketch(state);
        if (!part_live_tab(state.active_session().wings).draft() &&
            state.active_session().part.sketches.contains(sketch))
            base_flange_prompt(PartContext{state}, sketch);
        return;
    }
    // A plane or face selected since the tree's sketch was clicked is where the new profile goes:
    // the tree's sketch is a candidate only while nothing else is selected.
    const bool other_pick = std::ranges::any_of(
        state.active_session().selection, [](const SelectionItem& item) { return item.kind != SelectionKind::Sketch; });
    const std::optional<SketchId> from_tree = other_pick ? std::nullopt : tree_sketch(ConstPartContext{state});
    for (const auto& candidate : {first_selected_sketch(state.active_session()), from_tree}) {
        if (!candidate) continue;
        const auto found = state.active_session().part.sketches.find(*candidate);
        if (found != state.active_session().part.sketches.end() && open_flange_profile(found->second.sketch)) {
            base_flange_prompt(PartContext{state}, *candidate);
            return;
        }
    }
    begin_extrude_feature(state, ProfileCommandKind::BaseFlange);
}

void base_flange_prompt(PartContext state, const SketchId& sketch) {
    const auto found = state.session.part.sketches.find(sketch);
    if (found == state.session.part.sketches.end()) return;
    const auto profile = open_flange_profile(found->second.sketch);
    const bool open_chain = profile && profile->has_value();
    open_page(state, new_base_flange(sketch, open_chain), "BaseFlange",
              open_chain ? "Base Flange: open profile; set the depth, thickness side and sheet parameters, then accept"
                         : "Base Flange: set the sheet parameters, then accept");
}

void cmd_begin_edge_flange(PartContext state) {
    if (refused_on_flat_pattern(state, "Edge Flange")) return;
    state.part_mode.panel_edit.pending_sheet_metal.reset();
    if (auto edge = selected_sheet_edge(state.session)) {
        open_edge_flange(state, std::move(*edge));
        return;
    }
    state.part_mode.panel_edit.edge_flange_waiting = true;
    wait_for_pick(state);
    state.status_text = "Edge Flange: select a linear edge on the sheet body";
}

void cmd_begin_miter_flange(PartContext state) {
    if (refused_on_flat_pattern(state, "Miter Flange")) return;
    std::vector<GeometryRef> edges = selected_sheet_edges(state.session);
    if (!edges.empty()) {
        open_miter_flange(state, std::move(edges));
        return;
    }
    wait_for_edge(state, Pick::MiterFlange, "Miter Flange: select one or more linear edges on a sheet body");
}

void cmd_begin_hem(PartContext state) {
    if (refused_on_flat_pattern(state, "Hem")) return;
    if (auto edge = selected_sheet_edge(state.session)) {
        open_hem(state, std::move(*edge));
        return;
    }
    wait_for_edge(state, Pick::Hem, "Hem: select a straight boundary edge on the sheet body");
}

void cmd_begin_jog(AppState& state) {
    if (refused_on_flat_pattern(PartContext{state}, "Jog")) return;
    state.active_session().part_mode->panel_edit.edge_flange_waiting = false;
    if (in_sketch_mode(state) && state.active_session().active_sketch) {
        open_on_active_sketch(state, "Jog", "sketch one line across a flat panel of the sheet, then run Jog",
                              begin_jog_feature);
        return;
    }
    const auto sketch =
        has_sheet_body(state.active_session()) ? selected_bend_sketch(ConstPartContext{state}) : std::nullopt;
    if (!sketch) {
        state.active_session().part_mode->panel_edit.pending_sheet_metal = Pick::Jog;
        part_live_tab(state.active_session().wings).tree.scroll_to_key.reset();
        state.status_text = fmt::format("Jog: {}", kJogReason);
        return;
    }
    begin_jog_feature(PartContext{state}, *sketch);
}

void cmd_begin_sketched_bend(AppState& state) {
    if (refused_on_flat_pattern(PartContext{state}, "Sketched Bend")) return;
    if (in_sketch_mode(state) && state.active_session().active_sketch) {
        open_on_active_sketch(state, "Sketched Bend", "sketch one bend line across the sheet, then run Sketched Bend",
                              begin_sketched_bend_side);
        return;
    }
    if (const auto sketch = tree_sketch(ConstPartContext{state});
        sketch && has_sheet_body(state.active_session()) && state.active_session().part.sketches.contains(*sketch)) {
        begin_sketched_bend_side(PartContext{state}, *sketch);
        return;
    }
    state.active_session().part_mode->panel_edit.edge_flange_waiting = false;
    state.active_session().part_mode->panel_edit.pending_sheet_metal = Pick::SketchedBend;
    part_live_tab(state.active_session().wings).tree.scroll_to_key.reset();
    state.status_text = "Sketched Bend: select a sketch with a bend line on a sheet body face";
}

void begin_jog_feature(PartContext state, const SketchId& sketch) {
    open_page(state, new_sketched_jog(state.session.part, sketch), "Jog",
              "Jog: click the sheet on the side that stays fixed, set the offset, then accept");
}

void begin_sketched_bend_side(PartContext state, const SketchId& sketch) {
    open_page(state, new_sketched_bend(sketch), "SketchedBend",
              "Sketched Bend: click the sheet on the side that stays fixed, set the angle, then accept");
}

}  // namespace cad::ui
