// Mate picks: clicks on two real blocks stored as entity A and B of the mate editor, with the
// refusals a click can meet, and two faces mated by clicks through the view's pick. The kinds'
// pick rules themselves are tested in tests/assembly/mate_pick_rules_test.cpp.
#include <gtest/gtest.h>

#include <cmath>

#include "mate_test_fixture.h"
#include "support/top_view_camera.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_pickers.h"
#include "ui/assembly/mate_picks.h"
#include "ui/view3d/core/pick_candidates.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using namespace mate_kind;
using cad::operator-;  // the vector one, beside the view's point arithmetic
using E = MateEntityKind;

MateEntityGeometry entity(E kind, std::string signature) {
    MateEntityGeometry e;
    e.kind = kind;
    e.signature = std::move(signature);
    return e;
}

// ---- clicks on real components -------------------------------------------------------------------

class MatePicks : public test::MateFixture {
protected:
    void SetUp() override {
        MateFixture::SetUp();
        assembly_tab_state(state.active_session()).mate_editor.open = true;
    }

    InstanceKey key_of(const ComponentId& id) {
        return assembly_tab_state(state.active_session()).component_meshes.at(id).at(0).pick_id.bytes();
    }

    const TopologyDescription& topology_of(const ComponentId& id) {
        topologies = component_body_topologies(ConstAssemblyContext{state},
                                               *find_component(state.active_session().assembly(), id));
        EXPECT_EQ(topologies.size(), 1u);
        return *topologies.at(0).topology;
    }

    // The index of the planar face with the normal at the height along z.
    PickTarget face_at(const ComponentId& id, double normal_z, double z) {
        const TopologyDescription& t = topology_of(id);
        for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
            const FaceInfo& f = t.faces[i];
            if (f.surface == SurfaceKind::Plane && std::abs(f.normal[2] - normal_z) < 1e-9 &&
                std::abs(f.centroid[2] - z) < 1e-9)
                return {PickTargetKind::Face, i, key_of(id)};
        }
        ADD_FAILURE() << "no such face";
        return {};
    }
    PickTarget top_face(const ComponentId& id) { return face_at(id, 1, 10); }
    PickTarget bottom_face(const ComponentId& id) { return face_at(id, -1, 0); }
    PickTarget vertex_at(const ComponentId& id, const Vec3& p) {
        const TopologyDescription& t = topology_of(id);
        for (std::uint32_t i = 0; i < t.vertices.size(); ++i)
            if (norm(t.vertices[i] - p) < 1e-9) return {PickTargetKind::Vertex, i, key_of(id)};
        ADD_FAILURE() << "no such vertex";
        return {};
    }

    std::vector<ComponentBodyTopology> topologies;
};

TEST_F(MatePicks, TwoFacePicksFillTheEditorAndApplySolvesThem) {
    pick_mate_entity(AssemblyContext{state}, top_face(base));
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate A: Base · Plane "))
        << state.active_session().viewport_hint;
    EXPECT_TRUE(state.active_session().viewport_hint.ends_with("; choose an entity on another component"));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, base);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a, top(base));

    // A second pick on the same component is refused; entity A stays.
    pick_mate_entity(AssemblyContext{state}, bottom_face(base));
    EXPECT_EQ(state.active_session().viewport_hint, "Mate entity B must belong to another component");
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a, top(base));
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.entity_b);

    pick_mate_entity(AssemblyContext{state}, bottom_face(lid));
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate B: Lid · Plane "))
        << state.active_session().viewport_hint;
    EXPECT_TRUE(state.active_session().viewport_hint.ends_with("; click Apply"));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b, bottom(lid));
    EXPECT_EQ(state.status_text, state.active_session().viewport_hint) << "the status line no longer asks for a face";

    // A third pick starts over.
    pick_mate_entity(AssemblyContext{state}, top_face(lid));
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate A replaced: Lid · "))
        << state.active_session().viewport_hint;
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, lid);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.component_b);
    pick_mate_entity(AssemblyContext{state}, top_face(base));
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Added mate");
    EXPECT_EQ(undo_steps(), 1u);
}

