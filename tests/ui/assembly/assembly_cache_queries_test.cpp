// What the view, the mate solve, exports and drawings read from the assembly's model cache:
// - one property map per part file however many configurations use it, none for a
//   sub-assembly; file modification times;
// - the faces highlighted for a mate's picked entities, by the open editor's mate kind or by a
//   face's preferred entity with the editor closed;
// - a sub-assembly's own components and mates for the solve; the mesh an export writes for a
//   body.
#include <gtest/gtest.h>

#include "assembly/assembly_patterns.h"
#include "assembly/component_models.h"
#include "assembly_test_state.h"
#include "document/assembly_doc.h"
#include "document/configurations.h"
#include "features/evaluator.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Three components from two files give three cached models but one property map. The models are
// the bracket as Short, the bracket in its default configuration, and the sub-assembly.
TEST(AssemblyCacheQueries, OnePropertyMapPerPartFileAndNoneForSubAssemblies) {
    cad::test::TempDir dir;
    WorkerServices services;
    services.kernel = new_occt_kernel();
    // This aliasing shared_ptr is built on an empty one, so it points at the evaluator without
    // owning it and never deletes it. The evaluator must therefore outlive the state.
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    AppState state = new_app_state(std::move(services), (dir.path() / "appdata").string());

    Document part = new_part_document("Bracket");
    cad::test::add_block(part, {0, 0}, {10, 10}, 5);
    part.custom_properties["PartNo"] = "B-7";
    ASSERT_TRUE(new_configuration(part, "Short").has_value());
    // Both files must be on disk before the refresh, and the configuration must be in the part
    // before it is saved, because the components refer to the part by path only.
    ASSERT_TRUE(save_part_file(part, dir / "bracket.cadpart").has_value());
    AssemblyDoc sub = new_assembly_document("Sub");
    new_component_instance(sub, "B", RelativePath{"bracket.cadpart"});
    ASSERT_TRUE(save_assembly_file(sub, dir / "sub.cadasm").has_value());

    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId configured = new_component_instance(assembly, "B1", RelativePath{"bracket.cadpart"});
    // Only B1 uses Short. B2 stays on the default, so one file has to be loaded in two
    // configurations.
    find_component(assembly, configured)->configuration = "Short";
    new_component_instance(assembly, "B2", RelativePath{"bracket.cadpart"});
    new_component_instance(assembly, "S", RelativePath{"sub.cadasm"});
    state.active_session().editor_mode = EditorMode::Assembly;
    state.active_session().assembly() = std::move(assembly);
    // The components hold relative paths. Placing the assembly in the same folder as the saved
    // files lets those paths lead to them.
    state.active_session().file_path = dir / "top.cadasm";
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 3u);

    const auto properties = collect_assembly_part_properties(state.active_session());
    // Fatal on failure, because the lines below dereference begin().
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties.begin()->first, dir / "bracket.cadpart");
    EXPECT_EQ(properties.begin()->second.at("PartNo"), "B-7");
    // The test never sets Title; the value matches the name given to new_part_document.
    EXPECT_EQ(properties.begin()->second.at("Title"), "Bracket");
}

// The state is built from the folder's path, so dir has to be declared before it. Destruction runs
// in reverse, so the state goes before its folder.
class CacheQueriesTest : public ::testing::Test {
protected:
    cad::test::TempDir dir;
    AppState state = test::assembly_test_state(dir.path());

    void show(AssemblyDoc assembly) { test::show_assembly(state, std::move(assembly), dir / "top.cadasm"); }

    // Call this before show(), whose refresh loads the part. A failed ASSERT here leaves only this
    // helper, and the calling test carries on.
    void save_block() {
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 20}, 10);
        ASSERT_TRUE(save_part_file(part, dir / "block.cadpart").has_value());
    }

    // The component's body topology and the index of its face with normal +z.
    std::pair<const TopologyDescription*, std::uint32_t> top_face(const ComponentId& id) {
        const ComponentMesh& mesh = assembly_tab_state(state.active_session()).component_meshes.at(id).at(0);
        // Taking the first cache entry is right only while a single model is cached, as when every
        // component uses block.cadpart in one configuration. The returned topology pointer looks
        // into that entry and must not be used after it is dropped.
        const ComponentModel& model = assembly_tab_state(state.active_session()).component_model_cache.begin()->second;
        // The outcomes are keyed by feature, and the mesh's body id is converted to serve as that
        // key.
        const TopologyDescription* topology = model.shapes.rebuild.outcomes.at(FeatureId(mesh.body)).topology.get();
        // The block's face normals have a z of 1, 0 or -1, so 0.5 separates the top from the rest.
        // With no such face the index ends at faces.size(), which callers must rule out before
        // using it.
        std::uint32_t top = 0;
        while (top < topology->faces.size() && topology->faces[top].normal[2] < 0.5) ++top;
        return {topology, top};
    }
};

