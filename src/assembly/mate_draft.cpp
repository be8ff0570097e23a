/*
 * Converts between a mate of the assembly and the flat fields that an editor changes. A kind's
 * parameters exist twice in a draft, inside draft.kind and in the value fields:
 * take_kind_parameters copies them out, and with_draft_values writes them back, so the fields win
 * when a mate is built.
 */
#include "assembly/mate_draft.h"

#include <type_traits>
#include <variant>

#include "assembly/mate_sides.h"

namespace cad {

using namespace mate_kind;

void take_kind_parameters(MateDraft& draft, const MateKind& kind) {
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            // Distance and Angle share one field, so a number typed for one carries over to the
            // other: 10 mm becomes 10 degrees.
            if constexpr (std::is_same_v<K, Distance> || std::is_same_v<K, Angle>) draft.value = k.value;
            if constexpr (std::is_same_v<K, Gear>) {
                draft.gear_ratio = k.ratio;
                draft.gear_reverse = k.reverse;
            }
            if constexpr (std::is_same_v<K, RackPinion>) {
                draft.pitch_radius = k.pitch_radius;
                draft.rack_reverse = k.reverse;
            }
            if constexpr (std::is_same_v<K, Screw>) {
                draft.screw_pitch = k.pitch;
                draft.left_hand = k.left_hand;
            }
        },
        kind);
}

MateKind with_draft_values(MateKind kind, const MateDraft& draft) {
    // A variant holds one alternative, so at most one of these lines acts; a kind without
    // parameters is returned unchanged.
    if (auto* d = std::get_if<Distance>(&kind)) d->value = draft.value;
    if (auto* a = std::get_if<Angle>(&kind)) a->value = draft.value;
    if (auto* g = std::get_if<Gear>(&kind)) *g = Gear{draft.gear_ratio, draft.gear_reverse};
    if (auto* r = std::get_if<RackPinion>(&kind)) *r = RackPinion{draft.pitch_radius, draft.rack_reverse};
    if (auto* s = std::get_if<Screw>(&kind)) *s = Screw{draft.screw_pitch, draft.left_hand};
    return kind;
}

MateKind mate_draft_kind(const MateDraft& draft) { return with_draft_values(draft.kind, draft); }

double draft_limited_value(const MateDraft& draft) {
    if (std::holds_alternative<Slot>(draft.kind)) return draft.slot_centerline.length;
    return draft.value;
}

CapturedMotion draft_captured_motion(const MateDraft& draft) {
    // The values are matched by position, so this order must follow the members of CapturedMotion.
    return {draft.captured_gear, draft.captured_hinge, draft.captured_rack_pinion, draft.captured_screw};
}

MateDraft mate_draft_of(const MateDef& mate) {
    MateDraft draft;
    draft.editing = true;
    draft.edited_mate = mate.id;
    draft.kind = mate.kind;
    draft.kind_chosen = true;
    take_kind_parameters(draft, mate.kind);
    // A slot's value field is its length.
    if (std::holds_alternative<Slot>(mate.kind)) {
        // Without a stored slot, the value and the untouched centreline both have the default
        // length, so the two agree in either case.
        draft.value = mate.slot ? mate.slot->length : kDefaultSlotLength;
        if (mate.slot) draft.slot_centerline = *mate.slot;
    }
    draft.minimum = mate.min;
    draft.maximum = mate.max;
    draft.component_a = mate.a.first;
    draft.entity_a = mate.a.second;
    draft.component_b = mate.b.first;
    draft.entity_b = mate.b.second;
    draft.entity_a2 = mate.a2;
    draft.entity_b2 = mate.b2;
    if (mate.mirror_plane) {
        draft.mirror_component = mate.mirror_plane->first;
        draft.mirror_plane = mate.mirror_plane->second;
    }
    draft.captured_lock_pose = mate.lock_transform;
    draft.captured_gear = mate.gear_reference;
    draft.captured_rack_pinion = mate.rack_pinion_reference;
    draft.captured_screw = mate.screw_reference;
    draft.captured_hinge = mate.hinge_reference;
    draft.alignment = mate.alignment;
    // The draft keeps only whether a rotation lock is present, not what it holds.
    draft.lock_rotation = mate.lock_rotation.has_value();
    return draft;
}

// Second entities, mirror plane, slot, captured references and rotation lock are not set here;
// they remain in the draft alone.
MateDef draft_mate(const MateDraft& draft) {
    MateDef mate;
    mate.id = MateId::new_id();
    mate.kind = mate_draft_kind(draft);
    // A side needs both its component and its entity; with only one of them it stays empty.
    if (draft.component_a && draft.entity_a) mate.a = {*draft.component_a, *draft.entity_a};
    if (draft.component_b && draft.entity_b) mate.b = {*draft.component_b, *draft.entity_b};
    mate.min = draft.minimum;
    mate.max = draft.maximum;
    mate.alignment = draft.alignment;
    return mate;
}

}  // namespace cad
