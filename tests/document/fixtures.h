#pragma once
// Small builders shared by the document tests.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "document/feature_refs.h"
#include "geometry/reference.h"
#include "support/fixed_ids.h"

namespace cad::test {

// An id whose last byte is `n` (and whose first byte is `first`), so tests can name and order ids.
template <class Id>
Id id_n(std::uint8_t n, std::uint8_t first = 0x10) {
    return fixed_id<Id>(first, n);
}

inline GeometryRef ref_of(FeatureId owner, TopoKind kind = TopoKind::Edge, double x = 0) {
    GeometryRef ref;
    ref.owning_feature = owner;
    ref.kind = kind;
    ref.hint.point = {x, 0, 0};
    return ref;
}

// `levels` Offset planes stacked on `leaf`, so the leaf sits at nesting level `levels`.
inline PlaneRef offset_chain(std::size_t levels, PlaneRef leaf) {
    PlaneRef plane = std::move(leaf);
    for (std::size_t i = 0; i < levels; ++i) plane = plane_ref::Offset{Box<PlaneRef>(std::move(plane)), 1.0};
    return plane;
}

// One default definition of every kind, in kind order.
inline std::vector<FeatureDef> every_kind() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::vector<FeatureDef>{FeatureDef(std::in_place_index<I>)...};
    }
    (std::make_index_sequence<kFeatureKindCount>{});
}

// A definition of kind K after `edit` has set some of its fields.
template <class K, class Edit>
K with(Edit edit) {
    K k{};
    edit(k);
    return k;
}

inline PlaneRef datum_plane(FeatureId id) { return plane_ref::Datum{id}; }

}  // namespace cad::test
