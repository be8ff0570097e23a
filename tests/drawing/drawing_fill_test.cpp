// Shaded face fills: face candidates from real kernel solids (a cube, a plate with an off-centre
// hole, a round boss, an L part, a cube standing on a plate), the weld and boundary walk on
// hand-made meshes, the projection with its facing test, tones and depth keys, and the painter's
// order (constraints between overlapping faces, cycles, the edge-pair cap, touching boxes, ties),
// the shading driver's kernel calls and the texts of the ISO shading.

#include "drawing/drawing_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <utility>

#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "support/counting_kernel.h"

namespace cad {
namespace {

using namespace cad::test;

// Looking straight down: frame x = model x, frame y = model y, depth = -z.
const HlrView kTopDown{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};

double iso_depth(const Vec3& p) {
    const HlrView f = iso_shading_frame();
    return dot(p - f.origin, normalized(f.view_direction));
}

struct Solid {
    TopologyDescription topology;
    BodyMesh mesh;
};

Solid describe(GeometryKernel& kernel, ShapeHandle body) {
    return {ok(kernel.topology(body)), ok(kernel.tessellate(body, 0.05))};
}

ShapeHandle block(GeometryKernel& kernel, double x0, double y0, double x1, double y1, double z0, double height) {
    Plane plane;
    plane.origin = {0, 0, z0};
    return ok(kernel.extrude(profile_of({rect_contour(x0, y0, x1, y1)}, plane), distance(height)));
}

// The candidate, among `candidates`, whose normal is `normal`.
const FaceCandidate* with_normal(const std::vector<FaceCandidate>& candidates, const Vec3& normal) {
    for (const FaceCandidate& c : candidates)
        if (norm(c.normal - normal) < 1e-9) return &c;
    return nullptr;
}

TEST(FaceFills, CubeInTheIsoFrameShowsTopSideAndEnd) {
    OcctKernel kernel;
    const Solid cube = describe(kernel, block(kernel, 0, 0, 10, 10, 0, 10));
    const HlrView iso = iso_shading_frame();
    const auto candidates = face_candidates(cube.topology, cube.mesh, iso);
    ASSERT_EQ(candidates.size(), 6u);
    int facing = 0;
    for (const FaceCandidate& c : candidates) {
        EXPECT_EQ(c.hint, FaceHint::Planar);
        EXPECT_TRUE(c.triangles.empty());
        ASSERT_EQ(c.loops.size(), 1u);
        EXPECT_EQ(c.loops[0].size(), 4u);
        if (dot(c.normal, iso.view_direction) < 0) ++facing;
    }
    EXPECT_EQ(facing, 3);

    const auto fills = order_face_fills(candidates, iso);
    ASSERT_EQ(fills.size(), 3u);
    struct Expected {
        Vec3 normal;
        FaceTone tone;
        Vec3 centre;
    };
    const Expected expected[] = {{{0, 0, 1}, FaceTone::Top, {5, 5, 10}},
                                 {{0, -1, 0}, FaceTone::Side, {5, 0, 5}},
                                 {{1, 0, 0}, FaceTone::End, {10, 5, 5}}};
    const auto basis = view_basis(iso);
    ASSERT_TRUE(basis);
    for (const Expected& e : expected) {
        const auto fill = std::ranges::find_if(
            fills, [&](const FaceFill& f) { return norm(candidates[f.face].normal - e.normal) < 1e-9; });
        ASSERT_NE(fill, fills.end());
        EXPECT_EQ(fill->tone, e.tone);
        EXPECT_NEAR(fill->depth, iso_depth(e.centre), 1e-6);
        // The loop is the face's corners in frame coordinates.
        for (const Vec2& p : fill->loops[0]) {
            const bool on_a_corner = std::ranges::any_of(candidates[fill->face].loops[0], [&](const Vec3& q) {
                return std::hypot(dot(q - iso.origin, basis->x_axis) - p[0],
                                  dot(q - iso.origin, basis->y_axis) - p[1]) < 1e-9;
            });
            EXPECT_TRUE(on_a_corner);
        }
    }
    // Faces that only share edges get no constraint: largest depth key first.
    EXPECT_TRUE(std::ranges::is_sorted(fills, std::greater<>{}, &FaceFill::depth));
}

TEST(FaceFills, HoleWallsAndBossesGetTheirHints) {
    OcctKernel kernel;
    // A plate with a through hole right of centre, and a round boss on its own.
    const ShapeHandle plate =
        ok(kernel.extrude(profile_of({rect_contour(-20, -20, 20, 20), circle_contour(10, 0, 5)}), distance(5)));
    const ShapeHandle boss = ok(kernel.extrude(profile_of({circle_contour(0, 0, 5)}), distance(10)));
    const Solid p = describe(kernel, plate);
    const HlrView iso = iso_shading_frame();
    const auto candidates = face_candidates(p.topology, p.mesh, iso);

    const FaceCandidate* top = with_normal(candidates, {0, 0, 1});
    ASSERT_TRUE(top);
    EXPECT_EQ(top->loops.size(), 2u);  // the outline and the hole
    const auto hole = std::ranges::find(candidates, FaceHint::Hole, &FaceCandidate::hint);
    ASSERT_NE(hole, candidates.end());
    EXPECT_FALSE(hole->triangles.empty());
    // Only the far half of the wall faces the viewer.
    EXPECT_LT(dot(hole->normal, iso.view_direction), 0);

    const auto fills = order_face_fills(candidates, iso);
    const auto hole_fill =
        std::ranges::find(fills, static_cast<std::uint64_t>(hole - candidates.begin()), &FaceFill::face);
    ASSERT_NE(hole_fill, fills.end());
    EXPECT_EQ(hole_fill->tone, FaceTone::Hole);
    // The top face's key is its plane's depth at the area centroid of the annulus: the hole's
    // area weighs negatively and pulls the centroid left of the plate's centre.
    const auto top_fill =
        std::ranges::find(fills, static_cast<std::uint64_t>(top - candidates.data()), &FaceFill::face);
    ASSERT_NE(top_fill, fills.end());
    const double hole_area = std::numbers::pi * 25;
    const double cx = -hole_area * 10 / (1600 - hole_area);
    EXPECT_NEAR(top_fill->depth, iso_depth({cx, 0, 5}), 0.02);
    EXPECT_GT(std::abs(top_fill->depth - iso_depth({0, 0, 5})), 0.2);

    const Solid b = describe(kernel, boss);
    const auto boss_candidates = face_candidates(b.topology, b.mesh, iso);
    const auto side = std::ranges::find_if(boss_candidates, [](const auto& c) { return c.hint != FaceHint::Planar; });
    ASSERT_NE(side, boss_candidates.end());
    EXPECT_EQ(side->hint, FaceHint::Curved);
    EXPECT_EQ(order_face_fills(boss_candidates, iso).size(), 2u);  // its top and the near half of its side
}

TEST(FaceFills, NearerBodyIsPaintedOverTheFaceBehindItWhateverTheKeys) {
    OcctKernel kernel;
    // A wide plate reaching towards the viewer and a cube standing on its far corner: the cube's
    // walls cover part of the plate's top, yet the plate's key (its centroid) is the nearer one.
    const ShapeHandle plate = block(kernel, 0, -200, 200, 0, 0, 2);
    const ShapeHandle cube = block(kernel, 0, -10, 10, 0, 2, 10);
    const HlrView iso = iso_shading_frame();
    const std::vector<ShapeHandle> bodies{plate, cube};
    const auto edges = ok(kernel.hlr_project_many(bodies, iso));
    const auto shading = shade_view(kernel, bodies, iso, hlr_edge_bounds(edges), 7, 0.05);
    ASSERT_TRUE(shading) << shading.error().to_string();
    ASSERT_TRUE(*shading);
    const ViewShading& s = **shading;
    EXPECT_EQ(s.view, 7u);
    EXPECT_TRUE(s.shaded);
    EXPECT_EQ(s.hlr_bounds, *hlr_edge_bounds(edges));

    // Candidates are numbered over both bodies: the plate's six faces come first.
    const Solid plate_solid = describe(kernel, plate);
    const Solid cube_solid = describe(kernel, cube);
    auto candidates = face_candidates(plate_solid.topology, plate_solid.mesh, iso);
    const std::size_t plate_count = candidates.size();
    const auto cube_candidates = face_candidates(cube_solid.topology, cube_solid.mesh, iso);
    candidates.insert(candidates.end(), cube_candidates.begin(), cube_candidates.end());
    EXPECT_EQ(s.fills, order_face_fills(candidates, iso));

    auto position = [&](const Vec3& normal, bool of_cube) {
        for (std::size_t k = 0; k < s.fills.size(); ++k) {
            const std::uint64_t f = s.fills[k].face;
            if ((f >= plate_count) == of_cube && norm(candidates[f].normal - normal) < 1e-9) return k;
        }
        ADD_FAILURE() << "no such fill";
        return std::size_t{0};
    };
    const std::size_t plate_top = position({0, 0, 1}, false);
    for (const Vec3& wall : {Vec3{1, 0, 0}, Vec3{0, -1, 0}}) {
        const std::size_t k = position(wall, true);
        EXPECT_LT(s.fills[plate_top].depth, s.fills[k].depth);  // by keys alone the wall would go first
        EXPECT_LT(plate_top, k);
    }
}

TEST(FaceFills, ShadingDriverCallsAndFailures) {
    auto inner = std::make_shared<OcctKernel>();
    CountingKernel kernel(inner);
    const ShapeHandle cube = block(*inner, 0, 0, 10, 10, 0, 10);
    const std::vector<ShapeHandle> bodies{cube, cube};
    const HlrView iso = iso_shading_frame();

    // No edge with two finite points: no shading and no kernel call.
    const std::vector<HlrPolyline> unusable{
        {{{NAN, 0}, {1, 1}}, false}, {{{INFINITY, 0}, {2, 2}}, false}, {{{3, 3}}, false}};
    EXPECT_FALSE(hlr_edge_bounds(unusable));
    const auto none = shade_view(kernel, bodies, iso, hlr_edge_bounds(unusable), 1, 0.05);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(kernel.total_calls(), 0u);

    // Bounds from the finite points of usable edges only.
    std::vector<HlrPolyline> edges = unusable;
    edges.push_back({{{-1, 5}, {NAN, 9}, {4, -2}}, true});
    EXPECT_EQ(hlr_edge_bounds(edges), (std::array<Vec2, 2>{Vec2{-1, -2}, Vec2{4, 5}}));

    // Topology then the faces' mesh per body; the first failure ends the run.
    kernel.fail_after("tessellate_faces", 1, KernelError::operation_failed("mesher gave up"));
    const auto failed = shade_view(kernel, bodies, iso, hlr_edge_bounds(edges), 1, 0.05);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), "operation failed: mesher gave up");
    EXPECT_EQ(kernel.calls("topology"), 2u);
    EXPECT_EQ(kernel.calls("tessellate_faces"), 2u);
}

