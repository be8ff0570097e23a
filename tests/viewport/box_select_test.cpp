/*
 * Checks how a rectangle dragged on the screen picks faces, vertices, bodies and edges. The first
 * test hands bare footprints (points, segments and triangles in pixels) to footprint_in_rect; the
 * others run box_select on small scenes seen from above, where world X and Y run along the
 * screen's right and up. The x order of the two drag corners chooses the rule: left to right is a
 * window, which must hold the whole shape, right to left a crossing, which need only touch it.
 */
#include "viewport/box_select.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "scene_fixtures.h"

namespace cad {
namespace {

using test::instance_of;
using test::key_of;
using test::square_mesh;

constexpr double W = 800, H = 600;

Camera box_camera(Projection projection) {
    Camera c = default_camera();
    camera_set_standard_view(c, StandardView::Top);
    c.projection = projection;
    return c;
}

std::vector<PickElement> elements(const std::vector<PickHit>& hits) {
    std::vector<PickElement> out;
    for (const auto& h : hits) out.push_back(h.element);
    return out;
}

TEST(FootprintInRect, WindowNeedsEveryPointCrossingNeedsAnyContact) {
    ScreenFootprint seg;
    seg.points = {{0, 50}, {100, 50}};
    seg.segments = {{ScreenPoint{0, 50}, ScreenPoint{100, 50}}};
    ScreenFootprint tri;
    // The slanted side runs along x + y = 100. The rectangle from 10 to 20 lies inside without
    // holding a corner, so the triangle's area has to count; the one from 80 to 90 is within the
    // bounding box but past that side (80 + 80 > 100), so overlapping boxes are not enough.
    tri.points = {{0, 0}, {100, 0}, {0, 100}};
    tri.triangles = {{ScreenPoint{0, 0}, ScreenPoint{100, 0}, ScreenPoint{0, 100}}};
    ScreenFootprint touching;  // ends exactly on the rectangle's left side
    touching.points = {{-10, 50}, {20, 50}};
    touching.segments = {{ScreenPoint{-10, 50}, ScreenPoint{20, 50}}};
    // "Every point is inside" would be true of no points at all; the expected answer is still no
    // under both rules.
    ScreenFootprint empty;
    struct Case {
        const char* name;
        const ScreenFootprint* f;
        std::array<double, 4> rect;
        bool window, crossing;
    } cases[] = {
        {"segment through the middle", &seg, {40, 40, 60, 60}, false, true},
        {"segment wholly inside", &seg, {-1, 0, 101, 60}, true, true},
        {"segment far away", &seg, {200, 200, 300, 300}, false, false},
        {"segment ending on a side", &touching, {20, 0, 40, 100}, false, true},
        {"rectangle inside a triangle", &tri, {10, 10, 20, 20}, false, true},
        {"rectangle beside a triangle", &tri, {80, 80, 90, 90}, false, false},
        {"closed rectangle boundary", &tri, {0, 0, 100, 100}, true, true},
        {"no points", &empty, {-1e9, -1e9, 1e9, 1e9}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(footprint_in_rect(*c.f, c.rect[0], c.rect[1], c.rect[2], c.rect[3], true), c.window) << c.name;
        EXPECT_EQ(footprint_in_rect(*c.f, c.rect[0], c.rect[1], c.rect[2], c.rect[3], false), c.crossing) << c.name;
    }
}

TEST(BoxSelect, DragDirectionChoosesWindowOrCrossing) {
    Camera cam = box_camera(Projection::Orthographic);
    std::vector<SceneInstance> scene{instance_of(square_mesh(50, 0, 4), 1)};
    // One pixel covers 800 * tan(22.5°) / 600, about 0.552 world units, so 60 units are about 109
    // pixels: the rectangle clears the square's 50 units on three sides but stops at its middle.
    double px = camera_world_pixel(cam, H);
    double left = W / 2 - 60 / px, right = W / 2, top = H / 2 - 60 / px, bottom = H / 2 + 60 / px;
    // Right-drag over the left half: nothing; left-drag over the same rectangle: the face.
    EXPECT_TRUE(box_select(scene, cam, left, top, right, bottom, W, H, PickFilter::Faces).empty());
    auto hits = box_select(scene, cam, right, top, left, bottom, W, H, PickFilter::Faces);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].element, PickElement::Face);
    EXPECT_EQ(hits[0].index, 4u);
    EXPECT_EQ(hits[0].key, key_of(1));
    EXPECT_FALSE(hits[0].normal);
    EXPECT_EQ(hits[0].point, (Vec3{0, 0, 0}));
    // The depth sum: two triangles, each at the target's depth.
    Matrix4 vp = camera_matrices(cam, W / H);
    auto c = transform_homogeneous(vp, {0, 0, 0, 1});
    EXPECT_NEAR(hits[0].t, 2 * c[2] / c[3], 1e-9);
    // A whole window takes it too.
    EXPECT_EQ(box_select(scene, cam, 0, 0, W, H, W, H, PickFilter::Faces).size(), 1u);
    // A small rectangle inside one triangle: crossing only.
    EXPECT_TRUE(box_select(scene, cam, W / 2 + 5, H / 2 + 5, W / 2 + 10, H / 2 + 10, W, H, PickFilter::Faces).empty());
    EXPECT_EQ(box_select(scene, cam, W / 2 + 10, H / 2 + 5, W / 2 + 5, H / 2 + 10, W, H, PickFilter::Faces).size(), 1u);
}

// Faces and edges an instance says name nothing (a section's cap and the edges round it, the
// cut's own): the body takes them into its footprint, but no face or edge of the body is boxed
// for them.
TEST(BoxSelect, ASectionsOwnFacesAndEdgesAreNoFacesOrEdgesOfTheBody) {
    Camera cam = box_camera(Projection::Orthographic);
    auto mesh = square_mesh(50, 0, kSectionOwnIdBase + 2);
    mesh->edges = {{{{-50, -50, 0}, {50, -50, 0}}, kSectionOwnIdBase + 7, EdgeClass::Sharp},
                   {{{-50, 50, 0}, {50, 50, 0}}, 3, EdgeClass::Sharp}};
    std::vector<SceneInstance> scene{instance_of(mesh, 1)};
    EXPECT_EQ(box_select(scene, cam, 0, 0, W, H, W, H, PickFilter::Faces).size(), 1u) << "named unless said";
    // Ids above this bound now name nothing: the face (base + 2) and the first edge (base + 7)
    // drop out, while edge 3 stays.
    scene[0].named_ids_end = kSectionOwnIdBase;
    EXPECT_TRUE(box_select(scene, cam, 0, 0, W, H, W, H, PickFilter::Faces).empty());
    const auto edges = box_select(scene, cam, 0, 0, W, H, W, H, PickFilter::Edges);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].index, 3u);
    const auto all = box_select(scene, cam, 0, 0, W, H, W, H, PickFilter::All);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const PickHit& h) { return h.element == PickElement::Body; }),
              1);
}

