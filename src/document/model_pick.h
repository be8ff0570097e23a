#pragma once
// One picked item of a part as the model's rules read it, without the interface's selection list:
// a face, edge or vertex of a feature's rebuilt result, a sketch entity, or a standard plane.
// Plain values; any thread.

#include <cstdint>

#include "cad_core/ids.h"

namespace cad {

// Face, Edge, Vertex: `id` the feature whose result holds the element and `index` the element;
// SketchEntity: `id` the sketch and `entity` the entity; ReferencePlane: `plane`, a RefPlane's
// value. Other picks (bodies, sketches, features) are Other.
struct ModelPick {
    enum class Kind : std::uint8_t { Face, Edge, Vertex, SketchEntity, ReferencePlane, Other };
    Kind kind = Kind::Other;
    UuidBytes id{};
    UuidBytes entity{};
    std::uint32_t index = 0;
    std::uint8_t plane = 0;
};

}  // namespace cad
