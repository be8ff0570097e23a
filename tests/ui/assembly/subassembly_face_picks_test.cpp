// Faces of sub-assembly components picked for a mate. The inside of a flexible sub-assembly is
// drawn where its mates put it, which is not where its file places it; a face picked there must
// land on the inner part that owns it, so that the new mate is solved against the face where the
// user saw it. A rigid sub-assembly offers the nested keys it published instead.
#include "ui/assembly/subassembly_face_picks.h"
#include "support/top_view_camera.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/view3d/core/pick_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "assembly/assembly_edits.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "mate_test_fixture.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/mate_pickers.h"
#include "ui/assembly/mate_picks.h"
#include "ui/assembly/mate_texts.h"
#include "ui/assembly/mates_list.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using cad::operator-;  // the vector one, beside the view's point arithmetic
using cad::operator+;
using E = MateEntityKind;

// ---- recognising a face from its triangles --------------------------------------------------------

// A closed cylinder of radius 5 along z from z = 0 to z = 10 around (0, 0): its side is face 0
// (normals pointing out), its top cap face 1.
BodyMesh cylinder_mesh() {
    BodyMesh mesh;
    constexpr int n = 12;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const float x = static_cast<float>(5 * std::cos(a));
        const float y = static_cast<float>(5 * std::sin(a));
        const Vec3f normal{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0};
        mesh.positions.push_back({x, y, 0});
        mesh.positions.push_back({x, y, 10});
        mesh.normals.push_back(normal);
        mesh.normals.push_back(normal);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % n;
        for (std::uint32_t v : {2 * i, 2 * j, 2 * j + 1, 2 * i, 2 * j + 1, 2 * i + 1}) mesh.indices.push_back(v);
        mesh.face_ids.push_back(0);
        mesh.face_ids.push_back(0);
    }
    const auto cap = static_cast<std::uint32_t>(mesh.positions.size());
    for (int i = 0; i < n; ++i) {
        mesh.positions.push_back(mesh.positions[static_cast<std::size_t>(2 * i + 1)]);
        mesh.normals.push_back({0, 0, 1});
    }
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
        for (std::uint32_t v : {cap, cap + i, cap + i + 1}) mesh.indices.push_back(v);
        mesh.face_ids.push_back(1);
    }
    return mesh;
}

MateEntityGeometry plane(const std::string& key, const Vec3& origin, const Vec3& normal) {
    MateEntityGeometry e;
    e.kind = E::Plane;
    e.plane = MatePlane{origin, normal};
    e.signature = key;
    return e;
}
MateEntityGeometry axis(const std::string& key, const Vec3& origin, const Vec3& direction) {
    MateEntityGeometry e;
    e.kind = E::Axis;
    e.axis = MateAxis{origin, direction};
    e.signature = key;
    return e;
}
MateEntityGeometry cylinder(const std::string& key, const Vec3& origin, double radius) {
    MateEntityGeometry e;
    e.kind = E::Cylinder;
    e.cylinder = MateCylinder{origin, {0, 0, 1}, radius};
    e.signature = key;
    return e;
}

std::vector<std::string> keys_of(const std::vector<MateEntityGeometry>& entities) {
    std::vector<std::string> keys;
    for (const MateEntityGeometry& e : entities) keys.push_back(e.signature);
    return keys;
}

