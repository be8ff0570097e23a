// The reference geometry painted over the view, and the floating bars:
// - a coordinate system's triad: three coloured axes 35 mm long with their letters, the origin
//   dot; an axis whose end lies behind the eye is left out, a system behind the eye paints
//   nothing, a hidden or suppressed one is not painted;
// - the plane a drag is making, highlighted and labelled in the display units; an open page's
//   axis and plane in the page colour, through its hook;
// - with every standard plane hidden a reference-plane feature is still painted;
// - the visible sketches: the flat stroke, blue and wider when selected, construction lines
//   dashed in 5 mm pieces, the origin and hidden sketches left out, the sketch being edited left
//   to sketch mode, nothing while sketches are hidden;
// - which floating bar shows for the mode and the hooks, none while a dialog is open; Finish
//   Sketch without a hook returns to the part;
// - the view cube stands in the part of the view the explorer leaves.
#include "ui/view3d/reference_overlays.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/delete_targets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/heads_up_toolbar.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/sketch/sketch_overlays.h"
#include "ui/state/assembly_context.h"
#include "ui/state/part_context.h"
#include "ui/state/session_results.h"
#include "ui/view3d/core/view_drag_state.h"
#include "ui/view3d/floating_bars.h"
#include "ui/view3d/overlays.h"
#include "ui/view3d/view3d_kept_state.h"

namespace cad::ui {
namespace {

using R = RecordingPainter;
const Rect kView{{0, 0}, {400, 200}};

// 2 mm per pixel looking down on the origin: world (x, y) is pixel (200 + x / 2, 100 - y / 2).
Camera top_camera() { return cad::test::two_mm_top_view({0, 0, 0}); }

CoordinateSystemValue frame_at(Vec3 origin) { return {origin, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }

TEST(CoordinateTriad, AxesLettersAndOrigin) {
    R painter;
    // Seen from the isometric corner all three axes show.
    Camera iso = default_camera();
    iso.distance = 300;
    paint_coordinate_triad(painter, iso, kView, frame_at({0, 0, 0}));
    const auto lines = painter.all<R::Line>();
    ASSERT_EQ(lines.size(), 3u);
    const Color32 colors[3] = {{230, 70, 70, 255}, {90, 200, 90, 255}, {80, 130, 235, 255}};
    const char* letters[3] = {"X", "Y", "Z"};
    const auto texts = painter.all<R::Text>();
    ASSERT_EQ(texts.size(), 3u);
    const auto origin = camera_world_to_screen(iso, {0, 0, 0}, 400, 200);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].stroke.color, colors[i]);
        EXPECT_EQ(lines[i].stroke.width, 2.5f);
        EXPECT_NEAR(lines[i].a.x, (*origin)[0], 1e-3);
        EXPECT_EQ(texts[i].text, letters[i]);
        EXPECT_EQ(texts[i].color, colors[i]);
        EXPECT_EQ(texts[i].font.size, 11.0f);
        EXPECT_NEAR(texts[i].pos.x, lines[i].b.x + 3, 1e-3) << "beside the axis end";
        EXPECT_NEAR(texts[i].pos.y, lines[i].b.y - 3, 1e-3);
    }
    Vec3 x_end{35, 0, 0};
    const auto end = camera_world_to_screen(iso, x_end, 400, 200);
    EXPECT_NEAR(lines[0].b.x, (*end)[0], 1e-3) << "35 mm along X";
    const auto dots = painter.all<R::CircleFilled>();
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].radius, 2.5f);

    // Perspective from 300 mm above: an origin behind the eye paints nothing; an origin in front
    // whose Z axis reaches behind the eye loses that axis alone.
    Camera persp = top_camera();
    persp.projection = Projection::Perspective;
    persp.distance = 300;
    R behind;
    paint_coordinate_triad(behind, persp, kView, frame_at({0, 0, 400}));
    EXPECT_TRUE(behind.commands().empty());
    R reaching;
    paint_coordinate_triad(reaching, persp, kView, frame_at({0, 0, 280}));
    const auto kept = reaching.all<R::Line>();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].stroke.color, colors[0]);
    EXPECT_EQ(kept[1].stroke.color, colors[1]);
}

