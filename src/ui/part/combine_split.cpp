/*
 * Lets the user combine or split bodies and turns each accepted request into a feature. Each frame
 * the window takes the body list of the last rebuild, the pane edits the choices kept in the tab
 * state and writes finished requests into the answers, and the answers are then checked against
 * the rebuilt bodies before a feature is added. The body list is a copy that stays fixed while the
 * pane loops over it. A refused split is stored with the choices it was refused for, which is how
 * the next frame knows whether the refusal still applies.
 */
#include "ui/part/combine_split.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "document/bodies.h"
#include "document/history.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/panels.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_rows.h"
#include "ui/part/part_tab_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

struct OpButton {
    CombineOp op;
    int icon;
    std::string_view label;
};
// The order here is the order on screen. Selection compares `op`, not the index, so moving an
// entry moves only its button.
constexpr std::array<OpButton, 3> kOpButtons{
    {{CombineOp::Add, 48, "Add"}, {CombineOp::Subtract, 49, "Subtract"}, {CombineOp::Intersect, 50, "Intersect"}}};

// Indexed by `SplitPaneState::plane`, so the order must stay that of the stored plane numbers.
constexpr std::array<std::string_view, 3> kPlaneLabels{"XY", "YZ", "XZ"};
constexpr int kSplitIcon = 51;
constexpr float kCombineSplitWidth = 380.0f;
// The result points into `bodies` and lasts only as long as that vector is unchanged. It is null
// both for no id and for an id that is not in the list.
const BodyChoice* find_body(const std::vector<BodyChoice>& bodies, const std::optional<BodyId>& id) {
    if (!id) return nullptr;
    const auto it = std::find_if(bodies.begin(), bodies.end(), [&](const BodyChoice& b) { return b.id == *id; });
    return it == bodies.end() ? nullptr : &*it;
}

void combine_body_rows(UiContext& ctx, const std::vector<BodyChoice>& bodies) {
    label(ctx, "Bodies:");
    for (const BodyChoice& body : bodies) weak_text(ctx, combine_body_row_text(body));
}

void combine_options(UiContext& ctx, CombinePaneState& combine) {
    for (std::size_t i = 0; i < kOpButtons.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const OpButton& b = kOpButtons[i];
        const bool selected = combine.op == b.op;
        if (atlas_icon_button(ctx, b.icon, b.label, selected).clicked && !selected) combine.op = b.op;
    }
    // Drawn after the buttons, so a click changes the hint in the same frame.
    weak_text(ctx, combine_op_hint(combine.op));
}

void combine_section(UiContext& ctx, const std::vector<BodyChoice>& bodies, CombinePaneState& combine,
                     CombineSplitAnswers& answers) {
    label(ctx, "Combine bodies", kHeadingStyle);
    combine_options(ctx, combine);
    // The choices outlive rebuilds while `bodies` is read anew each frame, so they are matched to
    // it before the lists and the request use them.
    prune_combine_state(combine, bodies);

    label(ctx, "Target body:");
    ImGui::PushID("combine-target");
    for (const BodyChoice& body : bodies) {
        // Scoped by body id because two bodies may share a name, which would give their rows the
        // same widget id. The outer scope keeps this list apart from the tool list, which shows
        // the same bodies.
        ImGui::PushID(body.id.to_string().c_str());
        const bool is_target = combine.target == body.id;
        if (menu_radio(ctx, body.name, is_target)) choose_combine_target(combine, body.id);
        ImGui::PopID();
    }
    ImGui::PopID();

    label(ctx, "Tool bodies (removed after the operation):");
    ImGui::PushID("combine-tools");
    for (const BodyChoice& body : bodies) {
        ImGui::PushID(body.id.to_string().c_str());
        // The target is no tool of its own combine: its box stays empty and cannot be ticked.
        const bool is_target = combine.target == body.id;
        // A local copy for the checkbox to flip; the stored tool list changes only through
        // `set_combine_tool`.
        bool ticked = !is_target && std::ranges::find(combine.tools, body.id) != combine.tools.end();
        if (checkbox(ctx, body.name, ticked, !is_target).changed) set_combine_tool(combine, body.id, ticked);
        ImGui::PopID();
    }
    ImGui::PopID();

    // Built after both lists, so it includes a target or tool chosen in this frame. While it is
    // empty the button is unavailable.
    const std::optional<CombineRequest> request = combine_request_of(combine);
    if (button(ctx, "Combine", request.has_value()).clicked && request) answers.combine = *request;
}

