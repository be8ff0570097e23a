#include "viewport/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "render_fixture.h"
#include "scene_fixtures.h"
#include "viewport/offscreen.h"

namespace cad {
namespace {

using test::instance_of;
using namespace test::render;

TEST(PipelineStates, TableOrderBlendDepthAndBias) {
    const auto& p = viewport_pipeline_states();
    const char* labels[7] = {"viewport_face_pipeline",       "viewport_edge_pipeline",
                             "viewport_ghost_face_pipeline", "viewport_ghost_edge_pipeline",
                             "viewport_line_pipeline",       "viewport_annotation_line_pipeline",
                             "viewport_plane_pipeline"};
    const bool opaque[7] = {true, true, false, false, false, true, false};
    const float bias[7] = {2, -1, 2, -1, 0, -1, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(p[i].label, labels[i]);
        EXPECT_EQ(p[i].opaque, opaque[i]) << labels[i];
        EXPECT_EQ(p[i].depth_bias_constant, bias[i]) << labels[i];
        EXPECT_EQ(p[i].depth_bias_slope, bias[i]) << labels[i];
        EXPECT_EQ(p[i].topology, i == 4 || i == 5 ? GLenum(GL_LINES) : GLenum(GL_TRIANGLES));
    }
    EXPECT_EQ(next_power_of_two(0), 1u);
    EXPECT_EQ(next_power_of_two(1), 1u);
    EXPECT_EQ(next_power_of_two(10), 16u);
    EXPECT_EQ(next_power_of_two(16), 16u);
}

TEST_F(RendererTest, GridLinesAndTriadColours) {
    // Target (1, 1): world lines fall on pixel centres (x = 20 i at column 99 + 10 i).
    Image img = render(frame_of({}, top_camera({1, 1, 0})));
    const Rgba green{0, 255, 0, 255}, clear{0, 0, 0, 0};
    for (int i : {-9, -3, 3, 9}) {
        EXPECT_TRUE(near(img.at(99 + 10 * i, 45), green)) << i << " " << str(img.at(99 + 10 * i, 45));
        EXPECT_TRUE(near(img.at(100 + 10 * i, 45), clear)) << i << " " << str(img.at(100 + 10 * i, 45));
        EXPECT_TRUE(near(img.at(45, 100 - 10 * i), green)) << i << " " << str(img.at(45, 100 - 10 * i));
    }
    // The triad: +X red along row 100 (y = 0), +Y green up column 99.
    const Rgba red{220, 80, 80, 255}, axis_green{90, 200, 90, 255};
    for (int c = 101; c <= 112; ++c) EXPECT_TRUE(near(img.at(c, 100), red)) << c << " " << str(img.at(c, 100));
    for (int r = 87; r <= 98; ++r) EXPECT_TRUE(near(img.at(99, r), axis_green)) << r << " " << str(img.at(99, r));
    EXPECT_TRUE(near(img.at(120, 100), green));  // the grid line beyond the triad's end
}

TEST_F(RendererTest, ShadedCubeHasTwoPixelEdgesAndAHoveredEdgeIsWider) {
    auto cube = test::box_mesh({0, 0, 10}, {40, 40, 30});
    SceneInstance inst = instance_of(cube, 1);
    inst.color = {0.5f, 0.5f, 0.5f, 1};
    ViewportScene scene{{inst}, {}};
    Camera cam = top_camera({0, 0, 0});  // the cube spans columns 100..119 and rows 80..99
    Image img = render(frame_of(scene, cam));
    const Rgba edge{240, 245, 255, 255};  // the light tone on this grey body and dark background
    // Row 95 crosses the vertical edges at x = 0 (column boundary 100) and x = 40 (boundary 120).
    EXPECT_EQ(count_in_row(img, 95, edge), 4);
    EXPECT_TRUE(near(img.at(119, 95), edge) && near(img.at(120, 95), edge));
    EXPECT_TRUE(near(img.at(99, 95), edge) && near(img.at(100, 95), edge));
    // The top face between the edges is lit grey, neither edge nor background.
    Rgba face = img.at(105, 95);
    EXPECT_EQ(face.a, 255);
    EXPECT_FALSE(near(face, edge, 20));

    // Hovering the top edge at x = 40 (edge id 7): 1.75 x the width plus half a pixel per side.
    scene.instances[0].edge_highlight = {7};
    img = render(frame_of(scene, cam));
    const Rgba hover = opaque(kHoverColor);
    EXPECT_EQ(count_in_row(img, 95, hover), 4);
    for (int c = 118; c <= 121; ++c) EXPECT_TRUE(near(img.at(c, 95), hover)) << c << " " << str(img.at(c, 95));
    EXPECT_EQ(count_in_row(img, 95, edge), 2);  // the other side keeps its two pixels

    // Selected rather than hovered: the same wider stroke in the selection colour.
    scene.instances[0].edge_highlight = {7, kNoHighlight};
    img = render(frame_of(scene, cam));
    EXPECT_EQ(count_in_row(img, 95, opaque(kSelectedColor)), 4);
    EXPECT_EQ(count_in_row(img, 95, edge), 2);

    // Over a light background the dark tone contrasts more with both body and background.
    scene.instances[0].edge_highlight = {};
    ViewportAppearance light = appearance();
    light.background = {0.9f, 0.9f, 0.9f};
    img = render(
        build_viewport_frame(scene, cam, 1.0, DisplayMode::ShadedWithEdges, light, {float(kSize), float(kSize)}));
    const Rgba dark{20, 26, 36, 255};
    EXPECT_EQ(count_in_row(img, 95, dark), 4);
    EXPECT_EQ(count_in_row(img, 95, edge), 0);
}

TEST_F(RendererTest, FaceHighlightsCapsAndShading) {
    // A flat top face at z = 30 (face id 5, normals +Z) over the same square as the cube.
    auto cube = test::square_mesh(20, 30, 5, 20, 20);
    cube->cap_face_ids = {5};
    SceneInstance inst = instance_of(cube, 1);
    Camera cam = top_camera({0, 0, 0});
    ViewportPaintCallback f = frame_of({{inst}, {}}, cam, DisplayMode::Shaded);
    // A cap face is lit from the cap colour; the top face's normal is +Z.
    const float key = std::max(f.camera.light_dir[2], 0.0f);
    auto lit = [&](float base) { return to8(std::clamp(base * (0.3f + 0.7f * key) + 0.04f, 0.0f, 1.0f)); };
    Rgba cap{lit(0.92f), lit(0.40f), lit(0.16f), 255};
    Rgba got = render(f).at(105, 95);
    EXPECT_TRUE(near(got, cap)) << str(got) << " vs " << str(cap);

    struct Case {
        const char* name;
        std::vector<std::uint32_t> highlight;
        bool ghost;
        Rgba expected;
    } cases[] = {
        {"hovered", {5}, false, opaque(kHoverColor)},
        {"selected cap", {5, kNoHighlight}, false, opaque(kSelectedColor)},
        {"hovered and selected", {5, 5}, false, opaque(kHoverColor)},
        {"selected other", {2, kNoHighlight}, false, cap},
        {"ghost hovered",
         {5},
         true,
         {to8(0.35f * kHoverColor[0]), to8(0.35f * kHoverColor[1]), to8(0.35f * kHoverColor[2]), to8(0.35f)}},
    };
    for (const auto& c : cases) {
        SceneInstance i = inst;
        i.face_highlight = c.highlight;
        i.ghost = c.ghost;
        got = render(frame_of({{i}, {}}, cam, DisplayMode::Shaded)).at(105, 95);
        EXPECT_TRUE(near(got, c.expected)) << c.name << " " << str(got) << " vs " << str(c.expected);
    }

    // Body colours at either stored default follow the theme's material; others are their own.
    cube->cap_face_ids.clear();
    SceneInstance themed = instance_of(cube, 1);
    themed.color = {0.894f, 0.91f, 0.925f, 1};
    SceneInstance own = themed;
    own.color = {0.894f, 0.91f, 0.926f, 1};
    Rgba a = render(frame_of({{themed}, {}}, cam, DisplayMode::Shaded)).at(105, 95);
    Rgba b = render(frame_of({{own}, {}}, cam, DisplayMode::Shaded)).at(105, 95);
    EXPECT_TRUE(near(a, {lit(0.5f), lit(0.5f), lit(0.5f), 255})) << str(a);
    EXPECT_TRUE(near(b, {lit(0.894f), lit(0.91f), lit(0.926f), 255})) << str(b);
}

// A shown plane is drawn behind the solids it crosses: where a face lies nearer the eye the face
// is seen unchanged, elsewhere the plane's translucent fill; a plane nearer than the face tints it.
TEST_F(RendererTest, PlanesAreHiddenBehindNearerSolids) {
    SceneInstance top = instance_of(test::square_mesh(20, 30, 5, 20, 20), 1);
    const Camera cam = top_camera({0, 0, 0});  // the face spans columns 100..119 and rows 80..99
    const auto plane_at = [](float z) {
        ScenePlane p;
        p.corners = {Vec3f{-60, -60, z}, Vec3f{60, -60, z}, Vec3f{60, 60, z}, Vec3f{-60, 60, z}};
        p.fill = {1, 0, 0, 0.5f};
        p.outline = {1, 0, 0, 1};
        return p;
    };
    const Rgba face = render(frame_of({{top}, {}}, cam, DisplayMode::Shaded)).at(105, 95);
    const auto with_plane = [&](float z) {
        const ScenePlane plane = plane_at(z);
        return build_viewport_frame({{top}, {}}, cam, 1.0, DisplayMode::Shaded, appearance(),
                                    {float(kSize), float(kSize)}, std::span(&plane, 1));
    };
    Image img = render(with_plane(10));
    EXPECT_EQ(renderer_->plane_vertex_count(), 14u);
    EXPECT_TRUE(near(img.at(105, 95), face)) << "behind the face " << str(img.at(105, 95)) << " vs " << str(face);
    EXPECT_TRUE(near(img.at(85, 95), {128, 0, 0, 128})) << "beside it " << str(img.at(85, 95));
    img = render(with_plane(50));
    EXPECT_FALSE(near(img.at(105, 95), face, 20)) << "in front of the face, it tints it";
}

TEST_F(RendererTest, GhostEdgesFadeOverHalfAPixelAndEndInRoundCaps) {
    // One open segment along row 79 from the column boundary 100 to 120, drawn ghosted: the
    // coverage fade shows in the alpha of the blended result.
    auto line = std::make_shared<BodyMesh>();
    line->edges = {{{{0, 41, 0}, {40, 41, 0}}, 3, EdgeClass::Sharp}};
    SceneInstance inst = instance_of(line, 1);
    inst.ghost = true;
    ViewportAppearance look = appearance();
    look.grid_color = {0, 0, 0, 0};  // keep the grid out of the alpha channel
    ViewportPaintCallback f = build_viewport_frame({{inst}, {}}, top_camera({0, 0, 0}), 1.0, DisplayMode::Wireframe,
                                                   look, {float(kSize), float(kSize)});
    Image img = render(f);
    auto alpha = [&](int c, int r) { return img.at(c, r).a; };
    EXPECT_NEAR(alpha(110, 79), to8(0.35f), 2);         // on the centre line: full coverage
    EXPECT_NEAR(alpha(110, 78), to8(0.35f * 0.5f), 2);  // one pixel beside it: half
    EXPECT_NEAR(alpha(110, 80), to8(0.35f * 0.5f), 2);
    EXPECT_NEAR(alpha(110, 77), 0, 1);             // beyond the padded quad
    EXPECT_GT(alpha(120, 79), to8(0.35f * 0.8f));  // half a pixel past the end: inside the cap
    EXPECT_NEAR(alpha(121, 79), 0, 1);
    // Round caps: beside the line just past either end, coverage is lower than beside its middle.
    EXPECT_LT(alpha(120, 78), alpha(110, 78) - 5);
    EXPECT_LT(alpha(99, 80), alpha(110, 80) - 5);
    EXPECT_GT(alpha(120, 78), 0);
}

// A UV sphere of radius r about the origin, n x n quads of one face, with sharp polylines along
// the meridians at the given columns (pole to pole, through the grid's own points) and along the
// given rows (closed parallels).
std::shared_ptr<BodyMesh> gridded_sphere(std::uint32_t n, float r, std::initializer_list<std::uint32_t> meridians,
                                         std::initializer_list<std::uint32_t> parallels) {
    auto m = std::make_shared<BodyMesh>();
    for (std::uint32_t i = 0; i <= n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            const double theta = std::numbers::pi * i / n, phi = 2 * std::numbers::pi * j / n;
            const Vec3f d{static_cast<float>(std::sin(theta) * std::cos(phi)),
                          static_cast<float>(std::sin(theta) * std::sin(phi)), static_cast<float>(std::cos(theta))};
            m->positions.push_back({r * d[0], r * d[1], r * d[2]});
            m->normals.push_back(d);
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            const std::uint32_t a = i * n + j, b = i * n + (j + 1) % n, c = a + n, d = b + n;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
            m->face_ids.insert(m->face_ids.end(), {1, 1});
        }
    }
    std::uint32_t id = 10;
    for (std::uint32_t k : meridians) {
        EdgePolyline line{{}, id++, EdgeClass::Sharp};
        for (std::uint32_t i = 0; i <= n; ++i) line.points.push_back(m->positions[i * n + k]);
        m->edges.push_back(std::move(line));
    }
    for (std::uint32_t i : parallels) {
        EdgePolyline line{{}, id++, EdgeClass::Sharp};
        for (std::uint32_t j = 0; j <= n; ++j) line.points.push_back(m->positions[i * n + j % n]);
        m->edges.push_back(std::move(line));
    }
    return m;
}

TEST_F(RendererTest, FarCurvedEdgesDrawCoarserYetWholeTwoPixelsWideAndHiddenBehindTheBody) {
    // A sphere of radius 150 seen from above at 2 mm a pixel, its meridians finely meshed (a
    // segment under a pixel): its edges draw a coarser level, whose chords cut under the faces
    // most where the surface faces the eye, around the pole. Meridians along +X (row boundary
    // 100, right of column 100) and +Y (column boundary 100, above row 100); the parallel at
    // z = -101 lies under the upper half, 56 pixels around the centre.
    auto sphere = gridded_sphere(256, 150, {0, 64}, {188});
    SceneInstance inst = instance_of(sphere, 1);
    inst.color = {0.5f, 0.5f, 0.5f, 1};
    Image img = render(frame_of({{inst}, {}}, top_camera({0, 0, 0})));
    const InstanceCacheEntry* entry = renderer_->instance_entry(test::key_of(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_GT(entry->edge_level, 0u);
    const Rgba edge{240, 245, 255, 255};
    for (int at = 104; at <= 170; ++at) {
        // Unbroken, and two pixels wide as at full detail.
        EXPECT_TRUE(near(img.at(at, 99), edge) && near(img.at(at, 100), edge)) << "column " << at;
        EXPECT_FALSE(near(img.at(at, 98), edge) || near(img.at(at, 101), edge)) << "column " << at;
        const int row = 199 - at;
        EXPECT_TRUE(near(img.at(99, row), edge) && near(img.at(100, row), edge)) << "row " << row;
        EXPECT_FALSE(near(img.at(98, row), edge) || near(img.at(101, row), edge)) << "row " << row;
    }
    // The hidden parallel stays hidden: no edge pixel on its circle away from the meridians.
    for (int k = 0; k < 64; ++k) {
        const double t = std::numbers::pi * (2 * k + 1) / 64 + 0.3;
        const int c = static_cast<int>(std::lround(100 + 56.2 * std::cos(t)));
        const int r = static_cast<int>(std::lround(100 - 56.2 * std::sin(t)));
        EXPECT_FALSE(near(img.at(c, r), edge, 60)) << c << " " << r << " " << str(img.at(c, r));
    }

    // In perspective, with the pole turned 0.1 rad towards -X: the +Y meridian now runs over the
    // point facing the eye, where a chord under the faces has no slope of theirs to lift it. Its
    // centre line stays in the edge's full colour all the way.
    const double turn = -0.1;
    inst.placement.m[0] = inst.placement.m[10] = std::cos(turn);
    inst.placement.m[2] = -std::sin(turn);
    inst.placement.m[8] = std::sin(turn);
    Camera persp = top_camera({0, 0, 0});
    persp.projection = Projection::Perspective;
    img = render(frame_of({{inst}, {}}, persp));
    EXPECT_GT(renderer_->instance_entry(test::key_of(1))->edge_level, 0u);
    for (int k = 0; k <= 60; ++k) {
        // The meridian's point at k degrees from the pole, and where 200 px over a view 400 away
        // with a focal length of 2 puts it.
        const double t = k * std::numbers::pi / 180;
        const double x = 150 * std::cos(t) * std::sin(turn), y = 150 * std::sin(t),
                     z = 150 * std::cos(t) * std::cos(turn);
        const int c = static_cast<int>(std::floor(100 + 200 * x / (400 - z)));
        const int r = static_cast<int>(std::floor(100 - 200 * y / (400 - z)));
        EXPECT_TRUE(near(img.at(c, r), edge)) << k << " degrees: " << c << " " << r << " " << str(img.at(c, r));
    }
}

TEST_F(RendererTest, DisplayModesSkipFacesOrEdges) {
    auto cube = test::box_mesh({0, 0, 10}, {40, 40, 30});
    SceneInstance inst = instance_of(cube, 1);
    Camera cam = top_camera({0, 0, 0});
    const Rgba edge{240, 245, 255, 255}, clear{0, 0, 0, 0};
    Image wire = render(frame_of({{inst}, {}}, cam, DisplayMode::Wireframe));
    EXPECT_TRUE(near(wire.at(105, 95), clear)) << str(wire.at(105, 95));
    EXPECT_TRUE(near(wire.at(120, 95), edge));
    Image shaded = render(frame_of({{inst}, {}}, cam, DisplayMode::Shaded));
    EXPECT_EQ(shaded.at(105, 95).a, 255);
    EXPECT_EQ(count_in_row(shaded, 95, edge), 0);
    // An instance's own mode overrides the frame's.
    inst.display_mode = static_cast<std::uint8_t>(DisplayMode::Wireframe);
    Image own = render(frame_of({{inst}, {}}, cam, DisplayMode::Shaded));
    EXPECT_TRUE(near(own.at(105, 95), clear));
    EXPECT_TRUE(near(own.at(120, 95), edge));
}

TEST_F(RendererTest, SilhouettesOutlineCurvedSidesFromEveryInstance) {
    // A 32-sided prism side with no model edges, seen from the front in wireframe: only its two
    // silhouette lines are drawn.
    auto prism = test::prism_side_mesh(32, 20, -40, 40);
    Camera cam = top_camera({0, 0, 0});
    camera_set_standard_view(cam, StandardView::Front);
    SceneInstance left = instance_of(prism, 1), right = instance_of(prism, 2);
    left.placement = test::translation(-60, 0, 0);
    right.placement = test::translation(60, 0, 0);
    ViewportScene scene{{left, right}, {}};
    Image img = render(frame_of(scene, cam, DisplayMode::Wireframe));
    const Rgba dark{20, 26, 36, 255};  // the dark tone: the theme material is grey on dark grey
    (void)dark;
    // Silhouettes at x = -80, -40, 40, 80: column boundaries 60, 80, 120, 140.
    int lit_columns = 0;
    for (int c = 0; c < kSize; ++c) lit_columns += img.at(c, 100).a == 255 ? 1 : 0;
    EXPECT_EQ(lit_columns, 8);
    for (int c : {59, 60, 79, 80, 119, 120, 139, 140}) EXPECT_EQ(img.at(c, 100).a, 255) << c;
    const InstanceCacheEntry* e = renderer_->instance_entry(test::key_of(1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->silhouette_state.projection, SilhouetteProjection::Orthographic);
    EXPECT_EQ(e->silhouette_state.candidates_drawn, renderer_->mesh_entry(prism.get())->silhouette.candidate_count);

    // In Shaded the edge passes are skipped, silhouettes included.
    Image shaded = render(frame_of(scene, cam, DisplayMode::Shaded));
    EXPECT_EQ(count_in_row(shaded, 100, img.at(60, 100)), 0);
}

// Wireframe pixels of one row that are fully covered.
int lit_in_row(const Image& img, int row) {
    int n = 0;
    for (int c = 0; c < img.w; ++c) n += img.at(c, row).a == 255 ? 1 : 0;
    return n;
}

TEST_F(RendererTest, SilhouetteLoopsMitreAtEveryJointAndEdgeOnTrianglesDrawNothing) {
    // An octahedron seen from above, away from the triad: its equator is a closed loop of four
    // silhouette edges with corners at columns 55 and 95 of row 125 and rows 105 and 145 of column
    // 75. Ghosted, any pixel that two capped segment ends covered twice would show a higher alpha
    // than the line itself.
    auto octahedron = std::make_shared<BodyMesh>();
    octahedron->positions = {{-10, -50, 0}, {-50, -10, 0},  {-90, -50, 0},
                             {-50, -90, 0}, {-50, -50, 40}, {-50, -50, -40}};
    for (std::uint32_t k = 0; k < 4; ++k) {
        std::uint32_t a = k, b = (k + 1) % 4;
        octahedron->indices.insert(octahedron->indices.end(), {a, b, 4, b, a, 5});
        octahedron->face_ids.insert(octahedron->face_ids.end(), {0, 0});
    }
    SceneInstance inst = instance_of(octahedron, 1);
    inst.ghost = true;
    ViewportAppearance look = appearance();
    look.grid_color = {0, 0, 0, 0};
    auto frame = [&](const SceneInstance& i) {
        return build_viewport_frame({{i}, {}}, top_camera({0, 0, 0}), 1.0, DisplayMode::Wireframe, look,
                                    {float(kSize), float(kSize)});
    };
    Image img = render(frame(inst));
    int top = 0;
    for (int r = 101; r < 150; ++r) {
        for (int c = 50; c < 100; ++c) top = std::max(top, img.at(c, r).a);
    }
    EXPECT_NEAR(top, to8(0.35f), 2);
    for (auto [c, r] : {std::pair{94, 125}, {94, 124}, {75, 105}, {55, 124}, {75, 144}, {85, 115}, {64, 134}}) {
        EXPECT_NEAR(img.at(c, r).a, to8(0.35f), 2) << c << "," << r;
    }
    EXPECT_EQ(img.at(75, 125).a, 0);
    // The mitre reaches beyond each corner along the diagonal; nothing lies further out.
    EXPECT_GT(img.at(96, 125).a, 0);
    EXPECT_EQ(img.at(99, 125).a, 0);

    // From the front (forward (-6e-17, 1, 0) exactly), a triangle in the plane z = -40 is seen
    // exactly edge-on: its dot product is zero, so its edge with an upright neighbour (row 120,
    // columns 70 to 90) is no silhouette. Tilted a little, it is.
    Camera front = top_camera({0, 0, 0});
    camera_set_standard_view(front, StandardView::Front);
    auto hinge = [&](float tilt) {
        auto m = std::make_shared<BodyMesh>();
        m->positions = {{-60, 0, -40}, {-20, 0, -40}, {-60, -40, -40 + tilt}, {-60, 0, 0}};
        m->indices = {0, 1, 2, 1, 0, 3};  // normals (0, -40 tilt, -1600) and (0, 1600, 0)
        m->face_ids = {0, 0};
        return build_viewport_frame({{instance_of(m, 2)}, {}}, front, 1.0, DisplayMode::Wireframe, look,
                                    {float(kSize), float(kSize)});
    };
    img = render(hinge(0));
    int drawn = 0;
    for (int r = 101; r < kSize; ++r) drawn += kSize - count_in_row(img, r, {0, 0, 0, 0});
    EXPECT_EQ(drawn, 0);
    img = render(hinge(1));
    EXPECT_EQ(lit_in_row(img, 120), 22);  // columns 70 to 89 and a cap pixel past either end
}

TEST_F(RendererTest, SilhouettesInPerspectiveFollowTheEye) {
    // A 64-sided prism side seen from 60 mm in front of its axis: the outline is where the rays
    // from the eye graze it, two vertical lines either side of the centre column.
    auto prism = test::prism_side_mesh(64, 20, -80, 80);
    Camera cam = top_camera({0, 0, 0});
    camera_set_standard_view(cam, StandardView::Front);
    cam.projection = Projection::Perspective;
    cam.distance = 60;
    Image img = render(frame_of({{instance_of(prism, 1)}, {}}, cam, DisplayMode::Wireframe));
    // The tangent points from (0, -60, 0) lie at x = +-18.86, y = -6.67: +-21.2 mm across at the
    // target's depth, where a pixel is 0.3 mm; the prism's corners may sit 1 mm off the tangent.
    std::vector<int> lit;
    for (int c = 0; c < kSize; ++c) {
        if (img.at(c, 100).a == 255) lit.push_back(c);
    }
    ASSERT_FALSE(lit.empty());
    EXPECT_LE(lit.size(), 6u);
    for (int c : lit) EXPECT_NEAR(std::abs(c + 0.5 - 100), 18.86 * 60 / (60 - 6.67) / 0.3, 4) << c;
    EXPECT_LT(lit.front(), 100);
    EXPECT_GT(lit.back(), 100);
}

// The warm-up draws each pipeline no frame has drawn once, and only those: one a frame drew is
// left alone (drawn again, a software driver compiles it anew for the next frame). It draws
// nothing visible, leaves the caller's framebuffer and viewport bound, and then rests.
TEST_F(RendererTest, WarmUpDrawsOnlyUndrawnPipelinesInvisiblyAndThenRests) {
    auto cube = test::box_mesh({0, 0, 10}, {40, 40, 30});
    const ViewportPaintCallback frame = frame_of({{instance_of(cube, 1)}, {}}, top_camera({0, 0, 0}));
    const Image before = render(frame);  // the grid, opaque faces and edges

    GLuint fbo = 0, color = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glViewport(1, 2, 3, 4);
    int steps = 0;
    while (renderer_->warm_up_step() && steps < 20) ++steps;
    // Ghost faces and edges, both silhouette passes, annotation lines and planes: the six the
    // frame did not draw.
    EXPECT_EQ(steps, 6);
    EXPECT_FALSE(renderer_->warm_up_step());
    GLint bound = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(static_cast<GLuint>(bound), fbo);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 3, 4}));
    EXPECT_EQ(gl::take_error_text(), "no error");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);

