#pragma once
// The commands that wait for a sketch before their page can open, and the names they report
// under. A profile command's wait is `PanelEditState::ProfileStep` (edit_target.h), which this
// floor reads to tell which plane a pick offers; the part wing starts and ends the wait, the
// sketch wing resumes it when the sketch is left. UI thread only.

#include <array>
#include <cstddef>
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

}  // namespace cad::ui