void split_section(UiContext& ctx, const std::vector<BodyChoice>& bodies, UnitSystem units, SplitPaneState& split,
                   CombineSplitAnswers& answers, const std::string* refused) {
    label(ctx, "Split body by plane", kHeadingStyle);
    const BodyChoice* target = find_body(bodies, split.target);
    // A chosen body that is no longer in the list is forgotten here, before the request is built
    // from the choices further down.
    if (!target) split.target.reset();

    // split_body_target
    if (labelled_combo_begin(ctx, "Body", "split-body-target", target ? target->name : std::string())) {
        for (const BodyChoice& body : bodies) {
            ImGui::PushID(body.id.to_string().c_str());
            if (selectable(ctx, body.name, split.target == body.id).clicked) split.target = body.id;
            ImGui::PopID();
        }
        combo_end();
    }

    // split_plane_row
    label(ctx, "Plane");
    ImGui::PushID("split-plane");
    for (std::uint8_t i = 0; i < kPlaneLabels.size(); ++i) {
        ImGui::SameLine();
        if (menu_radio(ctx, kPlaneLabels[i], split.plane == i)) split.plane = i;
    }
    ImGui::PopID();

    // split_offset_row
    const std::uint64_t mark = ctx.field_refusals().mark();
    pm_signed_length_row(ctx, "Offset", split.offset_mm, units);
    weak_text(ctx,
              "The positive side (along the plane normal) keeps the body's identity; the other side becomes a "
              "new body.");

    // Nothing is split at an offset the field did not take as typed.
    std::optional<std::string> held = pane_fields_hold(ctx, mark);
    // A held field takes precedence over an earlier refusal, so only one reason is given at a
    // time.
    if (!held && refused) held = "Cannot split: " + *refused;
    const std::optional<SplitRequest> request = held ? std::nullopt : split_request_of(split);
    if (!request) ImGui::BeginDisabled();
    const Response r = atlas_icon_button(ctx, kSplitIcon, "Split", false);
    if (!request) ImGui::EndDisabled();
    // Must directly follow the button, since it asks about the last item drawn. The flag is needed
    // because a disabled item otherwise reports no hover, and that is when the reason matters.
    if (held && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(*held);
    // Gives the button's accessibility node the same state and reason as the screen; the node is
    // looked up only while access is active.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        n->disabled = !request;
        if (held) n->description = *held;
    }
    if (r.clicked && request) answers.split = *request;
    if (refused) {
        const Color32 c = ctx.style().visuals.error_fg_color;
        // ImGui takes channels from 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2.
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f));
        wrapped_label(ctx, "Cannot split: " + *refused);
        ImGui::PopStyleColor();
    }
}

void add_named_feature(PartContext context, FeatureDef def, std::string_view prefix) {
    add_feature(context, std::move(def), next_feature_name(context.session.part, prefix));
}

}  // namespace

std::string_view combine_op_hint(CombineOp op) {
    switch (op) {
        case CombineOp::Add: return "Unite the target with every tool body.";
        case CombineOp::Subtract: return "Remove the tool bodies' material from the target.";
        case CombineOp::Intersect: return "Keep only material common to target and tools.";
    }
    // Reached only by a value outside the three operations. With no `default`, a compiler can warn
    // when an operation is added but not handled.
    return {};
}

std::vector<BodyChoice> combine_body_choices(const DocumentSession& session) {
    return combine_body_choices(session.part, session.rebuild_result().bodies);
}

void combine_split_pane(UiContext& ctx, const std::vector<BodyChoice>& bodies, UnitSystem units,
                        CombinePaneState& combine, SplitPaneState& split, CombineSplitAnswers& answers,
                        const std::string* split_refused) {
    combine_body_rows(ctx, bodies);
    spaced_separator();
    combine_section(ctx, bodies, combine, answers);
    spaced_separator();
    split_section(ctx, bodies, units, split, answers, split_refused);
    spaced_separator();
    if (button(ctx, "Close").clicked) answers.close = true;
}

std::optional<std::string> combine_result_problem(PartContext context, const CombineRequest& request) {
    return combine_result_problem(context.kernel(), context.session.rebuild_result().bodies, request);
}

// The two requests are handled independently, the combine first. A refusal does not cancel a close
// that the pane or the other request asked for.
void apply_combine_split_answers(AppState& app, const CombineSplitAnswers& answers) {
    bool close = answers.close;
    if (answers.combine) {
        // Refused here, with its reason, rather than committed as a feature that leaves nothing.
        if (auto problem = combine_result_problem(PartContext{app}, *answers.combine)) {
            app.status_text = "Cannot combine: " + *problem;
        } else {
            add_named_feature(PartContext{app},
                              Combine{.op = answers.combine->op,
                                      .target_body = answers.combine->target,
                                      .tool_bodies = answers.combine->tools},
                              "Combine");
            close = true;
        }
    }
    if (answers.split) {
        // A plane that misses the body would add a Split that fails: refused here, with where the
        // body lies, and nothing is added.
        const SplitPaneState& chosen = part_tab_state(app.active_session()).split_pane;
        if (auto problem = split_result_problem(app.kernel(), app.active_session().rebuild_result().bodies, chosen)) {
            app.status_text = "Cannot split: " + *problem;
            // Keeps a copy of the choices beside the reason. If offset 50 was refused and the user
            // changes it to 40, the copies differ, the window drops the refusal and Split can
            // become available again.
            part_tab_state(app.active_session()).split_refusal = std::pair(chosen, *problem);
        } else {
            add_named_feature(PartContext{app}, SplitBody{.body = answers.split->body, .plane = answers.split->plane},
                              "Split");
            close = true;
        }
    }
    if (close) app.active_session().combine_split_open = false;
}

void combine_split_window(UiContext& ctx, AppState& app) {
    // Read before the pane draws: a text field of the pane that takes Escape keeps the window.
    const bool typing = ImGui::GetIO().WantTextInput;
    const bool escape = ctx.input().key_pressed(Key::Escape);

    const std::vector<BodyChoice> bodies = combine_body_choices(app.active_session());
    CombineSplitAnswers answers;
    bool open = true;
    PartTabState& tab = part_tab_state(app.active_session());
    // A refusal stands while the split it refused is what is chosen.
    if (tab.split_refusal && !(tab.split_refusal->first == tab.split_pane)) tab.split_refusal.reset();
    if (begin_chrome_window(ctx, "Combine / Split", kCombineSplitWidth, open))
        combine_split_pane(ctx, bodies, app.active_session().part.units, tab.combine_pane, tab.split_pane, answers,
                           tab.split_refusal ? &tab.split_refusal->second : nullptr);
    // Called even when the window's contents were not drawn; the answers are then still empty and
    // applying them does nothing.
    end_chrome_window();

    apply_combine_split_answers(app, answers);
    // Comes after the answers are applied, so a request made in the same frame as Escape or the
    // close box is still carried out.
    if (!open || (escape && !typing)) app.active_session().combine_split_open = false;
}

}  // namespace cad::ui