TEST(DragAndPagePreview, ColoursAndLabels) {
    const PlaneDragState drag{plane_ref::Reference{RefPlane::XY}, Plane{}, 12.7};
    const PlaneOverlay in_mm = plane_drag_overlay(drag, UnitSystem::Millimeters);
    EXPECT_EQ(in_mm.name, "12.7 mm");
    EXPECT_EQ(in_mm.origin, (Vec3{0, 0, 12.7}));
    EXPECT_EQ(in_mm.half_size, 150);
    EXPECT_TRUE(in_mm.highlighted);
    EXPECT_EQ(in_mm.color, (std::array<std::uint8_t, 3>{255, 190, 90}));
    EXPECT_EQ(plane_drag_overlay(drag, UnitSystem::Inches).name, "0.5 in");

    R painter;
    ReferenceGeometryPreview preview;
    preview.axis = PreviewAxis{{0, 0, 0}, {100, 0, 0}};
    preview.label = "Axis1";
    paint_reference_geometry_preview(painter, top_camera(), kView, preview, false);
    const auto lines = painter.all<R::Line>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].stroke.width, 2.0f);
    EXPECT_EQ(lines[0].stroke.color, (Color32{255, 214, 70, 255}));
    EXPECT_NEAR(lines[0].b.x, 250, 1e-3);
    const auto texts = painter.all<R::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Axis1");
    EXPECT_EQ(texts[0].font.size, 12.5f);
    EXPECT_NEAR(texts[0].pos.x, 208, 1e-3) << "8 pixels right of the first point";

    // A plane seen obliquely: its quad in the page colour, highlighted, with the page's label.
    Camera iso = default_camera();
    iso.distance = 1500;
    R plane_painter;
    ReferenceGeometryPreview plane;
    plane.plane = Plane{};
    plane.label = "Plane3";
    paint_reference_geometry_preview(plane_painter, iso, kView, plane, false);
    const auto fills = plane_painter.all<R::ConvexFill>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].fill, Color32::from_straight(255, 214, 70, 48));
    ASSERT_EQ(plane_painter.all<R::Text>().size(), 1u);
    EXPECT_EQ(plane_painter.all<R::Text>()[0].text, "Plane3");
}

class OverlayState : public cad::test::TempDirTest {
protected:
    void SetUp() override { state.active_session().camera = top_camera(); }
    R paint() {
        R painter;
        draw_reference_overlays(painter, state, kView);
        return painter;
    }
    AppState state = test::test_app_state(dir);
};

TEST_F(OverlayState, ShownCoordinateSystemsDragAndPageHook) {
    const FeatureId shown = insert_feature_node(state.active_session().part, "CS1", CoordinateSystem{});
    const FeatureId hidden = insert_feature_node(state.active_session().part, "CS2", CoordinateSystem{});
    const FeatureId suppressed = insert_feature_node(state.active_session().part, "CS3", CoordinateSystem{});
    for (const FeatureId& id : {shown, hidden, suppressed})
        state.active_session().rebuild_result().feature_results[id].frame = frame_at({20, 20, 0});
    state.active_session().part.datum_visibility[hidden] = false;
    find_feature(state.active_session().part, suppressed)->suppressed = true;
    const R one = paint();
    EXPECT_EQ(one.all<R::Line>().size(), 3u) << "the one shown system";
    ASSERT_EQ(one.all<R::CircleFilled>().size(), 1u);
    EXPECT_EQ(one.all<R::CircleFilled>()[0].center, (Pos2{210, 90}));

    state.active_session().part.standard_plane_visibility = {};
    const FeatureId plane = insert_feature_node(state.active_session().part, "Plane1", ReferencePlane{});
    state.active_session().rebuild_result().feature_results[plane].plane = Plane{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
    R planes;
    draw_reference_planes(planes, ConstViewContext{state}, kView);
    ASSERT_EQ(planes.all<R::Text>().size(), 1u) << "no standard plane, the feature's plane still";
    EXPECT_EQ(planes.all<R::Text>()[0].text, "Plane1");

    state.active_session().camera = default_camera();
    state.active_session().camera.distance = 1500;
    view3d_live_tab(state).plane_drag = PlaneDragState{plane_ref::Reference{RefPlane::XY}, Plane{}, -4.0};
    state.hooks.overlays.reference_geometry_preview = [](ConstPartContext) {
        ReferenceGeometryPreview p;
        p.axis = PreviewAxis{{0, 0, 0}, {0, 0, 50}};
        p.label = "Axis2";
        return std::optional(p);
    };
    const R painter = paint();
    std::vector<std::string> texts;
    for (const auto& t : painter.all<R::Text>()) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"-4.0 mm", "Axis2", "X", "Y", "Z"}));
}

