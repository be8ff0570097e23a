// Convert to Sheet Metal and Insert Bends from the document's side, on a real shelled box:
// - which earlier result holds the solid (the latest on the fixed face's body with a topology),
//   the Rips Insert Bends walks over and collects in history order, the Rips Convert to Sheet
//   Metal takes as its solid, and the refusals when no such result exists;
// - the classification input of both kinds: references resolved, repeated bend edges dropped,
//   earlier Rips' edges first with their own gaps and no repeats removed, the relief rule;
// - the refusals of references that no longer resolve, numbered from 1;
// - the wall thickness behind a fixed face, the classification reached through both entries,
//   and the bend records of a classified sheet.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "document/history.h"
#include "geometry/reference_resolve.h"
#include "sheet_metal/convert_sheet_feature.h"
#include "support/sheet_part.h"
#include "support/thin_walled.h"

#include <fmt/format.h>

namespace cad {
namespace {

using test::edge_hint;

GeometryRef face_hint(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t face) {
    const FaceInfo& f = topology.faces[face];
    return GeometryRef{.owning_feature = owner,
                       .kind = TopoKind::Face,
                       .hint = TopoHint{.point = f.centroid, .direction = f.normal, .measure = f.area}};
}

// A 40 x 30 x 20 block on the top plane, then shelled 2 mm thick with its top removed. The
// history: Extrude1, Shell1, Rip1, Rip2, Insert-Bends1, Rip3; every result after the extrude
// holds the shelled box on the one body.
class ConvertSheetFeature : public ::testing::Test {
protected:
    Document doc = new_part_document("Part1");
    FeatureOutcomes results;
    std::shared_ptr<const TopologyDescription> block;
    std::shared_ptr<const TopologyDescription> shelled;
    const BodyId body = BodyId::new_id();
    FeatureId extrude, shell, rip1, rip2, insert, rip3;
    static constexpr std::size_t kInsertPosition = 4;

    void SetUp() override {
        doc.sheet_params = test::sheet_params();
        block = std::make_shared<const TopologyDescription>(test::solid_block({40, 30, 20}).topology);
        shelled = std::make_shared<const TopologyDescription>(test::shelled_open_box({40, 30, 20}, 2).topology);

        extrude = insert_feature_node(doc, "Extrude1", ExtrudeBoss{});
        shell = insert_feature_node(doc, "Shell1", Shell{});
        rip1 = insert_feature_node(doc, "Rip1", Rip{.edges = {corner(0, 0), corner(40, 0)}, .gap_mm = 0.2});
        rip2 = insert_feature_node(doc, "Rip2", Rip{.edges = {corner(40, 30)}, .gap_mm = 0.4});
        insert = insert_feature_node(doc, "Insert-Bends1", InsertBends{.fixed_face = bottom(), .rip_edges = {}});
        rip3 = insert_feature_node(doc, "Rip3", Rip{.edges = {corner(0, 30)}});
        results[extrude] = FeatureOutcome{.topology = block, .body_id = body};
        for (const FeatureId& id : {shell, rip1, rip2, insert, rip3})
            results[id] = FeatureOutcome{.topology = shelled, .body_id = body};
    }

    // The outer bottom face of the shelled box, as a pick on the shell's result records it.
    GeometryRef bottom() const { return face_hint(shell, *shelled, test::outer_face(*shelled, {0, 0, -1})); }
    // The outer vertical edge at the corner (x, y).
    GeometryRef corner(double x, double y) const { return edge_hint(shell, {x, y, 10}, 20); }
    // An outer bottom edge: along x at y = 0 or 30, along y at x = 0 or 40.
    GeometryRef bottom_edge(double x, double y, double length) const { return edge_hint(shell, {x, y, 0}, length); }
    // Halfway between the two long outer bottom edges, with an index neither has: the two tie,
    // so the hint names neither.
    GeometryRef ambiguous_edge() const {
        GeometryRef ref = edge_hint(shell, {20, 15, 0}, 40);
        ref.hint.index_at_creation = 9999;
        return ref;
    }

    std::uint32_t edge_id(const GeometryRef& ref) const {
        auto id = resolve_geometry_ref(ref, *shelled);
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }

    std::expected<ConvertSheetInput, CadError> input(const FeatureDef& def,
                                                     std::size_t position = kInsertPosition) const {
        return convert_sheet_input(doc, results, position, def, *doc.sheet_params);
    }
};

TEST_F(ConvertSheetFeature, InsertBendsWalksOverEarlierRipsAndConvertTakesTheLastResult) {
    auto found = fixed_face_solid(doc, results, kInsertPosition, bottom(), true);
    ASSERT_TRUE(found) << found.error().to_string();
    EXPECT_EQ(found->source_feature, shell);
    EXPECT_EQ(found->rip_features, (std::vector<FeatureId>{rip1, rip2}));  // history order; Rip3 is later
    EXPECT_EQ(found->topology, shelled.get());

    found = fixed_face_solid(doc, results, kInsertPosition, bottom(), false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source_feature, rip2);
    EXPECT_TRUE(found->rip_features.empty());

    // A result without a topology is passed over; so is a result on another body.
    results[rip2].topology.reset();
    results[rip1].body_id = BodyId::new_id();
    found = fixed_face_solid(doc, results, kInsertPosition, bottom(), false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source_feature, shell);
}

TEST_F(ConvertSheetFeature, NoRebuiltSolidIsRefused) {
    const std::string not_rebuilt = "the fixed face's body has not rebuilt";
    const std::string no_solid = "the fixed face's body has no rebuilt solid before this feature";
    struct Case {
        const char* name;
        std::function<void(FeatureOutcomes&)> change;
        std::size_t position;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no results", [](FeatureOutcomes& r) { r.clear(); }, kInsertPosition, not_rebuilt},
        {"owner not built", [this](FeatureOutcomes& r) { r.erase(shell); }, kInsertPosition, not_rebuilt},
        {"owner without body", [this](FeatureOutcomes& r) { r[shell].body_id.reset(); }, kInsertPosition, not_rebuilt},
        {"nothing before", [](FeatureOutcomes&) {}, 0, no_solid},
        {"no earlier topology",
         [](FeatureOutcomes& r) {
             for (auto& [id, outcome] : r) outcome.topology.reset();
         },
         kInsertPosition, no_solid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureOutcomes changed = results;
        c.change(changed);
        auto found = fixed_face_solid(doc, changed, c.position, bottom(), true);
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error(), CadError::other(c.message));
    }
}

TEST_F(ConvertSheetFeature, ConvertRequestTakesTheSheetParametersAndDropsRepeatedBendEdges) {
    doc.sheet_params = test::sheet_params(2.5, 1.25, 0.4, Relief::Obround, 2, 3);
    const GeometryRef front = bottom_edge(20, 0, 40);
    GeometryRef front_again = front;
    front_again.hint.point[0] += 0.5;  // another pick of the same edge
    const GeometryRef side = bottom_edge(40, 15, 30);
    const ConvertToSheetMetal def{.fixed_face = bottom(),
                                  .bend_edges = {front, side, front_again, side},
                                  .reverse_thickness = true,
                                  .rip_gap_mm = 0.3};
    auto made = input(def);
    ASSERT_TRUE(made) << made.error().to_string();
    const ConvertSheetSpec& request = made->request;
    EXPECT_EQ(made->solid.source_feature, rip2);
    EXPECT_EQ(request.thickness_mm, 2.5);
    EXPECT_EQ(request.bend_radius_mm, 1.25);
    EXPECT_EQ(request.relief, Relief::Obround);
    EXPECT_EQ(request.relief_width_mm, 2);
    EXPECT_EQ(request.relief_depth_mm, 3);
    EXPECT_EQ(request.bend_edges, (std::vector<std::uint32_t>{edge_id(front), edge_id(side)}));
    EXPECT_TRUE(request.rip_edges.empty());
    EXPECT_EQ(request.rip_gap_mm, 0.3);
    EXPECT_EQ(request.fixed_face, test::outer_face(*shelled, {0, 0, -1}));
    EXPECT_TRUE(request.reverse_thickness);
}

TEST_F(ConvertSheetFeature, InsertRequestListsEarlierRipsFirstWithTheirGaps) {
    const GeometryRef own = corner(0, 30);
    const InsertBends def{.fixed_face = bottom(), .rip_edges = {corner(0, 0), own}, .rip_gap_mm = 0.1};
    auto made = input(def);
    ASSERT_TRUE(made) << made.error().to_string();
    const ConvertSheetSpec& request = made->request;
    EXPECT_EQ(made->solid.source_feature, shell);
    EXPECT_EQ(request.thickness_mm, std::nullopt);  // measured by the classification
    EXPECT_EQ(request.bend_edges, std::nullopt);
    EXPECT_FALSE(request.reverse_thickness);
    EXPECT_EQ(request.rip_gap_mm, 0.1);
    ASSERT_EQ(request.rip_edges.size(), 5u);
    const std::vector<std::pair<std::uint32_t, double>> expected{
        {edge_id(corner(0, 0)), 0.2},
        {edge_id(corner(40, 0)), 0.2},
        {edge_id(corner(40, 30)), 0.4},
        {edge_id(corner(0, 0)), 0.1},  // named again by the feature itself: kept
        {edge_id(own), 0.1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [edge, gap] = request.rip_edges[i];
        EXPECT_EQ(edge, expected[i].first);
        EXPECT_EQ(gap, expected[i].second);
    }
}

TEST_F(ConvertSheetFeature, ReliefOnlyWithAUsableSizeAndNeverForATear) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Relief kind;
        double width, depth;
        std::optional<Relief> expected;
    };
    const std::vector<Case> cases{
        {Relief::Rect, 2, 3, Relief::Rect}, {Relief::Obround, 2, 3, Relief::Obround},
        {Relief::Tear, 2, 3, {}},           {Relief::Rect, 2, 0, {}},
        {Relief::Rect, -1, 3, {}},          {Relief::Rect, nan, 3, {}},
        {Relief::Obround, 2, inf, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.width << " x " << c.depth);
        doc.sheet_params = test::sheet_params(2, 1, 0.44, c.kind, c.width, c.depth);
        for (const FeatureDef& def : {FeatureDef{ConvertToSheetMetal{.fixed_face = bottom()}},
                                      FeatureDef{InsertBends{.fixed_face = bottom()}}}) {
            auto made = input(def);
            ASSERT_TRUE(made) << made.error().to_string();
            EXPECT_EQ(made->request.relief, c.expected);
        }
    }
}

TEST_F(ConvertSheetFeature, ReferencesThatNoLongerResolveAreNamedByPosition) {
    GeometryRef lost_face = bottom();
    lost_face.hint.direction = Vec3{0, 0, 0};
    struct Case {
        const char* name;
        FeatureDef def;
        std::string message;
    };
    const std::vector<Case> cases{
        {"wrong kind", ExtrudeBoss{}, "not a Convert to Sheet Metal or Insert Bends feature"},
        {"fixed face", InsertBends{.fixed_face = lost_face}, "the fixed face no longer matches the model"},
        {"bend edge",
         ConvertToSheetMetal{.fixed_face = bottom(), .bend_edges = {bottom_edge(20, 0, 40), ambiguous_edge()}},
         "bend edge 2 no longer matches the model"},
        {"own rip edge", InsertBends{.fixed_face = bottom(), .rip_edges = {corner(0, 0), ambiguous_edge()}},
         "rip edge 2 no longer matches the model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = input(c.def);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error(), CadError::other(c.message));
    }

    // An earlier Rip's edge is named by its place in that Rip and the Rip's name; it is found
    // before any of the feature's own edges is looked at.
    auto& rip_edges = std::get<Rip>(find_feature(doc, rip2)->def).edges;
    rip_edges.insert(rip_edges.begin(), ambiguous_edge());
    auto made = input(InsertBends{.fixed_face = bottom(), .rip_edges = {ambiguous_edge()}});
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), CadError::other("edge 1 of Rip2 no longer matches the model"));
}

