#pragma once
// The hints a base flange's faces would carry if the build named them from its profile: the
// program finds those faces again by the hints every built face gets from its topology.

#include <span>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/reference.h"
#include "sheet_metal/bend_records.h"

namespace cad::test {

// A point of a base-flange profile's plane standing for one face of the flange.
struct FaceSample {
    Vec2 uv{};
    UuidBytes face{};
};

// One hint per sample: the sample's point on the frame, moved `offset` along the normal, the
// normal as direction, `measure` as measure and index 0; each with the sample's face.
std::vector<std::pair<TopoHint, UuidBytes>> base_flange_face_hints(std::span<const FaceSample> samples,
                                                                   const HintFrame& frame, const Vec3& normal,
                                                                   double offset, double measure);

}  // namespace cad::test
