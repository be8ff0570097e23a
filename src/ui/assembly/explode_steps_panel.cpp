// The exploded view editor and the assembly panel's scroll frame (explode_steps_panel.h).
#include "ui/assembly/explode_steps_panel.h"

#include <imgui.h>

#include <array>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/step_pattern_rows.h"
#include "ui/assembly/assembly_fields.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/context.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

namespace {

constexpr double kDistanceLimit = 1'000'000.0;

// What the step rows asked for this frame, applied once the list is drawn.
struct StepRequests {
    std::optional<std::size_t> move_up;
    std::optional<std::size_t> move_down;
    std::optional<std::size_t> remove;
};

bool done_button(UiContext& ctx) {
    const Color32 green = sketch_status_color(1, ctx.dark_mode());
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(green));
    const bool clicked = button_with_hover(ctx, "Done", true, "Done").clicked;
    ImGui::PopStyleColor();
    return clicked;
}

StepRequests step_rows(UiContext& ctx, DocumentSession& session) {
    StepRequests requests;
    const std::vector<ExplodeStepRow> rows = explode_step_summaries(session.assembly(), session.part.units);
    if (rows.empty()) weak_label(ctx, "No explode steps yet. Add one below.");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        label(ctx, rows[i].label, kHeadingStyle);
        label(ctx, rows[i].components);
        if (button(ctx, "Move up", i > 0).clicked) requests.move_up = i;
        ImGui::SameLine();
        if (button(ctx, "Move down", i + 1 < rows.size()).clicked) requests.move_down = i;
        ImGui::SameLine();
        if (button(ctx, "Delete").clicked) requests.remove = i;
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        ImGui::PopID();
    }
    return requests;
}

void apply_step_requests(AssemblyContext context, const StepRequests& requests) {
    if (requests.move_up) reorder_explode_steps(context.session, *requests.move_up, *requests.move_up - 1);
    if (requests.move_down) reorder_explode_steps(context.session, *requests.move_down, *requests.move_down + 1);
    if (requests.remove) delete_explode_step(context, *requests.remove);
}

void new_step_form(UiContext& ctx, AssemblyContext context) {
    ExplodeStepEditor& form = assembly_tab_state(context.session).assembly_windows_state.explode_editor;
    label(ctx, "New Step");
    label(ctx, "Components:");
    if (context.session.assembly().components.empty()) weak_label(ctx, "No components in this assembly.");
    for (const ComponentInstance& component : context.session.assembly().components) {
        ImGui::PushID(component.id.to_string().c_str());
        bool ticked = form.components.contains(component.id);
        const std::string text =
            component_instance_label(context.session.assembly(), component.id).value_or(component.name);
        if (checkbox(ctx, text, ticked).changed) {
            if (ticked) form.components.insert(component.id);
            else form.components.erase(component.id);
        }
        ImGui::PopID();
    }

    ImGui::AlignTextToFramePadding();
    label(ctx, "Direction:");
    constexpr std::array<std::pair<const char*, Vec3>, 3> kAxes{{
        {"X", {1, 0, 0}},
        {"Y", {0, 1, 0}},
        {"Z", {0, 0, 1}},
    }};
    for (const auto& [name, axis] : kAxes) {
        ImGui::SameLine();
        if (button(ctx, name).clicked) form.direction = axis;
    }
    // Each labelled field joins the row while it fits, else starts the next line: in the narrow
    // panel the later fields would otherwise lie past its edge, out of the user's reach.
    constexpr float kDirectionFieldWidth = 70;
    const std::uint64_t fields_mark = ctx.field_refusals().mark();
    for (std::size_t i = 0; i < kAxes.size(); ++i) {
        const std::string caption = fmt::format("Direction {}", kAxes[i].first);
        if (i > 0)
            same_line_if_fits(ImGui::CalcTextSize(caption.c_str()).x + ImGui::GetStyle().ItemSpacing.x +
                              kDirectionFieldWidth);
        assembly_field(ctx, caption, form.direction[i],
                       AssemblyField{.quantity = TypedQuantity::Number,
                                     .lo = -kDistanceLimit,
                                     .hi = kDistanceLimit,
                                     .drag_speed = 0.01f,
                                     .width = kDirectionFieldWidth});
    }
    assembly_field(ctx, "Distance (mm)", form.distance,
                   AssemblyField{.lo = -kDistanceLimit, .hi = kDistanceLimit, .width = 120});

    // While a field refuses its text the form still holds the value from before it: Add Step
    // waits, saying why.
    const std::optional<std::string> refusal = field_refusal_since(ctx, fields_mark);
    const Response add = refusal ? button_with_hover(ctx, "Add Step", false, *refusal) : button(ctx, "Add Step");
    if (add.clicked && !refusal) {
        std::string name = fmt::format("Step {}", context.session.assembly().exploded_view.steps.size() + 1);
        const std::vector<ComponentId> components(form.components.begin(), form.components.end());
        add_explode_step(context, std::move(name), components, form.direction, form.distance);
        // Direction and distance stay for the next step; the ticks do not.
        form.components.clear();
    }
}

// The panel body in a vertical scroll area. When the area's offset moved while it was laid out
// (its content grew or shrank under a remembered offset), another frame is asked for so that the
// user never sees the half-settled layout: the toolkit cannot throw away a pass it has drawn.
void panel_in_scroll_area(UiContext& ctx, AppState& app) {
    ImGui::BeginChild("assembly-panel-scroll", ImVec2(0, 0), false);
    const std::uint32_t key = ImGui::GetID("remembered-offset");
    const std::optional<float> remembered =
        ctx.storage().get<float>(key) ? std::optional<float>(*ctx.storage().get<float>(key)) : std::nullopt;
    assembly_panel(ctx, app);
    const float offset = ImGui::GetScrollY();
    if (remembered && *remembered != offset) ctx.request_repaint();
    ctx.storage().insert(key, offset);
    ImGui::EndChild();
}

}  // namespace

void exploded_view_editor(UiContext& ctx, AssemblyContext context) {
    const bool done = done_button(ctx);
    ImGui::SameLine();
    label(ctx, "Exploded View", kHeadingStyle);
    ImGui::Separator();

    bool exploded = context.session.assembly().exploded_view.exploded;
    if (checkbox(ctx, "Exploded", exploded).changed && exploded != context.session.assembly().exploded_view.exploded)
        toggle_exploded_view(context.session);

    ImGui::Separator();
    label(ctx, "Steps");
    const StepRequests requests = step_rows(ctx, context.session);
    apply_step_requests(context, requests);

    ImGui::Separator();
    new_step_form(ctx, context);

    if (done) assembly_tab_state(context.session).assembly_windows_state.explode_editor = ExplodeStepEditor{};
}

void explode_steps_panel(UiContext& ctx, AppState& app) {
    if (assembly_tab_state(app.active_session()).assembly_windows_state.explode_editor.open)
        exploded_view_editor(ctx, AssemblyContext{app});
    else panel_in_scroll_area(ctx, app);
}

}  // namespace cad::ui
