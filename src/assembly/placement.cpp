/*
 * Moves points, meshes and other placements by a rotation followed by a translation, with
 * quaternions stored as x, y, z, w. Point and mesh moves, composition, inversion and the matrix
 * all pass through one small functor that holds the normalised rotation, so a loop over many
 * points normalises once. Matrices are column-major, with the translation in elements 12 to 14.
 * Two separate helpers at the end split an instance number from a name and mix an index into
 * identifier bytes.
 */
#include "assembly/placement.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cad {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// A stored rotation normalised once, then applied to many points.
struct Rotation {
    Quat unit;
    explicit Rotation(const Quat& q) : unit(normalized_quaternion(q)) {}
    Vec3 operator()(const Vec3& p) const { return rotate_by_quaternion(unit, p); }
};

// Requires `axis` to be 0, 1 or 2, since index 3 is the scalar part. 90 degrees about axis 2 gives
// (0, 0, 0.7071, 0.7071).
Quat half_angle_about(int axis, double degrees) {
    const double half = degrees * kRadiansPerDegree / 2;
    Quat q{0, 0, 0, std::cos(half)};
    q[static_cast<std::size_t>(axis)] = std::sin(half);
    return q;
}

Vec3 widen(const Vec3f& p) { return {p[0], p[1], p[2]}; }
Vec3f narrow(const Vec3& p) { return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}; }