TEST(FaceFills, IsoShadingTexts) {
    auto inner = std::make_shared<OcctKernel>();
    CountingKernel kernel(inner);
    const ShapeHandle body = block(*inner, 0, 0, 30, 10, 0, 8);
    const std::vector<ShapeHandle> shapes{body};

    const auto shading = iso_view_frame(kernel, shapes, 4);
    ASSERT_TRUE(shading) << shading.error();
    EXPECT_EQ(shading->view, 4u);
    EXPECT_EQ(shading->fills.size(), 3u);

    kernel.fail_next("hlr_project_many", KernelError::operation_failed("no view"));
    EXPECT_EQ(iso_view_frame(kernel, shapes, 4).error(), "ISO shading projection failed: operation failed: no view");
    kernel.fail_next("topology", KernelError::invalid_input("bad shape"));
    EXPECT_EQ(iso_view_frame(kernel, shapes, 4).error(), "ISO shading failed: invalid input: bad shape");
    EXPECT_EQ(iso_view_frame(kernel, {}, 4).error(), "The ISO view has no edges to shade");
}

// The shading from a projection made beforehand along the same direction from another eye is the
// one its own projection gives, without projecting again; one along another direction is not used.
TEST(FaceFills, IsoShadingFromAProjectionMadeBeforehand) {
    auto inner = std::make_shared<OcctKernel>();
    CountingKernel kernel(inner);
    const std::vector<ShapeHandle> shapes{block(*inner, 0, 0, 30, 10, 0, 8)};
    const auto projected = iso_view_frame(kernel, shapes, 4);
    ASSERT_TRUE(projected) << projected.error();

    const HlrView iso = iso_shading_frame();
    const HlrView moved{{120, -80, 95}, iso.x_direction, iso.view_direction};
    const HlrView front{{15, -400, 4}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& [frame, same_direction] : {std::pair{moved, true}, std::pair{front, false}}) {
        const auto lines = kernel.hlr_project_many(shapes, frame);
        ASSERT_TRUE(lines);
        const std::size_t before = kernel.calls("hlr_project_many");
        const auto shading = iso_view_frame(kernel, shapes, 4, MadeProjection{frame, hlr_edge_bounds(*lines)});
        ASSERT_TRUE(shading) << shading.error();
        EXPECT_EQ(kernel.calls("hlr_project_many"), before + (same_direction ? 0 : 1));
        EXPECT_EQ(shading->fills, projected->fills);
        for (std::size_t corner = 0; corner < 2; ++corner)
            for (std::size_t axis = 0; axis < 2; ++axis)
                EXPECT_NEAR(shading->hlr_bounds[corner][axis], projected->hlr_bounds[corner][axis], 1e-9);
    }
    EXPECT_EQ(iso_view_frame(kernel, shapes, 4, MadeProjection{moved, std::nullopt}).error(),
              "The ISO view has no edges to shade");
}

