// Hole callouts placed clear of the sheet's geometry:
// - the exit distance of a round hole and of a slot, against hand computations;
// - the diagonal placement: next to an empty view, stepped past an edge, capped 5/s beyond the
//   view;
// - the free placement: the first probe in an empty view, the three directions tried at one
//   distance before the distance grows, the own view's box no obstacle but its edges, other
//   views' boxes with non-finite points left out, the 3.5/s clearance from an earlier callout
//   (exactly 3.5/s allowed), the earlier leader and a leader through a placed box refused, and a
//   hole boxed in on every side falling back to the diagonal and still becoming an obstacle; a
//   leader that would cross another view refused though its text is clear of it, and two holes
//   boxed in alike whose diagonal callouts stand apart.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/hole_callout_placement.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

constexpr double k45 = 0.7071067811865476;
using cad::test::kInf;
using cad::test::kNaN;

ViewEdge edge(std::vector<Point2> points) { return ViewEdge{.points = std::move(points), .visible = true}; }

// A point as a polyline of one segment of no length: it still meets a box it lies in.
ViewEdge dot(Point2 p) { return edge({p, p}); }

DrawingView view_of(ViewId id, std::vector<ViewEdge> edges) {
    DrawingView v;
    v.id = id;
    v.edges = std::move(edges);
    return v;
}

HoleCalloutCandidate round_hole(Point2 center, double radius, double s, std::size_t view = 0,
                                const std::string& text = "4X \u00d85 THRU") {
    HoleCalloutCandidate c;
    c.center = center;
    c.radius = radius;
    c.view_index = view;
    c.source = {text, test::fixed_id<FeatureId>(7)};
    c.text_size = {estimate_text_width(s, text, 2.5), 2.5 / s};
    return c;
}

struct Placed {
    std::vector<DrawingAnnotation> out;
    std::vector<SheetBox> boxes;
    std::vector<SheetSegment> leaders;

    const drawing_annotation::HoleCallout& at(std::size_t i) const {
        return std::get<drawing_annotation::HoleCallout>(out.at(i));
    }
    Point2 position(std::size_t i) const { return {at(i).position.x, at(i).position.y}; }
    Point2 anchor(std::size_t i) const { return {at(i).anchor.x, at(i).anchor.y}; }
};

// Each candidate's view is the sheet view of its index.
Placed place(const std::vector<HoleCalloutCandidate>& holes, const std::vector<DrawingView>& sheet, double s,
             Placed run = {}) {
    std::vector<const DrawingView*> views;
    for (const DrawingView& v : sheet) views.push_back(&v);
    place_callouts_clear_of_geometry(holes, views, sheet, run.boxes, run.leaders, s, run.out);
    return run;
}

Point2 along(Point2 from, double t, Point2 u) { return {from.x + t * u.x, from.y + t * u.y}; }

