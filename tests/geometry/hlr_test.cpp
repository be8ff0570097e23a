// Hidden-line projection through the OpenCASCADE kernel, and its 2D polyline routines.

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <numbers>
#include <thread>

#include "fixtures.h"
#include "geometry/occt/hlr.h"
#include "geometry/occt/occt_store.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad::test {
namespace {

using cad::test::kNaN;

struct Counts {
    std::size_t visible = 0;
    std::size_t hidden = 0;
};

Counts count(const std::vector<HlrPolyline>& lines) {
    Counts c;
    for (const auto& l : lines) (l.hidden ? c.hidden : c.visible)++;
    return c;
}

void expect_clean(const std::vector<HlrPolyline>& lines) {
    for (const auto& l : lines) {
        ASSERT_GE(l.points.size(), 2u);
        for (std::size_t i = 1; i < l.points.size(); ++i) {
            const double dx = l.points[i][0] - l.points[i - 1][0];
            const double dy = l.points[i][1] - l.points[i - 1][1];
            EXPECT_GT(dx * dx + dy * dy, 1e-18);
        }
    }
}

TEST(HlrViewFrame, AxesAreOrthonormalAndRefusalsAreReported) {
    const auto basis = orthonormal_view_frame(HlrView{{0, 0, 0}, {2, 0, 1}, {0, 0, -3}});
    ASSERT_TRUE(basis.has_value());
    EXPECT_EQ(basis->normal, (Vec3{0, 0, -1}));
    EXPECT_EQ(basis->x_axis, (Vec3{1, 0, 0}));
    EXPECT_EQ(basis->y_axis, (Vec3{0, 1, 0}));

    OcctKernel kernel;
    const ShapeHandle cube = store_cube(kernel);
    const std::string bad_view = "HLR view origin and directions must be finite, with a non-zero view direction";
    const std::string parallel = "HLR view x direction must not be parallel to view direction";
    struct Case {
        HlrView view;
        std::string text;
    };
    for (const Case& c :
         {Case{{{kNaN, 0, 0}, {1, 0, 0}, {0, 0, -1}}, bad_view}, Case{{{0, 0, 0}, {1, 0, 0}, {0, 0, -1e-13}}, bad_view},
          Case{{{0, 0, 0}, {0, 0, 1}, {0, 0, 1}}, parallel}, Case{{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}, parallel}}) {
        EXPECT_FALSE(orthonormal_view_frame(c.view).has_value());
        auto result = kernel.hlr_project(cube, c.view);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), KernelError::invalid_input(c.text));
        // Nothing to project: no check at all.
        EXPECT_EQ(ok(kernel.hlr_project_many({}, c.view)).size(), 0u);
    }
}

TEST(HlrProject, SecondStaleHandleIsReported) {
    OcctKernel kernel;
    const ShapeHandle cube = store_cube(kernel);
    const ShapeHandle gone = store_cube(kernel);
    kernel.release_shape(gone);
    auto result = kernel.hlr_project_many({cube, gone}, HlrView{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), KernelError::stale_handle(gone));
}

TEST(HlrProject, CubeAlongItsDiagonalHidesTheThreeFarEdges) {
    OcctKernel kernel;
    const ShapeHandle cube = store_cube(kernel, 10);
    const auto lines = ok(kernel.hlr_project(cube, HlrView{{0, 0, 0}, {1, -1, 0}, {-1, -1, -1}}));
    expect_clean(lines);
    const Counts c = count(lines);
    EXPECT_EQ(c.visible, 9u);
    EXPECT_EQ(c.hidden, 3u);
    // Visible lines first, then hidden ones; the hidden ones all meet at the far corner, which
    // projects onto the origin of the view.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].hidden, i >= 9);
    for (std::size_t i = 9; i < lines.size(); ++i) {
        const auto& p = lines[i].points;
        const double near_end = std::min(std::hypot(p.front()[0], p.front()[1]), std::hypot(p.back()[0], p.back()[1]));
        EXPECT_LT(near_end, 1e-6);
    }
}