TEST(FaceFills, ShadeIsoViewKeepsOneEntryForTheIsometricView) {
    auto inner = std::make_shared<OcctKernel>();
    CountingKernel kernel(inner);
    const std::vector<ShapeHandle> shapes{block(*inner, 0, 0, 30, 10, 0, 8)};
    DrawingSheetPage page;
    page.view_shading.push_back(ViewShading{.view = 9});  // an old entry of another view

    // No standard views, then standard views without an Isometric one: nothing is left.
    EXPECT_EQ(shade_iso_view(page, kernel, shapes).error(), "The drawing has no ISO view to shade");
    EXPECT_TRUE(page.view_shading.empty());
    page.standard_views = StandardViews{};
    page.standard_views->views[StandardViewOrientation::Front] = 1;
    EXPECT_EQ(shade_iso_view(page, kernel, shapes).error(), "The drawing has no ISO view to shade");

    // Twice: still one entry, for the Isometric view.
    page.standard_views->views[StandardViewOrientation::Isometric] = 4;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(shade_iso_view(page, kernel, shapes));
    ASSERT_EQ(page.view_shading.size(), 1u);
    EXPECT_EQ(page.view_shading[0].view, 4u);
    EXPECT_TRUE(page.view_shading[0].shaded);

    // A failure drops the entry it replaces; no visible shapes give no edges.
    kernel.fail_next("hlr_project_many", KernelError::operation_failed("no view"));
    EXPECT_EQ(shade_iso_view(page, kernel, shapes).error(), "ISO shading projection failed: operation failed: no view");
    EXPECT_TRUE(page.view_shading.empty());
    EXPECT_EQ(shade_iso_view(page, kernel, {}).error(), "The ISO view has no edges to shade");
    EXPECT_TRUE(page.view_shading.empty());
}

