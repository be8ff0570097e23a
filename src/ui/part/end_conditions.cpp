/*
 * Draws the start and end conditions of an extrude as combo boxes and reports what was picked. A
 * stored end condition is turned into a code from 0 to 7, the codes are filtered for the
 * direction, and a pick comes back as a code for the caller to apply. The start condition is
 * instead changed in place and reported by a bool. The codes, EndChoice and the name table must
 * keep one common order.
 */
#include "ui/part/end_conditions.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/kit/choice_lists.h"
#include "ui/kit/context.h"
#include "ui/kit/context_services.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

constexpr std::string_view kEndConditionHelp =
    "How far the extrusion goes. The up-to conditions ask for a face or vertex.";

}  // namespace

int end_condition_code(const ExtrudeEnd& end) {
    // The last branch stops the build when an alternative of ExtrudeEnd has no code, so a new end
    // condition cannot slip through unnamed.
    return std::visit(
        [](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            // The type names and the choice names differ here: ThroughAllOneWay is code 1,
            // EndChoice::ThroughAll, while the type ThroughAll is code 2,
            // EndChoice::ThroughAllBoth.
            if constexpr (std::is_same_v<T, extrude_end::Blind>) return 0;
            else if constexpr (std::is_same_v<T, extrude_end::ThroughAllOneWay>) return 1;
            else if constexpr (std::is_same_v<T, extrude_end::ThroughAll>) return 2;
            else if constexpr (std::is_same_v<T, extrude_end::UpToNext>) return 3;
            else if constexpr (std::is_same_v<T, extrude_end::UpToVertex>) return 4;
            else if constexpr (std::is_same_v<T, extrude_end::UpToFace>) return 5;
            else if constexpr (std::is_same_v<T, extrude_end::OffsetFromSurface>) return 6;
            else if constexpr (std::is_same_v<T, extrude_end::MidPlane>) return 7;
            else static_assert(sizeof(T) == 0, "every end condition has a choice code");
        },
        end);
}

std::string_view end_condition_name(int code) {
    // Tested while the code is still signed; a negative one would become a huge index in the cast.
    if (code < 0 || code >= kEndChoiceCount) return {};
    return kEndConditionNames[static_cast<std::size_t>(code)];
}

// A boss's first direction at code 0 gets 0, 1, 2, 4, 5, 6, 7; a cut's second direction gets 0, 1,
// 3, 4, 5, 6, 7.
std::vector<int> extrude_direction_options(bool cut, int direction, int current) {
    std::vector<int> offered;
    for (int code = 0; code < kEndChoiceCount; ++code) {
        bool keep = true;
        if (code == static_cast<int>(EndChoice::UpToNext)) keep = cut;
        if (code == static_cast<int>(EndChoice::ThroughAllBoth)) keep = direction == 0;
        // A stored condition always shows itself, even where it would not be offered.
        if (keep || code == current) offered.push_back(code);
    }
    return offered;
}

std::optional<int> end_condition_choice_list(UiContext& ctx, std::span<const int> offered, int current) {
    std::optional<int> picked;
    for (int code : offered) {
        const bool selected = code == current;
        // The loop goes on after a click, so the remaining entries are still drawn in that frame.
        if (!selectable(ctx, end_condition_name(code), selected).clicked) continue;
        close_current_popup();
        if (!selected) picked = code;
    }
    return picked;
}

bool start_condition_choice_list(UiContext& ctx, ExtrudeStart& start) {
    // Read once, so both entries are judged by the start as it was on entry, even after the first
    // one has changed it.
    const bool on_plane = std::holds_alternative<extrude_start::SketchPlane>(start);
    bool changed = false;
    if (selectable(ctx, "Sketch Plane", on_plane).clicked) {
        close_current_popup();
        if (!on_plane) {
            start = extrude_start::SketchPlane{};
            changed = true;
        }
    }
    if (selectable(ctx, "Offset", !on_plane).clicked) {
        close_current_popup();
        // A new offset starts at the sketch plane, whatever offset was used before.
        if (on_plane) {
            start = extrude_start::Offset{0.0};
            changed = true;
        }
    }
    return changed;
}

bool extrude_start_section(UiContext& ctx, ExtrudeStart& start) {
    const bool on_plane = std::holds_alternative<extrude_start::SketchPlane>(start);
    bool changed = false;
    if (labelled_combo_begin(ctx, "Start", "extrude_start_condition", on_plane ? "Sketch Plane" : "Offset")) {
        changed = start_condition_choice_list(ctx, start);
        combo_end();
    }
    return changed;
}

float end_condition_combo_width(UiContext& ctx, std::span<const int> offered) {
    const FontRequest font = ctx.style().text_font(kButtonStyle);
    const ImGuiStyle& style = ImGui::GetStyle();
    // With a widest name of 120, a padding of 4 and a frame height of 20, the width is 120 + 8 +
    // 20 + 12 = 160.
    return widest_end_condition(ctx, offered, font) + 2.0f * style.FramePadding.x + ImGui::GetFrameHeight() + 12.0f;
}

std::optional<int> end_condition_help(UiContext& ctx, std::string_view label, std::string_view id, float width,
                                      std::span<const int> offered, int current) {
    std::optional<int> picked;
    ImGui::PushItemWidth(width);
    // Taken before the combo opens, because ImGui hashes an id with the current id stack, which is
    // different inside the popup.
    const WidgetId combo = ImGui::GetID(fmt::format("##{}", id).c_str());
    const bool open = labelled_combo_begin(ctx, label, id, end_condition_name(current));
    if (open) {
        picked = end_condition_choice_list(ctx, offered, current);
        combo_end();
    } else if (ImGui::IsItemHovered()) {
        show_hover_text(kEndConditionHelp);
    }
    std::vector<std::string_view> names;
    // Built in the order of the offered codes, so a typed index leads back to its code: with 0, 1,
    // 3 offered, index 2 means code 3.
    for (int code : offered) names.push_back(end_condition_name(code));
    if (const auto typed = typed_combo_choice(ctx, combo, names); typed && offered[*typed] != current)
        picked = offered[*typed];
    // Balances the push above; a return added between the two would leave the width on ImGui's
    // stack.
    ImGui::PopItemWidth();
    return picked;
}

}  // namespace cad::ui