TEST_F(OverlayState, VisibleSketchesInTheFlatStyle) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {0, 0}, {40, 20});
    const SketchEntityId construction = SketchEntityId::new_id();
    s.entities.emplace(construction, sketch::Entity{sketch::Line{{0, -20}, {-40, -20}}, true});
    const SketchId id = SketchId::new_id();
    state.active_session().part.sketches.emplace(
        id, SketchNode{.name = "Sketch1", .sketch = s, .plane = plane_ref::Reference{RefPlane::XY}, .visible = true});
    state.active_session().part.sketches.emplace(
        SketchId::new_id(),
        SketchNode{.name = "Sketch2", .sketch = s, .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    auto lines = [&] {
        R painter;
        draw_sketch_overlays(painter, kView, ConstSketchContext{state});
        return painter.all<R::Line>();
    };
    // Four sides and a 40 mm construction line in eight 5 mm pieces of which four are drawn; the
    // origin point is not drawn, nor the hidden sketch.
    const auto plain = lines();
    ASSERT_EQ(plain.size(), 8u);
    for (const auto& l : plain) EXPECT_EQ(l.stroke, sketch_overlay_stroke(false));
    EXPECT_EQ(sketch_overlay_stroke(false), (Stroke{1.2f, Color32{145, 155, 170, 255}}));
    const auto dashes = std::count_if(plain.begin(), plain.end(), [](const R::Line& l) {
        return std::abs(std::abs(l.a.x - l.b.x) - 2.5f) < 1e-3f && std::abs(l.a.y - l.b.y) < 1e-3f;
    });
    EXPECT_EQ(dashes, 4) << "5 mm at 2 mm per pixel";

    state.active_session().selection = {SelectionItem::sketch(id)};
    EXPECT_EQ(lines().front().stroke, (Stroke{2.0f, Color32{80, 180, 255, 255}}));
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = id;
    EXPECT_TRUE(lines().empty()) << "sketch mode paints the sketch it edits";
    state.active_session().editor_mode = EditorMode::Part;
    state.show_sketches = false;
    EXPECT_TRUE(lines().empty());
}

TEST_F(OverlayState, WhichFloatingBarShows) {
    EXPECT_EQ(floating_bar_for(state), FloatingBar::None) << "a part on its own";
    assembly_tab_state(state.active_session()).in_context_edit.emplace().component_label = "Bracket";
    EXPECT_EQ(floating_bar_for(state), FloatingBar::ExitEditPart);
    state.active_session().editor_mode = EditorMode::Sketch;
    EXPECT_EQ(floating_bar_for(state), FloatingBar::FinishSketch);
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_EQ(floating_bar_for(state), FloatingBar::None) << "no mate kinds offered";
    state.hooks.overlays.quick_mate_offered = [](const DocumentSession&) { return true; };
    state.hooks.overlays.quick_mate_bar = [](UiContext&, AssemblyContext) {};
    EXPECT_EQ(floating_bar_for(state), FloatingBar::QuickMate);

    state.active_session().editor_mode = EditorMode::Sketch3d;
    struct Dialog {
        const char* what;
        std::function<void(AppState&)> open, close;
    } dialogs[] = {
        {"close prompt", [](AppState& s) { s.close_prompt_open = true; },
         [](AppState& s) { s.close_prompt_open = false; }},
        {"New Document", [](AppState& s) { s.new_document_open = true; },
         [](AppState& s) { s.new_document_open = false; }},
        {"Combine", [](AppState& s) { s.active_session().combine_split_open = true; },
         [](AppState& s) { s.active_session().combine_split_open = false; }},
        {"Equations", [](AppState& s) { s.active_session().equations_dialog_open = true; },
         [](AppState& s) { s.active_session().equations_dialog_open = false; }},
        {"palette", [](AppState& s) { s.command_palette_open = true; },
         [](AppState& s) { s.command_palette_open = false; }},
        {"Confirm Delete", [](AppState& s) { s.active_session().pending_delete() = PendingDelete{}; },
         [](AppState& s) { s.active_session().pending_delete().reset(); }},
        {"customiser", [](AppState& s) { s.bar_customiser_open = true; },
         [](AppState& s) { s.bar_customiser_open = false; }},
        {"save part changes", [](AppState& s) { s.save_part_changes_prompt = SavePartChangesPrompt{}; },
         [](AppState& s) { s.save_part_changes_prompt.reset(); }},
        {"sheet-metal tables", [](AppState& s) { part_tab_state(s.active_session()).sheet_metal_tables_open = true; },
         [](AppState& s) { part_tab_state(s.active_session()).sheet_metal_tables_open = false; }},
        {"Design Table", [](AppState& s) { part_tab_state(s.active_session()).design_table.open = true; },
         [](AppState& s) { part_tab_state(s.active_session()).design_table.open = false; }},
    };
    for (const Dialog& d : dialogs) {
        d.open(state);
        EXPECT_EQ(floating_bar_for(state), FloatingBar::None) << d.what;
        d.close(state);
        EXPECT_EQ(floating_bar_for(state), FloatingBar::FinishSketch) << d.what;
    }

    state.active_session().active_sketch = SketchId::new_id();
    finish_sketch(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(state.active_session().active_sketch);
    int hooked = 0;
    state.hooks.overlays.exit_sketch = [&](AppState&) { ++hooked; };
    state.active_session().editor_mode = EditorMode::Sketch;
    finish_sketch(state);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch) << "the hook decides";
}

// The view cube stands clear of the explorer: in the part of the view the explorer leaves, so the
// pointer finds it there and not under the explorer's rail.
TEST_F(OverlayState, TheViewCubeStandsInThePartTheExplorerLeaves) {
    const Rect view{{0, 0}, {800, 600}};
    const Rect uncovered{{0, 0}, {756, 600}};  // a 44-point rail along the right edge
    const auto hovered_at = [&](const Rect& area) {
        const CubePoint c = view_cube_centre(area);
        return view_overlays_early(state, view, Pos2{static_cast<float>(c[0]), static_cast<float>(c[1])}, false, false,
                                   uncovered);
    };
    const ViewOverlayState clear = hovered_at(uncovered);
    EXPECT_TRUE(clear.cube.takes_pointer());
    EXPECT_EQ(clear.cube_area, uncovered);
    // Where the cube stood before, its middle now lies right of it; the cube's own right
    // edge stays left of the rail.
    EXPECT_LT(view_cube_centre(uncovered)[0] + kViewCubeHalfSize * 1.2, uncovered.max.x);
}

// With the explorer open, its panel leaves a narrow part of the view: the toolbar stands at the
// top centre of that part, as the cube stands at its right, so that neither covers the other.
TEST_F(OverlayState, WithTheExplorerOpenTheToolbarLeavesTheCubeInSight) {
    const Rect view{{0, 0}, {880, 720}};
    const Rect uncovered{{0, 0}, {506, 720}};  // the rail and a 330-point panel along the right edge
    const CubePoint c = view_cube_centre(uncovered);
    const float r = static_cast<float>(kViewCubeHalfSize * 1.2);
    const Rect cube{{static_cast<float>(c[0]) - r, static_cast<float>(c[1]) - r},
                    {static_cast<float>(c[0]) + r, static_cast<float>(c[1]) + r}};
    const Rect bar = heads_up_layout(uncovered, HeadsUpMenu::None, 0).bar_rect;
    EXPECT_TRUE(bar.max.x < cube.min.x || bar.min.x > cube.max.x || bar.max.y < cube.min.y)
        << "the toolbar lies over the cube";
    // Centred on the whole view, the toolbar would cover the cube's top: there the pointer finds
    // the cube.
    const Rect centred = heads_up_layout(view, HeadsUpMenu::None, 0).bar_rect;
    const Pos2 top{static_cast<float>(c[0]), centred.max.y - 2};
    ASSERT_TRUE(centred.contains(top) && top.y > cube.min.y + 8) << "a point the centred toolbar would cover";
    explorer_state(state).open = 1;
    const ViewOverlayState early = view_overlays_early(state, view, top, false, false, uncovered);
    EXPECT_TRUE(early.cube.takes_pointer());
    EXPECT_FALSE(early.over_heads_up);
    // With the explorer closed only its rail lies along the edge: the toolbar stays at the top
    // centre of the whole view.
    explorer_state(state).open = 0;
    EXPECT_EQ(view_overlays_early(state, view, std::nullopt, false, false, uncovered).toolbar_area, view);
}

}  // namespace
}  // namespace cad::ui