// The tone seen at each pixel of a shading painted in its order, on a grid of `pixel`-sized
// squares over the fills' box (each pixel sampled at its centre, even-odd over a fill's loops);
// -1 where no fill covers it.
struct TonePicture {
    Vec2 origin{0, 0};
    double pixel = 1;
    std::size_t width = 0, height = 0;
    std::vector<int> tones;
    int at(std::size_t x, std::size_t y) const { return tones[y * width + x]; }
};

TonePicture paint_tones(std::span<const FaceFill> fills, Vec2 min, Vec2 max, double pixel) {
    TonePicture picture{min,
                        pixel,
                        static_cast<std::size_t>(std::ceil((max[0] - min[0]) / pixel)),
                        static_cast<std::size_t>(std::ceil((max[1] - min[1]) / pixel)),
                        {}};
    picture.tones.assign(picture.width * picture.height, -1);
    std::vector<double> crossings;
    for (const FaceFill& fill : fills) {
        for (std::size_t row = 0; row < picture.height; ++row) {
            const double y = min[1] + (static_cast<double>(row) + 0.5) * pixel;
            crossings.clear();
            for (const auto& loop : fill.loops)
                for (std::size_t i = 0; i < loop.size(); ++i) {
                    const Vec2& a = loop[i];
                    const Vec2& b = loop[(i + 1) % loop.size()];
                    if ((a[1] > y) != (b[1] > y))
                        crossings.push_back(a[0] + (y - a[1]) / (b[1] - a[1]) * (b[0] - a[0]));
                }
            std::ranges::sort(crossings);
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const double first = std::ceil((crossings[k] - min[0]) / pixel - 0.5);
                const double last = std::floor((crossings[k + 1] - min[0]) / pixel - 0.5);
                for (double x = std::max(first, 0.0); x <= last && x < static_cast<double>(picture.width); ++x)
                    picture.tones[row * picture.width + static_cast<std::size_t>(x)] = static_cast<int>(fill.tone);
            }
        }
    }
    return picture;
}

// How two pictures of one grid differ: the pixels of another tone, and of those the ones farther
// than `reach` pixels (across or diagonally) from the boundary between their two tones in either
// picture: where neither has the other's tone that near, a region moved or a fill changed.
struct PictureDifference {
    std::size_t painted = 0;
    std::size_t differing = 0;
    std::size_t far = 0;
};

PictureDifference compare_pictures(const TonePicture& a, const TonePicture& b, std::size_t reach) {
    const auto near = [&](const TonePicture& in, std::size_t x, std::size_t y, int tone) {
        for (std::size_t v = y > reach ? y - reach : 0; v <= std::min(y + reach, in.height - 1); ++v)
            for (std::size_t u = x > reach ? x - reach : 0; u <= std::min(x + reach, in.width - 1); ++u)
                if (in.at(u, v) == tone) return true;
        return false;
    };
    PictureDifference d;
    for (std::size_t y = 0; y < a.height; ++y)
        for (std::size_t x = 0; x < a.width; ++x) {
            if (a.at(x, y) >= 0) ++d.painted;
            if (a.at(x, y) == b.at(x, y)) continue;
            ++d.differing;
            if (!near(b, x, y, a.at(x, y)) && !near(a, x, y, b.at(x, y))) ++d.far;
        }
    return d;
}

