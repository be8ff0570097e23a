/*
 * Builds a fixed list of menu entries, each a label with its requests, and carries a request list
 * out on a page. For each request the orientation is mapped to the page's view id; a matching
 * dimension already there is counted, and otherwise a candidate is built, measured and appended.
 * The two halves share only the request type, so a caller may pass a list of its own with any
 * label. No state is kept outside the page, and only its dimension list is changed.
 */
#include "drawing/overall_dimensions.h"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <utility>
#include <variant>

#include "drawing/dimension_measure.h"
#include "drawing/standard_views.h"

namespace cad {

namespace {

using O = StandardViewOrientation;

// The order here fixes the order of the menu entries and of the requests under "All views"; three
// views by two axes give six requests.
constexpr std::array<O, 3> kMenuViews{O::Front, O::Top, O::Right};
constexpr std::array<OverallAxis, 2> kAxes{OverallAxis::Width, OverallAxis::Height};

std::string_view message_view_name(O orientation) {
    switch (orientation) {
        case O::Front: return "Front";
        case O::Top: return "Top";
        case O::Right: return "Right";
        case O::Isometric: return "Isometric";
    }
    return "Isometric";
}

// Messages name all four views; menu labels know only the three dimensioned ones.
std::string_view menu_view_name(O orientation) {
    const bool named = orientation == O::Front || orientation == O::Top || orientation == O::Right;
    return named ? message_view_name(orientation) : "View";
}

std::string_view axis_name(OverallAxis axis) { return axis == OverallAxis::Width ? "Width" : "Height"; }

bool has_overall(const DrawingSheetPage& page, ViewId view, OverallAxis axis) {
    for (const Dimension& d : page.dimensions)
        if (const auto* overall = std::get_if<dimension_kind::Overall>(&d.kind))
            if (overall->view == view && overall->axis == axis) return true;
    return false;
}

Dimension overall_dimension(ViewId view, const OverallRequest& request) {
    Dimension d;
    d.kind = dimension_kind::Overall{view, request.orientation, request.axis};
    d.offset = -12.0;
    d.tolerance = dimension_tolerance::None{};
    return d;
}

}  // namespace

std::vector<OverallDimensionChoice> overall_dimension_choices() {
    std::vector<OverallRequest> all;
    for (O view : kMenuViews)
        for (OverallAxis axis : kAxes) all.push_back({view, axis});

    std::vector<OverallDimensionChoice> choices;
    choices.push_back({"All views", all});
    for (O view : kMenuViews)
        choices.push_back({fmt::format("{} view: width and height", menu_view_name(view)),
                           {{view, OverallAxis::Width}, {view, OverallAxis::Height}}});
    for (const OverallRequest& r : all)
        choices.push_back({fmt::format("Overall {} {}", menu_view_name(r.orientation), axis_name(r.axis)), {r}});
    return choices;
}

std::string add_overall_dimensions(DrawingSheetPage& page, std::string_view label,
                                   std::span<const OverallRequest> requests) {
    std::size_t added = 0;
    std::size_t present = 0;
    for (const OverallRequest& request : requests) {
        // The sheet is checked inside the loop, so an empty request list never reaches a refusal
        // and answers with zero counts.
        if (!page.standard_views) return "Overall dimensions require a standard four-view drawing";
        if (auto valid = validate_standard_views(*page.standard_views, page.views); !valid)
            return valid.error().to_string();
        const auto mapped = page.standard_views->views.find(request.orientation);
        if (mapped == page.standard_views->views.end())
            return fmt::format("Overall dimensions require a {} view", message_view_name(request.orientation));
        // The page is searched again for each request, so a request repeated within one list
        // counts as present the second time.
        if (has_overall(page, mapped->second, request.axis)) {
            ++present;
            continue;
        }
        Dimension dimension = overall_dimension(mapped->second, request);
        // Measured before it is appended, so a dimension that yields no value never reaches the
        // page.
        if (auto measured = dimension_value(page.views, dimension); !measured) return measured.error();
        page.dimensions.push_back(std::move(dimension));
        ++added;
    }
    if (requests.size() == 1) {
        if (added == 1) return fmt::format("{} dimension added", label);
        return fmt::format("{} dimension already present", label);
    }
    // When all six can be measured, asking for them on a page that has only the Front width gives
    // 5 added and 1 already present.
    return fmt::format("{}: {} overall dimensions added, {} already present", label, added, present);
}

}  // namespace cad
