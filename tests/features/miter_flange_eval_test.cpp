#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/history.h"
#include "document/rebuild.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/miter_flange_eval.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "part_harness.h"
#include "sketch/builders.h"
#include "support/counting_kernel.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;

// A sheet of thickness 2 (bend radius 1, rect reliefs 2 x 2) made by a Base Flange on the top
// plane, rebuilt once so that its edges can be picked.
struct Sheet {
    std::shared_ptr<test::CountingKernel> kernel = std::make_shared<test::CountingKernel>(new_occt_kernel());
    Document part;
    FeatureId base;
    test::Rebuilt built;

    // A rectangle (0, 0)-(100, 50).
    Sheet() : Sheet(std::vector<Vec2>{}) {}
    // A closed polygon of the given points; the rectangle (0, 0)-(100, 50) when empty.
    explicit Sheet(const std::vector<Vec2>& outline) {
        if (outline.empty()) {
            base = test::add_base_flange(part, {0, 0}, {100, 50});
        } else {
            part.sheet_params = test::sheet_params();
            base = insert_feature_node(part, "Base-Flange1", BaseFlange{.sketch = test::add_top_sketch(part, outline)});
            part.sheet_bodies.insert(BodyId(base.bytes()));
        }
        rebuild_base();
    }
    void rebuild_base() {
        built = test::rebuild(part, *kernel);
        ASSERT_TRUE(built.report.errors.empty()) << built.report.errors.front().message;
    }

    const TopologyDescription& topology() const { return *built.state.outcomes.at(base).topology; }
    ShapeHandle body() const { return *built.state.outcomes.at(base).body; }

    // The straight top edge from a to b (either way round), picked the way the viewport picks it.
    GeometryRef top_edge(Vec2 a, Vec2 b) const {
        const Vec3 mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 2};
        const double length = norm(b - a);
        const TopologyDescription& t = topology();
        for (std::uint32_t i = 0; i < t.edges.size(); ++i) {
            const EdgeInfo& e = t.edges[i];
            if (norm(e.midpoint - mid) < 1e-6 && std::abs(e.length - length) < 1e-6)
                return GeometryRef{.owning_feature = base,
                                   .kind = TopoKind::Edge,
                                   .hint = TopoHint{.point = e.midpoint, .measure = e.length, .index_at_creation = i}};
        }
        ADD_FAILURE() << "no top edge from (" << a[0] << ", " << a[1] << ") to (" << b[0] << ", " << b[1] << ")";
        return {};
    }

    FeatureId add_miter(std::vector<GeometryRef> edges, double length = 10, FlangeRelief relief = FlangeRelief::None,
                        EdgeFlangePosition position = EdgeFlangePosition::BendOutside) {
        return insert_feature_node(part, "Miter-Flange1",
                                   MiterFlange{.edges = std::move(edges),
                                               .length_mm = length,
                                               .relief = relief,
                                               .length_reference = FlangeLengthReference::StraightWall,
                                               .position = position});
    }

    // The miter evaluated directly on the base sheet; the caller releases the body.
    std::expected<ShapeHandle, CadError> evaluate(const FeatureId& id) const {
        const FeatureNode& node = *find_feature(part, id);
        const auto& def = std::get<MiterFlange>(node.def);
        const FeatureBuildContext context{
            .target_body = body(), .kernel = *kernel, .document = part, .results = built.state.outcomes};
        return miter_flange_feature(context, node, def.edges, def.angle_deg, def.length_mm, def.length_reference,
                                    def.relief, def.position, def.radius_mm);
    }
    std::string refusal(const FeatureId& id) const {
        auto made = evaluate(id);
        if (made) {
            kernel->release_shape(*made);
            return "(built)";
        }
        return made.error().text();
    }

    // The whole part rebuilt with the miter; its single body's volume.
    double rebuilt_volume() {
        built = test::rebuild(part, *kernel);
        EXPECT_TRUE(built.report.errors.empty()) << built.report.errors.front().message;
        return test::total_volume(*kernel, built.state);
    }
    ShapeBounds rebuilt_bounds() const {
        auto box = kernel->conservative_bounds(built.state.body_shapes.front());
        EXPECT_TRUE(box.has_value());
        return box ? *box : ShapeBounds{};
    }
    // Whether the rebuilt body has material inside the box [lo, hi].
    bool has_material(Vec3 lo, Vec3 hi) const {
        const Profile face = rectangle_profile(Plane{.origin = {0, 0, lo[2]}}, lo[0], hi[0], lo[1], hi[1]);
        auto probe = kernel->extrude(face, ExtrudeParams{.distance = hi[2] - lo[2]});
        EXPECT_TRUE(probe.has_value());
        auto common = kernel->intersect_solids(built.state.body_shapes.front(), *probe);
        EXPECT_TRUE(common.has_value());
        kernel->release_shape(*probe);
        if (!common || !*common) return false;
        kernel->release_shape(**common);
        return true;
    }
};