TEST(MeshFaceEntities, AFaceTakesTheEntitiesItsPointsLieOn) {
    const BodyMesh mesh = cylinder_mesh();
    // The entities stand in a frame moved by (100, 0, 5) from the mesh's.
    const Transform to_offered{{0, 0, 0, 1}, {100, 0, 5}};
    const std::vector<MateEntityGeometry> offered{
        plane("cap", {100, 0, 15}, {0, 0, 1}),
        plane("cap-far", {130, 40, 15}, {0, 0, -1}),  // the same plane, its key point away from the cap
        plane("bottom", {100, 0, 5}, {0, 0, -1}),
        plane("circle-plane:cap", {100, 0, 15}, {0, 0, 1}),  // an edge's plane: not a face's
        axis("axis", {100, 0, 3}, {0, 0, 1}),
        axis("axis-off", {101, 0, 0}, {0, 0, 1}),
        axis("across", {100, 0, 15}, {1, 0, 0}),  // lies in the cap, equally far from its rim points
        cylinder("r5", {100, 0, 0}, 5),
        cylinder("r4", {100, 0, 0}, 4),
    };
    const struct {
        std::uint32_t face;
        std::vector<std::string> keys;
    } cases[] = {
        {0, {"axis", "r5"}},      // the side: its axis and cylinder, in the list's order
        {1, {"cap", "cap-far"}},  // the cap: its planes only, the one centred on it first
        {7, {}},                  // no triangles
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys_of(mesh_face_entities(mesh, c.face, to_offered, offered)), c.keys) << c.face;
    }
    // In the mesh's own frame nothing of the list is where the faces are.
    EXPECT_TRUE(mesh_face_entities(mesh, 0, Transform{}, offered).empty());
    EXPECT_TRUE(mesh_face_entities(mesh, 1, Transform{}, offered).empty());
}

// ---- picks on real sub-assemblies ----------------------------------------------------------------

// A sub-assembly "S" at x = 60 holding a grounded "Peg" and an "Inner" block that its file places
// at z = 30 but whose own mate sets on the peg's top: flexible, S is drawn with the inner block at
// z 10..20; rigid, at z 30..40. Base, Lid and S stand in the top assembly; S is grounded.
class SubassemblyFacePicks : public test::MateFixture {
protected:
    ComponentId sub;
    ComponentId inner;
    ComponentId peg;

    void SetUp() override {
        MateFixture::SetUp();
        if (HasFatalFailure()) return;
        AssemblyDoc inside = new_assembly_document("Sub");
        peg = new_component_instance(inside, "Peg", RelativePath{"block.cadpart"});
        find_component(inside, peg)->fixed = true;
        inner = new_component_instance(inside, "Inner", RelativePath{"block.cadpart"});
        find_component(inside, inner)->transform.translation = {0, 0, 30};
        MateDef seat;
        seat.id = MateId::new_id();
        seat.name = "InnerOnPeg";
        seat.kind = mate_kind::Coincident{};
        seat.a = {peg, top(base)};  // one part file: the base's keys are the blocks' keys
        seat.b = {inner, bottom(base)};
        inside.mates.push_back(seat);
        ASSERT_TRUE(save_assembly_file(inside, dir / "sub.cadasm").has_value());
        sub = new_component_instance(state.active_session().assembly(), "S", RelativePath{"sub.cadasm"});
        ComponentInstance& placed = *find_component(state.active_session().assembly(), sub);
        placed.transform.translation = {60, 0, 0};
        placed.fixed = true;
        mark_assembly_changed(state.active_session());
        refresh_assembly(state);
        ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty());
        set_flexible_subassembly(AssemblyContext{state}, sub, true);
        ASSERT_NEAR(inner_top_height(), 20.0, 1e-6) << "the inner block sits on the peg";
        refresh_assembly(state);  // as the next frame does
        state.active_session().assembly_history() = {};
    }

    void make_rigid() {
        set_flexible_subassembly(AssemblyContext{state}, sub, false);
        ASSERT_TRUE(find_component(state.active_session().assembly(), sub)->flexible_poses.empty());
        refresh_assembly(state);
    }

    // Where the inner block's top face stands in the world, from the stored inside.
    double inner_top_height() {
        const ComponentInstance& s = *find_component(state.active_session().assembly(), sub);
        const auto stored = s.flexible_poses.find(inner);
        const Transform in_sub =
            stored == s.flexible_poses.end() ? Transform{{0, 0, 0, 1}, {0, 0, 30}} : stored->second;
        return transform_point(compose_transforms(s.transform, in_sub), {5, 10, 10})[2];
    }

    // The drawn body of S that shows `owner`'s block.
    const ComponentMesh& mesh_of(const ComponentId& owner) {
        const ComponentModel& model =
            assembly_tab_state(state.active_session())
                .component_model_cache.at(component_model_key(state.active_session().file_path,
                                                              *find_component(state.active_session().assembly(), sub)));
        for (const ComponentMesh& mesh : assembly_tab_state(state.active_session()).component_meshes.at(sub))
            if (model.body_components.at(mesh.body) == owner) return mesh;
        ADD_FAILURE() << "no body drawn for the component";
        return assembly_tab_state(state.active_session()).component_meshes.at(sub).front();
    }

    // The face of the mesh whose triangles face `normal`.
    static std::uint32_t face_facing(const BodyMesh& mesh, const Vec3& normal) {
        for (std::size_t t = 0; t < mesh.face_ids.size(); ++t) {
            Vec3 p[3];
            for (std::size_t k = 0; k < 3; ++k) {
                const Vec3f& v = mesh.positions[mesh.indices[3 * t + k]];
                p[k] = {v[0], v[1], v[2]};
            }
            if (norm(normalized(cross(p[1] - p[0], p[2] - p[0])) - normal) < 1e-6) return mesh.face_ids[t];
        }
        ADD_FAILURE() << "no face facing that way";
        return 0;
    }

    PickTarget inner_face(const Vec3& normal) {
        const ComponentMesh& mesh = mesh_of(inner);
        return {PickTargetKind::Face, face_facing(*mesh.mesh, normal), mesh.pick_id.bytes()};
    }

    // The lid's bottom face, picked on its own body.
    PickTarget lid_bottom_face() {
        const std::vector<ComponentBodyTopology> bodies = component_body_topologies(
            ConstAssemblyContext{state}, *find_component(state.active_session().assembly(), lid));
        EXPECT_EQ(bodies.size(), 1u);
        const TopologyDescription& t = *bodies.at(0).topology;
        for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
            if (t.faces[i].surface == SurfaceKind::Plane && t.faces[i].normal[2] < -0.5)
                return {PickTargetKind::Face, i,
                        assembly_tab_state(state.active_session()).component_meshes.at(lid).at(0).pick_id.bytes()};
        }
        ADD_FAILURE() << "no bottom face";
        return {};
    }

    static void look_at(AppState& app, StandardView view, const Vec3& target) {
        app.active_session().camera = cad::test::orthographic_view(view, target, 100);
    }
};

