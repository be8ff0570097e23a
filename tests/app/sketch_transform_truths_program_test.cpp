// The sketch's Move, Scale and Rotate Entities and its Polygon tool in the real program, through
// the test mode, on a 120 x 80 rectangle (x from -60 to 60, y from -40 to 40) extruded 40, with a
// construction line whose end sits on the origin:
// - the rectangle's right side moved by Delta X 20 lands 20 away (x = 80) with the level sides
//   following, and the block is 140 x 80 x 40 = 448,000 mm³; scaled x2 about the origin it runs
//   from (160, -80) to (160, 80), the block 220 x 160 x 40 = 1,408,000 mm³;
// - the line tied to the origin is refused a move naming the relation that holds it, as the
//   right side is refused a turn of 30° by its upright relation; neither changes the sketch;
// - Polygon sides under a refused text ('xyz', '1e300', '7.5', empty) builds nothing at the
//   clicks and says why; the count typed then (5) builds a pentagon at the next click.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SketchTransformTruthsProgram = test::ProgramTest;

fs::path saved_rectangle_part(const fs::path& dir) {
    Document part = new_part_document("Block");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-60, -40}, {60, 40});
    const SketchEntityId tied =
        sketch::add_entity(s, sketch::Entity{.geo = sketch::Line{{-30, 10}, {0, 0}}, .construction = true});
    sketch::add_constraint(
        s, sketch::Coincident{{tied, sketch::PointRoleKind::End}, {s.origin, sketch::PointRoleKind::Position}});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch, SketchNode{.name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}});
    insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = sketch, .distance = 40});
    const fs::path path = dir / "rectangle.cadpart";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The upright line of the sketch at x (within a micrometre), if there is one: its lower and upper y.
std::optional<std::pair<double, double>> upright_at(const sketch::Sketch& s, double x) {
    for (const sketch::Line& l : test::sketch_lines(s))
        if (std::abs(l.start[0] - x) < 1e-3 && std::abs(l.end[0] - x) < 1e-3)
            return std::pair{std::min(l.start[1], l.end[1]), std::max(l.start[1], l.end[1])};
    return std::nullopt;
}

Json pick_at(QaRun& qa, double x, double y) { return ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", 0.0}}); }

void edit_sketch(QaRun& qa) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ASSERT_EQ(ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}})["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Zoom to Fit"}});
}

// Selects the entity under the point alone and opens the transform on it with the typed values.
std::string transform(QaRun& qa, Vec2 at, const std::string& command,
                      const std::vector<std::pair<std::string, std::string>>& values) {
    ok(qa, "command", {{"name", "Select"}});
    pick_at(qa, 20, 30);  // blank: the selection before goes, and its bar with it
    pick_at(qa, at[0], at[1]);
    ok(qa, "command", {{"name", command}});
    for (const auto& [field, text] : values) ok(qa, "set_value", {{"name", field}, {"value", text}});
    return test::status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}}));
}

