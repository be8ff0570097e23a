// Exports held to hand figures, end to end: the real program in test mode, driven only through
// its verbs, on parts whose meshes and STEP text the library's own output used to spoil:
// - a 160 x 160 x 10 plate with 49 Ø10 holes cut through (Extrude, circles, Cut Through All),
//   and one of 22 scattered holes, go out as STL, closed meshes admesh reads in one part, their
//   volume the plate's within the mesh's tolerance, and so does an assembly of two of them;
// - a sphere revolved from a half disc and the same sphere cut by the plane z = 10 go out as STL
//   (their poles close without a triangle of no area) and as STEP, read back by the kernel with
//   their volume and area, and by the program's own Import STEP into an empty part.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/admesh.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ExchangeFiguresProgram = test::ProgramTest;

constexpr double kHoleRadius = 5;
constexpr double kPlateSolid = 160.0 * 160.0 * 10.0;
const double kBore = std::numbers::pi * kHoleRadius * kHoleRadius * 10.0;
// The sphere is sketched as users draw it: the arc's centre 4 µm right of the axis its ends lie on,
// which turns the half disc into a surface of revolution of that circle rather than a sphere.
constexpr double kOffAxis = 4e-6;
// π ∫ (e + √(R² − z²))² dz, the part of the disc right of the axis turned: from -20 to 20 the
// whole body (33,510.338), less from 10 to 20 the cap the plane z = 10 cuts away (28,274.347).
double turned_volume(double from, double to) {
    const double e = kOffAxis;
    const double r2 = 400 + e * e;
    const auto g = [&](double z) {
        return r2 * z + e * e * z - z * z * z / 3 + e * (z * std::sqrt(r2 - z * z) + r2 * std::asin(z / std::sqrt(r2)));
    };
    return std::numbers::pi * (g(to) - g(from));
}
const double kSphereVolume = turned_volume(-20, 20);
const double kSphereArea = 4.0 * std::numbers::pi * 20 * 20;
const double kCutSphereVolume = turned_volume(-20, 10);

fs::path save(const Document& part, const fs::path& path) {
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// A 160 x 160 x 10 plate centred on the origin with a Ø10 hole through at each centre.
fs::path saved_perforated_plate(const fs::path& path, const std::vector<Vec2>& centres) {
    Document part = new_part_document("Plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-80, -80}, {80, 80});
    ExtrudeBoss boss;
    boss.sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(outline), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = 10;
    insert_feature_node(part, "Extrude1", std::move(boss));
    sketch::Sketch holes = sketch::new_sketch();
    for (const Vec2& centre : centres)
        holes.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{centre, kHoleRadius}});
    ExtrudeCut cut;
    cut.sketch = add_sketch(
        part, SketchNode{"Sketch2", std::move(holes),
                         plane_ref::Offset{.base = Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), .distance = 10},
                         false});
    cut.distance = 1;
    cut.through_all = true;
    insert_feature_node(part, "Cut1", std::move(cut));
    return save(part, path);
}

// 49 holes 20 apart, and 22 holes where the clipping of the plate's faces cut triangles along
// lines through hole edges level with each other.
std::vector<Vec2> grid_of_holes() {
    std::vector<Vec2> out;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) out.push_back({-60.0 + 20 * i, -60.0 + 20 * j});
    return out;
}
const std::vector<Vec2> kScatteredHoles{{29, 27},  {-66, -46}, {-50, -22}, {-48, -9},  {31, 44},  {47, -36},
                                        {-1, 46},  {58, 31},   {-3, -47},  {-47, -44}, {28, 59},  {-51, 67},
                                        {38, -21}, {-61, -12}, {6, -21},   {4, 11},    {40, -57}, {47, 12},
                                        {46, 0},   {9, 61},    {17, 20},   {47, 57}};

