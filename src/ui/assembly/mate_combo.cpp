/*
 * Draws the mate editor's drop-downs and limit rows. For each id source the drop-down keeps two
 * values in the window's state storage, a generation and whether the popup was open last frame,
 * and the change from open to closed raises the generation that goes into the next frame's widget
 * id. Both storage keys are hashed with the current ImGui ID stack, so the generation has to be
 * read in the same window and ID scope as the box. The limit rows write straight into the caller's
 * optionals.
 */
#include "ui/assembly/mate_combo.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ui/assembly/assembly_fields.h"
#include "ui/assembly/mate_pickers.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/context.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/relations_panel_widgets.h"

namespace cad::ui {

namespace {

ImGuiID generation_key(std::string_view id_source) {
    const std::string key = fmt::format("{}mate_combo_generation", id_source);
    return ImGui::GetID(key.c_str());
}
ImGuiID was_open_key(std::string_view id_source) {
    const std::string key = fmt::format("{}mate_combo_was_open", id_source);
    return ImGui::GetID(key.c_str());
}

// The tallest the popup may be: the larger room below or above the box, less a margin.
float popup_max_height() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float top = ImGui::GetCursorScreenPos().y;
    const float screen = ImGui::GetIO().DisplaySize.y;
    const float below = screen - top - ImGui::GetFrameHeight() - style.ItemSpacing.y;
    const float above = top;
    // On a screen 800 high with the box at 500, a frame of 20 and spacing of 4, there is 276 below
    // and 500 above; 500 less 24 is 476, which is cut to 420. The floor of 48 keeps the popup
    // usable in a tiny window.
    return std::clamp(std::max(below, above) - 24.0f, 48.0f, 420.0f);
}

// What a limit field takes: any finite value the assembly's fields take; the kind's own rule
// (validate_mate_limits) says beside the form which of them it refuses.
constexpr double kLimitRange = 1'000'000.0;
constexpr float kLimitFieldWidth = 80.0f;

}  // namespace

int mate_combo_generation(std::string_view id_source) {
    return ImGui::GetStateStorage()->GetInt(generation_key(id_source), 0);
}

bool mate_combo(UiContext& ctx, std::string_view caption, std::string_view selected, std::string_view id_source,
                const std::function<bool()>& contents) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID gen_key = generation_key(id_source);
    const ImGuiID open_key = was_open_key(id_source);
    const int generation = storage->GetInt(gen_key, 0);
    const bool was_open = storage->GetBool(open_key, false);

    // The caption is drawn as plain text: the box itself carries it for assistive tools.
    const std::string caption_text(caption);
    ImGui::TextUnformatted(caption_text.c_str());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::max(48.0f, ImGui::GetContentRegionAvail().x));
    // Applies to the next window begun, so it has to come right before the combo opens its popup.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(std::numeric_limits<float>::max(), popup_max_height()));
    const std::string id = fmt::format("##{}{}", id_source, generation);
    Response box;
    const bool open = combo_begin(ctx, id, selected, &box);
    const bool chosen = selected != kChooseText;
    if (auto* node = ctx.access().active() ? ctx.access().find(box.id) : nullptr) {
        node->label = caption_text;
        node->has_label = true;
        if (chosen) node->value = std::string(selected);
        else node->value.reset();
    }
    if (open) {
        // The popup can be closed only from inside it, before combo_end.
        if (contents()) ImGui::CloseCurrentPopup();
        combo_end();
    }
    // While the popup is closed the box is the last item drawn, which is what the hover test
    // refers to.
    if (chosen && !open && ImGui::IsItemHovered()) {
        const std::string full(selected);
        ImGui::SetTooltip("%s", full.c_str());
    }
    // Counts only the frame on which the popup closes: drawn with generation 3 and found closed,
    // the box gets generation 4 on the next frame.
    storage->SetInt(gen_key, was_open && !open ? generation + 1 : generation);
    storage->SetBool(open_key, open);
    return open;
}

bool mate_limits_section(UiContext& ctx, TypedQuantity quantity, std::optional<double>& minimum,
                         std::optional<double>& maximum) {
    if (!section_header(ctx, "Limits", false)) return false;
    bool changed = false;
    const std::string_view unit = quantity == TypedQuantity::Length ? "mm" : "deg";
    const AssemblyField field{.quantity = quantity, .lo = -kLimitRange, .hi = kLimitRange, .drag_speed = 1.0f};
    const auto row = [&](std::string_view which, std::optional<double>& limit) {
        const std::string caption = fmt::format("{} ({})", which, unit);
        bool set = limit.has_value();
        const Response box = checkbox(ctx, caption, set);
        // Ticking a box sets the limit to 0 unless it already has a value, and unticking drops the
        // value.
        if (box.changed || set != limit.has_value()) {
            if (set) limit = limit.value_or(0.0);
            else limit.reset();
            changed = true;
        }
        if (!limit) return;
        // Beside its box while the panel leaves a readable field, else on the line below: never
        // past the panel's edge.
        same_line_if_fits(kLimitFieldWidth);
        double shown = *limit;
        // Gives the Min and Max fields separate ids.
        ImGui::PushID(caption.c_str());
        if (assembly_field_named(ctx, caption, shown, field, box.id).changed) changed = true;
        ImGui::PopID();
        limit = shown;
    };
    row("Min", minimum);
    row("Max", maximum);
    return changed;
}

}  // namespace cad::ui