TEST(HlrProject, CylinderFromTheSideHasTwoVisibleSilhouettesAndNoHiddenPiece) {
    OcctKernel kernel;
    // Axis along z, seam at +x, seen from +x: the seam faces the viewer.
    const ShapeHandle cylinder =
        store_shape(kernel, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 5, 20).Shape());
    const HlrView side{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const auto lines = ok(kernel.hlr_project(cylinder, side));
    expect_clean(lines);
    std::size_t vertical_visible = 0;
    for (const auto& l : lines) {
        const bool vertical = std::abs(l.points.front()[0] - l.points.back()[0]) < 1e-6 &&
                              std::abs(std::abs(l.points.front()[1] - l.points.back()[1]) - 20) < 1e-6;
        if (vertical) {
            EXPECT_FALSE(l.hidden) << "the face's own silhouettes are all visible";
            ++vertical_visible;
            EXPECT_NEAR(std::abs(l.points.front()[0]), 5.0, 1e-6) << "no line along the seam at u = 0";
        }
    }
    EXPECT_EQ(vertical_visible, 2u);
    // Only the far halves of the end circles, seen edge-on, are hidden.
    for (const auto& l : lines) {
        if (!l.hidden) continue;
        for (const auto& p : l.points) EXPECT_TRUE(std::abs(p[1]) < 1e-6 || std::abs(p[1] - 20) < 1e-6) << p[1];
    }
}

TEST(HlrProject, ThroughHoleSilhouettesComeBackHidden) {
    OcctKernel kernel;
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-10, -10, 0), 20, 20, 10).Shape();
    const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), 3, 12).Shape();
    const ShapeHandle part = store_shape(kernel, BRepAlgoAPI_Cut(block, hole).Shape());
    const auto lines = ok(kernel.hlr_project(part, HlrView{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}));
    expect_clean(lines);
    std::vector<double> hidden_at;
    for (const auto& l : lines) {
        if (!l.hidden) continue;
        const auto& a = l.points.front();
        const auto& b = l.points.back();
        if (std::abs(a[0] - b[0]) < 1e-6 && std::abs(std::abs(a[1] - b[1]) - 10) < 1e-6 &&
            std::abs(std::abs(a[0]) - 3) < 1e-6) {
            hidden_at.push_back(a[0]);
        }
    }
    // Each hole silhouette comes back hidden, whole, from the block's bottom to its top.
    ASSERT_GE(hidden_at.size(), 2u);
    EXPECT_TRUE(std::any_of(hidden_at.begin(), hidden_at.end(), [](double u) { return u > 0; }));
    EXPECT_TRUE(std::any_of(hidden_at.begin(), hidden_at.end(), [](double u) { return u < 0; }));
}

