#include "support/base_flange_face_hints.h"

namespace cad::test {

std::vector<std::pair<TopoHint, UuidBytes>> base_flange_face_hints(std::span<const FaceSample> samples,
                                                                   const HintFrame& frame, const Vec3& normal,
                                                                   double offset, double measure) {
    std::vector<std::pair<TopoHint, UuidBytes>> out;
    out.reserve(samples.size());
    for (const FaceSample& sample : samples) {
        const Vec3 point = frame.origin + frame.x_axis * sample.uv[0] + frame.y_axis * sample.uv[1] + normal * offset;
        out.emplace_back(TopoHint{.point = point, .direction = normal, .measure = measure, .index_at_creation = 0},
                         sample.face);
    }
    return out;
}

}  // namespace cad::test
