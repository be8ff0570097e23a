// Mates onto planes and axes of parts inside sub-assemblies, over real block parts rebuilt by
// the OpenCASCADE kernel: a sub-assembly two levels deep publishes its parts' faces under keys
// that name every component on the way down, labelled by those components' names; a hidden
// body publishes nothing; a pattern copy inside a sub-assembly offers nothing of its own; and a
// mate of the top assembly onto such a face is solved like any other.
#include "assembly/component_models.h"
#include "assembly/model_references.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "assembly/assembly_patterns.h"
#include "assembly_test_state.h"
#include "document/assembly_doc.h"
#include "document/bodies.h"
#include "features/evaluator.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// Fixture that writes a part and two assemblies wrapping it to disk, so nested references go
// through the same file loading as real components. Each test then builds its own top assembly in
// memory and reads the published mate candidates from the active tab's state.
class NestedReferencesTest : public ::testing::Test {
protected:
    // Declared before the state because members are initialised in declaration order and the
    // state's initialiser reads this path.
    cad::test::TempDir dir;
    AppState state = test::assembly_test_state(dir.path());
    // Both ids are kept from set-up because the nested keys are spelled with them; the keys match
    // after loading only if saving preserves component ids.
    ComponentId inner;  // the block inside sub.cadasm
    ComponentId sub;    // sub.cadasm inside mid.cadasm

    // block.cadpart (10 x 20 x 10 from the origin) in sub.cadasm at z = 5, which sits in
    // mid.cadasm at x = 100.
    void SetUp() override {
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 20}, 10);
        ASSERT_TRUE(save_part_file(part, dir / "block.cadpart").has_value());
        AssemblyDoc s = new_assembly_document("Sub");
        inner = new_component_instance(s, "Inner", RelativePath{"block.cadpart"});
        // A z offset here and an x offset one level up land on different axes, so a placement that
        // is skipped shows up in its own coordinate of the final face position.
        find_component(s, inner)->transform.translation = {0, 0, 5};
        ASSERT_TRUE(save_assembly_file(s, dir / "sub.cadasm").has_value());
        AssemblyDoc m = new_assembly_document("Mid");
        sub = new_component_instance(m, "Sub", RelativePath{"sub.cadasm"});
        find_component(m, sub)->transform.translation = {100, 0, 0};
        ASSERT_TRUE(save_assembly_file(m, dir / "mid.cadasm").has_value());
    }

    // The top assembly is given a path inside the temp directory so that relative references such
    // as mid.cadasm resolve to the files written in SetUp.
    void show(AssemblyDoc assembly) { test::show_assembly(state, std::move(assembly), dir / "top.cadasm"); }

    // Copies out the candidates a component gained from the parts below it, in their published
    // order. The filter is the key prefix, so entries such as a part's own "plane:" faces are left
    // out. The component must already have a candidate list, since at() throws for an unknown id.
    std::vector<MateEntityGeometry> nested_of(const ComponentId& id) const {
        std::vector<MateEntityGeometry> out;
        for (const MateEntityGeometry& e : assembly_tab_state(state.active_session()).mate_candidates.at(id))
            if (e.signature.starts_with("nested-")) out.push_back(e);
        return out;
    }
};

