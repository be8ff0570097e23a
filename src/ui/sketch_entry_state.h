#pragma once
// What entering and leaving a sketch remembers, and what the commands that wait for a sketch or a
// pick leave for the sketch commands and the view's pick filter to read. The session half
// (`SketchEntrySession`) belongs to one tab and travels with it; the command half
// (`PendingCommandState`) sits in the application state beside the panel's edit facts. The
// feature pages fill the command half when they open and clear it when they close; the sketch
// commands (sketch_commands.h) and mode switches (sketch_mode_switch.h) read it. UI thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "ui/pick_candidates.h"
#include "viewport/camera.h"

namespace cad::ui {

// A feature's own sketch opened for editing from that feature: leaving the sketch selects the
// feature again.
struct SketchFromFeature {
    FeatureId feature;
    SketchId sketch;
    friend bool operator==(const SketchFromFeature&, const SketchFromFeature&) = default;
};

struct SketchEntrySession {
    // The projection the view had before the first sketch of a stay in sketch mode was entered.
    std::optional<Projection> saved_projection;
    std::optional<SketchFromFeature> sketch_from_feature;
};

// The commands that wait for a profile sketch or for picks before their page can open.
enum class ProfileCommandKind : std::uint8_t {
    Revolve = 0,
    RevolvedCut = 1,
    Sweep = 2,
    Loft = 3,
    Mirror = 4,
    LinearPattern = 5,
    CircularPattern = 6,
    Plane = 7,
    Axis = 8,
    Extrude = 9,
    ExtrudeCut = 10,
};

inline constexpr std::array<std::string_view, 11> kProfileCommandNames{
    "Revolve",          "Revolved Cut", "Sweep", "Loft",    "Mirror",      "Linear Pattern",
    "Circular Pattern", "Plane",        "Axis",  "Extrude", "Extruded Cut"};
static_assert(kProfileCommandNames.size() == static_cast<std::size_t>(ProfileCommandKind::ExtrudeCut) + 1);

inline std::string_view profile_command_name(ProfileCommandKind kind) {
    return kProfileCommandNames[static_cast<std::size_t>(kind)];
}

// A command waiting for its input: for a profile sketch (`sketch`), or for picks, in which case
// it put the user's pick filter aside and gives it back when it ends.
struct PendingProfileCommand {
    ProfileCommandKind kind = ProfileCommandKind::Revolve;
    std::optional<SketchId> sketch;
    std::optional<PickFilter> saved_pick_filter;
};

// The few facts of an open feature page that decide what the view may pick.
enum class PickPageKind : std::uint8_t { Other = 0, Revolve = 1, Mirror = 2, Axis = 3 };
enum class AxisMethod : std::uint8_t { OneLine = 0, TwoPlanes = 1, TwoPoints = 2, CylindricalFace = 3 };
struct PagePickFacts {
    PickPageKind page = PickPageKind::Other;
    // Revolve's "Axis of Revolution" box, Mirror's "Mirror Face/Plane" box is the active one.
    bool special_box_active = false;
    AxisMethod axis_method = AxisMethod::OneLine;
    // What the page's active selection box asks for; none: it asks for no kind.
    std::optional<PickFilter> active_box_kind;
};

struct PendingCommandState {
    std::optional<PendingProfileCommand> profile_command;
    // Read only while a feature page is open.
    PagePickFacts page_pick;
    // The New Sketch on Offset Plane window: shown, and its base (0 XY, 1 YZ, 2 XZ, 3 the selected
    // planar face); its distance is the tool memory's.
    bool offset_plane_window_open = false;
    std::uint8_t offset_plane_base = 0;
};

}  // namespace cad::ui
