#pragma once
// Overall width and height dimensions for the views of a standard four-view sheet: the ten
// entries of the properties panel's "Add overall dimensions" menu, the operation that adds the
// dimensions of one entry to the working copy and words the status line, and the menu itself.
// The panel's frame records the additions as part of its undo step. UI thread only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DrawingModeState;
class UiContext;

// One overall dimension asked for: the standard view and the axis.
struct OverallRequest {
    StandardViewOrientation orientation = StandardViewOrientation::Front;
    OverallAxis axis = OverallAxis::Width;
    friend bool operator==(const OverallRequest&, const OverallRequest&) = default;
};

struct OverallDimensionChoice {
    std::string label;
    std::vector<OverallRequest> requests;
    friend bool operator==(const OverallDimensionChoice&, const OverallDimensionChoice&) = default;
};

// Always the same ten: "All views" (Front, Top, Right, width then height each), "{view} view:
// width and height" for Front, Top and Right, and "Overall {view} {axis}" for each request of
// the first entry in its order.
std::vector<OverallDimensionChoice> overall_dimension_choices();

// Appends the overall dimensions the requests ask for, in order, skipping one the working copy
// already has (same view and axis), and answers the status text: "{label} dimension added" or
// "{label} dimension already present" for a single request, otherwise "{label}: {added} overall
// dimensions added, {present} already present". A request that cannot be met stops the run with
// its reason ("Overall dimensions require a standard four-view drawing", "Overall dimensions
// require a {view} view", the standard-view check's or the measurement's refusal) and keeps what
// was appended before it.
std::string add_overall_dimensions(DrawingModeState& state, std::string_view label,
                                   std::span<const OverallRequest> requests);

// The menu's body: one button per choice, 6 points of space before the fifth. A click adds its
// dimensions, puts the answer into `status` and closes the menu.
void overall_dimension_menu_body(UiContext& ctx, std::string& status, DrawingModeState& state);

// The "Overall dimensions" caption and the "Add overall dimensions" menu button; drawn only for a
// working copy with a standard-view set.
void overall_dimension_menu(UiContext& ctx, DrawingContext state);

}  // namespace cad::ui