TEST_F(NestedReferencesTest, TwoLevelsDownTheKeysAndLabelsNameEveryComponent) {
    AssemblyDoc top = new_assembly_document("Top");
    const ComponentId mid = new_component_instance(top, "Mid", RelativePath{"mid.cadasm"});
    show(std::move(top));

    const std::vector<MateEntityGeometry> nested = nested_of(mid);
    // Besides checking the number of faces, this count marks where the planes end in the list,
    // which the sort check below relies on.
    const auto planes = std::count_if(nested.begin(), nested.end(),
                                      [](const MateEntityGeometry& e) { return e.kind == MateEntityKind::Plane; });
    EXPECT_EQ(planes, 6) << "the block's six faces";
    // The path runs from the outermost component inward and starts below the top assembly's own
    // component: mid's id is absent because the candidates are already listed under mid.
    const std::string path = sub.to_string() + "/" + inner.to_string();
    for (const MateEntityGeometry& e : nested) {
        // The semicolon after the path matters: it proves the path stops at the inner block, where
        // a bare prefix would also accept a longer one.
        EXPECT_TRUE(e.signature.starts_with("nested-plane-v1:path=" + path + ";") ||
                    e.signature.starts_with("nested-axis-v1:path=" + path + ";"))
            << e.signature;
        EXPECT_TRUE(e.label.starts_with("Sub / Inner / ")) << e.label;
    }
    // Planes come first, each kind sorted by key.
    EXPECT_TRUE(std::is_sorted(nested.begin(), nested.begin() + planes,
                               [](const auto& a, const auto& b) { return a.signature < b.signature; }));

    // The block's top face stands in mid.cadasm's frame: moved by both placements.
    const auto top_face = std::find_if(nested.begin(), nested.end(),
                                       [](const MateEntityGeometry& e) { return e.plane && e.plane->normal[2] > 0.5; });
    // The search tests e.plane first because an axis candidate need not carry a plane, and of the
    // block's six faces just the top one has a normal with z above 0.5.
    ASSERT_NE(top_face, nested.end());
    // The face's origin is its centre: halfway along the 10 wide block is x = 5, and mid.cadasm's
    // offset of 100 makes 105. In z, the block's height of 10 plus the offset of 5 in sub.cadasm
    // makes 15.
    EXPECT_NEAR(top_face->plane->origin[0], 105, 1e-9);
    EXPECT_NEAR(top_face->plane->origin[2], 15, 1e-9);
}

TEST_F(NestedReferencesTest, AMateOntoANestedFaceIsSolved) {
    AssemblyDoc top = new_assembly_document("Top");
    const ComponentId mid = new_component_instance(top, "Mid", RelativePath{"mid.cadasm"});
    // With the nested side fixed, the lid is the one that has to move, so its final height can be
    // predicted.
    find_component(top, mid)->fixed = true;
    const ComponentId lid = new_component_instance(top, "Lid", RelativePath{"block.cadpart"});
    // The lid starts well away from the target height, so the check at the end cannot pass unless
    // the solve moved it.
    find_component(top, lid)->transform.translation = {-40, 0, 60};
    show(std::move(top));

    const std::vector<MateEntityGeometry> nested = nested_of(mid);
    const auto top_face = std::find_if(nested.begin(), nested.end(),
                                       [](const MateEntityGeometry& e) { return e.plane && e.plane->normal[2] > 0.5; });
    ASSERT_NE(top_face, nested.end());
    const auto bottom = std::find_if(
        assembly_tab_state(state.active_session()).mate_candidates.at(lid).begin(),
        assembly_tab_state(state.active_session()).mate_candidates.at(lid).end(), [](const MateEntityGeometry& e) {
            // The lid is a part placed directly in the top assembly, so its faces carry plain
            // "plane:" keys; the downward normal picks the underside.
            return e.plane && e.signature.starts_with("plane:") && e.plane->normal[2] < -0.5;
        });
    ASSERT_NE(bottom, assembly_tab_state(state.active_session()).mate_candidates.at(lid).end());

    // The picks are written straight into the tab state, standing in for clicks in the viewport,
    // and must be there before the mate command starts.
    assembly_tab_state(state.active_session()).mate_entity_picks = {
        {mid, EntityRef{MateEntityKind::Plane, top_face->signature}},
        {lid, EntityRef{MateEntityKind::Plane, bottom->signature}}};
    cmd_begin_mate(AssemblyContext{state});
    assembly_tab_state(state.active_session()).mate_editor.kind = mate_kind::Coincident{};
    add_or_edit_mate(AssemblyContext{state});
    ASSERT_EQ(state.status_text, "Added mate");
    // The lid's underside is at z = 0 in its own frame, so its translation equals the height of
    // the face it rests on: 10 + 5 = 15, down from 60.
    EXPECT_NEAR(find_component(state.active_session().assembly(), lid)->transform.translation[2], 15, 1e-6)
        << "the lid stands on the nested block's top";

    // The reference survives a reload of every model: the full refresh finds the mate holding.
    cmd_rebuild_now(state);
    // Asserted rather than expected because the next check dereferences the report.
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report->unresolved_names.empty());
    EXPECT_EQ(state.status_text, "Assembly refreshed; mates rechecked");
}

