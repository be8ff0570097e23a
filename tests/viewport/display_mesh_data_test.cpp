// A mesh's vertex lists and silhouette layout made ahead of its first frame: built on threads of
// their own they equal the lists built one after the other, and the renderer's cache hands them
// over once, only for the very mesh they were made from.
#include "viewport/display_mesh_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "scene_fixtures.h"

namespace cad {
namespace {

using test::prism_side_mesh;

template <class T>
bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A curved side with silhouette candidates and one sharp edge round its foot.
std::shared_ptr<BodyMesh> curved_mesh_with_edge() {
    auto mesh = prism_side_mesh(48, 2.0f, 0.0f, 3.0f);
    EdgePolyline foot;
    for (std::size_t k = 0; k < mesh->positions.size(); k += 2) foot.points.push_back(mesh->positions[k]);
    foot.points.push_back(mesh->positions[0]);
    mesh->edges.push_back(foot);
    return mesh;
}

TEST(DisplayMeshData, EqualsTheListsBuiltOneAfterTheOther) {
    const auto mesh = curved_mesh_with_edge();
    const DisplayMeshData data = build_display_mesh_data(*mesh);
    const FaceVertices faces = build_indexed_face_vertices(*mesh);
    const EdgeVertices edges = build_indexed_edge_vertices(*mesh);
    const SilhouetteLayout layout = silhouette_layout(build_silhouette_data(*mesh));

    EXPECT_TRUE(same_bytes(data.faces.vertices, faces.vertices));
    EXPECT_EQ(data.faces.indices, faces.indices);
    EXPECT_TRUE(same_bytes(data.edges.vertices, edges.vertices));
    EXPECT_EQ(data.edges.indices, edges.indices);
    ASSERT_FALSE(layout.candidates.empty());
    EXPECT_EQ(data.silhouette.points, layout.points);
    EXPECT_EQ(data.silhouette.candidates, layout.candidates);
    EXPECT_EQ(data.silhouette.adjacency, layout.adjacency);
    EXPECT_TRUE(same_bytes(data.silhouette.clusters, layout.clusters));
}

TEST(DisplayMeshData, HandedOverOnceAndOnlyForTheMeshItWasMadeFrom) {
    std::shared_ptr<const BodyMesh> mesh = curved_mesh_with_edge();
    const std::shared_ptr<const BodyMesh> twin = std::make_shared<const BodyMesh>(*mesh);
    EXPECT_FALSE(take_prepared_display_mesh(mesh));

    prepare_display_mesh(mesh);
    EXPECT_FALSE(take_prepared_display_mesh(twin)) << "an equal mesh is another mesh";
    const auto taken = take_prepared_display_mesh(mesh);
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->silhouette.candidates.empty());
    EXPECT_FALSE(take_prepared_display_mesh(mesh)) << "taken once";

    // A mesh made after the prepared one is gone, most often at the freed one's address, finds
    // nothing of it.
    prepare_display_mesh(mesh);
    mesh.reset();
    const std::shared_ptr<const BodyMesh> next = curved_mesh_with_edge();
    EXPECT_FALSE(take_prepared_display_mesh(next));
    prepare_display_mesh(nullptr);
    EXPECT_FALSE(take_prepared_display_mesh(nullptr));
}

}  // namespace
}  // namespace cad