    EXPECT_EQ(render(frame).px, before.px);

    // A renderer that drew nothing yet warms all nine.
    auto fresh = ViewportRenderer::create();
    ASSERT_TRUE(fresh) << fresh.error();
    int all = 0;
    while ((*fresh)->warm_up_step() && all < 20) ++all;
    EXPECT_EQ(all, 9);
    EXPECT_EQ(gl::take_error_text(), "no error");
}

// A software driver lays out a vertex array that is rebound to other buffers again and again
// differently and compiles every program's vertex stage anew for it, in the frame that first
// draws a second body such as a page's preview. Each list keeps a vertex array of its own, which
// drawing other meshes never touches.
TEST_F(RendererTest, EveryVertexListKeepsItsOwnVertexArray) {
    auto body = test::box_mesh({0, 0, 0}, {10, 10, 10});
    auto preview = test::box_mesh({20, 0, 0}, {30, 10, 10});
    SceneInstance a = instance_of(body, 1), b = instance_of(preview, 2);
    b.ghost = true;
    ViewportScene scene{{a, b}, {}};
    scene.annotations.assign(5, AnnotationSegment{{0, 0, 0}, {10, 10, 0}, {1, 0, 0}});
    const Camera cam = top_camera({0, 0, 0});
    for (int frame = 0; frame < 6; ++frame) render(frame_of(scene, cam));

    auto reads = [](const GlVertexArray& array, GLenum what, GLuint attribute = 0) {
        glBindVertexArray(array.id());
        GLint id = 0;
        if (what == GL_ELEMENT_ARRAY_BUFFER_BINDING) glGetIntegerv(what, &id);
        else glGetVertexAttribiv(attribute, what, &id);
        glBindVertexArray(0);
        return static_cast<GLuint>(id);
    };
    std::vector<GLuint> arrays;
    for (const auto& mesh : {body, preview}) {
        const MeshCacheEntry* e = renderer_->mesh_entry(mesh.get());
        ASSERT_NE(e, nullptr);
        for (GLuint attribute : {0u, 1u, 2u})
            EXPECT_EQ(reads(e->face_array, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, attribute), e->face_vertices.id());
        EXPECT_EQ(reads(e->face_array, GL_ELEMENT_ARRAY_BUFFER_BINDING), e->face_indices.id());
        for (GLuint attribute : {0u, 1u, 2u, 3u, 4u, 5u})
            EXPECT_EQ(reads(e->edge_array, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, attribute), e->edge_vertices.id());
        arrays.insert(arrays.end(), {e->face_array.id(), e->edge_array.id()});
    }
    std::ranges::sort(arrays);
    EXPECT_EQ(std::ranges::adjacent_find(arrays), arrays.end());
    EXPECT_EQ(gl::take_error_text(), "no error");
}