TEST_F(SubassemblyFacePicks, MakingItFlexibleSolvesItsOwnMatesWhenTheAssemblyHasNone) {
    make_rigid();
    ASSERT_TRUE(state.active_session().assembly().mates.empty());
    state.active_session().assembly_history() = {};
    EXPECT_NEAR(inner_top_height(), 40.0, 1e-6) << "where the file places it";
    set_flexible_subassembly(AssemblyContext{state}, sub, true);
    EXPECT_EQ(state.status_text, "Flexible subassembly enabled");
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_NEAR(inner_top_height(), 20.0, 1e-6) << "its own mate seats it on the peg";
}

TEST_F(SubassemblyFacePicks, AFaceInsideAFlexibleSubassemblyIsPickedOnItsOwnPart) {
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    pick_mate_entity(AssemblyContext{state}, inner_face({0, 0, 1}));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, inner);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a, top(base))
        << "the part's own key, in the part's frame";
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate A: S / Inner · Plane "))
        << state.active_session().viewport_hint;

    // The click that selects a face for a drag onto it names the same side.
    const PickTarget side = inner_face({1, 0, 0});
    const std::optional<FaceMateEntity> at =
        mate_entity_at_face(state.active_session(), ComponentId(side.key), side.index);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, (FaceMateEntity{inner, face(base, {1, 0, 0}, 10).signature, E::Plane}));

    // The picked face is highlighted on the body that draws it, and on no other.
    EXPECT_EQ(mate_highlight_faces(state.active_session(), mesh_of(inner).pick_id),
              std::vector<std::uint32_t>{inner_face({0, 0, 1}).index});
    EXPECT_TRUE(mate_highlight_faces(state.active_session(), mesh_of(peg).pick_id).empty());

    // Entity B on another part of the same sub-assembly is on another component; on the same
    // inner part it is not.
    pick_mate_entity(AssemblyContext{state}, inner_face({0, 0, -1}));
    EXPECT_EQ(state.active_session().viewport_hint, "Mate entity B must belong to another component");
    const ComponentMesh& peg_mesh = mesh_of(peg);
    pick_mate_entity(AssemblyContext{state},
                     {PickTargetKind::Face, face_facing(*peg_mesh.mesh, {1, 0, 0}), peg_mesh.pick_id.bytes()});
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_b, peg)
        << state.active_session().viewport_hint;
}

