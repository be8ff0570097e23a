// The sheet body of Convert to Sheet Metal and Insert Bends on the real kernel:
// - a block converted with one bend: the body is the two panels' flat regions and the bend's
//   sector, nothing more; a block converted on all four bottom edges: its corners ripped into
//   one solid inside the block;
// - a shelled box with Insert Bends, its corners ripped: one solid of the walls' thickness;
// - every guard's message, in the guard order, behind the feature's label;
// - the union of the pieces: overlapping pieces named, a sheet in several solids refused, kernel
//   failures passed on, and no shape left behind on any path;
// - a rebuild that writes the converted part's bend records into the document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "../file_io/rebuilt_part.h"
#include "../geometry/fixtures.h"
#include "features/convert_sheet_eval.h"
#include "part_harness.h"
#include "sheet_metal/convert_sheet_feature.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using namespace test;

using cad::test::kPi;

// A 40 x 30 x 20 block standing on the top plane, the part's sheet 2 mm thick with a 1 mm
// inside radius.
class ConvertSheetEval : public ::testing::Test {
protected:
    PartHarness h;
    FeatureId block;

    void SetUp() override {
        h.doc.sheet_params = sheet_params(2, 1);
        block = h.block({0, 0}, {40, 30}, 20, "Boss1");
    }

    GeometryRef block_bottom() {
        return face_ref(block, h.topology_of(block), face_with_normal(h.topology_of(block), {0, 0, -1}));
    }

    // The block with its top removed, shelled 2 mm inwards; its id.
    FeatureId shell_block() {
        const TopologyDescription& topology = h.topology_of(block);
        const FeatureId shell =
            h.add("Shell1",
                  Shell{.faces = {face_ref(block, topology, face_with_normal(topology, {0, 0, 1}))}, .thickness = 2});
        h.build(shell);
        return shell;
    }

    static std::vector<GeometryRef> outer_corners(const FeatureId& owner) {
        return {edge_hint(owner, {0, 0, 10}, 20), edge_hint(owner, {40, 0, 10}, 20), edge_hint(owner, {40, 30, 10}, 20),
                edge_hint(owner, {0, 30, 10}, 20)};
    }

    void expect_inside_block(ShapeHandle body) {
        const ShapeBounds b = h.bounds(body);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(b.min[i], -0.1) << i;
            EXPECT_LT(b.max[i], (Vec3{40, 30, 20})[i] + 0.1) << i;
        }
    }

    std::string failure(const FeatureId& id) {
        auto result = h.evaluate(id);
        if (result) {
            if (result->body) h.kernel->release_shape(*result->body);
            return "(built)";
        }
        return result.error().text();
    }
};

// The sheet of the block's bottom and front wall joined by one bend on their shared edge, laid
// out by hand: outer faces selected, so the bend's outside radius is 1 + 2, its setback 3 and its
// axis 3 mm inside both faces; the bend turns from the bottom to the wall against the edge's
// direction.
ConvertedSheet bottom_and_front_wall() {
    ConvertedSheet sheet{};
    sheet.thickness_mm = 2;
    sheet.bend_radius_mm = 1;
    ConvertedPanel bottom{};
    bottom.outline = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    bottom.flat_outline = {{0, 3}, {40, 3}, {40, 30}, {0, 30}};
    bottom.origin = {0, 0, 0};
    bottom.x_axis = {1, 0, 0};
    bottom.y_axis = {0, 1, 0};
    bottom.face = 4;
    ConvertedPanel wall{};
    wall.parent_bend = 0;
    wall.outline = {{0, -20}, {40, -20}, {40, 0}, {0, 0}};
    wall.flat_outline = {{0, -20}, {40, -20}, {40, -3}, {0, -3}};
    wall.origin = {0, 0, 0};
    wall.x_axis = {1, 0, 0};
    wall.y_axis = {0, 0, -1};
    wall.face = 2;
    sheet.panels = {bottom, wall};
    ConvertedBend bend{};
    bend.parent = 0;
    bend.child = 1;
    bend.start = {0, 0, 0};
    bend.end = {40, 0, 0};
    bend.angle = kPi / 2;
    bend.setback = 3;
    bend.axis_point = {0, 3, 3};
    bend.parent_radial = {0, 0, -1};
    bend.signed_angle = -kPi / 2;
    bend.outside = true;
    sheet.bends = {bend};
    return sheet;
}

