// Holes on the real kernel: every hole kind's volume and shape, the size checks in their order,
// placements that move and mirror a hole, up-to-next holes, the Hole feature over the points of
// its sketch, one Boolean for many tools against one tool at a time, a rebuilt Hole's description
// made on its first read, and that every tool and intermediate body leaves the store on every path.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/hole_eval.h"
#include "features/plane_eval.h"
#include "geometry/reference_resolve.h"
#include "part_harness.h"
#include "support/same_topology.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::offset_plane;
using test::PartHarness;
using test::xy_plane;

using cad::test::kInf;
using cad::test::kPi;

// A slot of the given sizes; through all and without a recess unless given.
HoleKind slot(double width, double length, double angle, std::optional<double> depth = std::nullopt,
              HoleRecess recess = hole_recess::None{}) {
    return hole_kind::Slot{
        .width = width, .length = length, .angle = angle, .depth_or_through = depth, .recess = std::move(recess)};
}

Hole hole_on(SketchId sketch, HoleKind kind) {
    return Hole{.sketch = sketch, .kind = std::move(kind), .wizard = std::nullopt};
}

// ---- the fixture -------------------------------------------------------------------------

class HoleEval : public ::testing::Test {
protected:
    PartHarness h;
    FeatureId block_id;

    // A 100 x 50 x 10 block on the XY plane; hole sketches lie on its top face.
    void SetUp() override { block_id = h.block({0, 0}, {100, 50}, 10, "Block"); }

    static PlaneRef top() { return offset_plane(xy_plane(), 10); }

    SketchId points_sketch(const std::vector<Vec2>& points, PlaneRef plane = top()) {
        sketch::Sketch s = sketch::new_sketch();
        for (const Vec2& p : points)
            s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{p}});
        return h.sketch_on(std::move(plane), std::move(s));
    }
    FeatureId hole(HoleKind kind, std::vector<Vec2> points = {{50, 25}}) {
        return h.add("Hole", hole_on(points_sketch(points), std::move(kind)));
    }
    FeatureBuildResult evaluate(const FeatureId& id) {
        const FeatureNode& node = h.node(id);
        return hole_feature(h.context(), node, std::get<Hole>(node.def));
    }
    // Evaluates expecting success that adds exactly the answer's body to the store.
    ShapeHandle cut(const FeatureId& id) {
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(id);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
        if (!result || !result->body) return h.body.value_or(ShapeHandle());
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        EXPECT_TRUE(result->face_history.has_value());
        return *result->body;
    }
    // Evaluates expecting a failure that leaves the store as it was; answers the message.
    std::string failure(const FeatureId& id) {
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(id);
        EXPECT_EQ(h.kernel->live_shapes(), before);
        if (result) return "(succeeded)";
        EXPECT_EQ(result.error().kind(), CadError::Kind::Feature);
        EXPECT_EQ(result.error().feature_id(), id);
        return result.error().text();
    }
    double removed(ShapeHandle shape) { return 50000.0 - h.volume(shape); }

    // The one-at-a-time order, written out: each hole prepared on the body the earlier ones left, each
    // piece made, cut and released in turn, the histories composed.
    struct Reference {
        ShapeHandle body;
        BooleanHistory history;
    };
    Reference one_tool_at_a_time(const FeatureId& id) {
        const FeatureNode& node = h.node(id);
        const Hole& def = std::get<Hole>(node.def);
        const FeatureBuildContext ctx = h.context();
        auto frame = sketch_frame(ctx, def.sketch);
        EXPECT_TRUE(frame.has_value());
        Reference ref{*h.body, {}};
        bool first = true;
        for (const Vec2& centre : sketch_point_positions(frame->sketch->entities)) {
            const ShapeHandle start = ref.body;
            auto pieces = hole_feature(ctx, node, ref.body, frame->plane, centre, def.kind);
            if (!pieces) {
                ADD_FAILURE() << pieces.error().to_string();
                return ref;
            }
            for (HoleToolSegment& piece : *pieces) {
                auto tool = build_hole_tool(ctx, node, std::move(piece), std::nullopt);
                if (!tool) {
                    ADD_FAILURE() << tool.error().to_string();
                    return ref;
                }
                auto outcome = h.kernel->boolean_with_report(ref.body, *tool, BooleanOp::Cut);
                h.kernel->release_shape(*tool);
                if (!outcome) {
                    ADD_FAILURE() << outcome.error().to_string();
                    return ref;
                }
                // The body the hole was prepared on stays until the hole is done: its up-to-next
                // pieces stop at its faces.
                if (ref.body != *h.body && ref.body != start) h.kernel->release_shape(ref.body);
                ref.body = outcome->result;
                ref.history = first ? outcome->body : compose_histories(ref.history, outcome->body);
                first = false;
            }
            if (start != *h.body) h.kernel->release_shape(start);
        }
        return ref;
    }

    // How a Hole's holes are cut: one Boolean for each piece, cutting that piece of every hole; as
    // many, then the last hole's piece alone (pieces of several side faces); or one Boolean for
    // each piece of every hole.
    enum class Cuts { AtOnce, AtOnceThenLast, OneAtATime };

    // Evaluates the Hole twice and checks the Booleans it took against `cuts`. Either way the
    // body, its numbering and its history are those of one tool at a time.
    void expect_cut_as_one_tool_at_a_time(const FeatureId& id, Cuts cuts, std::size_t pieces, std::size_t holes) {
        const std::size_t many_before = h.kernel->calls("boolean_many_with_report");
        const std::size_t single_before = h.kernel->calls("boolean_with_report");
        const ShapeHandle body = cut(id);
        auto result = evaluate(id);  // again, for its history
        ASSERT_TRUE(result);
        const std::size_t many = h.kernel->calls("boolean_many_with_report") - many_before;
        const std::size_t single = h.kernel->calls("boolean_with_report") - single_before;
        if (cuts != Cuts::OneAtATime) {
            EXPECT_EQ(many, 2 * pieces);
            EXPECT_EQ(single, cuts == Cuts::AtOnceThenLast ? 2 * pieces : 0u);
        } else {
            EXPECT_EQ(many, 0u);
            EXPECT_EQ(single, 2 * pieces * holes);
        }

        const Reference ref = one_tool_at_a_time(id);
        auto a = h.kernel->topology(body);
        auto b = h.kernel->topology(ref.body);
        ASSERT_TRUE(a && b);
        test::expect_same_topology(*a, *b);
        EXPECT_NEAR(h.volume(body), h.volume(ref.body), 1e-6);
        EXPECT_EQ(*result->face_history, ref.history);
        h.kernel->release_shape(body);
        h.kernel->release_shape(*result->body);
        h.kernel->release_shape(ref.body);
    }
};