// The shading's mesh leaves a face's triangles to the kernel (a plane of many holes or a hole's
// wall may be triangulated from its boundary alone, its circles divided as the deflection asks
// rather than as finely as the display mesher may): the same faces get the same tones, and painted
// at 600 dots per inch on paper at 1:1, the finest a standard sheet shows them, the picture is the
// full mesh's but for a few pixels along boundaries (and the one-pixel cracks the full mesh leaves
// where two faces' circles are divided differently), none more than the deflection's two pixels
// from a boundary.
TEST(FaceFills, ShadingPictureIsTheOneOfTheFullMeshAtPrintResolution) {
    OcctKernel kernel;
    std::vector<Contour> outline{rect_contour(-60, -40, 60, 40)};
    for (int i = 0; i < 20; ++i)
        outline.push_back(circle_contour(-44.0 + 22 * (i % 5), -27.0 + 18 * (i / 5), i % 2 ? 5 : 2));
    const ShapeHandle plate = ok(kernel.extrude(profile_of(outline), distance(10)));
    Plane raised;
    raised.origin = {0, 0, 10};
    const ShapeHandle boss = ok(kernel.extrude(profile_of({circle_contour(-33, 0, 4)}, raised), distance(12)));
    // A wide tube, whose circles the linear deflection bounds rather than the angular one.
    const ShapeHandle tube =
        ok(kernel.extrude(profile_of({circle_contour(95, 0, 30), circle_contour(95, 0, 24)}), distance(15)));
    const std::vector<ShapeHandle> bodies{plate, boss, tube};
    const HlrView iso = iso_shading_frame();
    const auto edges = ok(kernel.hlr_project_many(bodies, iso));
    const auto shading = shade_view(kernel, bodies, iso, hlr_edge_bounds(edges), 1, 0.05);
    ASSERT_TRUE(shading && *shading);

    std::vector<FaceCandidate> candidates;
    for (const ShapeHandle body : bodies) {
        const Solid solid = describe(kernel, body);
        auto faces = face_candidates(solid.topology, solid.mesh, iso);
        candidates.insert(candidates.end(), faces.begin(), faces.end());
    }
    const std::vector<FaceFill> full = order_face_fills(candidates, iso);
    const auto faces_and_tones = [](std::span<const FaceFill> fills) {
        std::vector<std::pair<std::uint64_t, FaceTone>> out;
        for (const FaceFill& f : fills) out.emplace_back(f.face, f.tone);
        std::ranges::sort(out);
        return out;
    };
    EXPECT_EQ(faces_and_tones((*shading)->fills), faces_and_tones(full));

    const auto box = *hlr_edge_bounds(edges);
    constexpr double kPixel = 25.4 / 600;
    const TonePicture before = paint_tones(full, box[0], box[1], kPixel);
    const TonePicture after = paint_tones((*shading)->fills, box[0], box[1], kPixel);
    const PictureDifference d = compare_pictures(before, after, 2);
    EXPECT_GT(d.painted, before.tones.size() / 4);
    EXPECT_LT(d.differing, d.painted / 2000);
    EXPECT_EQ(d.far, 0u);
}

// ---- the weld and the boundary walk ----

BodyMesh mesh_of(std::vector<Vec3f> positions) {
    BodyMesh mesh;
    mesh.positions = std::move(positions);
    return mesh;
}