// Flat regions of 40 x 27 and 40 x 17, 2 mm thick, and a quarter sector from radius 1 to 3.
const double kOneBendVolume = (40 * 27 + 40 * 17) * 2.0 + kPi / 2 / 2 * (3 * 3 - 1 * 1) * 40;

TEST_F(ConvertSheetEval, PanelsExtrudeAndBendsSweepIntoOneBody) {
    const FeatureNode node{.id = FeatureId::new_id(), .name = "Convert1", .def = ConvertToSheetMetal{}};
    const std::size_t live = h.kernel->live_shapes();
    auto body = build_converted_sheet(*h.kernel, node, bottom_and_front_wall());
    ASSERT_TRUE(body) << body.error().to_string();
    EXPECT_EQ(h.kernel->live_shapes(), live + 1);  // the body alone: every piece went back
    EXPECT_NEAR(h.volume(*body), kOneBendVolume, 1e-6 * kOneBendVolume);
    EXPECT_EQ(h.kernel->solid_count(*body), 1u);
    expect_inside_block(*body);
    h.kernel->release_shape(*body);
}

TEST_F(ConvertSheetEval, RipSlabsOpenTheGapOnBothSides) {
    // Two walls standing on the bottom's front and right edges meet at the corner (40, 0); each
    // bend reaches 5 mm past the corner and each wall 5 mm past its ripped edge, so the slabs
    // trim both back to either side of a 1 mm gap on the corner's diagonal plane.
    ConvertedSheet sheet{};
    sheet.thickness_mm = 1;
    sheet.bend_radius_mm = 1;
    const auto panel = [](Vec3 origin, Vec3 x, Vec3 y, std::vector<Vec2> flat, std::uint32_t face) {
        ConvertedPanel p{};
        p.origin = origin;
        p.x_axis = x;
        p.y_axis = y;
        p.outline = flat;
        p.flat_outline = std::move(flat);
        p.face = face;
        return p;
    };
    // The bottom: 40 x 30 with the two bend edges moved in by the setback of 2 (outer faces,
    // radius 1 + 1).
    sheet.panels.push_back(panel({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{0, 2}, {38, 2}, {38, 30}, {0, 30}}, 0));
    // The front wall (y = 0), material towards +y, reaching past x = 40 by 5.
    sheet.panels.push_back(panel({0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {{0, -20}, {45, -20}, {45, -2}, {0, -2}}, 1));
    // The right wall (x = 40), material towards -x, reaching past y = 0 by 5.
    sheet.panels.push_back(panel({40, 0, 0}, {0, 1, 0}, {0, 0, -1}, {{-5, -20}, {30, -20}, {30, -2}, {-5, -2}}, 2));
    ConvertedBend front{};
    front.parent = 0;
    front.child = 1;
    front.start = {0, 0, 0};
    front.end = {40, 0, 0};
    front.angle = kPi / 2;
    front.axis_point = {0, 2, 2};
    front.parent_radial = {0, 0, -1};
    front.signed_angle = -kPi / 2;
    front.end_clearance = 5;
    ConvertedBend right{};
    right.parent = 0;
    right.child = 2;
    right.start = {40, 0, 0};
    right.end = {40, 30, 0};
    right.angle = kPi / 2;
    right.axis_point = {38, 0, 2};
    right.parent_radial = {0, 0, -1};
    right.signed_angle = -kPi / 2;
    right.start_clearance = 5;
    sheet.bends = {front, right};
    ConvertedRip rip{};
    rip.first_bend = 0;  // the front wall has the lower face id
    rip.second_bend = 1;
    rip.corner = {40, 0, 0};
    rip.direction = normalized(Vec3{-1, -1, 0});  // towards the front wall's side
    rip.gap_mm = 1;
    sheet.rips = {rip};

    const FeatureNode node{.id = FeatureId::new_id(), .name = "Convert1", .def = ConvertToSheetMetal{}};
    auto body = build_converted_sheet(*h.kernel, node, sheet);
    ASSERT_TRUE(body) << body.error().to_string();
    EXPECT_EQ(h.kernel->solid_count(*body), 1u);
    // Without the slabs the walls and bends would reach 5 mm past the corner; with them the body
    // keeps inside the bottom's outline, and no material is left within half the gap of the
    // diagonal plane.
    const ShapeBounds b = h.bounds(*body);
    EXPECT_LT(b.max[0], 40.1);
    EXPECT_GT(b.min[1], -0.1);
    // The walls' part of the gap: 0.9 mm across the rip plane, above the bends.
    const Vec3 across = normalized(Vec3{-1, -1, 0});
    auto gap = h.kernel->extrude(Profile{{rect_contour(-8, 3, 8, 20)},
                                         Plane{Vec3{40, 0, 0} - 0.45 * across, normalized(Vec3{1, -1, 0}), {0, 0, 1}}},
                                 ExtrudeParams{.distance = 0.9});
    ASSERT_TRUE(gap);
    auto common = h.kernel->intersect_solids(*body, *gap);
    ASSERT_TRUE(common);
    EXPECT_FALSE(common->has_value()) << "material left in the rip gap";
    if (*common) h.kernel->release_shape(**common);
    h.kernel->release_shape(*gap);
    h.kernel->release_shape(*body);
}

TEST_F(ConvertSheetEval, ABlockWithOneBendEdgeConvertsToThatSheet) {
    const FeatureId convert = h.add("Convert1", ConvertToSheetMetal{.fixed_face = block_bottom(),
                                                                    .bend_edges = {edge_hint(block, {20, 0, 0}, 40)}});
    const std::size_t live = h.kernel->live_shapes();
    auto result = h.evaluate(convert);
    ASSERT_TRUE(result) << result.error().to_string();
    ASSERT_TRUE(result->body);
    EXPECT_EQ(h.kernel->live_shapes(), live + 1);  // the body alone: every piece went back
    EXPECT_NEAR(h.volume(*result->body), kOneBendVolume, 1e-6 * kOneBendVolume);
    EXPECT_EQ(h.kernel->solid_count(*result->body), 1u);
    expect_inside_block(*result->body);
    h.kernel->release_shape(*result->body);
}

TEST_F(ConvertSheetEval, FourBottomBendsRipTheCornersIntoOneSolid) {
    const FeatureId convert =
        h.add("Convert1",
              ConvertToSheetMetal{.fixed_face = block_bottom(),
                                  .bend_edges = {edge_hint(block, {20, 0, 0}, 40), edge_hint(block, {40, 15, 0}, 30),
                                                 edge_hint(block, {20, 30, 0}, 40), edge_hint(block, {0, 15, 0}, 30)}});
    auto sheet = require_sheet_params_for_convert(h.doc, h.outcomes, 1, h.node(convert).def);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    ASSERT_EQ(sheet->rips.size(), 4u);

    const FeatureOutcome& built = h.build(convert);
    ASSERT_TRUE(built.body);
    EXPECT_EQ(h.kernel->solid_count(*built.body), 1u);
    expect_inside_block(*built.body);
    // The sheet fits inside a 2 mm box of the block's size; the rounded bends and the opened
    // corners take a little of that away.
    const double box = 40 * 30 * 20 - 36 * 26 * 18;
    EXPECT_LT(h.volume(*built.body), box);
    EXPECT_GT(h.volume(*built.body), 0.8 * box);
}

TEST_F(ConvertSheetEval, InsertBendsOnAShelledBoxWithRippedCorners) {
    const FeatureId shell = shell_block();
    const TopologyDescription& topology = h.topology_of(shell);
    const GeometryRef bottom = face_ref(shell, topology, face_with_normal(topology, {0, 0, -1}));
    const FeatureId insert =
        h.add("Insert-Bends1", InsertBends{.fixed_face = bottom, .rip_edges = outer_corners(shell), .rip_gap_mm = 0.2});
    auto result = h.evaluate(insert);
    ASSERT_TRUE(result) << result.error().to_string();
    EXPECT_EQ(h.kernel->solid_count(*result->body), 1u);
    expect_inside_block(*result->body);
    // The walls keep their thickness: less material than the shelled box, never more.
    const double shelled = 40 * 30 * 20 - 36 * 26 * 18;
    EXPECT_LT(h.volume(*result->body), shelled);
    EXPECT_GT(h.volume(*result->body), 0.8 * shelled);
    h.kernel->release_shape(*result->body);
}

TEST_F(ConvertSheetEval, InsertBendsAfterRipsRipsTheirEdgesOnTheShelledSolid) {
    const FeatureId shell = shell_block();
    const std::vector<GeometryRef> corners = outer_corners(shell);
    const FeatureId first = h.add("Rip1", Rip{.edges = {corners[0], corners[1]}, .gap_mm = 0.2});
    h.build(first);
    const FeatureId second = h.add("Rip2", Rip{.edges = {corners[2], corners[3]}, .gap_mm = 0.3});
    h.build(second);
    const TopologyDescription& topology = h.topology_of(shell);
    const GeometryRef bottom = face_ref(shell, topology, face_with_normal(topology, {0, 0, -1}));
    const FeatureId insert = h.add("Insert-Bends1", InsertBends{.fixed_face = bottom});

    // The Rips' edges are found on the shelled solid the Rips were made on, with their own gaps.
    auto sheet = require_sheet_params_for_convert(h.doc, h.outcomes, 4, h.node(insert).def);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    EXPECT_EQ(sheet->bends.size(), 4u);
    ASSERT_EQ(sheet->rips.size(), 4u);
    std::vector<double> gaps;
    for (const ConvertedRip& rip : sheet->rips) gaps.push_back(rip.gap_mm);
    std::ranges::sort(gaps);
    EXPECT_EQ(gaps, (std::vector<double>{0.2, 0.2, 0.3, 0.3}));

    auto result = h.evaluate(insert);
    ASSERT_TRUE(result) << result.error().to_string();
    EXPECT_EQ(h.kernel->solid_count(*result->body), 1u);
    expect_inside_block(*result->body);
    h.kernel->release_shape(*result->body);
}

TEST_F(ConvertSheetEval, GuardsRefuseInOrderBehindTheLabel) {
    const FeatureId shell = shell_block();
    const TopologyDescription& topology = h.topology_of(shell);
    const GeometryRef bottom = face_ref(shell, topology, face_with_normal(topology, {0, 0, -1}));
    const FeatureId insert =
        h.add("Insert-Bends1", InsertBends{.fixed_face = bottom, .rip_edges = outer_corners(shell)});

    struct Case {
        const char* name;
        std::function<void(PartHarness&)> change;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no body", [](PartHarness& p) { p.body.reset(); }, "Insert Bends requires an existing body"},
        {"no sheet parameters", [](PartHarness& p) { p.doc.sheet_params.reset(); },
         "Insert Bends: it needs the sheet-metal parameters (thickness and bend radius)"},
        {"invalid sheet parameters", [](PartHarness& p) { p.doc.sheet_params->k_factor = 1.5; },
         "Insert Bends: K-factor must be finite, greater than 0, and less than 1"},
        {"thicker part", [](PartHarness& p) { p.doc.sheet_params->thickness_mm = 2.1; },
         "Insert Bends: the walls are 2.000 mm thick but the sheet-metal thickness is 2.100 mm; edit Insert Bends "
         "to take the walls' thickness"},
        {"just within the thickness", [](PartHarness& p) { p.doc.sheet_params->thickness_mm = 2.000001; }, "(built)"},
        {"classification refused",
         [&](PartHarness& p) { std::get<InsertBends>(find_feature(p.doc, insert)->def).rip_edges.clear(); },
         "Insert Bends: 4 edges between walls would have to bend in a closed loop, which cannot unfold; select them "
         "under Edges to Rip (or add a Rip first)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartHarness& p = h;
        const Document saved = p.doc;
        const auto body = p.body;
        c.change(p);
        EXPECT_EQ(failure(insert), c.message);
        p.doc = saved;
        p.body = body;
    }

    // A node that is not in the part's history.
    FeatureNode stray = h.node(insert);
    stray.id = FeatureId::new_id();
    auto result = convert_to_sheet_metal_feature(h.context(), stray);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), CadError::feature(stray.id, "Insert Bends: the feature is not in the part"));
}

