// The plane overlays of the view: one frame's projector answers as the camera does; the pick meets the nearest plane
// along the ray inside its square and never one the ray runs parallel to; an edge-on plane is not drawn; the fill,
// outline and label of a quad, the label never farther than 80 pixels from the origin nor beyond the corner; the offset
// arrow, and its collapse when looking along the normal; which planes are candidates (shown or selected standard
// planes, and all three while a new sketch or a profile sketch waits for its plane, but not while the Hole Wizard
// waits).
#include "ui/view3d/reference_planes.h"

#include "viewport/scene_plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app_fixture.h"
#include "document/bodies.h"
#include "document/history.h"
#include "support/offset_plane_arrow.h"
#include "support/temp_dir.h"
#include "ui/part/profile_commands.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::offset_plane_arrow;
using cad::test::TempDir;
using cad::operator-;
using cad::operator*;

const Rect kView{{0, 0}, {800, 600}};

PlaneCandidate standard(std::uint8_t index) {
    PlaneCandidate c;
    c.overlay = standard_plane_overlay(index);
    c.standard = index;
    return c;
}

TEST(PlanePick, NearestAlongTheRayInsideTheSquare) {
    const std::vector<PlaneCandidate> planes{standard(0), standard(2)};  // Top (z = 0) and Front (y = 0)
    struct Case {
        const char* name;
        Ray ray;
        std::optional<std::uint8_t> picked;
    } cases[] = {
        {"down onto Top", {{10, 50, 100}, {0, 0, -1}}, 0},
        {"along y onto Front", {{10, -100, 50}, {0, 1, 0}}, 2},
        {"both crossed, Front nearer", {{10, -100, 100}, normalized(Vec3{0, 1, -0.5})}, 2},
        {"both crossed, Top nearer", {{10, -100, 100}, normalized(Vec3{0, 2, -4})}, 0},
        {"parallel to Top grazing it", {{0, 50, 0}, {1, 0, 0}}, std::nullopt},
        {"behind the ray", {{10, 50, 100}, {0, 0, 1}}, std::nullopt},
        {"outside the square", {{250, 50, 100}, {0, 0, -1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto pick = pick_plane_overlay(planes, c.ray);
        ASSERT_EQ(pick.has_value(), c.picked.has_value()) << c.name;
        if (pick) {
            EXPECT_EQ(pick->candidate.standard, c.picked) << c.name;
        }
    }
    const auto hit = pick_plane_overlay(planes, {{10, 50, 100}, {0, 0, -1}});
    EXPECT_EQ(hit->point, (Vec3{10, 50, 0}));
}

Camera front_view(double distance) {
    Camera c = default_camera();
    camera_set_standard_view(c, StandardView::Front);
    c.distance = distance;
    return c;
}

TEST(ViewProjector, AnswersAsTheCameraDoes) {
    const Rect offset_view{{30, 40}, {830, 640}};
    Camera ortho = default_camera();
    ortho.projection = Projection::Orthographic;
    for (const Camera& camera : {default_camera(), ortho, front_view(50)}) {
        const ViewProjector project(camera, offset_view);
        for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{120, -40, 35}, Vec3{0, -60, 0}, camera_eye(camera),
                              camera_eye(camera) * 2.0, Vec3{1e300, 0, 0}}) {
            const auto expected = camera_world_to_screen(camera, p, 800, 600);
            const auto got = project(p);
            ASSERT_EQ(got.has_value(), expected.has_value());
            if (got) {
                EXPECT_NEAR(got->x, 30 + (*expected)[0], 1e-3);
                EXPECT_NEAR(got->y, 40 + (*expected)[1], 1e-3);
            }
        }
    }
    EXPECT_FALSE(ViewProjector(default_camera(), Rect{{0, 0}, {0, 600}})({0, 0, 0})) << "an empty view shows nothing";
}

TEST(PlaneOverlayDrawing, QuadLabelAndEdgeOn) {
    PlaneOverlay front = standard_plane_overlay(2);
    // The square goes to the 3D view (drawn there behind nearer solids); only the name is painted.
    const ScenePlane square = scene_plane(front);
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 corner{square.corners[i][0], square.corners[i][1], square.corners[i][2]};
        EXPECT_NEAR(std::abs(dot(corner, front.u)), 200.0, 1e-3) << i;
        EXPECT_NEAR(std::abs(dot(corner, front.v)), 200.0, 1e-3) << i;
    }
    EXPECT_FLOAT_EQ(square.fill[3], 30 / 255.0f);
    EXPECT_FLOAT_EQ(square.fill[1], 1.0f);
    EXPECT_FLOAT_EQ(square.outline[3], 90 / 255.0f) << "three times the fill's opacity";
    RecordingPainter painter;
    draw_reference_plane_label(painter, front_view(1000), kView, front, false);
    EXPECT_TRUE(painter.all<RecordingPainter::ConvexFill>().empty()) << "no square painted over the solids";
    EXPECT_TRUE(painter.all<RecordingPainter::Path>().empty());
    const auto labels = painter.all<RecordingPainter::Text>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "Front");
    EXPECT_EQ(labels[0].color, (Color32{115, 123, 136, 255}));

    // At a middle distance the label is 80 pixels from the origin's image; far out, where 80
    // pixels are more than the half size, it stays nearer.
    for (double distance : {1000.0, 20000.0}) {
        const auto origin = camera_world_to_screen(front_view(distance), {0, 0, 0}, 800, 600);
        RecordingPainter at_distance;
        draw_reference_plane_label(at_distance, front_view(distance), kView, front, false);
        ASSERT_EQ(at_distance.all<RecordingPainter::Text>().size(), 1u) << distance;
        const Pos2 at = at_distance.all<RecordingPainter::Text>()[0].pos;
        const double away = std::hypot(at.x - (*origin)[0], at.y - (*origin)[1]);
        EXPECT_LE(away, 80.0 + 1e-3) << distance;
        if (distance == 1000.0) {
            EXPECT_NEAR(away, 80.0, 0.5);
        }
    }

    // Highlighted: stronger fill, outline four times as opaque.
    front.highlighted = true;
    EXPECT_FLOAT_EQ(scene_plane(front).fill[3], 48 / 255.0f);
    EXPECT_FLOAT_EQ(scene_plane(front).outline[3], 192 / 255.0f);
    RecordingPainter lit;
    draw_reference_plane_label(lit, front_view(1000), kView, front, true);
    EXPECT_EQ(lit.all<RecordingPainter::Text>()[0].color, (Color32{190, 200, 215, 255}));

    // The Top plane seen from the front is edge-on: nothing is drawn.
    RecordingPainter edge_on;
    Camera ortho = front_view(1000);
    ortho.projection = Projection::Orthographic;
    draw_reference_plane_label(edge_on, ortho, kView, standard_plane_overlay(0), false);
    EXPECT_TRUE(edge_on.commands().empty());
}