// ---- the kinds -----------------------------------------------------------------------------

TEST_F(HoleEval, ThroughHoleInTheBlockRemovesItsCylinder) {
    const ShapeHandle body = cut(hole(hole_kind::Through{.diameter = 10}));
    EXPECT_NEAR(h.volume(body), 49214.6, 0.05);
    EXPECT_EQ(h.face_count(body), 7u);
    // Sketched halfway up, the bore still runs out of both faces: it is centred on the plane.
    const FeatureId mid = h.add(
        "Hole", hole_on(points_sketch({{50, 25}}, offset_plane(xy_plane(), 5)), hole_kind::Through{.diameter = 10}));
    EXPECT_NEAR(h.volume(cut(mid)), 49214.6, 0.05);
}

// Volumes removed from the block by one hole at (50, 25), sketched on the top face.
TEST_F(HoleEval, EachKindRemovesItsVolume) {
    const double cyl = kPi * 9;  // a bore of 6 mm per mm of depth
    // Countersink Ø10 at 90° over a Ø6 bore: the cone reaches the bore 2 mm down.
    const double sink_rim = kPi * 2 / 3 * (25 + 15 + 9) - cyl * 2;
    struct Case {
        const char* name;
        HoleKind kind;
        double volume;
        std::size_t faces;
    };
    const std::vector<Case> cases = {
        {"blind", hole_kind::Blind{.diameter = 6, .depth = 4}, cyl * 4, 8},
        {"counterbore through",
         hole_kind::Counterbore{.diameter = 6, .depth_or_through = std::nullopt, .cb_diameter = 10, .cb_depth = 3},
         kPi * 25 * 3 + cyl * 7, 9},
        // The floor stays split where the bore's floor meets the recess's.
        {"counterbore as deep as the blind hole",
         hole_kind::Counterbore{.diameter = 6, .depth_or_through = 5, .cb_diameter = 10, .cb_depth = 5}, kPi * 25 * 5,
         9},
        {"countersink through",
         hole_kind::Countersink{
             .diameter = 6, .depth_or_through = std::nullopt, .cs_diameter = 10, .cs_angle = kPi / 2},
         cyl * 10 + sink_rim, 8},
        // Shallower than its cone: a truncated cone 1 mm deep, 10 mm across at the top and 8 at
        // the bottom, which swallows the bore.
        {"countersink shallower than its cone",
         hole_kind::Countersink{.diameter = 6, .depth_or_through = 1, .cs_diameter = 10, .cs_angle = kPi / 2},
         kPi / 3 * (25 + 20 + 16), 9},
        {"tapped without drill depth goes through",
         hole_kind::Tapped{.tap_drill = 5, .thread = {}, .thread_depth = 3, .drill_depth = std::nullopt},
         kPi * 6.25 * 10, 7},
        {"tapped blind", hole_kind::Tapped{.tap_drill = 5, .thread = {}, .thread_depth = 3, .drill_depth = 6},
         kPi * 6.25 * 6, 8},
        {"slot through", slot(4, 10, 0.3), (40 + kPi * 4) * 10, 10},
        {"slot with a counterbore", slot(4, 10, 0, std::nullopt, hole_recess::Counterbore{8, 2}),
         (80 + kPi * 16) * 2 + (40 + kPi * 4) * 8, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeHandle body = cut(hole(c.kind));
        EXPECT_NEAR(removed(body), c.volume, 1e-3);
        EXPECT_EQ(h.face_count(body), c.faces);
        h.kernel->release_shape(body);
    }
}

TEST_F(HoleEval, BlindHoleRunsFromTheSketchPlaneIntoTheMaterial) {
    const ShapeHandle body = cut(hole(hole_kind::Blind{.diameter = 6, .depth = 4}));
    auto topology = h.kernel->topology(body);
    ASSERT_TRUE(topology);
    // The floor: a disc facing up 4 mm below the top face.
    const auto floor = std::find_if(topology->faces.begin(), topology->faces.end(), [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && std::abs(f.area - kPi * 9) < 1e-6;
    });
    ASSERT_NE(floor, topology->faces.end());
    EXPECT_NEAR(floor->centroid[2], 6, 1e-9);
    EXPECT_NEAR(floor->normal[2], 1, 1e-9);
}

TEST_F(HoleEval, SlotLiesAlongItsAngle) {
    const auto walls = [&](double angle) {
        const ShapeHandle body = cut(hole(slot(4, 10, angle)));
        auto topology = h.kernel->topology(body);
        std::vector<Vec3> normals;
        for (const FaceInfo& f : topology->faces) {
            if (f.surface == SurfaceKind::Plane && std::abs(f.area - 100) < 1e-6) normals.push_back(f.normal);
        }
        h.kernel->release_shape(body);
        return normals;
    };
    // The straight walls are 10 long and 10 high, their normals across the slot axis.
    for (const Vec3& n : walls(0)) EXPECT_NEAR(std::abs(n[1]), 1, 1e-9);
    EXPECT_EQ(walls(0).size(), 2u);
    for (const Vec3& n : walls(kPi / 2)) EXPECT_NEAR(std::abs(n[0]), 1, 1e-9);
}

TEST_F(HoleEval, SlotCountersinkIsARuledLoftDownToTheSlot) {
    const FeatureId id = hole(slot(4, 10, 0, std::nullopt, hole_recess::Countersink{8, kPi / 2}));
    const FeatureNode& node = h.node(id);
    auto frame = sketch_frame(h.context(), std::get<Hole>(node.def).sketch);
    ASSERT_TRUE(frame);
    auto pieces = hole_feature(h.context(), node, *h.body, frame->plane, {50, 25}, std::get<Hole>(node.def).kind);
    ASSERT_TRUE(pieces);
    ASSERT_EQ(pieces->size(), 2u);
    const auto* loft = std::get_if<hole_segment::Loft>(&pieces->front().piece);
    ASSERT_NE(loft, nullptr);
    ASSERT_EQ(loft->profiles.size(), 2u);
    // (8 - 4) / 2 / tan 45° = 2 mm down.
    EXPECT_NEAR(loft->profiles[1].plane.origin[2], 8, 1e-12);
    EXPECT_EQ(loft->profiles[0], slot_outline_profile(frame->plane, 50, 25, 8, 10, 0));

    const ShapeHandle body = cut(id);
    // The loft's volume: a ruled solid between a 8 x 18 and a 4 x 14 stadium, 2 deep, over
    // what the slot itself removes in those 2 mm.
    const auto area = [](double w) { return 10 * w + kPi * w * w / 4; };
    const double wedge = 2.0 / 3 * (area(8) + area(4) + std::sqrt(area(8) * area(4)));
    EXPECT_GT(removed(body), area(4) * 10 + (wedge - 2 * area(4)) * 0.95);
    EXPECT_LT(removed(body), area(4) * 10 + (wedge - 2 * area(4)) * 1.05);
}

TEST(SlotOutline, FourSegmentsAroundBothEndArcs) {
    const Profile p = slot_outline_profile(Plane::xy(), 1, 2, 4, 10, 0);
    ASSERT_EQ(p.contours.size(), 1u);
    const auto& s = p.contours[0].segments;
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(*s[0].as<CurveSeg::Line>(), (CurveSeg::Line{{-4, 0}, {6, 0}}));
    EXPECT_EQ(*s[1].as<CurveSeg::Arc>(), (CurveSeg::Arc{{6, 2}, {6, 0}, {6, 4}}));
    EXPECT_EQ(*s[2].as<CurveSeg::Line>(), (CurveSeg::Line{{6, 4}, {-4, 4}}));
    EXPECT_EQ(*s[3].as<CurveSeg::Arc>(), (CurveSeg::Arc{{-4, 2}, {-4, 4}, {-4, 0}}));
}

// ---- checks --------------------------------------------------------------------------------

TEST_F(HoleEval, SizeChecksNameTheFirstFailingValue) {
    using namespace hole_kind;
    struct Case {
        HoleKind kind;
        const char* message;
    };
    const std::vector<Case> cases = {
        {Through{.diameter = 0}, "hole diameter must be finite and greater than zero (got 0)"},
        {Blind{.diameter = 6, .depth = -1}, "hole depth must be finite and greater than zero (got -1)"},
        {Counterbore{.diameter = 6, .depth_or_through = {}, .cb_diameter = 6, .cb_depth = 3},
         "counterbore diameter must exceed hole diameter (6 <= 6)"},
        // Passes the recess checks, builds the recess, then fails at its bore.
        {Counterbore{.diameter = -5, .depth_or_through = {}, .cb_diameter = 10, .cb_depth = 3},
         "hole diameter must be finite and greater than zero (got -5)"},
        {Counterbore{.diameter = 6, .depth_or_through = 4, .cb_diameter = 10, .cb_depth = 5},
         "counterbore depth must not exceed blind hole depth"},
        {Counterbore{.diameter = 6, .depth_or_through = {}, .cb_diameter = 10, .cb_depth = 0},
         "counterbore depth must be finite and greater than zero (got 0)"},
        {Counterbore{.diameter = 6, .depth_or_through = {}, .cb_diameter = kInf, .cb_depth = 1},
         "counterbore diameter must be finite and greater than zero (got inf)"},
        {Countersink{.diameter = 6, .depth_or_through = {}, .cs_diameter = 10, .cs_angle = kPi},
         "countersink angle must be between 0 and 180 degrees (got 180)"},
        {Countersink{.diameter = 10, .depth_or_through = {}, .cs_diameter = 8, .cs_angle = 1},
         "countersink diameter must exceed hole diameter (8 <= 10)"},
        {Countersink{.diameter = 6, .depth_or_through = {}, .cs_diameter = -1, .cs_angle = 1},
         "countersink diameter must be finite and greater than zero (got -1)"},
        {Countersink{.diameter = 6, .depth_or_through = 0, .cs_diameter = 10, .cs_angle = 1},
         "hole depth must be finite and greater than zero (got 0)"},
        {Tapped{.tap_drill = 0, .thread = {}, .thread_depth = {}, .drill_depth = {}},
         "hole diameter must be finite and greater than zero (got 0)"},
        {slot(4, 10, kInf), "slot angle must be finite and greater than zero (got inf)"},
        {slot(0, 10, 0), "slot width must be finite and greater than zero (got 0)"},
        {slot(4, -2, 0), "slot length must be finite and greater than zero (got -2)"},
        {slot(4, 10, 0, 0.0), "slot depth must be finite and greater than zero (got 0)"},
        {slot(4, 10, 0, std::nullopt, hole_recess::Counterbore{4, 1}), "slot counterbore width must exceed slot width"},
        {slot(4, 10, 0, std::nullopt, hole_recess::Countersink{8, kPi}),
         "slot countersink requires a larger finite width and an angle between 0 and 180 degrees"},
        {UpToNext{.diameter = 6, .recess = hole_recess::Counterbore{5, 2}},
         "counterbore diameter must exceed hole diameter (5 <= 6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failure(hole(c.kind, {{20, 20}, {60, 20}})), c.message);
    }
}

TEST_F(HoleEval, FeatureNeedsABodyAndPoints) {
    EXPECT_EQ(failure(hole(hole_kind::Through{6}, {})), "hole feature: sketch has no points to place holes at");
    // Construction points and other entities place nothing.
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{{5, 5}}, .construction = true});
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{5, 5}, 2}});
    const FeatureId only_construction = h.add("Hole", hole_on(h.sketch_on(top(), std::move(s)), hole_kind::Through{6}));
    EXPECT_EQ(failure(only_construction), "hole feature: sketch has no points to place holes at");

    const FeatureId id = hole(hole_kind::Through{6});
    h.body.reset();
    EXPECT_EQ(failure(id), "Hole requires an existing body");
}