TEST_F(ConvertSheetEval, AnAlreadySheetMetalBodyIsNotConvertedAgain) {
    PartHarness p;
    const FeatureId flange = add_base_flange(p.doc, {0, 0}, {40, 30});
    p.build(flange);
    const TopologyDescription& topology = p.topology_of(flange);
    const GeometryRef bottom = face_ref(flange, topology, face_with_normal(topology, {0, 0, -1}));
    const FeatureId convert = p.add("Convert1", ConvertToSheetMetal{.fixed_face = bottom});
    auto result = p.evaluate(convert);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              CadError::feature(convert,
                                "Convert to Sheet Metal: the body is already sheet metal ('Base-Flange1'); "
                                "there is nothing to convert"));

    // A suppressed Base Flange made nothing sheet metal; a conversion whose result names the
    // body did.
    find_feature(p.doc, flange)->suppressed = true;
    EXPECT_EQ(sheet_metal_origin(p.doc.features, 1, p.outcomes, *p.body_id), std::nullopt);
    const FeatureId earlier = insert_feature_node(p.doc, "Convert0", ConvertToSheetMetal{});
    p.outcomes[earlier] = FeatureOutcome{.body_id = p.body_id};
    EXPECT_EQ(sheet_metal_origin(p.doc.features, 3, p.outcomes, *p.body_id), "Convert0");
    EXPECT_EQ(sheet_metal_origin(p.doc.features, 2, p.outcomes, *p.body_id), std::nullopt);  // after the position
}