// One bend of inside radius 1 and thickness 2 turned by 90 degrees, per mm of edge: a quarter
// annulus; and its first moment about the bend axis in either direction of the section.
constexpr double kBendArea = kPi / 4 * (9 - 1);
constexpr double kBendMoment = (27.0 - 1.0) / 3;  // the integral of the distance across the section

TEST(MiterFlangeEval, SingleEdgeIsOneBendAndWallWithTheSetbackStripCut) {
    // The edge along y = 0; the flange leaves the plate towards -y and rises along +z.
    struct Case {
        EdgeFlangePosition position;
        double removed_strip;  // the sheet cut away between the edge and the bend line
        double min_y;
    };
    const Case cases[] = {
        {EdgeFlangePosition::BendOutside, 0, -3},
        // Material inside at 90 degrees: the bend line moves R + T into the sheet, and the
        // flange's outside face lands where the edge was.
        {EdgeFlangePosition::MaterialInside, 100 * 3 * 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        Sheet sheet;
        sheet.add_miter({sheet.top_edge({0, 0}, {100, 0})}, 10, FlangeRelief::None, c.position);
        EXPECT_NEAR(sheet.rebuilt_volume(), 10000 - c.removed_strip + 100 * (kBendArea + 2 * 10), 1e-3);
        const ShapeBounds box = sheet.rebuilt_bounds();
        EXPECT_NEAR(box.min[1], c.min_y, 1e-3);
        EXPECT_NEAR(box.max[2], 3 + 10, 1e-3);
        EXPECT_NEAR(box.min[0], 0, 1e-3);
        EXPECT_NEAR(box.max[0], 100, 1e-3);
    }
}

TEST(MiterFlangeEval, RightAngleCornerIsMiteredWithAGapAndReliefCut) {
    Sheet sheet;
    const GeometryRef front = sheet.top_edge({0, 0}, {100, 0});
    const GeometryRef side = sheet.top_edge({100, 0}, {100, 50});
    const FeatureId id = sheet.add_miter({front, side});

    // Each wall runs past the corner and is trimmed 0.05 mm short of the miter plane
    // x + y = 100. Along its own edge a segment's section at distance s outside the edge then
    // reaches to (corner - g) + s, with g = 0.05 * sqrt 2: the volume is the section area times
    // that reach plus the section's first moment across the edge.
    const double g = 0.05 * std::sqrt(2.0);
    const double area = kBendArea + 2 * 10;
    const double moment = kBendMoment + 2 * 10 * 2;  // the wall lies 1 to 3 mm outside the edge
    const double expected = 10000 + (100 - g) * area + moment + (50 - g) * area + moment;
    EXPECT_NEAR(sheet.rebuilt_volume(), expected, 1e-3);
    // Inside the gap between the two walls there is nothing; just beside it there is.
    EXPECT_FALSE(sheet.has_material({101.98, -2.02, 7}, {102.02, -1.98, 9}));
    EXPECT_TRUE(sheet.has_material({102.2, -2.02, 7}, {102.24, -1.98, 9}));

    // With reliefs from the sheet a round relief of radius max(2, 2T) / 2 = 2 goes through the
    // corner: it takes the bend next to the plate's corner, which the rectangular reliefs of
    // the edge ends (inside the plate) do not reach.
    const Vec3 lo{98.9, -0.6, 0.4};
    const Vec3 hi{99.1, -0.4, 0.6};
    EXPECT_TRUE(sheet.has_material(lo, hi));
    std::get<MiterFlange>(find_feature(sheet.part, id)->def).relief = FlangeRelief::FromSheet;
    sheet.rebuilt_volume();
    EXPECT_FALSE(sheet.has_material(lo, hi));
    EXPECT_FALSE(sheet.has_material({99.2, 0.2, 0.5}, {99.8, 0.8, 1.5}));
    // The free ends of the chain get the sheet's rectangular reliefs.
    EXPECT_FALSE(sheet.has_material({0.2, 0.2, 0.5}, {1.8, 1.8, 1.5}));
    EXPECT_FALSE(sheet.has_material({98.2, 48.2, 0.5}, {99.8, 49.8, 1.5}));
    EXPECT_TRUE(sheet.has_material({2.2, 0.2, 0.5}, {2.8, 1.8, 1.5}));
}

TEST(MiterFlangeEval, AClosedLoopOfFourEdgesIsMiteredAtThreeCornersOnly) {
    Sheet sheet;
    sheet.add_miter({sheet.top_edge({0, 0}, {100, 0}), sheet.top_edge({100, 0}, {100, 50}),
                     sheet.top_edge({100, 50}, {0, 50}), sheet.top_edge({0, 50}, {0, 0})});
    // The front and left edges are trimmed at one end only, the two others at both; the corner
    // where the chain closes is left as two plain wall ends that do not meet.
    const double g = 0.05 * std::sqrt(2.0);
    const double area = kBendArea + 2 * 10;
    const double moment = kBendMoment + 2 * 10 * 2;
    EXPECT_NEAR(sheet.rebuilt_volume(), 10000 + (300 - 6 * g) * area + 6 * moment, 1e-3);
}

TEST(MiterFlangeEval, CollinearEdgesContinueOneWall) {
    // The front side of the plate is drawn as three lines, so the sheet has three front edges.
    Sheet sheet({{0, 0}, {30, 0}, {70, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}});
    const GeometryRef a = sheet.top_edge({0, 0}, {30, 0});
    const GeometryRef b = sheet.top_edge({30, 0}, {70, 0});
    const GeometryRef c = sheet.top_edge({70, 0}, {100, 0});
    // The same edge listed twice is used once.
    sheet.add_miter({a, b, b, c});
    EXPECT_NEAR(sheet.rebuilt_volume(), 10000 + 100 * (kBendArea + 2 * 10), 1e-3);
    // One bend record per distinct edge, in chain order, at the feature's angle and radius.
    ASSERT_EQ(sheet.part.bends.size(), 3u);
    for (const BendRecord& bend : sheet.part.bends) {
        EXPECT_NEAR(bend.angle, kPi / 2, 1e-12);
        EXPECT_EQ(bend.radius, 1);
    }
    EXPECT_EQ(test::as_picked(sheet.part.bends[0].edge_ref), a);
    EXPECT_EQ(test::as_picked(sheet.part.bends[1].edge_ref), b);
    EXPECT_EQ(test::as_picked(sheet.part.bends[2].edge_ref), c);

    // Edges turning by 20 degrees still count as continuing one another: no trimming, so the
    // two walls are the plain prisms of their edges, splayed apart at the convex corner.
    const double cos20 = std::cos(20 * kPi / 180);
    const Vec2 turn{100 + 50 * cos20, 50 * std::sin(20 * kPi / 180)};
    Sheet bent({{0, 0}, {100, 0}, turn, {turn[0], 60}, {0, 60}, {0, 0}});
    bent.add_miter({bent.top_edge({0, 0}, {100, 0}), bent.top_edge({100, 0}, turn)});
    const double outline_area = turn[0] * 60 - 0.5 * (turn[0] - 100) * turn[1];
    EXPECT_NEAR(bent.rebuilt_volume(), 2 * outline_area + 150 * (kBendArea + 2 * 10), 1e-3);
}

TEST(MiterFlangeEval, ChainsThatCannotBeFoldedAreRefused) {
    Sheet lines({{0, 0}, {30, 0}, {70, 0}, {100, 0}, {150, 50}, {0, 50}, {0, 0}});
    const GeometryRef a = lines.top_edge({0, 0}, {30, 0});
    const GeometryRef b = lines.top_edge({30, 0}, {70, 0});
    const GeometryRef c = lines.top_edge({70, 0}, {100, 0});
    const GeometryRef slanted = lines.top_edge({100, 0}, {150, 50});

    // The chain is found only when each edge touches the one before it, the first possibly
    // taken backwards.
    EXPECT_EQ(lines.refusal(lines.add_miter({b, a})), "(built)");
    EXPECT_EQ(lines.refusal(lines.add_miter({a, c, b})),
              "miter flange chain is not connected: segments do not share an endpoint");
    EXPECT_EQ(lines.refusal(lines.add_miter({b, a, c})),
              "miter flange chain is not connected: segments do not share an endpoint");
    EXPECT_EQ(lines.refusal(lines.add_miter({c, slanted})),
              "miter flange supports only collinear or right-angle joints");

    // A round plate has no straight edge to fold.
    Document round;
    round.sheet_params = test::sheet_params();
    sketch::Sketch disc = sketch::new_sketch();
    disc.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{0, 0}, 20}});
    const SketchId disc_sketch = SketchId::new_id();
    round.sketches.emplace(disc_sketch, SketchNode{.name = "Sketch1",
                                                   .sketch = std::move(disc),
                                                   .plane = plane_ref::Reference{RefPlane::XY},
                                                   .visible = false});
    const FeatureId disc_base = insert_feature_node(round, "Base-Flange1", BaseFlange{.sketch = disc_sketch});
    round.sheet_bodies.insert(BodyId(disc_base.bytes()));
    auto kernel = new_occt_kernel();
    auto built = test::rebuild(round, *kernel);
    ASSERT_TRUE(built.report.errors.empty());
    const TopologyDescription& topology = *built.state.outcomes.at(disc_base).topology;
    std::optional<GeometryRef> rim;
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        const EdgeInfo& e = topology.edges[i];
        if (e.circle && std::abs(e.midpoint[2] - 2) < 1e-9)
            rim = GeometryRef{.owning_feature = disc_base,
                              .kind = TopoKind::Edge,
                              .hint = TopoHint{.point = e.midpoint, .measure = e.length, .index_at_creation = i}};
    }
    ASSERT_TRUE(rim.has_value());
    insert_feature_node(round, "Miter-Flange1", MiterFlange{.edges = {*rim}, .length_mm = 10});
    built = test::rebuild(round, *kernel);
    ASSERT_EQ(built.report.errors.size(), 1u);
    EXPECT_TRUE(built.report.errors.front().message.ends_with(" failed: flange requires a linear edge"))
        << built.report.errors.front().message;
}