TEST(PlaneOverlayDrawing, LabelReachesAtMostTheCorner) {
    // Close in, 80 pixels are more than the half size: the label sits on the corner (-h, +h).
    Camera near = front_view(300);
    near.projection = Projection::Orthographic;
    PlaneOverlay small = standard_plane_overlay(2);
    small.half_size = 10;
    RecordingPainter painter;
    draw_reference_plane_label(painter, near, kView, small, false);
    const auto corner = camera_world_to_screen(near, Vec3{-10, 0, 10} * (1 / std::sqrt(2.0)), 800, 600);
    ASSERT_EQ(painter.all<RecordingPainter::Text>().size(), 1u);
    EXPECT_NEAR(painter.all<RecordingPainter::Text>()[0].pos.x, (*corner)[0], 1e-3);
    EXPECT_NEAR(painter.all<RecordingPainter::Text>()[0].pos.y, (*corner)[1], 1e-3);
}

TEST(OffsetPlaneArrow, PointsAlongTheNormalUnlessLookingDownIt) {
    Camera iso = default_camera();
    const auto arrow = offset_plane_arrow(iso, kView, 0, 25);
    ASSERT_TRUE(arrow);
    const auto start = camera_world_to_screen(iso, {0, 0, 25}, 800, 600);
    EXPECT_NEAR(arrow->start.x, (*start)[0], 1e-3);
    EXPECT_LT(arrow->direction.y, 0) << "+Z points up the screen";

    Camera top = default_camera();
    camera_set_standard_view(top, StandardView::Top);
    EXPECT_FALSE(offset_plane_arrow(top, kView, 0, 25));
}

