#pragma once
// What the Detail and Break tools' clicks make on a page: whether a click lies inside a view and
// a circle catches its edges, the enlarged detail view placed beside a click under the first free
// letter, and the break cut between two clicks along its axis with the annotations following.
// Sheet millimetres; pure functions on the values given, any thread.

#include <expected>
#include <optional>
#include <string>

#include "drawing/drawing_ir.h"

namespace cad {

// Whether the point lies in the box of the view's finite edge points, edges included. A view
// without such points has no box and holds nothing.
bool inside_edge_box(const DrawingView& view, Point2 point);

// Whether any edge of the view passes inside the circle.
bool circle_catches_an_edge(const DrawingView& view, Point2 centre, double radius);

// The detail of the page's view `parent` circled at `centre` with `radius`, enlarged `scale`
// times, named "DETAIL {letter}" by the first of A to Z that no view of the page bears (I and O
// included), placed so that its circle clears `click` by 10 mm on both axes. Answers the letter.
// "Detail: all labels A-Z are in use", or the detail builder's own text; the page is unchanged on
// a refusal.
std::expected<char, std::string> place_detail_view(DrawingSheetPage& page, ViewId parent, Point2 centre, double radius,
                                                   double scale, Point2 click);

// Cuts the page's view `view` between `first` and `second` along `axis` (their x for a
// horizontal break, their y for a vertical one) with `gap` and `style`, the annotations following
// the view. The break builder's text on a refusal.
std::expected<void, std::string> break_view_between(DrawingSheetPage& page, ViewId view, BreakAxis axis, Point2 first,
                                                    Point2 second, double gap, BreakStyle style);

}  // namespace cad
