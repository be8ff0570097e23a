/*
 * Starts the sheet-metal commands from the selection, the tree's current sketch or the sketch
 * being edited, and opens the page of a new feature once a usable pick is there. A command that
 * finds none leaves a mark in panel_edit: edge_flange_waiting for Edge Flange, pending_sheet_metal
 * for Miter Flange, Hem, Jog and Sketched Bend. resume_sheet_metal_pick later reads the mark,
 * looks at the picks again and either opens the page or prompts once more. New pages go through
 * open_page, which clears both marks. Base Flange sets no mark here and hands over to the profile
 * command instead.
 */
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
bool refused_on_flat_pattern(PartContext context, std::string_view title) {
    if (!flat_pattern_shown(context.session)) return false;
    context.status_text = fmt::format("{}: {}", title, kFoldedPartReason);
    return true;
}

bool has_sheet_body(const DocumentSession& session) { return !session.part.sheet_bodies.empty(); }

// The id comes straight from the tree's current key and is not checked against the part's
// sketches; the Base Flange and Sketched Bend paths look it up themselves.
std::optional<SketchId> tree_sketch(ConstPartContext context) {
    const auto& key = part_live_tab(context.session.wings).tree.current_key;
    if (!key || key->kind != TreeKeyKind::Sketch) return std::nullopt;
    return SketchId(key->id);
}

std::optional<SketchId> first_selected_sketch(const DocumentSession& session) {
    for (const SelectionItem& item : session.selection)
        if (item.kind == SelectionKind::Sketch) return SketchId(item.id);
    return std::nullopt;
}

// The selected sketch, then the tree's, that holds a bend line.
std::optional<SketchId> selected_bend_sketch(ConstPartContext context) {
    // Only the first selected sketch is tried. With A and B selected and no bend line in A, the
    // tree's sketch is tested next, not B.
    for (const auto& candidate : {first_selected_sketch(context.session), tree_sketch(context)})
        if (candidate && is_bend_sketch(context.session.part, *candidate)) return candidate;
    return std::nullopt;
}

// A command that now waits for its pick: nothing stays selected or hovered to be taken for it.
void wait_for_pick(PartContext context) {
    part_live_tab(context.session.wings).tree.scroll_to_key.reset();
    context.session.selection.clear();
    context.session.hovered.reset();
    context.session.last_face_pick.reset();
}

// Miter Flange or Hem found no edge of theirs in the selection: they wait for its pick instead.
void wait_for_edge(PartContext context, Pick pick, std::string_view prompt) {
    // The two marks exclude each other: resume_sheet_metal_pick tests this one first, so left set
    // it would send the next pick to Edge Flange.
    context.part_mode.panel_edit.edge_flange_waiting = false;
    context.part_mode.panel_edit.pending_sheet_metal = pick;
    wait_for_pick(context);
    context.status_text = prompt;
}

void end_waiting(PartContext context) {
    context.part_mode.panel_edit.pending_sheet_metal.reset();
    context.part_mode.panel_edit.edge_flange_waiting = false;
}

void open_page(PartContext context, FeatureDef def, std::string_view prefix, std::string status) {
    // Without this the mark would outlive the opened page, and the next resumed pick would try to
    // start the command again.
    end_waiting(context);
    open_feature_page(context, NewFeaturePage{.definition = std::move(def),
                                              .name = next_feature_name(context.session.part, prefix),
                                              .box = std::nullopt,
                                              .origin = std::nullopt});
    // Set last, so that this prompt stands over any text written while the page was opening.
    context.status_text = std::move(status);
}

void open_miter_flange(PartContext context, std::vector<GeometryRef> edges) {
    open_page(context, new_miter_flange(context.session.part, std::move(edges)), "MiterFlange",
              "Miter Flange: add connected edges, set length and angle, then accept");
}

void open_hem(PartContext context, GeometryRef edge) {
    open_page(context, new_hem(std::move(edge)), "Hem", "Hem: pick the type and size, then accept");
}

