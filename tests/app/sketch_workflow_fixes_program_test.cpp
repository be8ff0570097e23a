// Sketching as a user does it, in the real program in test mode, driven only through the test
// mode's verbs and read back from its answers and the files it saves:
// - a sketch read from a file shows how defined it is as soon as it is opened;
// - dragging geometry that cannot move (a line pinned by its relations and dimension, a fixed
//   line) leaves the geometry where it was and the reason on the status line once the drag is
//   over, not the pointer activity's passing text;
// - the Relations section's own texts (the remaining freedom's summary, a Fully Define
//   proposal's title) stay inside the panel, however long their counts make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "document/document.h"
#include "document/document_json.h"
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
using SketchWorkflowFixesProgram = test::ProgramTest;
using test::file_text;

const SketchNode* sketch_named(const Document& part, const std::string& name) {
    for (const auto& [id, node] : part.sketches)
        if (node.name == name) return &node;
    return nullptr;
}

// How far the farthest line end of `a` lies from the same end in `b`; infinite when their lines
// differ in number or ids.
double farthest_line_move(const sketch::Sketch& a, const sketch::Sketch& b) {
    double farthest = 0;
    for (const auto& [id, e] : a.entities) {
        const auto* la = std::get_if<sketch::Line>(&e.geo);
        if (!la) continue;
        const auto it = b.entities.find(id);
        const auto* lb = it == b.entities.end() ? nullptr : std::get_if<sketch::Line>(&it->second.geo);
        if (!lb) return INFINITY;
        farthest = std::max({farthest, norm(la->start - lb->start), norm(la->end - lb->end)});
    }
    return farthest;
}

// Sketch1 on Top: a 40 mm line from the origin held level and dimensioned, which nothing can
// move, a fixed line above it, and a free line below, which keeps the sketch under defined.
fs::path save_pinned_fixture(const fs::path& path) {
    using R = sketch::PointRoleKind;
    Document part = new_part_document("Pinned");
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId pinned = sketch::add_entity(s, {sketch::Line{{0, 0}, {40, 0}}});
    sketch::add_constraint(s, sketch::Coincident{{s.origin, R::Position}, {pinned, R::Start}});
    sketch::add_constraint(s, sketch::Horizontal{{pinned, R::Start}, {pinned, R::End}});
    sketch::add_constraint(s, sketch::Distance{{pinned, R::Start}, {pinned, R::End}, 40});
    sketch::add_entity(s, {sketch::Line{{0, 30}, {40, 30}}, false, true});
    sketch::add_entity(s, {sketch::Line{{0, -30}, {40, -30}}});
    sketch::solve_sketch_after_edit(s);
    add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(SketchWorkflowFixesProgram, ReopenedSketchKnowsWhatCanMoveAndSaysWhy) {
    const fs::path fixture = save_pinned_fixture(dir / "pinned.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}, {"button", "secondary"}});
    ASSERT_EQ(ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}})["mode"], "SketchEdit");
    // Read from the file, the sketch is known for what it is as soon as it is open: under
    // defined by the free line's four degrees of freedom, not waiting for a first solve.
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Under-constrained (4 DOF)"));
    EXPECT_FALSE(test::qa_shows(qa, "Label", "Not solved yet"));
    ok(qa, "command", {{"name", "Select"}});
    const sketch::Sketch before = sketch_named(saved_part(qa), "Sketch1")->sketch;

    struct Case {
        double y;
        const char* why;
    };
    for (const Case& c : {Case{0, "Fully defined \u2014 delete a relation or dimension to move this"},
                          Case{30, "This geometry is fixed and cannot be dragged"}}) {
        SCOPED_TRACE(c.why);
        // Empty space first, so that the line is not part of a selection left by the last drag.
        const Json cleared = ok(qa, "click_viewport", {{"x", 0.05}, {"y", 0.9}});
        const Json dragged = ok(qa, "drag_viewport", {{"x", 20.0}, {"y", c.y}, {"z", 0.0}, {"dx", 40.0}, {"dy", 30.0}});
        EXPECT_EQ(status_of(dragged), c.why) << dragged.dump(2);
        EXPECT_EQ(dragged["edit_counter"], cleared["edit_counter"]) << "a drag that moves nothing records nothing";
        const sketch::Sketch after = sketch_named(saved_part(qa), "Sketch1")->sketch;
        EXPECT_LT(farthest_line_move(after, before), 1e-6) << file_text(after.entities);
    }

    // The free line does move, and its drag leaves no such message behind.
    const Json moved = ok(qa, "drag_viewport", {{"x", 20.0}, {"y", -30.0}, {"z", 0.0}, {"dx", 40.0}, {"dy", 30.0}});
    EXPECT_EQ(status_of(moved).find("cannot"), std::string::npos) << moved.dump(2);
    EXPECT_EQ(status_of(moved).find("Fully defined"), std::string::npos) << moved.dump(2);
    const sketch::Sketch after = sketch_named(saved_part(qa), "Sketch1")->sketch;
    EXPECT_GT(farthest_line_move(after, before), 1.0) << "the free line stayed put";
}

// How far right a label reaches: a click lands on its middle, and `beside` is a button that
// starts in the same column.
double right_edge_of(QaRun& qa, const std::string& label, const std::string& beside) {
    const Json on_label = qa.call("click", {{"role", "Label"}, {"name", label}});
    const Json button = ok(qa, "click", {{"role", "Button"}, {"name", beside}});
    const double left = button["data"]["input"]["click_target"]["x"].get<double>();
    return 2 * on_label["data"]["x"].get<double>() - left;
}

TEST_F(SketchWorkflowFixesProgram, RelationsSectionTextsStayInThePanel) {
    const fs::path fixture = save_pinned_fixture(dir / "pinned.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}, {"button", "secondary"}});
    const Json entered = ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}});
    ASSERT_EQ(entered["mode"], "SketchEdit");
    const double window = entered["window"]["width"].get<double>();

    // The summary of what can still move, with the free line's four degrees of freedom.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Remaining freedom"}});
    const std::string summary = "4 degrees of freedom remain across 1 movable entities.";
    EXPECT_LE(right_edge_of(qa, summary, "Select movable geometry"), window) << summary;

    // The title of a Fully Define proposal: those degrees of freedom go to however many it leaves.
    ok(qa, "click", {{"role", "Button"}, {"name", "Fully Define"}});
    std::string title;
    for (int left = 0; left <= 4 && title.empty(); ++left)
        for (int n = 1; n <= 8 && title.empty(); ++n) {
            const std::string candidate = fmt::format("Proposed {} additions (4 -> {} degrees of freedom):", n, left);
            if (test::qa_shows(qa, "Label", candidate)) title = candidate;
        }
    ASSERT_FALSE(title.empty()) << "no proposal title shown";
    EXPECT_LE(right_edge_of(qa, title, "Apply"), window) << title;
}

}  // namespace
}  // namespace cad
