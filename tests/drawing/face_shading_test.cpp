// Face shading on the sheet: the one "FACE_SHADING" layer first under everything, fills fitted to
// a moved or rescaled view and refused when the view no longer matches, the triangles of a filled
// polyline (hole chosen by area, a closed ring used once), the hidden lines of shaded views taken
// off "HIDDEN", the list steps, and the whole road from an L part's ISO shading to sheet triangles.

#include "drawing/face_shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "drawing/drawing_fill.h"
#include "drawing/drawing_geometry.h"
#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "support/face_shading_edges.h"

namespace cad {
namespace {

using namespace cad::test;
using drawing_entity::Line;
using drawing_entity::Polyline;

// A view whose edges are the unit-frame box [0, 20] x [0, 10] placed at scale s and offset o.
DrawingView placed_view(ViewId id, double s, Point2 o) {
    DrawingView view;
    view.id = id;
    view.name = "Isometric";
    view.scale = s;
    auto at = [&](double x, double y) { return Point2{o.x + s * x, o.y + s * y}; };
    view.edges = {ViewEdge{{at(0, 0), at(20, 0), at(20, 10)}, true, {}, {}},
                  ViewEdge{{at(20, 10), at(0, 10), at(0, 0)}, true, {}, {}},
                  ViewEdge{{at(5, 5), at(15, 5)}, false, {}, {}}};
    return view;
}

ViewShading shading_of(ViewId id) {
    ViewShading s;
    s.view = id;
    s.shaded = true;
    s.hlr_bounds = {Vec2{0, 0}, Vec2{20, 10}};
    s.fills = {FaceFill{{{{0, 0}, {20, 0}, {20, 10}}}, FaceTone::Side, 5, 0}, FaceFill{{}, FaceTone::End, 4, 1},
               FaceFill{{{{0, 0}, {20, 10}, {0, 10}}, {{2, 6}, {4, 8}, {2, 8}}}, FaceTone::Top, 3, 2}};
    return s;
}

const Polyline& polyline(const DrawingEntity& e) { return std::get<Polyline>(e); }

TEST(FaceShading, OneLayerFirstUnderEverything) {
    const std::vector<DrawingView> views{placed_view(3, 1, {0, 0})};
    const std::vector<ViewShading> shadings{shading_of(9), shading_of(3)};  // 9: no such view
    std::vector<Layer> layers{{"VISIBLE", {}}, {"HIDDEN", {}}, {"FACE_SHADING", {Line{}}}, {"face_shading", {}}};
    face_shading_layer(layers, views, shadings);
    const auto once = layers;
    face_shading_layer(layers, views, shadings);
    EXPECT_EQ(layers, once);
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0].name, "FACE_SHADING");
    EXPECT_EQ(layers[1].name, "VISIBLE");
    EXPECT_EQ(layers[3].name, "face_shading");  // not the shading layer: names are exact
    ASSERT_EQ(layers[0].entities.size(), 2u);   // the fill without loops gives nothing
    EXPECT_EQ(polyline(layers[0].entities[0]).fill, FaceTone::Side);
    EXPECT_EQ(polyline(layers[0].entities[1]).loop_starts, (std::vector<std::uint64_t>{3}));

    // Shadings that give nothing leave no layer, and take the stale one away.
    ViewShading off = shading_of(3);
    off.shaded = false;
    face_shading_layer(layers, views, std::vector<ViewShading>{off});
    EXPECT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].name, "VISIBLE");

    std::vector<Layer> many{{"FACE_SHADING", {}}, {"A", {}}, {"FACE_SHADING", {}}, {"B", {}}};
    remove_face_shading_layers(many);
    EXPECT_EQ(many, (std::vector<Layer>{{"A", {}}, {"B", {}}}));
}

