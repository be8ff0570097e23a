// The flat pattern of a converted part, on a real shelled open box (100 x 60 x 40, 1 mm walls)
// converted by Insert Bends with its four vertical corners ripped, and its rebuild results made
// from the box's real topology:
// - the box flattens into one outline with four open corners and four bend lines, and a reference
//   plane after the conversion changes nothing;
// - the entry's refusals: two converting features, a Base Flange as well, a modelling feature after
//   the conversion, no rebuilt sheet body; a part without a converting feature is not its business;
// - the allowances: the bend records' count and bend numbers are checked, an allowance override
//   reaches the unfold, a bend no record names and a refused override end the pattern.

#include "sheet_metal/convert_sheet_flat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/sheet_params.h"
#include "sheet_metal/convert_sheet_feature.h"
#include "support/fixed_ids.h"
#include "support/flat_loop_checks.h"
#include "support/thin_walled.h"

namespace cad {
namespace {

using test::bounds;
using test::Bounds;
using test::inside;

using test::fixed_id;

GeometryRef face_ref(const TopologyDescription& topology, const FeatureId& owner, std::uint32_t face) {
    GeometryRef ref;
    ref.owning_feature = owner;
    ref.kind = TopoKind::Face;
    ref.hint.point = topology.faces[face].centroid;
    ref.hint.direction = topology.faces[face].normal;
    ref.hint.measure = topology.faces[face].area;
    ref.hint.index_at_creation = face;
    return ref;
}

GeometryRef edge_ref(const TopologyDescription& topology, const FeatureId& owner, std::uint32_t edge) {
    GeometryRef ref;
    ref.owning_feature = owner;
    ref.kind = TopoKind::Edge;
    ref.hint.point = topology.edges[edge].midpoint;
    ref.hint.measure = topology.edges[edge].length;
    ref.hint.index_at_creation = edge;
    return ref;
}

FeatureNode node(std::uint8_t id, std::string name, FeatureDef def) {
    FeatureNode n;
    n.id = fixed_id<FeatureId>(id);
    n.name = std::move(name);
    n.def = std::move(def);
    return n;
}

// The shelled box as its Shell left it, an Insert Bends on its outer bottom with the four outer
// corner edges ripped, the results of both and the bend records a rebuild writes.
struct ConvertedBox {
    test::ThinWalledBody box = test::shelled_open_box();
    Document document = new_part_document("box");
    FeatureOutcomes results;
    std::size_t position = 1;

    ConvertedBox() {
        const TopologyDescription& topology = box.topology;
        const FeatureId shell = fixed_id<FeatureId>(1);
        document.sheet_params = SheetParams{.thickness_mm = 1,
                                            .bend_radius_mm = 1,
                                            .k_factor = 0.44,
                                            .relief = Relief::Tear,
                                            .relief_width_mm = 0,
                                            .relief_depth_mm = 0};
        document.features.push_back(node(1, "Shell1", Shell{}));
        InsertBends bends;
        bends.fixed_face = face_ref(topology, shell, test::outer_face(topology, {0, 0, -1}));
        for (Vec2 corner : {Vec2{0, 0}, Vec2{100, 0}, Vec2{100, 60}, Vec2{0, 60}}) {
            bends.rip_edges.push_back(edge_ref(topology, shell, test::edge_at(topology, {corner[0], corner[1], 20})));
        }
        bends.rip_gap_mm = 0.5;
        document.features.push_back(node(2, "Insert Bends1", bends));

        auto shared = std::make_shared<const TopologyDescription>(topology);
        const BodyId body = fixed_id<BodyId>(1);
        FeatureOutcome shelled;
        shelled.body = box.shape;
        shelled.body_id = body;
        shelled.topology = shared;
        results[shell] = shelled;
        results[document.features[1].id] = shelled;
        document.sheet_bodies.insert(body);

        auto sheet =
            convert_to_sheet_metal(document, results, position, document.features[1].def, *document.sheet_params);
        if (!sheet) {
            ADD_FAILURE() << sheet.error().text();
            return;
        }
        document.bends = bend_records_for(*sheet, document.features[1].id, 0.44, std::nullopt);
    }
    const FeatureNode& converting() const { return document.features[position]; }
};

std::string entry_error(const Document& document, const FeatureOutcomes& results) {
    auto result = flatten_converted_part(document, results);
    if (result) return "(flattened)";
    return result.error().text();
}

std::string pattern_error(const ConvertedBox& part) {
    auto result = converted_flat_pattern(part.document, part.results, part.position);
    if (result) return "(flattened)";
    return result.error().text();
}

TEST(ConvertedFlatPattern, ARippedShelledBoxFlattensIntoOneOutlineWithOpenCorners) {
    ConvertedBox part;
    ASSERT_EQ(part.document.bends.size(), 4u);
    auto flat = flatten_converted_part(part.document, part.results);
    ASSERT_TRUE(flat.has_value()) << flat.error().text();
    ASSERT_TRUE(flat->has_value());
    const FlatPattern& pattern = **flat;
    ASSERT_EQ(pattern.loops.size(), 1u);
    EXPECT_EQ(pattern.outline_loop_count, 1u);
    EXPECT_EQ(pattern.bend_lines.size(), 4u);

    // The fixed face is the outer bottom; the flat lies in its frame. The bottom's middle is
    // material, the corners of its bounds (where two walls would meet) are open.
    const FlatLoop& outline = pattern.loops[0];
    const Bounds b = bounds(outline);
    const Vec2 middle{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    EXPECT_TRUE(inside(outline, middle));
    for (Vec2 corner : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x1, b.y1}, Vec2{b.x0, b.y1}}) {
        EXPECT_FALSE(inside(outline, middle + (corner - middle) * 0.99));
    }
    // Walls of 40 on a 100 x 60 bottom: the flat spans about 100 + 2 x 40 by 60 + 2 x 40.
    EXPECT_NEAR(b.x1 - b.x0, 180, 4);
    EXPECT_NEAR(b.y1 - b.y0, 140, 4);