// Hand-made pieces for the union: unit-thick slabs on the top plane.
class FuseSheetPieces : public ConvertSheetEval {
protected:
    ConvertedSheet sheet;
    FeatureNode node{.id = FeatureId::new_id(), .name = "Convert1", .def = ConvertToSheetMetal{}};

    void SetUp() override {
        ConvertSheetEval::SetUp();
        for (std::uint32_t face : {4u, 0u, 2u}) {
            ConvertedPanel panel{};
            panel.face = face;
            sheet.panels.push_back(panel);
        }
        ConvertedBend bend{};
        bend.parent = 0;
        bend.child = 2;
        sheet.bends.push_back(bend);
    }

    OwnedShape slab(double x0, double x1) {
        return OwnedShape(*h.kernel, ok(h.kernel->extrude(profile_of({rect_contour(x0, 0, x1, 10)}), distance(1))));
    }

    std::expected<ShapeHandle, CadError> fuse(std::vector<OwnedShape> pieces) {
        return fuse_sheet_pieces(*h.kernel, node, sheet, pieces);
    }
};

TEST_F(FuseSheetPieces, TouchingPiecesBecomeOneBody) {
    const std::size_t live = h.kernel->live_shapes();
    std::vector<OwnedShape> pieces;
    pieces.push_back(slab(0, 10));
    pieces.push_back(slab(10, 20));
    pieces.push_back(slab(20, 30));
    auto fused = fuse(std::move(pieces));
    ASSERT_TRUE(fused) << fused.error().to_string();
    EXPECT_NEAR(h.volume(*fused), 300, 1e-6);
    h.kernel->release_shape(*fused);
    EXPECT_EQ(h.kernel->live_shapes(), live);

    std::vector<OwnedShape> one;
    one.push_back(slab(0, 10));
    fused = fuse(std::move(one));
    ASSERT_TRUE(fused);
    EXPECT_NEAR(h.volume(*fused), 100, 1e-6);
    h.kernel->release_shape(*fused);
    EXPECT_EQ(h.kernel->live_shapes(), live);
}

