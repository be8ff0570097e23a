// What several commands ask of a part's sketches:
// - hole centres: the sketch's points that are not construction geometry, 0 for a missing sketch;
// - a bend sketch: exactly one non-construction line of length, whatever else it holds;
// - a base flange's sketch: a closed one suits a plate but is no open profile, a broken chain
//   suits neither, a missing sketch nothing.
#include "document/sketch_facts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "document/history.h"
#include "sketch/builders.h"

namespace cad {
namespace {

// Adds a visible sketch on the XY plane and returns its id. The sketch starts from new_sketch,
// which already holds its origin point, so each sketch here has one entity more than the list
// passed in.
SketchId sketch_of(Document& part, std::string name, std::initializer_list<sketch::Entity> entities) {
    SketchNode node{std::move(name), sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true};
    for (const sketch::Entity& e : entities) node.sketch.entities.emplace(SketchEntityId::new_id(), e);
    return add_sketch(part, std::move(node));
}

sketch::Entity line(Vec2 a, Vec2 b, bool construction = false) {
    return sketch::Entity{.geo = sketch::Line{a, b}, .construction = construction};
}

TEST(SketchFacts, HoleCentresAreTheSketchsOwnPoints) {
    Document part = new_part_document("Part1");
    const SketchId points =
        sketch_of(part, "Positions",
                  {sketch::Entity{.geo = sketch::Point{{1, 2}}}, sketch::Entity{.geo = sketch::Point{{5, 2}}},
                   sketch::Entity{.geo = sketch::Point{{9, 2}}, .construction = true}, line({0, 0}, {10, 0})});
    // The sketch holds five entities with its origin: only (1, 2) and (5, 2) count, since (9, 2)
    // is construction and a line's ends are not point entities.
    EXPECT_EQ(count_sketch_points(part, points), 2u) << "the origin and construction points are no centres";
    // The origin point is still in this sketch, so 0 shows that it is left out of the count.
    EXPECT_EQ(count_sketch_points(part, sketch_of(part, "Empty", {})), 0u);
    EXPECT_EQ(count_sketch_points(part, SketchId::new_id()), 0u);
}

TEST(SketchFacts, BendSketchesHoldOneLineOfLength) {
    Document part = new_part_document("Part1");
    // The sketches are added to the part while the table is being initialised; the last row's id
    // is never added, so it acts as a missing sketch.
    const struct {
        const char* what;
        SketchId sketch;
        bool bend;
    } cases[] = {
        {"one line", sketch_of(part, "Jog", {line({40, 0}, {40, 60})}), true},
        {"two lines", sketch_of(part, "Two", {line({20, 0}, {20, 60}), line({70, 0}, {70, 60})}), false},
        {"a line of no length", sketch_of(part, "Zero", {line({20, 5}, {20, 5})}), false},
        {"a construction line and a circle beside it",
         sketch_of(part, "Mixed",
                   {line({20, 0}, {20, 60}, true), line({70, 0}, {70, 60}),
                    sketch::Entity{.geo = sketch::Circle{{5, 5}, 1}}}),
         true},
        {"only construction", sketch_of(part, "Construction", {line({0, 0}, {0, 9}, true)}), false},
        {"missing", SketchId::new_id(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_bend_sketch(part, c.sketch), c.bend) << c.what;
}

TEST(SketchFacts, BaseFlangeSketchesAreOpenChainsOrClosedPlates) {
    Document part = new_part_document("Part1");
    const SketchId open = sketch_of(part, "Open", {line({0, 0}, {10, 0})});
    // A single line is the shortest open chain and passes both checks; the rectangle below passes
    // only the first.
    EXPECT_TRUE(sketch_suits_base_flange(part, open));
    EXPECT_TRUE(sketch_is_open_flange_profile(part, open));

    // Built by hand because add_corner_rectangle draws into an existing sketch; the node is
    // finished first and then moved into the part.
    SketchNode rectangle{"Closed", sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true};
    sketch::add_corner_rectangle(rectangle.sketch, {0, 0}, {10, 5});
    const SketchId closed = add_sketch(part, std::move(rectangle));
    EXPECT_TRUE(sketch_suits_base_flange(part, closed));
    EXPECT_FALSE(sketch_is_open_flange_profile(part, closed));

    // The two lines run side by side 5 apart and share no end, so they form neither one open chain
    // nor a closed outline.
    const SketchId broken = sketch_of(part, "Broken", {line({0, 0}, {10, 0}), line({0, 5}, {10, 5})});
    EXPECT_FALSE(sketch_suits_base_flange(part, broken));
    EXPECT_FALSE(sketch_is_open_flange_profile(part, broken));

    EXPECT_FALSE(sketch_suits_base_flange(part, SketchId::new_id()));
    EXPECT_FALSE(sketch_is_open_flange_profile(part, SketchId::new_id()));
}

}  // namespace
}  // namespace cad