// Views projected together give each view the lines of its own projection, to the bit: a plate
// with holes and a ring on it (quadric silhouettes read from the shared computation, the ring's
// from one of its own) and a second body, in more views than the kernel may have threads for.
// The first view that fails fails the call, whichever thread projects it.
TEST(HlrProject, ViewsProjectedTogetherAreEachViewsOwnProjection) {
    OcctKernel kernel;
    TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(-30, -20, 0), 60, 40, 8).Shape();
    for (double x : {-18.0, -6.0, 6.0, 18.0})
        plate =
            BRepAlgoAPI_Cut(plate, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, -1), gp_Dir(0, 0, 1)), 3, 10).Shape())
                .Shape();
    TopoDS_Compound parts;
    BRep_Builder builder;
    builder.MakeCompound(parts);
    builder.Add(parts, plate);
    builder.Add(parts, BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 12, 10), gp::DZ()), 6, 1.5).Shape());
    const std::vector<ShapeHandle> shapes = {
        store_shape(kernel, parts), store_shape(kernel, BRepPrimAPI_MakeSphere(gp_Pnt(0, -12, 12), 4).Shape())};
    const double b = 1 / std::sqrt(3.0);
    std::vector<HlrView> views;
    for (int k = 0; k < 24; ++k) {
        const double turn = k * 0.27;
        views.push_back(
            HlrView{{1, 2, 3}, {std::cos(turn), std::sin(turn), 0}, {-b * std::sin(turn), b * std::cos(turn), -b}});
    }
    views.push_back(HlrView{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    views.push_back(HlrView{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}});
    const auto together = ok(kernel.hlr_project_views(shapes, views));
    ASSERT_EQ(together.size(), views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        const auto alone = ok(kernel.hlr_project_many(shapes, views[i]));
        ASSERT_EQ(together[i].size(), alone.size());
        ASSERT_GT(alone.size(), 10u);
        for (std::size_t k = 0; k < alone.size(); ++k) {
            EXPECT_EQ(together[i][k].hidden, alone[k].hidden) << k;
            EXPECT_EQ(together[i][k].points, alone[k].points) << k;
        }
    }

    const auto of_nothing = ok(kernel.hlr_project_views({}, views));
    ASSERT_EQ(of_nothing.size(), views.size());
    for (const auto& lines : of_nothing) EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(ok(kernel.hlr_project_views(shapes, {})).empty());
    std::vector<HlrView> refused = views;
    refused[5] = HlrView{{0, 0, 0}, {0, 0, 1}, {0, 0, 1}};
    refused[9] = HlrView{{kNaN, 0, 0}, {1, 0, 0}, {0, 0, -1}};
    auto failed = kernel.hlr_project_views(shapes, refused);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(),
              KernelError::invalid_input("HLR view x direction must not be parallel to view direction"));
    const ShapeHandle gone = store_cube(kernel);
    kernel.release_shape(gone);
    failed = kernel.hlr_project_views({shapes[0], gone}, views);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), KernelError::stale_handle(gone));
}

// A sphere and a cone seen from the side and a ring seen along its axis, each behind a wall that
// hides all of it: every silhouette comes back hidden and whole, as long as the curve it follows
// (its chords within the sampling deflection of a circle).
TEST(HlrProject, SilhouettesOfEachCurvedKindComeBackHiddenBehindAWall) {
    const double pi = std::numbers::pi;
    const double cone_side = std::hypot(4.0, 8.0);
    struct Case {
        const char* name;
        TopoDS_Shape body;
        TopoDS_Shape wall;
        HlrView view;
        std::function<bool(const Vec2&)> on_silhouette;
        double length;
    };
    const HlrView side{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}};  // u = y, v = z, seen from +x
    const HlrView top{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};   // u = x, v = y, seen from +z
    const TopoDS_Shape side_wall = BRepPrimAPI_MakeBox(gp_Pnt(10, -20, -20), 2, 40, 40).Shape();
    const auto on_circle = [](double radius) {
        return [radius](const Vec2& p) { return std::abs(std::hypot(p[0], p[1]) - radius) < 0.1; };
    };
    const std::vector<Case> cases = {
        {"sphere", BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 4).Shape(), side_wall, side, on_circle(4), 2 * pi * 4},
        {"cone", BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 4, 0, 8).Shape(), side_wall, side,
         [](const Vec2& p) { return std::abs(std::abs(p[0]) - 4 * (1 - p[1] / 8)) < 1e-3; }, 2 * cone_side},
        {"ring", BRepPrimAPI_MakeTorus(6, 1.5).Shape(), BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, 10), 40, 40, 2).Shape(),
         top, [&](const Vec2& p) { return on_circle(7.5)(p) || on_circle(4.5)(p); }, 2 * pi * (7.5 + 4.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OcctKernel kernel;
        TopoDS_Compound parts;
        BRep_Builder builder;
        builder.MakeCompound(parts);
        builder.Add(parts, c.body);
        builder.Add(parts, c.wall);
        const auto lines = ok(kernel.hlr_project(store_shape(kernel, parts), c.view));
        expect_clean(lines);
        double hidden_length = 0;
        for (const auto& l : lines) {
            bool follows = std::all_of(l.points.begin(), l.points.end(), c.on_silhouette);
            for (std::size_t i = 1; follows && i < l.points.size(); ++i)
                follows = c.on_silhouette(
                    Vec2{(l.points[i - 1][0] + l.points[i][0]) / 2, (l.points[i - 1][1] + l.points[i][1]) / 2});
            if (!follows) continue;
            EXPECT_TRUE(l.hidden) << "nothing of the silhouette is in sight";
            if (l.hidden) hidden_length += polyline_lengths(l.points).back();
        }
        EXPECT_NEAR(hidden_length, c.length, 0.01 * c.length);
    }
}