TEST_F(FuseSheetPieces, OverlapsAndSeparatePiecesAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> spans;
        std::string message;
    };
    const std::vector<Case> cases{
        {"third panel overlaps",
         {{0, 10}, {10, 20}, {15, 30}},
         "Convert to Sheet Metal: the panel on face 3 collides with the sheet built before it (50.000 mm³ overlap); "
         "version 1 needs the flanges to stay clear of each other"},
        {"bend overlaps",
         {{0, 10}, {10, 20}, {20, 30}, {25, 40}},
         "Convert to Sheet Metal: the bend between faces 5 and 3 collides with the sheet built before it (50.000 "
         "mm³ overlap); version 1 needs the flanges to stay clear of each other"},
        {"apart", {{0, 10}, {10, 20}, {30, 40}}, "Convert to Sheet Metal: the sheet came apart into 2 pieces"},
    };
    const std::size_t live = h.kernel->live_shapes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<OwnedShape> pieces;
        for (const auto& [x0, x1] : c.spans) pieces.push_back(slab(x0, x1));
        auto fused = fuse(std::move(pieces));
        ASSERT_FALSE(fused);
        EXPECT_EQ(fused.error(), CadError::feature(node.id, c.message));
        EXPECT_EQ(h.kernel->live_shapes(), live);
    }
}

