// Selection in the 3D view of a part, over a block tessellated by the real kernel:
// - how picked items change the list (replace, Shift adds, Ctrl toggles and wins) and the status
//   texts a click leaves;
// - a selection opens the properties panel in part mode;
// - the highlight lists each body gets from the selection and the hover, and the faces a selected
//   feature made on its body, also on a plate and peg rebuilt by the real kernel, which tessellates
//   only the body as the last feature left it;
// - the selection pick's choice between face, edge and vertex by filter and pixel distance;
// - the frame's routing: hover, click, Shift-click, a click on empty space, window drags of 2 and
//   3 points, and the body filter; a shown plane picked and hovered beside the model, never over
//   it; the hit of the last plain face click kept for Normal To; Escape and focus loss cancel a
//   window;
// - a rebuild whose tessellation fails leaves the body undrawn and unpickable, not drawn with
//   the mesh of the rebuild before.
#include "ui/state/selection.h"
#include "ui/view3d/box_selection.h"
#include "ui/view3d/core/pick_candidates.h"

#include <gtest/gtest.h>

#include <thread>

#include "app_fixture.h"
#include "document/history.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/profile.h"
#include "sketch/builders.h"
#include "support/block_feature.h"
#include "support/counting_kernel.h"
#include "support/fixed_ids.h"
#include "support/rebuilt_block.h"
#include "support/top_view_camera.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/worker_results.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/pointer_routing.h"
#include "ui/view3d/reference_planes.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_panel.h"
#include "worker_test_support.h"