TEST_F(RendererTest, CachesShareEvictAndGrow) {
    auto part = test::box_mesh({0, 0, 0}, {10, 10, 10});
    SceneInstance a = instance_of(part, 1), b = instance_of(part, 2);
    b.placement = test::translation(30, 0, 0);
    Camera cam = top_camera({0, 0, 0});
    render(frame_of({{a, b}, {}}, cam));
    EXPECT_EQ(renderer_->mesh_cache_size(), 1u);
    EXPECT_EQ(renderer_->instance_cache_size(), 2u);
    const MeshCacheEntry* entry = renderer_->mesh_entry(part.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->face_vertex_count, 36u);
    EXPECT_EQ(entry->edge_vertex_count, 72u);

    // A new mesh for b builds a new entry; the old one stays while a draws it.
    auto other = test::box_mesh({0, 0, 0}, {5, 5, 5});
    b.mesh = other;
    render(frame_of({{a, b}, {}}, cam));
    EXPECT_EQ(renderer_->mesh_cache_size(), 2u);
    EXPECT_EQ(renderer_->instance_cache_size(), 2u);
    // Drawn by no instance, the first mesh keeps its entry while it is held (another tab's body
    // shown again draws at once), and loses it once nothing holds it.
    a.mesh = other;
    render(frame_of({{a, b}, {}}, cam));
    EXPECT_EQ(renderer_->mesh_cache_size(), 2u);
    EXPECT_EQ(renderer_->mesh_entry(part.get()), entry);
    const BodyMesh* dropped = part.get();
    part.reset();
    // Another view, since the very same frame keeps its picture without preparing anything.
    render(frame_of({{a, b}, {}}, top_camera({0, 0, 1})));
    EXPECT_EQ(renderer_->mesh_cache_size(), 1u);
    EXPECT_EQ(renderer_->mesh_entry(dropped), nullptr);

    // Degenerate meshes: no faces to draw, no sharp edges to draw.
    auto flat = std::make_shared<BodyMesh>();
    flat->positions = {{0, 0, 0}, {1, 0, 0}};
    flat->indices = {0, 1};
    flat->edges = {{{{0, 0, 0}, {1, 0, 0}}, 1, EdgeClass::Smooth}, {{{0, 0, 0}, {1, 1, 0}}, 2, EdgeClass::Seam}};
    render(frame_of({{instance_of(flat, 3)}, {}}, cam));
    entry = renderer_->mesh_entry(flat.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->face_vertex_count, 0u);
    EXPECT_EQ(entry->edge_vertex_count, 0u);

    // Annotation buffer: 5 segments grow it to 16 vertices; 1 later keeps 16 and draws 2.
    ViewportScene notes;
    notes.annotations.assign(5, AnnotationSegment{{0, 0, 0}, {10, 10, 0}, {1, 0, 0}});
    render(frame_of(notes, cam));
    EXPECT_EQ(renderer_->annotation_capacity(), 16u);
    EXPECT_EQ(renderer_->annotation_vertex_count(), 10u);
    notes.annotations.resize(1);
    render(frame_of(notes, cam));
    EXPECT_EQ(renderer_->annotation_capacity(), 16u);
    EXPECT_EQ(renderer_->annotation_vertex_count(), 2u);
    // A frame without instances empties the instance cache, and the mesh cache of what nothing holds.
    EXPECT_EQ(renderer_->mesh_cache_size(), 2u) << "other and flat are still held";
    EXPECT_EQ(renderer_->instance_cache_size(), 0u);
    other.reset();
    flat.reset();
    a.mesh.reset();
    b.mesh.reset();
    render(frame_of(notes, top_camera({0, 0, 1})));
    EXPECT_EQ(renderer_->mesh_cache_size(), 0u);
}