TEST_F(CacheQueriesTest, HighlightedFacesFollowThePicksAndTheMateKind) {
    save_block();
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = new_component_instance(assembly, "A", RelativePath{"block.cadpart"});
    const ComponentId b = new_component_instance(assembly, "B", RelativePath{"block.cadpart"});
    show(std::move(assembly));
    const ComponentId pick = assembly_tab_state(state.active_session()).component_meshes.at(a).at(0).pick_id;
    const auto [topology, top] = top_face(a);
    ASSERT_LT(top, topology->faces.size());
    const std::optional<FaceMateEntity> entity = mate_entity_at_face(state.active_session(), pick, top);
    ASSERT_TRUE(entity);
    // A side is a component paired with an entity, so the same plane on B is a different side.
    const MateSide top_of_a{a, EntityRef{entity->kind, entity->key}};

    // Editor closed: the view's picks decide, and only on their own component.
    EXPECT_TRUE(mate_highlight_faces(state.active_session(), pick).empty()) << "nothing picked";
    assembly_tab_state(state.active_session()).mate_entity_picks = {top_of_a};
    EXPECT_EQ(mate_highlight_faces(state.active_session(), pick), (std::vector<std::uint32_t>{top}));
    // B shows the same block and has the same top face, yet it stays dark because the pick names
    // A.
    EXPECT_TRUE(mate_highlight_faces(state.active_session(),
                                     assembly_tab_state(state.active_session()).component_meshes.at(b).at(0).pick_id)
                    .empty());
    EXPECT_TRUE(mate_highlight_faces(state.active_session(), ComponentId::new_id()).empty()) << "an unknown pick id";
    // With the picks gone, whatever lights up below can come only from the editor's sides.
    assembly_tab_state(state.active_session()).mate_entity_picks.clear();

    // Editor open: its sides are wanted and the kind says which entity a face stands for.
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    assembly_tab_state(state.active_session()).mate_editor.component_a = a;
    assembly_tab_state(state.active_session()).mate_editor.entity_a = top_of_a.second;
    struct Case {
        MateKind kind;
        bool highlighted;
    };
    // The wanted entity stays A's top plane throughout; only the kind changes. Kinds marked true
    // take a flat face as its plane, so exactly one face lights up. For the others the plane
    // matches no face.
    const Case cases[] = {
        {mate_kind::Coincident{}, true}, {mate_kind::Distance{5}, true},   {mate_kind::Parallel{}, true},
        {mate_kind::Tangent{}, true},    {mate_kind::Concentric{}, false}, {mate_kind::Width{}, false},
        {mate_kind::Symmetric{}, false}, {mate_kind::Slot{}, false},       {mate_kind::Lock{}, false},
        {mate_kind::Hinge{}, false},
    };
    for (const Case& c : cases) {
        assembly_tab_state(state.active_session()).mate_editor.kind = c.kind;
        EXPECT_EQ(mate_highlight_faces(state.active_session(), pick).size(), c.highlighted ? 1u : 0u)
            << mate_kind_name(c.kind);
    }
    // The loop ends on Hinge, which matches no face here. Going back to Coincident makes the index
    // the only reason for the refusal below.
    assembly_tab_state(state.active_session()).mate_editor.kind = mate_kind::Coincident{};
    EXPECT_FALSE(face_matches_wanted_entity(state.active_session(), pick, std::span<const MateSide>(&top_of_a, 1), true,
                                            static_cast<std::uint32_t>(topology->faces.size())))
        << "a face past the end";
}