TEST(MiterFlangeEval, ParametersAreCheckedInOrder) {
    Sheet sheet;
    const GeometryRef front = sheet.top_edge({0, 0}, {100, 0});
    const GeometryRef side = sheet.top_edge({100, 0}, {100, 50});
    struct Case {
        const char* what;
        void (*change)(MiterFlange&, Document&);
        const char* message;
    };
    const Case cases[] = {
        {"no sheet params", [](MiterFlange&, Document& d) { d.sheet_params.reset(); },
         "Miter Flange requires sheet params; use Set Sheet Params first"},
        {"sheet radius 0", [](MiterFlange&, Document& d) { d.sheet_params->bend_radius_mm = 0; },
         "Miter Flange bend radius must be greater than zero"},
        {"radius override 0", [](MiterFlange& m, Document&) { m.radius_mm = 0.0; },
         "miter flange bend radius must be greater than zero"},
        {"radius override NaN", [](MiterFlange& m, Document&) { m.radius_mm = std::nan(""); },
         "miter flange bend radius must be greater than zero"},
        {"angle 0", [](MiterFlange& m, Document&) { m.angle_deg = 0; },
         "Miter Flange angle must be greater than zero and at most 360 degrees"},
        {"angle past 360", [](MiterFlange& m, Document&) { m.angle_deg = 360.0000001; },
         "Miter Flange angle must be greater than zero and at most 360 degrees"},
        // 360 itself passes the angle check and is stopped by the next one.
        {"angle 360", [](MiterFlange& m, Document&) { m.angle_deg = 360, m.edges.clear(); },
         "miter flange requires at least one edge"},
        {"length 0", [](MiterFlange& m, Document&) { m.length_mm = 0; },
         "Miter Flange length must be greater than zero"},
        {"infinite length", [](MiterFlange& m, Document&) { m.length_mm = std::numeric_limits<double>::infinity(); },
         "Miter Flange length must be greater than zero"},
        {"position",
         [](MiterFlange& m, Document&) { m.position = EdgeFlangePosition::MaterialInside, m.angle_deg = 180; },
         "miter flange: Material inside needs a flange angle below 180 degrees; use Bend outside, Tangent to bend or a "
         "Hem"},
        {"no edges", [](MiterFlange& m, Document&) { m.edges.clear(); }, "miter flange requires at least one edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document part = sheet.part;
        MiterFlange def{.edges = {front, side}, .length_mm = 10};
        c.change(def, part);
        const FeatureNode& node = *find_feature(part, insert_feature_node(part, "Miter-Flange1", def));
        const FeatureBuildContext context{.target_body = sheet.body(),
                                          .kernel = *sheet.kernel,
                                          .document = part,
                                          .results = sheet.built.state.outcomes};
        auto made = miter_flange_feature(context, node, def.edges, def.angle_deg, def.length_mm, def.length_reference,
                                         def.relief, def.position, def.radius_mm);
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error().text(), c.message);
        EXPECT_EQ(made.error().kind(), CadError::Kind::Feature);
    }

    // The straight wall's refusal is passed on as it is.
    Document part = sheet.part;
    const FeatureNode& short_wall = *find_feature(
        part,
        insert_feature_node(
            part, "Miter-Flange1",
            MiterFlange{.edges = {front}, .length_mm = 2, .length_reference = FlangeLengthReference::TangentBend}));
    const FeatureBuildContext context{
        .target_body = sheet.body(), .kernel = *sheet.kernel, .document = part, .results = sheet.built.state.outcomes};
    auto refused =
        miter_flange_feature(context, short_wall, std::span(&front, 1), 90, 2, FlangeLengthReference::TangentBend,
                             FlangeRelief::None, EdgeFlangePosition::BendOutside, std::nullopt);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().text().starts_with("Miter Flange: Flange length must be greater than 3"))
        << refused.error().text();

    // No body to fold.
    const FeatureId id = sheet.add_miter({front});
    const FeatureNode& node = *find_feature(sheet.part, id);
    const FeatureBuildContext bodiless{.target_body = std::nullopt,
                                       .kernel = *sheet.kernel,
                                       .document = sheet.part,
                                       .results = sheet.built.state.outcomes};
    auto made = miter_flange_feature(bodiless, node, std::span(&front, 1), 90, 10, FlangeLengthReference::StraightWall,
                                     FlangeRelief::None, EdgeFlangePosition::BendOutside, std::nullopt);
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error().text(), "Miter Flange requires an existing body");
}

