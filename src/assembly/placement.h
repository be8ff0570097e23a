#pragma once
// Arithmetic on component placements (`Transform`): points and meshes moved by a placement,
// composition and inversion, the 4 x 4 matrix, validity, and the X-Y-Z Euler angles the property
// editor shows; beside it the instance-number suffix of component names ("Bracket<2>") and the
// identifier bytes of a pattern instance. Assemblies, drawings, the property editor and the
// assembly files call these. Pure functions over values; any thread.
//
// Every operation divides the quaternion it reads by its length before use, so (0, 0, 0, 2) acts
// as the identity; a zero quaternion yields not-a-number results, which `transform_is_valid` is
// there to catch. The lexical clean-up of stored paths is in document/relative_paths.h, custom
// materials and material names in document/materials.h.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/rotation.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

// R(p) + translation, R the rotation of the normalised quaternion.
Vec3 transform_point(const Transform& t, const Vec3& p);

// a ∘ b: applies b first, then a.
Transform compose_transforms(const Transform& a, const Transform& b);
Transform invert_transform(const Transform& t);

// Columns x, y, z: R applied to the unit axes; column w: (translation, 1).
Matrix4 transform_matrix(const Transform& t);
// The placement a matrix holds when it is a rotation and a translation only: every element
// finite, the bottom row (0, 0, 0, 1), the rotation columns of unit length and at right angles
// and the determinant 1 (no mirror), each within 1e-8; none for a mirror, a scale or a shear.
std::optional<Transform> rigid_transform_of(const Matrix4& matrix);

// All seven numbers finite and the squared quaternion length finite and above zero.
bool transform_is_valid(const Transform& t);

// The angles (X, Y, Z) in degrees with q = qx(X) ⊗ qy(Y) ⊗ qz(Z). In gimbal lock (Y at ±90
// degrees) the rotation about the locked axis goes to X and Z is 0.
Vec3 quaternion_to_euler_deg(const Quat& q);
Transform euler_deg_to_quaternion(const Vec3& angles_deg, const Vec3& translation);

// A copy with every position and edge point moved and every normal rotated (not renormalised),
// worked in double precision; indices, face ids and the other lists unchanged.
BodyMesh transform_mesh(const Transform& t, const BodyMesh& mesh);

// ---- component names and pattern instances ----------------------------------------------------

// A name split at its instance suffix. `base` views the name passed in.
struct InstanceSuffix {
    std::string_view base;
    std::optional<std::uint32_t> number;
    friend bool operator==(const InstanceSuffix&, const InstanceSuffix&) = default;
};

// "Bracket<2>" gives ("Bracket", 2): the last "<" is not the first character, the name ends with
// ">", and between them are one or more ASCII digits whose value fits 32 bits. Any other name
// gives (the whole name, none). The base is not trimmed.
InstanceSuffix split_instance_suffix(std::string_view name);

// The 16 bytes with bytes 12 to 15, read as a little-endian u32, exclusive-ored with `index`:
// how a pattern instance gets an identifier of its own from the one it derives from.
UuidBytes with_instance_index(const UuidBytes& bytes, std::uint32_t index);

}  // namespace cad