// Jog or Sketched Bend run from inside a sketch: the page opens on that sketch once it is left,
// when it holds one bend line and the part has a sheet body; otherwise the status line says why.
void open_on_active_sketch(AppState& app, std::string_view title, std::string_view not_a_bend_line,
                           void (*open)(PartContext, const SketchId&)) {
    // Copied, because the id is still needed after exit_sketch has ended the active sketch.
    // active_sketch must hold a value; both callers test it before coming here.
    const SketchId sketch = *app.active_session().active_sketch;
    if (!has_sheet_body(app.active_session())) {
        // The words of the command's availability, which answers first from the menus.
        app.status_text = fmt::format("{}: {}", title, kNoSheetInSketchReason);
    } else if (is_bend_sketch(app.active_session().part, sketch)) {
        // Reached only after both tests have passed, so a refused command leaves the user inside
        // the sketch.
        exit_sketch(app);
        // A draft or an edit that is open once the sketch is left keeps its place, and no new page
        // is started over it.
        if (!part_live_tab(app.active_session().wings).draft() &&
            !part_live_tab(app.active_session().wings).open_edit())
            open(PartContext{app}, sketch);
    } else {
        app.status_text = fmt::format("{}: {}", title, not_a_bend_line);
    }
}

}  // namespace

void open_edge_flange(PartContext context, GeometryRef edge) {
    open_page(context, new_edge_flange(context.session.part, std::move(edge)), "EdgeFlange",
              "Edge Flange: drag the arrow or set length and angle, then accept");
}

std::optional<GeometryRef> selected_sheet_edge(const DocumentSession& session) {
    // The first item that resolves to a straight sheet edge wins and the rest are passed over: a
    // face followed by two such edges gives the first edge.
    for (const SelectionItem& item : session.selection)
        if (auto ref = straight_sheet_edge(session.part, session.rebuild_result().feature_results, model_pick(item)))
            return ref;
    return std::nullopt;
}

std::vector<GeometryRef> selected_sheet_edges(const DocumentSession& session) {
    return straight_sheet_edges(session.part, session.rebuild_result().feature_results, model_picks(session.selection));
}

// False means that no page was opened: either nothing was waiting, or the pick did not fit. In the
// second case the mark stays set, so another pick can be tried.
bool continue_pending_sheet_metal_command(PartContext context) {
    // A copy, since open_page resets the stored mark while this function is still running.
    const auto pending = context.part_mode.panel_edit.pending_sheet_metal;
    if (!pending) return false;
    switch (*pending) {
        case Pick::SketchedBend: {
            // Sketched Bend looks only at the tree's current sketch, whereas Jog below also takes
            // one from the selection.
            const auto sketch = tree_sketch(context);
            if (!sketch) {
                context.status_text = "Sketched Bend: select a sketch containing one bend line";
                return false;
            }
            // The lookup stands first, so is_bend_sketch is asked only about a sketch the part
            // still holds.
            if (!context.session.part.sketches.contains(*sketch) || !has_sheet_body(context.session) ||
                !is_bend_sketch(context.session.part, *sketch)) {
                context.status_text = "Sketched Bend: select a sketch containing one bend line on a sheet body";
                return false;
            }
            begin_sketched_bend_side(context, *sketch);
            return true;
        }
        case Pick::Jog: {
            // Without a sheet body no sketch is looked for, and the same prompt covers both cases.
            const auto sketch = has_sheet_body(context.session) ? selected_bend_sketch(context) : std::nullopt;
            if (!sketch) {
                context.status_text = fmt::format("Jog: {}", kJogReason);
                return false;
            }
            begin_jog_feature(context, *sketch);
            return true;
        }
        case Pick::MiterFlange:
        case Pick::Hem: {
            std::vector<GeometryRef> edges = selected_sheet_edges(context.session);
            const bool hem = *pending == Pick::Hem;
            // Also guards the front() call below, which needs at least one edge.
            if (edges.empty()) {
                context.status_text = hem ? "Hem: select a straight boundary edge on the sheet body"
                                          : "Miter Flange: select one or more connected straight boundary edges";
                return false;
            }
            // A hem is made on one edge and a miter flange on the whole list: with three edges
            // selected, Hem takes the first and Miter Flange takes all three.
            if (hem) open_hem(context, std::move(edges.front()));
            else open_miter_flange(context, std::move(edges));
            return true;
        }
    }
    // Each case above returns, so this is reached only by a value outside the listed kinds.
    return false;
}