TEST(FaceShading, FillsFollowTheirViewsEdges) {
    struct Case {
        const char* name;
        double s;
        Point2 o;
    };
    const Case cases[] = {{"in place", 1, {0, 0}}, {"moved", 1, {120, 40}}, {"rescaled and moved", 0.25, {-3, 7}}};
    for (const Case& c : cases) {
        const auto entities = shading_entities(shading_of(3), placed_view(3, c.s, c.o));
        ASSERT_EQ(entities.size(), 2u) << c.name;
        const Polyline& first = polyline(entities[0]);
        EXPECT_TRUE(first.closed);
        ASSERT_EQ(first.points.size(), 3u);
        EXPECT_NEAR(first.points[1].x, c.o.x + 20 * c.s, 1e-12) << c.name;
        EXPECT_NEAR(first.points[1].y, c.o.y, 1e-12) << c.name;
        const Polyline& second = polyline(entities[1]);
        EXPECT_NEAR(second.points[3].x, c.o.x + 2 * c.s, 1e-12) << c.name;  // the hole's first point
        EXPECT_NEAR(second.points[3].y, c.o.y + 6 * c.s, 1e-12) << c.name;
    }
}

TEST(FaceShading, FillsAreLeftOutWhereTheyWouldNotFit) {
    const ViewShading shading = shading_of(3);
    auto with = [](auto change) {
        DrawingView v = placed_view(3, 2, {10, 10});
        change(v);
        return v;
    };
    struct Case {
        const char* name;
        DrawingView view;
    };
    const Case cases[] = {
        {"taller than the projection", with([](DrawingView& v) {
             v.edges[0].points.push_back({50, 60});
         })},
        {"a detail view", with([](DrawingView& v) { v.detail = DetailViewSpec{}; })},
        {"a section view", with([](DrawingView& v) { v.section = SectionViewSpec{}; })},
        {"a broken view", with([](DrawingView& v) { v.broken = BrokenViewSpec{}; })},
        {"an infinite point", with([](DrawingView& v) {
             v.edges[2].points.push_back({INFINITY, 12});
         })},
        {"no edges", with([](DrawingView& v) { v.edges.clear(); })},
    };
    for (const Case& c : cases) EXPECT_TRUE(shading_entities(shading, c.view).empty()) << c.name;

    // The proportions are checked to 0.000001 of the larger side: a view off by less still shows.
    DrawingView nearly = placed_view(3, 2, {10, 10});
    nearly.edges[1].points[1].y += 0.00001;  // 20 mm tall, 40 wide: tolerance 0.00004
    EXPECT_EQ(shading_entities(shading, nearly).size(), 2u);
    // A NaN coordinate is ignored, not the whole point.
    DrawingView with_nan = placed_view(3, 2, {10, 10});
    with_nan.edges[2].points.push_back({NAN, 12});
    EXPECT_EQ(shading_entities(shading, with_nan).size(), 2u);
    ViewShading off = shading;
    off.shaded = false;
    EXPECT_TRUE(shading_entities(off, placed_view(3, 2, {10, 10})).empty());
}

double triangles_area(const std::vector<SheetTriangle>& triangles) {
    double area = 0;
    for (const auto& t : triangles)
        area += ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2;
    return area;
}

TEST(FaceShading, FilledPolylineTriangles) {
    const std::vector<Point2> hole{{4, 4}, {6, 4}, {6, 6}, {4, 6}};
    const std::vector<Point2> outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The hole first: the outline is the loop of largest area wherever it is listed.
    const Polyline ring = polyline_from_loops({hole, outer}, FaceTone::Top);
    const auto triangles = fill_polyline_triangles(ring);
    EXPECT_GE(triangles.size(), 8u);
    EXPECT_NEAR(triangles_area(triangles), 96, 1e-9);

    // A ring given with its first point repeated is used once.
    std::vector<Point2> closed = outer;
    closed.push_back(outer.front());
    EXPECT_EQ(fill_polyline_triangles(polyline_from_loops({closed}, FaceTone::Side)).size(), 2u);

    Polyline plain = ring;
    plain.fill.reset();
    EXPECT_TRUE(fill_polyline_triangles(plain).empty());
    // Loops under three points are dropped before the outline is chosen.
    EXPECT_NEAR(
        triangles_area(fill_polyline_triangles(polyline_from_loops({{{0, 0}, {100, 100}}, outer}, FaceTone::End))), 100,
        1e-9);
    EXPECT_TRUE(fill_polyline_triangles(polyline_from_loops({{{0, 0}, {1, 1}}}, FaceTone::End)).empty());
}

