/*
 * Builds a mesh's display lists on several threads and parks them in a process-wide map until they
 * are taken. The map is keyed by mesh address and touched only under g_prepared_mutex; the weak
 * pointer beside each entry proves the address still means the same mesh.
 */
#include "viewport/display_mesh_data.h"

#include <pthread.h>

#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace cad {

namespace {

struct PreparedEntry {
    std::weak_ptr<const BodyMesh> mesh;
    DisplayMeshData data;
};

std::mutex g_prepared_mutex;
std::unordered_map<const BodyMesh*, PreparedEntry> g_prepared;

// Compares ownership rather than addresses, which also works once the held mesh has expired.
bool same_owner(const std::weak_ptr<const BodyMesh>& held, const std::shared_ptr<const BodyMesh>& mesh) {
    return !held.owner_before(mesh) && !mesh.owner_before(held);
}

}  // namespace

DisplayMeshData build_display_mesh_data(const BodyMesh& mesh) {
    DisplayMeshData out;
    {
        // Each thread writes only its own member of `out`. Both join at the closing brace, so
        // `out` must be declared outside the block and is complete before the return.
        std::jthread silhouette([&] {
            pthread_setname_np(pthread_self(), "mesh-silhouette");
            out.silhouette = silhouette_layout(build_silhouette_data(mesh));
        });
        std::jthread edges([&] {
            pthread_setname_np(pthread_self(), "mesh-edges");
            out.edges = build_indexed_edge_vertices(mesh);
        });
        out.faces = build_indexed_face_vertices(mesh);
    }
    return out;
}

void prepare_display_mesh(const std::shared_ptr<const BodyMesh>& mesh) {
    if (!mesh) return;
    // Built before locking, so slow meshing never blocks a thread that is taking data.
    DisplayMeshData data = build_display_mesh_data(*mesh);
    std::lock_guard lock(g_prepared_mutex);
    std::erase_if(g_prepared, [](const auto& kv) { return kv.second.mesh.expired(); });
    g_prepared.insert_or_assign(mesh.get(), PreparedEntry{mesh, std::move(data)});
}

std::optional<DisplayMeshData> take_prepared_display_mesh(const std::shared_ptr<const BodyMesh>& mesh) {
    if (!mesh) return std::nullopt;
    std::lock_guard lock(g_prepared_mutex);
    // What was made for meshes dropped undrawn (a result that came too late) goes here too.
    std::erase_if(g_prepared, [](const auto& kv) { return kv.second.mesh.expired(); });
    auto it = g_prepared.find(mesh.get());
    if (it == g_prepared.end()) return std::nullopt;
    std::optional<DisplayMeshData> out;
    if (same_owner(it->second.mesh, mesh)) out = std::move(it->second.data);
    g_prepared.erase(it);
    return out;
}

}  // namespace cad