// The box of everything a projection draws is the box of the curves themselves, wherever their
// sampling starts: a circle seen end-on whose seam lies off the view's axes, the ellipses of a
// tilted disc, a quarter arc that peaks between its ends, and a ring's outer silhouette.
TEST(HlrProject, TheLinesSpanTheCurvesExtremes) {
    const double pi = std::numbers::pi;
    const HlrView top{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};  // u = x, v = y
    const double tilt = pi / 3;
    const HlrView tilted{{0, 0, 0}, {1, 0, 0}, {0, -std::sin(tilt), -std::cos(tilt)}};
    // Axis along z, turned so that the seam is at 10 degrees.
    const gp_Ax2 turned(gp_Pnt(0, 0, 0), gp::DZ(), gp_Dir(std::cos(pi / 18), std::sin(pi / 18), 0));
    struct Case {
        const char* name;
        TopoDS_Shape body;
        HlrView view;
        double width;   // along u
        double height;  // along v
    };
    const std::vector<Case> cases = {
        {"cylinder end-on", BRepPrimAPI_MakeCylinder(turned, 20, 50).Shape(), top, 40, 40},
        {"tilted disc", BRepPrimAPI_MakeCylinder(turned, 5, 1).Shape(), tilted, 10, 5 + std::sin(tilt)},
        {"quarter of a cylinder from -45 degrees",
         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ(), gp_Dir(1, -1, 0)), 10, 5, pi / 2).Shape(), top, 10,
         20 * std::sqrt(0.5)},
        {"ring", BRepPrimAPI_MakeTorus(turned, 6, 1.5).Shape(), top, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OcctKernel kernel;
        const auto lines = ok(kernel.hlr_project(store_shape(kernel, c.body), c.view));
        expect_clean(lines);
        double lo_u = INFINITY, hi_u = -INFINITY, lo_v = INFINITY, hi_v = -INFINITY;
        for (const auto& l : lines)
            for (const Vec2& p : l.points) {
                lo_u = std::min(lo_u, p[0]), hi_u = std::max(hi_u, p[0]);
                lo_v = std::min(lo_v, p[1]), hi_v = std::max(hi_v, p[1]);
            }
        EXPECT_NEAR(hi_u - lo_u, c.width, 1e-9);
        EXPECT_NEAR(hi_v - lo_v, c.height, 1e-9);
    }
}

