// The shared list rules over a part with a consumed rectangle, an unused pair of rectangles (two
// contours), an unused single rectangle and an open polyline (no contour):
// - the page lists: which sketches "Or use a closed sketch", Sweep, Revolve and Loft offer, the
//   chosen profile and path dropped, a helix path dropping nothing;
// - the id lists: set membership, the hash-set extension and the row pairing.
#include <gtest/gtest.h>

#include "document/history.h"
#include "sketch/builders.h"
#include "support/fixed_ids.h"
#include "support/rebuilt_block.h"
#include "ui/kit/list_building.h"

namespace cad::ui {
namespace {

using cad::test::fixed_id;

// Stores a sketch under a fresh id without any feature that uses it, which is what makes it count
// as unused in the lists.
SketchId add_sketch(Document& part, const char* name, sketch::Sketch s) {
    const SketchId id = SketchId::new_id();
    part.sketches.emplace(
        id, SketchNode{
                .name = name, .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    return id;
}

struct Fixture {
    Document part = new_part_document("Part1");
    // missing is never put into the part, so the lists also meet an id with no sketch behind it.
    SketchId used, twin, single, open, missing = fixed_id<SketchId>(0xee);

    Fixture() {
        cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        // begin() is the block's own sketch only while nothing else has been added, so this must
        // come before the add_sketch calls.
        used = part.sketches.begin()->first;
        sketch::Sketch two = sketch::new_sketch();
        sketch::add_corner_rectangle(two, {0, 0}, {5, 5});
        // Starts at x = 10 while the first rectangle ends at x = 5, so the two stay separate
        // contours.
        sketch::add_corner_rectangle(two, {10, 0}, {15, 5});
        twin = add_sketch(part, "Twin", std::move(two));
        sketch::Sketch one = sketch::new_sketch();
        sketch::add_corner_rectangle(one, {0, 0}, {4, 3});
        single = add_sketch(part, "Single", std::move(one));
        sketch::Sketch line = sketch::new_sketch();
        // Two segments, (0, 0) to (5, 0) to (5, 5), with nothing leading back to the start, so no
        // contour closes.
        sketch::entities_from_segments(line, {{0, 0}, {5, 0}, {5, 5}});
        open = add_sketch(part, "Open", std::move(line));
    }

    // The filters keep the order given here, so the wanted lists in the tests follow it as well.
    std::vector<SketchRow> rows() const { return sketch_rows_with_labels({used, twin, single, open, missing}, part); }
};

std::vector<SketchId> ids_of(const std::vector<SketchRow>& rows) {
    std::vector<SketchId> ids;
    for (const SketchRow& row : rows) ids.push_back(row.sketch);
    return ids;
}

TEST(ListBuilding, SketchRowsCarryTheirNames) {
    const Fixture f;
    const auto rows = f.rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (SketchRow{f.used, "Sketch1"}));
    EXPECT_EQ(rows[1].label, "Twin");
    // With no name to look up, the label falls back to a short form of the id, here with the ee
    // byte first.
    EXPECT_EQ(rows[4], (SketchRow{f.missing, "SketchId(ee000000)"}));
    EXPECT_EQ(sketch_contour_count(f.part, f.twin), 2u);
    EXPECT_EQ(sketch_contour_count(f.part, f.single), 1u);
    EXPECT_FALSE(sketch_contour_count(f.part, f.missing));
}

TEST(ListBuilding, PageListsByContoursChoicesAndUse) {
    const Fixture f;
    const SweepPathChoice no_path;
    // The choice names single although its kind is Helix. The sketch counts only when the kind is
    // Sketch, so single must stay on offer.
    const SweepPathChoice helix{SweepPathKind::Helix, f.single};
    const SweepPathChoice path_single{SweepPathKind::Sketch, f.single};
    // twin has two contours, so it shows up for Revolve and in the closed-sketch list but not for
    // Sweep or Loft. open and missing appear in no list, and used drops out of the closed-sketch
    // list because the block consumes it.
    const struct {
        const char* what;
        std::vector<SketchRow> got;
        std::vector<SketchId> want;
    } cases[] = {
        {"closed sketch: unused with a contour", unused_closed_sketches(f.rows(), f.part), {f.twin, f.single}},
        {"sweep: one contour", sweep_profile_sketches(f.rows(), std::nullopt, no_path, f.part), {f.used, f.single}},
        {"sweep: the path sketch dropped",
         sweep_profile_sketches(f.rows(), std::nullopt, path_single, f.part),
         {f.used}},
        {"sweep: a helix path drops nothing",
         sweep_profile_sketches(f.rows(), std::nullopt, helix, f.part),
         {f.used, f.single}},
        {"sweep: the chosen profile dropped", sweep_profile_sketches(f.rows(), f.used, no_path, f.part), {f.single}},
        {"revolve: any contour", revolve_profile_sketches(f.rows(), std::nullopt, f.part), {f.used, f.twin, f.single}},
        {"revolve: the chosen profile dropped", revolve_profile_sketches(f.rows(), f.twin, f.part), {f.used, f.single}},
        {"loft: one contour, not a profile yet", loft_profile_sketches(f.rows(), {f.used}, f.part), {f.single}},
        {"loft: no profiles yet", loft_profile_sketches(f.rows(), {}, f.part), {f.used, f.single}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids_of(c.got), c.want) << c.what;
}

TEST(ListBuilding, IdLists) {
    const FeatureId a = fixed_id<FeatureId>(1), b = fixed_id<FeatureId>(2), c = fixed_id<FeatureId>(3);
    // The first list sets the order and keeps its repeats; the second only decides membership. {c,
    // a, b, a} filtered by {a, c} gives c, a, a.
    EXPECT_EQ(ids_in_set<FeatureId>({c, a, b, a}, {a, c}), (std::vector<FeatureId>{c, a, a}));
    EXPECT_TRUE(ids_in_set<FeatureId>({a, b}, {}).empty());

    std::unordered_set<FeatureId> into;
    extend_id_hash_set<FeatureId>({a, b, a}, {}, into);
    EXPECT_EQ(into, (std::unordered_set<FeatureId>{a, b})) << "an empty skip set lets every id in";
    into.clear();
    extend_id_hash_set<FeatureId>({a, b, c, b}, {b}, into);
    EXPECT_EQ(into, (std::unordered_set<FeatureId>{a, c})) << "an id in the skip set never arrives, however often";
    into.clear();
    extend_id_hash_set<FeatureId>({a, b}, {a, b}, into);
    EXPECT_TRUE(into.empty());

    // Rows keep their order and repeats too, each paired with the same id: {4, 0, 4} gives three
    // pairs, not two.
    EXPECT_EQ(pair_rows_with_id<FeatureId>({4, 0, 4}, b), (std::vector<IdRow<FeatureId>>{{b, 4}, {b, 0}, {b, 4}}));
}

}  // namespace
}  // namespace cad::ui
