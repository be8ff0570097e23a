#pragma once
// The small panes of the hole pages and a few rows other pages share: the hole type row, the
// wizard's two step tabs, the standard/size/fit/series rows, the recess choice, the
// through-or-blind and up/down/mid rows, the positions prompt that starts the placing tools, the
// optional depth row and the labelled length row in its three ranges. A stored hole is edited
// on the wizard's own type page (hole_wizard.h), recess rows included. Each draws into the current layout on the UI
// thread, edits only what it is handed and reports a change; the owning page decides what the change means.

#include <cstdint>
#include <optional>
#include <string_view>

#include "cad_core/units.h"
#include "document/feature_hole.h"
#include "ui/kit/painter.h"

namespace cad::ui {

struct AppState;
class UiContext;

// ---- hole type row

// Index 0 "Hole", 1 "Counterbore", 2 "Countersink", 3 "Tapped", 4 "Slot". The index picked this
// frame, or none when nothing or the current one was picked.
std::optional<std::uint8_t> hole_type_row(UiContext& ctx, std::uint8_t current);

// ---- step tabs

struct HoleTabPalette {
    Color32 active_fill;
    Color32 active_text;
    Color32 inactive_text;
    Color32 accent;
    Color32 hover_fill;
    friend bool operator==(const HoleTabPalette&, const HoleTabPalette&) = default;
};
HoleTabPalette hole_tab_palette(bool dark);

// How one tab is painted once its click is applied: a fill (active, or hovered while inactive),
// the 2-point accent bar under an active tab, and the text colour.
struct HoleTabLook {
    std::optional<Color32> fill;
    std::optional<Color32> bar;
    Color32 text;
    friend bool operator==(const HoleTabLook&, const HoleTabLook&) = default;
};
HoleTabLook hole_tab_look(bool active, bool hovered, const HoleTabPalette& palette);

inline constexpr float kHoleTabWidth = 92.0f;
inline constexpr float kHoleTabHeight = 26.0f;

// "1  Type" and "2  Positions", 92 x 26 points each, then a separator; a click sets the step
// (false = Type, true = Positions). They are named "Hole Wizard: Type page" and "Hole Wizard:
// Positions page", the shown one selected.
void hole_wizard_steps(UiContext& ctx, bool& positions_step, const HoleTabPalette& palette);

// ---- standard rows

struct HoleStandardFields {
    std::uint8_t hole_kind = 0;  // the page's hole type; 4 (tapped) alone offers pipe and series
    std::uint8_t& metric_size;
    HoleStandard& family;
    std::uint8_t& inch_size;
    std::uint8_t& pipe_size;
    bool& fine;
    ClearanceFit& fit;
    bool custom = false;       // the size box reads "Custom"
    bool size_picked = false;  // set when any size entry was clicked, the current one too
};
// "Standard", then the combo boxes "Hole standard", "Hole size", "Hole fit" (not for pipe) and
// "Thread series" (tapped, not pipe). The caller compares the fields before and after.
void hole_standard_fields(UiContext& ctx, HoleStandardFields& fields);

// ---- recess and short choices

// "Recess" with the three buttons building the recess from the page's values as they stand; a
// button is shown selected when the recess equals what it would set.
void hole_recess_choice(UiContext& ctx, double cb_diameter, double cb_depth, double cs_diameter, double cs_angle,
                        HoleRecess& recess);
// The caller's label, then "Through" (true) and "Blind" (false).
void through_blind_choice(UiContext& ctx, std::string_view label, bool& through);
// "Up" (0), "Down" (1), "Mid" (2); a new pick sets `changed` (never clears it).
void up_down_mid_choice(UiContext& ctx, bool& changed, std::uint8_t& direction);

// "Place Centers" (the Point tool) and "Smart Dimension" (the Dimension tool), each with its
// status line.
void hole_positions_prompt(UiContext& ctx, AppState& app);

// ---- lengths

enum class LengthRange : std::uint8_t {
    NonNegative,  // 0 to 1,000,000 mm
    Signed,       // -1,000,000 to 1,000,000 mm
    Positive,     // 0.1 to 1,000,000 mm
};
// The label, then a length field in the display unit that stores millimetres within the range.
bool length_field_row(UiContext& ctx, std::string_view label, double& length_mm, UnitSystem units,
                      LengthRange range = LengthRange::Positive);

// The label with "Through" (none) and "Blind" (present); Blind starts at 5 mm; while present a
// length field with the label follows, 0.1 mm and up, or 0 and up with `zero_allowed`.
bool optional_depth_row(UiContext& ctx, std::optional<double>& depth, bool zero_allowed, UnitSystem units,
                        std::string_view label);

// An angle held in radians, its label `prefix` and then a typed field in degrees, clamped with a
// note when lo < hi; written back only when it changed.
bool radian_angle_field(UiContext& ctx, std::string_view id, std::string_view prefix, double& radians, double lo_deg,
                        double hi_deg);

}  // namespace cad::ui