TEST(BoxSelect, ModeAllOrdersFacesVerticesBodiesEdges) {
    Camera cam = box_camera(Projection::Orthographic);
    auto mesh = square_mesh(50, 0, 4);
    std::vector<SceneInstance> scene{instance_of(mesh, 1), instance_of(mesh, 2)};
    scene[1].placement = test::translation(100, 0, 0);
    scene[1].pickable = 2;  // any non-zero value takes part here
    // Same mesh and place as the first body, so only pickable = 0 keeps its parts out of the
    // counts below.
    SceneInstance hidden = instance_of(mesh, 3);
    hidden.pickable = 0;
    scene.push_back(hidden);
    auto hits = box_select(scene, cam, 0, 0, W, H, W, H, PickFilter::All);
    using E = PickElement;
    // Grouped by kind across the scene, not body by body: 2 faces, 4 + 4 vertices, 2 bodies, 2
    // edges. Inside a group the scene's order holds, so hits 10 and 11 are bodies 1 and 2.
    std::vector<E> expected{E::Face,   E::Face,   E::Vertex, E::Vertex, E::Vertex, E::Vertex, E::Vertex,
                            E::Vertex, E::Vertex, E::Vertex, E::Body,   E::Body,   E::Edge,   E::Edge};
    EXPECT_EQ(elements(hits), expected);
    EXPECT_EQ(hits[2].index, 0u);
    EXPECT_EQ(hits[5].index, 3u);
    EXPECT_EQ(hits[10].key, key_of(1));
    EXPECT_EQ(hits[11].key, key_of(2));
    EXPECT_EQ(hits[12].index, 40u);
    for (PickFilter f : {PickFilter::Faces, PickFilter::Edges, PickFilter::Vertices}) {
        for (const auto& h : box_select(scene, cam, 0, 0, W, H, W, H, f)) EXPECT_NE(h.element, E::Body);
    }
}

TEST(BoxSelect, VerticesAreNeverMergedAndCornersBehindTheEyeAreLeftOut) {
    Camera cam = box_camera(Projection::Perspective);  // eye at z = 400
    auto mesh = std::make_shared<BodyMesh>();
    // Corner 2 is at z = 500, behind the eye, and corner 3 repeats corner 0. The first triangle
    // (face 1) uses corner 2 and is not hit; the second (face 2) has no area, yet a crossing still
    // takes it.
    mesh->positions = {{0, 0, 0}, {10, 0, 0}, {0, 10, 500}, {0, 0, 0}};
    mesh->indices = {0, 1, 2, 0, 1, 3};
    mesh->face_ids = {1, 2};
    EdgePolyline behind;
    behind.points = {{0, 0, 450}, {10, 0, 450}};
    behind.edge_id = 7;
    EdgePolyline partly;
    // Only the first point is behind the eye; the stretch from x = 10 to 20 is in front, enough
    // for a crossing to take edge 8.
    partly.points = {{0, 0, 450}, {10, 0, 0}, {20, 0, 0}};
    partly.edge_id = 8;
    mesh->edges = {behind, partly};
    std::vector<SceneInstance> scene{instance_of(mesh, 1)};
    auto hits = box_select(scene, cam, W, H, 0, 0, W, H, PickFilter::All);  // crossing, whole view
    std::vector<std::pair<PickElement, std::uint32_t>> got;
    for (const auto& h : hits) got.emplace_back(h.element, h.index);
    std::vector<std::pair<PickElement, std::uint32_t>> expected{{PickElement::Face, 2},   {PickElement::Vertex, 0},
                                                                {PickElement::Vertex, 1}, {PickElement::Vertex, 3},
                                                                {PickElement::Body, 0},   {PickElement::Edge, 8}};
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace cad
