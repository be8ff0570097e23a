#include "ui/drawing/drawing_overall_dimensions.h"

#include <imgui.h>

#include <cstddef>
#include <vector>

#include "drawing/overall_dimensions.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/drawing_mode_state.h"

namespace cad::ui {

void overall_dimension_menu_body(UiContext& ctx, std::string& status, DrawingModeState& state) {
    const std::vector<OverallDimensionChoice> choices = overall_dimension_choices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i == 4) ImGui::Separator();
        if (button(ctx, choices[i].label).clicked) {
            status = add_overall_dimensions(state.working, choices[i].label, choices[i].requests);
            ImGui::CloseCurrentPopup();
        }
    }
}

void overall_dimension_menu(UiContext& ctx, DrawingContext state) {
    if (!state.session.drawing_mode->working.standard_views) return;
    ImGui::Dummy(ImVec2(0, 6));
    label(ctx, "Overall dimensions");
    const Response open = button_with_hover(ctx, "Add overall dimensions", true,
                                            "Dimension the overall width and height of a standard view");
    if (open.clicked) ImGui::OpenPopup("overall_dimension_menu");
    if (ImGui::BeginPopup("overall_dimension_menu")) {
        overall_dimension_menu_body(ctx, state.status_text, *state.session.drawing_mode);
        ImGui::EndPopup();
    }
}

}  // namespace cad::ui