// A half disc of radius 20 on the front plane turned a whole turn about the sketch's vertical
// axis (the model's z axis), its arc's centre kOffAxis beside it; with `cut`, a rectangle on the
// plane z = 10 cuts away what lies above it.
fs::path saved_sphere(const fs::path& path, bool cut) {
    Document part = new_part_document("Sphere");
    sketch::Sketch half = sketch::new_sketch();
    sketch::add_entity(half, sketch::Entity{.geo = sketch::Arc{{kOffAxis, 0}, {0, -20}, {0, 20}}});
    sketch::add_entity(half, sketch::Entity{.geo = sketch::Line{{0, 20}, {0, -20}}});
    Revolve revolve;
    revolve.sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(half), plane_ref::Reference{RefPlane::XZ}, false});
    revolve.axis_origin = {0, 0};
    revolve.axis_dir = {0, 1};
    revolve.angle = 2 * std::numbers::pi;
    insert_feature_node(part, "Revolve1", std::move(revolve));
    if (cut) {
        sketch::Sketch cover = sketch::new_sketch();
        sketch::add_corner_rectangle(cover, {-30, -30}, {30, 30});
        ExtrudeCut above;
        above.sketch = add_sketch(
            part,
            SketchNode{"Sketch2", std::move(cover),
                       plane_ref::Offset{.base = Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), .distance = 10},
                       false});
        above.distance = 15;
        insert_feature_node(part, "Cut1", std::move(above));
    }
    return save(part, path);
}

// A closed mesh as admesh reads it: one part, nothing it had to mend; its volume.
double closed_mesh_volume(const fs::path& path) {
    const auto summary = test::admesh_summary(path);
    if (!summary) {
        ADD_FAILURE() << "admesh read nothing of " << path;
        return std::nan("");
    }
    EXPECT_EQ(summary->parts, 1) << path;
    EXPECT_EQ(summary->disconnected_facets, 0) << path;
    EXPECT_EQ(summary->degenerate_facets, 0) << path;
    EXPECT_EQ(summary->edges_fixed, 0) << path;
    EXPECT_EQ(summary->backwards_edges, 0) << path;
    EXPECT_EQ(summary->normals_fixed, 0) << path;
    return summary->volume;
}