TEST_F(ConvertSheetEval, KernelFailuresArePassedOnAndLeaveNoShapes) {
    const FeatureNode node{.id = FeatureId::new_id(), .name = "Convert1", .def = ConvertToSheetMetal{}};
    for (const char* operation : {"extrude", "revolve", "boolean", "mass_properties"}) {
        SCOPED_TRACE(operation);
        const std::size_t live = h.kernel->live_shapes();
        h.kernel->fail_next(operation, KernelError::operation_failed("no room"));
        auto body = build_converted_sheet(*h.kernel, node, bottom_and_front_wall());
        ASSERT_FALSE(body);
        EXPECT_EQ(body.error(), kernel_error_to_feature_error(node, KernelError::operation_failed("no room")));
        EXPECT_EQ(h.kernel->live_shapes(), live);
        h.kernel->clear_failures();
    }
}

TEST_F(ConvertSheetEval, ARebuildRecordsTheConvertedBends) {
    const FeatureId shell = shell_block();
    const TopologyDescription& topology = h.topology_of(shell);
    const GeometryRef bottom = face_ref(shell, topology, face_with_normal(topology, {0, 0, -1}));
    const FeatureId insert =
        h.add("Insert-Bends1", InsertBends{.fixed_face = bottom, .rip_edges = outer_corners(shell)});
    // A record left by an earlier rebuild: its allowance override carries over to every new one.
    h.doc.bends.push_back(BendRecord{.feature = insert, .allowance_override_mm = 0.8});

    Rebuilt rebuilt = rebuild(h.doc, *h.kernel);
    ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors[0].message;
    std::vector<BendRecord> records;
    for (const BendRecord& r : h.doc.bends)
        if (r.feature == insert) records.push_back(r);
    ASSERT_EQ(records.size(), 4u);
    for (std::uint32_t k = 0; k < records.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(records[k].edge_ref.owning_feature, insert);
        EXPECT_EQ(records[k].edge_ref.hint.index_at_creation, k);
        EXPECT_NEAR(records[k].angle, kPi / 2, 1e-9);
        EXPECT_DOUBLE_EQ(records[k].radius, 1);
        EXPECT_DOUBLE_EQ(records[k].k_factor, h.doc.sheet_params->k_factor);
        EXPECT_EQ(records[k].allowance_override_mm, 0.8);
        // Each bend runs along one outer bottom edge of the box.
        EXPECT_NEAR(records[k].edge_ref.hint.point[2], 0, 1e-9);
    }
}

}  // namespace
}  // namespace cad