void expect_near(Point2 actual, Point2 expected, const char* what, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST(HoleCalloutPlacement, ExitDistancesOfHolesAndSlots) {
    HoleCalloutCandidate slot;
    slot.is_slot = true;
    slot.slot_axis = {1, 0};
    slot.slot_half_length = 3;
    slot.radius = 1;
    struct Case {
        const char* name;
        Point2 axis;
        double half_length;
        Point2 u;
        double expected;
    };
    // Along (0.96, 0.28) the ray leaves through the end cap around (3, 0):
    // (0.96t - 3)^2 + (0.28t)^2 = 1, so t^2 - 5.76t + 8 = 0.
    const double cap = (5.76 + std::sqrt(5.76 * 5.76 - 32)) / 2;
    const Case cases[] = {
        {"along the axis", {1, 0}, 3, {1, 0}, 4},
        {"across the axis", {1, 0}, 3, {0, 1}, 1},
        {"through the side at 30 degrees", {1, 0}, 3, {std::sqrt(3.0) / 2, 0.5}, 2},
        {"through the end cap", {1, 0}, 3, {0.96, 0.28}, cap},
        {"diagonal slot, up-right", {k45, k45}, 4, {k45, k45}, 5},
        {"diagonal slot, to the right", {k45, k45}, 4, {1, 0}, std::sqrt(2.0)},
        {"no length", {1, 0}, 0, {k45, k45}, 1},
        {"negative length is round", {1, 0}, -2, {1, 0}, 1},
        {"undefined length is round", {1, 0}, kNaN, {1, 0}, 1},
    };
    for (const Case& c : cases) {
        slot.slot_axis = c.axis;
        slot.slot_half_length = c.half_length;
        EXPECT_NEAR(hole_exit_distance(slot, c.u), c.expected, 1e-12) << c.name;
    }
    HoleCalloutCandidate round = slot;
    round.is_slot = false;
    round.radius = 2.5;
    EXPECT_EQ(hole_exit_distance(round, {1, 0}), 2.5);
}

TEST(HoleCalloutPlacement, DiagonalPlacementStepsPastTheViewsEdges) {
    const std::string text = "\u00d86";
    // Next to an empty view (or one without a finite point) the text is 6 mm on paper beyond the
    // anchor.
    for (const std::vector<ViewEdge>& edges : {std::vector<ViewEdge>{}, std::vector<ViewEdge>{dot({kNaN, 1})}}) {
        const CalloutLeader empty = place_hole_callout_on_diagonal(edges, {10, 20}, 2, text, 2);
        expect_near(empty.anchor, {10 + 2 * k45, 20 + 2 * k45}, "anchor");
        expect_near(empty.position, along(empty.anchor, 3, {k45, k45}), "position");
    }

    // A line at y = 6 meets the text boxes (2.5 high, 0.5 margin) 7, 8 and 9 along the diagonal.
    const std::vector<ViewEdge> line = {edge({{-50, 6}, {50, 6}})};
    const CalloutLeader stepped = place_hole_callout_on_diagonal(line, {0, 0}, 1, text, 1);
    expect_near(stepped.anchor, {k45, k45}, "anchor");
    expect_near(stepped.position, {10 * k45, 10 * k45}, "stepped position");

    // Near the view's upper-right corner the text goes no farther than 5 beyond it.
    const std::vector<ViewEdge> square = {edge({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})};
    const CalloutLeader corner = place_hole_callout_on_diagonal(square, {9, 9}, 1, text, 1);
    expect_near(corner.position, along({9, 9}, 1 / k45 + 5, {k45, k45}), "capped position");
}

TEST(HoleCalloutPlacement, FirstProbeInAnEmptyView) {
    for (const double s : {1.0, 2.5}) {
        const HoleCalloutCandidate hole = round_hole({10, 10}, 2, s);
        const Placed run = place({hole}, {view_of(1, {})}, s);
        ASSERT_EQ(run.out.size(), 1u);
        const Point2 anchor = along(hole.center, 2, {k45, k45});
        expect_near(run.anchor(0), anchor, "anchor");
        expect_near(run.position(0), along(anchor, 6 / s, {k45, k45}), "position");
        EXPECT_EQ(run.at(0).feature, hole.source.feature);
        EXPECT_EQ(run.at(0).callout_text, hole.source.callout_text);
        // Its text box, without the margin, and its leader are obstacles now.
        const Point2 q = run.position(0);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0], (SheetBox{q, {q.x + hole.text_size.x, q.y + hole.text_size.y}}));
        ASSERT_EQ(run.leaders.size(), 1u);
        EXPECT_EQ(run.leaders[0], (SheetSegment{run.anchor(0), q}));
    }
}

TEST(HoleCalloutPlacement, DirectionsAreTriedAtOneDistanceBeforeItGrows) {
    const Point2 c{0, 0};
    const double r = 2;
    const Point2 up_right = along(c, r + 6, {k45, k45});
    const Point2 right = along(c, r + 6, {1, 0});
    const Point2 down_right = along(c, r + 6, {k45, -k45});
    // Each dot lies in its direction's text box at the first distance only.
    const auto just_inside = [](Point2 q) { return dot({q.x - 0.1, q.y - 0.1}); };
    // An edge along the whole up-right diagonal meets every up-right text box.
    const ViewEdge diagonal = edge({along(c, r + 3, {k45, k45}), along(c, r + 200, {k45, k45})});

    struct Case {
        const char* name;
        std::vector<ViewEdge> edges;
        Point2 anchor;
        Point2 position;
    };
    const Case cases[] = {
        {"up-right blocked at 6", {just_inside(up_right)}, along(c, r, {1, 0}), right},
        {"up-right blocked everywhere", {diagonal}, along(c, r, {1, 0}), right},
        {"up-right and right blocked at 6",
         {just_inside(up_right), just_inside(right)},
         along(c, r, {k45, -k45}),
         down_right},
        // The right text box's top edge (3 above the centre with the margin) lies on the line.
        {"right touched along its border",
         {just_inside(up_right), edge({{0, 3}, {100, 3}})},
         along(c, r, {k45, -k45}),
         down_right},
        {"all three blocked at 6",
         {just_inside(up_right), just_inside(right), just_inside(down_right)},
         along(c, r, {k45, k45}),
         along(c, r + 7, {k45, k45})},
    };
    for (const Case& test : cases) {
        const Placed run = place({round_hole(c, r, 1)}, {view_of(1, test.edges)}, 1);
        expect_near(run.anchor(0), test.anchor, test.name);
        expect_near(run.position(0), test.position, test.name);
    }
}

