#pragma once
// The Hole Wizard's choices and what they turn into: the `HoleWizardState` the wizard pages edit
// (standard, size, fit, thread series, hole type and every dimension), the standard sizes and
// their words, the refill of the dimensions from a standard size, the `HoleKind` and
// `HoleWizardSpec` a state stands for, the state that reproduces a stored hole, and the texts
// that name a hole's size, and the rules of changing the hole type and the end condition. Every
// thread, clearance, counterbore and countersink value comes from the hole tables
// (features/hole_tables.h).
// Pure computation over values, on any thread; the wizard pages and the hole's edit page call it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/feature_hole.h"
#include "features/hole_wizard_state.h"

namespace cad {

// ---- standard words

inline constexpr std::array<std::string_view, 13> kMetricSizeNames{"M1.6", "M2",  "M2.5", "M3",  "M4",  "M5", "M6",
                                                                   "M8",   "M10", "M12",  "M14", "M16", "M20"};
inline constexpr std::array<std::string_view, 15> kInchSizeNames{
    "#0", "#2", "#4", "#6", "#8", "#10", "1/4", "5/16", "3/8", "7/16", "1/2", "5/8", "3/4", "7/8", "1"};
inline constexpr std::array<std::string_view, 6> kPipeSizeNames{"1/8", "1/4", "3/8", "1/2", "3/4", "1"};
inline constexpr std::array<std::string_view, 3> kHoleStandardNames{"ISO metric", "ANSI inch", "ANSI inch pipe (NPT)"};
inline constexpr std::array<std::string_view, 3> kFitNames{"Close", "Normal", "Loose"};

// The sizes of a standard, in index order.
std::span<const std::string_view> hole_size_names(HoleStandard standard);
std::string_view hole_standard_name(HoleStandard standard);
std::string_view fit_name(ClearanceFit fit);
// "Coarse"/"Fine" for ISO metric, "UNC"/"UNF" for ANSI inch, "NPT" for the pipe standard.
std::string_view thread_series_word(HoleStandard standard, bool fine);
// The size index the state holds for its own standard, and its name.
std::uint8_t current_size_index(const HoleWizardState& state);
std::string_view current_size_name(const HoleWizardState& state);
// Whether a size offers a fine metric pitch (every ISO size but M1.6) or a UNC thread (every inch
// size but #0).
bool metric_size_has_fine(std::uint8_t size);
bool inch_size_has_unc(std::uint8_t size);

// ---- the standard values

// Refills the diameter, counterbore, countersink and (pipe threads) thread and drill depths from
// the standard size, the fit and the series; an unavailable series is switched first (M1.6 is
// coarse only, #0 UNF only). A slot's recess follows the new values.
void apply_standard_values(HoleWizardState& state);

// "M6x1.0" and the like for a tapped hole; otherwise "{size} {fit} fit" while the diameter is the
// standard's (within 1e-6 mm), else "Custom size".
std::string hole_size_label(const HoleWizardState& state);

// ---- between the state and a stored hole

// The hole the state describes; the up-to-next flag turns a plain, counterbored or countersunk
// hole into UpToNext with the matching recess.
HoleKind hole_spec_from_ui(const HoleWizardState& state);
// The standard size the state names.
HoleWizardSpec wizard_spec_from_ui(const HoleWizardState& state);
// That size only while the hole still is the standard hole it names.
std::optional<HoleWizardSpec> hole_wizard_spec_from_ui(const HoleWizardState& state);
// A state that reproduces the stored hole; a stored size name that matches no size leaves the
// default index.
HoleWizardState hole_wizard_state_from_hole(const HoleKind& kind, const std::optional<HoleWizardSpec>& wizard);
// The hole the standard size defines for a hole shaped like `kind`, keeping its thread and drill depths
// unless `reset_depths`; none when the size name is not one of the standard's.
std::optional<HoleKind> hole_kind_for_spec(const HoleKind& kind, const HoleWizardSpec& wizard, bool reset_depths);
// "Custom size" without a standard size; else "{standard} {size}" with " {fit} fit" and
// " {series}" when the size has them.
std::string hole_spec_text(const std::optional<HoleWizardSpec>& wizard);

// ---- changing the hole type and the end condition

// The type a state holds; a byte past the last type reads as a slot.
HoleWizardType hole_wizard_type(const HoleWizardState& state);
// Whether the type keeps its blind depth in `depth` (counterbore, countersink, slot) rather than
// in its type byte and `plain_depth`.
bool hole_type_has_depth(HoleWizardType type);
inline constexpr std::array<std::string_view, 3> kHoleEndChoiceNames{"Blind", "Through All", "Up to Next"};
// End choices: 0 Blind, 1 Through All, 2 Up to Next.
std::uint8_t hole_end_choice(const HoleWizardState& state);
// The end-condition class of the hole type: plain 0, counterbore 1, countersink 2, tapped 3, slot 4.
std::uint8_t hole_end_class(const HoleWizardState& state);
// Applies a picked end condition (not for tapped holes), carrying the depth across.
void apply_hole_end_condition(HoleWizardState& state, std::uint8_t choice);
// The type row's index of the current type: "Hole" 0 (types 0 and 1), then 1 to 4.
std::uint8_t hole_type_row_index(const HoleWizardState& state);
// Changes the type to the row's label (0 "Hole" .. 4 "Slot"), keeping the end condition and the
// depth where the new type can hold them; false when the label is the current one.
bool change_hole_type(HoleWizardState& state, std::uint8_t row_index);
// "{size label}  |  {diameter}{suffix}  |  {end}".
std::string hole_summary(const HoleWizardState& state, UnitSystem units);

// Writes an edit of a stored hole's choices into the hole: `made` is the state the hole gave
// (hole_wizard_state_from_hole), `edited` the state after the edit. A hole of no standard size
// that changes type keeps its diameter and takes the M6 values for its new recess (a tapped one
// the M6 coarse thread); a thread no row of the tables names stays as stored, without a standard
// size, until a size, standard or series is picked.
void store_wizard_edit(Hole& hole, const HoleWizardState& made, HoleWizardState edited);

// The hole draft a finished positions sketch opens with.
Hole hole_from_wizard(const HoleWizardState& state, const SketchId& sketch);

// ---- texts of the wizard

// "{size text} {type word}": "custom-size" for a custom size, else the size name; "hole",
// "counterbore", "countersink", "tapped hole" or "slot".
std::string hole_description(const HoleWizardState& state);
// "Hole Wizard: select a planar face for the {description}".
std::string hole_wizard_face_prompt(const HoleWizardState& state);

}  // namespace cad