TEST(PlaneCandidates, ShownOrSelectedStandardPlanes) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    EXPECT_TRUE(plane_candidates(ConstViewContext{state}).empty()) << "all hidden";
    state.active_session().part.standard_plane_visibility.xz = true;
    state.active_session().selection = {SelectionItem::reference_plane(0)};
    const auto planes = plane_candidates(ConstViewContext{state});
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[0].standard, 0);
    EXPECT_TRUE(planes[0].overlay.highlighted) << "the selected plane";
    EXPECT_EQ(planes[0].overlay.name, "Top");
    EXPECT_EQ(planes[1].standard, 2);
    EXPECT_FALSE(planes[1].overlay.highlighted);
}

TEST(PlaneCandidates, AReferencePlaneFeatureOnceTheRebuildBuiltIt) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    const FeatureId plane =
        insert_feature_node(state.active_session().part, "Plane1",
                            ReferencePlane{plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 10.0}});
    const FeatureId other = insert_feature_node(state.active_session().part, "Point1", ReferencePoint{});
    EXPECT_TRUE(plane_candidates(ConstViewContext{state}).empty()) << "not built by the last rebuild";

    state.active_session().rebuild_result().feature_results[plane].plane = Plane{{0, 0, 10}, {1, 0, 0}, {0, 1, 0}};
    state.active_session().rebuild_result().feature_results[other].plane = Plane{};
    const auto planes = plane_candidates(ConstViewContext{state});
    ASSERT_EQ(planes.size(), 1u) << "only reference plane features";
    EXPECT_EQ(planes[0].feature, plane);
    EXPECT_EQ(planes[0].overlay.name, "Plane1");
    EXPECT_EQ(planes[0].overlay.origin, (Vec3{0, 0, 10}));

    set_datum_visible(state.active_session().part, plane, false);
    EXPECT_TRUE(plane_candidates(ConstViewContext{state}).empty()) << "a hidden plane is no candidate";
}

TEST(PlaneCandidates, AllThreeWhileASketchWaitsForItsPlane) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    ASSERT_TRUE(plane_candidates(ConstViewContext{state}).empty()) << "a new part starts with its planes hidden";

    cmd_new_sketch_xy(SketchContext{state});
    ASSERT_TRUE(is_sketch_plane_pick(state.active_session().part_mode->panel_edit));
    auto planes = plane_candidates(ConstViewContext{state});
    ASSERT_EQ(planes.size(), 3u) << "the waiting sketch offers every standard plane";
    for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(planes[i].standard, i);

    // The Top plane under a ray straight down is what the wait's pick finds, and takes.
    const Ray down{{5, 5, 100}, {0, 0, -1}};
    const auto top = pick_plane_overlay(planes, down);
    ASSERT_TRUE(top && top->candidate.standard);
    EXPECT_EQ(*top->candidate.standard, 0);
    state.active_session().selection = {SelectionItem::reference_plane(*top->candidate.standard)};
    EXPECT_TRUE(create_profile_sketch(state));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.status_text, "Sketch on Top");
    EXPECT_FALSE(state.active_session().part.standard_plane_visibility.xy)
        << "picking a plane does not show it for good";
}

TEST(PlaneCandidates, ProfileWaitsOfferThePlanesButTheHoleWizardDoesNot) {
    const struct {
        ProfileCommandKind kind;
        std::size_t planes;
    } cases[] = {{ProfileCommandKind::Boss, 3}, {ProfileCommandKind::Revolve, 3}, {ProfileCommandKind::HoleWizard, 0}};
    for (const auto& c : cases) {
        TempDir dir;
        AppState state = test::test_app_state(dir);
        ASSERT_TRUE(begin_extrude_feature(state, c.kind));
        EXPECT_EQ(plane_candidates(ConstViewContext{state}).size(), c.planes) << static_cast<int>(c.kind);
        cancel_profile_feature(state);
        EXPECT_TRUE(plane_candidates(ConstViewContext{state}).empty())
            << "the wait over, hidden planes are hidden again";
    }
}

}  // namespace
}  // namespace cad::ui
