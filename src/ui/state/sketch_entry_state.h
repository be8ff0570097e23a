#pragma once
// What entering and leaving a sketch remembers, and what the open pages leave for the view's pick
// filter to read. The session half (`SketchEntrySession`) belongs to one tab and travels with it;
// the command half (`PendingCommandState`) sits in the application state beside the panel's edit
// facts. A profile command's own wait lives in `PanelEditState::ProfileStep` (edit_target.h),
// whose kinds are named here. UI thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "ui/state/selection_item.h"
#include "viewport/camera.h"

namespace cad::ui {

// A feature's own sketch opened for editing from that feature: leaving the sketch selects the
// feature again.
struct SketchFromFeature {
    FeatureId feature;
    SketchId sketch;
    friend bool operator==(const SketchFromFeature&, const SketchFromFeature&) = default;
};

// A sketch made on entering it, with the part's history revisions just before and just after it
// was made.
struct NewSketchMark {
    SketchId sketch;
    std::uint64_t before = 0;
    std::uint64_t made = 0;
    friend bool operator==(const NewSketchMark&, const NewSketchMark&) = default;
};

struct SketchEntrySession {
    // The projection the view had before the first sketch of a stay in sketch mode was entered.
    std::optional<Projection> saved_projection;
    std::optional<SketchFromFeature> sketch_from_feature;
    // The sketch open now, when entering made it.
    std::optional<NewSketchMark> new_sketch;
};

// The commands that need a profile (or positions) sketch before their page can open, in the
// order of their command bytes. The other page commands never wait for a profile.
enum class ProfileCommandKind : std::uint8_t {
    Boss = 0,
    Cut = 1,
    HoleWizard = 2,
    BaseFlange = 3,
    Revolve = 4,
    RevolvedCut = 5,
    Sketch = 6,
};

inline constexpr std::array<std::string_view, 7> kProfileCommandNames{
    "Extruded Boss/Base", "Extruded Cut", "Hole Wizard", "Base Flange", "Revolve", "Revolved Cut", "Sketch"};
static_assert(kProfileCommandNames.size() == static_cast<std::size_t>(ProfileCommandKind::Sketch) + 1);

inline std::string_view profile_command_name(ProfileCommandKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kProfileCommandNames.size() ? kProfileCommandNames[i] : kProfileCommandNames.back();
}

struct PendingCommandState {
    // The New Sketch on Offset Plane window: shown, and its base (0 XY, 1 YZ, 2 XZ, 3 the selected
    // planar face); its distance is the tool memory's.
    bool offset_plane_window_open = false;
    std::uint8_t offset_plane_base = 0;
};

}  // namespace cad::ui