// A frame that draws exactly what the target shows keeps the picture; any change that could
// show draws again, and the kept picture is the very one a fresh renderer draws of that frame.
TEST_F(RendererTest, AFrameAlikeToTheLastKeepsItsPictureAndAnyChangeDrawsAgain) {
    auto box = std::shared_ptr<const BodyMesh>(test::box_mesh({0, 0, 10}, {40, 40, 30}));
    Camera cam = top_camera({0, 0, 0});
    const ViewportScene scene{{instance_of(box, 1)}, {}};
    const Image first = render(frame_of(scene, cam));
    EXPECT_EQ(renderer_->views_drawn(), 1u);
    const Image kept = render(frame_of(scene, cam));
    EXPECT_EQ(renderer_->views_drawn(), 1u);
    EXPECT_EQ(kept.px, first.px);

    struct Change {
        const char* what;
        ViewportPaintCallback frame;
    };
    ViewportScene hovered = scene;
    hovered.instances[0].face_highlight = {kNoHighlight, 3};
    ViewportScene moved = scene;
    moved.instances[0].placement.m[12] = 1e-9;  // a shift far below a pixel still draws
    ViewportScene recoloured = scene;
    recoloured.instances[0].color[0] += 0.01f;
    ViewportScene annotated = scene;
    annotated.annotations.push_back({{0, 0, 40}, {50, 50, 40}, {1, 0, 0}});
    Camera turned = cam;
    camera_orbit(turned, 1, 0);
    const auto remeshed = std::shared_ptr<const BodyMesh>(test::box_mesh({0, 0, 10}, {40, 40, 30}));
    const Change changes[] = {
        {"hover", frame_of(hovered, cam)},
        {"placement", frame_of(moved, cam)},
        {"colour", frame_of(recoloured, cam)},
        {"annotation", frame_of(annotated, cam)},
        {"camera", frame_of(scene, turned)},
        {"display mode", frame_of(scene, cam, DisplayMode::Wireframe)},
        {"mesh", frame_of({{instance_of(remeshed, 1)}, {}}, cam)},
        {"no instance", frame_of({}, cam)},
    };
    std::uint64_t drawn = renderer_->views_drawn();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        (void)render(frame_of(scene, cam));  // back to the first picture
        drawn = renderer_->views_drawn();
        (void)render(c.frame);
        EXPECT_EQ(renderer_->views_drawn(), drawn + 1);
    }
    // A size of its own draws again too.
    (void)renderer_->render_view(frame_of(scene, cam), kSize, kSize - 1);
    EXPECT_EQ(renderer_->views_drawn(), drawn + 2);

    // The kept picture against a renderer that never drew before.
    EXPECT_EQ(render(frame_of(scene, cam)).px, first.px);
    drawn = renderer_->views_drawn();
    EXPECT_EQ(render(frame_of(scene, cam)).px, first.px);
    EXPECT_EQ(renderer_->views_drawn(), drawn);
    renderer_ = std::move(*ViewportRenderer::create());
    EXPECT_EQ(render(frame_of(scene, cam)).px, first.px);
}

