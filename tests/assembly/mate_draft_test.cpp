// The mate draft's values: a mate's parameters taken into the value fields and given back, the
// draft of an edit made from a mate, and the mate a draft describes.
#include "assembly/mate_draft.h"

#include <gtest/gtest.h>

#include <utility>

#include "assembly/mate_sides.h"

namespace cad {
namespace {

using namespace mate_kind;

// Each kind with parameters goes into the fields and comes back unchanged, whatever kind the
// fields held before; a kind without parameters leaves them as they were.
TEST(MateDraft, KindParametersRoundTripThroughTheValueFields) {
    const MateKind kinds[] = {Distance{25.5}, Angle{-30}, Gear{2.5, true}, RackPinion{12, true}, Screw{1.25, true}};
    for (const MateKind& kind : kinds) {
        MateDraft draft;
        take_kind_parameters(draft, Gear{7, false});
        take_kind_parameters(draft, kind);
        EXPECT_EQ(with_draft_values(kind, draft), kind) << kind.index();
        draft.kind = kind;
        EXPECT_EQ(mate_draft_kind(draft), kind) << kind.index();
    }
    MateDraft draft;
    take_kind_parameters(draft, Coincident{});
    take_kind_parameters(draft, Hinge{});
    EXPECT_EQ(draft, MateDraft{}) << "kinds without parameters touch no field";
    // A Distance and an Angle share the one value field.
    take_kind_parameters(draft, Distance{4});
    EXPECT_EQ(with_draft_values(Angle{90}, draft), MateKind{Angle{4}});
}

TEST(MateDraft, AnEditOfAMateHoldsItsKindSidesLimitsAndReferences) {
    const ComponentId a = ComponentId::new_id();
    const ComponentId b = ComponentId::new_id();
    MateDef mate;
    mate.id = MateId::new_id();
    mate.kind = Screw{2, true};
    mate.a = {a, EntityRef{MateEntityKind::Axis, "axis:1"}};
    mate.b = {b, EntityRef{MateEntityKind::Axis, "axis:2"}};
    mate.min = 1;
    mate.max = 9;
    mate.alignment = MateAlignment::AntiAligned;
    mate.screw_reference = ScrewReference{};
    const MateDraft draft = mate_draft_of(mate);
    EXPECT_TRUE(draft.editing);
    EXPECT_TRUE(draft.kind_chosen);
    EXPECT_EQ(draft.edited_mate, mate.id);
    EXPECT_EQ(draft.screw_pitch, 2);
    EXPECT_TRUE(draft.left_hand);
    EXPECT_EQ(draft.component_a, a);
    EXPECT_EQ(draft.entity_b, mate.b.second);
    EXPECT_FALSE(draft.label_a) << "the caller names the sides";
    EXPECT_TRUE(draft_captured_motion(draft).screw);
    EXPECT_FALSE(draft_captured_motion(draft).gear);

    // The mate it describes again: the same kind, sides, limits and alignment, under a new id.
    const MateDef again = draft_mate(draft);
    EXPECT_NE(again.id, mate.id);
    EXPECT_EQ(again.kind, mate.kind);
    EXPECT_EQ(again.a, mate.a);
    EXPECT_EQ(again.b, mate.b);
    EXPECT_EQ(again.min, mate.min);
    EXPECT_EQ(again.max, mate.max);
    EXPECT_EQ(again.alignment, mate.alignment);
}

// A slot's value field is its length: the stored centreline's, or the default one when the
// mate has none; the limits are checked against it.
TEST(MateDraft, ASlotsValueIsItsLength) {
    MateDef mate;
    mate.kind = Slot{};
    EXPECT_EQ(mate_draft_of(mate).value, kDefaultSlotLength);
    mate.slot = SlotDef{{0, 0, 0}, {0, 1, 0}, 75, {0, 0, 1}};
    const MateDraft draft = mate_draft_of(mate);
    EXPECT_EQ(draft.value, 75);
    EXPECT_EQ(draft.slot_centerline, *mate.slot);
    EXPECT_EQ(draft_limited_value(draft), 75);
    MateDraft distance;
    distance.kind = Distance{};
    distance.value = 3;
    EXPECT_EQ(draft_limited_value(distance), 3);
}

}  // namespace
}  // namespace cad
