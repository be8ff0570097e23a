// Placing a new section view: a real cut of an asymmetric part projected by the kernel, whose
// hatch must fall on the cut material, then the placement rules and every refusal.

#include "drawing/view_section_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/hatching.h"
#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

using namespace cad::test;

// The result points into the sheet's own layer vector, so it goes stale once layers are added or
// removed. A missing name gives null, which is why callers assert on it before reading entities.
const Layer* find_layer(const DrawingSheet& sheet, std::string_view name) {
    for (const Layer& l : sheet.layers)
        if (l.name == name) return &l;
    return nullptr;
}

// Model (x, y) inside the L of 30 x 10 and 10 x 25 less the hole of radius 2 at (20, 5).
bool in_material(double x, double y) {
    // The L is the union of two overlapping boxes, each widened by 1e-6 so that a hatch end lying
    // on the outline still counts as inside after rounding. The point (20, 12) fails both: its y
    // is above the 10 high arm and its x is beyond the 10 wide one.
    const bool in_l = (x >= -1e-6 && x <= 30 + 1e-6 && y >= -1e-6 && y <= 10 + 1e-6) ||
                      (x >= -1e-6 && x <= 10 + 1e-6 && y >= -1e-6 && y <= 25 + 1e-6);
    return in_l && std::hypot(x - 20, y - 5) >= 2 - 1e-6;
}

