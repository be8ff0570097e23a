/*
 * Turns each sample into a hint paired with its face, in the order of the samples.
 */
#include "support/base_flange_face_hints.h"

#include "document/rebuild_bends.h"

namespace cad::test {

std::vector<std::pair<TopoHint, UuidBytes>> base_flange_face_hints(std::span<const FaceSample> samples,
                                                                   const HintFrame& frame, const Vec3& normal,
                                                                   double offset, double measure) {
    std::vector<std::pair<TopoHint, UuidBytes>> out;
    out.reserve(samples.size());
    // Only the frame's origin and two axes go into the plane; the direction of the offset comes
    // from the separate `normal` argument, so the caller keeps the two in agreement.
    const Plane plane{.origin = frame.origin, .x_axis = frame.x_axis, .y_axis = frame.y_axis};
    for (const FaceSample& sample : samples)
        out.emplace_back(profile_point_hint(plane, sample.uv, normal, offset, measure), sample.face);
    return out;
}

}  // namespace cad::test
