#pragma once
// A bracket mated onto a base plate, as part and assembly files on disk, for the tests of mates
// across an edit of a part. The plate: 100 x 100, `thickness` thick from z = 0, centred on the z
// axis, with Hole1 drilling two through holes of diameter 20 from its top face, at (30, 30) and
// (-30, -30) unless moved. The bracket: a 40 x 40 x 10 block from z = 0, centred on its z axis,
// with a through bore of diameter 20 there. In the assembly the plate is fixed at the origin and
// the bracket stands on the plate's top over the hole at (30, 30), held by three mates:
// "Coincident1" (the plate's top face, the bracket's bottom face), "Concentric1" and "Screw1"
// (pitch 20 mm per turn), both of the plate's hole axis and the bracket's bore axis as picking
// those faces gives them. In the interface's support library (cad_test_support_ui).
#include <filesystem>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"

namespace cad::test {

namespace mated {
inline constexpr double kThickness = 10;
inline constexpr double kHoleX = 30, kHoleY = 30;
inline constexpr double kBracketHalf = 20, kBracketHeight = 10;
inline constexpr double kScrewPitch = 20;
}  // namespace mated

// The plate as a user builds it: Extrude1 of a rectangle on the top plane, Hole1 placed by the
// points of a sketch on Extrude1's top face, so that the holes follow that face. Without holes
// Hole1 is left out.
Document base_plate(double thickness = mated::kThickness, Vec2 first_hole = {mated::kHoleX, mated::kHoleY},
                    bool holes = true);

// The plate's thickness changed to `thickness`, the rest of its history as it was.
void set_plate_thickness(Document& plate, double thickness);

struct MatedBracket {
    std::filesystem::path plate, bracket, assembly;  // plate.cadpart, bracket.cadpart, bench.cadasm
    ComponentId plate_id, bracket_id;
};

// The two parts and the assembly saved in `dir`.
MatedBracket saved_mated_bracket(const std::filesystem::path& dir);

}  // namespace cad::test