TEST(FaceFills, BoundaryWalks) {
    struct Case {
        const char* name;
        std::vector<IndexTriangle> triangles;
        std::vector<std::vector<std::uint32_t>> loops;
    };
    const Case cases[] = {
        {"one triangle", {{0, 1, 2}}, {{0, 1, 2}}},
        {"a quad: the shared edge is inside", {{0, 1, 2}, {0, 2, 3}}, {{0, 1, 2, 3}}},
        // Two triangles touching at vertex 0: last-in first-out takes the second loop first and
        // keeps the two apart.
        {"a bow tie", {{0, 1, 2}, {0, 3, 4}}, {{0, 3, 4}, {1, 2, 0}}},
        // Edge 0-1 is used twice (a fin); what is left cannot close.
        {"an open walk", {{0, 1, 2}, {0, 1, 3}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(boundary_loops(c.triangles), c.loops) << c.name;
}

TEST(FaceFills, WeldJoinsSeamVerticesOnTheGrid) {
    // A unit square in two triangles whose second triangle repeats two corners as its own
    // vertices, one of them nudged along x. Welded, the diagonal is inside and the outline is the
    // square; kept apart (past half a grid step), the diagonal is open and the walk goes round both
    // triangles through their shared corner.
    struct Case {
        float nudge;
        std::vector<std::size_t> loop_sizes;
    };
    const Case cases[] = {{0.0f, {4}}, {0.00004f, {4}}, {0.00006f, {6}}};
    for (const Case& c : cases) {
        const BodyMesh mesh = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0 + c.nudge, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        const std::vector<IndexTriangle> triangles{{0, 1, 2}, {3, 4, 5}};
        const auto loops = face_outline_loops(triangles, mesh);
        ASSERT_TRUE(loops) << c.nudge;
        std::vector<std::size_t> sizes;
        for (const auto& loop : *loops) sizes.push_back(loop.size());
        EXPECT_EQ(sizes, c.loop_sizes) << c.nudge;
    }
    const BodyMesh mesh = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_FALSE(face_outline_loops(std::vector<IndexTriangle>{{0, 1, 3}}, mesh));  // index outside the mesh
    EXPECT_FALSE(face_outline_loops(std::vector<IndexTriangle>{{0, 1, 1}}, mesh));  // degenerate: no loop
}

TEST(FaceFills, MeshAndLoopListSteps) {
    const std::vector<Vec3f> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    const auto triangles = mesh_triangles(std::vector<IndexTriangle>{{0, 1, 2}, {0, 1, 5}, {2, 3, 4}}, positions);
    EXPECT_EQ(triangles, (std::vector<Triangle3>{{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 0}},
                                                 {Vec3{1, 1, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}}));

    EXPECT_EQ(mesh_vertices_by_index(std::vector<std::uint32_t>{4, 1}, positions),
              (std::vector<Vec3>{{0, 0, 1}, {1, 0, 0}}));
    EXPECT_FALSE(mesh_vertices_by_index(std::vector<std::uint32_t>{1, 5, 2}, positions));
    EXPECT_FALSE(mesh_vertices_by_index(std::vector<std::uint32_t>{9}, positions));

    // u and v as given, not normalised; lists under three points skipped.
    const std::vector<std::vector<Vec3>> loops{{{1, 1, 1}, {2, 1, 1}}, {{1, 1, 1}, {2, 1, 1}, {1, 3, 5}}};
    EXPECT_EQ(project_loops_to_plane(loops, {1, 1, 1}, {2, 0, 0}, {0, 0, 1}),
              (std::vector<std::vector<Vec2>>{{{0, 0}, {2, 0}, {0, 4}}}));

    const std::vector<std::vector<Vec2>> rings{{{0, 0}, {1, 0}, {0, 1}}, {{5, 5}}, {}};
    EXPECT_EQ(
        closed_loop_segments(rings),
        (std::vector<Segment2d>{
            {Vec2{0, 0}, Vec2{1, 0}}, {Vec2{1, 0}, Vec2{0, 1}}, {Vec2{0, 1}, Vec2{0, 0}}, {Vec2{5, 5}, Vec2{5, 5}}}));
}

TEST(FaceFills, RingAreaAndCentroid) {
    struct Case {
        std::vector<Vec2> ring;
        RingAreaCentroid expected;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {2, {1, 0.5}}},
        {{{0, 0}, {0, 1}, {2, 1}, {2, 0}}, {-2, {1, 0.5}}},
        {{{0, 0}, {1, 1}, {3, 3}}, {0, {4.0 / 3, 4.0 / 3}}},  // no area: the mean of the points
        {{}, {0, {0, 0}}},
    };
    for (const Case& c : cases) {
        const auto got = ring_area_centroid(c.ring);
        EXPECT_DOUBLE_EQ(got.area, c.expected.area);
        EXPECT_DOUBLE_EQ(got.centroid[0], c.expected.centroid[0]);
        EXPECT_DOUBLE_EQ(got.centroid[1], c.expected.centroid[1]);
    }
}

// ---- projection, tones and depth keys ----

FaceCandidate planar(std::vector<std::vector<Vec3>> loops, Vec3 normal) {
    return FaceCandidate{std::move(loops), {}, normal, FaceHint::Planar};
}

std::vector<Vec3> square3(double x0, double y0, double size, double z = 0) {
    return {{x0, y0, z}, {x0 + size, y0, z}, {x0 + size, y0 + size, z}, {x0, y0 + size, z}};
}

TEST(FaceFills, TonesByWhereTheNormalPoints) {
    const ShadingBasis basis = *view_basis(kTopDown);
    EXPECT_EQ(basis.y_axis, (Vec3{0, 1, 0}));
    struct Case {
        Vec3 normal;
        FaceTone tone;
    };
    const Case cases[] = {
        {{0, 0.2, 0.98}, FaceTone::Top},     // nearly head-on
        {{0.2, -0.1, 0.97}, FaceTone::Top},  // head-on, whatever its direction
        {{0.7, 0.7, 0.1}, FaceTone::Top},    // pointing up
        {{-0.9, 0.3, 0.3}, FaceTone::Side}, {{0.9, 0.3, 0.3}, FaceTone::End},
        {{0, -1, 0.1}, FaceTone::End},      {{NAN, 0, 1}, FaceTone::Top},  // no normal: as if head-on
    };
    for (const Case& c : cases) EXPECT_EQ(face_tone_for_normal(basis, c.normal).first, c.tone) << c.normal[0];
    EXPECT_NEAR(face_tone_for_normal(basis, {0, 3, 4}).second, 0.6, 1e-12);

    FaceCandidate hole = planar({square3(0, 0, 1)}, {0, 0, 1});
    hole.hint = FaceHint::Hole;
    EXPECT_EQ(project_face_candidate(basis, 0, hole)->tone, FaceTone::Hole);
}

TEST(FaceFills, PlanarFacesTurnedAwayOrEdgeOnAreDropped) {
    const ShadingBasis basis = *view_basis(kTopDown);  // d = (0, 0, -1)
    struct Case {
        double nz;  // n·d = -nz
        bool kept;
    };
    const Case cases[] = {{0, false}, {1e-7, false}, {0.5, true}, {-1, false}};
    for (const Case& c : cases) {
        const Vec3 n{0, std::sqrt(1 - c.nz * c.nz), c.nz};
        EXPECT_EQ(project_face_candidate(basis, 0, planar({square3(0, 0, 1)}, n)).has_value(), c.kept) << c.nz;
        // A curved face is never dropped for facing here.
        FaceCandidate curved = planar({square3(0, 0, 1)}, n);
        curved.hint = FaceHint::Curved;
        EXPECT_TRUE(project_face_candidate(basis, 0, curved)) << c.nz;
    }
    // Loops of two points or fewer leave nothing to fill.
    EXPECT_FALSE(project_face_candidate(basis, 0, planar({{{0, 0, 0}, {1, 0, 0}}, {{2, 2, 0}}}, {0, 0, 1})));
}

TEST(FaceFills, DepthKeys) {
    const ShadingBasis basis = *view_basis(kTopDown);  // depth = -z
    // On the plane z = y, an outer square of area 4 and a hole of area 1 in its corner (listed
    // first): weights +4 and -1 put the centroid at 7/6 on both axes.
    const auto on_slope = [](std::vector<Vec3> loop) {
        for (Vec3& p : loop) p[2] = p[1];
        return loop;
    };
    const auto face = project_face_candidate(
        basis, 3, planar({on_slope(square3(0, 0, 1)), on_slope(square3(0, 0, 2))}, normalized(Vec3{0, -1, 1})));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->face, 3u);
    EXPECT_NEAR(face->depth, -7.0 / 6, 1e-12);
    EXPECT_EQ(face->min, (Vec2{0, 0}));
    EXPECT_EQ(face->max, (Vec2{2, 2}));

    // A curved face: its triangles weighted by projected area; when they have none, the mean
    // depth of its loop points.
    FaceCandidate curved{{{{0, 0, 1}, {4, 0, 1}, {4, 1, 3}, {0, 1, 3}}},
                         {{Vec3{0, 0, 1}, Vec3{4, 0, 1}, Vec3{4, 1, 3}}, {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 2}}},
                         {0, 0, 1},
                         FaceHint::Curved};
    // Areas 2 and 0.5; mean depths -5/3 and -2/3.
    EXPECT_NEAR(project_face_candidate(basis, 0, curved)->depth, (2 * -5.0 / 3 + 0.5 * -2.0 / 3) / 2.5, 1e-12);
    curved.triangles = {{Vec3{0, 0, 1}, Vec3{0, 0, 5}, Vec3{0, 0, 9}}};  // seen end-on
    EXPECT_NEAR(project_face_candidate(basis, 0, curved)->depth, -2, 1e-12);
}

