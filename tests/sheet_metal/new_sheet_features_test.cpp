// What a new sheet-metal feature starts as: the flange length and Jog offset the sheet suggests,
// and which picked edges a flange or hem takes (straight edges of the sheet bodies only).
#include "sheet_metal/new_sheet_features.h"

#include <gtest/gtest.h>

#include "document/document.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

TEST(SheetMetalDefaults, FlangeLengthAndJogOffsetFollowTheSheet) {
    struct Case {
        std::optional<SheetParams> params;
        double flange_length, jog_offset;
    };
    const Case cases[] = {
        {std::nullopt, 10, 10},
        {cad::test::sheet_params(1, 1), 10, 5},
        {cad::test::sheet_params(5, 5), 15, 17},  // 5 + the 10 mm the bend takes of a 90-degree length
        {cad::test::sheet_params(1.5, 2), 10, 7.5},
    };
    for (const Case& c : cases) {
        Document part;
        part.sheet_params = c.params;
        EXPECT_DOUBLE_EQ(default_flange_length(part), c.flange_length);
        EXPECT_DOUBLE_EQ(default_jog_offset(part), c.jog_offset);
        EXPECT_DOUBLE_EQ(new_edge_flange(part, {}).length_mm, c.flange_length);
        EXPECT_DOUBLE_EQ(new_miter_flange(part, {}).length_mm, c.flange_length);
        EXPECT_DOUBLE_EQ(new_sketched_jog(part, SketchId::new_id()).offset_mm, c.jog_offset);
    }
}

TEST(SheetMetalEdges, OnlyStraightEdgesOfASheetBodyAreTaken) {
    Document part;
    const BodyId sheet = BodyId::new_id();
    part.sheet_bodies.insert(sheet);
    TopologyDescription topology;
    topology.edges.resize(2);
    topology.edges[0].curve = CurveKind::Line;
    topology.edges[0].midpoint = {5, 0, 0};
    topology.edges[0].length = 10;
    topology.edges[1].curve = CurveKind::Circle;
    const auto shared = std::make_shared<const TopologyDescription>(topology);
    const FeatureId on_sheet = FeatureId::new_id(), on_solid = FeatureId::new_id(), unbodied = FeatureId::new_id();
    FeatureOutcomes outcomes;
    outcomes[on_sheet].topology = shared;
    outcomes[on_sheet].body_id = sheet;
    outcomes[on_solid].topology = shared;
    outcomes[on_solid].body_id = BodyId::new_id();
    outcomes[unbodied].topology = shared;
    const auto edge = [](const FeatureId& owner, std::uint32_t index) {
        return ModelPick{ModelPick::Kind::Edge, owner.bytes(), {}, index, 0};
    };
    const std::vector<ModelPick> picks{
        edge(on_sheet, 1),                                             // round
        edge(on_solid, 0),                                             // not a sheet body
        edge(unbodied, 0),                                             // no body recorded
        edge(on_sheet, 2),                                             // beyond the topology
        ModelPick{ModelPick::Kind::Face, on_sheet.bytes(), {}, 0, 0},  // not an edge
        edge(FeatureId::new_id(), 0),                                  // no result
        edge(on_sheet, 0),
    };
    const std::vector<GeometryRef> taken = straight_sheet_edges(part, outcomes, picks);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].owning_feature, on_sheet);
    EXPECT_EQ(taken[0].kind, TopoKind::Edge);
    EXPECT_EQ(taken[0].hint.index_at_creation, 0u);
    EXPECT_EQ(taken[0].hint.point, (Vec3{5, 0, 0}));
    EXPECT_FALSE(straight_sheet_edge(part, outcomes, picks.front()));
}

}  // namespace
}  // namespace cad