TEST_F(ExchangeFiguresProgram, PerforatedPlateAndSpheresExportWhole) {
    const std::vector<Vec2> grid = grid_of_holes();
    const fs::path plate = saved_perforated_plate(dir / "plate.cadpart", grid);
    const fs::path scattered = saved_perforated_plate(dir / "scattered.cadpart", kScatteredHoles);
    const fs::path sphere = saved_sphere(dir / "sphere.cadpart", false);
    const fs::path cut_sphere = saved_sphere(dir / "cut_sphere.cadpart", true);
    START_PROGRAM(qa, dir, plate);
    ok(qa, "settle", {{"timeout_ms", 20000}});

    // Each plate as STL: every triangle has a normal, the mesh is closed and holds the plate (the
    // grid's 217,515.490 mm³). Its bores are polygons inside their circles, so it holds at most
    // the walls' area times the deflection (0.1 mm at Normal) more.
    Json state;
    Json answer;
    for (const auto& [part, centres] : {std::pair{plate, grid}, std::pair{scattered, kScatteredHoles}}) {
        SCOPED_TRACE(part.string());
        const double holes = static_cast<double>(centres.size());
        ok(qa, "open", {{"path", part.string()}});
        state = test::settled_state(qa);
        ASSERT_NEAR(test::volume(state), kPlateSolid - holes * kBore, 1e-3) << state.dump(2);
        const fs::path stl = fs::path(part).replace_extension(".stl");
        answer = ok(qa, "export", {{"format", "stl"}, {"path", stl.string()}});
        const std::string status = test::status_of(answer);
        const std::string exported = "Exported " + stl.string() + " (";
        ASSERT_TRUE(status.starts_with(exported)) << answer.dump(2);
        const long triangles = std::stol(status.substr(exported.size()));
        EXPECT_EQ(fs::file_size(stl), 84u + 50u * static_cast<std::uintmax_t>(triangles));
        if (test::admesh_installed()) {
            EXPECT_EQ(test::admesh_facets(stl), triangles);
            const double volume = closed_mesh_volume(stl);
            const double walls = holes * 2 * std::numbers::pi * kHoleRadius * 10.0;
            EXPECT_GT(volume, kPlateSolid - holes * kBore);
            EXPECT_LT(volume, kPlateSolid - holes * kBore + walls * 0.1);
        }
    }

    // An assembly of two of the scattered plates, one turned a quarter about z and lifted: its STL
    // holds both, each closed.
    {
        AssemblyDoc assembly = new_assembly_document("Plates");
        new_component_instance(assembly, "Plate1", RelativePath{"scattered.cadpart"});
        const ComponentId second = new_component_instance(assembly, "Plate2", RelativePath{"scattered.cadpart"});
        find_component(assembly, second)->transform =
            Transform{{0, 0, std::sin(std::numbers::pi / 4), std::cos(std::numbers::pi / 4)}, {0, 0, 50}};
        const fs::path plates = dir / "plates.cadasm";
        ASSERT_TRUE(save_assembly_file(assembly, plates));
        ok(qa, "open", {{"path", plates.string()}});
        test::settled_state(qa);
        const fs::path stl = dir / "plates.stl";
        answer = ok(qa, "export", {{"format", "stl"}, {"path", stl.string()}});
        EXPECT_TRUE(test::status_of(answer).starts_with("Exported " + stl.string())) << answer.dump(2);
        if (test::admesh_installed()) {
            const auto summary = test::admesh_summary(stl);
            ASSERT_TRUE(summary);
            EXPECT_EQ(summary->parts, 2);
            EXPECT_EQ(summary->disconnected_facets, 0);
            EXPECT_EQ(summary->degenerate_facets, 0);
            const double plate = kPlateSolid - static_cast<double>(kScatteredHoles.size()) * kBore;
            EXPECT_GT(summary->volume, 2 * plate);
            EXPECT_LT(summary->volume, 2 * plate + 2 * 0.1 * kScatteredHoles.size() * 2 * std::numbers::pi * 50);
        }
    }

    // The sphere, whole and cut: STL, and STEP read back by the kernel and imported again.
    struct Case {
        fs::path part;
        double volume;
        const char* name;
    };
    for (const Case& c : {Case{sphere, kSphereVolume, "sphere"}, Case{cut_sphere, kCutSphereVolume, "cut_sphere"}}) {
        SCOPED_TRACE(c.name);
        ok(qa, "open", {{"path", c.part.string()}});
        state = test::settled_state(qa);
        ASSERT_NEAR(test::volume(state), c.volume, 1e-3) << state.dump(2);

        const fs::path stl = dir / (std::string(c.name) + ".stl");
        answer = ok(qa, "export", {{"format", "stl"}, {"path", stl.string()}});
        EXPECT_TRUE(test::status_of(answer).starts_with("Exported " + stl.string())) << answer.dump(2);
        if (test::admesh_installed()) {
            // Inscribed in the sphere: under it, by at most its area times the deflection.
            const double volume = closed_mesh_volume(stl);
            EXPECT_LT(volume, c.volume);
            EXPECT_GT(volume, c.volume - kSphereArea * 0.1);
        }

        const fs::path step = dir / (std::string(c.name) + ".step");
        answer = ok(qa, "export", {{"format", "step"}, {"path", step.string()}});
        EXPECT_EQ(test::status_of(answer), "Exported " + step.string());
        {
            auto kernel = new_occt_kernel();
            auto bodies = kernel->import_step_bodies(step);
            ASSERT_TRUE(bodies) << bodies.error().to_string();
            ASSERT_EQ(bodies->size(), 1u);
            EXPECT_EQ(kernel->solid_count(bodies->front()).value_or(0), 1u);
            auto mass = kernel->mass_properties(bodies->front());
            ASSERT_TRUE(mass);
            EXPECT_NEAR(mass->volume, c.volume, 1e-3);
            if (c.volume == kSphereVolume) {
                EXPECT_NEAR(mass->area, kSphereArea, 2e-2);
            }
        }

        // The program's own Import STEP brings the same solid into an empty part.
        const fs::path empty = save(new_part_document("Empty"), dir / ("empty_" + std::string(c.name) + ".cadpart"));
        ok(qa, "open", {{"path", empty.string()}});
        ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", step.string()}});
        ok(qa, "command", {{"name", "Import STEP"}});
        state = test::settled_state(qa);
        EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
        EXPECT_NEAR(test::volume(state), c.volume, 1e-3) << state.dump(2);
    }

    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

}  // namespace
}  // namespace cad