TEST_F(MatePicks, AVertexAfterAFlatFaceTriesCoincidentFirstUnlessTheKindIsFixed) {
    assembly_tab_state(state.active_session()).mate_editor.kind = Parallel{};
    pick_mate_entity(AssemblyContext{state}, top_face(base));
    ASSERT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, base);
    pick_mate_entity(AssemblyContext{state}, vertex_at(lid, {0, 0, 0}));
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate B: Lid · Vertex "))
        << state.active_session().viewport_hint;
    EXPECT_TRUE(state.active_session().viewport_hint.ends_with("; Coincident inferred — click Apply"))
        << state.active_session().viewport_hint;
    EXPECT_TRUE(std::holds_alternative<Coincident>(assembly_tab_state(state.active_session()).mate_editor.kind));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b->kind, E::Point);

    // With the kind fixed only Parallel is tried, and a point has no direction.
    assembly_tab_state(state.active_session()).mate_editor = MateEditorState{};
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    assembly_tab_state(state.active_session()).mate_editor.kind = Parallel{};
    assembly_tab_state(state.active_session()).mate_editor.kind_chosen = true;
    pick_mate_entity(AssemblyContext{state}, top_face(base));
    pick_mate_entity(AssemblyContext{state}, vertex_at(lid, {0, 0, 0}));
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Lid · Vertex "))
        << state.active_session().viewport_hint;
    EXPECT_TRUE(state.active_session().viewport_hint.find("can't be mated to Base · Plane") != std::string::npos);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.entity_b);
}

// A part edit that moves a mated face leaves the mate's side unresolved; in Edit Mate a pick on
// that side's component takes its place and the other side stays, so Apply repairs the mate.
TEST_F(MatePicks, APickOnAnUnavailableSidesComponentReplacesOnlyThatSide) {
    add_stacking_mate();
    state.active_session().assembly().mates[0].a.second.signature =
        "plane:0,0,1,12";  // the face as it was before an edit
    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, state.active_session().assembly().mates[0].id));
    ASSERT_FALSE(unavailable_mate_picks(assembly_tab_state(state.active_session()).mate_candidates,
                                        assembly_tab_state(state.active_session()).mate_editor)
                     .empty());

    pick_mate_entity(AssemblyContext{state},
                     top_face(lid));  // not the unavailable side's component: the usual start over
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate A replaced: Lid · "))
        << state.active_session().viewport_hint;
    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, state.active_session().assembly().mates[0].id));

    pick_mate_entity(AssemblyContext{state}, top_face(base));
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate A replaced: Base · Plane "))
        << state.active_session().viewport_hint;
    EXPECT_TRUE(state.active_session().viewport_hint.ends_with("; click Apply"))
        << state.active_session().viewport_hint;
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a, top(base));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b, bottom(lid))
        << "the side that still holds stays";
    EXPECT_TRUE(unavailable_mate_picks(assembly_tab_state(state.active_session()).mate_candidates,
                                       assembly_tab_state(state.active_session()).mate_editor)
                    .empty());
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Edited mate");
    EXPECT_EQ(state.active_session().assembly().mates[0].a.second, top(base));
}

TEST_F(MatePicks, AnEdgePickIsNamedByItsShortLabel) {
    // A straight edge of the lid: the pick's text names it without the kind in brackets.
    const TopologyDescription& t = topology_of(lid);
    std::optional<std::uint32_t> straight;
    for (std::uint32_t e = 0; e < t.edges.size() && !straight; ++e)
        if (line_entity_key(t, e)) straight = e;
    ASSERT_TRUE(straight);
    pick_mate_entity(AssemblyContext{state}, {PickTargetKind::Edge, *straight, key_of(lid)});
    EXPECT_TRUE(state.active_session().viewport_hint.starts_with("Mate A: Lid · Edge "))
        << state.active_session().viewport_hint;
    EXPECT_EQ(state.active_session().viewport_hint.find("(line)"), std::string::npos)
        << state.active_session().viewport_hint;
}

