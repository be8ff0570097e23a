#pragma once
// One filled-in definition of every feature kind, in kind order, for the file-form tests: each
// sets its members away from their defaults where that shows the member's form, and holds fixed
// identifiers, so its file text never changes from run to run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "fixtures.h"

namespace cad::test {

inline FeatureId fid(std::uint8_t n) { return id_n<FeatureId>(n, 0xf0); }
inline SketchId sid(std::uint8_t n) { return id_n<SketchId>(n, 0x5c); }
inline BodyId bid(std::uint8_t n) { return id_n<BodyId>(n, 0xb0); }

// A face reference with a normal, or an edge reference without one.
inline GeometryRef face_ref(std::uint8_t owner, double x) {
    GeometryRef ref;
    ref.owning_feature = fid(owner);
    ref.kind = TopoKind::Face;
    ref.hint.point = {x, 2.5, -1};
    ref.hint.direction = Vec3{0, 0, 1};
    ref.hint.measure = 400;
    ref.hint.index_at_creation = 3;
    return ref;
}
inline GeometryRef edge_ref(std::uint8_t owner, double x) {
    GeometryRef ref;
    ref.owning_feature = fid(owner);
    ref.kind = TopoKind::Edge;
    ref.hint.point = {x, 0, 10};
    ref.hint.measure = 20;
    ref.hint.index_at_creation = 7;
    return ref;
}

inline PlaneRef standard_plane(RefPlane p) { return PlaneRef(plane_ref::Reference{p}); }

// Built in feature_samples.cpp: constructing every kind inline costs each test unit that uses
// them seconds of compile.
std::vector<FeatureDef> feature_samples();

}  // namespace cad::test