// An edge or a vertex inside a flexible sub-assembly is the own part's, with the part's own key;
// while the editor waits the view offers that part's corners where the copy is drawn and marks
// the picked edge on it, and the mate puts the lid on the edge where the user saw it.
TEST_F(SubassemblyFacePicks, AnEdgeOrVertexInsideAFlexibleSubassemblyIsPickedOnItsOwnPart) {
    const TopologyDescription& block =
        *component_body_topologies(ConstAssemblyContext{state},
                                   *find_component(state.active_session().assembly(), base))
             .at(0)
             .topology;
    const ComponentMesh& drawn = mesh_of(inner);
    const ComponentInstance& s = *find_component(state.active_session().assembly(), sub);

    // A top edge of the block along its length (z = 10 in the part, drawn at z = 20).
    std::optional<std::uint32_t> top_edge;
    for (std::uint32_t e = 0; e < block.edges.size() && !top_edge; ++e) {
        const std::vector<std::uint32_t>& ends = block.edges[e].vertices;
        if (line_entity_key(block, e) && ends.size() == 2 && std::abs(block.vertices[ends[0]][2] - 10) < 1e-9 &&
            std::abs(block.vertices[ends[1]][2] - 10) < 1e-9)
            top_edge = e;
    }
    ASSERT_TRUE(top_edge);
    // The block's eight corners are offered where the sub-assembly's file places the inner copy
    // (30 up); the view moves the copy onto the peg.
    const std::optional<std::vector<Vec3f>> corners = subassembly_corner_points(state.active_session(), s, drawn);
    ASSERT_TRUE(corners);
    std::vector<std::uint32_t> finite;
    for (std::uint32_t i = 0; i < corners->size(); ++i)
        if (std::isfinite((*corners)[i][0])) finite.push_back(i);
    ASSERT_EQ(finite.size(), 8u);
    const Vec3f& c = (*corners)[finite[0]];
    std::optional<MateEntityGeometry> corner_key;
    for (std::uint32_t v = 0; v < block.vertices.size(); ++v)
        if (norm(block.vertices[v] + Vec3{0, 0, 30} - Vec3{c[0], c[1], c[2]}) < 1e-4)
            corner_key = point_entity_key(block, v);
    ASSERT_TRUE(corner_key);

    const struct {
        PickTargetKind kind;
        std::uint32_t index;
        std::optional<MateEntityGeometry> entity;
    } cases[] = {
        {PickTargetKind::Vertex, finite[0], corner_key},
        {PickTargetKind::Edge, *top_edge, line_entity_key(block, *top_edge)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.kind));
        ASSERT_TRUE(k.entity);
        assembly_tab_state(state.active_session()).mate_editor = {};
        assembly_tab_state(state.active_session()).mate_editor.open = true;
        pick_mate_entity(AssemblyContext{state}, {k.kind, k.index, drawn.pick_id.bytes()});
        EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, inner)
            << state.active_session().viewport_hint;
        EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a,
                  (EntityRef{k.entity->kind, k.entity->signature}));
        EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate A: S / Inner · "))
            << state.active_session().viewport_hint;
    }

    std::vector<SceneInstance> scene = build_assembly_scene(ConstAssemblyContext{state}).instances;
    mark_mate_picks(ConstAssemblyContext{state}, scene);
    const auto shown = std::ranges::find(scene, drawn.pick_id.bytes(), &SceneInstance::key);
    ASSERT_NE(shown, scene.end());
    EXPECT_EQ(shown->edge_highlight, (std::vector<std::uint32_t>{*top_edge, kNoHighlight}));
    ASSERT_TRUE(shown->vertex_points);
    EXPECT_EQ(*shown->vertex_points, *corners) << "the view picks vertices among the same points";
    const Vec3 at = transform_point(shown->placement, Vec3{c[0], c[1], c[2]});
    EXPECT_NEAR(at[2], c[2] - 30 + 10, 1e-4) << "the corner is drawn on the peg, where the copy is";

    // A curve that is no corner, and an edge the mesh does not have.
    pick_mate_entity(AssemblyContext{state}, {PickTargetKind::Edge, 999, drawn.pick_id.bytes()});
    EXPECT_EQ(state.active_session().viewport_hint, "That edge no longer exists");

    pick_mate_entity(AssemblyContext{state}, lid_bottom_face());
    ASSERT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b, bottom(lid))
        << state.active_session().viewport_hint;
    add_or_edit_mate(AssemblyContext{state});
    ASSERT_EQ(state.status_text, "Added mate");
    EXPECT_EQ(state.active_session().assembly().mates.back().a.first, inner);
    EXPECT_NEAR(inner_top_height(), 20.0, 1e-6) << "the peg still holds the inner block";
    // The lid's bottom plane holds the edge where it is drawn (z = 20); it may turn about it.
    const Transform& l = pose(lid);
    const Vec3 on_plane = transform_point(l, {5, 10, 0});
    const Vec3 normal = transform_point(l, {5, 10, 1}) - on_plane;
    for (const std::uint32_t end : block.edges[*top_edge].vertices) {
        const Vec3 drawn_end = block.vertices[end] + Vec3{60, 0, 10};
        EXPECT_NEAR(dot(normal, drawn_end - on_plane), 0.0, 1e-5);  // the solve's own tolerance
    }
}

