#pragma once
// The commands that wait for a sketch, and the New Sketch on Offset Plane window the application
// state keeps beside the panel's edit facts (`PendingCommandState`, parked with the tab). A profile
// command's own wait lives in `PanelEditState::ProfileStep` (edit_target.h), whose kinds are named
// here, so this floor reads them. What entering and leaving a sketch remembers for a tab is the
// sketch wing's (`SketchEntrySession`, ui/sketch/sketch_entry_session.h). UI thread only.

#include <array>
#include <cstdint>
#include <string_view>

namespace cad::ui {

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