// ---- painter's order ----

// A planar face over the given frame-coordinate outline on the plane depth = a·x + b·y + c (so
// z = -depth in the top-down frame).
FaceCandidate sloped(std::vector<Vec2> outline, double a, double b, double c) {
    std::vector<Vec3> loop;
    for (const Vec2& p : outline) loop.push_back({p[0], p[1], -(a * p[0] + b * p[1] + c)});
    return planar({loop}, normalized(Vec3{a, b, 1}));
}

std::vector<Vec2> rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

std::vector<std::uint64_t> order_of(const std::vector<FaceFill>& fills) {
    std::vector<std::uint64_t> order;
    for (const FaceFill& f : fills) order.push_back(f.face);
    return order;
}

TEST(FaceFills, OverlapsOrderFacesAndTouchingBoxesDoNot) {
    // Face 0 slopes up to depth 6 at its right side, where face 1 (depth 2) overlaps it; by keys
    // alone (1 and 2) face 1 would be painted first.
    struct Case {
        double overlap;
        std::vector<std::uint64_t> order;
    };
    const Case cases[] = {{0.01, {0, 1}}, {0.00005, {1, 0}}};
    for (const Case& c : cases) {
        const std::vector<FaceCandidate> faces{sloped(rect(0, 0, 1, 1), 10, 0, -4),
                                               sloped(rect(1 - c.overlap, 0, 2, 1), 0, 0, 2)};
        EXPECT_EQ(order_of(order_face_fills(faces, kTopDown)), c.order) << c.overlap;
    }
    // Equal keys and no overlap: the lower index first; ordinals count dropped candidates.
    const std::vector<FaceCandidate> apart{sloped(rect(0, 0, 1, 1), 0, 0, 3), planar({square3(5, 5, 1)}, {0, 0, -1}),
                                           sloped(rect(3, 0, 4, 1), 0, 0, 3)};
    EXPECT_EQ(order_of(order_face_fills(apart, kTopDown)), (std::vector<std::uint64_t>{0, 2}));
    EXPECT_TRUE(order_face_fills(apart, HlrView{{0, 0, 0}, {0, 0, 1}, {0, 0, -1}}).empty());  // no basis
}