TEST(SectionViewPlacement, HatchOfARealCutLiesOnTheCutMaterial) {
    OcctKernel kernel;
    const Contour l_shape{{CurveSeg::Line{{0, 0}, {30, 0}}, CurveSeg::Line{{30, 0}, {30, 10}},
                           CurveSeg::Line{{30, 10}, {10, 10}}, CurveSeg::Line{{10, 10}, {10, 25}},
                           CurveSeg::Line{{10, 25}, {0, 25}}, CurveSeg::Line{{0, 25}, {0, 0}}}};
    // The hole spans x from 18 to 22, so it lies wholly beyond the step at x = 15 and the lower
    // cap alone has to leave it open.
    const ShapeHandle body = ok(kernel.extrude(profile_of({l_shape, circle_contour(20, 5, 2)}), distance(10)));
    // A stepped cut: the base plane at z = 6, stepping down to z = 4 from x = 15 on.
    const Plane plane{{0, 0, 6}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<SectionStep> steps{{15, -2}};
    const auto frame = section_plane_frame(plane);
    ASSERT_TRUE(frame) << frame.error();
    const ShapeHandle kept = ok(kernel.stepped_section_cut(body, plane, steps, false));
    const TopologyDescription topology = ok(kernel.topology(kept));
    // The same frame serves the projection, the cap loops and the mapping back to the model below.
    // With different axes the hatch and the edges would no longer share one coordinate system.
    const HlrView view{plane.origin, frame->right, frame->direction};
    const std::vector<HlrPolyline> projected = ok(kernel.hlr_project_many({kept}, view));

    std::vector<std::vector<CapLoop>> groups;
    for (const FaceInfo& face : topology.faces) {
        if (face.surface != SurfaceKind::Plane) continue;
        const Plane step_plane = cap_face_section_plane(plane, steps, face);
        // Of the planar faces, only those whose centroid lies at the height of their own step
        // plane are caps. The riser joining the steps at x = 15 runs from z = 4 to z = 6, so its
        // centroid at 5 matches neither and it is skipped.
        if (std::abs(face.centroid[2] - step_plane.origin[2]) > 1e-6) continue;
        auto loops = cap_face_loops(topology, face, section_cap_plane(step_plane, *frame));
        ASSERT_TRUE(loops) << loops.error();
        groups.push_back(std::move(*loops));
    }
    ASSERT_EQ(groups.size(), 2u) << "one cap on each step";

    DrawingSheet sheet;
    std::vector<DrawingView> views;
    const auto id =
        place_section_view(sheet, views, "SECTION A-A", projected, groups, 1.0, 0.785, {100, 50}, plane, steps);
    ASSERT_TRUE(id) << id.error();
    const Layer* hatch = find_layer(sheet, "SECTION_HATCH");
    ASSERT_NE(hatch, nullptr);
    // Without a lower bound on the count, an empty hatch layer would let the loop below pass with
    // nothing checked.
    ASSERT_GT(hatch->entities.size(), 20u);

    // Undo the placement: the translation puts the projection's lowest corner at (110, 60).
    double min_x = INFINITY, min_y = INFINITY;
    for (const HlrPolyline& line : projected)
        for (const Vec2& p : line.points) {
            min_x = std::min(min_x, p[0]);
            min_y = std::min(min_y, p[1]);
        }
    // The corner is the placement (100, 50) plus 10 each way. Subtracting the projection's minimum
    // gives the shift that was applied to every point, hatch included.
    const Point2 t{110 - min_x, 60 - min_y};
    for (const DrawingEntity& e : hatch->entities) {
        const auto& line = std::get<drawing_entity::Line>(e);
        // Samples close to both ends show a line that overshoots the outline or the hole, and the
        // middle one can show a line that bridges a gap. The exact ends are left out.
        for (const double k : {0.02, 0.5, 0.98}) {
            const double u = line.start.x + k * (line.end.x - line.start.x) - t.x;
            const double v = line.start.y + k * (line.end.y - line.start.y) - t.y;
            // This lands on the base plane even for hatch of the lower step. That does no harm,
            // because only x and y are tested.
            const Vec3 model = plane.origin + frame->right * u + frame->up * v;
            EXPECT_TRUE(in_material(model[0], model[1])) << model[0] << ", " << model[1];
        }
    }
    const DrawingView& placed = views.back();
    EXPECT_EQ(placed.id, 0u);
    ASSERT_TRUE(placed.section);
    EXPECT_EQ(placed.section->segments, steps);
    for (const ViewEdge& e : placed.edges) EXPECT_TRUE(e.visible);
}

HlrPolyline line(std::vector<Vec2> points, bool hidden = false) { return HlrPolyline{std::move(points), hidden}; }

const std::vector<std::vector<CapLoop>> kSquareCap{{{{-20, 5}, {0, 5}, {0, 25}, {-20, 25}}}};
const Plane kPlane{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// The distance from p to the segment a-b.
double distance_to(Point2 p, Point2 a, Point2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Clamping t keeps the foot of the perpendicular on the segment. For p = (5, 3) and a segment
    // from (0, 0) to (4, 0), t is 20 / 16 = 1.25, cut to 1, so the distance is measured to (4, 0).
    // A zero-length segment takes t = 0 and avoids the division.
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A block cut through a hole leaves two faces side by side. At 1:1 the composer must leave their
// hatching whole: every part of both faces lies within one spacing of a hatch line, not only the
// face whose lines happen to come first where the two faces' lines interleave.
TEST(SectionViewPlacement, FacesBesideAHoleAreHatchedWholeAtFullScale) {
    const std::vector<std::vector<CapLoop>> caps{{{{0, 0}, {76, 0}, {76, 40}, {0, 40}}},
                                                 {{{84, 0}, {116, 0}, {116, 40}, {84, 40}}}};
    std::vector<HlrPolyline> projected;
    for (const auto& group : caps) {
        std::vector<Vec2> outline;
        for (const Point2& p : group[0]) outline.push_back({p.x, p.y});
        // Cap loops do not repeat their first point, but a polyline needs it again to draw the
        // closing side.
        outline.push_back(outline.front());
        projected.push_back(line(std::move(outline)));
    }
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    const double spacing = 1.0;
    // Placement (-10, -10) plus the margin of 10 puts the lowest corner, (0, 0), back at (0, 0).
    // The sheet and cap coordinates therefore agree, and the loops below can compare them
    // directly.
    ASSERT_TRUE(place_section_view(sheet, views, "SECTION A-A", projected, caps, spacing, std::numbers::pi / 4,
                                   {-10, -10}, kPlane, {}));
    // The layer is looked up after this call, so the checks see the hatching as the composer
    // leaves it.
    section_hatch_layer(sheet, views, 1.0);
    const Layer* hatch = find_layer(sheet, "SECTION_HATCH");
    ASSERT_NE(hatch, nullptr);

    for (const auto& group : caps) {
        // Corners 0 and 2 are the lowest and highest only because both loops are rectangles listed
        // from their lower left corner round.
        const Point2 lo = group[0][0], hi = group[0][2];
        for (double x = lo.x + 1; x <= hi.x - 1; x += 0.5)
            for (double y = lo.y + 1; y <= hi.y - 1; y += 0.5) {
                // Lines of both faces are searched, but one from the other face cannot stand in
                // for a missing line: samples stay 1 inside their face and the gap is 8 wide, so
                // it is at least 9 away.
                double nearest = INFINITY;
                for (const DrawingEntity& e : hatch->entities) {
                    const auto& l = std::get<drawing_entity::Line>(e);
                    nearest = std::min(nearest, distance_to({x, y}, l.start, l.end));
                }
                ASSERT_LE(nearest, spacing) << "unhatched at (" << x << ", " << y << ") of the face from x " << lo.x;
            }
    }
}

TEST(SectionViewPlacement, GeometryLabelAndIdentifiers) {
    DrawingSheet sheet;
    sheet.layers.push_back({"NOTES", {}});
    std::vector<DrawingView> views{DrawingView{.id = 3}, DrawingView{.id = 7}};
    // The shift is (110 + 20, 60 - 1) = (130, 59), which takes (-20, 5) to (110, 64). If the
    // zero-length line were left out of the minimum, y would start at 5 and the edge at (110, 60).
    const std::vector<HlrPolyline> projected{line({{-20, 5}, {0, 25}}), line({{-5, 5}, {-5, 30}}, true),
                                             line({{1, 1}, {1, 1}})};
    const auto id = place_section_view(sheet, views, "  B-B", projected, kSquareCap, 2, 0, {100, 50}, kPlane, {});
    ASSERT_TRUE(id) << id.error();
    // The new id is one above the highest in use, here 7; an empty page starts at 0.
    EXPECT_EQ(*id, 8u);
    const DrawingView& view = views.back();
    EXPECT_EQ(view.name, "  B-B");
    ASSERT_EQ(view.edges.size(), 1u) << "hidden and zero-length edges are not drawn";
    EXPECT_EQ(view.edges[0].points, (std::vector<Point2>{{110, 64}, {130, 84}}))
        << "the min corner (-20, 1), zero-length edge included, goes to (110, 60)";
    std::vector<std::string> names;
    for (const Layer& l : sheet.layers) names.push_back(l.name);
    EXPECT_EQ(names, (std::vector<std::string>{"NOTES", "VISIBLE", "HIDDEN", "SECTION_HATCH"}));
    // The caption goes into the layer that was already there, with its leading spaces kept. It
    // starts at the geometry's left edge, 7 below its lowest corner.
    EXPECT_EQ(sheet.layers[0].entities,
              (std::vector<DrawingEntity>{drawing_entity::Text{{110, 53}, "  B-B", 3, 0, TextRole::Auto}}));
    EXPECT_TRUE(sheet.layers[2].entities.empty());
    // The cap is 20 high and the spacing 2, which gives 10 lines; a line on both borders would
    // make 11.
    EXPECT_EQ(sheet.layers[3].entities.size(), 10u);

    DrawingSheet empty_sheet;
    std::vector<DrawingView> none;
    const auto at =
        place_section_view_at_origin(empty_sheet, none, "C", projected, kSquareCap, 2, 0, {200, 150}, kPlane, {});
    ASSERT_TRUE(at) << at.error();
    EXPECT_EQ(*at, 0u);
    EXPECT_EQ(none[0].edges[0].points, (std::vector<Point2>{{180, 155}, {200, 175}})) << "moved by the origin exactly";
    // The stored placement is the one that would land the same geometry through
    // place_section_view: the lowest corner (180, 151) less the margin of 10, so (170, 141).
    EXPECT_EQ(none[0].section->placement, (Point2{200 - 20 - 10, 150 + 1 - 10}));
}

TEST(SectionViewPlacement, RefusalsLeaveThePageAlone) {
    const std::vector<HlrPolyline> good{line({{0, 0}, {10, 10}})};
    struct Case {
        std::string name;
        std::vector<HlrPolyline> projected;
        std::vector<std::vector<CapLoop>> caps;
        double spacing;
        Point2 placement;
        std::string error;
    };
    // An infinite point is refused even on a hidden line, which would not be drawn. In the
    // overflow case each input is finite, but 1.7e308 + 1e308 exceeds the range of a double. In
    // the last case each face needs 0.12 / 0.000002 = 60000 lines, 120000 for the two.
    const std::vector<Case> cases{
        {"   ", good, kSquareCap, 2, {0, 0}, "section view: invalid name, placement or projected geometry"},
        {"\xE2\x80\x83", good, kSquareCap, 2, {0, 0}, "section view: invalid name, placement or projected geometry"},
        {"A\tB", good, kSquareCap, 2, {0, 0}, "section view: invalid name, placement or projected geometry"},
        {"A\xC2\x85", good, kSquareCap, 2, {0, 0}, "section view: invalid name, placement or projected geometry"},
        {"A", good, kSquareCap, 2, {NAN, 0}, "section view: invalid name, placement or projected geometry"},
        {"A",
         {line({{0, 0}, {1, 1}}), line({{INFINITY, 0}, {1, 1}}, true)},
         kSquareCap,
         2,
         {0, 0},
         "section view: invalid name, placement or projected geometry"},
        {"A", {}, kSquareCap, 2, {0, 0}, "section view: no projected geometry"},
        {"A", {line({{-1e308, 0}, {10, 10}})}, kSquareCap, 2, {1.7e308, 0}, "section view: placement overflowed"},
        {"A", {line({{0, 0}, {5, 5}}, true)}, kSquareCap, 2, {0, 0}, "section view: no nondegenerate projected edges"},
        {"A", {line({{3, 3}})}, kSquareCap, 2, {0, 0}, "section view: no nondegenerate projected edges"},
        {"A", good, {}, 2, {0, 0}, "section hatch: no cap face groups"},
        {"A", good, kSquareCap, 0, {0, 0}, "section hatch: invalid loops, spacing or angle"},
        {"A",
         good,
         {{{{0, 0}, {100, 0}, {100, 0.12}, {0, 0.12}}}, {{{0, 0}, {100, 0}, {100, 0.12}, {0, 0.12}}}},
         0.000002,
         {0, 0},
         "section hatch: too many lines across cap faces; increase hatch spacing"},
    };
    for (const Case& c : cases) {
        DrawingSheet sheet;
        // The sheet starts with a filled "VISIBLE" layer, one that a placement writes to, so edges
        // added before a late hatch refusal would show up in the comparison.
        sheet.layers.push_back({"VISIBLE", {drawing_entity::Line{}}});
        const DrawingSheet before = sheet;
        std::vector<DrawingView> views;
        const auto id =
            place_section_view(sheet, views, c.name, c.projected, c.caps, c.spacing, 0, c.placement, kPlane, {});
        ASSERT_FALSE(id) << c.error;
        EXPECT_EQ(id.error(), c.error);
        EXPECT_EQ(sheet, before);
        EXPECT_TRUE(views.empty());
    }
    // With the largest id taken there is no higher one to give, so the placement has to refuse
    // rather than wrap round to an id that may be in use.
    std::vector<DrawingView> full{DrawingView{.id = std::numeric_limits<ViewId>::max()}};
    DrawingSheet sheet;
    EXPECT_EQ(place_section_view(sheet, full, "A", good, kSquareCap, 2, 0, {0, 0}, kPlane, {}).error(),
              "section view: view identifiers exhausted");
}

}  // namespace
}  // namespace cad
