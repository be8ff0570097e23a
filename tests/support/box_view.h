#pragma once
// A drawing view reduced to what the sheet-editing tests need: one visible edge round a rectangle,
// so that its box, and with it everything the view owns by containment, is known exactly.
// Header only, plain values.

#include <string>

#include "drawing/drawing_ir.h"

namespace cad::test {

// View `id` named "View {id}" whose visible edge is the rectangle of half-size (hw, hh) about c.
inline DrawingView box_view(ViewId id, Point2 c, double hw = 10, double hh = 10) {
    DrawingView v;
    v.id = id;
    v.name = "View " + std::to_string(id);
    v.edges.push_back({{{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}}, true});
    return v;
}

// View `id` named "Front" whose visible edge closes round the w x h rectangle from the origin.
inline DrawingView corner_box_view(ViewId id, double w, double h) {
    DrawingView view;
    view.id = id;
    view.name = "Front";
    ViewEdge edge;
    edge.points = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    edge.visible = true;
    view.edges.push_back(edge);
    return view;
}

// Front, Top, Right and Isometric views of a 40 x 30 box, each in its 50 x 40 cell of a
// standard grid at scale 1 (Front at the origin, Top above it, Right beside it), added to the
// page with their standard-view set; `with_right` false leaves the Right view and its cell out.
inline void add_standard_box_views(DrawingSheetPage& page, bool with_right = true) {
    StandardViews standard;
    standard.layout.scale = 1;
    const auto add = [&](StandardViewOrientation o, ViewId id, Point2 origin, const char* name) {
        DrawingView v = box_view(id, {origin.x + 20, origin.y + 15}, 20, 15);
        v.name = name;
        page.views.push_back(v);
        standard.views[o] = id;
        standard.layout.cells[o] = {origin, 50, 40};
    };
    add(StandardViewOrientation::Front, 1, {0, 0}, "Front");
    add(StandardViewOrientation::Top, 2, {0, 60}, "Top");
    if (with_right) add(StandardViewOrientation::Right, 3, {70, 0}, "Right");
    add(StandardViewOrientation::Isometric, 4, {70, 60}, "Iso");
    page.standard_views = standard;
}

}  // namespace cad::test
