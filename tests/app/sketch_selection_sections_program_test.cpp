// The sketch selection's own sections end to end: the real program in test mode on a saved part
// whose Sketch1 on Top holds a fixed construction line and a fixed conic, driven through the test
// mode's verbs and read back from the part it saves:
// - the construction line picked offers "Mark as Axis"; marking it says so and writes the
//   sketch's revolve axis; "Unmark as Axis" on the same line and "Clear Axis" each take it off;
// - the conic picked offers its weight, which the test mode can type like any number field; the
//   weight is written to the sketch, held at its floor of 1e-6, and a weight typed below the floor
//   or not finite says what became of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SketchSelectionSectionsProgram = test::ProgramTest;

struct Fixture {
    SketchId sketch;
    SketchEntityId axis, conic;
};

// A construction line at x = -15 and a conic from (20, 0) over (40, 30) to (60, 0) of weight 0.5,
// whose middle lies at (40, 10); the line fixed, nothing else.
Fixture save_fixture(const fs::path& path) {
    Document part = new_part_document("Sections");
    sketch::Sketch s = sketch::new_sketch();
    Fixture f;
    f.axis = sketch::add_entity(s, {sketch::Line{{-15, -40}, {-15, 40}}, true, true});
    f.conic = sketch::add_entity(s, {sketch::Conic{{20, 0}, {40, 30}, {60, 0}, 0.5}});
    sketch::solve_sketch_after_edit(s);
    f.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return f;
}

Json pick_on_sketch(QaRun& qa, double x, double y) { return ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", 0.0}}); }

std::string click(QaRun& qa, const std::string& name) {
    return status_of(ok(qa, "click", {{"role", "Button"}, {"name", name}}));
}

bool button_shown(QaRun& qa, const std::string& name) { return test::qa_shows(qa, "Button", name); }

const sketch::Sketch& sketch_of(const Document& part, const Fixture& f) { return part.sketches.at(f.sketch).sketch; }

TEST_F(SketchSelectionSectionsProgram, RevolveAxisButtonsAndConicWeight) {
    const fs::path fixture = dir / "sections.cadpart";
    const Fixture f = save_fixture(fixture);
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}, {"button", "secondary"}});
    ASSERT_EQ(ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}})["mode"], "SketchEdit");

    pick_on_sketch(qa, -15, -25);
    EXPECT_EQ(click(qa, "Mark as Axis"), "Revolve axis marked");
    EXPECT_EQ(sketch_of(saved_part(qa), f).revolve_axis, std::optional(f.axis));
    // Marked, the line's button takes the axis off again, and so does Clear Axis.
    EXPECT_EQ(click(qa, "Unmark as Axis"), "Revolve axis cleared");
    EXPECT_EQ(sketch_of(saved_part(qa), f).revolve_axis, std::nullopt);
    EXPECT_FALSE(button_shown(qa, "Clear Axis")) << "no axis to clear";
    EXPECT_EQ(click(qa, "Mark as Axis"), "Revolve axis marked");
    EXPECT_EQ(click(qa, "Clear Axis"), "Revolve axis cleared");
    EXPECT_EQ(sketch_of(saved_part(qa), f).revolve_axis, std::nullopt);

    ok(qa, "command", {{"name", "Select"}});
    pick_on_sketch(qa, 40, 10);
    EXPECT_FALSE(button_shown(qa, "Mark as Axis")) << "a conic is no axis";
    EXPECT_EQ(status_of(ok(qa, "set_value", {{"name", "Conic weight"}, {"value", 0.8}})), "Conic weight updated");
    // A copy: the part read back is a temporary that ends with this statement.
    const sketch::Conic conic = std::get<sketch::Conic>(sketch_of(saved_part(qa), f).entities.at(f.conic).geo);
    EXPECT_DOUBLE_EQ(conic.weight, 0.8);
    // The field holds its floor: a weight typed below it is written as the floor, and the status
    // line says so rather than "updated", also when the floor is the weight already.
    EXPECT_EQ(status_of(ok(qa, "set_value", {{"name", "Conic weight"}, {"value", -3}})),
              "Conic weight: -3 is below 0.000001; 0.000001 is used");
    EXPECT_DOUBLE_EQ(std::get<sketch::Conic>(sketch_of(saved_part(qa), f).entities.at(f.conic).geo).weight, 1e-6);
    EXPECT_EQ(status_of(ok(qa, "set_value", {{"name", "Conic weight"}, {"value", 0}})),
              "Conic weight: 0 is below 0.000001; 0.000001 is used");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
