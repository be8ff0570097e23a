#pragma once
// Small geometry shared by the view operations of the application: the frame of a standard plane
// moved along its normal and the display name of a model file. Plain values on any thread. Matrices and rotations are
// in cad_core/mat4.h and cad_core/rotation.h.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/vec.h"

namespace cad {

// Origin and two in-plane axes; the normal is x axis x y axis.
struct PlaneFrame {
    Vec3 origin{0, 0, 0};
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};
    [[nodiscard]] Vec3 normal() const { return cross(x_axis, y_axis); }
    friend bool operator==(const PlaneFrame&, const PlaneFrame&) = default;
};

// 0 the XY plane (normal +Z), 1 the YZ plane (normal +X), 2 the XZ plane (normal -Y), moved by
// `offset` millimetres along the normal. Any other kind is the XY plane.
PlaneFrame standard_plane_at(int kind, double offset);

// The file name of a model path with characters that are not valid UTF-8 replaced; the whole
// path when it has no file name.
std::string model_display_name(const std::filesystem::path& path);

}  // namespace cad
