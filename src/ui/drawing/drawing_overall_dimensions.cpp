/*
 * Runs an immediate-mode popup in two parts: the outer function draws the button and owns the
 * popup's open and close, and the body it calls inside edits the tab's working sheet and status
 * text directly.
 */
#include "ui/drawing/drawing_overall_dimensions.h"

#include <imgui.h>

#include <cstddef>
#include <vector>

#include <array>
#include <variant>

#include "drawing/dimension_measure.h"
#include "drawing/overall_dimensions.h"
#include "drawing/standard_views.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

void overall_dimension_menu_body(UiContext& ctx, std::string& status, DrawingModeState& state) {
    const std::vector<OverallDimensionChoice> choices = overall_dimension_choices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Index 4 is the fifth choice, so the line falls between the fourth and fifth buttons;
        // with four choices or fewer none is drawn.
        if (i == 4) ImGui::Separator();
        if (button(ctx, choices[i].label).clicked) {
            status = add_overall_dimensions(state.working, choices[i].label, choices[i].requests);
            // Acts on the popup being drawn, so this body must run between BeginPopup and
            // EndPopup.
            ImGui::CloseCurrentPopup();
        }
    }
}

void overall_dimension_menu(UiContext& ctx, DrawingContext context) {
    if (!drawing_mode_state(context.session).working.standard_views) return;
    ImGui::Dummy(ImVec2(0, 6));
    label(ctx, "Overall dimensions");
    const Response open = button_with_hover(ctx, "Add overall dimensions", true,
                                            "Dimension the overall width and height of a standard view");
    // The id must match the one given to BeginPopup, at the same ImGui ID level, or the popup
    // never shows.
    if (open.clicked) ImGui::OpenPopup("overall_dimension_menu");
    if (ImGui::BeginPopup("overall_dimension_menu")) {
        overall_dimension_menu_body(ctx, context.status_text, drawing_mode_state(context.session));
        ImGui::EndPopup();
    }
}

}  // namespace cad::ui
