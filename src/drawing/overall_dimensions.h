#pragma once
// Overall width and height dimensions for the views of a standard four-view sheet: the ten
// entries of the "Add overall dimensions" menu, and the adding of one entry's dimensions to a
// page with the status text that says what came of it. Plain values; any thread.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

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

// Appends to `page` the overall dimensions the requests ask for, in order, skipping one it
// already has (same view and axis), and answers the status text: "{label} dimension added" or
// "{label} dimension already present" for a single request, otherwise "{label}: {added} overall
// dimensions added, {present} already present". A request that cannot be met stops the run with
// its reason ("Overall dimensions require a standard four-view drawing", "Overall dimensions
// require a {view} view", the standard-view check's or the measurement's refusal) and keeps what
// was appended before it.
std::string add_overall_dimensions(DrawingSheetPage& page, std::string_view label,
                                   std::span<const OverallRequest> requests);

}  // namespace cad
