/*
 * Builds bounding-box trees over mesh triangles and hands them out from a cache. The builder boxes
 * the usable triangles, then halves the set at a median until the groups are small, using an
 * explicit stack instead of recursion. The two lookups share one mutex-guarded map from mesh
 * address to a shared future, so concurrent requests for a mesh wait on a single build, which runs
 * on its own thread. One lookup polls that future and answers null until it is ready; the other
 * blocks on it.
 */
#include "viewport/pick_index.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>

#include <pthread.h>
#include <unordered_map>

namespace cad {

namespace {

constexpr std::uint32_t kLeafSize = 8;

std::size_t g_threshold = 4096;

// The map key is a bare address, so the weak pointer is what proves that the entry still belongs
// to the mesh asked for. The entry itself does not keep the mesh alive.
struct Cached {
    std::weak_ptr<const BodyMesh> mesh;
    std::shared_future<std::shared_ptr<const TriangleIndex>> index;
};

std::mutex g_mutex;
std::unordered_map<const BodyMesh*, Cached> g_cache;

struct Prim {
    std::array<double, 3> lo, hi, centre;
    std::uint32_t triangle;
};

void grow(std::array<double, 3>& lo, std::array<double, 3>& hi, const std::array<double, 3>& plo,
          const std::array<double, 3>& phi) {
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], plo[a]);
        hi[a] = std::max(hi[a], phi[a]);
    }
}

}  // namespace

std::size_t triangle_index_threshold() { return g_threshold; }
void set_triangle_index_threshold(std::size_t triangles) { g_threshold = triangles; }

TriangleIndex build_triangle_index(const BodyMesh& mesh) {
    TriangleIndex index;
    const std::size_t count = mesh.positions.size();
    const std::size_t triangles = mesh.indices.size() / 3;
    std::vector<Prim> prims;
    prims.reserve(triangles);
    const double inf = std::numeric_limits<double>::infinity();
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* idx = &mesh.indices[3 * t];
        // A skipped triangle leaves no gap to fill: the others keep their own number t, so `order`
        // can be shorter than the mesh's triangle list.
        if (idx[0] >= count || idx[1] >= count || idx[2] >= count) continue;
        Prim p{{inf, inf, inf}, {-inf, -inf, -inf}, {}, static_cast<std::uint32_t>(t)};
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            const Vec3f& v = mesh.positions[idx[k]];
            for (int a = 0; a < 3; ++a) {
                finite &= std::isfinite(v[a]);
                p.lo[a] = std::min(p.lo[a], double(v[a]));
                p.hi[a] = std::max(p.hi[a], double(v[a]));
            }
        }
        if (!finite) continue;  // a NaN or infinite corner never gives a hit
        // Pad by a relative margin far above the rounding of the exact test.
        for (int a = 0; a < 3; ++a) {
            // Extents of 10 to 20 pad by 1e-6 * (10 + 20 + 10) + 1e-9, about 0.00004. The last
            // term gives thickness even to a flat box lying at zero.
            const double pad = 1e-6 * (std::abs(p.lo[a]) + std::abs(p.hi[a]) + (p.hi[a] - p.lo[a])) + 1e-9;
            p.lo[a] -= pad;
            p.hi[a] += pad;
            p.centre[a] = (p.lo[a] + p.hi[a]) / 2;
        }
        prims.push_back(p);
    }
    if (prims.empty()) return index;

    struct Task {
        std::uint32_t node, begin, end;
    };
    index.nodes.push_back({});
    std::vector<Task> stack{{0, 0, static_cast<std::uint32_t>(prims.size())}};
    while (!stack.empty()) {
        Task task = stack.back();
        stack.pop_back();
        std::array<double, 3> lo{inf, inf, inf}, hi{-inf, -inf, -inf}, clo = lo, chi = hi;
        for (std::uint32_t i = task.begin; i < task.end; ++i) {
            grow(lo, hi, prims[i].lo, prims[i].hi);
            grow(clo, chi, prims[i].centre, prims[i].centre);
        }
        // Nodes are reached by number and not through a kept reference, because the push_back
        // calls below can move the whole vector.
        index.nodes[task.node].lo = lo;
        index.nodes[task.node].hi = hi;
        const std::uint32_t n = task.end - task.begin;
        int axis = 0;
        for (int a = 1; a < 3; ++a) {
            if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
        }
        // When all centres coincide no axis can separate them, so the group becomes a leaf even if
        // it is larger than kLeafSize.
        if (n <= kLeafSize || !(chi[axis] > clo[axis])) {
            index.nodes[task.node].first = static_cast<std::uint32_t>(index.order.size());
            index.nodes[task.node].count = n;
            for (std::uint32_t i = task.begin; i < task.end; ++i) index.order.push_back(prims[i].triangle);
            continue;
        }
        // Nine triangles split into 4 and 5. A split needs more than kLeafSize of them, so neither
        // half is empty.
        const std::uint32_t mid = task.begin + n / 2;
        std::nth_element(prims.begin() + task.begin, prims.begin() + mid, prims.begin() + task.end,
                         [axis](const Prim& a, const Prim& b) { return a.centre[axis] < b.centre[axis]; });
        const auto left = static_cast<std::uint32_t>(index.nodes.size());
        index.nodes.push_back({});
        index.nodes.push_back({});
        index.nodes[task.node].first = left;
        index.nodes[task.node].count = 0;
        stack.push_back({left, task.begin, mid});
        stack.push_back({left + 1, mid, task.end});
    }
    return index;
}

namespace {

std::shared_future<std::shared_ptr<const TriangleIndex>> index_future(const std::shared_ptr<const BodyMesh>& mesh) {
    std::lock_guard lock(g_mutex);
    auto it = g_cache.find(mesh.get());
    // Neither owner ordering before the other means the same control block. A new mesh placed at a
    // dead one's address fails this and gets its own build.
    if (it != g_cache.end() && !it->second.mesh.owner_before(mesh) && !mesh.owner_before(it->second.mesh)) {
        return it->second.index;
    }
    // Forget the indexes of meshes that are gone before adding one.
    std::erase_if(g_cache, [](const auto& kv) { return kv.second.mesh.expired(); });
    // The async policy matters: a deferred task would never report ready to the polling lookup.
    // The lambda's copy of the pointer keeps the mesh alive while it is read.
    std::shared_future<std::shared_ptr<const TriangleIndex>> future =
        std::async(std::launch::async, [mesh] {
            pthread_setname_np(pthread_self(), "pick-index");
            return std::shared_ptr<const TriangleIndex>(std::make_shared<TriangleIndex>(build_triangle_index(*mesh)));
        }).share();
    g_cache.insert_or_assign(mesh.get(), Cached{mesh, future});
    return future;
}

}  // namespace

std::shared_ptr<const TriangleIndex> triangle_index_for(const std::shared_ptr<const BodyMesh>& mesh) {
    // The division counts whole triangles: with a threshold of 4096, 12288 indices qualify and
    // 12287 do not.
    if (!mesh || mesh->indices.size() / 3 < g_threshold) return nullptr;
    auto future = index_future(mesh);
    if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    return future.get();
}

std::shared_ptr<const TriangleIndex> wait_for_triangle_index(const std::shared_ptr<const BodyMesh>& mesh) {
    if (!mesh || mesh->indices.size() / 3 < g_threshold) return nullptr;
    return index_future(mesh).get();
}

}  // namespace cad