namespace cad::ui {
namespace {

// Instance keys are the ids of the features that own the drawn bodies.
InstanceKey key_of(std::uint8_t b) { return cad::test::fixed_id<FeatureId>(b).bytes(); }

SelectionItem face(std::uint8_t body, std::uint32_t index) { return SelectionItem::face(key_of(body), index); }

// ---- the list ----------------------------------------------------------------------------------

TEST(UpdateSelection, ReplaceAddAndToggle) {
    const SelectionItem a = face(1, 1), b = face(1, 2), c = face(1, 3), d = face(2, 1);
    using L = std::vector<SelectionItem>;
    struct Case {
        const char* what;
        L before, picked;
        bool add, toggle;
        L after;
    };
    const Case cases[] = {
        {"a plain pick replaces", {a, b}, {c}, false, false, {c}},
        {"an empty plain pick empties", {a, b}, {}, false, false, {}},
        {"Shift adds what is new", {a}, {b}, true, false, {a, b}},
        {"Shift of a selected item changes nothing", {a, b}, {a}, true, false, {a, b}},
        {"an empty Shift pick changes nothing", {a, b}, {}, true, false, {a, b}},
        {"Ctrl removes the selected and appends the new, in order", {a, b, c}, {b, d}, false, true, {a, c, d}},
        {"Ctrl wins over Shift", {a, b}, {a}, true, true, {b}},
        {"the same index on another body is another item", {a}, {d}, true, false, {a, d}},
    };
    for (const Case& k : cases) {
        L list = k.before;
        update_selection(list, k.picked, k.add, k.toggle);
        ASSERT_EQ(list.size(), k.after.size()) << k.what;
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(same_selection_item(list[i], k.after[i])) << k.what;
    }
}

TEST(SelectionItemEquality, ComparesOnlyWhatTheKindCarries) {
    SelectionItem plane_a = SelectionItem::reference_plane(1), plane_b = SelectionItem::reference_plane(1);
    plane_b.id = key_of(9);  // not part of a plane's identity
    EXPECT_TRUE(same_selection_item(plane_a, plane_b));
    EXPECT_FALSE(same_selection_item(plane_a, SelectionItem::reference_plane(2)));
    EXPECT_FALSE(same_selection_item(face(1, 1), SelectionItem::edge(key_of(1), 1))) << "kinds differ";
    const SketchId sketch = SketchId::new_id();
    EXPECT_FALSE(same_selection_item(SelectionItem::sketch_entity(sketch, SketchEntityId::new_id()),
                                     SelectionItem::sketch_entity(sketch, SketchEntityId::new_id())));
}

class SelectionState : public cad::test::TempDirTest {
protected:
    AppState state = test::test_app_state(dir);
};

TEST_F(SelectionState, ClickStatusTexts) {
    const SelectionItem a = face(1, 1), b = face(1, 2);
    struct Step {
        std::vector<SelectionItem> picked;
        bool shift, ctrl;
        std::size_t selected;
        const char* status;
    };
    const Step steps[] = {
        {{a}, false, false, 1, "Face selected"},
        {{b}, true, false, 2, "Selection window updated"},
        {{}, true, false, 2, "Selection window updated"},  // a modified click on nothing changes nothing
        {{a}, false, true, 1, "Face selected"},            // Ctrl takes one away: the other remains
        {{b}, false, true, 0, "Selection cleared"},
        {{SelectionItem::edge(key_of(1), 4)}, false, false, 1, "Edge selected"},
        {{}, false, false, 0, "Selection cleared"},
    };
    for (const Step& s : steps) {
        EXPECT_FALSE(apply_pm_pick(state, s.picked, s.shift, s.ctrl));
        EXPECT_EQ(state.active_session().selection.size(), s.selected) << s.status;
        EXPECT_EQ(state.status_text, s.status);
    }
    state.status_text = "Ready";
    apply_pm_pick(state, {}, false, false);
    EXPECT_EQ(state.status_text, "Ready") << "clearing nothing says nothing";

    EXPECT_EQ(selection_status_text(SelectionKind::Vertex), "Vertex selected");
    EXPECT_EQ(selection_status_text(SelectionKind::ReferencePlane), "Reference plane selected");
}

TEST_F(SelectionState, ASelectionOpensThePropertiesPanelInPartMode) {
    const FrameServices services;
    EXPECT_TRUE(properties_panel_shown(state, services)) << "open until Hide panel";
    state.panel_shown = false;
    EXPECT_FALSE(properties_panel_shown(state, services));
    apply_pm_pick(state, std::vector<SelectionItem>{face(1, 1)}, false, false);
    EXPECT_TRUE(properties_panel_shown(state, services));
    FrameServices editing;
    editing.has_edit_target = [](ConstSketchContext) { return true; };
    EXPECT_FALSE(properties_panel_shown(state, editing)) << "the left panel edits something";
}

TEST(BodyHighlightLists, SelectedIdsOfTheBodyThenTheHover) {
    const std::vector<SelectionItem> selection{face(1, 3), SelectionItem::edge(key_of(1), 7), face(2, 5), face(1, 3),
                                               face(1, 4)};
    HighlightLists none = body_highlight_lists(selection, std::nullopt, key_of(1));
    EXPECT_EQ(none.faces, (std::vector<std::uint32_t>{3, 4, kNoHighlight}));
    EXPECT_EQ(none.edges, (std::vector<std::uint32_t>{7, kNoHighlight}));

    HighlightLists hovered_face = body_highlight_lists({}, face(1, 9), key_of(1));
    EXPECT_EQ(hovered_face.faces, (std::vector<std::uint32_t>{9}));
    EXPECT_EQ(hovered_face.edges, (std::vector<std::uint32_t>{kNoHighlight}));
    HighlightLists elsewhere = body_highlight_lists({}, face(2, 9), key_of(1));
    EXPECT_EQ(elsewhere.faces, (std::vector<std::uint32_t>{kNoHighlight})) << "hovered on another body";
}

// A body made by one feature and changed by the next: the second moved face 1 and added face 3.
TEST_F(SelectionState, FeatureFacesAreTheFacesTheFeatureChanged) {
    auto face_at = [](double x, double area) {
        FaceInfo f;
        f.centroid = {x, 0, 0};
        f.area = area;
        f.surface = SurfaceKind::Plane;
        return f;
    };
    auto topology = [](std::vector<FaceInfo> faces) {
        auto t = std::make_shared<TopologyDescription>();
        t->faces = std::move(faces);
        return t;
    };
    const BodyId body = BodyId::new_id();
    const FeatureId base = insert_feature_node(state.active_session().part, "Base", ExtrudeBoss{});
    const FeatureId change = insert_feature_node(state.active_session().part, "Change", ExtrudeBoss{});
    const FeatureId same = insert_feature_node(state.active_session().part, "Same", ExtrudeBoss{});
    auto record = [&](const FeatureId& f, std::shared_ptr<TopologyDescription> t) {
        FeatureOutcome& o = state.active_session().rebuild_result().feature_results[f];
        o.body = ShapeHandle{};
        o.body_id = body;
        o.topology = std::move(t);
        state.active_session().rebuild_result().meshes_by_feature[f] = BodyMesh{};
    };
    record(base, topology({face_at(0, 1), face_at(1, 1), face_at(2, 1)}));
    record(change, topology({face_at(0, 1), face_at(1, 2), face_at(2, 1), face_at(3, 1)}));
    EXPECT_EQ(feature_faces_on_body(state.active_session(), base), (std::vector<std::uint32_t>{0, 1, 2}))
        << "no predecessor: all";
    EXPECT_EQ(feature_faces_on_body(state.active_session(), change), (std::vector<std::uint32_t>{1, 3}));
    record(same, topology({face_at(0, 1), face_at(1, 2), face_at(2, 1), face_at(3, 1)}));
    EXPECT_FALSE(feature_faces_on_body(state.active_session(), same))
        << "a feature that changed no face highlights nothing";
    state.active_session().rebuild_result().feature_results.erase(same);
    EXPECT_FALSE(feature_faces_on_body(state.active_session(), same)) << "no result";

    // Drawn as the second feature's result: the first feature's faces are found again where the
    // second left them; its moved face is not.
    state.active_session().selection = {SelectionItem::feature(base)};
    state.active_session().hovered = SelectionItem::face(change.bytes(), 3);
    EXPECT_EQ(part_body_highlights(state.active_session(), change).faces, (std::vector<std::uint32_t>{0, 2, 3}));
    state.active_session().selection = {SelectionItem::feature(change), SelectionItem::face(change.bytes(), 1)};
    state.active_session().hovered.reset();
    EXPECT_EQ(part_body_highlights(state.active_session(), change).faces,
              (std::vector<std::uint32_t>{1, 3, kNoHighlight}));

    // Only the body as drawn is tessellated, as a rebuild leaves it: the earlier result's face
    // records still tell its faces, and the drawn result's its own.
    state.active_session().rebuild_result().meshes_by_feature.erase(base);
    state.active_session().selection = {SelectionItem::feature(base)};
    EXPECT_EQ(part_body_highlights(state.active_session(), change).faces,
              (std::vector<std::uint32_t>{0, 2, kNoHighlight}));
    state.active_session().selection = {SelectionItem::feature(change)};
    EXPECT_EQ(part_body_highlights(state.active_session(), change).faces,
              (std::vector<std::uint32_t>{1, 3, kNoHighlight}));
}

// The plate and the peg on it, rebuilt by the real kernel: the rebuild tessellates only the body
// the peg left, yet each feature selected in the tree lights the faces it made on it, and only those.
TEST_F(SelectionState, EachFeatureOfARebuiltBodyLightsItsOwnFaces) {
    auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", cad::test::block_and_peg_part());
    ASSERT_TRUE(rebuilt);
    DocumentSession& session = rebuilt->active_session();
    const FeatureId plate = session.part.features.at(0).id;
    const FeatureId peg = session.part.features.at(1).id;
    const auto& drawn = session.rebuild_result().feature_results.at(peg).topology->faces;
    const auto lit = [&](const FeatureId& selected) {
        session.selection = {SelectionItem::feature(selected)};
        std::vector<std::uint32_t> faces = part_body_highlights(session, peg).faces;
        faces.pop_back();  // the hover slot
        return faces;
    };
    const std::vector<std::uint32_t> of_plate = lit(plate), of_peg = lit(peg);
    // The faces the plate left as they were are its own; the rest the peg made or changed.
    EXPECT_FALSE(of_plate.empty());
    EXPECT_FALSE(of_peg.empty());
    EXPECT_LT(of_peg.size(), drawn.size()) << "the peg's selection does not light the whole body";
    EXPECT_EQ(of_plate.size() + of_peg.size(), drawn.size()) << "every face is one feature's";
    for (std::uint32_t f : of_plate) EXPECT_EQ(std::count(of_peg.begin(), of_peg.end(), f), 0) << f;
}

// ---- picking a real block ------------------------------------------------------------------------

// A block 120 x 80 x 40 mm from z = 0, centred on the Z axis.
std::shared_ptr<const BodyMesh> block_mesh(GeometryKernel& kernel, ShapeHandle* shape_out = nullptr) {
    Profile p;
    Contour c;
    const Vec2 corners[4] = {{-60, -40}, {60, -40}, {60, 40}, {-60, 40}};
    for (int i = 0; i < 4; ++i) c.segments.emplace_back(CurveSeg::Line{corners[i], corners[(i + 1) % 4]});
    p.contours.push_back(std::move(c));
    auto shape = kernel.extrude(p, ExtrudeParams{40, false, false});
    EXPECT_TRUE(shape) << shape.error().to_string();
    if (!shape) return nullptr;
    auto mesh = kernel.tessellate(*shape, 0.1);
    EXPECT_TRUE(mesh) << mesh.error().to_string();
    if (shape_out) *shape_out = *shape;
    return mesh ? std::make_shared<const BodyMesh>(std::move(*mesh)) : nullptr;
}

// Looking down on the block at 2 mm per pixel in a 400 x 200 view: the top face covers pixels
// x 170..230, y 80..120.
class BlockPick : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        mesh = block_mesh(kernel);
        ASSERT_TRUE(mesh);
        SceneInstance inst;
        inst.mesh = mesh;
        inst.key = key_of(1);
        // The block's eight corners, as the part scene takes them from the body's topology.
        auto corners = std::make_shared<std::vector<Vec3f>>();
        for (float z : {0.0f, 40.0f})
            for (float y : {-40.0f, 40.0f})
                for (float x : {-60.0f, 60.0f}) corners->push_back({x, y, z});
        inst.vertex_points = corners;
        instances.push_back(inst);
        state.active_session().camera = cad::test::two_mm_top_view({0, 0, 40});
    }
    PickTarget pick(double x, double y, PickFilter filter) const {
        return pick_at_cursor(instances, state.active_session().camera, filter, x, y, 400, 200);
    }

