// The move gizmo: nothing behind the camera, squares seen edge-on never hit, a square beats a
// nearby arrow, the 9-pixel pick radius, ring ties, constant screen size, colours and widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/top_view_camera.h"
#include "ui/assembly/core/component_drag_state.h"
#include "ui/assembly/move_gizmo.h"
#include "ui/kit/painter.h"

namespace cad::ui {
namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

constexpr double kW = 800, kH = 600;

Camera top_view() { return cad::test::two_mm_top_view({0, 0, 0}); }

Pos2 screen(const Camera& camera, const Vec3& p) { return *project_to_screen(camera, kW, kH, p); }

TEST(MoveGizmo, NothingWhenTheOriginIsBehindTheCamera) {
    Camera camera = default_camera();
    camera.projection = Projection::Perspective;
    const Vec3 behind = camera_eye(camera) + (camera_eye(camera) - camera.target);
    EXPECT_EQ(gizmo_hit_test(false, camera, kW, kH, behind, {400, 300}).kind, GizmoHandleKind::None);
    EXPECT_EQ(gizmo_hit_test(true, camera, kW, kH, behind, {400, 300}).kind, GizmoHandleKind::None);
    RecordingPainter painter;
    paint_move_gizmo(painter, Rect{{0, 0}, {float(kW), float(kH)}}, camera, false, behind, {});
    EXPECT_TRUE(painter.commands().empty());
}

TEST(MoveGizmo, LookingDownZOnlyTheXySquareCanBeHitAndSquaresBeatArrows) {
    const Camera camera = top_view();
    const Vec3 origin{0, 0, 0};
    const double px = gizmo_pixel_size(camera, kH, origin);
    // The middle of the XY square: 30 pixels along X and Y.
    const Pos2 middle = screen(camera, origin + Vec3{30 * px, 30 * px, 0});
    EXPECT_EQ(gizmo_hit_test(false, camera, kW, kH, origin, middle), (GizmoHandle{GizmoHandleKind::Square, 0}));
    // The YZ and ZX squares project to slivers along the Y and X arrows; the arrows win there.
    const Pos2 on_y = screen(camera, origin + Vec3{0, 30 * px, 0});
    EXPECT_EQ(gizmo_hit_test(false, camera, kW, kH, origin, on_y), (GizmoHandle{GizmoHandleKind::Arrow, 1}));
}

double distance_to_segment(Pos2 p, Pos2 a, Pos2 b) {
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / (abx * abx + aby * aby), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * abx, p.y - a.y - t * aby);
}

TEST(MoveGizmo, APointerInsideASquareAndNearAnArrowPicksTheSquare) {
    // Looking nearly along X, the XY square is squeezed against the Y arrow.
    Camera camera = default_camera();
    camera.projection = Projection::Orthographic;
    camera.yaw = 0.15;
    camera.pitch = 0.25;
    const Vec3 origin{0, 0, 0};
    const double px = gizmo_pixel_size(camera, kH, origin);
    const Pos2 pointer = screen(camera, origin + Vec3{25 * px, 30 * px, 0});
    const Pos2 y_tip = screen(camera, origin + Vec3{0, kGizmoArrowLength * px, 0});
    ASSERT_LE(distance_to_segment(pointer, screen(camera, origin), y_tip), 9.0);
    EXPECT_EQ(gizmo_hit_test(false, camera, kW, kH, origin, pointer), (GizmoHandle{GizmoHandleKind::Square, 0}));
}

TEST(MoveGizmo, ArrowsPickWithinNinePixels) {
    const Camera camera = top_view();
    const Vec3 origin{0, 0, 0};
    const Pos2 centre = screen(camera, origin);
    struct Case {
        float off;
        bool hit;
    };
    for (const Case c : {Case{0, true}, Case{8.5f, true}, Case{9.0f, true}, Case{9.01f, false}}) {
        // 60 pixels out along X, off the arrow by `off` pixels on screen (clear of every square).
        const Pos2 pointer{centre.x + 60, centre.y + c.off};
        const GizmoHandle hit = gizmo_hit_test(false, camera, kW, kH, origin, pointer);
        EXPECT_EQ(hit == (GizmoHandle{GizmoHandleKind::Arrow, 0}), c.hit) << "offset " << c.off;
    }
}