TEST_F(ConvertSheetFeature, InsertBendsThicknessIsTheWallBehindTheFixedFace) {
    auto thickness = insert_bends_thickness(doc, results, kInsertPosition, bottom());
    ASSERT_TRUE(thickness) << thickness.error().to_string();
    EXPECT_NEAR(*thickness, 2, 1e-9);

    // A solid block's bottom has its top behind it: the block's height is what the page shows.
    const GeometryRef block_bottom = face_hint(extrude, *block, test::outer_face(*block, {0, 0, -1}));
    thickness = insert_bends_thickness(doc, results, 1, block_bottom);
    ASSERT_TRUE(thickness) << thickness.error().to_string();
    EXPECT_NEAR(*thickness, 20, 1e-9);

    // The square side of a wedge faces the slope: nothing is opposed to it.
    const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    auto shape = test::extrude_polygon(*kernel, {{0, 0}, {40, 0}, {0, 30}}, 20);
    ASSERT_TRUE(shape);
    const test::ThinWalledBody wedge = test::describe(kernel, *shape);
    const std::uint32_t side = test::outer_face(wedge.topology, {0, -1, 0});
    FeatureOutcomes wedged = results;
    wedged[extrude].topology = std::make_shared<const TopologyDescription>(wedge.topology);
    thickness = insert_bends_thickness(doc, wedged, 1, face_hint(extrude, wedge.topology, side));
    ASSERT_FALSE(thickness);
    EXPECT_EQ(thickness.error(),
              CadError::other(fmt::format(
                  "face {} has no wall behind it: Insert Bends needs a thin-walled part (Shell it first)", side + 1)));

    GeometryRef lost = bottom();
    lost.hint.direction = Vec3{0, 0, 0};
    thickness = insert_bends_thickness(doc, results, kInsertPosition, lost);
    ASSERT_FALSE(thickness);
    EXPECT_EQ(thickness.error(), CadError::other("the fixed face no longer matches the model"));
}