TEST_F(CacheQueriesTest, SubAssembliesFeedTheSolve) {
    save_block();
    AssemblyDoc sub = new_assembly_document("Sub");
    const ComponentId inner = new_component_instance(sub, "Inner", RelativePath{"block.cadpart"});
    // A non-zero offset shows that the saved placement is carried over, since a default one would
    // read as zero.
    find_component(sub, inner)->transform.translation = {0, 0, 30};
    // Both sides name the same plane of the same component. The mate only has to reach the solver
    // input unchanged; nothing is solved in this test.
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Inner1";
    mate.kind = mate_kind::Coincident{};
    mate.a = {inner, EntityRef{MateEntityKind::Plane, "origin:top"}};
    mate.b = {inner, EntityRef{MateEntityKind::Plane, "origin:top"}};
    sub.mates.push_back(mate);
    ASSERT_TRUE(save_assembly_file(sub, dir / "sub.cadasm").has_value());

    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId part = new_component_instance(assembly, "P", RelativePath{"block.cadpart"});
    const ComponentId nested = new_component_instance(assembly, "S", RelativePath{"sub.cadasm"});
    show(std::move(assembly));

    const auto input = subassembly_solver_input(loaded_components(state.active_session()),
                                                *find_component(state.active_session().assembly(), nested));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->component, nested);
    ASSERT_EQ(input->parts.size(), 1u);
    EXPECT_EQ(input->parts[0].id, inner);
    EXPECT_EQ(input->parts[0].placement.translation, (Vec3{0, 0, 30}));
    EXPECT_FALSE(input->parts[0].entities.empty()) << "the block's entities";
    // The sub-assembly was shown from its saved file, so this also covers the mate's trip through
    // that file.
    EXPECT_EQ(input->mates, sub.mates);
    EXPECT_FALSE(subassembly_solver_input(loaded_components(state.active_session()),
                                          *find_component(state.active_session().assembly(), part)))
        << "a part";
}

// Each step adds a source that takes precedence over those already there, and nothing is removed.
// The order, strongest first, is body cache, feature cache, the rebuild's mesh by body, then its
// mesh by feature.
TEST_F(CacheQueriesTest, ExportMeshes) {
    // The indices are all zero because only their number matters: mesh_of(2) has 6 indices,
    // mesh_of(0) none. Different counts also keep the sources distinct.
    const auto mesh_of = [](std::size_t triangles) {
        BodyMesh mesh;
        mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.indices.assign(triangles * 3, 0);
        return mesh;
    };
    const UuidBytes key = BodyId::new_id().bytes();
    const FeatureId owner = FeatureId::new_id();
    // The lookups go by key, the first member. The 7 comes back as the first half of the result
    // whether or not a mesh is found.
    const ExportableBody entry{key, BodyId::new_id(), 7};
    EXPECT_EQ(export_mesh_for_body(state.active_session(), entry),
              (std::pair<std::size_t, const BodyMesh*>{7, nullptr}))
        << "no owning feature";
    // The owner entry links the body to its feature; without it the meshes stored by feature
    // cannot be reached from the body's key.
    state.active_session().rebuild_result().body_owners.emplace(key, owner);
    state.active_session().rebuild_result().meshes_by_feature.emplace(owner, mesh_of(2));
    EXPECT_EQ(export_mesh_for_body(state.active_session(), entry).second,
              &state.active_session().rebuild_result().meshes_by_feature.at(owner));
    state.active_session().rebuild_result().meshes_by_body.emplace(key, mesh_of(1));
    EXPECT_EQ(export_mesh_for_body(state.active_session(), entry).second,
              &state.active_session().rebuild_result().meshes_by_body.at(key));
    auto shared = std::make_shared<const BodyMesh>(mesh_of(3));
    state.active_session().feature_mesh_cache().emplace(owner, shared);
    // Comparing addresses proves that the cached mesh itself is returned, not an equal copy.
    EXPECT_EQ(export_mesh_for_body(state.active_session(), entry).second, shared.get());
    // The first mesh found decides, even when it is too small to export.
    state.active_session().body_mesh_cache().emplace(key, std::make_shared<const BodyMesh>(mesh_of(0)));
    // The empty mesh in the body cache ends the search with null, although the feature cache still
    // holds one with 3 triangles.
    EXPECT_EQ(export_mesh_for_body(state.active_session(), entry),
              (std::pair<std::size_t, const BodyMesh*>{7, nullptr}));
}

}  // namespace
}  // namespace cad::ui