    OcctKernel kernel;
    std::shared_ptr<const BodyMesh> mesh;
    std::vector<SceneInstance> instances;
    AppState state = test::test_app_state(dir);
};

TEST_F(BlockPick, FilterAndPixelDistanceChooseTheElement) {
    const std::uint32_t top = pick(200, 100, PickFilter::Faces).index;
    struct Case {
        const char* what;
        double x, y;
        PickFilter filter;
        PickTargetKind kind;
    };
    const Case cases[] = {
        {"the middle of the top face", 200, 100, PickFilter::All, PickTargetKind::Face},
        {"1 pixel from an edge the edge wins", 229, 100, PickFilter::All, PickTargetKind::Edge},
        {"4 pixels from an edge of the same body the face wins", 226, 100, PickFilter::All, PickTargetKind::Face},
        {"under Faces an edge is never picked", 229, 100, PickFilter::Faces, PickTargetKind::Face},
        {"under Edges the edge 1 pixel away", 229, 100, PickFilter::Edges, PickTargetKind::Edge},
        {"under Edges nothing 4 pixels from an edge over its own face", 226, 100, PickFilter::Edges,
         PickTargetKind::None},
        {"near a corner the vertex beats the face and the edge", 229, 82, PickFilter::All, PickTargetKind::Vertex},
        {"under Vertices nothing in the middle", 200, 100, PickFilter::Vertices, PickTargetKind::None},
        {"under Vertices the corner", 229, 81, PickFilter::Vertices, PickTargetKind::Vertex},
        {"empty space", 20, 20, PickFilter::All, PickTargetKind::None},
        {"outside the block, 1 pixel beyond its edge", 231, 100, PickFilter::All, PickTargetKind::Edge},
    };
    for (const Case& k : cases) {
        const PickTarget t = pick(k.x, k.y, k.filter);
        EXPECT_EQ(t.kind, k.kind) << k.what;
        if (k.kind == PickTargetKind::Face) {
            EXPECT_EQ(t.index, top) << k.what;
        }
        if (k.kind != PickTargetKind::None) {
            EXPECT_EQ(t.key, key_of(1)) << k.what;
        }
    }
}