TEST(FaceShading, HiddenLinesOfShadedViewsLeaveTheHiddenLayer) {
    DrawingView shaded = placed_view(3, 1, {0, 0});
    shaded.edges.push_back(ViewEdge{{{1, 1}, {2, 2}, {3, 1}}, false, {}, {}});
    shaded.edges.push_back(ViewEdge{{}, false, {}, {}});
    DrawingView plain = placed_view(4, 1, {100, 0});
    const std::vector<DrawingView> views{shaded, plain};
    const std::vector<ViewShading> shadings{shading_of(3)};

    const DrawingEntity gone[] = {
        Line{{5, 5}, {15, 5}},                                      // a hidden edge of the shaded view
        Polyline{{{1, 1}, {2, 2 + 5e-10}, {3, 1}}, false, {}, {}},  // within 1e-9
        Polyline{},                                                 // matches the empty edge
    };
    const DrawingEntity kept[] = {
        Polyline{{{3, 1}, {2, 2}, {1, 1}}, false, {}, {}},          // reversed
        Polyline{{{1, 1}, {2, 2}, {3, 1}, {4, 0}}, false, {}, {}},  // one point more
        Polyline{{{1, 1}, {2, 2 + 2e-9}, {3, 1}}, false, {}, {}},   // too far
        Line{{105, 5}, {115, 5}},                                   // the unshaded view's
        drawing_entity::Circle{{5, 5}, 1},
    };
    std::vector<DrawingEntity> hidden(std::begin(kept), std::end(kept));
    hidden.insert(hidden.begin() + 2, std::begin(gone), std::end(gone));
    std::vector<Layer> layers{{"HIDDEN", hidden}, {"Hidden", hidden}, {"VISIBLE", hidden}};
    drop_hidden_lines_of_shaded_views(layers, views, shadings);
    EXPECT_EQ(layers[0].entities, std::vector<DrawingEntity>(std::begin(kept), std::end(kept)));
    EXPECT_EQ(layers[1].entities, hidden);
    EXPECT_EQ(layers[2].entities, hidden);

    ViewShading off = shading_of(3);
    off.shaded = false;
    std::vector<Layer> untouched{{"HIDDEN", hidden}};
    drop_hidden_lines_of_shaded_views(untouched, views, std::vector<ViewShading>{off});
    EXPECT_EQ(untouched[0].entities, hidden);
}

TEST(FaceShading, ListSteps) {
    const std::vector<ViewEdge> edges{ViewEdge{{{0, 0}, {1, 0}}, true, {}, {}},
                                      ViewEdge{{{2, 0}, {3, 0}}, false, {}, {}}, ViewEdge{{{4, 0}}, true, {}, {}}};
    EXPECT_EQ(visible_edge_points(edges), (std::vector<std::vector<Point2>>{{{0, 0}, {1, 0}}, {{4, 0}}}));
    EXPECT_EQ(hidden_edge_points(edges), (std::vector<std::vector<Point2>>{{{2, 0}, {3, 0}}}));

    const std::vector<std::vector<Point2>> lists{{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}}, {}};
    EXPECT_EQ(fill_loops(lists), (std::vector<std::vector<Point2>>{lists[1]}));
    EXPECT_EQ(hole_loops(lists, 1), (std::vector<std::vector<Point2>>{lists[0], lists[2]}));
    EXPECT_TRUE(hole_loops(std::vector<std::vector<Point2>>{lists[1]}, 0).empty());

    const std::vector<FaceFill> fills{FaceFill{{}, FaceTone::Top, 0, 0},
                                      FaceFill{{{{1, 2}, {3, 4}, {5, 0}}}, FaceTone::Hole, 0, 1}};
    const auto placed = fill_polylines(fills, 2, {10, -1});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(polyline(placed[0]), (Polyline{{{12, 3}, {16, 7}, {20, -1}}, true, FaceTone::Hole, {}}));
    EXPECT_EQ(face_shading_entities(fills),
              (std::vector<DrawingEntity>{Polyline{{{1, 2}, {3, 4}, {5, 0}}, true, FaceTone::Hole, {}}}));
    // Points that are not finite stay off the sheet, even when placing a stored fill overflows.
    const std::vector<FaceFill> damaged{
        FaceFill{{{{NAN, 0}, {INFINITY, 1}}, {{0, 0}, {1, NAN}, {1, 1}, {0, 1}}}, FaceTone::Side, 0, 0},
        FaceFill{{{{1e308, 0}}}, FaceTone::End, 0, 1}};
    EXPECT_EQ(fill_polylines(damaged, 10, {0, 0}),
              (std::vector<DrawingEntity>{Polyline{{{0, 0}, {10, 10}, {0, 10}}, true, FaceTone::Side, {}}}));
}

