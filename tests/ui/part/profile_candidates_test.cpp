// The sketches the profile pages offer: closed ones only, in feature-tree order (the sketches
// features use first, in history order, then the others by name), with or without the used
// ones, as the pages build them from the tree's order; a kept contour count follows every edit
// of the sketch's entities.
#include <gtest/gtest.h>

#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "ui/kit/list_building.h"
#include "ui/part/feature_tree.h"
#include "ui/part/profile_candidates.h"

namespace cad::ui {
namespace {

SketchId add(Document& part, std::string name, bool closed) {
    sketch::Sketch s = sketch::new_sketch();
    if (closed) sketch::add_corner_rectangle(s, {0, 0}, {10, 5});
    else sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {10, 0}}, false, false});
    return add_sketch(part, SketchNode{std::move(name), std::move(s), plane_ref::Reference{RefPlane::XY}, true});
}

std::vector<SketchId> ids(const std::vector<SketchRow>& rows) {
    std::vector<SketchId> out;
    for (const SketchRow& row : rows) out.push_back(row.sketch);
    return out;
}

// The Revolve page's list with no profile chosen yet: every closed sketch.
std::vector<SketchId> closed_profile_sketches(const Document& part) {
    return ids(revolve_profile_sketches(sketch_rows_with_labels(sketch_tree_order(part), part), std::nullopt, part));
}

// The "Or use a closed sketch" list.
std::vector<SketchId> unused_closed_profile_sketches(const Document& part) {
    return ids(unused_closed_sketches(sketch_rows_with_labels(sketch_tree_order(part), part), part));
}

TEST(ProfileCandidates, ClosedSketchesInTreeOrder) {
    Document part = new_part_document("Part1");
    const SketchId b10 = add(part, "Sketch10", true);
    const SketchId b2 = add(part, "Sketch2", true);
    const SketchId open = add(part, "Sketch3", false);
    const SketchId used = add(part, "Sketch9", true);
    ExtrudeBoss boss;
    boss.sketch = used;
    insert_feature_node(part, "Extrude1", boss);

    EXPECT_EQ(closed_profile_sketches(part), (std::vector<SketchId>{used, b2, b10}));
    EXPECT_EQ(unused_closed_profile_sketches(part), (std::vector<SketchId>{b2, b10}));
    EXPECT_FALSE(has_closed_profile(part, open));
    EXPECT_EQ(profile_contour_count(part, SketchId::new_id()), std::nullopt);

    // The open sketch is closed by an edit, the other opened up: the counts follow.
    sketch::Sketch& s = part.sketches.at(open).sketch;
    s.entities.clear();
    sketch::add_corner_rectangle(s, {0, 0}, {3, 3});
    sketch::add_corner_rectangle(s, {5, 5}, {8, 8});
    sketch::Sketch& other = part.sketches.at(b2).sketch;
    std::erase_if(other.entities, [](const auto& e) { return std::holds_alternative<sketch::Line>(e.second.geo); });
    sketch::add_entity(other, sketch::Entity{sketch::Line{{0, 0}, {10, 0}}, false, false});
    EXPECT_EQ(profile_contour_count(part, open), 2u);
    EXPECT_EQ(closed_profile_sketches(part), (std::vector<SketchId>{used, open, b10}));
}

}  // namespace
}  // namespace cad::ui
