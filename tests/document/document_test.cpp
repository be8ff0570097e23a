/*
 * Checks the part document as a plain value: what a fresh one holds, how its keyed containers
 * order their entries, and whether a copy shares anything with its source. Each test builds its
 * own values, fills in just the members it needs and compares them, so the tests share no state
 * and can run in any order. The ordering tests read the keys back in iteration order, while the
 * copy and nesting tests rely on chains of offset planes with a known depth.
 */
#include "document/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "document/annotations.h"
#include "fixtures.h"

namespace cad {
namespace {

using test::datum_plane;
using test::id_n;
using test::offset_chain;

// Collects the keys as the map iterates them and does not sort, so comparing the result with a
// literal list tests the container's own order.
template <class Map>
std::vector<typename Map::key_type> keys_of(const Map& map) {
    std::vector<typename Map::key_type> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

TEST(DocumentTest, NewPartIsEmptyWithItsDefaults) {
    std::string name = "Part1";
    const Document doc = new_part_document(name);
    // The caller's string changes after the call, so the document must hold its own copy of the
    // name and not a view of it.
    name = "changed";
    EXPECT_EQ(doc.meta.name, "Part1");
    EXPECT_EQ(doc.meta.description, "");
    EXPECT_EQ(doc.units, UnitSystem::Millimeters);
    EXPECT_TRUE(std::holds_alternative<material::Steel>(doc.material));
    EXPECT_EQ(doc.standard_plane_visibility, StandardPlaneVisibility{});
    // The comparison above would pass whatever the defaults were; this one fixes all three planes
    // as hidden.
    EXPECT_FALSE(doc.standard_plane_visibility.xy || doc.standard_plane_visibility.yz ||
                 doc.standard_plane_visibility.xz);
    EXPECT_FALSE(doc.assigned_custom_material);
    EXPECT_FALSE(doc.sheet_params);
    EXPECT_FALSE(doc.active_config);
    EXPECT_FALSE(doc.rollback_index);
    EXPECT_TRUE(doc.custom_properties.empty() && doc.revision_table.empty() && doc.custom_materials.empty());
    EXPECT_TRUE(doc.parameters.empty() && doc.sketches.empty() && doc.sketches_3d.empty());
    EXPECT_TRUE(doc.reference_meshes.empty() && doc.features.empty());
    EXPECT_TRUE(doc.body_names.empty() && doc.body_visibility.empty() && doc.datum_visibility.empty());
    EXPECT_TRUE(doc.body_appearances.empty() && doc.body_materials.empty() && doc.body_appearance_overrides.empty());
    EXPECT_TRUE(doc.sheet_bodies.empty() && doc.surface_bodies.empty() && doc.curve_bodies.empty());
    EXPECT_TRUE(doc.gauge_table.empty() && doc.bend_allowance_table.empty() && doc.bend_deduction_table.empty());
    EXPECT_TRUE(doc.bends.empty() && doc.configurations.empty() && doc.named_views.empty());
    EXPECT_TRUE(doc.globals.empty() && doc.dimension_equations.empty());
    EXPECT_TRUE(doc.features_to_rebuild.empty());
    // Comparing with a default Document that has just its name set shows that new_part_document
    // changes nothing else that the equality looks at.
    Document expected;
    expected.meta.name = "Part1";
    EXPECT_EQ(doc, expected);
}

TEST(DocumentTest, RecordDefaults) {
    // Both comparisons are exact, so the default must be the very double that pi / 4 gives, not a
    // rounded 0.785.
    EXPECT_EQ(NamedView{}.fov_y, 0.7853981633974483);
    EXPECT_EQ(NamedView{}.fov_y, std::numbers::pi / 4);
    const Appearance appearance;
    // The f suffixes matter: 0.45 as a double differs from 0.45f, and an exact comparison between
    // them would fail.
    EXPECT_EQ(appearance.color, (Vec3f{0.62f, 0.64f, 0.68f}));
    EXPECT_EQ(appearance.roughness, 0.45f);
    const FeatureNode node;
    // A new node starts as Dirty, not as already built.
    EXPECT_TRUE(std::holds_alternative<feature_status::Dirty>(node.status));
    EXPECT_FALSE(node.suppressed);
    EXPECT_EQ(name_of(NamedViewProjection::Orthographic), "Orthographic");
    EXPECT_EQ(TypeNames<NamedViewProjection>::type_name, "NamedViewProjection");
    // For a variant, name_of gives the name of the alternative held; the message "boom" plays no
    // part in it.
    EXPECT_EQ(name_of(FeatureStatus(feature_status::Error{"boom"})), "Error");
}

TEST(DocumentTest, TextKeysIterateInUtf8ByteOrder) {
    Document doc = new_part_document("Part1");
    // The last key in sorted order is a two-byte UTF-8 letter starting with 0xC3, which is 195
    // unsigned and so above 'z' at 122. Compared as signed bytes it would come first.
    for (const char* key : {"b", "B", "a", "\xc3\xa9", "z", "Z9"}) doc.custom_properties[key] = "v";
    EXPECT_EQ(keys_of(doc.custom_properties), (std::vector<std::string>{"B", "Z9", "a", "b", "z", "\xc3\xa9"}));

    // Byte-wise, so a key that is a prefix comes first and case is not folded.
    for (const char* name : {"Default", "default", "Def"}) doc.configurations[name] = {};
    EXPECT_EQ(keys_of(doc.configurations), (std::vector<std::string>{"Def", "Default", "default"}));
}

TEST(DocumentTest, IdKeysIterateInByteOrder) {
    Document doc = new_part_document("Part1");
    // Ids that differ only in their last byte, and one whose high byte is above 0x7f (a signed
    // comparison would put it first).
    const BodyId low = id_n<BodyId>(0x01), high = id_n<BodyId>(0x02), top = id_n<BodyId>(0x01, 0xf0);
    // The ids go in as top, high, low, the exact reverse of the expected order, so a container
    // that kept insertion order would fail.
    for (const auto& id : {top, high, low}) {
        doc.body_names[id] = "Body";
        doc.body_visibility[id] = true;
        doc.body_appearances[id] = {};
        doc.body_materials[id] = material::Oak{};
        doc.body_appearance_overrides.insert(id);
        doc.sheet_bodies.insert(id);
    }
    // top ends in 0x01, as low does, yet sorts after high: its high byte 0xf0 decides before the
    // last byte is reached.
    const std::vector<BodyId> expected{low, high, top};
    EXPECT_EQ(keys_of(doc.body_names), expected);
    EXPECT_EQ(keys_of(doc.body_visibility), expected);
    EXPECT_EQ(keys_of(doc.body_appearances), expected);
    EXPECT_EQ(keys_of(doc.body_materials), expected);
    EXPECT_EQ(std::vector<BodyId>(doc.sheet_bodies.begin(), doc.sheet_bodies.end()), expected);
    EXPECT_EQ(std::vector<BodyId>(doc.body_appearance_overrides.begin(), doc.body_appearance_overrides.end()),
              expected);

    // The same order as the text form.
    std::vector<std::string> texts;
    for (const auto& id : keys_of(doc.body_names)) texts.push_back(id.to_string());
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
}

TEST(DocumentTest, CopiesAreIndependent) {
    Document doc = new_part_document("Part1");
    const FeatureId f1 = id_n<FeatureId>(1), f2 = id_n<FeatureId>(2);
    FeatureNode node;
    node.id = f1;
    node.name = "Plane1";
    // An offset reaches its base plane through a pointer-like member, so this chain of three
    // offsets is where a shallow copy would show.
    node.def = ReferencePlane{offset_chain(3, datum_plane(f2))};
    node.status = feature_status::Error{"could not resolve"};
    doc.features.push_back(node);
    SketchNode sketch;
    sketch.name = "Sketch1";
    sketch.plane = offset_chain(2, datum_plane(f1));
    doc.sketches[id_n<SketchId>(5)] = sketch;
    doc.features_to_rebuild = {f1, f2};
    doc.dimension_equations[id_n<SketchId>(5)][id_n<ConstraintId>(1)] = "w * 2";

    Document copy = doc;
    EXPECT_EQ(copy, doc);
    // The rebuild set is unordered, so it is compared as a set and not by iteration.
    EXPECT_EQ(copy.features_to_rebuild, (std::unordered_set<FeatureId>{f1, f2}));
    EXPECT_EQ(copy.features[0].status, FeatureStatus(feature_status::Error{"could not resolve"}));

    // The edits reach into each kind of nesting: a set, a vector element, the planes behind the
    // base members and a map inside a map. Writing through base cuts the copy's chains short.
    copy.features_to_rebuild.erase(f1);
    copy.features[0].name = "Renamed";
    *std::get<plane_ref::Offset>(std::get<ReferencePlane>(copy.features[0].def).plane).base =
        plane_ref::Reference{RefPlane::XZ};
    *std::get<plane_ref::Offset>(copy.sketches.begin()->second.plane).base = plane_ref::Reference{};
    copy.dimension_equations.begin()->second.begin()->second = "1";

    EXPECT_EQ(doc.features_to_rebuild.size(), 2u);
    EXPECT_EQ(doc.features[0].name, "Plane1");
    // Had the two documents shared the base plane, the write through the copy would have changed
    // this depth as well.
    EXPECT_EQ(plane_ref_depth(std::get<ReferencePlane>(doc.features[0].def).plane), 3u);
    EXPECT_EQ(plane_ref_depth(doc.sketches.begin()->second.plane), 2u);
    EXPECT_EQ(doc.dimension_equations.begin()->second.begin()->second, "w * 2");
    EXPECT_NE(copy, doc);
}

TEST(DocumentTest, NestingCheckNamesTheSketchOrFeature) {
    Document doc = new_part_document("Part1");
    SketchNode sketch;
    sketch.name = "Sketch1";
    // 56 levels is the deepest chain accepted, so this sketch sits exactly on the limit and the
    // check must still pass.
    sketch.plane = offset_chain(56, datum_plane(id_n<FeatureId>(1)));
    doc.sketches[id_n<SketchId>(1)] = sketch;
    FeatureNode node;
    node.name = "Split1";
    node.def = SplitBody{id_n<BodyId>(3), offset_chain(10, plane_ref::Reference{})};
    doc.features.push_back(node);
    EXPECT_TRUE(document_nesting_check(doc));

    // One level more, 57, is refused. The error quotes the sketch's name, not its id.
    doc.sketches.begin()->second.plane = offset_chain(57, plane_ref::Reference{});
    auto refused = document_nesting_check(doc);
    // The assertion ends the test here if the check passed, so error() is not read from a result
    // that holds none.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "the plane of sketch 'Sketch1' is nested deeper than 56 levels");

    // The too-deep sketch has to go first; otherwise the error could name it again and the feature
    // would not be tested.
    doc.sketches.clear();
    doc.features[0].def = SplitBody{id_n<BodyId>(3), offset_chain(100, plane_ref::Reference{})};
    refused = document_nesting_check(doc);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "a plane reference of feature 'Split1' is nested deeper than 56 levels");
}

TEST(AnnotationTest, DefaultsOfMissingMembers) {
    // The first four members convert to false while unset, which keeps "not given" apart from a
    // value such as zero or an empty text.
    const WeldSymbolData weld;
    EXPECT_FALSE(weld.size || weld.length || weld.pitch || weld.tail);
    EXPECT_FALSE(weld.all_around);
    EXPECT_FALSE(weld.field_weld);
    EXPECT_FALSE(drawing_annotation::CenterMark{}.suppressed);
    EXPECT_FALSE(drawing_annotation::Centerline{}.suppressed);
    const drawing_annotation::Balloon balloon;
    EXPECT_FALSE(balloon.bubble || balloon.view);

    DrawingAnnotations list;
    list.annotations.push_back(drawing_annotation::FeatureControlFrame{});
    list.annotations.push_back(drawing_annotation::WeldSymbol{});
    DrawingAnnotations copy = list;
    // The segment is added to the copy alone; the original frame must stay empty, so each list
    // owns its annotations.
    std::get<drawing_annotation::FeatureControlFrame>(copy.annotations[0]).segments.push_back("0.1");
    EXPECT_TRUE(std::get<drawing_annotation::FeatureControlFrame>(list.annotations[0]).segments.empty());
    EXPECT_EQ(name_of(list.annotations[1]), "WeldSymbol");
    EXPECT_EQ(name_of(WeldSymbolType::Seam), "Seam");
    EXPECT_EQ(name_of(SurfaceFinishSymbol::MaterialRemovalProhibited), "MaterialRemovalProhibited");
}

}  // namespace
}  // namespace cad
