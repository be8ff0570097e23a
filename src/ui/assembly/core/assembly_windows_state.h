#pragma once
// What the component pattern, toolbox fastener and exploded view windows keep between frames for one tab.
// Plain values, held by the tab's session and changed on the UI thread.

#include <cstdint>
#include <optional>
#include <set>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "features/fasteners.h"

namespace cad::ui {

enum class PatternDialogKind : std::uint8_t { Linear = 0, Circular = 1, Mirror = 2 };

// The component pattern dialog's values; every kind keeps its own fields while another is shown.
// Closing keeps them, so the next new pattern starts from the last values used.
struct ComponentPatternDialog {
    PatternDialogKind kind = PatternDialogKind::Linear;
    Vec3 direction{1, 0, 0};
    double spacing = 50.0;
    Vec3 axis_origin{0, 0, 0};
    Vec3 axis_dir{0, 0, 1};
    double total_angle_deg = 360.0;
    Vec3 plane_point{0, 0, 0};
    Vec3 plane_normal{1, 0, 0};
    std::uint32_t count = 3;
    std::optional<PatternId> editing;  // the dialog edits this pattern instead of adding one
    bool open = false;
    friend bool operator==(const ComponentPatternDialog&, const ComponentPatternDialog&) = default;
};

// The toolbox window's choice; it survives closing.
struct ToolboxFastenerWindow {
    FastenerSpec fastener{FastenerKind::Bolt, FastenerSize::M6, 25.0};
    bool open = false;
    friend bool operator==(const ToolboxFastenerWindow&, const ToolboxFastenerWindow&) = default;
};

// The exploded view editor and the form of its next step. While open it replaces the panel body.
struct ExplodeStepEditor {
    std::set<ComponentId> components;
    Vec3 direction{1, 0, 0};
    double distance = 50.0;  // mm
    bool open = false;
    friend bool operator==(const ExplodeStepEditor&, const ExplodeStepEditor&) = default;
};

struct AssemblyWindowsState {
    ComponentPatternDialog pattern_dialog;
    ToolboxFastenerWindow fastener_window;
    ExplodeStepEditor explode_editor;
    friend bool operator==(const AssemblyWindowsState&, const AssemblyWindowsState&) = default;
};

}  // namespace cad::ui
