/*
 * Checks that Box behaves like the value it holds: copies are independent, a move passes on the
 * held object, and equality looks at contents. PlaneRef trees, whose Offset nodes hold their base
 * in a Box, then serve to assign a tree from its own subtree.
 */
#include "document/box.h"
#include "document/feature_refs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cad {
namespace {

TEST(BoxTest, CopiesOwnTheirValue) {
    Box<std::vector<std::string>> a(std::vector<std::string>{"x"});
    Box<std::vector<std::string>> b = a;
    b->push_back("y");
    EXPECT_EQ(a->size(), 1u);
    EXPECT_EQ(b->size(), 2u);
    // Box compares contents, so the two differ because of the added "y", not because they are
    // separate objects.
    EXPECT_NE(a, b);

    a = b;
    b->clear();
    EXPECT_EQ(a->size(), 2u);
    a = a;  // self-assignment keeps the value
    EXPECT_EQ(a->size(), 2u);
}

TEST(BoxTest, MoveHandsOverTheValueWithoutCopying) {
    Box<std::string> a(std::string("plane"));
    // The address of the held string, which must be the same after the move: the object itself
    // changes owner.
    const std::string* held = &*a;
    Box<std::string> b = std::move(a);
    EXPECT_EQ(&*b, held);
    // A moved-from Box may still be assigned to; reading it before that stops the program, as the
    // death test shows.
    a = Box<std::string>(std::string("again"));
    EXPECT_EQ(*a, "again");
}

TEST(BoxTest, EqualityComparesValues) {
    EXPECT_EQ(Box<int>(3), Box<int>(3));
    EXPECT_NE(Box<int>(3), Box<int>(4));
    EXPECT_EQ(Box<int>(), Box<int>(0));
}

// Replacing a tree by one of its own parts: the part must be taken before the old tree goes.
TEST(BoxTest, AssigningAPartOfItselfKeepsThePart) {
    const FeatureId datum(UuidBytes{1, 2, 3});
    // Wraps a plane in one more Offset level, so nested calls build deeper trees.
    auto offset_of = [](PlaneRef base, double distance) {
        return PlaneRef(plane_ref::Offset{Box<PlaneRef>(std::move(base)), distance});
    };
    const PlaneRef leaf = plane_ref::Datum{datum};

    PlaneRef plane = offset_of(leaf, 1);
    plane = *std::get<plane_ref::Offset>(plane).base;  // other alternative, by copy
    EXPECT_EQ(plane, leaf);

    plane = offset_of(leaf, 1);
    plane = std::move(*std::get<plane_ref::Offset>(plane).base);  // other alternative, by move
    EXPECT_EQ(plane, leaf);

    plane = offset_of(offset_of(leaf, 2), 1);
    plane = *std::get<plane_ref::Offset>(plane).base;  // same alternative
    EXPECT_EQ(plane, offset_of(leaf, 2));

    plane = offset_of(offset_of(leaf, 2), 1);
    plane = std::get<plane_ref::Offset>(*std::get<plane_ref::Offset>(plane).base);  // an alternative value
    EXPECT_EQ(plane, offset_of(leaf, 2));

    // The same hazard one level up: the source Box lives inside the value that the target Box
    // owns.
    Box<PlaneRef> box(offset_of(offset_of(leaf, 2), 1));
    box = std::move(std::get<plane_ref::Offset>(*box).base);
    EXPECT_EQ(*box, offset_of(leaf, 2));
    box = std::get<plane_ref::Offset>(*box).base;
    EXPECT_EQ(*box, leaf);
}

TEST(BoxDeathTest, UseAfterMoveStops) {
    Box<int> a(1);
    Box<int> b = std::move(a);
    EXPECT_DEATH((void)*a, "moved-from Box");
}

}  // namespace
}  // namespace cad