TEST_F(ConvertSheetFeature, ClassificationIsReachedThroughBothEntries) {
    // The four outer corner edges ripped: the bottom and four walls, one bend each.
    const InsertBends ripped{.fixed_face = bottom(),
                             .rip_edges = {corner(0, 0), corner(40, 0), corner(40, 30), corner(0, 30)}};
    auto sheet = require_sheet_params_for_convert(doc, results, 2, ripped);  // right after the shell
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    EXPECT_EQ(sheet->panels.size(), 5u);
    EXPECT_EQ(sheet->bends.size(), 4u);
    EXPECT_NEAR(sheet->thickness_mm, 2, 1e-9);

    // Unripped, the walls would bend in a closed loop: the classification's message comes back
    // as it is.
    auto looped = convert_to_sheet_metal(doc, results, 2, InsertBends{.fixed_face = bottom()}, *doc.sheet_params);
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.error().text(),
              "4 edges between walls would have to bend in a closed loop, which cannot unfold; select them under "
              "Edges to Rip (or add a Rip first)");

    doc.sheet_params.reset();
    sheet = require_sheet_params_for_convert(doc, results, 2, ripped);
    ASSERT_FALSE(sheet);
    EXPECT_EQ(sheet.error(), CadError::other("it needs the sheet-metal parameters (thickness and bend radius)"));
}

TEST(ConvertedBendRecords, OnePerBendNumberedInOrderWithTheSheetRadius) {
    ConvertedSheet sheet{};
    sheet.bend_radius_mm = 1.5;
    ConvertedBend first{};
    first.start = {0, 0, 0};
    first.end = {0, 40, 0};
    first.angle = std::numbers::pi / 2;
    ConvertedBend second{};
    second.start = {10, 0, 5};
    second.end = {10, 0, -25};
    second.angle = 1.0;
    sheet.bends = {first, second};
    const FeatureId feature = FeatureId::new_id();

    const auto records = bend_records_for(sheet, feature, 0.38, 0.75);
    ASSERT_EQ(records.size(), 2u);
    for (std::uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const BendRecord& r = records[k];
        EXPECT_EQ(r.feature, feature);
        EXPECT_EQ(r.edge_ref.owning_feature, feature);
        EXPECT_EQ(r.edge_ref.kind, TopoKind::Edge);
        EXPECT_EQ(r.edge_ref.hint.index_at_creation, k);
        EXPECT_DOUBLE_EQ(r.radius, 1.5);
        EXPECT_DOUBLE_EQ(r.k_factor, 0.38);
        EXPECT_EQ(r.allowance_override_mm, 0.75);
    }
    EXPECT_EQ(records[0].edge_ref.hint.point, (Vec3{0, 20, 0}));
    EXPECT_EQ(records[0].edge_ref.hint.direction, (Vec3{0, 1, 0}));
    EXPECT_DOUBLE_EQ(records[0].edge_ref.hint.measure, 40);
    EXPECT_DOUBLE_EQ(records[0].angle, std::numbers::pi / 2);
    EXPECT_EQ(records[1].edge_ref.hint.point, (Vec3{10, 0, -10}));
    EXPECT_EQ(records[1].edge_ref.hint.direction, (Vec3{0, 0, -1}));
    EXPECT_DOUBLE_EQ(records[1].edge_ref.hint.measure, 30);
    EXPECT_DOUBLE_EQ(records[1].angle, 1.0);

    EXPECT_TRUE(bend_records_for(ConvertedSheet{}, feature, 0.38, std::nullopt).empty());
}

}  // namespace
}  // namespace cad