bool begin_edge_flange_feature(PartContext context) {
    // Does nothing unless Edge Flange is waiting. When the pick does not fit, the mark is kept and
    // only the prompt changes.
    if (!context.part_mode.panel_edit.edge_flange_waiting) return false;
    auto edge = selected_sheet_edge(context.session);
    if (!edge) {
        context.status_text = "Edge Flange: select a straight boundary edge on the sheet body";
        return false;
    }
    open_edge_flange(context, std::move(*edge));
    return true;
}

bool resume_sheet_metal_pick(PartContext context) {
    // The commands here keep at most one of the marks set, so the order matters only if that rule
    // is broken.
    if (context.part_mode.panel_edit.edge_flange_waiting) return begin_edge_flange_feature(context);
    return continue_pending_sheet_metal_command(context);
}

void cmd_begin_base_flange(AppState& app) {
    if (in_sketch_mode(app) && app.active_session().active_sketch) {
        const SketchId sketch = *app.active_session().active_sketch;
        const auto found = app.active_session().part.sketches.find(sketch);
        // Tested before the sketch is left, so an unusable profile can be corrected on the spot.
        if (found == app.active_session().part.sketches.end() || !open_flange_profile(found->second.sketch)) {
            app.status_text = "Base Flange: sketch a closed profile, or one open chain of lines and arcs";
            return;
        }
        exit_sketch(app);
        // The sketch is looked up again by id, because the iterator found above must not be relied
        // on after exit_sketch. A draft that is open by now also stops the prompt.
        if (!part_live_tab(app.active_session().wings).draft() && app.active_session().part.sketches.contains(sketch))
            base_flange_prompt(PartContext{app}, sketch);
        return;
    }
    // A plane or face selected since the tree's sketch was clicked is where the new profile goes:
    // the tree's sketch is a candidate only while nothing else is selected.
    const bool other_pick = std::ranges::any_of(
        app.active_session().selection, [](const SelectionItem& item) { return item.kind != SelectionKind::Sketch; });
    // For example, with a plane selected and a sketch current in the tree, both candidates are
    // empty and the loop falls through to the profile command.
    const std::optional<SketchId> from_tree = other_pick ? std::nullopt : tree_sketch(ConstPartContext{app});
    // The selected sketch goes before the tree's. One that is gone or has no usable profile is
    // passed over rather than refused, so the other still gets its turn.
    for (const auto& candidate : {first_selected_sketch(app.active_session()), from_tree}) {
        if (!candidate) continue;
        const auto found = app.active_session().part.sketches.find(*candidate);
        if (found != app.active_session().part.sketches.end() && open_flange_profile(found->second.sketch)) {
            base_flange_prompt(PartContext{app}, *candidate);
            return;
        }
    }
    begin_extrude_feature(app, ProfileCommandKind::BaseFlange);
}

void base_flange_prompt(PartContext context, const SketchId& sketch) {
    const auto found = context.session.part.sketches.find(sketch);
    // A sketch that is no longer in the part opens no page and leaves the status line as it was.
    if (found == context.session.part.sketches.end()) return;
    const auto profile = open_flange_profile(found->second.sketch);
    // The result has two layers: an empty outer one means no usable profile, a filled outer one
    // with nothing inside means a closed profile, and an inner value means an open chain.
    // cmd_begin_base_flange tests the outer layer before it calls this.
    const bool open_chain = profile && profile->has_value();
    open_page(context, new_base_flange(sketch, open_chain), "BaseFlange",
              open_chain ? "Base Flange: open profile; set the depth, thickness side and sheet parameters, then accept"
                         : "Base Flange: set the sheet parameters, then accept");
}

void cmd_begin_edge_flange(PartContext context) {
    if (refused_on_flat_pattern(context, "Edge Flange")) return;
    // Drops another command's wait before this one begins. A refusal on the flat pattern returns
    // earlier and leaves any wait untouched.
    context.part_mode.panel_edit.pending_sheet_metal.reset();
    if (auto edge = selected_sheet_edge(context.session)) {
        open_edge_flange(context, std::move(*edge));
        return;
    }
    context.part_mode.panel_edit.edge_flange_waiting = true;
    // Clears the selection, so that only something picked from now on can answer the prompt.
    wait_for_pick(context);
    context.status_text = "Edge Flange: select a linear edge on the sheet body";
}

