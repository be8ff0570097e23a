// The standard views of a new drawing page: the refusals of bad projections and layouts, the
// grid of cells in third and first angle with the isometric view shrunk beside the others, a
// recorded layout kept, the checks of a page's standard-view record, and four real projections of
// a block with a hole, with the lengths of their lines.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>

#include "drawing/drawing_view_utilities.h"
#include "drawing/standard_view_sheets.h"
#include "drawing/standard_views.h"
#include "drawing/view_bounds.h"
#include "geometry/occt/occt_kernel.h"
#include "rebuilt_part.h"
#include "support/block_feature.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using O = StandardViewOrientation;
using cad::test::kNaN;

// A closed rectangle w x h at the origin as one visible edge, plus a hidden diagonal.
TypedView rect_view(std::string name, O orientation, double w, double h) {
    TypedView view{std::move(name), {}, orientation};
    view.edges.push_back({{{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}}, false});
    view.edges.push_back({{{0, 0}, {w, h}}, true});
    return view;
}

std::vector<TypedView> block_views(double iso_size = 50) {
    return {rect_view("Front", O::Front, 100, 40), rect_view("Top", O::Top, 100, 60),
            rect_view("Right", O::Right, 60, 40), rect_view("Isometric", O::Isometric, iso_size, iso_size)};
}

std::string error_of(const std::expected<StandardDrawing, CadError>& r) { return r ? "" : r.error().text(); }

