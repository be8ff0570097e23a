#pragma once
// A mate as it is being drafted or edited, before it is a mate of the assembly: its kind, the
// values typed for the kind's parameters, the sides picked so far and the motion references
// captured for the coupled kinds. Plain values; the mate editor keeps one and builds the mate from
// it on Apply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"

namespace cad {

struct CapturedMotion;  // mate_sides.h

// The draft's value fields start here and return here after every Apply or Cancel.
inline constexpr double kDefaultMateValue = 10.0;  // mm or degrees, by kind
inline constexpr double kDefaultGearRatio = 1.0;
inline constexpr double kDefaultPitchRadius = 10.0;  // mm
inline constexpr double kDefaultScrewPitch = 10.0;   // mm per turn
inline constexpr double kDefaultSlotLength = 40.0;   // mm

// What one click in the view offered for a mate side: the entities of the picked face, edge or
// vertex, how it is classed (0 flat face, 1 cylindrical face, 2 straight line, 3 circle, 4 point,
// 5 a curve with no mate reference) and its label. Kept for each side so that the second pick
// can choose the entities of both sides for the kind it settles on.
struct MatePickRecord {
    std::string label;
    std::vector<MateEntityGeometry> entities;
    std::uint8_t pick_class = 5;
    bool edge_or_vertex = false;
    friend bool operator==(const MatePickRecord&, const MatePickRecord&) = default;
};

struct MateDraft {
    bool editing = false;  // the draft edits `edited_mate`; else it drafts a new mate
    MateId edited_mate;
    // The kind's own parameters are taken from the value fields below when the mate is built.
    MateKind kind;             // Coincident (the first alternative)
    bool kind_chosen = false;  // set explicitly: picks no longer suggest a kind
    double value = kDefaultMateValue;
    double gear_ratio = kDefaultGearRatio;
    double pitch_radius = kDefaultPitchRadius;
    double screw_pitch = kDefaultScrewPitch;
    bool gear_reverse = false;
    bool rack_reverse = false;
    bool left_hand = false;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<ComponentId> component_a;
    std::optional<ComponentId> component_b;
    std::optional<EntityRef> entity_a;
    std::optional<EntityRef> entity_b;
    std::optional<std::string> label_a;  // "{component} · {element}", as the picks named them
    std::optional<std::string> label_b;
    std::optional<MatePickRecord> pick_a;  // the view's picks behind entity A and entity B
    std::optional<MatePickRecord> pick_b;
    std::optional<EntityRef> entity_a2;
    std::optional<EntityRef> entity_b2;
    std::optional<ComponentId> mirror_component;
    std::optional<EntityRef> mirror_plane;
    std::optional<Transform> captured_lock_pose;
    std::optional<GearReference> captured_gear;
    std::optional<RackPinionReference> captured_rack_pinion;
    std::optional<ScrewReference> captured_screw;
    std::optional<HingeReference> captured_hinge;
    // Centreline of a slot mate in component B's frame.
    SlotDef slot_centerline{{0, 0, 0}, {1, 0, 0}, kDefaultSlotLength, {0, 0, 1}};
    MateAlignment alignment = MateAlignment::Closest;
    bool lock_rotation = false;  // a concentric mate also holds the spin it has now
    friend bool operator==(const MateDraft&, const MateDraft&) = default;
};

// The draft's value fields set from the kind's parameters (a Distance's or an Angle's value, a
// Gear's ratio and sense, a Rack Pinion's radius and sense, a Screw's pitch and hand); the other
// kinds leave them as they are.
void take_kind_parameters(MateDraft& draft, const MateKind& kind);

// `kind` with its parameters taken from the draft's value fields.
MateKind with_draft_values(MateKind kind, const MateDraft& draft);
// The draft's own kind with its value fields.
MateKind mate_draft_kind(const MateDraft& draft);

// The value the limits are checked against: a Slot's length, else the value field.
double draft_limited_value(const MateDraft& draft);

// The motion references the draft captured for the coupled kinds.
CapturedMotion draft_captured_motion(const MateDraft& draft);

// The draft of an edit of `mate`: its kind (marked chosen) and values, its sides and limits, the
// references it captured. The sides' labels are left for the caller, which knows the models.
MateDraft mate_draft_of(const MateDef& mate);

// The mate the draft describes, under a new id, with its sides as drafted (a side not yet picked
// is left empty), its limits and alignment.
MateDef draft_mate(const MateDraft& draft);

}  // namespace cad