TEST_F(MatePicks, PicksThatCannotTakePartExplainWhy) {
    // Not a drawn component body.
    pick_mate_entity(AssemblyContext{state}, {PickTargetKind::Face, 0, InstanceKey{1, 2, 3}});
    EXPECT_EQ(state.active_session().viewport_hint, "Choose a model face, edge or vertex for the mate");

    // A body of a pattern instance, drawn under a key of its own: the seed is the one to pick.
    state.active_session().assembly().patterns.push_back(
        ComponentPattern{new_pattern_id(), "Row", lid, LinearPatternDef{{1, 0, 0}, 30, 2}});
    const std::vector<SceneInstance> drawn = build_assembly_scene(ConstAssemblyContext{state}).instances;
    ASSERT_EQ(drawn.size(), 3u) << "base, lid, and the lid's one copy";
    pick_mate_entity(AssemblyContext{state}, {PickTargetKind::Face, 0, drawn.back().key});
    EXPECT_EQ(state.active_session().viewport_hint,
              "Pattern instances can't be mated — pick the same face on the seed component");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.entity_a);
    state.active_session().assembly().patterns.clear();

    // A body whose component left the assembly.
    const PickTarget on_lid = top_face(lid);
    state.active_session().assembly().components.pop_back();
    pick_mate_entity(AssemblyContext{state}, on_lid);
    EXPECT_EQ(state.active_session().viewport_hint, "That component no longer exists");

    // Edges past the body's list; the kinds that take their references from the form ignore picks.
    pick_mate_entity(AssemblyContext{state}, {PickTargetKind::Edge, 9999, key_of(base)});
    EXPECT_EQ(state.active_session().viewport_hint, "That edge no longer exists");
    state.active_session().viewport_hint.clear();
    assembly_tab_state(state.active_session()).mate_editor.kind = Width{};
    pick_mate_entity(AssemblyContext{state}, top_face(base));
    EXPECT_EQ(state.active_session().viewport_hint, "");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.entity_a);
}

TEST_F(MatePicks, ReferencedEdgesBeyondAFullListAreAddedOnce) {
    const TopologyDescription& topology = topology_of(base);
    const auto edge = line_entity_key(topology, 3);
    ASSERT_TRUE(edge);
    const std::vector<std::string> referenced{edge->signature, edge->signature, "point:0,0,0"};
    for (const std::size_t fillers : {std::size_t{1499}, std::size_t{1500}}) {
        SCOPED_TRACE(fillers);
        std::vector<MateEntityGeometry> listed;
        for (std::size_t i = 0; i < fillers; ++i) listed.push_back(entity(E::Axis, "line:filler" + std::to_string(i)));
        mate_entity_keys(topology, listed, referenced);
        if (fillers == 1499) {
            EXPECT_EQ(listed.size(), 1499u);
        } else {
            ASSERT_EQ(listed.size(), 1501u);  // the edge once; the vertex family is not full
            EXPECT_EQ(listed.back().signature, edge->signature);
            EXPECT_EQ(listed.back().label, "Unlisted edge 4 (line)");
        }
    }
}

