#pragma once
// A pair of sketch entity ids carried through two id maps, for the tests of the relation filters.

#include <map>
#include <optional>
#include <utility>

#include "cad_core/ids.h"

namespace cad::sketch::test {

// (first[x], second[y]) for the pair (x, y); none unless x is a key of the first map and y one of
// the second.
inline std::optional<std::pair<SketchEntityId, SketchEntityId>> map_id_pair(
    const std::map<SketchEntityId, SketchEntityId>& first, const std::map<SketchEntityId, SketchEntityId>& second,
    const std::pair<SketchEntityId, SketchEntityId>& ids) {
    auto a = first.find(ids.first);
    auto b = second.find(ids.second);
    if (a == first.end() || b == second.end()) return std::nullopt;
    return std::make_pair(a->second, b->second);
}

}  // namespace cad::sketch::test
