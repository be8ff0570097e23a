/*
 * Checks the way from the pointer to the selection, and the way from a rebuilt body to the
 * instance that is drawn and picked. Candidates under the pointer are ranked by filter and depth,
 * the winner becomes a selection item or nothing, and items are compared by kind and payload. The
 * scene tests fill one session by hand with a body, its owner, mesh and topology, then read back
 * the instance's mesh, colour, highlights and vertices. Section clips are stored under a key made
 * from the current settings, so the settings have to be in place before a clip is stored or looked
 * up. The last test joins both ways, with a real kernel cut and a camera.
 */
#include "ui/view3d/core/pick_candidates.h"
#include "ui/state/selection_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app_fixture.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/owned_shape.h"
#include "geometry/profile.h"
#include "ui/state/document_session.h"
#include "ui/state/requests.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"
#include "ui/view3d/hover.h"
#include "ui/worker/rebuild_worker.h"
#include "ui/worker/worker_jobs.h"

namespace cad::ui {
namespace {

// Fills the whole key with one byte, so two keys are equal exactly when their numbers are.
InstanceKey key_of(std::uint8_t b) {
    InstanceKey k{};
    k.fill(b);
    return k;
}

// Sets just what the choice between candidates is tested on: the body's key, the depth along the
// ray and the index. Point and normal keep their defaults.
PickHit hit(std::uint8_t key, double depth, std::uint32_t index) {
    PickHit h;
    h.key = key_of(key);
    h.t = depth;
    h.index = index;
    return h;
}

TEST(PickCandidates, FilterAndDepthDecideBetweenFaceEdgeAndVertex) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    using O = std::optional<PickHit>;
    // The four candidates stand in the order in which they are passed on, and an empty one means
    // that nothing of that sort was hit. The filter is the raw number of the enumerator, so 0
    // takes everything, and 1, 2 and 3 take faces, edges and vertices.
    struct Case {
        const char* what;
        O face, near_edge, wide_edge, vertex;
        std::uint8_t filter;
        PickTargetKind kind;
        std::uint32_t index;
    };
    // With a tolerance of 6 and the face at depth 100, a vertex or near edge may lie up to 106:
    // the vertex at 103 and the edge at exactly 106 win, the vertex at 107 and the edge at 106.5
    // lose. A wide edge has to prove the opposite, that it is in front by more than the tolerance,
    // and on another body: 50 is below 94 and wins, 95 is not and loses.
    const Case cases[] = {
        {"vertex within the tolerance of the face wins",
         hit(1, 100, 3),
         {},
         {},
         hit(1, 103, 7),
         0,
         PickTargetKind::Vertex,
         7},
        {"vertex beyond the tolerance loses to the face",
         hit(1, 100, 3),
         {},
         {},
         hit(1, 107, 7),
         0,
         PickTargetKind::Face,
         3},
        {"a hidden vertex under Vertices picks nothing",
         hit(1, 100, 3),
         {},
         {},
         hit(1, 107, 7),
         3,
         PickTargetKind::None,
         0},
        {"a vertex alone under Vertices", {}, {}, {}, hit(1, 50, 2), 3, PickTargetKind::Vertex, 2},
        {"Edges with only a face picks nothing", hit(1, 100, 3), {}, {}, {}, 2, PickTargetKind::None, 0},
        {"Faces ignores a nearer vertex", hit(1, 100, 3), {}, {}, hit(1, 90, 7), 1, PickTargetKind::Face, 3},
        {"a wide edge on the face's body never beats the face",
         hit(1, 100, 3),
         {},
         hit(1, 50, 9),
         {},
         0,
         PickTargetKind::Face,
         3},
        {"a wide edge of another body clearly in front wins",
         hit(1, 100, 3),
         {},
         hit(2, 50, 9),
         {},
         0,
         PickTargetKind::Edge,
         9},
        {"a wide edge of another body within the tolerance loses",
         hit(1, 100, 3),
         {},
         hit(2, 95, 9),
         {},
         0,
         PickTargetKind::Face,
         3},
        {"a near edge no deeper than face plus tolerance wins",
         hit(1, 100, 3),
         hit(1, 106, 4),
         {},
         {},
         0,
         PickTargetKind::Edge,
         4},
        {"a near edge deeper than that loses", hit(1, 100, 3), hit(1, 106.5, 4), {}, {}, 0, PickTargetKind::Face, 3},
        {"both edges valid: the near one", {}, hit(1, 80, 4), hit(2, 70, 9), {}, 2, PickTargetKind::Edge, 4},
        {"a wide edge without a face under Edges", {}, {}, hit(2, 70, 9), {}, 2, PickTargetKind::Edge, 9},
        {"Body filter picks nothing", hit(1, 100, 3), {}, {}, {}, 4, PickTargetKind::None, 0},
        {"Sketch filter picks nothing", hit(1, 100, 3), {}, {}, {}, 5, PickTargetKind::None, 0},
        {"a NaN vertex depth fails its comparison", hit(1, 100, 3), {}, {}, hit(1, nan, 7), 0, PickTargetKind::Face, 3},
        {"nothing under the pointer", {}, {}, {}, {}, 0, PickTargetKind::None, 0},
    };
    for (const Case& c : cases) {
        // Adds the row's description to each failure inside the loop, as the checks themselves do
        // not name the row.
        SCOPED_TRACE(c.what);
        const PickTarget t =
            choose_pick_candidate(c.face, c.near_edge, c.wide_edge, c.vertex, PickFilter{c.filter}, 6.0);
        EXPECT_EQ(t.kind, c.kind);
        // An empty pick promises no index, so the index is compared only when something was
        // picked.
        if (c.kind != PickTargetKind::None) {
            EXPECT_EQ(t.index, c.index);
        }
    }
    // The chosen candidate's key travels with it.
    EXPECT_EQ(choose_pick_candidate(hit(1, 100, 3), {}, hit(2, 50, 9), {}, PickFilter::All, 6.0).key, key_of(2));
}

// What a pick selects: a face or an edge of the body, never a face that names nothing (a
// section's cap, which still hides what lies behind it).
TEST(PickCandidates, APickOnWhatNamesNothingSelectsNothing) {
    const InstanceKey k = key_of(1);
    // The braces give kind, index and key and leave the last member at its default, which counts
    // as a target that names something.
    const auto face = picked_item({PickTargetKind::Face, 4, k});
    ASSERT_TRUE(face);
    // The span shows the single item as a list of one, which is the form the lookup takes.
    EXPECT_TRUE(selection_contains(SelectionItem::face(k, 4), std::span(&*face, 1)));
    const auto edge = picked_item({PickTargetKind::Edge, 4, k});
    ASSERT_TRUE(edge);
    EXPECT_TRUE(selection_contains(SelectionItem::edge(k, 4), std::span(&*edge, 1)));
    // Kind and key are those of a good face pick; the flag at the end says that it names nothing,
    // and that alone must keep it out of the selection.
    EXPECT_FALSE(picked_item({PickTargetKind::Face, kSectionOwnIdBase, k, false}));
    // A default target is the empty pick, as when the pointer is over the background.
    EXPECT_FALSE(picked_item({}));

    PickHit cap = hit(1, 100, kSectionOwnIdBase);
    // The mark has to travel from the hit to the chosen target. If it were lost on the way,
    // picking the cap would select a face with an index that the body does not have.
    cap.named = false;
    // The cap competes as an ordinary face: it lies at 100, the edge at 120 behind it on the same
    // body, so the cap wins and the edge stays out of reach.
    const PickTarget on_cap = choose_pick_candidate(cap, {}, hit(1, 120, 9), {}, PickFilter::All, 6.0);
    EXPECT_EQ(on_cap.kind, PickTargetKind::Face) << "the cap hides the edge behind it";
    EXPECT_FALSE(on_cap.named);
}

TEST(PickCandidates, FilterNames) {
    EXPECT_EQ(pick_filter_name(PickFilter{0}), "All");
    EXPECT_EQ(pick_filter_name(PickFilter{1}), "Faces");
    EXPECT_EQ(pick_filter_name(PickFilter{2}), "Edges");
    EXPECT_EQ(pick_filter_name(PickFilter{3}), "Vertices");
    // A number without a name of its own reads as All instead of failing.
    EXPECT_EQ(pick_filter_name(PickFilter{7}), "All");
}

// An item has fields for all the kinds, but just those its own kind uses may decide equality.
// Otherwise leftovers in the other fields would make one body look like two different selections.
TEST(SelectionItems, EqualityComparesOnlyTheKindsPayload) {
    const FeatureId f = FeatureId::new_id();
    const BodyId b = BodyId::new_id();
    const SketchId s = SketchId::new_id();
    const SketchEntityId e1 = SketchEntityId::new_id(), e2 = SketchEntityId::new_id();

    SelectionItem body = SelectionItem::body(b);
    SelectionItem body_noise = body;
    body_noise.index = 42;  // not part of a body's payload
    EXPECT_TRUE(selection_contains(body_noise, std::vector{body}));
    EXPECT_FALSE(selection_contains(body, {}));

    const std::vector<SelectionItem> list{SelectionItem::face(key_of(1), 3), SelectionItem::sketch_entity(s, e1),
                                          SelectionItem::reference_plane(2), SelectionItem::feature(f)};
    EXPECT_TRUE(selection_contains(SelectionItem::face(key_of(1), 3), list));
    // Key and index both count for a face: the same body with index 4 instead of 3 is another
    // item.
    EXPECT_FALSE(selection_contains(SelectionItem::face(key_of(1), 4), list)) << "another face";
    EXPECT_FALSE(selection_contains(SelectionItem::edge(key_of(1), 3), list)) << "same payload, another kind";
    EXPECT_TRUE(selection_contains(SelectionItem::sketch_entity(s, e1), list));
    EXPECT_FALSE(selection_contains(SelectionItem::sketch_entity(s, e2), list));
    EXPECT_TRUE(selection_contains(SelectionItem::reference_plane(2), list));
    EXPECT_FALSE(selection_contains(SelectionItem::reference_plane(1), list));
    EXPECT_TRUE(selection_contains(SelectionItem::feature(f), list));
    // Built by hand with the bytes of a feature that is in the list. The kind is compared as well,
    // so equal bytes do not make a body of it.
    EXPECT_FALSE(selection_contains(SelectionItem{SelectionKind::Body, f.bytes()}, list)) << "a feature is not a body";
}

// One rebuilt body of the part with its mesh, owner and topology in place.
class PartScene : public cad::test::TempDirTest {
protected:
    // Two keys are in play. The entry's own key leads to the owning feature and to the cached
    // mesh; the owner's id leads to the topology. Tests that remove one of these links rely on the
    // others staying in place.
    void SetUp() override {
        state = ui::test::test_app_state(dir);
        entry = BodyEntry{key_of(9), body, ShapeHandle{5}};
        state.active_session().rebuild_result().bodies = {entry};
        state.active_session().rebuild_result().body_owners[entry.key] = owner;
        // An empty mesh is enough, as the tests compare which mesh object is used and not what is
        // in it.
        mesh = std::make_shared<const BodyMesh>();
        state.active_session().body_mesh_cache()[entry.key] = mesh;
        FeatureOutcome outcome;
        TopologyDescription topology;
        // The heights matter to the section test: z = 3.5 and z = 0.001 lie on opposite sides of a
        // plane at 2.
        topology.vertices = {{1.5, 2.5, 3.5}, {-1, 0, 1e-3}};
        outcome.topology = std::make_shared<const TopologyDescription>(std::move(topology));
        state.active_session().rebuild_result().feature_results[owner] = outcome;
    }
    // The defaults describe a plain view: nothing selected or hovered, no tint, and both callbacks
    // empty, so that a feature's faces cannot be told apart. A test changes only the fields it is
    // about.
    PartSceneContext context(std::span<const SelectionItem> selection = {}, SelectionItem hovered = {}) const {
        return PartSceneContext{.state = state.active_session(),
                                .selection = selection,
                                .hovered = hovered,
                                .highlight = true,
                                .tint = std::nullopt,
                                .highlight_ids = {},
                                .feature_faces = {}};
    }
    // Takes the first three colour components and leaves out the rest, so the colour checks say
    // nothing about opacity.
    static std::array<float, 3> rgb(const SceneInstance& i) { return {i.color[0], i.color[1], i.color[2]}; }