bool all_finite(const Vec3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

Vec3 transform_point(const Transform& t, const Vec3& p) { return Rotation(t.rotation)(p) + t.translation; }

Transform compose_transforms(const Transform& a, const Transform& b) {
    Transform out;
    // Normalising the product as well keeps rounding from building up over long chains of
    // compositions.
    out.rotation = normalized_quaternion(
        quaternion_multiply(normalized_quaternion(a.rotation), normalized_quaternion(b.rotation)));
    // b's translation is expressed in a's frame, so a must turn it first. If a turns 90 degrees
    // about Z and shifts by (1, 0, 0), a shift of (2, 0, 0) in b gives (1, 2, 0).
    out.translation = a.translation + Rotation(a.rotation)(b.translation);
    return out;
}

Transform invert_transform(const Transform& t) {
    const Quat& q = t.rotation;
    Transform out;
    // The conjugate is the inverse only at unit length; normalising it covers stored quaternions
    // of other lengths.
    out.rotation = normalized_quaternion({-q[0], -q[1], -q[2], q[3]});
    // Solving p = R(v) + t for v gives R⁻¹(p) − R⁻¹(t), so this line needs the inverted rotation
    // set just above.
    out.translation = -Rotation(out.rotation)(t.translation);
    return out;
}

Matrix4 transform_matrix(const Transform& t) {
    const Rotation rotate(t.rotation);
    Matrix4 out;
    for (std::size_t c = 0; c < 3; ++c) {
        Vec3 axis{0, 0, 0};
        axis[c] = 1;
        const Vec3 column = rotate(axis);
        for (std::size_t r = 0; r < 3; ++r) out.m[4 * c + r] = column[r];
        out.m[4 * c + 3] = 0;
    }
    for (std::size_t r = 0; r < 3; ++r) out.m[12 + r] = t.translation[r];
    out.m[15] = 1;
    return out;
}

std::optional<Transform> rigid_transform_of(const Matrix4& matrix) {
    constexpr double kTolerance = 1e-8;
    const auto& m = matrix.m;
    // Elements 12 to 14 meet no later test, so a NaN or infinity in the translation is caught
    // here.
    if (!std::ranges::all_of(m, [](double v) { return std::isfinite(v); })) return std::nullopt;
    const auto near = [](double value, double target) { return std::abs(value - target) <= kTolerance; };
    if (!near(m[3], 0) || !near(m[7], 0) || !near(m[11], 0) || !near(m[15], 1)) return std::nullopt;
    const Vec3 x{m[0], m[1], m[2]};
    const Vec3 y{m[4], m[5], m[6]};
    const Vec3 z{m[8], m[9], m[10]};
    // Squared lengths are compared, so a column may be off by about 5e-9 in length.
    if (!near(dot(x, x), 1) || !near(dot(y, y), 1) || !near(dot(z, z), 1)) return std::nullopt;
    if (!near(dot(x, y), 0) || !near(dot(y, z), 0) || !near(dot(x, z), 0)) return std::nullopt;
    if (!near(dot(x, cross(y, z)), 1)) return std::nullopt;  // -1 for a mirror
    return Transform{quaternion_from_rotation_columns(x, y, z), Vec3{m[12], m[13], m[14]}};
}

bool transform_is_valid(const Transform& t) {
    const Quat& q = t.rotation;
    for (double v : q) {
        if (!std::isfinite(v)) return false;
    }
    if (!all_finite(t.translation)) return false;
    const double length_squared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Finite parts can still fail here: 1e200 squared overflows to infinity, and 1e-200 squared
    // underflows to zero.
    return std::isfinite(length_squared) && length_squared > 0;
}

Vec3 quaternion_to_euler_deg(const Quat& q) {
    const auto [x, y, z, w] = normalized_quaternion(q);
    // Rounding can push the sine just past 1, where asin would return NaN.
    const double s = std::clamp(2 * (w * y + x * z), -1.0, 1.0);
    const double ey = std::asin(s);
    double ex = 0, ez = 0;
    // The threshold is reached about 0.26 degrees short of ±90. At Y = 90 the combined turn is X +
    // Z, so (10, 90, 20) comes back as (30, 90, 0); at -90 it is X − Z.
    if (std::abs(s) > 0.99999) {
        // Gimbal lock: X and Z turn about the same axis, so X takes the whole turn.
        ex = std::copysign(2.0, s) * std::atan2(z, w);
    } else {
        // Both atan2 arguments carry the factor cos Y, which is positive in this branch and
        // cancels without a division.
        ex = std::atan2(2 * (w * x - y * z), w * w - x * x - y * y + z * z);
        ez = std::atan2(2 * (w * z - x * y), w * w + x * x - y * y - z * z);
    }
    return {ex * kDegreesPerRadian, ey * kDegreesPerRadian, ez * kDegreesPerRadian};
}

Transform euler_deg_to_quaternion(const Vec3& angles_deg, const Vec3& translation) {
    const Quat q =
        quaternion_multiply(quaternion_multiply(half_angle_about(0, angles_deg[0]), half_angle_about(1, angles_deg[1])),
                            half_angle_about(2, angles_deg[2]));
    Transform out;
    out.rotation = normalized_quaternion(q);
    out.translation = translation;
    return out;
}

BodyMesh transform_mesh(const Transform& t, const BodyMesh& mesh) {
    const Rotation rotate(t.rotation);
    // The translation is added before narrowing, so each coordinate is rounded to float only once.
    const auto place = [&](Vec3f& p) { p = narrow(rotate(widen(p)) + t.translation); };
    BodyMesh out = mesh;
    for (Vec3f& p : out.positions) place(p);
    // Normals are directions, so the translation must stay out of them.
    for (Vec3f& n : out.normals) n = narrow(rotate(widen(n)));
    for (EdgePolyline& edge : out.edges) {
        for (Vec3f& p : edge.points) place(p);
    }
    return out;
}

InstanceSuffix split_instance_suffix(std::string_view name) {
    const InstanceSuffix whole{name, std::nullopt};
    const std::size_t open = name.rfind('<');
    // An empty name has no "<", so the test stops before back() is called on it. "<2>" stays whole
    // because its base would be empty.
    if (open == std::string_view::npos || open == 0 || name.back() != '>') return whole;
    const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return whole;
    }
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // A value past 32 bits, such as "Bolt<4294967296>", leaves the name whole. Leading zeros are
    // accepted and lost: "Bolt<007>" gives 7.
    if (error != std::errc{} || end != digits.data() + digits.size()) return whole;
    return {name.substr(0, open), number};
}

UuidBytes with_instance_index(const UuidBytes& bytes, std::uint32_t index) {
    UuidBytes out = bytes;
    // The lowest byte of the index goes to byte 12: index 258 flips byte 12 by 2 and byte 13 by 1.
    // Index 0 changes nothing, and applying the same index twice restores the input.
    for (std::size_t i = 0; i < 4; ++i) out[12 + i] ^= static_cast<std::uint8_t>(index >> (8 * i));
    return out;
}

}  // namespace cad