TEST(HoleCalloutPlacement, OtherViewsBlockByTheirFiniteBoxOnly) {
    const Point2 c{0, 0};
    const Point2 first = along(c, 2 + 6, {k45, k45});
    // The own view is a frame around the hole: its box covers every probe, its edges none.
    const DrawingView own = view_of(1, {edge({{-40, -40}, {40, -40}, {40, 40}, {-40, 40}, {-40, -40}})});
    struct Case {
        const char* name;
        std::vector<Point2> points;
        bool first_probe;
    };
    const Case cases[] = {
        {"no other view", {}, true},
        {"over the first probe", {{5, 5}, {12, 12}}, false},
        {"infinite point left out", {{-kInf, 7}, {30, 7}, {30, 12}}, true},
        {"NaN point left out", {{kNaN, 0}, {30, 7}, {30, 12}, {0, kNaN}}, true},
        {"only points that are not finite", {{kNaN, kNaN}, {kInf, -kInf}}, true},
    };
    for (const Case& test : cases) {
        std::vector<DrawingView> sheet = {own};
        if (!test.points.empty()) sheet.push_back(view_of(2, {edge(test.points)}));
        const Placed run = place({round_hole(c, 2, 1)}, sheet, 1);
        const Point2 q = run.position(0);
        EXPECT_EQ(std::abs(q.x - first.x) < 1e-9 && std::abs(q.y - first.y) < 1e-9, test.first_probe) << test.name;
    }
}

// The lower-left corner the first probe gives a hole centred at (x, 0), to the last bit.
double first_probe_x(double x, double r) { return along(along({x, 0}, r, {k45, k45}), 6, {k45, k45}).x; }

TEST(HoleCalloutPlacement, ALaterCalloutKeepsClearOfAnEarlierOne) {
    const double s = 1;
    const double r = 1;
    const double x2 = 20;
    const double q2x = first_probe_x(x2, r);
    // The first text is made to end exactly 3.5 short of the second hole's first probe.
    HoleCalloutCandidate first = round_hole({0, 0}, r, s);
    first.text_size.x = (q2x - 3.5) - first_probe_x(0, r);
    ASSERT_EQ(first_probe_x(0, r) + first.text_size.x + 3, q2x - 0.5);
    const Placed exact = place({first, round_hole({x2, 0}, r, s)}, {view_of(1, {})}, s);
    EXPECT_EQ(exact.position(1).x, q2x);

    // A hole nearer by moves on, and its text ends at least 3.5 from the first text box in x or y.
    for (const double nearer : {0.1, 1.5, 3.5, 10.0, 25.0}) {
        const Placed run = place({first, round_hole({x2 - nearer, 0}, r, s)}, {view_of(1, {})}, s);
        ASSERT_EQ(run.out.size(), 2u);
        EXPECT_NE(run.position(1), along(along({x2 - nearer, 0}, r, {k45, k45}), 6, {k45, k45}))
            << "nearer by " << nearer;
        const SheetBox& a = run.boxes[0];
        const SheetBox& b = run.boxes[1];
        const double dx = std::max(b.min.x - a.max.x, a.min.x - b.max.x);
        const double dy = std::max(b.min.y - a.max.y, a.min.y - b.max.y);
        EXPECT_GE(std::max(dx, dy), 3.5 - 1e-9) << "nearer by " << nearer;
        const Point2 a2 = run.anchor(1);
        const Point2 q2 = run.position(1);
        // Its leader stays off the first text box: sampled along its length.
        for (int k = 0; k <= 100; ++k) {
            const Point2 p = along(a2, k / 100.0, {q2.x - a2.x, q2.y - a2.y});
            EXPECT_FALSE(p.x >= a.min.x && p.x <= a.max.x && p.y >= a.min.y && p.y <= a.max.y)
                << "nearer by " << nearer;
        }
    }
}