TEST_F(BlockPick, RoutingHoversClicksAndDrags) {
    const Pos2 size{400, 200};
    auto frame = [&](PartPointerInput in) {
        in.view_size = size;
        route_part_pointer(state, instances, in);
    };

    frame({.hover = Pos2{200, 100}});
    ASSERT_TRUE(state.active_session().hovered);
    EXPECT_EQ(state.active_session().hovered->kind, SelectionKind::Face);
    EXPECT_TRUE(state.active_session().selection.empty()) << "hover selects nothing";
    frame({.hover = Pos2{200, 100}, .holds_pointer = true});
    EXPECT_FALSE(state.active_session().hovered) << "no hover while navigation holds the pointer";

    frame({.hover = Pos2{200, 100}, .click = Pos2{200, 100}});
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Face);
    EXPECT_EQ(state.status_text, "Face selected");

    frame({.click = Pos2{229, 100}, .shift = true});
    ASSERT_EQ(state.active_session().selection.size(), 2u);
    EXPECT_EQ(state.active_session().selection[1].kind, SelectionKind::Edge);
    EXPECT_EQ(state.status_text, "Selection window updated");

    frame({.click = Pos2{200, 100}, .blocked = true});
    EXPECT_EQ(state.active_session().selection.size(), 2u) << "a click on an overlay does not reach the selection";

    frame({.click = Pos2{20, 20}});
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "Selection cleared");

    // A window dragged 2 points from the top face's middle selects like a click there; 3 points
    // is a window (left to right around the whole block: its faces, edges, vertices and body).
    auto drag = [&](Pos2 from, Pos2 to) {
        frame({.box = {.drag_started = true, .pointer = from}});
        EXPECT_TRUE(view3d_app_state(state).box_selection.active);
        frame({.box = {.dragging = true, .pointer = to}});
        EXPECT_FALSE(state.active_session().hovered) << "a window under way hovers nothing";
        frame({.box = {.drag_stopped = true, .pointer = to}});
        EXPECT_FALSE(view3d_app_state(state).box_selection.active);
    };
    drag({200, 100}, {202, 100});
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Face);

    drag({150, 60}, {250, 140});
    std::size_t faces = 0, edges = 0, vertices = 0, bodies = 0;
    for (const SelectionItem& item : state.active_session().selection) {
        faces += item.kind == SelectionKind::Face;
        edges += item.kind == SelectionKind::Edge;
        vertices += item.kind == SelectionKind::Vertex;
        bodies += item.kind == SelectionKind::Body;
    }
    EXPECT_EQ(faces, 6u);
    EXPECT_EQ(edges, 12u);
    EXPECT_EQ(vertices, 8u);
    EXPECT_EQ(bodies, 1u);
    EXPECT_EQ(state.status_text, "Selection window updated");

    // Dragged right to left inside the top face's image under the Faces filter: crossing takes
    // what the box touches, the bottom face below the top one included; the sides, seen edge-on
    // along the outline, are not touched.
    state.pick_filter = PickFilter::Faces;
    drag({205, 105}, {195, 95});
    ASSERT_EQ(state.active_session().selection.size(), 2u);
    for (const SelectionItem& item : state.active_session().selection) EXPECT_EQ(item.kind, SelectionKind::Face);
    // Left to right the same box holds no face wholly.
    drag({195, 95}, {205, 105});
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "Selection cleared");

    // The body filter names the body of the face under the pointer.
    state.pick_filter = PickFilter::Body;
    frame({.click = Pos2{200, 100}});
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Body);
    EXPECT_EQ(state.status_text, "Body selected");
}