void cmd_begin_miter_flange(PartContext context) {
    if (refused_on_flat_pattern(context, "Miter Flange")) return;
    // Takes every straight sheet edge in the selection, where Edge Flange and Hem stop at the
    // first.
    std::vector<GeometryRef> edges = selected_sheet_edges(context.session);
    if (!edges.empty()) {
        open_miter_flange(context, std::move(edges));
        return;
    }
    wait_for_edge(context, Pick::MiterFlange, "Miter Flange: select one or more linear edges on a sheet body");
}

void cmd_begin_hem(PartContext context) {
    if (refused_on_flat_pattern(context, "Hem")) return;
    if (auto edge = selected_sheet_edge(context.session)) {
        open_hem(context, std::move(*edge));
        return;
    }
    wait_for_edge(context, Pick::Hem, "Hem: select a straight boundary edge on the sheet body");
}

void cmd_begin_jog(AppState& app) {
    if (refused_on_flat_pattern(PartContext{app}, "Jog")) return;
    // Done ahead of the sketch branch, so Edge Flange stops waiting even when Jog is then refused
    // inside a sketch.
    app.active_session().part_mode->panel_edit.edge_flange_waiting = false;
    if (in_sketch_mode(app) && app.active_session().active_sketch) {
        open_on_active_sketch(app, "Jog", "sketch one line across a flat panel of the sheet, then run Jog",
                              begin_jog_feature);
        return;
    }
    const auto sketch =
        has_sheet_body(app.active_session()) ? selected_bend_sketch(ConstPartContext{app}) : std::nullopt;
    if (!sketch) {
        // Unlike wait_for_edge, this keeps the selection as it is and sets only the mark that
        // continue_pending_sheet_metal_command reads.
        app.active_session().part_mode->panel_edit.pending_sheet_metal = Pick::Jog;
        part_live_tab(app.active_session().wings).tree.scroll_to_key.reset();
        app.status_text = fmt::format("Jog: {}", kJogReason);
        return;
    }
    begin_jog_feature(PartContext{app}, *sketch);
}

void cmd_begin_sketched_bend(AppState& app) {
    if (refused_on_flat_pattern(PartContext{app}, "Sketched Bend")) return;
    if (in_sketch_mode(app) && app.active_session().active_sketch) {
        open_on_active_sketch(app, "Sketched Bend", "sketch one bend line across the sheet, then run Sketched Bend",
                              begin_sketched_bend_side);
        return;
    }
    // The tree's key may name a sketch the part does not hold, so it is looked up before the page
    // opens on it.
    if (const auto sketch = tree_sketch(ConstPartContext{app});
        sketch && has_sheet_body(app.active_session()) && app.active_session().part.sketches.contains(*sketch)) {
        begin_sketched_bend_side(PartContext{app}, *sketch);
        return;
    }
    // Clears the Edge Flange mark, which would otherwise be served first when the next pick
    // arrives.
    app.active_session().part_mode->panel_edit.edge_flange_waiting = false;
    app.active_session().part_mode->panel_edit.pending_sheet_metal = Pick::SketchedBend;
    part_live_tab(app.active_session().wings).tree.scroll_to_key.reset();
    app.status_text = "Sketched Bend: select a sketch with a bend line on a sheet body face";
}

// Shares its signature with begin_sketched_bend_side, since open_on_active_sketch takes either of
// them as its open argument.
void begin_jog_feature(PartContext context, const SketchId& sketch) {
    open_page(context, new_sketched_jog(context.session.part, sketch), "Jog",
              "Jog: click the sheet on the side that stays fixed, set the offset, then accept");
}

// Reached from the command, from a resumed pick and from inside a sketch; open_page ends the wait
// in each case, so callers need not clear the marks.
void begin_sketched_bend_side(PartContext context, const SketchId& sketch) {
    open_page(context, new_sketched_bend(sketch), "SketchedBend",
              "Sketched Bend: click the sheet on the side that stays fixed, set the angle, then accept");
}

}  // namespace cad::ui