TEST_F(SubassemblyFacePicks, ARigidSubassemblyOffersTheNestedKeyOnItself) {
    make_rigid();
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    // Its published keys name faces and axes only.
    for (const PickTargetKind kind : {PickTargetKind::Edge, PickTargetKind::Vertex}) {
        pick_mate_entity(AssemblyContext{state}, {kind, 0, mesh_of(inner).pick_id.bytes()});
        EXPECT_EQ(state.active_session().viewport_hint,
                  "Edges and vertices of a subassembly can't be mated yet — pick a face");
        EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.entity_a);
    }
    pick_mate_entity(AssemblyContext{state}, inner_face({0, 0, 1}));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, sub);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_editor.entity_a);
    EXPECT_TRUE(assembly_tab_state(state.active_session())
                    .mate_editor.entity_a->signature.starts_with("nested-plane-v1:path=" + inner.to_string() + ";"))
        << assembly_tab_state(state.active_session()).mate_editor.entity_a->signature;
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate A: S · Inner / Plane "))
        << state.active_session().viewport_hint;

    pick_mate_entity(AssemblyContext{state}, lid_bottom_face());
    ASSERT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b, bottom(lid))
        << state.active_session().viewport_hint;
    add_or_edit_mate(AssemblyContext{state});
    ASSERT_EQ(state.status_text, "Added mate");
    EXPECT_NEAR(lid_bottom_in_world().second, 40.0, 1e-6) << "the face where the file places it";
}

TEST_F(SubassemblyFacePicks, TheMateCommandKeepsPicksOnTheInsideOfAFlexibleSubassembly) {
    const struct {
        bool flexible;
        std::optional<ComponentId> a;
        std::string status;
    } cases[] = {
        {true, inner, "Mate references ready; click Apply"},
        // Rigid, the inner part is not in the solve: its pick is dropped and the lid's goes first.
        {false, lid, "Mate face A selected; choose a face on another component"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flexible);
        if (!c.flexible) make_rigid();
        assembly_tab_state(state.active_session()).mate_entity_picks = {{inner, top(base)}, {lid, bottom(lid)}};
        cmd_begin_mate(AssemblyContext{state});
        EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, c.a);
        EXPECT_EQ(state.status_text, c.status);
        if (c.flexible) {
            EXPECT_TRUE(
                assembly_tab_state(state.active_session()).mate_editor.label_a->starts_with("S / Inner · Plane "))
                << *assembly_tab_state(state.active_session()).mate_editor.label_a;
        }
    }
}