// In a sketch, while Project Geometry runs, a click on the model is its source pick and says so;
// outside it the click is an ordinary selection.
TEST_F(BlockPick, ProjectGeometryTakesTheClicksOfItsSketch) {
    const SketchId sketch =
        add_sketch(state.active_session().part,
                   SketchNode{"Sketch1", sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true});
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sketch;
    begin_convert_entities(SketchContext{state}, sketch);
    const auto click = [&](Pos2 at) { route_part_pointer(state, instances, {.click = at, .view_size = {400, 200}}); };
    click({200, 100});
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.status_text, "Project Geometry: source selected; Apply when ready");
    click({20, 20});
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "Project Geometry: selection cleared");
}

// The Top plane lies under the block's bottom face and reaches 200 mm (100 pixels) from the
// middle of the view.
TEST_F(BlockPick, AShownPlaneIsPickedWhereNoModelLies) {
    state.active_session().part.standard_plane_visibility.xy = true;
    auto frame = [&](PartPointerInput in) {
        in.view_size = {400, 200};
        route_part_pointer(state, instances, in);
    };
    const SelectionItem top = SelectionItem::reference_plane(0);

    frame({.hover = Pos2{120, 100}});
    ASSERT_TRUE(state.active_session().hovered);
    EXPECT_TRUE(same_selection_item(*state.active_session().hovered, top));
    ASSERT_FALSE(plane_candidates(ConstViewContext{state}).empty());
    EXPECT_TRUE(plane_candidates(ConstViewContext{state}).front().overlay.highlighted)
        << "the hovered plane is drawn lit";

    frame({.click = Pos2{120, 100}});
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection[0], top));
    EXPECT_EQ(state.status_text, "Reference plane selected");

    frame({.click = Pos2{200, 100}});
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Face)
        << "the plane does not take the pointer from the model";

    frame({.click = Pos2{20, 20}});
    EXPECT_TRUE(state.active_session().selection.empty()) << "beyond the plane's square is empty space";

    state.pick_filter = PickFilter::Faces;
    frame({.hover = Pos2{120, 100}});
    EXPECT_FALSE(state.active_session().hovered) << "a filter for model elements leaves planes alone";
}