TEST_F(NestedReferencesTest, HiddenBodiesAndPatternCopiesPublishNothing) {
    AssemblyDoc patterned = new_assembly_document("Patterned");
    const ComponentId seed = new_component_instance(patterned, "Seed", RelativePath{"block.cadpart"});
    // Three instances at a spacing of 40, counting the seed, so the copies stand at x = 40 and x =
    // 80.
    add_component_pattern(patterned, "Row", seed, LinearPatternDef{{1, 0, 0}, 40, 3});
    ASSERT_TRUE(save_assembly_file(patterned, dir / "patterned.cadasm").has_value());

    AssemblyDoc top = new_assembly_document("Top");
    const ComponentId rows = new_component_instance(top, "Rows", RelativePath{"patterned.cadasm"});
    const ComponentId part = new_component_instance(top, "Part", RelativePath{"block.cadpart"});
    show(std::move(top));
    const std::vector<MateEntityGeometry> nested = nested_of(rows);
    const auto planes = std::count_if(nested.begin(), nested.end(),
                                      [](const MateEntityGeometry& e) { return e.kind == MateEntityKind::Plane; });
    // If the copies published their faces as well, the count would be 3 x 6 = 18.
    EXPECT_EQ(planes, 6) << "the seed's faces only, not its copies'";

    // The block a sub-assembly would take in: its faces, until its body is hidden in the part.
    ComponentModel& block =
        assembly_tab_state(state.active_session())
            .component_model_cache.at(component_model_key(state.active_session().file_path,
                                                          *find_component(state.active_session().assembly(), part)));
    ASSERT_FALSE(block.is_assembly);
    const UuidBytes mesh = assembly_tab_state(state.active_session()).component_meshes.at(part).at(0).body;
    EXPECT_EQ(child_mesh_references(block, mesh).planes.size(), 6u);
    // Changes the cached model's document in place with no refresh in between. The shapes and
    // meshes stay as they were, so the empty result below comes from the visibility flag alone.
    block.document.body_visibility[block.shapes.rebuild.bodies.back().body] = false;
    EXPECT_EQ(child_mesh_references(block, mesh), MeshReferences{});
}

// Works on hand-built values without the fixture, which allows cases that real files would hardly
// produce, such as the same key under two bodies.
TEST(NestedReferences, KeysSeenTwiceAreDroppedAndAnUnplaceableListIsOmitted) {
    NestedReference reference;
    reference.path = {ComponentId::new_id()};
    reference.leaf = "plane:a";
    reference.label = "A / Face";
    reference.direction = {0, 0, 1};
    NestedReference axis = reference;
    // The axis shares its path and label with the plane and differs in kind and leaf, so an equal
    // label alone does not make two references clash.
    axis.leaf = "axis:a";
    std::map<UuidBytes, MeshReferences> table;
    table[ComponentId::new_id().bytes()] = MeshReferences{{reference}, {axis}};
    table[ComponentId::new_id().bytes()] = MeshReferences{{reference}, {}};  // the same plane again
    const std::vector<MateEntityGeometry> published = publish_nested_references(table);
    // Three references go in and one comes out: both holders of the repeated plane key are
    // dropped, instead of the first being kept, because a mate could not tell which face was
    // meant.
    ASSERT_EQ(published.size(), 1u) << "only the axis is unambiguous";
    EXPECT_EQ(published[0].kind, MateEntityKind::Axis);
    EXPECT_TRUE(published[0].signature.starts_with("nested-axis-v1:path=")) << published[0].signature;

    ComponentInstance component;
    component.id = ComponentId::new_id();
    component.name = "Holder";
    Matrix4 broken;
    // Element 12 holds the x translation, so this placement has no finite position.
    broken.m[12] = std::numeric_limits<double>::infinity();
    // The plane and the axis are both given up, so the result equals an empty list and no
    // reference with an infinite position gets through.
    EXPECT_EQ(place_mesh_references(MeshReferences{{reference}, {axis}}, component, broken, "sub.cadasm"),
              MeshReferences{});
    const MeshReferences placed = place_mesh_references(MeshReferences{{reference}, {}}, component, Matrix4{}, "x");
    ASSERT_EQ(placed.planes.size(), 1u);
    // Placing a list one level up puts the holding component's id at the front of the path and its
    // name before the label. Repeating this at each level gives labels such as "Sub / Inner / "
    // followed by the face.
    EXPECT_EQ(placed.planes[0].path.front(), component.id);
    EXPECT_EQ(placed.planes[0].label, "Holder / A / Face");
}

}  // namespace
}  // namespace cad::ui
