#pragma once
// The small panes the Chamfer, Draft and Split Line option sections draw between their selection
// boxes: the chamfer type, the standard-plane buttons of a neutral or splitting plane, the reverse
// row naming the pull direction, the split type, the X/Y/Z pull axis and the closed sketches a
// split line can project. Each draws into the current layout and writes only what it is handed;
// the section decides what a pick means. UI thread, except the pure naming helpers.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/vec.h"

namespace cad::ui {

class UiContext;

// Nothing picked in a pane that offers the standard planes.
inline constexpr std::uint8_t kNoPlanePicked = 255;

// The standard planes in their on-screen order, each with its index (0 Top, 1 Right, 2 Front).
struct StandardPlaneEntry {
    std::string_view text;  // "Front Plane", ...
    std::uint8_t index;
};
inline constexpr std::array<StandardPlaneEntry, 3> kStandardPlaneEntries{
    {{"Front Plane", 2}, {"Top Plane", 0}, {"Right Plane", 1}}};

// A closed sketch a split line can project.
struct SketchCandidate {
    SketchId id;
    std::string name;
};

// "+X", "-X", "+Y", "-Y", "+Z", "-Z" for a direction within 1e-6 of an axis once normalised,
// otherwise its components as "(x, y, z)" with three decimals. A zero or non-finite direction
// matches no axis.
// One choice of a row of choices: a selectable as wide as its text, on the row's line unless it
// starts it (`same_line` false). True when clicked.
bool row_choice(UiContext& ctx, std::string_view text, bool selected, bool same_line);

std::string pull_direction_name(const Vec3& direction);

// Whether a direction is parallel to the unit axis (0 X, 1 Y, 2 Z): the cross product shorter
// than 1e-9, so the zero vector is parallel to all three.
bool parallel_to_axis(const Vec3& direction, int axis);

// "Chamfer Type", then "Angle Distance" (false) and "Distance Distance" (true).
void chamfer_type_choice(UiContext& ctx, bool& distance_distance);

// "Front Plane", "Top Plane", "Right Plane" with "Use {} as the neutral plane" as hover text; a
// click stores that plane's index in `picked`.
void neutral_plane_buttons(UiContext& ctx, std::uint8_t& picked);

// The "Reverse direction" check box over `reversed`; a toggle negates `direction` and sets
// `changed`. Then, given a pull direction, the label "Pull direction {}" naming it.
void reverse_direction_toggle(UiContext& ctx, bool reversed, Vec3& direction, bool& changed,
                              const std::optional<Vec3>& pull_direction);

// "Projection" (0), "Intersection" (1), "Silhouette" (2) over the mode index.
void split_line_type_choice(UiContext& ctx, std::uint8_t& mode);

// The three standard planes, the current one highlighted; a click stores its index in `picked`.
void standard_plane_rows(UiContext& ctx, std::optional<std::uint8_t> current, std::uint8_t& picked);

// "X", "Y", "Z", each highlighted while the current direction is parallel to it; a click sets
// `picked` to that unit axis.
void pull_direction_axis_buttons(UiContext& ctx, const Vec3& current, std::optional<Vec3>& picked);

// One "Use {}" button per candidate in order, the current sketch highlighted; a click sets
// `picked` to its id.
void projection_sketch_buttons(UiContext& ctx, std::span<const SketchCandidate> candidates,
                               const std::optional<SketchId>& current, std::optional<SketchId>& picked);

}  // namespace cad::ui