// A plain click on a face keeps where it hit; a modified click or a click on nothing forgets it.
TEST_F(BlockPick, TheLastPlainFaceClickIsKept) {
    auto frame = [&](PartPointerInput in) {
        in.view_size = {400, 200};
        route_part_pointer(state, instances, in);
    };
    frame({.click = Pos2{200, 100}});
    ASSERT_TRUE(state.active_session().last_face_pick);
    EXPECT_EQ(state.active_session().last_face_pick->key, state.active_session().selection.at(0).id);
    EXPECT_EQ(state.active_session().last_face_pick->index, state.active_session().selection.at(0).index);
    ASSERT_TRUE(state.active_session().last_face_pick->normal);
    EXPECT_NEAR(std::abs((*state.active_session().last_face_pick->normal)[2]), 1.0, 1e-9);
    EXPECT_NEAR(state.active_session().last_face_pick->point[2], 40.0, 1e-6);

    frame({.click = Pos2{200, 100}, .shift = true});
    EXPECT_FALSE(state.active_session().last_face_pick) << "Shift";
    frame({.click = Pos2{200, 100}});
    frame({.click = Pos2{229, 100}});
    EXPECT_FALSE(state.active_session().last_face_pick) << "a plain click on an edge";
    frame({.click = Pos2{200, 100}});
    frame({.click = Pos2{20, 20}});
    EXPECT_FALSE(state.active_session().last_face_pick) << "a click on empty space";
}

TEST(BoxSelection, ColoursFollowTheDirection) {
    BoxSelection right{true, {10, 10}, {40, 30}}, left{true, {40, 10}, {10, 30}};
    const BoxColors blue = box_selection_colors(right), orange = box_selection_colors(left);
    EXPECT_EQ(blue.fill, Color32::from_straight(80, 180, 255, 28));
    EXPECT_EQ(blue.outline, Color32::from_straight(80, 180, 255, 112));
    EXPECT_EQ(orange.fill, Color32::from_straight(255, 170, 40, 28));

    RecordingPainter painter;
    paint_box_selection(painter, {100, 50}, left);
    const auto fills = painter.all<RecordingPainter::RectFilled>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{{110, 60}, {140, 80}})) << "normalised and placed on the view";
    EXPECT_EQ(painter.all<RecordingPainter::RectStroke>().size(), 1u);
}