// The view's own scene offers a part's corners to a vertex pick, not the points where its
// triangles meet, so the corner under the pointer is the one the mate takes; off a corner the
// pick finds no vertex at all.
TEST_F(MatePicks, AVertexClickedInTheViewIsTheCornerUnderThePointer) {
    const TopologyDescription& block = topology_of(base);
    std::optional<MateEntityGeometry> corner;
    for (std::uint32_t v = 0; v < block.vertices.size(); ++v)
        if (norm(block.vertices[v] - Vec3{10, 20, 10}) < 1e-9) corner = point_entity_key(block, v);
    ASSERT_TRUE(corner);
    state.pick_filter = PickFilter::Vertices;
    state.active_session().camera = default_camera();
    camera_set_standard_view(state.active_session().camera, StandardView::Top);
    state.active_session().camera.animation.reset();
    state.active_session().camera.projection = Projection::Orthographic;
    state.active_session().camera.distance = 100;
    const struct {
        Vec3 at;
        std::optional<std::string> picked;
    } cases[] = {
        {{10, 20, 10}, corner->signature},
        {{5, 20, 10}, std::nullopt},  // the middle of an edge: no vertex, whatever the mesh has there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at[0]);
        assembly_tab_state(state.active_session()).mate_editor = {};
        assembly_tab_state(state.active_session()).mate_editor.open = true;
        state.active_session().camera.target = c.at;
        mate_pick_click(AssemblyContext{state}, build_assembly_scene(ConstAssemblyContext{state}).instances, 400, 300,
                        800, 600);
        EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a
                      ? std::optional(assembly_tab_state(state.active_session()).mate_editor.entity_a->signature)
                      : std::nullopt,
                  c.picked)
            << state.active_session().viewport_hint;
    }
}

TEST_F(MatePicks, TwoFacesMatedByClicksInTheView) {
    const std::vector<SceneInstance> instances = build_assembly_scene(ConstAssemblyContext{state}).instances;
    ASSERT_EQ(instances.size(), 2u);
    const auto look_at = [&](StandardView view, const Vec3& target) {
        state.active_session().camera = cad::test::orthographic_view(view, target, 100);
    };
    look_at(StandardView::Top, {5, 10, 10});
    mate_pick_click(AssemblyContext{state}, instances, 400, 300, 800, 600);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a, top(base))
        << state.active_session().viewport_hint;

    // While the editor waits, the picked face is shown selected on its body and nothing else is.
    const auto marked = [&] {
        std::vector<SceneInstance> drawn = build_assembly_scene(ConstAssemblyContext{state}).instances;
        mark_mate_picks(ConstAssemblyContext{state}, drawn);
        return drawn;
    };
    {
        const std::vector<SceneInstance> drawn = marked();
        ASSERT_EQ(drawn[0].face_highlight.size(), 2u) << "one picked face, then no hovered one";
        EXPECT_EQ(drawn[0].face_highlight.back(), kNoHighlight);
        EXPECT_TRUE(drawn[1].face_highlight.empty());
    }

    look_at(StandardView::Bottom, transform_point(lid_start, {5, 10, 0}));
    mate_pick_click(AssemblyContext{state}, instances, 400, 300, 800, 600);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b, bottom(lid))
        << state.active_session().viewport_hint;
    {
        const std::vector<SceneInstance> drawn = marked();
        EXPECT_EQ(drawn[0].face_highlight.size(), 2u);
        ASSERT_EQ(drawn[1].face_highlight.size(), 2u) << "both sides shown once B is filled";
        EXPECT_NE(drawn[0].face_highlight.front(), kNoHighlight);
    }

    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Added mate");
    EXPECT_NEAR(lid_bottom_in_world().second, 10.0, 1e-6);

    // An empty spot says what to pick, naming the filter when one is set.
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    look_at(StandardView::Top, {500, 500, 0});
    state.status_text = "Ready";
    mate_pick_click(AssemblyContext{state}, instances, 400, 300, 800, 600);
    EXPECT_EQ(state.active_session().viewport_hint, "Choose a model face, edge or vertex for the mate");
    EXPECT_EQ(state.status_text, "Choose a model face, edge or vertex for the mate") << "said where it is read";
    state.pick_filter = PickFilter::Edges;
    mate_pick_click(AssemblyContext{state}, instances, 400, 300, 800, 600);
    EXPECT_EQ(state.active_session().viewport_hint, "Nothing to pick here with the pick filter set to Edges");
}

}  // namespace
}  // namespace cad::ui