TEST(MoveGizmo, RingsPickTheNearerRing) {
    // An oblique view shows all three rings as ellipses.
    Camera camera = default_camera();
    camera.projection = Projection::Orthographic;
    const Vec3 origin{0, 0, 0};
    const double px = gizmo_pixel_size(camera, kH, origin);
    // The rings about X and Y cross at (0, 0, r), a corner of the X ring's polygon and a chord of
    // the Y ring's: the nearer X ring wins.
    const Pos2 crossing = screen(camera, {0, 0, kGizmoRingRadius * px});
    EXPECT_EQ(gizmo_hit_test(true, camera, kW, kH, origin, crossing), (GizmoHandle{GizmoHandleKind::Ring, 0}));
    // On the Z ring, away from the others.
    const double a = std::numbers::pi / 4;
    const Pos2 on_z = screen(camera, {kGizmoRingRadius * px * std::cos(a), kGizmoRingRadius * px * std::sin(a), 0});
    EXPECT_EQ(gizmo_hit_test(true, camera, kW, kH, origin, on_z), (GizmoHandle{GizmoHandleKind::Ring, 2}));
    EXPECT_EQ(gizmo_hit_test(true, camera, kW, kH, origin, screen(camera, origin)).kind, GizmoHandleKind::None);
}

TEST(MoveGizmo, KeepsItsScreenSizeWhileZooming) {
    for (const Projection projection : {Projection::Orthographic, Projection::Perspective}) {
        Camera camera = default_camera();
        camera.projection = projection;
        const Vec3 origin{5, -3, 2};
        std::optional<double> first;
        for (const double distance : {100.0, 400.0, 2500.0}) {
            camera.distance = distance;
            const double px = gizmo_pixel_size(camera, kH, origin);
            const Pos2 o = screen(camera, origin);
            const Pos2 tip = screen(camera, origin + Vec3{0, 0, kGizmoArrowLength * px});
            // The same on screen at every distance, give or take the perspective of the arrow's
            // own depth.
            if (!first) first = length(tip - o);
            EXPECT_NEAR(length(tip - o), *first, projection == Projection::Orthographic ? 1e-3 : 1.5)
                << "distance " << distance;
            EXPECT_GT(length(tip - o), 40);
        }
    }
}

TEST(MoveGizmo, PaintsHighlightedHandlesBrighterAndWider) {
    EXPECT_EQ(gizmo_axis_color(0, false), Color32::opaque(230, 70, 70));
    EXPECT_EQ(gizmo_axis_color(0, true), Color32::opaque(255, 98, 98));
    EXPECT_EQ(gizmo_axis_color(2, true), Color32::opaque(112, 182, 255));
    const Camera camera = top_view();
    const Rect view{{100, 50}, {100 + float(kW), 50 + float(kH)}};
    RecordingPainter move;
    paint_move_gizmo(move, view, camera, false, {0, 0, 0}, {GizmoHandleKind::Arrow, 1});
    const auto lines = move.all<RecordingPainter::Line>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].stroke, (Stroke{3.0f, gizmo_axis_color(0, false)}));
    EXPECT_EQ(lines[1].stroke, (Stroke{4.0f, gizmo_axis_color(1, true)}));
    EXPECT_NEAR(lines[0].a.x, 100 + kW / 2, 1e-3);  // the viewport's corner is added
    const auto fills = move.all<RecordingPainter::ConvexFill>();
    // Looking down Z the XY square is a square; YZ and ZX are painted as slivers.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].fill, Color32::from_straight(80, 130, 235, 90));
    const auto dots = move.all<RecordingPainter::CircleFilled>();
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_EQ(dots[1].radius, 6.0f);
    EXPECT_EQ(dots.back().fill, (Color32{240, 244, 250, 255}));

    RecordingPainter rotate;
    paint_move_gizmo(rotate, view, camera, true, {0, 0, 0}, {GizmoHandleKind::Ring, 2});
    const auto rings = rotate.all<RecordingPainter::Path>();
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_TRUE(rings[2].closed);
    EXPECT_EQ(rings[2].points.size(), kGizmoRingPoints);
    EXPECT_EQ(rings[2].stroke, (Stroke{3.5f, gizmo_axis_color(2, true)}));
    EXPECT_EQ(rings[0].stroke.width, 2.0f);
}

TEST(MoveGizmo, RingPointsLieOnTheCircleAndAtLeastThree) {
    const std::vector<Vec3> ring = gizmo_ring_points({1, 2, 3}, {0, 0, 1}, 0.5, 95);
    ASSERT_EQ(ring.size(), 95u);
    for (const Vec3& p : ring) {
        EXPECT_NEAR(norm(p - Vec3{1, 2, 3}), 30, 1e-9);
        EXPECT_NEAR(p[2], 3, 1e-12);
    }
    EXPECT_EQ(gizmo_ring_points({0, 0, 0}, {1, 0, 0}, 1, 1).size(), 3u);
}

}  // namespace
}  // namespace cad::ui
