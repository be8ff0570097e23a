#include "drawing/view_place_points.h"

#include <algorithm>

#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"

namespace cad {

namespace {

// The enlarged view clears the sheet's content by this much beyond its own radius.
constexpr double kDetailClearance = 20.0;
// The section view's centre sits this many paper millimetres right of the content.
constexpr double kSectionClearance = 36.4;
// A projected view asked for 1 mm right of its parent lands on the parent's right-hand side.
constexpr double kProjectedNudge = 1.0;
constexpr double kJogStep = 10.0;

}  // namespace

std::optional<Point2> projected_place_point(std::span<const DrawingView> views, ViewId parent) {
    const auto found = std::ranges::find(views, parent, &DrawingView::id);
    if (found == views.end()) return std::nullopt;
    const std::optional<SheetBox> box = view_extents(*found);
    if (!box) return std::nullopt;
    return Point2{box->max.x + kProjectedNudge, (box->min.y + box->max.y) * 0.5};
}

Point2 detail_place_point(double right_edge, Point2 centre, double radius, double magnification) {
    return {right_edge + kDetailClearance + radius * magnification, centre.y};
}

double section_place_x(double right_edge, double sheet_scale) {
    return right_edge + kSectionClearance / require_paper_scale(sheet_scale);
}

void add_section_jog(std::vector<Point2>& jogs) {
    if (jogs.empty()) {
        jogs.push_back({kJogStep, kJogStep});
        return;
    }
    const Point2 last = jogs.back();
    jogs.push_back({last.x + kJogStep, last.y + kJogStep});
}

}  // namespace cad