TEST(StandardViews, RefusedInputsFirstCheckWins) {
    std::vector<TypedView> five = block_views();
    five.push_back(five[0]);
    five[4].orientation = O::Front;
    five[4].edges.clear();
    std::vector<TypedView> three = block_views();
    three.pop_back();
    std::vector<TypedView> two_tops = block_views();
    two_tops[2] = TypedView{"Top again", {}, O::Top};  // no edges either: the duplicate is found first
    std::vector<TypedView> one_point = block_views();
    one_point[1].edges = {{{{1, 1}}, false}};
    std::vector<TypedView> no_edges = block_views();
    no_edges[1].edges.clear();
    std::vector<TypedView> nan_point = block_views();
    nan_point[3].edges[0].points[2].y = kNaN;
    StandardViewLayout zero_scale;
    zero_scale.scale = 0;

    auto fitted = create_standard_views(block_views(), false, false, std::nullopt, 1);
    ASSERT_TRUE(fitted) << error_of(fitted);
    StandardViewLayout narrow = fitted->standard_views.layout;
    narrow.cells[O::Front].max_width = 100 - 1;
    StandardViewLayout no_iso = fitted->standard_views.layout;
    no_iso.cells.erase(O::Isometric);

    struct Case {
        std::vector<TypedView> views;
        std::optional<StandardViewLayout> layout;
        const char* message;
    };
    const std::vector<Case> cases{
        {five, std::nullopt, "standard drawing: expected four typed views"},
        {three, std::nullopt, "standard drawing: expected four typed views"},
        {two_tops, std::nullopt, "standard drawing: duplicate typed orientation"},
        {one_point, std::nullopt, "standard drawing: projected edge needs at least two points"},
        {no_edges, std::nullopt, "standard drawing: each typed view needs projected geometry"},
        {nan_point, std::nullopt, "standard drawing: projected geometry contains a non-finite point"},
        {block_views(), zero_scale, "standard drawing: scale must be finite and positive"},
        {block_views(), narrow, "standard drawing: geometry does not fit the recorded fixed layout"},
        {block_views(), no_iso, "standard drawing: layout is missing a typed cell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(create_standard_views(c.views, false, false, c.layout, 1)), c.message);
}

TEST(StandardViews, ThirdAngleGridWithTheIsometricShrunk) {
    // The isometric box (120 x 120) is larger than 0.85 of the Right width (51) and Top height (51).
    auto drawing = create_standard_views(block_views(120), false, false, std::nullopt, 1);
    ASSERT_TRUE(drawing) << error_of(drawing);
    const StandardViews& sv = drawing->standard_views;
    EXPECT_EQ(sv.frames, ViewFrames::Eye);
    EXPECT_EQ(sv.layout.scale, 1);
    const auto& cells = sv.layout.cells;
    EXPECT_EQ(cells.at(O::Front).origin, (Point2{10, 10}));
    // Front lower left, Right beside it, Top above it, Isometric upper right.
    EXPECT_GT(cells.at(O::Right).origin.x, 10 + 100);
    EXPECT_EQ(cells.at(O::Right).origin.y, 10);
    EXPECT_EQ(cells.at(O::Top).origin.x, 10);
    EXPECT_GT(cells.at(O::Top).origin.y, 10 + 40);
    EXPECT_EQ(cells.at(O::Isometric).origin, (Point2{cells.at(O::Right).origin.x, cells.at(O::Top).origin.y}));

    const double fit = 51.0 / 120;
    ASSERT_EQ(drawing->views.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const DrawingView& view = drawing->views[i];
        EXPECT_EQ(view.id, i);
        EXPECT_EQ(sv.views.at(block_views()[i].orientation), i);
        EXPECT_NEAR(view.scale, i == 3 ? fit : 1, 1e-12);
        // Each view starts at its cell's corner and fits inside it with the pad, at most 10 mm.
        const StandardViewCell& cell = cells.at(block_views()[i].orientation);
        EXPECT_EQ(view.edges[0].points[0], cell.origin);
        const double w = view.edges[0].points[2].x - cell.origin.x;
        const double h = view.edges[0].points[2].y - cell.origin.y;
        EXPECT_GT(cell.max_width, w);
        EXPECT_LE(cell.max_width - w, 10 + 1e-9);
        EXPECT_GT(cell.max_height, h);
        EXPECT_TRUE(view.edges[0].visible);
        EXPECT_FALSE(view.edges[1].visible);
    }
    EXPECT_NEAR(sv.model_min.at(O::Isometric).x, 0, 1e-12);
    ASSERT_EQ(drawing->sheet.layers.size(), 2u);
    EXPECT_EQ(drawing->sheet.layers[0].name, "VISIBLE");
    EXPECT_EQ(drawing->sheet.layers[0].entities.size(), 4u);
    EXPECT_EQ(drawing->sheet.layers[1].name, "HIDDEN");
    EXPECT_EQ(drawing->sheet.layers[1].entities.size(), 4u);
    EXPECT_TRUE(validate_standard_views(sv, drawing->views));

    // A small isometric view is never enlarged.
    auto small = create_standard_views(block_views(20), false, false, std::nullopt, 1);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->views[3].scale, 1);
}

TEST(StandardViews, FirstAngleAndARecordedLayout) {
    auto first = create_standard_views(block_views(), false, true, std::nullopt, 1);
    ASSERT_TRUE(first) << error_of(first);
    const auto& cells = first->standard_views.layout.cells;
    EXPECT_EQ(cells.at(O::Isometric).origin, (Point2{10, 10}));
    EXPECT_EQ(cells.at(O::Right).origin.x, 10);
    EXPECT_GT(cells.at(O::Front).origin.x, cells.at(O::Right).origin.x + 60);
    EXPECT_EQ(cells.at(O::Top).origin.x, cells.at(O::Front).origin.x);
    EXPECT_LT(cells.at(O::Top).origin.y, cells.at(O::Front).origin.y);

    // A regenerated page keeps its cells and their scale; a half-size scale still fits them.
    StandardViewLayout recorded = first->standard_views.layout;
    recorded.scale = 0.5;
    auto again = create_standard_views(block_views(), false, true, recorded, 1);
    ASSERT_TRUE(again) << error_of(again);
    EXPECT_EQ(again->standard_views.layout, recorded);
    EXPECT_EQ(again->views[0].scale, 0.5);
    EXPECT_EQ(again->views[0].edges[0].points[2],
              (Point2{cells.at(O::Front).origin.x + 50, cells.at(O::Front).origin.y + 20}));
    EXPECT_EQ(again->standard_views.model_min.at(O::Front), (Point2{0, 0}));
}

TEST(StandardViews, MarginsWidenTheGapsBySheetScale) {
    const ViewMargins wide{40, 40, 40, 40};
    auto drawing =
        build_standard_views(block_views(), false, false, std::nullopt, 2, [&](const TypedView&) { return wide; });
    ASSERT_TRUE(drawing);
    // gap = (40 + 40 + 3) / 2 between Front and Right.
    EXPECT_NEAR(drawing->standard_views.layout.cells.at(O::Right).origin.x, 10 + 100 + 41.5, 1e-12);
    EXPECT_EQ(default_view_margins(rect_view("ISO", O::Isometric, 1, 1), false), (ViewMargins{0, 0, 8.5, 0}));
    EXPECT_EQ(default_view_margins(rect_view("Front", O::Front, 1, 1), false), (ViewMargins{15.4, 4.875, 20.5, 3.4}));
    EXPECT_EQ(default_view_margins(rect_view("Front", O::Front, 1, 1), true), (ViewMargins{0, 0, 8.5, 0}));
}

// The margin callback of a default drawing: base room by orientation, the front view's right
// margin from its right edge, and the room circles ask for outside the isometric view.
TEST(StandardViews, StandardViewMarginsByOrientationAndEdges) {
    const double inf = std::numeric_limits<double>::infinity();
    TypedViewEdge circle;
    for (int i = 0; i <= 16; ++i) {
        const double a = 2 * std::numbers::pi * i / 16;
        circle.points.push_back({50 + 3 * std::cos(a), 20 + 3 * std::sin(a)});
    }
    TypedViewEdge hidden_circle = circle;
    hidden_circle.hidden = true;
    // A front outline whose sides are separate two-point lines: the right one reaches the top.
    const std::vector<TypedViewEdge> full_right{{{{0, 0}, {100, 0}}, false},
                                                {{{100, 0}, {100, 40}}, false},
                                                {{{100, 40}, {0, 40}}, false},
                                                {{{0, 40}, {0, 0}}, false}};
    // A step: the right edge ends at 20 and the outline rises to 40 further left.
    const std::vector<TypedViewEdge> low_right{{{{0, 0}, {100, 0}}, false},
                                               {{{100, 0}, {100, 20}}, false},
                                               {{{100, 20}, {60, 20}, {60, 40}, {0, 40}, {0, 0}}, false}};
    std::vector<TypedViewEdge> just_below = full_right;
    just_below[1].points[1].y = 40 - 2e-5;  // the tolerance is 1e-7 of the diagonal, about 1.08e-5
    std::vector<TypedViewEdge> within_tol = full_right;
    within_tol[1].points[1].y = 40 - 5e-6;
    // The right edge as one three-point polyline is no right-edge segment.
    const std::vector<TypedViewEdge> three_point{{{{0, 0}, {100, 0}}, false},
                                                 {{{100, 0}, {100, 10}, {100, 20}}, false},
                                                 {{{100, 20}, {60, 20}, {60, 40}, {0, 40}}, false}};
    // A hidden right-edge segment is none either, but hidden edges still widen the extents: the
    // hidden one here lifts the top above the visible right edge.
    const std::vector<TypedViewEdge> hidden_top{
        {{{100, 0}, {100, 40}}, false}, {{{100, 0}, {100, 50}}, true}, {{{0, 50}, {50, 50}}, true}};
    const std::vector<TypedViewEdge> infinite{
        {{{0, 0}, {100, 0}}, false}, {{{100, 0}, {100, 20}}, false}, {{{0, inf}, {0, 40}}, false}};
    const std::vector<TypedViewEdge> with_nan{
        {{{kNaN, 0}, {100, 0}}, false}, {{{100, 0}, {100, 20}}, false}, {{{0, 40}, {0, kNaN}}, false}};
    std::vector<TypedViewEdge> low_right_circle = low_right;
    low_right_circle.push_back(circle);
    struct Case {
        const char* name;
        O orientation;
        std::vector<TypedViewEdge> edges;
        ViewMargins expected;
    };
    const std::vector<Case> cases{
        {"front, no edges", O::Front, {}, {13.4, 4.875, 18.5, 3.4}},
        {"top, no edges", O::Top, {}, {0, 0, 8.5, 0}},
        {"right, no edges", O::Right, {}, {4.875, 4.875, 18.5, 0}},
        {"iso, no edges", O::Isometric, {}, {0, 0, 8.5, 0}},
        {"front, right edge to the top", O::Front, full_right, {13.4, 4.875, 18.5, 3.4}},
        {"front, right edge ends lower", O::Front, low_right, {13.4, 13.4, 18.5, 3.4}},
        {"front, right edge just below the top", O::Front, just_below, {13.4, 13.4, 18.5, 3.4}},
        {"front, right edge within tolerance", O::Front, within_tol, {13.4, 4.875, 18.5, 3.4}},
        {"front, three-point right edge", O::Front, three_point, {13.4, 4.875, 18.5, 3.4}},
        {"front, hidden edges raise the top", O::Front, hidden_top, {13.4, 13.4, 18.5, 3.4}},
        {"front, infinite extents", O::Front, infinite, {13.4, 4.875, 18.5, 3.4}},
        {"front, NaN coordinates skipped", O::Front, with_nan, {13.4, 13.4, 18.5, 3.4}},
        {"front, circle", O::Front, low_right_circle, {13.4, 18, 18.5, 8.4}},
        {"top, circle", O::Top, {circle}, {0, 18, 8.5, 8.4}},
        {"right, circle", O::Right, {circle}, {4.875, 18, 18.5, 8.4}},
        {"iso, circle", O::Isometric, {circle}, {0, 0, 8.5, 0}},
        {"top, hidden circle", O::Top, {hidden_circle}, {0, 0, 8.5, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(standard_view_margins(c.orientation, c.edges), c.expected) << c.name;
}

TEST(StandardViews, FitScale) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double w, h, aw, ah, want;
    };
    for (const Case& c : std::vector<Case>{{100, 50, 50, 50, 0.5},
                                           {100, 100, 10, 10, 0.25},
                                           {10, 10, 100, 100, 1},
                                           {0, 10, 5, 5, 1},
                                           {10, 10, inf, 5, 1},
                                           {10, 10, 5, kNaN, 1},
                                           {10, 10, -5, 5, 1}})
        EXPECT_EQ(fit_scale(c.w, c.h, c.aw, c.ah), c.want) << c.w << " " << c.h << " " << c.aw << " " << c.ah;
}

TEST(StandardViews, RecordChecks) {
    auto drawing = create_standard_views(block_views(), false, false, std::nullopt, 1);
    ASSERT_TRUE(drawing);
    const StandardViews good = drawing->standard_views;
    const std::vector<DrawingView> views = drawing->views;
    auto check = [](const StandardViews& sv, const std::vector<DrawingView>& vs) {
        auto r = validate_standard_views(sv, vs);
        return r ? std::string() : r.error().text();
    };
    EXPECT_EQ(check(good, views), "");

    StandardViews off_grid = good;
    off_grid.layout.cells[O::Top].origin.x += 0.01;
    StandardViews overlap = good;
    overlap.layout.cells[O::Front].max_width += 1000;
    StandardViews bad_scale = good;
    bad_scale.layout.scale = kNaN;
    StandardViews shared_id = good;
    shared_id.views[O::Top] = shared_id.views[O::Front];
    StandardViews bad_cell = good;
    bad_cell.layout.cells[O::Right].max_height = 0;
    std::vector<DrawingView> duplicate = views;
    duplicate[1].id = duplicate[0].id;
    std::vector<DrawingView> missing(views.begin(), views.begin() + 3);
    std::vector<DrawingView> rescaled = views;
    rescaled[0].scale = 2;
    EXPECT_EQ(check(off_grid, views), "standard views: fixed cells do not form a standard grid");
    EXPECT_EQ(check(overlap, views), "standard views: fixed cells overlap or lose the required gutter");
    EXPECT_EQ(check(bad_scale, views), "standard views: scale must be finite and positive");
    EXPECT_EQ(check(shared_id, views), "standard views: orientations must have distinct view ids");
    EXPECT_EQ(check(bad_cell, views), "standard views: invalid fixed placement cell");
    EXPECT_EQ(check(good, duplicate), "standard views: drawing page contains duplicate view ids");
    EXPECT_EQ(check(good, missing), "standard views: mapped view is absent from this page");
    EXPECT_EQ(check(good, rescaled), "standard views: mapped view scale does not match layout");
    EXPECT_EQ(check(StandardViews{}, views), "standard views: expected typed orientations with their cells");
}

// A 40 x 20 x 10 block with a 6.6 through hole at its middle, rebuilt on the real kernel.
class BlockWithAHole : public ::testing::Test {
protected:
    void SetUp() override {
        test::add_block(part, {0, 0}, {40, 20}, 10);
        const SketchId holes = test::add_sketch_at(part, "Hole-sketch", 10, {sketch::Point{{20, 10}}});
        insert_feature_node(part, "Hole1", Hole{holes, hole_kind::Through{6.6}, std::nullopt});
        built = test::rebuild(part, *kernel);
        ASSERT_EQ(built.state.body_shapes.size(), 1u);
    }
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    Document part = new_part_document("Block");
    test::Rebuilt built;
};

// Four hidden-line projections of a real block with a through hole: the top view's hole is a
// circle, so its margins leave room beside it, and the page's record checks out.
TEST_F(BlockWithAHole, RealProjectionsGiveTheStandardViews) {
    const double a = std::numbers::sqrt2 / 2;
    const double b = 1 / std::numbers::sqrt3;
    struct Dir {
        const char* name;
        O orientation;
        Vec3 sight, right;
    };
    std::vector<TypedView> typed;
    for (const Dir& d : std::vector<Dir>{{"Front", O::Front, {0, 1, 0}, {1, 0, 0}},
                                         {"Top", O::Top, {0, 0, -1}, {1, 0, 0}},
                                         {"Right", O::Right, {-1, 0, 0}, {0, 1, 0}},
                                         {"Isometric", O::Isometric, {-b, b, -b}, {a, a, 0}}}) {
        auto projection = kernel->hlr_project(built.state.body_shapes[0], HlrView{{0, 0, 0}, d.right, d.sight});
        ASSERT_TRUE(projection) << projection.error().to_string();
        TypedView view{d.name, {}, d.orientation};
        for (const HlrPolyline& line : *projection) {
            TypedViewEdge edge{{}, line.hidden};
            for (const Vec2& p : line.points) edge.points.push_back({p[0], p[1]});
            view.edges.push_back(std::move(edge));
        }
        typed.push_back(std::move(view));
    }
    EXPECT_TRUE(has_circular_visible_edge(typed[1].edges));
    EXPECT_FALSE(has_circular_visible_edge(typed[2].edges));
    EXPECT_EQ(default_view_margins(typed[1], false), (ViewMargins{15.4, 18.0, 20.5, 8.4}));

    auto drawing = create_standard_views(typed, false, false, std::nullopt, 1);
    ASSERT_TRUE(drawing) << error_of(drawing);
    EXPECT_TRUE(validate_standard_views(drawing->standard_views, drawing->views));
    const StandardViewCell& front = drawing->standard_views.layout.cells.at(O::Front);
    // The front view shows the block's 40 x 10 side; the pad is 10.
    EXPECT_NEAR(front.max_width, 40 + 10, 1e-6);
    EXPECT_NEAR(front.max_height, 10 + 10, 1e-6);
}

// The standard views' lines of the block with the hole, visible and hidden, against their lengths
// by hand. Front and right: the block's near side, and hidden behind it its far side, the hole's
// two walls and the hole's end circles seen edge-on (each a segment of the diameter, both halves).
// Top: the block's outline and the hole's circle. Isometric: each edge along an axis
// shortened to sqrt(2/3) of its length, the three at the far corner hidden; the hole's top circle
// an ellipse of half-axes r and r / sqrt(3) in sight, its bottom circle and walls hidden.
TEST_F(BlockWithAHole, LineLengthsOfTheFourViews) {
    auto set = standard_view_layout(*kernel, built.state.body_shapes, false);
    ASSERT_TRUE(set) << set.error();

    const double pi = std::numbers::pi;
    const double r = 3.3;
    const double d = 2 * r;
    const double shrink = std::sqrt(2.0 / 3.0);
    const double a = r;
    const double b = r / std::numbers::sqrt3;
    const double ellipse = pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
    struct Expected {
        O orientation;
        double visible;
        std::optional<double> hidden;  // none where the bottom circle lies exactly under the top one
    };
    const Expected expected[] = {
        {O::Front, 2 * (40 + 10), 2 * (40 + 10) + 2 * 10 + 4 * d},
        {O::Top, 2 * (40 + 20) + pi * d, std::nullopt},
        {O::Right, 2 * (20 + 10), 2 * (20 + 10) + 2 * 10 + 4 * d},
        {O::Isometric, shrink * (4 * (40 + 20 + 10) - (40 + 20 + 10)) + ellipse,
         shrink * (40 + 20 + 10) + ellipse + 2 * shrink * 10},
    };
    ASSERT_EQ(set->views.size(), std::size(expected));
    for (std::size_t i = 0; i < set->views.size(); ++i) {
        const TypedView& view = set->views[i];
        SCOPED_TRACE(view.name);
        ASSERT_EQ(view.orientation, expected[i].orientation);
        double visible = 0;
        double hidden = 0;
        for (const TypedViewEdge& edge : view.edges) {
            double length = 0;
            for (std::size_t k = 1; k < edge.points.size(); ++k)
                length += std::hypot(edge.points[k].x - edge.points[k - 1].x, edge.points[k].y - edge.points[k - 1].y);
            (edge.hidden ? hidden : visible) += length;
        }
        // The curves are chords within the sampling's deflection.
        EXPECT_NEAR(visible, expected[i].visible, 0.002 * expected[i].visible);
        if (expected[i].hidden) {
            EXPECT_NEAR(hidden, *expected[i].hidden, 0.002 * *expected[i].hidden);
        }
    }
}

}  // namespace
}  // namespace cad