// ---- up to next ----------------------------------------------------------------------------

TEST_F(HoleEval, UpToNextStopsAtTheNextFace) {
    // A 20 mm block with a pocket 10 deep from below under x in [0, 40]: a hole from the top
    // above the pocket stops at its ceiling, one beside it runs to the bottom.
    PartHarness& p = h;
    p.body.reset();
    p.body_id.reset();
    p.block({0, 0}, {100, 50}, 20, "Tall");
    const FeatureId pocket = p.add(
        "Pocket",
        ExtrudeCut{.sketch = p.rect_sketch(xy_plane(), {0, 0}, {40, 50}), .distance = 10, .selected_contours = {}});
    p.build(pocket);
    const double start = p.volume(*p.body);

    const auto up_to_next = [&](Vec2 at, HoleRecess recess) {
        const FeatureId id = p.add("Hole", hole_on(points_sketch({at}, offset_plane(xy_plane(), 20)),
                                                   hole_kind::UpToNext{.diameter = 6, .recess = recess}));
        const ShapeHandle body = cut(id);
        const double gone = start - p.volume(body);
        p.kernel->release_shape(body);
        return gone;
    };
    EXPECT_NEAR(up_to_next({20, 25}, hole_recess::None{}), kPi * 9 * 10, 1e-3);
    EXPECT_NEAR(up_to_next({70, 25}, hole_recess::None{}), kPi * 9 * 20, 1e-3);
    // The counterbore stops at its own depth as well as at the next face.
    EXPECT_NEAR(up_to_next({20, 25}, hole_recess::Counterbore{10, 3}), kPi * 25 * 3 + kPi * 9 * 7, 1e-3);
    EXPECT_NEAR(up_to_next({20, 25}, hole_recess::Counterbore{10, 15}), kPi * 25 * 10, 1e-3);
}