TEST_F(SelectionState, EscapeAndFocusLossCancelTheWindow) {
    for (const bool focused : {true, false}) {
        view3d_app_state(state).box_selection = {true, {1, 2}, {30, 40}};
        state.status_text = "Selecting";
        viewport_drag_end(state, focused, /*escape=*/focused, false, false);
        EXPECT_FALSE(view3d_app_state(state).box_selection.active);
        EXPECT_EQ(state.status_text, "Selection cancelled");
    }
}

// ---- a failed tessellation after a good rebuild ----------------------------------------------------

TEST(RebuildMeshes, ABodyWhoseTessellationFailedIsNeitherDrawnNorPicked) {
    cad::test::TempDir dir;
    auto kernel = std::make_shared<cad::test::CountingKernel>(new_occt_kernel());
    // The rebuild engine is scripted: each feature makes one block when it is built, the first
    // time and whenever it is marked (a mesh made before is the mesh of the block made before).
    auto rebuild = [](Document& document, GeometryKernel& k, RebuildState& st) {
        for (FeatureNode& node : document.features) {
            if (!st.outcomes.contains(node.id) || document.features_to_rebuild.contains(node.id)) {
                const ShapeHandle box = ui::test::make_box(k);
                const BodyId body(node.id.bytes());
                if (const auto old = st.outcomes.find(node.id); old != st.outcomes.end() && old->second.body) {
                    std::erase_if(st.bodies, [&](const BodyEntry& e) { return e.shape == *old->second.body; });
                    std::erase(st.body_shapes, *old->second.body);
                    k.release_shape(*old->second.body);
                }
                st.outcomes[node.id].body = box;
                st.outcomes[node.id].body_id = body;
                st.bodies.push_back(BodyEntry{next_uuid(), body, box});
                st.body_shapes.push_back(box);
            }
            node.status = feature_status::Ok{};
        }
        document.features_to_rebuild.clear();
        return RebuildReport{};
    };
    AppState state = new_app_state(WorkerServices{kernel, nullptr, rebuild}, (dir.path() / "appdata").string());
    state.active_session().camera = cad::test::two_mm_top_view({5, 10, 30});
    auto settle = [&] {
        for (int i = 0; i < 10000; ++i) {
            request_background_rebuild(state);
            apply_worker_results(state);
            if (!state.active_session().rebuild_pending && !state.active_session().rebuild_generations.outstanding())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the worker did not settle";
    };

    const FeatureId owner = insert_feature_node(state.active_session().part, "Boss", ExtrudeBoss{});
    request_rebuild(state.active_session());
    settle();
    ASSERT_EQ(part_viewport_scene(ConstViewContext{state}).instances.size(), 1u);
    ASSERT_TRUE(state.active_session().feature_mesh_cache().contains(owner));

    // The next rebuild builds the body again and cannot tessellate it, and neither can the UI
    // thread after it.
    kernel->fail_always("tessellate_with_edge_deflection", KernelError::operation_failed("no mesh"));
    kernel->fail_always("tessellate", KernelError::operation_failed("no mesh"));
    invalidate_features_from(state.active_session().part, owner);
    request_rebuild(state.active_session());
    settle();
    complete_display_meshes(ViewContext{state});
    EXPECT_FALSE(state.active_session().feature_mesh_cache().contains(owner)) << "the earlier rebuild's mesh is gone";
    const ViewportScene scene = part_viewport_scene(ConstViewContext{state});
    EXPECT_TRUE(scene.instances.empty());
    EXPECT_EQ(pick_at_cursor(scene.instances, state.active_session().camera, PickFilter::All, 200, 100, 400, 200).kind,
              PickTargetKind::None);
}

}  // namespace
}  // namespace cad::ui
