// What the user types and picks is what the model gets, in the real program in test mode on a
// saved cylinder (radius 10, height 15, on the top plane), driven only through the test mode's
// verbs and read back from its answers and the files it saves:
// - the Hole Wizard from the isometric view: the click that picks the top face only opens the
//   positions sketch; a centre clicked in the isometric view lies where the click's ray meets the
//   face (to 1e-9 mm); one Undo takes the hole and its positions sketch away, Redo brings both;
// - sketching: a sketch that a refused first click left empty is not kept when it is left; a
//   diameter typed as "6" over the shown "6" of a circle drawn by pointer makes the radius
//   exactly 3; Project Geometry's clicks say what they did;
// - Export STL refuses a ".glb" name and writes nothing; two new drawings in two tabs are named
//   apart on the quit prompt; Draft opens on the faces to draft, so the side face picked first is
//   drafted about the top plane (the volume of the frustum); a click on a box is a click the test
//   mode sees;
// - Fillet: a second pick of the listed rim takes it out of Items to Fillet, a third puts it back,
//   and the rounded rim takes its hand-computed volume off the cylinder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "block_drawing.h"
#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "features/plane_eval.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"
#include "viewport/camera.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

constexpr double kRadius = 10, kHeight = 15;
const double kCylinderVolume = std::numbers::pi * kRadius * kRadius * kHeight;

// Sketch1 on the top plane holds the circle; Extrude1 raises it by the height.
fs::path save_cylinder(const fs::path& path) {
    Document part = new_part_document("Cylinder");
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{0, 0}, kRadius}});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch, SketchNode{.name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}});
    insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = sketch, .distance = kHeight});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

const SketchNode* sketch_named(const Document& part, const std::string& name) {
    for (const auto& [id, node] : part.sketches)
        if (node.name == name) return &node;
    return nullptr;
}

std::vector<std::string> sketch_names(const Document& part) {
    std::vector<std::string> names;
    for (const auto& [id, node] : part.sketches) names.push_back(node.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The points of a sketch that are not construction geometry: the hole centres.
std::vector<Vec2> centres(const SketchNode& node) {
    std::vector<Vec2> out;
    for (const auto& [id, e] : node.sketch.entities)
        if (const auto* p = std::get_if<sketch::Point>(&e.geo); p && !e.construction) out.push_back(p->pos);
    return out;
}

std::optional<sketch::Circle> only_circle(const SketchNode& node) {
    for (const auto& [id, e] : node.sketch.entities)
        if (const auto* c = std::get_if<sketch::Circle>(&e.geo)) return *c;
    return std::nullopt;
}

// The circle drawn beside the cylinder's own: the one of radius below 5.
std::optional<sketch::Circle> drawn_circle(const Document& part) {
    for (const auto& [id, node] : part.sketches)
        if (auto c = only_circle(node); c && c->radius < 5) return c;
    return std::nullopt;
}

Camera camera_of(const Json& answer) {
    const Json& c = answer["camera"];
    Camera camera;
    camera.yaw = c["yaw"];
    camera.pitch = c["pitch"];
    camera.distance = c["distance"];
    camera.target = {c["target"][0], c["target"][1], c["target"][2]};
    camera.projection = c["projection"] == "Orthographic" ? Projection::Orthographic : Projection::Perspective;
    return camera;
}

// Where the ray of a pick_world click meets the plane z = `height`: the click's window position
// inside the view it landed on, through the camera the answer reports.
Vec3 click_on_height(const Json& answer, double height) {
    const Json& view = answer["data"]["input"]["click_target"];
    const Ray ray =
        screen_ray(camera_of(answer), answer["data"]["x"].get<double>() - view["x"].get<double>(),
                   answer["data"]["y"].get<double>() - view["y"].get<double>(), view["width"], view["height"]);
    const double s = (height - ray.origin[2]) / ray.direction[2];
    return ray.origin + s * ray.direction;
}

// The world position of a point of a sketch, placed as the part's rebuild here places it.
Vec3 on_its_plane(Document part, const std::string& sketch, Vec2 p) {
    auto kernel = new_occt_kernel();
    RebuildState rebuilt = new_rebuild_state();
    rebuild_part_sequential(part, *kernel, feature_evaluator(), rebuilt);
    for (const auto& [id, node] : part.sketches) {
        if (node.name != sketch) continue;
        auto frame = sketch_frame(part, rebuilt.outcomes, id);
        EXPECT_TRUE(frame) << frame.error().to_string();
        if (frame) return frame->plane.origin + p[0] * frame->plane.x_axis + p[1] * frame->plane.y_axis;
    }
    ADD_FAILURE() << "no " << sketch;
    return {NAN, NAN, NAN};
}

class PickWorkflowProgram : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        if (IsSkipped()) return;
        qa.emplace(dir, save_cylinder(dir / "cylinder.cadpart"));
        ASSERT_TRUE(test::came_up(*qa));
        ASSERT_NEAR(volume(settled_state(*qa)), kCylinderVolume, 1e-2);
    }
    Json pick(double x, double y, double z) { return ok(*qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}}); }

    std::optional<QaRun> qa;
};

