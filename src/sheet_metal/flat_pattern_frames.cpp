/*
 * Works out the planes that sketches lie on and checks directions against them. A plane reference
 * is followed through its offsets down to a standard plane, or handed to a rebuild's plane
 * resolution, depending on which resolver the caller took. A resolved frame still has to pass the
 * orthonormality check before its normal is used to tell on which side a sketched bend folds. The
 * two error builders at the end only put a feature's name in front of a reason.
 */
#include "sheet_metal/flat_pattern_frames.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "cad_core/vec_checks.h"

namespace cad {
namespace {

constexpr std::size_t kMaxOffsetLevels = 64;

PlaneFrame standard_plane(RefPlane plane, double offset) {
    switch (plane) {
        case RefPlane::XY: break;
        case RefPlane::YZ: return PlaneFrame{Vec3{offset, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
        // The normal is x cross y, which for these axes is -Y, so a positive offset moves the
        // plane towards negative Y: an offset of 5 gives the origin (0, -5, 0).
        case RefPlane::XZ: return PlaneFrame{Vec3{0, -offset, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}};
    }
    return PlaneFrame{Vec3{0, 0, offset}, Vec3{1, 0, 0}, Vec3{0, 1, 0}};
}

}  // namespace

std::expected<PlaneFrame, CadError> plane_ref_frame(const PlaneRef& plane) {
    double sum = 0;
    std::size_t count = 0;
    const PlaneRef* current = &plane;
    for (;;) {
        const auto& v = current->as_variant();
        if (const auto* offset = std::get_if<plane_ref::Offset>(&v)) {
            // The planes of a chain are parallel, so their distances add up: offsets of 10 and -4
            // over XY end at z = 6. The sum is tested besides each distance because finite
            // distances can still overflow together.
            sum += offset->distance;
            if (!std::isfinite(offset->distance) || !std::isfinite(sum)) {
                return std::unexpected(CadError::other("flat pattern plane offset must be finite"));
            }
            // Tested before the step is counted, so 64 offsets pass and the 65th is refused.
            if (count == kMaxOffsetLevels) {
                return std::unexpected(CadError::other("flat pattern plane reference nesting too deep"));
            }
            ++count;
            current = &*offset->base;
            continue;
        }
        if (const auto* reference = std::get_if<plane_ref::Reference>(&v)) return standard_plane(reference->value, sum);
        if (std::holds_alternative<plane_ref::Face>(v)) {
            return std::unexpected(CadError::other("flat pattern sketch needs resolved face topology"));
        }
        return std::unexpected(CadError::other("flat pattern sketch needs rebuild results for its reference plane"));
    }
}

std::expected<PlaneFrame, CadError> finite_frame(const PlaneFrame& frame) {
    // The squared lengths are compared, which saves a root. A NaN axis is already caught by the
    // finite tests.
    const bool ok = finite(frame.origin) && finite(frame.x_axis) && finite(frame.y_axis) &&
                    std::abs(dot(frame.x_axis, frame.x_axis) - 1) <= 1e-7 &&
                    std::abs(dot(frame.y_axis, frame.y_axis) - 1) <= 1e-7 &&
                    std::abs(dot(frame.x_axis, frame.y_axis)) <= 1e-7;
    if (!ok) return std::unexpected(CadError::other("flat pattern requires a finite orthonormal support frame"));
    return frame;
}

std::optional<bool> sketched_bend_flips(const FeatureDef& def, const std::map<SketchId, SketchNode>& sketches,
                                        const PlaneFrame& base_frame, const PlaneResolver& resolve) {
    const auto* bend = std::get_if<SketchedBend>(&def);
    if (!bend) return std::nullopt;
    const auto sketch = sketches.find(bend->sketch);
    if (sketch == sketches.end()) return std::nullopt;
    const auto resolved = resolve(sketch->second.plane);
    if (!resolved) return std::nullopt;
    const auto frame =
        finite_frame(apply_plane_basis_option(*resolved, sketch->second.plane, sketch->second.sketch.plane_basis));
    if (!frame) return std::nullopt;
    const Vec3 sketch_normal = normalized(cross(frame->x_axis, frame->y_axis));
    const Vec3 base_normal = normalized(cross(base_frame.x_axis, base_frame.y_axis));
    const double side = bend->options.reverse_direction ? -1.0 : 1.0;
    // The comparison is strict, so a sketch plane perpendicular to the base counts as not
    // flipping.
    return side * dot(sketch_normal, base_normal) < 0;
}

bool vector_in_plane(const PlaneFrame& frame, const Vec3& v) {
    if (!finite(v)) return false;
    const double length_sq = dot(v, v);
    // A zero vector has no direction, yet it would pass the test below as 0 <= 0.
    if (length_sq == 0) return false;
    const Vec3 n = normalized(cross(frame.x_axis, frame.y_axis));
    // The tolerance grows with the length of v, so the answer depends on its direction and not on
    // its scale.
    return std::abs(dot(n, v)) <= 1e-7 * std::sqrt(length_sq);
}

CadError flat_pattern_jog_error(std::string_view jog, std::string_view reason) {
    return CadError::other("flat pattern jog '" + std::string(jog) + "': " + std::string(reason));
}

CadError flat_pattern_hem_error(std::string_view hem, std::string_view reason) {
    return CadError::other("flat pattern hem '" + std::string(hem) + "': " + std::string(reason));
}

PlaneResolver document_plane_resolver() {
    return [](const PlaneRef& plane) { return plane_ref_frame(plane); };
}

PlaneResolver rebuild_plane_resolver(PlaneResolution resolution) {
    // The resolution is moved into the closure, so the resolver owns it and may outlive the
    // caller's object. Copying the resolver copies the resolution too.
    return [resolution = std::move(resolution)](const PlaneRef& plane) { return resolve_plane_ref(resolution, plane); };
}

}  // namespace cad
