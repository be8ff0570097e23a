#pragma once
// The mate being drafted or edited in an assembly tab, whose picks the view marks while it picks
// (the refusal of its last Apply is the assembly wing's, ui/assembly/assembly_tab_state.h). Plain
// values, held by the tab's session (document_session.h) and changed by mate_commands.h and
// mate_picks.h on the UI thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"

namespace cad::ui {

// The editor's value fields start here and return here after every Apply or Cancel.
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

struct MateEditorState {
    bool open = false;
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
    // What one of the form's typed fields refuses ("Distance (mm): 'abc' is not a number"), as
    // the form noted it in the last frame: Apply waits until the field reads again, since the
    // draft still holds the value from before the refused text.
    std::optional<std::string> field_refusal;
    friend bool operator==(const MateEditorState&, const MateEditorState&) = default;
};

}  // namespace cad::ui