// The last few pictures are kept: a view shown again as it was left (another tab's, say) comes
// back undrawn and the very picture it was, while the one shown longest ago is drawn again once
// more than that many came between.
TEST_F(RendererTest, APictureShownAgainAmongTheLastFewIsKept) {
    const Camera cam = top_camera({0, 0, 0});
    std::vector<std::shared_ptr<const BodyMesh>> boxes;
    std::vector<ViewportPaintCallback> frames;
    for (std::size_t k = 0; k <= ViewportRenderer::kHeldPictures; ++k) {
        const float x = 8.0f * static_cast<float>(k);
        boxes.push_back(std::shared_ptr<const BodyMesh>(test::box_mesh({x, 0, 10}, {x + 20, 30, 30})));
        frames.push_back(frame_of({{instance_of(boxes.back(), 1)}, {}}, cam));
    }
    const Image first = render(frames[0]);
    const Image second = render(frames[1]);
    ASSERT_NE(first.px, second.px);
    std::uint64_t drawn = renderer_->views_drawn();
    EXPECT_EQ(render(frames[0]).px, first.px);
    EXPECT_EQ(render(frames[1]).px, second.px);
    EXPECT_EQ(renderer_->views_drawn(), drawn);

    // Three more pictures keep the first four; a fifth makes the first go.
    for (std::size_t k = 2; k < ViewportRenderer::kHeldPictures; ++k) (void)render(frames[k]);
    drawn = renderer_->views_drawn();
    EXPECT_EQ(render(frames[0]).px, first.px);
    EXPECT_EQ(renderer_->views_drawn(), drawn);
    (void)render(frames[ViewportRenderer::kHeldPictures]);  // now frames[1] was shown longest ago
    drawn = renderer_->views_drawn();
    EXPECT_EQ(render(frames[0]).px, first.px);
    EXPECT_EQ(renderer_->views_drawn(), drawn);
    EXPECT_EQ(render(frames[1]).px, second.px);
    EXPECT_EQ(renderer_->views_drawn(), drawn + 1);

    // A held picture of a mesh since replaced is no match, even at the same address.
    boxes[2].reset();
    boxes[2] = std::shared_ptr<const BodyMesh>(test::box_mesh({0, 0, 10}, {20, 30, 30}));
    drawn = renderer_->views_drawn();
    EXPECT_EQ(render(frame_of({{instance_of(boxes[2], 1)}, {}}, cam)).px, first.px);
    EXPECT_EQ(renderer_->views_drawn(), drawn + 1);
}