TEST(HlrSilhouette, GapsNarrowerThanTwiceTheToleranceAreNotHidden) {
    const std::vector<Vec2> s{{0, 0}, {10, 0}};
    struct Case {
        std::vector<HlrPolyline> visible;
        std::vector<std::vector<Vec2>> pieces;
    };
    const std::vector<Case> cases{
        {{}, {{{0, 0}, {10, 0}}}},
        {{HlrPolyline{{{0, 0}, {4, 0}}, false}, HlrPolyline{{{4.1, 0}, {10, 0}}, false}}, {}},
        {{HlrPolyline{{{0, 0}, {4, 0}}, false}, HlrPolyline{{{4.2, 0}, {10, 0}}, false}}, {{{4, 0}, {4.2, 0}}}},
        {{HlrPolyline{{{2, 0.01}, {8, 0.01}}, false}}, {{{0, 0}, {2, 0}}, {{8, 0}, {10, 0}}}},
        // A visible line that does not lie along the silhouette covers nothing of it.
        {{HlrPolyline{{{0, 1}, {10, 1}}, false}}, {{{0, 0}, {10, 0}}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto pieces = hidden_silhouette_pieces(s, cases[i].visible);
        ASSERT_EQ(pieces.size(), cases[i].pieces.size()) << "case " << i;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            EXPECT_TRUE(pieces[k].hidden);
            ASSERT_EQ(pieces[k].points.size(), cases[i].pieces[k].size()) << "case " << i;
            for (std::size_t j = 0; j < pieces[k].points.size(); ++j) {
                EXPECT_NEAR(pieces[k].points[j][0], cases[i].pieces[k][j][0], 1e-9) << "case " << i;
                EXPECT_NEAR(pieces[k].points[j][1], cases[i].pieces[k][j][1], 1e-9) << "case " << i;
            }
        }
    }
}

TEST(HlrSilhouette, VisibleRunAcrossTheStartOfACircleCoversBothSides) {
    std::vector<Vec2> circle;
    for (int i = 0; i <= 64; ++i) {
        const double a = 2 * std::numbers::pi * i / 64;
        circle.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    // Visible from angle -45 to +45 degrees, crossing the circle's start at angle 0.
    HlrPolyline visible{{}, false};
    for (int i = -8; i <= 8; ++i) visible.points.push_back(circle[static_cast<std::size_t>((i + 64) % 64)]);
    const auto pieces = hidden_silhouette_pieces(circle, std::vector{visible});
    ASSERT_EQ(pieces.size(), 1u);
    const auto& p = pieces[0].points;
    EXPECT_NEAR(p.front()[0], circle[8][0], 1e-6);
    EXPECT_NEAR(p.front()[1], circle[8][1], 1e-6);
    EXPECT_NEAR(p.back()[0], circle[56][0], 1e-6);
    EXPECT_NEAR(p.back()[1], circle[56][1], 1e-6);
}

TEST(HlrPolylineRoutines, LengthsAndPointsAlongAPolyline) {
    const std::vector<Vec2> s{{0, 0}, {3, 0}, {3, 4}, {3, 4}};
    const auto lengths = polyline_lengths(s);
    EXPECT_EQ(lengths, (std::vector<double>{0, 3, 7, 7}));
    EXPECT_TRUE(polyline_lengths(std::vector<Vec2>{}).empty());
    EXPECT_EQ(point_at_length(s, lengths, 5), (Vec2{3, 2}));
    EXPECT_EQ(point_at_length(s, lengths, -1), (Vec2{0, 0}));
    EXPECT_EQ(point_at_length(s, lengths, 99), (Vec2{3, 4}));
    EXPECT_DOUBLE_EQ(nearest_length(Vec2{5, 1}, s, lengths), 4.0);
    EXPECT_EQ(nearest_length(Vec2{5, 1}, std::vector<Vec2>{{1, 1}}, std::vector<double>{0}), 0.0);
    EXPECT_EQ(uncovered_pieces(s, lengths, 1, 5), (std::vector<Vec2>{{1, 0}, {3, 0}, {3, 2}}));
    EXPECT_TRUE(std::isinf(distance_to_polyline(Vec2{0, 0}, std::vector<Vec2>{{1, 1}})));
    EXPECT_TRUE(polyline_lies_within(std::vector<Vec2>{{0, 0.05}, {3, 0.05}}, s, 0.06));
    EXPECT_FALSE(polyline_lies_within(std::vector<Vec2>{{0, 0.05}, {3, 0.07}}, s, 0.06));
    EXPECT_FALSE(polyline_lies_within(std::vector<Vec2>{{kNaN, 0}}, s, 0.06));
}

}  // namespace
}  // namespace cad::test

