#pragma once
// A coil swept along a helix and merged into the plate it stands on, two holes cut through all
// well outside it and a corner rounded, and its volume by hand. Needs only the document model.

#include "document/document.h"

namespace cad::test {

struct SweptCoil {
    double plate = 4;  // the 60 × 60 plate's thickness
    double pitch = 10;
    double revolutions = 3;
};

// The plate "Extrude1" from (-30, -30) to (30, 30); "Helix1" of radius 15 about z; the Ø6 ring
// "Sketch2" on the front plane at (15, 0), where the helix starts; "Sweep1" of the ring along the
// helix into the plate; "Cut1", two Ø4 holes through all at (20, -25) and (26, -25); "Fillet1",
// R2 on the plate's vertical edge at (-30, -30).
Document swept_coil_part(const SweptCoil& coil);

// The part's volume by hand (mm³), with or without the holes.
double swept_coil_volume(const SweptCoil& coil, bool holes = true);

}  // namespace cad::test
