#pragma once
// What the left panel is editing right now, derived anew from the application state at every
// read and never stored: an open feature or command page, a pick a command waits for, a Project
// Geometry mode, or the feature selected in the tree. Every reader (the panel, Enter-to-accept,
// Delete's reason, the test mode) sees the same answer because the derivation order is fixed.
//
// The facts the derivation reads are kept in `PanelEditState` by the commands that open and
// close pages and picks; the panel accepts and cancels each target itself, while the pages'
// bodies and the tree's ways into a feature reach it through `EditTargetHooks`. UI thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "ui/state/edit_target_hooks.h"
#include "ui/state/part_context.h"
#include "ui/state/profile_command_kind.h"
#include "ui/state/selection_item.h"
#include "ui/state/sketch_context.h"
#include "ui/state/tree_key.h"

namespace cad::ui {

struct AppState;
class UiContext;

enum class EditTargetKind : std::uint8_t {
    ProjectGeometry = 0,
    FeaturePage = 1,
    EdgeFlangePick = 2,
    SheetMetalPick = 3,
    HoleFacePick = 4,
    BaseFlangePlanePick = 5,
    SketchPlanePick = 6,
    ExtrudePlanePick = 7,
    HolePositionSketch = 8,
    FeatureEdit = 9,
    CommandPage = 10,
    RevolvePlanePick = 11,
};

// The sheet-metal commands that wait for a pick, by kind byte.
enum class SheetMetalPickKind : std::uint8_t { MiterFlange = 0, Hem = 1, Jog = 2, SketchedBend = 3 };

struct EditTarget {
    EditTargetKind kind = EditTargetKind::FeatureEdit;
    UuidBytes id{};         // the sketch (ProjectGeometry, HolePositionSketch) or feature (FeatureEdit)
    std::uint8_t byte = 0;  // the sheet-metal kind, or the cut flag of the plane picks
    friend bool operator==(const EditTarget&, const EditTarget&) = default;
};

// The facts the derivation reads, kept by the commands that open and end each kind of edit. The
// open feature page (a page command, the draft of a new feature or the edit of an existing one)
// is the part wing's own (ui/part/part_live_tab_state.h); the derivation asks the part wing what
// it reads of it (ui/state/part_questions.h).
struct PanelEditState {
    struct ProjectGeometryMode {
        SketchId sketch;
        bool repairing = false;  // a projected edge is being reselected
    };
    // A profile command on its way to its page: waiting for the pick of a plane, face or sketch,
    // then drawing the profile (or the Hole Wizard's positions) in a sketch.
    struct ProfileStep {
        enum class Phase : std::uint8_t { WaitingForPick = 0, DrawingProfile = 1 };
        Phase phase = Phase::WaitingForPick;
        ProfileCommandKind kind = ProfileCommandKind::Boss;
        // The part revision when the command began. A command that made its own sketch goes back
        // to it on cancel: a revision names one state for good, where an entry count drifts once
        // the history drops its oldest entries.
        std::uint64_t start_revision = 0;
        // WaitingForPick: the user's pick filter, put aside while the command picks.
        std::optional<PickFilter> saved_pick_filter{};
        // DrawingProfile: the sketch, and whether this command made it.
        SketchId sketch{};
        bool created = false;
        [[nodiscard]] bool waiting_for_pick() const { return phase == Phase::WaitingForPick; }
        [[nodiscard]] bool drawing() const { return phase == Phase::DrawingProfile; }
    };
    std::optional<ProjectGeometryMode> project_geometry;
    std::optional<std::string> command_page_title;  // a non-profile command's open page
    bool edge_flange_waiting = false;
    std::optional<SheetMetalPickKind> pending_sheet_metal;
    std::optional<ProfileStep> profile_step;
    // Keep a feature just accepted or dismissed from reopening in the panel.
    std::optional<FeatureId> last_accepted;
    // A feature Edit Feature was asked for that has no edit of its own (a Rib, a Helix, ...): its
    // page, which applies each change at once, shows while it is the whole selection.
    std::optional<FeatureId> page_requested;
    bool properties_dismissed = false;
    std::optional<TreeKey> dismissed_item;
    // The page's first field holding a text it refused, as the page's Accept reports it; written
    // by the page each frame it is drawn, read only for the target it was written for.
    struct FieldRefusal {
        EditTarget target;
        std::string reason;
    };
    std::optional<FieldRefusal> field_refusal;
};

std::optional<EditTarget> current_edit_target(ConstSketchContext context);
// False in assembly mode, else whether a target exists.
bool edit_target_open(ConstSketchContext context);
// The Hole Wizard's positions sketch is being drawn.
bool hole_positions_mode(const PartModeState& part_mode);
// A plain new sketch waits for its plane: the one wait that is no feature command.
bool is_sketch_plane_pick(const PanelEditState& panel);
// FeatureEdit only while its feature is the one being edited; every other target always.
bool edit_target_is_active_edit(ConstPartContext context, const EditTarget& target);

// What the Enter key met this frame, as the frame hands it to the left panel.
struct EnterKeyGate {
    bool no_modifier = false;
    bool widget_has_focus = false;
    bool keyboard_busy = false;
    bool modal_or_popup_open = false;
};

// The four flags built once per frame that gate shortcuts and Enter-to-accept.
struct KeyboardGate {
    bool keyboard_focus = false;
    bool plain_enter = false;
    bool shortcuts_blocked = false;
    bool project_geometry_open = false;
    friend bool operator==(const KeyboardGate&, const KeyboardGate&) = default;
};

}  // namespace cad::ui