TEST(FaceShading, IsoShadedLPartOnTheSheet) {
    OcctKernel kernel;
    const Contour l_shape{{CurveSeg::Line{{0, 0}, {40, 0}}, CurveSeg::Line{{40, 0}, {40, 10}},
                           CurveSeg::Line{{40, 10}, {10, 10}}, CurveSeg::Line{{10, 10}, {10, 30}},
                           CurveSeg::Line{{10, 30}, {0, 30}}, CurveSeg::Line{{0, 30}, {0, 0}}}};
    const ShapeHandle part = ok(kernel.extrude(profile_of({l_shape}), distance(15)));
    const std::vector<ShapeHandle> shapes{part};
    const auto shading = iso_view_frame(kernel, shapes, 5);
    ASSERT_TRUE(shading) << shading.error();
    // The top, the wall facing -y and the two facing +x; the rest face away.
    std::map<FaceTone, int> tones;
    for (const FaceFill& f : shading->fills) ++tones[f.tone];
    EXPECT_EQ(tones, (std::map<FaceTone, int>{{FaceTone::Top, 1}, {FaceTone::Side, 1}, {FaceTone::End, 2}}));

    // The view as a refresh places it: o + s·p for every projected point.
    const double s = 0.5;
    const Point2 o{150, 80};
    DrawingView view;
    view.id = 5;
    view.scale = s;
    for (const HlrPolyline& e : ok(kernel.hlr_project_many(shapes, iso_shading_frame()))) {
        ViewEdge edge{{}, !e.hidden, {}, {}};
        for (const Vec2& p : e.points) edge.points.push_back({o.x + s * p[0], o.y + s * p[1]});
        view.edges.push_back(edge);
    }
    std::vector<Layer> layers{{"VISIBLE", {}}};
    face_shading_layer(layers, std::vector<DrawingView>{view}, std::vector<ViewShading>{*shading});
    ASSERT_EQ(layers.front().name, "FACE_SHADING");
    ASSERT_EQ(layers.front().entities.size(), shading->fills.size());
    double sheet_area = 0;
    double frame_area = 0;
    for (std::size_t k = 0; k < shading->fills.size(); ++k) {
        const Polyline& p = polyline(layers.front().entities[k]);
        EXPECT_EQ(p.fill, shading->fills[k].tone);
        const Vec2 first = shading->fills[k].loops[0][0];
        EXPECT_NEAR(p.points[0].x, o.x + s * first[0], 1e-9);
        EXPECT_NEAR(p.points[0].y, o.y + s * first[1], 1e-9);
        sheet_area += triangles_area(fill_polyline_triangles(p));
        frame_area += std::abs(ring_area_centroid(shading->fills[k].loops[0]).area);
    }
    EXPECT_GT(frame_area, 0);
    EXPECT_NEAR(sheet_area, frame_area * s * s, 1e-6 * frame_area);
}

}  // namespace
}  // namespace cad