TEST_F(HoleEval, UpToNextPiecesCarryTheirRecess) {
    const Plane plane{{0, 0, 10}, {1, 0, 0}, {0, 1, 0}};
    const FeatureId id = hole(hole_kind::Through{6});
    const auto pieces = [&](HoleRecess recess) {
        return hole_feature(h.context(), h.node(id), *h.body, plane, {50, 25},
                            hole_kind::UpToNext{.diameter = 6, .recess = recess});
    };
    auto plain = pieces(hole_recess::None{});
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), 1u);
    EXPECT_EQ(std::get<hole_segment::UpToNext>(plain->front().piece).recess, std::nullopt);

    auto counterbored = pieces(hole_recess::Counterbore{10, 3});
    ASSERT_TRUE(counterbored);
    ASSERT_EQ(counterbored->size(), 2u);
    const auto& first = std::get<hole_segment::UpToNext>(counterbored->front().piece);
    EXPECT_EQ(first.profile, circle_profile(plane, {50, 25}, 5));
    EXPECT_EQ(first.body, *h.body);
    ASSERT_TRUE(first.recess.has_value());
    const auto& recess = std::get<hole_segment::Extrude>((**first.recess).piece);
    EXPECT_EQ(recess.params, (ExtrudeParams{.distance = 3, .reverse = true, .symmetric = false}));
    EXPECT_EQ(std::get<hole_segment::UpToNext>(counterbored->back().piece).profile, circle_profile(plane, {50, 25}, 3));
}

