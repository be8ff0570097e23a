// The order of a part's sketches: the digit runs of a name and the natural order they give,
// consumed sketches first in history order, and where a sketch no feature consumes stands.
#include "document/sketch_order.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "document/history.h"
#include "document/history_rows.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

TEST(SketchOrder, DigitAndOtherRuns) {
    const std::vector<std::pair<std::string, std::vector<NameRun>>> cases{
        {"Body12a", {{false, "Body"}, {true, "12"}, {false, "a"}}},
        {"007", {{true, "007"}}},
        {"Cut-Extrude3 2", {{false, "Cut-Extrude"}, {true, "3"}, {false, " "}, {true, "2"}}},
        {"", {}},
    };
    for (const auto& [text, runs] : cases) EXPECT_EQ(name_runs(text), runs) << text;
}

TEST(SketchOrder, NaturalNameOrder) {
    const auto before = [](std::string_view a, std::string_view b) { return natural_name_order(a, b) < 0; };
    EXPECT_TRUE(before("Sketch2", "Sketch10"));
    EXPECT_TRUE(before("Sketch02", "Sketch10")) << "leading zeros are ignored";
    EXPECT_TRUE(before("Sketch1", "sketch1")) << "equal runs fall back to the bytes";
    EXPECT_FALSE(before("sketch1", "Sketch1"));
    EXPECT_TRUE(before("Sketch", "Sketch1")) << "fewer runs first";
    EXPECT_TRUE(natural_name_order("Fillet3", "Fillet3") == 0);
}

// The sketch lists: the sketches a feature consumes go under it (in history order), the
// others are top-level rows by name; a consumer naming a sketch the map lacks lists nothing.
TEST(SketchOrder, ConsumedUnderFeaturesTheOthersAtTopLevel) {
    Document part = new_part_document("Part1");
    const auto add = [&](std::string name) {
        return add_sketch(part,
                          SketchNode{std::move(name), sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true});
    };
    const SketchId twin = add("Twin"), used = add("Used"), open = add("Open");
    const SketchId missing = SketchId::new_id();
    insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = used});
    insert_feature_node(part, "Extrude2", ExtrudeBoss{.sketch = missing});

    const std::unordered_set<SketchId> consumed = sketches_used_by_features(part);
    EXPECT_TRUE(consumed.contains(used));
    EXPECT_FALSE(consumed.contains(twin) || consumed.contains(open));
    EXPECT_EQ(sketch_tree_order(part), (std::vector<SketchId>{used, open, twin}))
        << "the consumed sketch first, then the others by name; the missing one nowhere";

    Document empty = part;
    empty.sketches.clear();
    EXPECT_TRUE(sketch_tree_order(empty).empty()) << "no sketch map, no sketch rows";
}

// A sketch no feature consumes stands where it belongs among the features: after the feature
// whose face (or datum) it lies on, else at the rollback bar, the end while nothing is rolled
// back.
TEST(SketchOrder, LooseSketchesStandWhereTheyWereMade) {
    Document part = new_part_document("Part1");
    const FeatureId f1 = insert_feature_node(part, "Extrude1", ExtrudeBoss{});
    insert_feature_node(part, "Fillet1", ExtrudeBoss{});
    insert_feature_node(part, "Hole1", ExtrudeBoss{});
    const auto sketch_on = [&](std::string name, PlaneRef plane) {
        return add_sketch(part, SketchNode{std::move(name), sketch::new_sketch(), std::move(plane), true});
    };
    const SketchId on_top = sketch_on("OnTop", plane_ref::Reference{RefPlane::XY});
    const SketchId on_face = sketch_on("OnFace", plane_ref::Face{GeometryRef{.owning_feature = f1}});
    using Placed = std::vector<std::pair<std::size_t, SketchId>>;
    EXPECT_EQ(loose_sketches_in_place(part, 3), (Placed{{1, on_face}, {3, on_top}}));
    // Rolled back to before Hole1: a sketch on a standard plane stands at the bar.
    part.rollback_index = 2;
    EXPECT_EQ(loose_sketches_in_place(part, rollback_position(part)), (Placed{{1, on_face}, {2, on_top}}));
}

}  // namespace
}  // namespace cad
