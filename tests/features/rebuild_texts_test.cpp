// The rebuild line and the What's Wrong rows over a real rebuild on the real kernel: the failing
// feature is named while it is there, "(deleted feature)" and "(removed feature)" once it is gone.
#include <gtest/gtest.h>

#include <string>

#include "document/history.h"
#include "document/problem_rows.h"
#include "document/rebuild.h"
#include "document/rebuild_texts.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"

namespace cad {
namespace {

// A block whose sketch is only its origin point: the real evaluator fails it.
TEST(WorkerResultMessages, ARealFailedRebuildNamesTheFeatureUntilItIsDeleted) {
    Document part = new_part_document("Part1");
    const SketchId empty = SketchId::new_id();
    // The sketch entry itself is valid, and just its content gives the extrusion nothing to work
    // on. The failure therefore comes from evaluating the feature and not from a missing
    // reference.
    part.sketches.emplace(empty, SketchNode{.name = "Sketch1",
                                            .sketch = sketch::new_sketch(),
                                            .plane = plane_ref::Reference{RefPlane::XY},
                                            .visible = false});
    sketch::Sketch square = sketch::new_sketch();
    sketch::add_corner_rectangle(square, {0, 0}, {20, 20});
    const SketchId good = SketchId::new_id();
    part.sketches.emplace(good, SketchNode{.name = "Sketch2",
                                           .sketch = std::move(square),
                                           .plane = plane_ref::Reference{RefPlane::XY},
                                           .visible = false});
    ExtrudeBoss block;
    block.sketch = good;
    block.distance = 10;
    // A healthy feature comes first, so the report must single out the failing one rather than
    // list the whole part.
    insert_feature_node(part, "Block", block);
    ExtrudeBoss broken;
    broken.sketch = empty;
    broken.distance = 5;
    const FeatureId failing = insert_feature_node(part, "Boss-Extrude2", broken);

    auto kernel = new_occt_kernel();
    RebuildState rebuild_state;
    const RebuildReport r = rebuild_part_sequential(part, *kernel, feature_evaluator(), rebuild_state);
    // Fatal because front() is read right after, and on an empty list that would be undefined.
    ASSERT_EQ(r.errors.size(), 1u);
    ASSERT_EQ(r.errors.front().feature, failing);

    // The report holds the feature's id; the name is looked up in the part when the text is made.
    const auto named = worker_result_messages(part, r, false);
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->starts_with("Rebuild errors \u2014 Boss-Extrude2: ")) << *named;
    EXPECT_EQ(named->find("FeatureId("), std::string::npos) << *named;

    // The part is not rebuilt after this, so the old report now refers to an id that the history
    // no longer holds. Both texts must cope with such a stale report.
    delete_feature(part, failing);
    const auto gone = worker_result_messages(part, r, false);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->starts_with("Rebuild errors \u2014 (deleted feature): ")) << *gone;

    // The same id and message go to the second window's function, which words the missing name
    // differently and marks the row as having no feature to go to.
    const std::vector<FeatureMessage> problems{{failing, r.errors.front().message}};
    const std::vector<ProblemRow> rows = whats_wrong_rows(part, problems);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "(removed feature)") << "the window's word for the same case";
    EXPECT_EQ(rows[0].message, r.errors.front().message) << "copied unchanged";
    EXPECT_FALSE(rows[0].exists);
}

}  // namespace
}  // namespace cad