namespace cad::test {
namespace {

// A cylinder behind a wall, and enough spheres off to the side to bring the curved faces to
// `curved` in all: the cylinder's silhouettes come back hidden only up to 400 curved faces.
std::size_t hidden_pieces_with_curved_faces(std::size_t curved) {
    OcctKernel kernel;
    TopoDS_Compound parts;
    BRep_Builder builder;
    builder.MakeCompound(parts);
    builder.Add(parts, BRepPrimAPI_MakeBox(gp_Pnt(10, -10, -10), 2, 20, 30).Shape());
    builder.Add(parts, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 3, 5).Shape());
    for (std::size_t i = 1; i < curved; ++i) {
        builder.Add(parts,
                    BRepPrimAPI_MakeSphere(
                        gp_Pnt(-50.0 - 3.0 * static_cast<double>(i % 20), 40 + 3.0 * static_cast<double>(i / 20), 0), 1)
                        .Shape());
    }
    const ShapeHandle all = store_shape(kernel, parts);
    const auto lines = ok(kernel.hlr_project(all, HlrView{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}));
    std::size_t pieces = 0;
    for (const auto& l : lines) {
        const auto& a = l.points.front();
        const auto& b = l.points.back();
        if (l.hidden && std::abs(std::abs(a[0]) - 3) < 1e-6 && std::abs(a[0] - b[0]) < 1e-6) ++pieces;
    }
    return pieces;
}

TEST(HlrProject, HiddenSilhouettesStopAbove400CurvedFaces) {
    EXPECT_EQ(hidden_pieces_with_curved_faces(400), 2u);
    EXPECT_EQ(hidden_pieces_with_curved_faces(401), 0u);
}

// A projection or a mesh of a large shape copies it out of the store and works without the store
// lock: a release on another thread meanwhile neither waits for it nor spoils it, and the seams a
// projection finds are not kept for a shape released under it.
TEST(HlrProject, AReleaseDuringAProjectionOrAMeshNeitherWaitsNorSpoilsIt) {
    OcctKernel kernel;
    BRep_Builder builder;
    TopoDS_Compound bores;
    builder.MakeCompound(bores);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 6; ++j) {
            const gp_Ax2 axis(gp_Pnt(-49 + 14.0 * i, -30 + 12.0 * j, -1), gp_Dir(0, 0, 1));
            builder.Add(bores, BRepPrimAPI_MakeCylinder(axis, 3, 12).Shape());
        }
    }
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-60, -40, 0), 120, 80, 10).Shape();
    const TopoDS_Shape plate = BRepAlgoAPI_Cut(block, bores).Shape();
    const HlrView iso{{0, 0, 0}, {1, -1, 0}, {-1, -1, -1}};
    struct Case {
        const char* name;
        std::function<std::size_t(ShapeHandle)> run;  // the size of what it made, 0 when it failed
    };
    const Case cases[] = {
        {"projection",
         [&](ShapeHandle h) {
             auto lines = kernel.hlr_project_many({h}, iso);
             return lines ? lines->size() : 0;
         }},
        {"mesh",
         [&](ShapeHandle h) {
             auto mesh = kernel.tessellate(h, 0.01);
             return mesh ? mesh->triangle_count() : 0;
         }},
    };
    OcctKernel::Impl& impl = OcctKernelAccess::impl(kernel);
    PoisonMutex& occt = occt_process_lock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeHandle kept = store_shape(kernel, plate);
        const std::size_t expected = c.run(kept);
        ASSERT_GT(expected, 0u);
        // The order is forced through the store lock: held here while the work starts, so that
        // the work queues for it holding the library lock; the lock serves in arrival order, so
        // the work copies its shape before the release, which is queued after it. Only the end
        // is left to timing: the release must land while the work still runs (tens of
        // milliseconds), which a loaded machine can miss, so a missed round is tried again.
        bool conclusive = false;
        for (int round = 0; round < 8 && !conclusive; ++round) {
            const ShapeHandle released = store_shape(kernel, plate);
            impl.store_lock.lock();
            auto work = std::async(std::launch::async, [&] { return c.run(released); });
            while (occt.try_lock()) {
                occt.unlock();
                std::this_thread::yield();
            }
            // The work now holds the library lock; give it time to reach the store lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            impl.store_lock.unlock();
            kernel.release_shape(released);
            conclusive = !occt.try_lock();
            if (!conclusive) occt.unlock();
            const std::size_t made = work.get();
            EXPECT_EQ(made, expected) << "the same as the work on a shape nobody released";
            EXPECT_FALSE(impl.seam_lines.contains(released.raw()));
        }
        EXPECT_TRUE(conclusive) << "the release never landed while the work ran: it waited for it";
        kernel.release_shape(kept);
    }
}

}  // namespace
}  // namespace cad::test