TEST_F(SubassemblyFacePicks, ALockToAnInnerPartCapturesThePoseItIsDrawnAt) {
    assembly_tab_state(state.active_session()).mate_entity_picks = {{inner, top(base)}, {lid, bottom(lid)}};
    cmd_begin_mate(AssemblyContext{state});
    assembly_tab_state(state.active_session()).mate_editor.kind = mate_kind::Lock{};
    add_or_edit_mate(AssemblyContext{state});
    ASSERT_EQ(state.status_text, "Added mate");
    const MateDef& lock = state.active_session().assembly().mates.back();
    ASSERT_TRUE(lock.lock_transform);
    // The inner block is drawn at (60, 0, 10), unturned; the lid stays where it was.
    const Vec3 expected = lid_start.translation - Vec3{60, 0, 10};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(lock.lock_transform->translation[i], expected[i], 1e-6) << i;
    EXPECT_NEAR(norm(pose(lid).translation - lid_start.translation), 0.0, 1e-6);
}

TEST_F(SubassemblyFacePicks, AMatePickedInTheViewSolvesAgainstTheFaceWhereItIsDrawn) {
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    // The view's own scene, which draws the inner block on the peg (z 10..20), not at z 30..40.
    const std::vector<SceneInstance> instances = build_assembly_scene(ConstAssemblyContext{state}).instances;
    look_at(state, StandardView::Top, {65, 10, 20});
    mate_pick_click(AssemblyContext{state}, instances, 400, 300, 800, 600);
    ASSERT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, inner)
        << state.active_session().viewport_hint;
    look_at(state, StandardView::Bottom, transform_point(lid_start, {5, 10, 0}));
    mate_pick_click(AssemblyContext{state}, instances, 400, 300, 800, 600);
    ASSERT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b, bottom(lid))
        << state.active_session().viewport_hint;

    add_or_edit_mate(AssemblyContext{state});
    ASSERT_EQ(state.status_text, "Added mate");
    EXPECT_EQ(undo_steps(), 1u);
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u);
    const MateDef mate = state.active_session().assembly().mates[0];
    EXPECT_EQ(mate.a, (MateSide{inner, top(base)}));
    EXPECT_NEAR(inner_top_height(), 20.0, 1e-6) << "the peg still holds the inner block";
    EXPECT_NEAR(lid_bottom_in_world().second, 20.0, 1e-6);

    // The mate reads as any other: named after the inner part in the list and the editor, its
    // sides resolve for an edit, and its sense is known, so it can be flipped.
    EXPECT_TRUE(
        mate_side_text(MateTextIndex(state.active_session()), mate.kind, mate.a).starts_with("S / Inner · Plane "))
        << mate_side_text(MateTextIndex(state.active_session()), mate.kind, mate.a);
    EXPECT_TRUE(mate_row_text(MateTextIndex(state.active_session()), mate).sides.starts_with("S / Inner · Plane "))
        << mate_row_text(MateTextIndex(state.active_session()), mate).sides;
    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, mate.id)) << state.active_session().viewport_hint;
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.label_a->starts_with("S / Inner · Plane "))
        << *assembly_tab_state(state.active_session()).mate_editor.label_a;
    EXPECT_TRUE(mate_component_lookup(state.active_session(), inner, mate.a.second)
                    .value_or("")
                    .starts_with("S / Inner · Plane "));
    EXPECT_TRUE(unavailable_mate_picks(assembly_tab_state(state.active_session()).mate_candidates,
                                       assembly_tab_state(state.active_session()).mate_editor)
                    .empty());
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Edited mate");
    EXPECT_EQ(flip_mate_direction(state.active_session(), mate.id), std::nullopt);

    // Reopened, the stored inside still holds both mates.
    ASSERT_TRUE(save_assembly_file(state.active_session().assembly(), dir / "top.cadasm").has_value());
    auto reopened = load_assembly_file(dir / "top.cadasm");
    ASSERT_TRUE(reopened.has_value());
    state.active_session().assembly() = std::move(*reopened);
    mark_assembly_changed(state.active_session());
    assembly_tab_state(state.active_session()).mate_status_check_pending = true;
    refresh_assembly(state);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report) << "no Solve needed";
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report->unresolved_names.empty());
}

}  // namespace
}  // namespace cad::ui
