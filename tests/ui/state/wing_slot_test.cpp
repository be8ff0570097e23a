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
    // A tab parked and brought back moves the state in and out where it lies; never a copy.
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

// The live tab's slots: a tab parked, brought back or given a new document keeps its states where
// they lie, so that what a panel holds of them stays valid and reads the live tab's.
TEST(WingSlot, TheLiveTabsStatesStayWhereTheyLieWhileTabsComeAndGo) {
    WingSlots live;
    const WingSlots& reader = live;
    const Kept* shared_defaults = &reader[Wing::Shell].get<Kept>();
    Kept& held = live[Wing::Part].get<Kept>();
    held.draft = "typed in the first tab";

    WingSlots parked = live.take_states();
    EXPECT_EQ(&held, &live[Wing::Part].get<Kept>()) << "what a caller holds stays valid";
    EXPECT_EQ(held.draft, "default") << "a new tab finds the defaults";
    EXPECT_EQ(std::as_const(parked)[Wing::Part].get<Kept>().draft, "typed in the first tab");
    EXPECT_EQ(&reader[Wing::Shell].get<Kept>(), shared_defaults) << "a slot never written gets no state";

    held.draft = "typed in the second tab";
    live.bring_back(parked);
    EXPECT_EQ(&held, &live[Wing::Part].get<Kept>());
    EXPECT_EQ(held.draft, "typed in the first tab") << "the first tab's state is back where it lay";
    EXPECT_EQ(&reader[Wing::Shell].get<Kept>(), shared_defaults);

    WingSlots never_written;
    live.bring_back(never_written);
    EXPECT_EQ(held.draft, "default") << "a tab that kept nothing brings back the defaults";

    held.draft = "typed again";
    live[Wing::Part].restore_defaults();  // what taking a document in does to the part wing's slot
    EXPECT_EQ(&held, &live[Wing::Part].get<Kept>());
    EXPECT_EQ(held.draft, "default");

    // Another session put in the tab's place: the states are exchanged, the live one staying put.
    held.draft = "the closed session's";
    WingSlots incoming;
    incoming[Wing::Part].get<Kept>().draft = "the new session's";
    live.exchange_states(incoming);
    EXPECT_EQ(&held, &live[Wing::Part].get<Kept>());
    EXPECT_EQ(held.draft, "the new session's");
    EXPECT_EQ(std::as_const(incoming)[Wing::Part].get<Kept>().draft, "the closed session's");
    EXPECT_EQ(&reader[Wing::Shell].get<Kept>(), shared_defaults);
}

TEST(WingSlotDeathTest, AWingReadingItsSlotAsAnotherTypeStops) {
    WingSlot slot;
    slot.get<Kept>();
    EXPECT_DEATH(slot.get<Other>(), "kept state");
}

}  // namespace
}  // namespace cad::ui
