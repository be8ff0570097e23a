#include "ui/part/combine_split.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "document/bodies.h"
#include "document/history.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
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
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

struct OpButton {
    CombineOp op;
    int icon;
    std::string_view label;
};
constexpr std::array<OpButton, 3> kOpButtons{
    {{CombineOp::Add, 48, "Add"}, {CombineOp::Subtract, 49, "Subtract"}, {CombineOp::Intersect, 50, "Intersect"}}};

constexpr std::array<std::string_view, 3> kPlaneLabels{"XY", "YZ", "XZ"};
constexpr int kSplitIcon = 51;
constexpr float kCombineSplitWidth = 380.0f;
// Below this a combined body holds no material worth keeping (mm³).
constexpr double kEmptyVolumeMm3 = 1e-9;

void erase_all(std::vector<BodyId>& ids, const BodyId& id) { std::erase(ids, id); }

bool contains(const std::vector<BodyId>& ids, const BodyId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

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
    weak_text(ctx, combine_op_hint(combine.op));
}

void combine_section(UiContext& ctx, const std::vector<BodyChoice>& bodies, CombinePaneState& combine,
                     CombineSplitAnswers& answers) {
    label(ctx, "Combine bodies", kHeadingStyle);
    combine_options(ctx, combine);
    prune_combine_state(combine, bodies);

    label(ctx, "Target body:");
    ImGui::PushID("combine-target");
    for (const BodyChoice& body : bodies) {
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
        bool ticked = !is_target && contains(combine.tools, body.id);
        if (checkbox(ctx, body.name, ticked, !is_target).changed) set_combine_tool(combine, body.id, ticked);
        ImGui::PopID();
    }
    ImGui::PopID();

    const std::optional<CombineRequest> request = combine_request_of(combine);
    if (button(ctx, "Combine", request.has_value()).clicked && request) answers.combine = *request;
}

void split_section(UiContext& ctx, const std::vector<BodyChoice>& bodies, UnitSystem units, SplitPaneState& split,
                   CombineSplitAnswers& answers) {
    label(ctx, "Split body by plane", kHeadingStyle);
    const BodyChoice* target = find_body(bodies, split.target);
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
    const std::optional<std::string> held = pane_fields_hold(ctx, mark);
    const std::optional<SplitRequest> request = held ? std::nullopt : split_request_of(split);
    if (!request) ImGui::BeginDisabled();
    const Response r = atlas_icon_button(ctx, kSplitIcon, "Split", false);
    if (!request) ImGui::EndDisabled();
    if (held && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(*held);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        n->disabled = !request;
        if (held) n->description = *held;
    }
    if (r.clicked && request) answers.split = *request;
}

void add_named_feature(PartContext state, FeatureDef def, std::string_view prefix) {
    add_feature(state, std::move(def), next_feature_name(state.session.part, prefix));
}

}  // namespace

std::string combine_body_row_text(const BodyChoice& body) {
    return body.made_by.empty() ? body.name : body.name + "  (" + body.made_by + ")";
}

std::string_view combine_op_hint(CombineOp op) {
    switch (op) {
        case CombineOp::Add: return "Unite the target with every tool body.";
        case CombineOp::Subtract: return "Remove the tool bodies' material from the target.";
        case CombineOp::Intersect: return "Keep only material common to target and tools.";
    }
    return {};
}

void prune_combine_state(CombinePaneState& state, const std::vector<BodyChoice>& bodies) {
    std::unordered_set<BodyId> present;
    for (const BodyChoice& body : bodies) present.insert(body.id);
    if (state.target && !present.contains(*state.target)) state.target.reset();
    std::erase_if(state.tools, [&](const BodyId& id) { return !present.contains(id); });
    if (state.target) erase_all(state.tools, *state.target);
}

void choose_combine_target(CombinePaneState& state, const BodyId& body) {
    state.target = body;
    erase_all(state.tools, body);
}

void set_combine_tool(CombinePaneState& state, const BodyId& body, bool ticked) {
    if (!ticked) {
        erase_all(state.tools, body);
        return;
    }
    if (state.target == body || contains(state.tools, body)) return;
    state.tools.push_back(body);
}

std::optional<CombineRequest> combine_request_of(const CombinePaneState& state) {
    if (!state.target) return std::nullopt;
    CombineRequest request{.op = state.op, .target = *state.target, .tools = {}};
    for (const BodyId& tool : state.tools)
        if (tool != *state.target && !contains(request.tools, tool)) request.tools.push_back(tool);
    if (request.tools.empty()) return std::nullopt;
    return request;
}