TEST_F(RendererTest, NewMeshAtARecycledAddressWithEqualCountsIsNotStale) {
    // Two meshes built one after the other in the same storage: same address, same position,
    // polyline and point counts, different geometry.
    alignas(BodyMesh) static unsigned char storage[sizeof(BodyMesh)];
    auto make_at_storage = [](Vec3f lo, Vec3f hi) {
        auto* m = new (storage) BodyMesh(*test::box_mesh(lo, hi));
        return std::shared_ptr<const BodyMesh>(m, [](const BodyMesh* p) { p->~BodyMesh(); });
    };
    Camera cam = top_camera({0, 0, 0});
    const Rgba clear{0, 0, 0, 0};
    auto first = make_at_storage({0, 0, 10}, {40, 40, 30});
    const BodyMesh* address = first.get();
    Image img = render(frame_of({{instance_of(first, 1)}, {}}, cam, DisplayMode::Shaded));
    EXPECT_EQ(img.at(105, 95).a, 255);
    EXPECT_TRUE(near(img.at(75, 95), clear));
    first.reset();

    auto second = make_at_storage({-40, 0, 10}, {0, 40, 30});
    ASSERT_EQ(second.get(), address);
    img = render(frame_of({{instance_of(second, 1)}, {}}, cam, DisplayMode::Shaded));
    EXPECT_EQ(renderer_->mesh_entries_built(), 2u);
    EXPECT_TRUE(near(img.at(105, 95), clear)) << "stale buffers of the freed mesh: " << str(img.at(105, 95));
    EXPECT_EQ(img.at(85, 95).a, 255);
    renderer_.reset();  // drop the cache before the storage's mesh goes
    second.reset();
}

}  // namespace
}  // namespace cad
