#pragma once
// The mate keys of a saved part's faces, for the assembly tests that write their mates through the
// libraries.
#include <filesystem>
#include <string>

#include "cad_core/vec.h"

namespace cad::test {

// The key of the part's planar face whose normal is `normal`, as the program keys it: the part
// rebuilt on the kernel and its faces listed as mate entities.
std::string face_key(const std::filesystem::path& part_file, const Vec3& normal);

// The key of the part's cylindrical face of radius `radius`.
std::string cylinder_key(const std::filesystem::path& part_file, double radius);

// The key of the axis a Concentric mate takes from the part's upright cylindrical face whose axis
// runs through (x, y).
std::string hole_axis_key(const std::filesystem::path& part_file, const Vec2& at);

}  // namespace cad::test