// ---- placements ----------------------------------------------------------------------------

TEST_F(HoleEval, PlacementsMoveAndMirrorPiecesIntoTheMaterial) {
    const FeatureId id = hole(hole_kind::Through{6});
    const FeatureNode& node = h.node(id);
    const Plane plane{{0, 0, 10}, {1, 0, 0}, {0, 1, 0}};
    Matrix4 shift;  // 40 along x
    shift.m[12] = 40;
    Matrix4 mirror;  // in the plane x = 50
    mirror.m[0] = -1;
    mirror.m[12] = 100;
    struct Case {
        const char* name;
        HoleKind kind;
        std::optional<Matrix4> placement;
        double x;  // where the hole ends up
        double volume;
    };
    const std::vector<Case> cases = {
        {"blind, moved", hole_kind::Blind{6, 4}, shift, 60, kPi * 9 * 4},
        {"blind, mirrored", hole_kind::Blind{6, 4}, mirror, 80, kPi * 9 * 4},
        {"countersink, mirrored",
         hole_kind::Countersink{.diameter = 6, .depth_or_through = 1, .cs_diameter = 10, .cs_angle = kPi / 2}, mirror,
         80, kPi / 3 * (25 + 20 + 16)},
        {"slot countersink, mirrored", slot(4, 6, 0, 5.0, hole_recess::Countersink{8, kPi / 2}), mirror, 80, -1},
        {"up to next, mirrored", hole_kind::UpToNext{.diameter = 6, .recess = hole_recess::Counterbore{10, 3}}, mirror,
         80, kPi * 25 * 3 + kPi * 9 * 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = hole_feature(h.context(), node, *h.body, plane, {20, 25}, c.kind);
        ASSERT_TRUE(pieces);
        auto unplaced = cut_hole_segments(h.context(), node, *h.body, *pieces, std::nullopt);
        ASSERT_TRUE(unplaced);
        const std::size_t before = h.kernel->live_shapes();
        auto placed = cut_hole_segments(h.context(), node, *h.body, std::move(*pieces), c.placement);
        ASSERT_TRUE(placed) << placed.error().to_string();
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        ASSERT_TRUE(placed->history.has_value());
        const double volume = c.volume > 0 ? c.volume : removed(unplaced->body);
        EXPECT_NEAR(removed(placed->body), volume, 1e-3);
        EXPECT_NEAR(removed(unplaced->body), volume, 1e-3);
        // The hole's curved faces lie about x = c.x.
        auto topology = h.kernel->topology(placed->body);
        double sum = 0;
        int curved = 0;
        for (const FaceInfo& f : topology->faces) {
            if (f.surface == SurfaceKind::Cylinder || f.surface == SurfaceKind::Cone) {
                sum += f.centroid[0];
                ++curved;
            }
        }
        ASSERT_GT(curved, 0);
        EXPECT_NEAR(sum / curved, c.x, 1e-6);
        h.kernel->release_shape(placed->body);
        h.kernel->release_shape(unplaced->body);
    }
}

// ---- many holes ----------------------------------------------------------------------------

// Holes at points that keep apart are cut with one Boolean per piece (and slots' pieces the
// last hole's alone after it); holes that meet one piece after another. Either way the body, its
// numbering and its history are those of cutting every tool in turn. One case a test, since each
// is several kernel Booleans.
struct ManyHolesCase {
    const char* name;
    HoleKind kind;
    std::size_t pieces;
    bool round;  // every piece has one side face
    bool apart;  // the points keep apart, or holes meet
};

std::vector<ManyHolesCase> many_holes_cases() {
    using namespace hole_kind;
    const std::vector<ManyHolesCase> kinds = {
        {"through", Through{5}, 1, true, true},
        {"blind", Blind{6, 3}, 1, true, true},
        {"counterbore", Counterbore{.diameter = 5, .depth_or_through = 7, .cb_diameter = 9, .cb_depth = 2}, 2, true,
         true},
        {"countersink", Countersink{.diameter = 5, .depth_or_through = {}, .cs_diameter = 9, .cs_angle = kPi / 2}, 2,
         true, true},
        {"tapped", Tapped{.tap_drill = 4.2, .thread = {}, .thread_depth = 6, .drill_depth = 8}, 1, true, true},
        {"slot_with_countersink", slot(3, 6, 0.4, std::nullopt, hole_recess::Countersink{6, kPi / 2}), 2, false, true},
        {"slot_with_counterbore", slot(3, 6, -0.4, std::nullopt, hole_recess::Counterbore{6, 2}), 2, false, true},
        {"up_to_next_with_counterbore", UpToNext{.diameter = 5, .recess = hole_recess::Counterbore{9, 2}}, 2, true,
         true},
    };
    std::vector<ManyHolesCase> out;
    for (const bool apart : {true, false}) {
        for (ManyHolesCase c : kinds) {
            // An up-to-next bore cannot end on the wall of an earlier hole it meets.
            if (!apart && std::holds_alternative<UpToNext>(c.kind)) continue;
            c.apart = apart;
            out.push_back(std::move(c));
        }
    }
    return out;
}

class HoleEvalManyHoles : public HoleEval, public ::testing::WithParamInterface<ManyHolesCase> {};

TEST_P(HoleEvalManyHoles, OneBooleanGivesWhatOneToolAtATimeGives) {
    const ManyHolesCase& c = GetParam();
    const std::vector<Vec2> apart = {{15, 15}, {40, 30}, {65, 20}, {88, 36}};
    const std::vector<Vec2> meeting = {{20, 25}, {24, 25}, {60, 25}, {62.5, 27.5}};
    const std::vector<Vec2>& points = c.apart ? apart : meeting;
    const Cuts cuts = !c.apart ? Cuts::OneAtATime : c.round ? Cuts::AtOnce : Cuts::AtOnceThenLast;
    expect_cut_as_one_tool_at_a_time(hole(c.kind, points), cuts, c.pieces, points.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HoleEvalManyHoles, ::testing::ValuesIn(many_holes_cases()),
                         [](const ::testing::TestParamInfo<ManyHolesCase>& info) {
                             return std::string(info.param.name) + (info.param.apart ? "_apart" : "_meeting");
                         });

// Holes are judged by how far their tools truly reach: a bore by its radius, a recess or a
// countersink by its own, a slot by its widest half width about the line between the centres of
// its ends (not the circle round its whole length). Round holes a tenth of a millimetre apart in
// a row and on a diagonal, and turned slots side by side and one end to end with the last, share
// one Boolean per piece (a slot's piece the last slot's alone after it); holes whose tools
// overlap by a tenth are cut one after another.
struct HoleGapCase {
    const char* name;
    HoleKind kind;
    double reach;  // the radius, or a slot's half width, of the hole's widest piece
    std::size_t pieces;
    double gap;  // between the reaches of neighbours; negative where they overlap
};

std::vector<HoleGapCase> hole_gap_cases() {
    using namespace hole_kind;
    const std::vector<HoleGapCase> kinds = {
        {"through", Through{5}, 2.5, 1, 0},
        {"counterbore", Counterbore{.diameter = 5, .depth_or_through = 7, .cb_diameter = 9, .cb_depth = 2}, 4.5, 2, 0},
        {"countersink", Countersink{.diameter = 5, .depth_or_through = {}, .cs_diameter = 9, .cs_angle = kPi / 2}, 4.5,
         2, 0},
        {"slot", slot(3, 6, 0.4), 1.5, 1, 0},
        {"slot_with_counterbore", slot(3, 6, 0.4, std::nullopt, hole_recess::Counterbore{5, 2}), 2.5, 2, 0},
        {"slot_with_countersink", slot(3, 6, 0.4, std::nullopt, hole_recess::Countersink{5, kPi / 2}), 2.5, 2, 0},
    };
    std::vector<HoleGapCase> out;
    for (const double gap : {0.1, -0.1}) {
        for (HoleGapCase c : kinds) {
            c.gap = gap;
            out.push_back(std::move(c));
        }
    }
    return out;
}

class HoleEvalGaps : public HoleEval, public ::testing::WithParamInterface<HoleGapCase> {};

TEST_P(HoleEvalGaps, ReachOfEachToolDecidesOneBoolean) {
    const HoleGapCase& c = GetParam();
    const double pitch = 2 * c.reach + c.gap;
    std::vector<Vec2> points;
    Cuts apart = Cuts::AtOnce;
    if (const auto* s = std::get_if<hole_kind::Slot>(&c.kind)) {
        const Vec2 along{std::cos(s->angle), std::sin(s->angle)};
        const Vec2 aside{-along[1], along[0]};
        const Vec2 first{25, 12};
        points = {first, first + aside * pitch, first + aside * (2 * pitch),
                  first + aside * (2 * pitch) + along * (s->length + pitch)};
        apart = Cuts::AtOnceThenLast;
    } else {
        const double diagonal = pitch / std::numbers::sqrt2;
        points = {{20, 20}, {20 + pitch, 20}, {20 + 2 * pitch, 20}, {20 + 2 * pitch + diagonal, 20 + diagonal}};
    }
    expect_cut_as_one_tool_at_a_time(hole(c.kind, points), c.gap > 0 ? apart : Cuts::OneAtATime, c.pieces,
                                     points.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HoleEvalGaps, ::testing::ValuesIn(hole_gap_cases()),
                         [](const ::testing::TestParamInfo<HoleGapCase>& info) {
                             return std::string(info.param.name) + (info.param.gap > 0 ? "_apart" : "_overlapping");
                         });

// The kernel's single Boolean against its one-tool-at-a-time default, on the same tools.
TEST_F(HoleEval, KernelCutOfManyToolsMatchesItsDefault) {
    auto occt = h.kernel->inner();
    // Bores through and recesses into the top, apart from one another.
    std::vector<ShapeHandle> tools;
    const Plane plane{{0, 0, 10}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        auto bore = occt->extrude(circle_profile(plane, {10.0 + 15 * i, 15}, 3), {40, false, true});
        auto recess = occt->extrude(circle_profile(plane, {10.0 + 15 * i, 35}, 5), {2, true, false});
        ASSERT_TRUE(bore && recess);
        tools.insert(tools.end(), {*recess, *bore});
    }
    auto fast = occt->boolean_many_with_report(*h.body, tools, BooleanOp::Cut);
    auto slow = occt->GeometryKernel::boolean_many_with_report(*h.body, tools, BooleanOp::Cut);
    ASSERT_TRUE(fast && slow);
    auto a = occt->topology(fast->result);
    auto b = occt->topology(slow->result);
    ASSERT_TRUE(a && b);
    test::expect_same_topology(*a, *b);
    EXPECT_EQ(fast->body, slow->body);
    EXPECT_TRUE(fast->tool.faces.empty() && slow->tool.faces.empty());

    auto united = occt->boolean_many_with_report(*h.body, tools, BooleanOp::Union);
    ASSERT_TRUE(united);
    EXPECT_NEAR(h.volume(united->result), 50000 + 6 * (kPi * 9 * 30), 1e-3);  // the bores stick out 15 each way
    EXPECT_FALSE(occt->boolean_many_with_report(*h.body, {}, BooleanOp::Cut));
    for (ShapeHandle s : tools) occt->release_shape(s);
    for (ShapeHandle s : {fast->result, slow->result, united->result}) occt->release_shape(s);
}

TEST_F(HoleEval, HolesAreCutAtThePointsInEntityOrder) {
    // Ids that sort against the order of insertion; the holes meet, so the order shows in
    // the numbering.
    sketch::Sketch s = sketch::new_sketch();
    const std::vector<std::pair<std::uint8_t, Vec2>> points = {{3, {20, 25}}, {1, {25, 25}}, {2, {30, 27}}};
    for (const auto& [byte, at] : points) {
        UuidBytes bytes{};
        bytes[0] = byte;
        s.entities.emplace(SketchEntityId(bytes), sketch::Entity{.geo = sketch::Point{at}});
    }
    const FeatureId id = h.add("Hole", hole_on(h.sketch_on(top(), std::move(s)), hole_kind::Through{8}));
    const ShapeHandle body = cut(id);
    const Reference ref = one_tool_at_a_time(id);
    test::expect_same_topology(*h.kernel->topology(body), *h.kernel->topology(ref.body));
}

// ---- in a rebuild ---------------------------------------------------------------------------

// A diameter edit rebuilds the Hole alone, in either pass, and leaves its result undescribed
// until something reads the description, which is then what describing the same cut gives.
TEST_F(HoleEval, EditedHoleIsDescribedOnFirstRead) {
    const FeatureId id = hole(hole_kind::Through{.diameter = 10}, {{20, 20}, {60, 30}});
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        RebuildState state = new_rebuild_state();
        const auto rebuild = [&] {
            return parallel ? rebuild_part(h.doc, *h.kernel, feature_evaluator(), state)
                            : rebuild_part_sequential(h.doc, *h.kernel, feature_evaluator(), state);
        };
        ASSERT_TRUE(rebuild().errors.empty());
        for (FeatureNode& node : h.doc.features) {
            if (node.id == id) std::get<Hole>(node.def).kind = hole_kind::Through{.diameter = 12};
        }
        h.doc.features_to_rebuild.insert(id);
        const RebuildReport report = rebuild();
        ASSERT_TRUE(report.errors.empty());
        EXPECT_EQ(report.executed, 1u);
        const FeatureOutcome& outcome = state.outcomes.at(id);
        EXPECT_FALSE(outcome.topology.ready());

        const ShapeHandle again = cut(id);
        const TopologyDescription expected = *h.kernel->topology(again);
        ASSERT_TRUE(outcome.topology);
        test::expect_same_topology(*outcome.topology, expected);
        EXPECT_EQ(outcome.topology->faces.size(), 8u);
        h.kernel->release_shape(again);
        release_rebuild_state(*h.kernel, state);
        for (FeatureNode& node : h.doc.features) {
            if (node.id == id) std::get<Hole>(node.def).kind = hole_kind::Through{.diameter = 10};
        }
    }
}

// ---- the store -----------------------------------------------------------------------------

TEST_F(HoleEval, FailuresLeaveNothingInTheStore) {
    const FeatureId id =
        hole(hole_kind::Counterbore{.diameter = 5, .depth_or_through = {}, .cb_diameter = 9, .cb_depth = 2},
             {{15, 15}, {40, 30}, {65, 20}});
    const KernelError boom = KernelError::operation_failed("boom");
    // A failing single Boolean falls back to one tool at a time, which succeeds.
    h.kernel->fail_next("boolean_many_with_report", boom);
    h.kernel->release_shape(cut(id));
    // So does one failing in the second round, after the first round made an intermediate body.
    h.kernel->fail_after("boolean_many_with_report", 1, boom);
    h.kernel->release_shape(cut(id));

    // Any cut of the one-at-a-time order failing, after the cuts before it built intermediate
    // bodies: that cut's error.
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        h.kernel->fail_always("boolean_many_with_report", boom);
        h.kernel->fail_after("boolean_with_report", k, boom, 0);
        EXPECT_EQ(failure(id), "operation failed: boom");
        h.kernel->clear_failures();
    }
    // Any tool that cannot be made.
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        h.kernel->fail_after("extrude", k, boom, 0);
        EXPECT_EQ(failure(id), "operation failed: boom");
        h.kernel->clear_failures();
    }

    // Up to next with a recess: the common volume of the two tools, or its failure.
    const FeatureId next =
        hole(hole_kind::UpToNext{.diameter = 5, .recess = hole_recess::Counterbore{9, 2}}, {{15, 15}, {40, 30}});
    h.kernel->fail_after("boolean", 1, boom, 0);
    EXPECT_EQ(failure(next), "operation failed: boom");
    h.kernel->clear_failures();
    h.kernel->fail_after("extrude_up_to_next", 1, boom, 0);
    EXPECT_EQ(failure(next), "operation failed: boom");
    h.kernel->clear_failures();

    // A placed piece whose move fails.
    const FeatureNode& node = h.node(id);
    auto pieces =
        hole_feature(h.context(), node, *h.body, Plane{{0, 0, 10}, {1, 0, 0}, {0, 1, 0}}, {20, 20},
                     hole_kind::Counterbore{.diameter = 5, .depth_or_through = {}, .cb_diameter = 9, .cb_depth = 2});
    ASSERT_TRUE(pieces);
    Matrix4 shift;
    shift.m[12] = 10;
    const std::size_t before = h.kernel->live_shapes();
    h.kernel->fail_after("transform_shape", 1, boom, 0);
    auto placed = cut_hole_segments(h.context(), node, *h.body, std::move(*pieces), shift);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error().to_string(), fmt::format("feature {} failed: operation failed: boom", id.debug()));
    EXPECT_EQ(h.kernel->live_shapes(), before);
}

}  // namespace
}  // namespace cad
