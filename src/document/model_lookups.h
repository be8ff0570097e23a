#pragma once
// Small lookups the panels and commands run over model collections: the plane frame of each loft
// profile's sketch (to tell when two profiles lie in one plane), the placements of a nested
// drawing source's bodies, fresh body ids for moved components, the stale entries of a mesh
// cache, the test for non-finite mesh vertices and the first id a Redo brought back. Pure functions of their inputs;
// any thread.

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/mat4.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "sketch/sketch.h"

namespace cad {

// ---- plane frames of loft profiles ------------------------------------------------------------

// The placement of a profile sketch's plane in model space; the other fields mean nothing when
// `valid` is false.
struct PlaneFrame {
    bool valid = false;
    Vec3 origin{0, 0, 0};
    Vec3 x_direction{1, 0, 0};
    Vec3 y_direction{0, 1, 0};
    friend bool operator==(const PlaneFrame&, const PlaneFrame&) = default;
};

// Offsets a chain may stack on a standard plane before its frame is given up.
inline constexpr std::size_t kLoftFrameMaxOffsets = 63;

// The frame of one sketch plane: a standard plane, possibly under a chain of offsets. Faces,
// datums and constructed planes give no frame (their place needs a rebuild), nor does a chain
// with a non-finite distance or more than `kLoftFrameMaxOffsets` offsets.
PlaneFrame sketch_plane_frame(const PlaneRef& plane);
// One frame per profile, in list order.
std::vector<PlaneFrame> loft_profile_frames(std::span<const SketchNode* const> profiles);

// ---- bodies of a nested drawing source ---------------------------------------------------------

struct BodyPlacement {
    std::uint64_t shape = 0;
    Matrix4 transform;
    friend bool operator==(const BodyPlacement&, const BodyPlacement&) = default;
};

// Appends the body once per placement of the nested source, in placement order, with the
// placement applied after the body's own transform. Any body of a shape and a transform will do.
template <class Body>
void place_nested_bodies(std::span<const Matrix4> placements, const Body& body, std::vector<Body>& out) {
    for (const Matrix4& m : placements) out.push_back({body.shape, multiply_transforms(m, body.transform)});
}

// ---- moved components ---------------------------------------------------------------------------

struct MovedComponent {
    ComponentId component;
    Matrix4 transform;
};

// For each moved component as many fresh ids as it has cached bodies (none without an entry); a
// later record of the same component replaces an earlier one.
template <class CachedBody>
std::unordered_map<ComponentId, std::vector<UuidBytes>> fresh_body_ids_for_moved_components(
    std::span<const MovedComponent> moved,
    const std::unordered_map<ComponentId, std::vector<CachedBody>>& cached_bodies) {
    std::unordered_map<ComponentId, std::vector<UuidBytes>> fresh;
    for (const MovedComponent& m : moved) {
        const auto it = cached_bodies.find(m.component);
        const std::size_t n = it == cached_bodies.end() ? 0 : it->second.size();
        std::vector<UuidBytes> ids;
        ids.reserve(n);
        for (std::size_t i = 0; i < n; ++i) ids.push_back(BodyId::new_id().bytes());
        fresh.insert_or_assign(m.component, std::move(ids));
    }
    return fresh;
}

// ---- caches and meshes ---------------------------------------------------------------------------

// The keys of the cache's entries that the current set no longer holds, in the map's own order.
template <class Key, class Entry, class Hash, class Eq, class SetHash, class SetEq>
std::vector<Key> stale_cache_entries(const std::unordered_map<Key, Entry, Hash, Eq>& cache,
                                     const std::unordered_set<Key, SetHash, SetEq>& current) {
    std::vector<Key> stale;
    for (const auto& [key, entry] : cache)
        if (!current.contains(key)) stale.push_back(key);
    return stale;
}

// The first id of `ids` that `before` does not hold.
template <class Id>
std::optional<Id> first_new_id(std::span<const Id> ids, std::span<const Id> before) {
    for (const Id& id : ids) {
        bool known = false;
        for (const Id& b : before)
            if (b == id) {
                known = true;
                break;
            }
        if (!known) return id;
    }
    return std::nullopt;
}

}  // namespace cad