std::optional<SplitRequest> split_request_of(const SplitPaneState& state) {
    if (!state.target) return std::nullopt;
    const auto plane = static_cast<RefPlane>(std::min<std::uint8_t>(state.plane, 2));
    PlaneRef base(plane_ref::Reference{plane});
    return SplitRequest{.body = *state.target,
                        .plane = PlaneRef(plane_ref::Offset{Box<PlaneRef>(std::move(base)), state.offset_mm})};
}

std::vector<BodyChoice> combine_body_choices(const DocumentSession& state) {
    const auto& bodies = state.rebuild_result().bodies;
    std::vector<BodyChoice> out;
    out.reserve(bodies.size());
    for (const BodyEntry& entry : bodies) {
        // A body can show up under several entries of one rebuild; it is one choice.
        if (std::any_of(out.begin(), out.end(), [&](const BodyChoice& c) { return c.id == entry.body; })) continue;
        const FeatureNode* owner = find_feature(state.part, FeatureId(entry.body.bytes()));
        out.push_back({entry.body, result_body_name(state.part, bodies, entry.body), owner ? owner->name : ""});
    }
    return out;
}

void combine_split_pane(UiContext& ctx, const std::vector<BodyChoice>& bodies, UnitSystem units,
                        CombinePaneState& combine, SplitPaneState& split, CombineSplitAnswers& answers) {
    combine_body_rows(ctx, bodies);
    spaced_separator();
    combine_section(ctx, bodies, combine, answers);
    spaced_separator();
    split_section(ctx, bodies, units, split, answers);
    spaced_separator();
    if (button(ctx, "Close").clicked) answers.close = true;
}

std::optional<std::string> combine_result_problem(PartContext state, const CombineRequest& request) {
    const auto shape_of = [&](const BodyId& id) -> std::optional<ShapeHandle> {
        const auto& bodies = state.session.rebuild_result().bodies;
        const auto it = std::find_if(bodies.begin(), bodies.end(), [&](const BodyEntry& b) { return b.body == id; });
        if (it == bodies.end()) return std::nullopt;
        return it->shape;
    };
    GeometryKernel& kernel = state.kernel();
    if (kernel.kernel_name() == "null") return std::nullopt;
    const std::optional<ShapeHandle> target = shape_of(request.target);
    if (!target) return "the target body no longer exists";

    BooleanOp op = BooleanOp::Union;
    if (request.op == CombineOp::Subtract) op = BooleanOp::Cut;
    if (request.op == CombineOp::Intersect) op = BooleanOp::Intersect;

    // The running result belongs to this check; the bodies' own shapes are only borrowed.
    OwnedShape current;
    for (const BodyId& tool : request.tools) {
        const std::optional<ShapeHandle> tool_shape = shape_of(tool);
        if (!tool_shape) return "a tool body no longer exists";
        auto result = kernel.boolean(current ? current.get() : *target, *tool_shape, op);
        if (!result) return result.error().to_string();
        current = OwnedShape(kernel, *result);
    }
    if (!current) return std::nullopt;
    const auto solids = kernel.solid_count(current.get());
    const auto mass = kernel.mass_properties(current.get());
    if ((solids && *solids == 0) || (mass && std::abs(mass->volume) < kEmptyVolumeMm3))
        return "the result has no material left";
    return std::nullopt;
}

void apply_combine_split_answers(AppState& state, const CombineSplitAnswers& answers) {
    bool close = answers.close;
    if (answers.combine) {
        // Refused here, with its reason, rather than committed as a feature that leaves nothing.
        if (auto problem = combine_result_problem(PartContext{state}, *answers.combine)) {
            state.status_text = "Cannot combine: " + *problem;
        } else {
            add_named_feature(PartContext{state},
                              Combine{.op = answers.combine->op,
                                      .target_body = answers.combine->target,
                                      .tool_bodies = answers.combine->tools},
                              "Combine");
            close = true;
        }
    }
    if (answers.split) {
        add_named_feature(PartContext{state}, SplitBody{.body = answers.split->body, .plane = answers.split->plane},
                          "Split");
        close = true;
    }
    if (close) state.combine_split_open = false;
}

void combine_split_window(UiContext& ctx, AppState& state) {
    // Read before the pane draws: a text field of the pane that takes Escape keeps the window.
    const bool typing = ImGui::GetIO().WantTextInput;
    const bool escape = ctx.input().key_pressed(Key::Escape);

    const std::vector<BodyChoice> bodies = combine_body_choices(state.active_session());
    CombineSplitAnswers answers;
    bool open = true;
    if (begin_chrome_window(ctx, "Combine / Split", kCombineSplitWidth, open))
        combine_split_pane(ctx, bodies, state.active_session().part.units,
                           part_tab_state(state.active_session()).combine_pane,
                           part_tab_state(state.active_session()).split_pane, answers);
    end_chrome_window();

    apply_combine_split_answers(state, answers);
    if (!open || (escape && !typing)) state.combine_split_open = false;
}

}  // namespace cad::ui
