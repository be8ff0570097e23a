#pragma once
// The model references a sketch stores whole: the model edge a projected entity comes from and
// the model vertex a linked point stands for. The sketch only stores, copies and drops them
// (and compares a vertex link's owning feature), so it needs their values, not their logic.
//
// The geometry layer owns these types. Until its headers exist, the plain value forms are
// defined here with the same names and members, so that sketches and documents can hold them.

#if __has_include("geometry/reference.h") && __has_include("geometry/vertex_ref.h")
#include "geometry/reference.h"
#include "geometry/vertex_ref.h"
#else

#include <cstdint>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"

namespace cad {

enum class TopoKind : std::uint8_t { Face, Edge, Vertex };

struct TopoHint {
    Vec3 point{};
    std::optional<Vec3> direction;
    double measure = 0.0;
    std::uint32_t index_at_creation = 0;
    friend bool operator==(const TopoHint&, const TopoHint&) = default;
};

struct GeometryRef {
    FeatureId owning_feature;
    TopoKind kind = TopoKind::Face;
    TopoHint hint;
    friend bool operator==(const GeometryRef&, const GeometryRef&) = default;
};

// `surface` and `curve` hold the one-byte codes of the kernel's surface and curve kinds.
struct VertexFace {
    std::uint8_t surface = 0;
    std::optional<Vec3> normal;
    friend bool operator==(const VertexFace&, const VertexFace&) = default;
};

struct VertexEdge {
    std::uint8_t curve = 0;
    std::optional<Vec3> direction;
    friend bool operator==(const VertexEdge&, const VertexEdge&) = default;
};

struct VertexRef {
    FeatureId owning_feature;
    Vec3 position{};
    std::uint32_t index_at_creation = 0;
    std::vector<VertexFace> faces;
    std::vector<VertexEdge> edges;
    friend bool operator==(const VertexRef&, const VertexRef&) = default;
};

}  // namespace cad

#endif