TEST(FaceFills, CycleIsBrokenAtTheDeepestKey) {
    // A over B at the lower right, B over C at the upper right, C over A at the lower left.
    const std::vector<Vec2> l_shape{{0, 0}, {1, 0}, {1, 3}, {4, 3}, {4, 4}, {0, 4}};
    const std::vector<FaceCandidate> faces{sloped(rect(0, 0, 4, 1), 1, 0, 0),    // key 2
                                           sloped(rect(3, 0, 4, 4), 0, 0, 2.5),  // key 2.5
                                           sloped(l_shape, -0.5, -0.5, 3)};      // key 1
    const auto fills = order_face_fills(faces, kTopDown);
    EXPECT_NEAR(fills[0].depth, 2.5, 1e-12);
    EXPECT_EQ(order_of(fills), (std::vector<std::uint64_t>{1, 2, 0}));
}

TEST(FaceFills, EdgePairSearchStopsAtItsCap) {
    // A horizontal and a vertical strip crossing with no vertex inside the crossing, so only an
    // edge crossing gives the sample. The vertical strip is a curved face, near (depth 0) in the
    // middle and far (100) at both ends, so its key (60) says "paint first" while at the crossing
    // it is in front of the horizontal strip (depth 10).
    auto strips = [](std::size_t bottom_points) {
        // The horizontal strip's left side is cut into 299 pieces: 302 edges in all.
        std::vector<Vec3> horizontal{{0, 4, -10}, {10, 4, -10}, {10, 6, -10}, {0, 6, -10}};
        for (std::size_t k = 1; k <= 298; ++k) horizontal.push_back({0, 6 - 2.0 * static_cast<double>(k) / 299, -10});
        std::vector<Vec3> v_loop;
        for (std::size_t k = 0; k < bottom_points; ++k)
            v_loop.push_back({4 + 2.0 * static_cast<double>(k) / static_cast<double>(bottom_points - 1), 0, 0});
        v_loop.push_back({6, 10, 0});
        v_loop.push_back({4, 10, 0});
        FaceCandidate vertical{{v_loop}, {}, {0, 0, 1}, FaceHint::Curved};
        auto band = [&](double y0, double y1, double z) {
            vertical.triangles.push_back({Vec3{4, y0, z}, Vec3{6, y0, z}, Vec3{6, y1, z}});
            vertical.triangles.push_back({Vec3{4, y0, z}, Vec3{6, y1, z}, Vec3{4, y1, z}});
        };
        band(0, 3, -100);
        band(3, 7, 0);
        band(7, 10, -100);
        return std::vector<FaceCandidate>{planar({horizontal}, {0, 0, 1}), vertical};
    };
    struct Case {
        std::size_t bottom_points;  // edges: 302 x (bottom_points + 2)
        std::vector<std::uint64_t> order;
    };
    const Case cases[] = {{820, {0, 1}}, {830, {1, 0}}};
    for (const Case& c : cases) {
        const auto faces = strips(c.bottom_points);
        ASSERT_EQ(faces[0].loops[0].size(), 302u);
        const auto fills = order_face_fills(faces, kTopDown);
        EXPECT_EQ(order_of(fills), c.order) << c.bottom_points;
    }
}

TEST(FaceFills, CommonPointAndToneColours) {
    const ShadingBasis basis = *view_basis(kTopDown);
    const auto a = project_face_candidate(basis, 0, planar({square3(0, 0, 2), square3(0.5, 0.5, 1)}, {0, 0, 1}));
    const auto b = project_face_candidate(basis, 1, planar({square3(1, 0, 2)}, {0, 0, 1}));
    const FaceIndex ia = index_face(*a), ib = index_face(*b);
    // Around (1.5, 1), inside the hole of a, the first probe inside both lies right of the hole.
    const auto q = find_common_point({1.5, 1}, 0.6, ia, ib);
    ASSERT_TRUE(q);
    EXPECT_GT((*q)[0], 1.5);
    EXPECT_FALSE(find_common_point({1, 1}, 0.1, ia, ib));  // all probes in the hole

    EXPECT_EQ(face_tone_rgb(FaceTone::Side), (std::array<float, 3>{226 / 255.0f, 231 / 255.0f, 236 / 255.0f}));
    EXPECT_EQ(face_tone_rgb(FaceTone::End), (std::array<float, 3>{207 / 255.0f, 214 / 255.0f, 222 / 255.0f}));
    EXPECT_EQ(face_tone_rgb(FaceTone::Hole), (std::array<float, 3>{1, 1, 1}));
}

}  // namespace
}  // namespace cad
