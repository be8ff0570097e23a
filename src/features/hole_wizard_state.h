#pragma once
// The Hole Wizard's choices: the standard, size, fit, thread series, hole type and every
// dimension of the hole the wizard pages edit, and the choices a new wizard starts from. Part
// mode keeps one between frames; what the choices turn into is features/hole_sizes.h.

#include <cstdint>
#include <optional>

#include "document/feature_hole.h"

namespace cad {

// The wizard's hole types; the byte values are the ones the pages and the state store.
enum class HoleWizardType : std::uint8_t {
    Through = 0,
    Blind = 1,
    Counterbore = 2,
    Countersink = 3,
    Tapped = 4,
    Slot = 5
};

struct HoleWizardState {
    std::uint8_t hole_type = 0;  // HoleWizardType
    HoleStandard standard = HoleStandard::IsoMetric;
    std::uint8_t metric_size = 3;  // M3
    std::uint8_t inch_size = 6;    // 1/4
    std::uint8_t pipe_size = 1;    // 1/4
    ClearanceFit fit = ClearanceFit::Normal;
    bool fine = false;  // thread series: Fine / UNF
    bool up_to_next = false;
    std::optional<double> depth;  // counterbore, countersink, slot: none = Through All
    double plain_depth = 5;       // a plain blind hole; carries the depth across type changes
    double diameter = 0;          // hole diameter, slot width, tap drill of a tapped hole
    double cb_diameter = 0;
    double cb_depth = 0;
    double cs_diameter = 0;
    double cs_angle = 0;  // radians
    double slot_length = 12;
    double slot_angle = 0;  // radians
    std::optional<double> thread_depth = 10;
    std::optional<double> drill_depth = 12;
    bool cosmetic = true;
    HoleRecess recess;  // of a slot
    friend bool operator==(const HoleWizardState&, const HoleWizardState&) = default;
};

// ISO metric M3, Normal fit, a plain through hole with the M3 clearance; the M3 counterbore (its
// diameter also the countersink's) at 90 degrees; a 12 mm slot; threads 10 deep, drilled 12.
HoleWizardState hole_wizard_state_default();

}  // namespace cad