TEST(HoleCalloutPlacement, LeadersAreObstaclesBothWays) {
    const double s = 1;
    const double r = 1;
    const HoleCalloutCandidate first = round_hole({0, 0}, r, s);
    const Placed alone = place({first}, {view_of(1, {})}, s);
    const Point2 a1 = alone.anchor(0);

    // The second hole's first text box (margin included) reaches over the first leader just
    // above its anchor, yet stays below the first text box grown by 3.
    const Point2 q2{a1.x + 0.5, a1.y - 2};
    const HoleCalloutCandidate second = round_hole(along(q2, -(r + 6), {k45, k45}), r, s);
    const Placed both = place({first, second}, {view_of(1, {})}, s);
    ASSERT_EQ(both.out.size(), 2u);
    EXPECT_FALSE(std::abs(both.position(1).x - q2.x) < 1e-9 && std::abs(both.position(1).y - q2.y) < 1e-9);
    EXPECT_EQ(both.leaders.size(), 2u);

    // A leader through a placed text box is refused even when the text itself is clear of it.
    const Point2 c{0, 0};
    const Point2 q = along(c, r + 6, {k45, k45});
    Placed seeded;
    // Right of x = q.x - 3.8 the box is 3.5 + 0.3 clear of the probe's margin; the leader passes
    // (q.x - 3.8, q.y - 3.8), inside it.
    seeded.boxes.push_back({{q.x - 6, q.y - 4.5}, {q.x - 3.8, q.y - 3}});
    const Placed refused = place({round_hole(c, r, s)}, {view_of(1, {})}, s, seeded);
    EXPECT_FALSE(std::abs(refused.position(0).x - q.x) < 1e-9 && std::abs(refused.position(0).y - q.y) < 1e-9);
    // Without the box the first probe is taken.
    expect_near(place({round_hole(c, r, s)}, {view_of(1, {})}, s).position(0), q, "unobstructed");
}

TEST(HoleCalloutPlacement, ALeaderAcrossAnotherViewIsRefused) {
    const Point2 c{0, 0};
    const double r = 1;
    const Point2 first = along(c, r + 6, {k45, k45});
    // A small view lying across the first probe's leader, below and left of its text.
    const Point2 mid = along(c, r + 3, {k45, k45});
    const DrawingView other = view_of(2, {edge({{mid.x - 0.5, mid.y - 0.5}, {mid.x + 0.5, mid.y + 0.5}})});
    const Placed run = place({round_hole(c, r, 1)}, {view_of(1, {}), other}, 1);
    EXPECT_FALSE(std::abs(run.position(0).x - first.x) < 1e-9 && std::abs(run.position(0).y - first.y) < 1e-9);
    const auto box = view_extents(other);
    ASSERT_TRUE(box);
    EXPECT_FALSE(segment_meets_box(run.anchor(0), run.position(0), *box));
}

TEST(HoleCalloutPlacement, BoxedInOnEverySideFallsBackToTheDiagonal) {
    // Squares around the hole one unit apart, out past 90 on paper: every text box meets one.
    const Point2 c{0, 0};
    const double r = 1;
    std::vector<ViewEdge> squares;
    for (int h = 2; h <= 110; ++h) {
        const double d = h;
        squares.push_back(edge({{-d, -d}, {d, -d}, {d, d}, {-d, d}, {-d, -d}}));
    }
    // A later hole in an empty view far off.
    const HoleCalloutCandidate later = round_hole({500, 0}, r, 1, 1);
    const Placed run = place({round_hole(c, r, 1), later}, {view_of(1, squares), view_of(2, {})}, 1);
    ASSERT_EQ(run.out.size(), 2u);
    expect_near(run.anchor(0), along(c, r, {k45, k45}), "anchor");
    // The first step along the diagonal whose text box clears the outermost square: l·√½ - 0.5
    // beyond 110.
    expect_near(run.position(0), along(c, 157, {k45, k45}), "position");
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0].min, run.position(0));
    EXPECT_EQ(run.leaders[0], (SheetSegment{run.anchor(0), run.position(0)}));
    expect_near(run.position(1), along(along(later.center, r, {k45, k45}), 6, {k45, k45}), "later");

    // A second hole boxed in alike just beside the first: its diagonal callout goes on past the
    // first one's text and leader rather than over them.
    const Placed pair = place({round_hole(c, r, 1), round_hole({0.5, 0}, r, 1)}, {view_of(1, squares)}, 1);
    ASSERT_EQ(pair.boxes.size(), 2u);
    const SheetBox& a = pair.boxes[0];
    const SheetBox& b = pair.boxes[1];
    EXPECT_FALSE(boxes_overlap({{a.min.x - 3, a.min.y - 3}, {a.max.x + 3, a.max.y + 3}}, b));
    EXPECT_FALSE(segment_meets_box(pair.anchor(0), pair.position(0), b));
}

}  // namespace
}  // namespace cad
