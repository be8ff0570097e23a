#pragma once
// Persistent references to a face, edge or vertex of a feature's result. A document never
// stores a bare topology index, because indices change whenever an earlier feature changes: it
// stores the owning feature, the kind of element and a geometric hint of the element as it was
// when the reference was made.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/vec.h"

namespace cad {

enum class TopoKind : std::uint8_t { Face, Edge, Vertex };

inline constexpr std::array<std::string_view, 3> kTopoKindNames{"Face", "Edge", "Vertex"};

// The variant names as files hold them.
inline constexpr std::string_view topo_kind_name(TopoKind kind) {
    return kTopoKindNames[static_cast<std::size_t>(kind)];
}
inline constexpr std::optional<TopoKind> parse_topo_kind(std::string_view name) {
    for (std::size_t i = 0; i < kTopoKindNames.size(); ++i) {
        if (kTopoKindNames[i] == name) return static_cast<TopoKind>(i);
    }
    return std::nullopt;
}

struct TopoHint {
    // A face's centroid, an edge's midpoint or the vertex itself, in model millimetres.
    Vec3 point{};
    // A face's normal; edges and vertices have none.
    std::optional<Vec3> direction{};
    // A face's area or an edge's length; 0 for a vertex.
    double measure = 0;
    // The element's index when the reference was made; breaks ties only.
    std::uint32_t index_at_creation = 0;

    // Ordinary float equality: a NaN never matches, an absent direction only an absent one.
    friend bool operator==(const TopoHint&, const TopoHint&) = default;
};

struct GeometryRef {
    FeatureId owning_feature;
    TopoKind kind = TopoKind::Face;
    TopoHint hint{};

    friend bool operator==(const GeometryRef&, const GeometryRef&) = default;
};

}  // namespace cad