    // Reference geometry after the conversion changes nothing.
    Document with_plane = part.document;
    with_plane.features.push_back(node(3, "Plane1", ReferencePlane{}));
    auto again = flatten_converted_part(with_plane, part.results);
    ASSERT_TRUE(again.has_value()) << again.error().text();
    ASSERT_TRUE(again->has_value());
    EXPECT_EQ(**again, pattern);
}

TEST(ConvertedFlatPattern, TheEntryRefusesPartsItCannotFlattenAsConverted) {
    const ConvertedBox part;
    {
        Document doc = part.document;
        doc.features.push_back(node(3, "Convert1", ConvertToSheetMetal{}));
        EXPECT_EQ(entry_error(doc, part.results), "flat pattern supports one converted sheet-metal body per part");
    }
    {
        Document doc = part.document;
        doc.features.insert(doc.features.begin(), node(4, "Base-Flange1", BaseFlange{}));
        EXPECT_EQ(
            entry_error(doc, part.results),
            "flat pattern supports one sheet-metal body per part: 'Base-Flange1' and 'Insert Bends1' both start one");
    }
    {
        Document doc = part.document;
        doc.features.push_back(node(3, "Plane1", ReferencePlane{}));
        doc.features.push_back(node(4, "Fillet1", Fillet{}));
        EXPECT_EQ(
            entry_error(doc, part.results),
            "flat pattern not supported yet: 'Fillet1' changes the part after 'Insert Bends1'; version 1 flattens a "
            "converted part as converted");
    }
    {
        FeatureOutcomes results = part.results;
        results.erase(part.converting().id);
        EXPECT_EQ(entry_error(part.document, results), "flat pattern of 'Insert Bends1' needs a rebuilt sheet body");
        Document doc = part.document;
        doc.sheet_bodies.clear();
        EXPECT_EQ(entry_error(doc, part.results), "flat pattern of 'Insert Bends1' needs a rebuilt sheet body");
    }
    {
        Document doc = part.document;
        doc.features.pop_back();
        auto none = flatten_converted_part(doc, part.results);
        ASSERT_TRUE(none.has_value());
        EXPECT_FALSE(none->has_value());
    }
}

TEST(ConvertedFlatPattern, RefusesWhatTheConversionAndTheBendRecordsCannotGive) {
    const ConvertedBox base;
    {
        ConvertedBox part = base;
        part.document.sheet_params.reset();
        EXPECT_EQ(pattern_error(part),
                  "flat pattern of 'Insert Bends1': it needs the sheet-metal parameters (thickness and bend radius)");
    }
    {
        ConvertedBox part = base;
        part.results.erase(part.document.features[0].id);
        EXPECT_EQ(pattern_error(part), "flat pattern of 'Insert Bends1': the fixed face's body has not rebuilt");
    }
    {
        ConvertedBox part = base;
        part.document.bends.pop_back();
        EXPECT_EQ(pattern_error(part),
                  "flat pattern bend graph for 'Insert Bends1' is incomplete or duplicated (3/4); rebuild the part");
    }
    {
        ConvertedBox part = base;
        part.document.bends[2].edge_ref.hint.index_at_creation = 4;
        EXPECT_EQ(pattern_error(part), "flat pattern bend graph for 'Insert Bends1' is out of date; rebuild the part");
    }
    {
        // Two records name bend 0 and none bend 1: bend 1 has no allowance.
        ConvertedBox part = base;
        part.document.bends[1].edge_ref.hint.index_at_creation = 0;
        EXPECT_EQ(pattern_error(part), "flat pattern bend allowance of the converted sheet is invalid");
    }
    {
        ConvertedBox part = base;
        part.document.bends[3].allowance_override_mm = -1;
        auto expected = resolve_bend_allowance(part.document, 1, part.document.bends[3]);
        ASSERT_FALSE(expected.has_value());
        EXPECT_EQ(pattern_error(part), expected.error().text());
    }
}

TEST(ConvertedFlatPattern, AnAllowanceOverrideReachesTheUnfold) {
    // Every wall moves out by the change of its bend's allowance: the flat grows by twice the
    // change each way.
    const ConvertedBox base;
    auto extent = [&](double override_mm) {
        ConvertedBox part = base;
        for (BendRecord& record : part.document.bends) record.allowance_override_mm = override_mm;
        auto pattern = converted_flat_pattern(part.document, part.results, part.position);
        EXPECT_TRUE(pattern.has_value()) << pattern.error().text();
        return pattern ? bounds(pattern->loops[0]) : Bounds{};
    };
    const Bounds three = extent(3);
    const Bounds five = extent(5);
    EXPECT_NEAR((five.x1 - five.x0) - (three.x1 - three.x0), 4, 1e-6);
    EXPECT_NEAR((five.y1 - five.y0) - (three.y1 - three.y0), 4, 1e-6);
}

}  // namespace
}  // namespace cad
