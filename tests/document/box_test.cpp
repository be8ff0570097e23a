#include "document/box.h"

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
    EXPECT_NE(a, b);

    a = b;
    b->clear();
    EXPECT_EQ(a->size(), 2u);
    a = a;  // self-assignment keeps the value
    EXPECT_EQ(a->size(), 2u);
}

TEST(BoxTest, MoveHandsOverTheValueWithoutCopying) {
    Box<std::string> a(std::string("plane"));
    const std::string* held = &*a;
    Box<std::string> b = std::move(a);
    EXPECT_EQ(&*b, held);
    a = Box<std::string>(std::string("again"));
    EXPECT_EQ(*a, "again");
}

TEST(BoxTest, EqualityComparesValues) {
    EXPECT_EQ(Box<int>(3), Box<int>(3));
    EXPECT_NE(Box<int>(3), Box<int>(4));
    EXPECT_EQ(Box<int>(), Box<int>(0));
}

TEST(BoxDeathTest, UseAfterMoveStops) {
    Box<int> a(1);
    Box<int> b = std::move(a);
    EXPECT_DEATH((void)*a, "moved-from Box");
}

}  // namespace
}  // namespace cad