TEST(MiterFlangeEval, AnEdgeAlreadyFoldedByAnEarlierFeatureIsRefusedByItsPlaceInTheChain) {
    Sheet sheet;
    const GeometryRef front = sheet.top_edge({0, 0}, {100, 0});
    const GeometryRef side = sheet.top_edge({100, 0}, {100, 50});
    insert_feature_node(sheet.part, "Edge-Flange1", EdgeFlange{.edge = side, .length_mm = 10});
    // The position counts after the repeated front edge is dropped.
    const FeatureId id = sheet.add_miter({front, front, side});
    EXPECT_EQ(sheet.refusal(id), "miter flange segment 1: this edge already has a flange");
}

TEST(MiterFlangeEval, EveryShapeMadeIsReleasedWhenAKernelStepFails) {
    Sheet sheet;
    const FeatureId id = sheet.add_miter({sheet.top_edge({0, 0}, {100, 0}), sheet.top_edge({100, 0}, {100, 50})}, 10,
                                         FlangeRelief::FromSheet, EdgeFlangePosition::MaterialInside);
    const std::size_t before = sheet.kernel->live_shapes();
    const KernelError boom = KernelError::operation_failed("boom");
    for (const char* operation : {"extrude", "revolve", "boolean"}) {
        SCOPED_TRACE(operation);
        for (std::size_t passes = 0;; ++passes) {
            SCOPED_TRACE(passes);
            ASSERT_LT(passes, 40u);
            sheet.kernel->fail_after(operation, passes, boom);
            auto made = sheet.evaluate(id);
            sheet.kernel->clear_failures();
            if (made) {
                // Every step has been made to fail once; the full build keeps only its body.
                EXPECT_EQ(sheet.kernel->live_shapes(), before + 1);
                sheet.kernel->release_shape(*made);
                break;
            }
            EXPECT_EQ(made.error().text(), "operation failed: boom");
            EXPECT_EQ(sheet.kernel->live_shapes(), before);
        }
    }
    EXPECT_EQ(sheet.kernel->live_shapes(), before);

    // A failed description of the target is the kernel's error, not the feature's.
    sheet.kernel->fail_next("topology", boom);
    auto made = sheet.evaluate(id);
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error().kind(), CadError::Kind::Kernel);
    EXPECT_EQ(made.error().text(), "operation failed: boom");
}

}  // namespace
}  // namespace cad