TEST_F(PickWorkflowProgram, HoleWizardFromTheIsometricViewAndItsUndo) {
    ok(*qa, "standard_view", {{"name", "isometric"}});
    ok(*qa, "command", {{"name", "Hole Wizard"}});
    // The click on the top face opens the positions sketch and places nothing: it was aimed at the
    // face, in a view that then turns normal to it.
    const Json face = pick(3, 2, kHeight);
    EXPECT_EQ(face["mode"], "SketchEdit") << face.dump(2);
    EXPECT_EQ(status_of(face), "Hole positions: click to place centers; Exit Sketch when done");

    // From the isometric view again, a centre lands where the click's ray meets the face.
    ok(*qa, "standard_view", {{"name", "isometric"}});
    const Json placed = pick(4, -4.5, kHeight);
    EXPECT_EQ(status_of(placed), "Hole center 1 placed; add another or Smart Dimension it from the Origin");
    const Vec3 aimed = click_on_height(placed, kHeight);

    // The default M3 clearance hole, through the cylinder inside its wall.
    ok(*qa, "click", {{"role", "Button"}, {"name", "Finish Positions"}});
    ok(*qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const double hole = std::numbers::pi * 1.7 * 1.7 * kHeight;
    EXPECT_NEAR(volume(settled_state(*qa)), kCylinderVolume - hole, 1e-2);
    // Its one centre, in the positions sketch the hole took, lies where the click's ray met the face.
    const Document part = saved_part(*qa);
    const SketchNode* positions = sketch_named(part, "Sketch2");
    ASSERT_TRUE(positions);
    ASSERT_EQ(centres(*positions).size(), 1u);
    const Vec3 centre = on_its_plane(part, "Sketch2", centres(*positions).front());
    EXPECT_LT(norm(centre - aimed), 1e-9)
        << "centre (" << centre[0] << ", " << centre[1] << ", " << centre[2] << ") for the ray's (" << aimed[0] << ", "
        << aimed[1] << ", " << aimed[2] << ")";
    EXPECT_NEAR(aimed[0], 4, 0.5);
    EXPECT_NEAR(aimed[1], -4.5, 0.5);

    // One Undo takes the Hole Wizard back whole: no hole, no positions sketch; Redo brings both.
    ok(*qa, "command", {{"name", "Undo"}});
    Document undone = saved_part(*qa);
    EXPECT_EQ(undone.features.size(), 1u);
    EXPECT_EQ(sketch_names(undone), std::vector<std::string>{"Sketch1"});
    EXPECT_NEAR(volume(settled_state(*qa)), kCylinderVolume, 1e-2);
    ok(*qa, "command", {{"name", "Redo"}});
    const Document redone = saved_part(*qa);
    EXPECT_EQ(redone.features.size(), 2u);
    EXPECT_EQ(sketch_names(redone), (std::vector<std::string>{"Sketch1", "Sketch2"}));
    ok(*qa, "quit", {{"discard", true}});
}

TEST_F(PickWorkflowProgram, SketchClicksAndTypedValuesReachTheSketch) {
    // A first click off the view is refused; the sketch it leaves empty is not kept.
    ok(*qa, "click", {{"role", "TreeItem"}, {"name", "Top"}});
    ASSERT_EQ(ok(*qa, "command", {{"name", "Sketch"}})["mode"], "SketchEdit");
    ok(*qa, "command", {{"name", "Rect"}});
    EXPECT_EQ(qa->call("pick_world", {{"x", 900.0}, {"y", 0.0}, {"z", 0.0}})["ok"], false);
    const Json left = ok(*qa, "command", {{"name", "Exit Sketch"}});
    EXPECT_EQ(status_of(left), "Sketch2 was left empty and is not kept");
    EXPECT_EQ(sketch_names(saved_part(*qa)), std::vector<std::string>{"Sketch1"});
    EXPECT_FALSE(test::qa_shows(*qa, "TreeItem", "Sketch2"));

    // A circle drawn by pointer, its diameter typed as the value it shows.
    ok(*qa, "click", {{"role", "TreeItem"}, {"name", "Top"}});
    ASSERT_EQ(ok(*qa, "command", {{"name", "Sketch"}})["mode"], "SketchEdit");
    ok(*qa, "command", {{"name", "Circle"}});
    pick(-15, 12, 0);
    pick(-12, 12, 0);
    std::optional<sketch::Circle> drawn = drawn_circle(saved_part(*qa));
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->radius, 3, 0.05);
    EXPECT_NE(drawn->radius, 3.0) << "the pointer gives a radius near 3, not 3";
    ok(*qa, "command", {{"name", "Smart Dimension"}});
    pick(-12, 12, 0);
    pick(-22, 18, 0);
    ok(*qa, "set_value", {{"name", "Dimension value"}, {"value", "6"}});
    const Json applied = ok(*qa, "click", {{"role", "Button"}, {"name", "Apply"}});
    EXPECT_TRUE(status_of(applied).starts_with("Dimension updated")) << applied.dump(2);
    drawn = drawn_circle(saved_part(*qa));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->radius, 3.0) << std::setprecision(17) << drawn->radius;

    // Project Geometry's clicks: on empty space, then on the cylinder's top edge.
    ok(*qa, "command", {{"name", "Convert Entities"}});
    EXPECT_EQ(status_of(ok(*qa, "click_viewport", {{"x", 0.05}, {"y", 0.9}})), "Project Geometry: selection cleared");
    EXPECT_EQ(status_of(pick(kRadius, 0, kHeight)), "Project Geometry: source selected; Apply when ready");
    EXPECT_EQ(status_of(ok(*qa, "click_viewport", {{"x", 0.05}, {"y", 0.9}})), "Project Geometry: selection cleared");
    ok(*qa, "quit", {{"discard", true}});
}

