// An assembly as a user builds it, end to end through the test mode only: the real program, two
// saved plates and nothing but the verbs of the directory protocol.
// - New Assembly; the plate is added at the origin, the bar by a click in the isometric view on
//   empty ground, where it lands on the grid plane (z = 0), not on the camera's target plane;
// - a Coincident mate by picks (the plate's top, the bar's bottom seen from below): the status
//   line follows each pick and says when Apply is due;
// - on the assembly that mate makes, written beside the plates by the libraries: a second mate of
//   the two front faces found through the mate_entities verb and picked where that answer puts them;
// - on the assembly the two mates make, written the same way: a move
//   typed into the Properties panel: along the mates' freedom it stays solved; into the plate the
//   mates forbid, the solve line and the mate's row say the mate is not satisfied, and
//   Interference Detection measures the overlap exactly; typed back, Measure Clearance reads 0;
// - save, close, reopen: the mates, the placements and a clean tab come back.
// Two plane mates of perpendicular faces leave the bar one freedom: sliding along x.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "assembly/mate_entities.h"
#include "assembly/placement.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/mate_faces.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using AssemblyWorkflowProgram = test::ProgramTest;

// A plate `x` by `y` by 10 mm centred on the z axis, standing on z = 0, saved as `name`.cadpart.
fs::path save_plate(const fs::path& dir, const std::string& name, double x, double y) {
    Document part = new_part_document(name);
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-x / 2, -y / 2}, {x / 2, y / 2});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = true});
    insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = sketch, .distance = 10});
    const fs::path path = dir / (name + ".cadpart");
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The assembly a mating step leaves, saved as `path`: the plate fixed at the origin and the bar off
// it at x = 80, its bottom on the plate's top (Coincident1) and, with both mates, the two front
// faces flush (Coincident2), where the mates hold it.
void save_mated_assembly(const fs::path& path, const fs::path& plate, const fs::path& bar, int mates) {
    AssemblyDoc assembly = new_assembly_document("Assembly1");
    const ComponentId plate_id = new_component_instance(assembly, "plate", RelativePath{plate.filename().string()});
    const ComponentId bar_id = new_component_instance(assembly, "bar", RelativePath{bar.filename().string()});
    // The first component inserted is the fixed one.
    find_component(assembly, plate_id)->fixed = true;
    find_component(assembly, bar_id)->transform.translation = {80, mates == 2 ? -10.0 : -40.0, 10};
    const auto mate = [&](std::string name, const Vec3& plate_normal, const Vec3& bar_normal) {
        MateDef m;
        m.id = MateId::new_id();
        m.name = std::move(name);
        m.kind = mate_kind::Coincident{};
        m.a = {plate_id, EntityRef{MateEntityKind::Plane, test::face_key(plate, plate_normal)}};
        m.b = {bar_id, EntityRef{MateEntityKind::Plane, test::face_key(bar, bar_normal)}};
        assembly.mates.push_back(std::move(m));
    };
    mate("Coincident1", {0, 0, 1}, {0, 0, -1});
    if (mates == 2) mate("Coincident2", {0, -1, 0}, {0, -1, 0});
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
}

AssemblyDoc load(const fs::path& path) {
    auto assembly = load_assembly_file(path);
    EXPECT_TRUE(assembly.has_value()) << assembly.error().to_string();
    return assembly ? std::move(*assembly) : AssemblyDoc{};
}

Json point(const Vec3& p) { return {{"x", p[0]}, {"y", p[1]}, {"z", p[2]}}; }

// The origin of the component's planar face whose normal is `normal`, from a mate_entities answer.
std::optional<Vec3> face_origin(const Json& answer, const Vec3& normal) {
    for (const Json& e : answer["data"]["entities"]) {
        if (e["kind"] != "plane" || e["source"] != "face" || !e["plane"].is_object()) continue;
        const Json& n = e["plane"]["normal"];
        if (std::abs(n[0].get<double>() - normal[0]) + std::abs(n[1].get<double>() - normal[1]) +
                std::abs(n[2].get<double>() - normal[2]) >
            1e-9)
            continue;
        const Json& o = e["plane"]["origin"];
        return Vec3{o[0].get<double>(), o[1].get<double>(), o[2].get<double>()};
    }
    return std::nullopt;
}

