/*
 * Checks how a part's sketches and reference meshes are added, named and deleted, and which
 * features a deletion marks. Tests that look at marks insert features, call settle to start from a
 * document without marks, make a change and then read marked, so what it lists comes from that
 * change. Deleting a used sketch marks its first user and everything after it, while the two local
 * helpers for free sketches refuse a used one and mark nothing. The equations of a 2D sketch sit
 * in a map of their own under the sketch's id, so a deletion has to clear both maps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/history.h"
#include "document/rebuild_bookkeeping.h"
#include "fixtures.h"
#include "history_fixtures.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

// The deletion of a sketch only when no feature (suppressed and rolled back ones included) uses
// it; nothing is marked. The program asks before it deletes, so only these tests need the pair.
bool delete_sketch_if_free(Document& document, const SketchId& id) {
    auto it = document.sketches.find(id);
    if (it == document.sketches.end() || !features_using_sketch(document, id).empty()) return false;
    document.sketches.erase(it);
    document.dimension_equations.erase(id);
    return true;
}

// A 3D sketch has no entry dropped from dimension_equations, so only its own map is touched.
bool delete_sketch_3d_if_free(Document& document, const SketchId& id) {
    auto it = document.sketches_3d.find(id);
    if (it == document.sketches_3d.end() || !features_using_sketch(document, id).empty()) return false;
    document.sketches_3d.erase(it);
    return true;
}

using test::independent;
using test::marked;
using test::settle;
using test::using_sketch;
using Names = std::vector<std::string>;

SketchNode sketch_node(std::string name) { return SketchNode{std::move(name), sketch::new_sketch(), {}, false}; }
Sketch3dNode sketch_3d_node(std::string name) { return Sketch3dNode{std::move(name), {}, false}; }

// A, B, C, D where B and D consume the sketch, B suppressed and D rolled back.
struct SharedSketch : ::testing::Test {
    Document doc = new_part_document("Part1");
    SketchId sketch;
    void SetUp() override {
        sketch = add_sketch(doc, sketch_node("Sketch1"));
        doc.dimension_equations[sketch][ConstraintId::new_id()] = "width * 2";
        insert_feature_node(doc, "A", independent());
        insert_feature_node(doc, "B", using_sketch(sketch));
        insert_feature_node(doc, "C", independent());
        insert_feature_node(doc, "D", using_sketch(sketch));
        // Index 1 is B. A rollback index of 3 keeps A, B and C above the bar and leaves D, at
        // index 3, below it.
        doc.features[1].suppressed = true;
        doc.rollback_index = 3;
        // Last, so that any marks left by building the fixture do not show up in a test's result.
        settle(doc);
    }
};

TEST_F(SharedSketch, DeletingMarksFromTheFirstUserAndDropsTheEquations) {
    doc.features[2].status = feature_status::Error{"kept"};
    EXPECT_TRUE(delete_sketch(doc, sketch));
    EXPECT_FALSE(doc.sketches.contains(sketch));
    EXPECT_FALSE(doc.dimension_equations.contains(sketch));
    // C does not use the sketch but comes after B, its first user, so it is marked too; A stands
    // before B and is not.
    EXPECT_EQ(marked(doc), (Names{"B", "C", "D"}));
    EXPECT_EQ(doc.features[2].status, FeatureStatus(feature_status::Error{"kept"}));
    EXPECT_EQ(doc.features.size(), 4u);  // the users stay and report the missing sketch later

    EXPECT_FALSE(delete_sketch(doc, sketch));
}

TEST_F(SharedSketch, OnlyAFreeSketchIsDeletedByTheFreeVariant) {
    EXPECT_FALSE(delete_sketch_if_free(doc, sketch));  // B is suppressed but still uses it
    EXPECT_TRUE(doc.sketches.contains(sketch));
    EXPECT_TRUE(doc.dimension_equations.contains(sketch));

    const SketchId free = add_sketch(doc, sketch_node("Sketch2"));
    doc.dimension_equations[free][ConstraintId::new_id()] = "3";
    EXPECT_TRUE(delete_sketch_if_free(doc, free));
    EXPECT_FALSE(doc.sketches.contains(free));
    EXPECT_FALSE(doc.dimension_equations.contains(free));
    EXPECT_TRUE(marked(doc).empty());
    EXPECT_FALSE(delete_sketch_if_free(doc, free));
}

TEST(SketchNodes, DeletingAnUnusedSketchMarksNothing) {
    Document doc = new_part_document("Part1");
    insert_feature_node(doc, "A", independent());
    settle(doc);
    const SketchId s = add_sketch(doc, sketch_node("Sketch1"));
    doc.dimension_equations[s][ConstraintId::new_id()] = "1";
    // An entry under another sketch's id; the size of 1 below shows that only the deleted sketch's
    // equations go.
    doc.dimension_equations[SketchId::new_id()][ConstraintId::new_id()] = "other";
    EXPECT_TRUE(delete_sketch(doc, s));
    EXPECT_TRUE(marked(doc).empty());
    EXPECT_EQ(doc.dimension_equations.size(), 1u);
}

TEST(SketchNodes, DeletingASweepPathMarksTheSweepAndEverythingAfter) {
    Document doc = new_part_document("Part1");
    const SketchId path = add_sketch_3d(doc, sketch_3d_node("3DSketch1"));
    insert_feature_node(doc, "A", independent());
    insert_feature_node(doc, "Sweep1", test::with<Sweep>([&](Sweep& s) { s.path_sketch = path; }));
    insert_feature_node(doc, "C", independent());
    settle(doc);
    // The sweep's path counts as a use, so this refuses and leaves the sketch for the next line to
    // delete.
    EXPECT_FALSE(delete_sketch_3d_if_free(doc, path));
    EXPECT_TRUE(delete_sketch_3d(doc, path));
    EXPECT_TRUE(doc.sketches_3d.empty());
    EXPECT_EQ(marked(doc), (Names{"Sweep1", "C"}));
    EXPECT_FALSE(delete_sketch_3d(doc, path));

    const SketchId free = add_sketch_3d(doc, sketch_3d_node("3DSketch2"));
    EXPECT_TRUE(delete_sketch_3d_if_free(doc, free));
    EXPECT_TRUE(doc.sketches_3d.empty());
}

TEST(SketchNodes, AddingUsesFreshIdsAndMarksNothing) {
    // Built before the ids are seeded, so that any id drawn in making the node stays out of the
    // numbers expected below.
    SketchNode node = sketch_node("Sketch1");
    test::SeededIds seeded(40);
    Document doc = new_part_document("Part1");
    insert_feature_node(doc, "A", independent());
    settle(doc);
    const SketchId s = add_sketch(doc, node);
    const SketchId s3 = add_sketch_3d(doc, sketch_3d_node("3DSketch1"));
    const MeshRefId m = add_reference_mesh(doc, MeshRef{"bracket", "/data/bracket.stl", true});
    // The three adds take ids 1, 2 and 3 of the sequence, so each draws exactly one and their
    // order matters.
    EXPECT_EQ(s, SketchId(test::SeededIds::nth(40, 1)));
    EXPECT_EQ(s3, SketchId(test::SeededIds::nth(40, 2)));
    EXPECT_EQ(m, MeshRefId(test::SeededIds::nth(40, 3)));
    EXPECT_EQ(doc.sketches.at(s).name, "Sketch1");
    EXPECT_EQ(doc.sketches_3d.at(s3).name, "3DSketch1");
    EXPECT_EQ(doc.reference_meshes.at(m).path, "/data/bracket.stl");
    EXPECT_TRUE(marked(doc).empty());
}

TEST(SketchNodes, DeletingAReferenceMeshTwiceChangesNothingTheSecondTime) {
    Document doc = new_part_document("Part1");
    const MeshRefId m = add_reference_mesh(doc, MeshRef{"a", "a.obj", true});
    add_reference_mesh(doc, MeshRef{"b", "b.obj", true});
    delete_reference_mesh(doc, m);
    // A copy of the whole document, so the comparison after the second deletion is not limited to
    // the mesh map.
    const Document after_first = doc;
    delete_reference_mesh(doc, m);
    EXPECT_EQ(doc, after_first);
    EXPECT_EQ(doc.reference_meshes.size(), 1u);
}

TEST(SketchNodes, NextSketchNamesCountTheirOwnMapOnly) {
    struct Case {
        Names sketches;
        Names sketches_3d;
        const char* next_2d;
        const char* next_3d;
    };
    // The next number is one above the highest among names made of the exact prefix and digits
    // alone: Sketch1 and Sketch3 give Sketch4, while Sketch3a, sketch5 and Sketch+3 do not count.
    // The last row is the limit: 18446744073709551615 is the largest 64-bit unsigned value and
    // stays as it is, and the longer 3D number does not fit and is passed over.
    const std::vector<Case> cases{
        {{"Sketch1", "Sketch3", "Sketch3a"}, {}, "Sketch4", "3DSketch1"},
        {{}, {}, "Sketch1", "3DSketch1"},
        {{"Sketch9"}, {"3DSketch2"}, "Sketch10", "3DSketch3"},
        {{"Sketch", "Sketch 2", "Sketch+3", "sketch5", "3DSketch7"}, {"Sketch4"}, "Sketch1", "3DSketch1"},
        {{"Sketch18446744073709551615"}, {"3DSketch99999999999999999999"}, "Sketch18446744073709551615", "3DSketch1"},
    };
    for (const auto& c : cases) {
        Document doc = new_part_document("Part1");
        for (const auto& n : c.sketches) add_sketch(doc, sketch_node(n));
        for (const auto& n : c.sketches_3d) add_sketch_3d(doc, sketch_3d_node(n));
        EXPECT_EQ(next_sketch_name(doc), c.next_2d);
        EXPECT_EQ(next_3d_sketch_name(doc), c.next_3d);
    }
}

TEST(SketchNodes, ANodesSketchUsesTheCanonicalPlaneFrame) {
    const sketch::Sketch made = new_sketch_for_node();
    EXPECT_EQ(made.plane_basis, sketch::PlaneBasis::Canonical);
    EXPECT_EQ(made.plane_origin, sketch::PlaneOrigin::ProjectedPartOrigin);
    // Otherwise the plain new sketch: its origin point alone.
    EXPECT_EQ(made.entities.size(), 1u);
    EXPECT_TRUE(made.entities.contains(made.origin));
    EXPECT_TRUE(made.constraints.empty());
}

}  // namespace
}  // namespace cad