// A pick on an edge Items to Fillet already lists takes it out again, and a third pick puts it
// back: the list the page accepts is what the clicks left, the top rim rounded by the default 3.
TEST_F(PickWorkflowProgram, APickedEdgeTogglesInAndOutOfItemsToFillet) {
    ok(*qa, "standard_view", {{"name", "isometric"}});
    ok(*qa, "click_viewport", {{"x", 0.05}, {"y", 0.9}});
    EXPECT_EQ(status_of(ok(*qa, "command", {{"name", "Fillet"}})), "Fillet: select edges or faces to fillet");
    // On the rim in front, away from its seam's vertex at (R, 0, H).
    const auto rim = [&] { return status_of(pick(kRadius / 2, -kRadius * std::sqrt(3.0) / 2, kHeight)); };
    EXPECT_EQ(rim(), "Items to Fillet: 1 listed");
    EXPECT_EQ(rim(), "Items to Fillet: removed (0 listed)");
    EXPECT_EQ(rim(), "Items to Fillet: 1 listed");
    ok(*qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    // The rim's spandrel, r² (1 − π/4) in area, swept round at its centroid's radius
    // R − r + 2r / (3 (4 − π)): 113.22 mm³ off the cylinder.
    constexpr double r = 3;
    const double spandrel = r * r * (1 - std::numbers::pi / 4);
    const double centroid = kRadius - r + 2 * r / (3 * (4 - std::numbers::pi));
    EXPECT_NEAR(volume(settled_state(*qa)), kCylinderVolume - 2 * std::numbers::pi * centroid * spandrel, 0.5);
    ok(*qa, "quit", {{"discard", true}});
}

TEST_F(PickWorkflowProgram, ExportNewDrawingsAndDraft) {
    // Export STL writes STL only under a name that says so.
    const fs::path glb = dir / "cylinder.glb";
    ok(*qa, "arm_file_dialog", {{"purpose", "save"}, {"path", glb.string()}});
    EXPECT_EQ(status_of(ok(*qa, "command", {{"name", "Export STL"}})),
              "STL export failed: STL export requires a .stl filename");
    EXPECT_FALSE(fs::exists(glb));
    const fs::path stl = dir / "cylinder.stl";
    ok(*qa, "arm_file_dialog", {{"purpose", "save"}, {"path", stl.string()}});
    EXPECT_TRUE(status_of(ok(*qa, "command", {{"name", "Export STL"}})).starts_with("Exported ")) << stl;
    EXPECT_TRUE(fs::exists(stl));

    // A new drawing in this tab and one in a second.
    const auto ready = [](const std::string& s) { return s.starts_with("Drawing sheet ready"); };
    ok(*qa, "command", {{"name", "New Drawing"}});
    EXPECT_TRUE(ready(test::status_when(*qa, ready)));
    ok(*qa, "open", {{"path", save_cylinder(dir / "second.cadpart").string()}});
    settled_state(*qa);
    ok(*qa, "command", {{"name", "New Drawing"}});
    EXPECT_TRUE(ready(test::status_when(*qa, ready)));

    // In a third tab, Draft with nothing selected takes the first face picked as a face to draft.
    ok(*qa, "open", {{"path", save_cylinder(dir / "third.cadpart").string()}});
    settled_state(*qa);
    ok(*qa, "standard_view", {{"name", "isometric"}});
    ok(*qa, "click_viewport", {{"x", 0.05}, {"y", 0.9}});
    EXPECT_EQ(status_of(ok(*qa, "command", {{"name", "Draft"}})), "Draft: select the faces to draft");
    EXPECT_EQ(status_of(pick(0, -kRadius, kHeight / 2)), "Faces to Draft: 1 listed");
    // A click on a box makes it the active one, and is a click as the toolkit knows it.
    for (const char* box : {"Neutral Plane", "Faces to Draft"}) ok(*qa, "click", {{"role", "Button"}, {"name", box}});
    ok(*qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    // Drafted 5 degrees about the top plane, pulled along +Z: a frustum narrowing upwards.
    const double t = std::tan(5 * std::numbers::pi / 180);
    const double frustum = std::numbers::pi * (kRadius * kRadius * kHeight - kRadius * t * kHeight * kHeight +
                                               t * t * kHeight * kHeight * kHeight / 3);
    EXPECT_NEAR(volume(settled_state(*qa)), frustum, 0.5);

    // The two new drawings are two names on the quit prompt (beside the part the draft changed).
    const Json asked = ok(*qa, "quit");
    ASSERT_EQ(asked["data"]["closing"], false) << asked.dump(2);
    std::vector<std::string> drawings;
    for (const Json& name : asked["data"]["unsaved"])
        if (const std::string text = name; text.starts_with("Drawing")) drawings.push_back(text);
    std::sort(drawings.begin(), drawings.end());
    EXPECT_EQ(drawings, (std::vector<std::string>{"Drawing1", "Drawing2"})) << asked["data"].dump();
    ok(*qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