    AppState state;
    FeatureId owner = FeatureId::new_id();
    BodyId body = BodyId::new_id();
    BodyEntry entry;
    std::shared_ptr<const BodyMesh> mesh;
};

// The instance is keyed by the owning feature, not by the entry's own key. Face and edge
// selections use the same bytes, so a pick on the instance leads straight to an item that matches
// them.
TEST_F(PartScene, InstanceSharesTheCachedMeshUnderTheOwnersKey) {
    auto instance = part_scene_instances(context(), entry);
    ASSERT_TRUE(instance);
    // Compares pointers: an equal copy would not pass.
    EXPECT_EQ(instance->mesh, mesh) << "shared, not copied";
    EXPECT_EQ(instance->key, owner.bytes());
    EXPECT_EQ(instance->placement, Matrix4::identity());
    EXPECT_EQ(instance->pickable, 1);
    EXPECT_FALSE(instance->ghost);
    EXPECT_EQ(instance->display_mode, kFrameDisplayMode);
    EXPECT_EQ(rgb(*instance), (std::array<float, 3>{0.62f, 0.64f, 0.68f}));
    ASSERT_TRUE(instance->vertex_points);
    // The topology holds doubles and the instance floats, in the same order, so a picked vertex
    // index is valid for both.
    EXPECT_EQ(*instance->vertex_points, (std::vector<Vec3f>{{1.5f, 2.5f, 3.5f}, {-1.0f, 0.0f, 1e-3f}}));

    // The body's own appearance.
    state.active_session().part.body_appearances[body] = Appearance{{0.1f, 0.2f, 0.3f}, 0.8f};
    EXPECT_EQ(rgb(*part_scene_instances(context(), entry)), (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
}

// Takes the links away one after another, and each step builds on the one before: first the body's
// mesh, then the owner, last the topology.
TEST_F(PartScene, BodiesWithoutOwnerOrMeshAreLeftOut) {
    state.active_session().body_mesh_cache().clear();
    EXPECT_FALSE(part_scene_instances(context(), entry)) << "no mesh under either key";
    // The body cache stays empty, so from here on the mesh can come only from the cache kept by
    // feature.
    state.active_session().feature_mesh_cache()[owner] = mesh;
    ASSERT_TRUE(part_scene_instances(context(), entry)) << "the owner's mesh serves";
    state.active_session().rebuild_result().body_owners.clear();
    EXPECT_FALSE(part_scene_instances(context(), entry)) << "no owner";

    // No topology: the vertices cannot be picked.
    state.active_session().rebuild_result().body_owners[entry.key] = owner;
    state.active_session().rebuild_result().feature_results.clear();
    // The body is still drawn without its topology; the list of vertices exists but has no
    // entries.
    EXPECT_TRUE(part_scene_instances(context(), entry)->vertex_points->empty());
}

TEST_F(PartScene, SelectionHoverAndTintColourTheBody) {
    // The default grey, the colour of a selected body and the colour of a hovered one. They differ
    // in each component, so a mix-up shows at once.
    const std::array<float, 3> grey{0.62f, 0.64f, 0.68f}, selected{0.95f, 0.55f, 0.10f}, hovered{1.0f, 0.75f, 0.45f};
    const std::vector<SelectionItem> body_selected{SelectionItem::body(body)};
    const std::vector<SelectionItem> feature_selected{SelectionItem::feature(owner)};
    const std::vector<SelectionItem> other_selected{SelectionItem::body(BodyId::new_id())};

    EXPECT_EQ(rgb(*part_scene_instances(context(body_selected), entry)), selected);
    EXPECT_EQ(rgb(*part_scene_instances(context(feature_selected), entry)), selected)
        << "a feature whose faces cannot be told apart colours the whole body";
    // Another body's selection must not colour this one, so the mere presence of a selected body
    // is not enough.
    EXPECT_EQ(rgb(*part_scene_instances(context(other_selected), entry)), grey);
    EXPECT_EQ(rgb(*part_scene_instances(context({}, SelectionItem::body(body)), entry)), hovered);
    EXPECT_EQ(rgb(*part_scene_instances(context(body_selected, SelectionItem::body(body)), entry)), selected)
        << "hover does not override the selection";

    // A feature whose faces are known is shown by face highlights, not by the body's colour.
    PartSceneContext with_faces = context(feature_selected);
    // Giving faces for the feature switches from colouring the whole body to highlighting: the
    // same selection that gave the selected colour above now leaves the body grey.
    with_faces.feature_faces = [](const FeatureId&) { return std::optional<std::vector<std::uint32_t>>{{1, 2}}; };
    // The first list has one id for each face, the second one for each edge, and the marker stands
    // where nothing is lit. The instance is expected to carry both lists unchanged.
    with_faces.highlight_ids = [](const FeatureId&) {
        return PartSceneContext::HighlightIds{{1, 2, kNoHighlight}, {kNoHighlight}};
    };
    auto faces = part_scene_instances(with_faces, entry);
    EXPECT_EQ(rgb(*faces), grey);
    EXPECT_EQ(faces->face_highlight, (std::vector<std::uint32_t>{1, 2, kNoHighlight}));
    EXPECT_EQ(faces->edge_highlight, (std::vector<std::uint32_t>{kNoHighlight}));

    // Tint: a step of 0.6 towards the tint colour.
    PartSceneContext tinted = context();
    // The tint names the bodies it applies to, and this one is listed.
    tinted.tint = PartSceneContext::Tint{{1.0f, 0.0f, 0.0f}, {body}};
    auto t = rgb(*part_scene_instances(tinted, entry));
    // Red goes 0.6 of the way from 0.62 to 1.0, which gives 0.848; green goes from 0.64 towards 0
    // and ends at 0.256.
    EXPECT_FLOAT_EQ(t[0], 0.62f + 0.6f * (1.0f - 0.62f));
    EXPECT_FLOAT_EQ(t[1], 0.64f + 0.6f * (0.0f - 0.64f));

    // With the highlight switch off nothing is coloured or highlighted.
    PartSceneContext plain = with_faces;
    // A selected body would normally take the selected colour, and the face callbacks are still
    // set, so both ways of showing a selection have a reason to act and the switch has to stop
    // each of them.
    plain.selection = body_selected;
    plain.highlight = false;
    auto p = part_scene_instances(plain, entry);
    EXPECT_EQ(rgb(*p), grey);
    EXPECT_TRUE(p->face_highlight.empty());
}

// The section view draws the clipped mesh and offers the body's vertices that the section keeps,
// under their own indices; never the nodes of the clipped mesh, which are no vertices of the body.
TEST_F(PartScene, SectionViewDrawsTheClippedMeshWithTheVerticesItKeeps) {
    // As empty as the body's own mesh but a separate object, so the pointer comparison tells the
    // two apart.
    auto clipped = std::make_shared<const BodyMesh>();
    // The clip as its result is kept when it comes, under the settings of the moment.
    const auto set_clip = [&](std::shared_ptr<const BodyMesh> m) {
        // The key is made from the section settings at the time of the call. A test that changes a
        // setting has to store the clip again, or the lookup misses.
        const SectionClipKey key = section_clip_key(state.active_session(), entry.shape);
        state.active_session().section_clip_cache().insert_or_assign(
            key, SectionClipCacheEntry{{}, std::move(m), section_vertex_points(state.active_session(), owner, key)});
    };
    // A negative zero has to find its own entry again. The clip is stored while the section view
    // is off and found once it is on, so the switch itself is no part of the key.
    state.active_session().section_offset = -0.0;
    set_clip(clipped);

    auto off = part_scene_instances(context(), entry);
    EXPECT_EQ(off->mesh, mesh) << "the cache is not consulted with the section view off";
    EXPECT_EQ(cached_section_entry(state.active_session(), entry.shape), nullptr);

    state.active_session().section_view_enabled = true;
    auto on = part_scene_instances(context(), entry);
    EXPECT_EQ(on->mesh, clipped);
    // The shape is part of the key: with the same settings, a handle other than the entry's 5
    // finds nothing.
    EXPECT_EQ(cached_section_entry(state.active_session(), ShapeHandle{6}), nullptr) << "another shape";
    state.active_session().section_offset = 1.0;
    // No clip is stored for the offset 1.0, so the whole mesh is shown and not the clip of the old
    // plane.
    EXPECT_EQ(part_scene_instances(context(), entry)->mesh, mesh) << "other section settings";

    // The default side is the one below the plane; the flip keeps the other. NaN is never picked.
    const auto vertices = [&] {
        // Stores the clip anew under whatever settings the caller has just changed, vertex list
        // included.
        set_clip(clipped);
        auto instance = part_scene_instances(context(), entry);
        EXPECT_EQ(instance->mesh, clipped);
        std::vector<bool> offered;
        // A vertex that the section removes stays in the list as NaN. Leaving it out would move
        // the later ones down, and a pick on vertex 1 would then report 0.
        for (const Vec3f& p : *instance->vertex_points) offered.push_back(!std::isnan(p[0]));
        return offered;
    };
    state.active_session().section_offset = 2.0;
    EXPECT_EQ(vertices(), (std::vector<bool>{false, true})) << "z = 3.5 is taken away, z = 0.001 kept";
    state.active_session().section_flip = true;
    EXPECT_EQ(vertices(), (std::vector<bool>{true, false}));
    // The plane now passes exactly through the vertex at z = 0.001 with the side still flipped:
    // 3.5 lies above it and 0.001 in it, so both are kept.
    state.active_session().section_offset = 1e-3;
    EXPECT_EQ(vertices(), (std::vector<bool>{true, true})) << "a vertex in the plane stays";
    // The second vertex keeps its place and its unchanged coordinates.
    EXPECT_EQ((*part_scene_instances(context(), entry)->vertex_points)[1], (Vec3f{-1.0f, 0.0f, 1e-3f}));
    state.active_session().rebuild_result().feature_results.clear();
    // The list holds a single NaN point here and is not empty, unlike the view without a section,
    // where a missing topology gives no entries.
    EXPECT_EQ(vertices(), (std::vector<bool>{false})) << "without vertices, none: not the mesh's nodes";
}

// A sectioned block as the section view shows it (the real cut, its mesh in the body's
// numbering): a click on a body face close to the cap's edge takes that face, where the cap's edge
// used to win the pick and select nothing; a click on the cap selects nothing, not the face behind
// it, and names the body under the Body filter.
TEST_F(PartScene, APickNearASectionsCapTakesTheBodyFace) {
    const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    // A closed square with a side of 20: each line starts where the one before ends, and the last
    // returns to the origin. Extruded by 10, it gives a block with six faces and twelve edges.
    Profile square;
    square.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {20, 0}}, CurveSeg::Line{{20, 0}, {20, 20}},
                                       CurveSeg::Line{{20, 20}, {0, 20}}, CurveSeg::Line{{0, 20}, {0, 0}}}});
    const OwnedShape block(kernel, *kernel->extrude(square, ExtrudeParams{10, false, false}));
    // Read from the whole block before the cut. Its numbering is the one that picks on the cut
    // mesh must come back in.
    const auto topology = kernel->topology(block.get());
    ASSERT_TRUE(topology);
    entry.shape = block.get();
    // The list holds a copy of the entry, so it has to be set again after the shape has changed.
    state.active_session().rebuild_result().bodies = {entry};
    state.active_session().rebuild_result().feature_results[owner].topology =
        std::make_shared<const TopologyDescription>(*topology);
    state.active_session().section_view_enabled = true;
    state.active_session().section_offset = 5;  // the block's lower half stays, capped at z = 5

    SectionClipRequest request;
    request.jobs.push_back(
        SectionClipJob{nullptr, section_clip_key(state.active_session(), entry.shape), false, false});
    // Runs the job directly in the test and not through a worker, so the result is there when the
    // call returns.
    SectionClipResult clip = run_section_clip_job(std::move(request), kernel);
    ASSERT_TRUE(clip.outcomes.front().mesh) << clip.outcomes.front().error.value_or("");
    const SectionClipKey key = clip.outcomes.front().key;
    // Stores the result as the section view will look it up: the cut shape is moved in, the mesh
    // is shared, and the vertices are taken from the body's topology under the same key.
    state.active_session().section_clip_cache().insert_or_assign(
        key, SectionClipCacheEntry{std::move(clip.outcomes.front().section_shape), clip.outcomes.front().mesh,
                                   section_vertex_points(state.active_session(), owner, key)});
    const std::vector<SceneInstance> instances{*part_scene_instances(context(), entry)};

    Camera camera = default_camera();
    camera_set_standard_view(camera, StandardView::Isometric);
    camera.projection = Projection::Orthographic;
    // Fits the half that remains, up to z = 5, to a square view; the aspect of 1.0 matches the 800
    // by 800 pixels used for the picks.
    camera_fit_bounds_aspect(camera, {0, 0, 0}, {20, 20, 5}, 1.0);
    const double size = 800;
    const auto screen = [&](const Vec3& p) { return *camera_world_to_screen(camera, p, size, size); };
    // On the face x = 20, a pixel and a half below the cap's edge there.
    const auto edge = screen({20, 10, 5});
    const auto below = screen({20, 10, 0});
    // The share of the way down the face that makes 1.5 pixels on the screen. If the two points
    // were 60 pixels apart, it would be 1.5 / 60 = 0.025, and the cursor would move by that part
    // of the way from the cap's edge towards the bottom.
    const double drop = 1.5 / std::hypot(below[0] - edge[0], below[1] - edge[1]);
    const double x = edge[0] + drop * (below[0] - edge[0]);
    const double y = edge[1] + drop * (below[1] - edge[1]);

    const PickTarget near_cap = pick_at_cursor(instances, camera, PickFilter::All, x, y, size, size);
    ASSERT_EQ(near_cap.kind, PickTargetKind::Face);
    // Proves that the index is one of the block's own faces before it is used to read the normal;
    // an index of the section itself would lie outside the list.
    ASSERT_LT(near_cap.index, topology->faces.size());
    EXPECT_NEAR(topology->faces[near_cap.index].normal[0], 1.0, 1e-9) << "the face x = 20";
    EXPECT_TRUE(picked_item(near_cap));
    // Under the Edges filter the cap's edge is no candidate either; the block's own vertical edge
    // at x = y = 20 is still offered.
    EXPECT_EQ(pick_at_cursor(instances, camera, PickFilter::Edges, x, y, size, size).kind, PickTargetKind::None);
    // The height 2 lies between the bottom and the cap, so this point is on the part of the
    // vertical edge that the cut leaves.
    const auto corner = screen({20, 20, 2});
    const PickTarget upright = pick_at_cursor(instances, camera, PickFilter::Edges, corner[0], corner[1], size, size);
    ASSERT_EQ(upright.kind, PickTargetKind::Edge);
    // The edge comes back under its number in the whole block, although the mesh that was picked
    // is that of the cut.
    EXPECT_LT(upright.index, topology->edges.size());

    // The centre of the cap, ten units from each side, where no edge is near enough to compete.
    const auto middle = screen({10, 10, 5});
    const PickTarget on_cap = pick_at_cursor(instances, camera, PickFilter::All, middle[0], middle[1], size, size);
    EXPECT_EQ(on_cap.kind, PickTargetKind::Face);
    EXPECT_FALSE(picked_item(on_cap)) << "the cap is the cut's, and hides the faces behind it";
    EXPECT_NE(pick_at_cursor(instances, camera, PickFilter::Faces, middle[0], middle[1], size, size).kind,
              PickTargetKind::None)
        << "the Body filter takes the body there";
}

}  // namespace
}  // namespace cad::ui