const Json& assembly_of(const Json& state) { return state["data"]["assembly"]; }

TEST_F(AssemblyWorkflowProgram, TwoPlatesInsertedAndMatedByPicks) {
    const fs::path plate = save_plate(dir.path(), "plate", 100, 60);
    const fs::path bar = save_plate(dir.path(), "bar", 60, 40);
    const fs::path saved = dir / "Assembly1.cadasm";

    START_PROGRAM(qa, dir, plate);
    ok(qa, "resize", {{"width", 1024}, {"height", 1000}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "command", {{"name", "New Assembly"}});

    // The plate at the origin; the bar by a click on empty ground in the isometric view.
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", plate.string()}});
    ok(qa, "command", {{"name", "Insert Component"}});
    ok(qa, "click_viewport", {{"x", 0.5}, {"y", 0.5}});
    settled_state(qa);
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", bar.string()}});
    ok(qa, "command", {{"name", "Insert Component"}});
    ok(qa, "click_viewport", {{"x", 0.8}, {"y", 0.75}});
    settled_state(qa);
    ok(qa, "save_as", {{"path", saved.string()}});
    AssemblyDoc placed = load(saved);
    ASSERT_EQ(placed.components.size(), 2u);
    const Transform bar_start = placed.components[1].transform;
    EXPECT_NEAR(bar_start.translation[2], 0.0, 1e-6) << "the bar stands on the grid plane";
    EXPECT_GT(std::hypot(bar_start.translation[0], bar_start.translation[1]), 60.0) << "off the plate";

    // Mate by picks: the plate's top, then the bar's bottom seen from below.
    ok(qa, "command", {{"name", "Mate"}});
    const Json first = ok(qa, "pick_world", point({-40, 20, 10}));
    ok(qa, "standard_view", {{"name", "bottom"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);
    const Json second = ok(qa, "pick_world", point(transform_point(bar_start, {5, 5, 0})));
    EXPECT_TRUE(test::status_of(first).starts_with("Mate A: plate")) << first.dump(2);
    EXPECT_TRUE(test::status_of(second).starts_with("Mate B: bar")) << second.dump(2);
    EXPECT_TRUE(test::status_of(second).ends_with("click Apply")) << second.dump(2);
    EXPECT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})["status"], "Added mate");
    ok(qa, "save", {});
    const Transform on_top = load(saved).components[1].transform;
    EXPECT_NEAR(on_top.translation[2], 10.0, 1e-6) << "the bar's bottom on the plate's top";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyWorkflowProgram, MatedByTheEntitiesTheTestModeReports) {
    const fs::path plate = save_plate(dir.path(), "plate", 100, 60);
    const fs::path bar = save_plate(dir.path(), "bar", 60, 40);
    const fs::path saved = dir / "Assembly1.cadasm";
    save_mated_assembly(saved, plate, bar, 1);
    if (HasFailure()) return;

    START_PROGRAM(qa, dir, plate);
    ok(qa, "resize", {{"width", 1024}, {"height", 1000}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", saved.string()}});
    const Transform on_top = load(saved).components[1].transform;

    // Mate by the entities the test mode reports: the two front faces, picked where they are.
    const Json plate_entities = ok(qa, "mate_entities", {{"component", "plate"}});
    const Json bar_entities = ok(qa, "mate_entities", {{"component", "bar"}});
    EXPECT_EQ(bar_entities["data"]["component"], "bar");
    const auto plate_front = face_origin(plate_entities, {0, -1, 0});
    const auto bar_front = face_origin(bar_entities, {0, -1, 0});
    ASSERT_TRUE(plate_front && bar_front) << plate_entities.dump(2);
    EXPECT_NEAR((*plate_front)[1], -30.0, 1e-6);
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);
    ok(qa, "command", {{"name", "Mate"}});
    ok(qa, "pick_world", point({(*plate_front)[0] - 30, (*plate_front)[1], 3}));
    ok(qa, "pick_world", point(transform_point(on_top, *bar_front)));
    EXPECT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})["status"], "Added mate");
    Json mated = settled_state(qa);
    ASSERT_EQ(assembly_of(mated)["panel"]["mates"].size(), 2u) << mated.dump(2);
    EXPECT_EQ(assembly_of(mated)["panel"]["solve"][0], "Solved \u2014 1 DOF remain") << mated.dump(2);
    ok(qa, "save", {});
    const Transform mated_pose = load(saved).components[1].transform;
    EXPECT_NEAR(transform_point(mated_pose, *bar_front)[1], -30.0, 1e-6) << "the front faces flush";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyWorkflowProgram, MatedPlatesMovedCheckedSavedAndReopened) {
    const fs::path plate = save_plate(dir.path(), "plate", 100, 60);
    const fs::path bar = save_plate(dir.path(), "bar", 60, 40);
    const fs::path saved = dir / "Assembly1.cadasm";
    save_mated_assembly(saved, plate, bar, 2);
    if (HasFailure()) return;

    START_PROGRAM(qa, dir, plate);
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", saved.string()}});
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    Json mated = settled_state(qa);
    ASSERT_EQ(assembly_of(mated)["panel"]["mates"].size(), 2u) << mated.dump(2);
    const Transform mated_pose = load(saved).components[1].transform;

    // A typed move along the freedom the mates leave: still solved, and the status bar names it.
    Json selected = ok(qa, "pick_world", point(transform_point(mated_pose, {0, 0, 10})));
    EXPECT_EQ(assembly_of(settled_state(qa))["selected"], Json::array({"bar"}));
    ok(qa, "set_value", {{"name", "Position X"}, {"value", 0}});
    Json slid = settled_state(qa);
    EXPECT_EQ(assembly_of(slid)["panel"]["solve"][0], "Solved \u2014 1 DOF remain") << slid.dump(2);

    // Into the plate: kept, and shown as what it is.
    ok(qa, "set_value", {{"name", "Position Z"}, {"value", 5}});
    Json sunk = settled_state(qa);
    EXPECT_EQ(assembly_of(sunk)["panel"]["solve"][0], "Inconsistent: Coincident1") << sunk.dump(2);
    EXPECT_TRUE(
        assembly_of(sunk)["panel"]["mates"][0]["title"].get<std::string>().starts_with("Coincident1 (not satisfied)"))
        << sunk.dump(2);
    ok(qa, "command", {{"name", "Interference Detection"}});
    Json checked = settled_state(qa);
    const Json& interference = assembly_of(checked)["interference"];
    EXPECT_EQ(interference["status"], "1 interference found") << checked.dump(2);
    ASSERT_EQ(interference["hits"].size(), 1u) << checked.dump(2);
    EXPECT_NEAR(interference["hits"][0]["volume_mm3"].get<double>(), 60.0 * 40.0 * 5.0, 1e-3);

    // Typed back onto the plate: solved again, and the two just touch.
    ok(qa, "set_value", {{"name", "Position Z"}, {"value", 10}});
    Json back = settled_state(qa);
    EXPECT_EQ(assembly_of(back)["panel"]["solve"][0], "Solved \u2014 1 DOF remain") << back.dump(2);
    ok(qa, "pick_world", {{"x", -45.0}, {"y", 25.0}, {"z", 10.0}, {"modifiers", Json::array({"ctrl"})}});
    EXPECT_EQ(assembly_of(settled_state(qa))["selected"].size(), 2u);
    ok(qa, "command", {{"name", "Measure Clearance"}});
    settled_state(qa);
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Clearance: bar \u2194 plate = 0.000 mm") ||
                test::qa_shows(qa, "Label", "Clearance: plate \u2194 bar = 0.000 mm"));

    // Saved, closed and opened again: as it was left, nothing unsaved.
    ok(qa, "save", {});
    const AssemblyDoc before = load(saved);
    ok(qa, "close_session", {{"discard", true}});
    ok(qa, "open", {{"path", saved.string()}});
    Json reopened = settled_state(qa);
    EXPECT_EQ(reopened["dirty"], false) << reopened.dump(2);
    EXPECT_TRUE(assembly_of(reopened)["errors"].empty()) << reopened.dump(2);
    EXPECT_EQ(assembly_of(reopened)["panel"]["mates"].size(), 2u);
    // Opening rebuilds the parts and solves the mates on them: they hold where the file has the
    // components, and the panel says so.
    EXPECT_EQ(assembly_of(reopened)["panel"]["solve"], Json::array({"Solved \u2014 1 DOF remain"})) << reopened.dump(2);
    const AssemblyDoc after = load(saved);
    EXPECT_EQ(after.components[1].transform, before.components[1].transform);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
