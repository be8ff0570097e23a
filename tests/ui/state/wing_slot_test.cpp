// A wing's slot in a tab or the application: it makes the wing's state on the first change, hands
// its defaults to a reader before that, moves the state with its owner and drops it once.
#include "ui/state/wing_slot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace cad::ui {
namespace {

int drops = 0;

struct Kept {
    Kept() = default;
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    // A session moves its states with it; never a copy.
    Kept(Kept&&) = default;
    Kept& operator=(Kept&&) = default;
    ~Kept() { ++drops; }
    std::string draft = "default";
};

struct Other {};

TEST(WingSlot, MakesOnTheFirstChangeMovesWithItsOwnerAndDropsOnce) {
    drops = 0;
    {
        WingSlots wings;
        const WingSlots& reader = wings;
        EXPECT_EQ(reader[Wing::Sketch].get<Kept>().draft, "default") << "an empty slot reads as the defaults";
        const int drops_of_defaults = drops;

        wings[Wing::Sketch].get<Kept>().draft = "typed";
        EXPECT_EQ(reader[Wing::Sketch].get<Kept>().draft, "typed");
        EXPECT_EQ(reader[Wing::Shell].get<Kept>().draft, "default") << "each wing has its own slot";

        WingSlots moved(std::move(wings));
        EXPECT_EQ(moved[Wing::Sketch].get<Kept>().draft, "typed");
        EXPECT_EQ(reader[Wing::Sketch].get<Kept>().draft, "default") << "the slot moved from is empty";
        EXPECT_EQ(drops, drops_of_defaults) << "a move hands the state over, it drops nothing";

        wings[Wing::Sketch].get<Kept>().draft = "again";
        moved = std::move(wings);
        EXPECT_EQ(drops, drops_of_defaults + 1) << "an assignment drops the state it replaces";
        EXPECT_EQ(moved[Wing::Sketch].get<Kept>().draft, "again");
    }
    EXPECT_EQ(drops, 2) << "the last state went with its owner";
}

TEST(WingSlotDeathTest, AWingReadingItsSlotAsAnotherTypeStops) {
    WingSlot slot;
    slot.get<Kept>();
    EXPECT_DEATH(slot.get<Other>(), "kept state");
}

}  // namespace
}  // namespace cad::ui
