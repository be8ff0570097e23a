#pragma once
// Three saved parts that an assembly is built of in the window runs: a square plate with four
// through holes, a shaft that fits them and a bushing that sits on the plate around one.
#include <filesystem>

namespace cad::test {

// The plate: 100 x 100 x `thickness` from z = 0, centred on the z axis, its four through holes
// of diameter 20 at (+-30, +-30). The shaft: a cylinder of diameter 20 and 40 long, from z = 0
// up the z axis. The bushing: a ring of outer diameter 30 and bore 20, 10 high, from z = 0.
namespace psb {
inline constexpr double kPlateHalf = 50, kPlateThickness = 10, kHoleAt = 30;
inline constexpr double kShaftRadius = 10, kShaftLength = 40;
inline constexpr double kBushingOuterRadius = 15, kBushingHeight = 10;
}  // namespace psb

struct PlateShaftBushing {
    std::filesystem::path plate, shaft, bushing;
};

// The three parts saved as plate.cadpart, shaft.cadpart and bushing.cadpart in `dir`.
PlateShaftBushing saved_plate_shaft_bushing(const std::filesystem::path& dir);

// The shaft `length` long saved at `path` (over whatever the path held).
std::filesystem::path save_shaft(const std::filesystem::path& path, double length);

// The assembly "Bench" of the three, as written by the libraries, saved as bench.cadasm in `dir`:
// the plate grounded at the origin, the shaft standing free 100 mm along x and the bushing seated
// on the plate's middle by the mate "Coincident1" of its bottom face and the plate's top face.
std::filesystem::path save_seated_bushing(const std::filesystem::path& dir, const PlateShaftBushing& parts);

}  // namespace cad::test