TEST_F(SketchTransformTruthsProgram, ATransformLandsWhereTypedOrSaysWhatHoldsIt) {
    START_PROGRAM(qa, dir, saved_rectangle_part(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 120.0 * 80 * 40, 1e-3);
    edit_sketch(qa);

    // The line tied to the origin: refused, naming the relation, and nothing changes.
    const sketch::Sketch before = test::sketch_named(test::saved_part(qa), "Sketch1");
    const std::string tied = transform(qa, {-15, 5}, "Move Entities", {{"Delta X", "20"}});
    EXPECT_EQ(tied,
              "transform: Coincident (end of Line \u2194 position of Point) keeps the selection from going there");
    // The right side held upright cannot turn 30° about the origin.
    const std::string turned =
        transform(qa, {60, -25}, "Rotate Entities", {{"Center X", "0"}, {"Center Y", "0"}, {"Angle", "30"}});
    EXPECT_EQ(turned, "transform: Vertical (Line) keeps the selection from going there");
    EXPECT_EQ(test::sketch_named(test::saved_part(qa), "Sketch1").entities, before.entities) << "nothing moved";

    // The right side moved 20: it stands at x = 80, whole, and the level sides reach it.
    EXPECT_EQ(transform(qa, {60, -25}, "Move Entities", {{"Delta X", "20"}, {"Delta Y", "0"}}), "Entities transformed");
    const sketch::Sketch moved = test::sketch_named(test::saved_part(qa), "Sketch1");
    ASSERT_TRUE(upright_at(moved, 80)) << "the side lands 20 away, not part-way";
    EXPECT_NEAR(upright_at(moved, 80)->first, -40, 1e-6);
    EXPECT_NEAR(upright_at(moved, 80)->second, 40, 1e-6);
    EXPECT_FALSE(upright_at(moved, 60));
    ok(qa, "command", {{"name", "Exit Sketch"}});
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 140.0 * 80 * 40, 1e-3);

    // Scaled x2 about the origin: (80, -40)..(80, 40) becomes (160, -80)..(160, 80).
    edit_sketch(qa);
    EXPECT_EQ(transform(qa, {80, -25}, "Scale Entities", {{"Center X", "0"}, {"Center Y", "0"}, {"Scale factor", "2"}}),
              "Entities transformed");
    const sketch::Sketch scaled = test::sketch_named(test::saved_part(qa), "Sketch1");
    ASSERT_TRUE(upright_at(scaled, 160));
    EXPECT_NEAR(upright_at(scaled, 160)->first, -80, 1e-6);
    EXPECT_NEAR(upright_at(scaled, 160)->second, 80, 1e-6);
    ok(qa, "command", {{"name", "Exit Sketch"}});
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 220.0 * 160 * 40, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(SketchTransformTruthsProgram, PolygonSidesBuildNothingUnderARefusedText) {
    START_PROGRAM(qa, dir, saved_rectangle_part(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    test::settled_state(qa);
    edit_sketch(qa);
    const std::size_t lines = test::sketch_lines(test::sketch_named(test::saved_part(qa), "Sketch1")).size();

    ok(qa, "command", {{"name", "Polygon"}});
    pick_at(qa, 20, 10);  // the centre
    const struct {
        std::string text, reason;
    } refused[] = {{"xyz", "'xyz' is not a number"},
                   {"1e300", "'1e300' is not a whole number from 3 to 64"},
                   {"7.5", "'7.5' is not a whole number from 3 to 64"},
                   {"", "enter a value"}};
    for (const auto& r : refused) {
        ok(qa, "set_value", {{"name", "Polygon sides"}, {"value", r.text}});
        EXPECT_EQ(test::status_of(pick_at(qa, 30, 10)), "Polygon sides: " + r.reason) << r.text;
        EXPECT_EQ(test::sketch_lines(test::sketch_named(test::saved_part(qa), "Sketch1")).size(), lines)
            << "no polygon under '" << r.text << "'";
    }
    // The count typed now builds at the next click, about the centre clicked first.
    ok(qa, "set_value", {{"name", "Polygon sides"}, {"value", "5"}});
    pick_at(qa, 30, 10);
    const std::vector<sketch::Line> built = test::sketch_lines(test::sketch_named(test::saved_part(qa), "Sketch1"));
    ASSERT_EQ(built.size(), lines + 5) << "a pentagon";
    // Its five sides are equal, 2 r sin(36°) = 11.756 long for the radius of 10 clicked (to the
    // pixel of the clicks).
    std::vector<double> lengths;
    for (const sketch::Line& l : built) {
        const double length = std::hypot(l.end[0] - l.start[0], l.end[1] - l.start[1]);
        if (std::abs(length - 20 * std::sin(std::numbers::pi / 5)) < 0.3) lengths.push_back(length);
    }
    ASSERT_EQ(lengths.size(), 5u);
    for (double length : lengths) EXPECT_NEAR(length, lengths.front(), 1e-6);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
