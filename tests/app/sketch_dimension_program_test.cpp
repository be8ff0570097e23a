// Sketch editing end to end: the real program in test mode on a saved part whose Sketch1 on Top
// holds a 110 x 55 rectangle held level and plumb with its top left corner on the origin, a fixed
// line crossing it and a fixed construction line beside it, driven only through the test mode's
// verbs and read back from the files it saves, each run saved and opened again at its end:
// - Smart Dimension sizes the bottom to 100 and the left side to "=100/2": the sketch is fully
//   defined, the labels read 100 and "Σ 50", and the relations panel has no freedom left to show;
// - on the profile so dimensioned, written by the libraries: Trim cuts the crossing line's end
//   below the rectangle; Sketch Fillet rounds the top right corner from a click on it and the
//   panel's radius; Mirror Entities mirrors the left side about the construction line; Copy
//   Entities copies the mirrored side into a line that nothing holds, and Fully Define makes the
//   whole sketch fully defined again;
// - a 3D sketch takes a line from two clicks;
// - the values, the bound equation "100/2" and the geometry read back.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/document_json.h"
#include "document/history.h"
#include "document/parameters.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "json/value.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "support/temp_dir.h"
#include "ui/sketch/sketch_dimension_values.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SketchDimensionProgram = test::ProgramTest;
using test::file_text;

Json pick(QaRun& qa, double x, double y, double z = 0.0) {
    return ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}});
}

Json click(QaRun& qa, const std::string& role, const std::string& name) {
    return ok(qa, "click", {{"role", role}, {"name", name}});
}

// Types into the dimension's value box and applies it, as Enter would; set_value checks that the
// box reads what was typed.
Json type_dimension(QaRun& qa, const std::string& text) {
    ok(qa, "set_value", {{"name", "Dimension value"}, {"value", text}});
    return click(qa, "Button", "Apply");
}

struct Profile {
    SketchId sketch;
    SketchEntityId bottom, right, top, left, crossing, axis;
    // The bottom's 100 and the left side's "=100/2", when the fixture holds them.
    std::optional<ConstraintId> width, height;
};

// Sketch1 on Top: a 110 x 55 rectangle below the X axis, its corners joined, its top left corner
// on the origin, level and plumb, so that only its width and height are free; a fixed line at
// x = 40 crossing its bottom and top; a fixed construction line at x = -15 to mirror about. The
// clicks keep clear of the middles of the lines, where the relation badges sit, and of the top
// right of the view, where the Finish Sketch bar is. `dimensioned`: with the two dimensions the
// Smart Dimension steps add, the bottom 100 and the left side "=100/2", fully defined.
Profile save_fixture(const fs::path& path, bool dimensioned = false) {
    using R = sketch::PointRoleKind;
    Document part = new_part_document("Profile");
    sketch::Sketch s = sketch::new_sketch();
    Profile p;
    p.bottom = sketch::add_entity(s, {sketch::Line{{0, -55}, {110, -55}}});
    p.right = sketch::add_entity(s, {sketch::Line{{110, -55}, {110, 0}}});
    p.top = sketch::add_entity(s, {sketch::Line{{110, 0}, {0, 0}}});
    p.left = sketch::add_entity(s, {sketch::Line{{0, 0}, {0, -55}}});
    const SketchEntityId sides[] = {p.bottom, p.right, p.top, p.left};
    for (int i = 0; i < 4; ++i)
        sketch::add_constraint(s, sketch::Coincident{{sides[i], R::End}, {sides[(i + 1) % 4], R::Start}});
    sketch::add_constraint(s, sketch::Coincident{{s.origin, R::Position}, {p.left, R::Start}});
    for (const SketchEntityId& l : {p.bottom, p.top})
        sketch::add_constraint(s, sketch::Horizontal{{l, R::Start}, {l, R::End}});
    for (const SketchEntityId& l : {p.right, p.left})
        sketch::add_constraint(s, sketch::Vertical{{l, R::Start}, {l, R::End}});
    p.crossing = sketch::add_entity(s, {sketch::Line{{40, -75}, {40, 20}}, false, true});
    p.axis = sketch::add_entity(s, {sketch::Line{{-15, -75}, {-15, 20}}, true, true});
    if (dimensioned) {
        p.width = sketch::add_constraint(s, sketch::Distance{{p.bottom, R::Start}, {p.bottom, R::End}, 100});
        p.height = sketch::add_constraint(s, sketch::Distance{{p.left, R::Start}, {p.left, R::End}, 50});
    }
    sketch::solve_sketch_after_edit(s);
    p.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    if (dimensioned) part.dimension_equations[p.sketch][*p.height] = "100/2";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return p;
}

const sketch::Sketch* sketch_of(const Document& part, const SketchId& id) {
    const auto it = part.sketches.find(id);
    return it == part.sketches.end() ? nullptr : &it->second.sketch;
}

std::optional<sketch::Line> line_of(const sketch::Sketch& s, const SketchEntityId& id) {
    const auto it = s.entities.find(id);
    if (it == s.entities.end()) return std::nullopt;
    if (const auto* l = std::get_if<sketch::Line>(&it->second.geo)) return *l;
    return std::nullopt;
}

double length(const sketch::Line& l) { return norm(l.end - l.start); }

// The lines running from `a` to `b` (either way round) within `tol`.
std::vector<SketchEntityId> lines_between(const sketch::Sketch& s, Vec2 a, Vec2 b, double tol) {
    std::vector<SketchEntityId> out;
    for (const auto& [id, e] : s.entities) {
        const auto* l = std::get_if<sketch::Line>(&e.geo);
        if (!l) continue;
        if ((norm(l->start - a) <= tol && norm(l->end - b) <= tol) ||
            (norm(l->start - b) <= tol && norm(l->end - a) <= tol))
            out.push_back(id);
    }
    return out;
}

int line_ends_at(const sketch::Sketch& s, Vec2 at, double tol) {
    int n = 0;
    for (const auto& [id, e] : s.entities)
        if (const auto* l = std::get_if<sketch::Line>(&e.geo))
            n += (norm(l->start - at) <= tol) + (norm(l->end - at) <= tol);
    return n;
}

std::vector<ConstraintId> new_relations(const sketch::Sketch& before, const sketch::Sketch& after) {
    std::vector<ConstraintId> out;
    for (const auto& [id, c] : after.constraints)
        if (!before.constraints.contains(id)) out.push_back(id);
    return out;
}

// The one dimension among the relations added since `before`.
std::optional<ConstraintId> new_dimension(const sketch::Sketch& before, const sketch::Sketch& after) {
    std::optional<ConstraintId> out;
    for (const ConstraintId& id : new_relations(before, after)) {
        if (!sketch::dimension_value(after.constraints.at(id))) continue;
        if (out) return std::nullopt;
        out = id;
    }
    return out;
}

// What the dimension's label shows for the part as saved.
std::string label_text(const Document& part, const SketchId& sketch, const ConstraintId& dimension) {
    const sketch::Sketch& s = *sketch_of(part, sketch);
    return ui::format_dimension_value(s.constraints.at(dimension), part.units,
                                      has_dimension_equation(part, sketch, dimension), s.driven.contains(dimension))
        .value_or("(no label)");
}

std::string solved_state(sketch::Sketch s) {
    const sketch::SolveReport report = sketch::solve_sketch_after_edit(s);
    if (std::holds_alternative<sketch::FullyConstrained>(report.state)) return "FullyConstrained";
    if (const auto* u = std::get_if<sketch::UnderConstrained>(&report.state))
        return "UnderConstrained " + std::to_string(u->dof);
    return std::holds_alternative<sketch::OverConstrained>(report.state) ? "OverConstrained" : "Inconsistent";
}

// Whether the window shows the control now, asked by clicking it: the ones asked about here do
// nothing the run reads when clicked, and a plain label is found but takes no click.
bool shown(QaRun& qa, const std::string& role, const std::string& name) {
    const Json answer = qa.call("click", {{"role", role}, {"name", name}});
    if (answer["ok"] == true) return true;
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    if (error.starts_with("the injected click did not register as a click")) return true;
    // The status bar and the Properties panel both show a sketch's status.
    if (error.find("is ambiguous") != std::string::npos) return true;
    // Drawn below what the panel shows at this window size, its relation rows taking more lines.
    if (error.find("is scrolled or clipped out of view") != std::string::npos) return true;
    EXPECT_NE(error.find("was not rendered"), std::string::npos) << answer.dump(2);
    return false;
}

// The relations panel's "Remaining freedom" section, there only while the sketch is
// under-defined.
bool panel_shows_remaining_freedom(QaRun& qa) { return shown(qa, "TreeItem", "Remaining freedom"); }

// Saved, and opened again into a tab of its own (the tab moves to a copy first: opening the open
// tab's own file would only switch to it): the part as it reads back.
Document saved_and_reopened(QaRun& qa) {
    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "save_as", {{"path", (qa.dir() / "copy.cadpart").string()}});
    const Json opened_again = ok(qa, "open", {{"path", saved}, {"discard", true}});
    EXPECT_EQ(opened_again["file_path"], saved);
    EXPECT_EQ(opened_again["edit_counter"], 0) << opened_again.dump(2);
    return saved_part(qa);
}

// The sketch reads back as it was left, with its dimensions and the equation bound to the height.
void expect_sketch_read_back(Document part, const Profile& p, const sketch::Sketch& finished, const ConstraintId& width,
                             const ConstraintId& height) {
    const sketch::Sketch* s = sketch_of(part, p.sketch);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->entities == finished.entities) << file_text(s->entities);
    EXPECT_TRUE(s->constraints == finished.constraints) << file_text(s->constraints);
    EXPECT_EQ(part.dimension_equations[p.sketch][height], "100/2");
    EXPECT_EQ(label_text(part, p.sketch, width), "100");
    EXPECT_EQ(label_text(part, p.sketch, height), "Σ 50");
    EXPECT_EQ(solved_state(*s), "FullyConstrained");
}

// Sketch1's menu in the tree opens it for editing.
void edit_sketch1(QaRun& qa) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}, {"button", "secondary"}});
    ASSERT_EQ(click(qa, "MenuItem", "Edit Sketch")["mode"], "SketchEdit");
}

TEST_F(SketchDimensionProgram, SmartDimensionFullyDefinesTheProfileSaveReopen) {
    const fs::path fixture = dir / "profile.cadpart";
    const Profile p = save_fixture(fixture);
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 800}, {"height", 600}});

    edit_sketch1(qa);
    if (HasFatalFailure()) return;

    // The bottom, typed 100; then the left side, typed "=100/2".
    const sketch::Sketch opened = *sketch_of(saved_part(qa), p.sketch);
    ok(qa, "command", {{"name", "Smart Dimension"}});
    pick(qa, 70, -55);
    pick(qa, 70, -67);
    type_dimension(qa, "100");
    Document part = saved_part(qa);
    const sketch::Sketch* s = sketch_of(part, p.sketch);
    ASSERT_TRUE(s);
    const std::optional<ConstraintId> width = new_dimension(opened, *s);
    ASSERT_TRUE(width) << file_text(s->constraints);
    ASSERT_TRUE(line_of(*s, p.bottom));
    EXPECT_NEAR(length(*line_of(*s, p.bottom)), 100, 1e-6);
    EXPECT_EQ(solved_state(*s), "UnderConstrained 1");
    EXPECT_TRUE(shown(qa, "Label", "Under-constrained (1 DOF)")) << "the status bar has the sketch's state";
    EXPECT_TRUE(panel_shows_remaining_freedom(qa));
    const sketch::Sketch sized = *s;

    pick(qa, 0, -40);
    pick(qa, 25, -40);
    // The value box is an open window of the state report while it asks.
    const Json asking = ok(qa, "state");
    EXPECT_NE(std::find(asking["data"]["dialogs"].begin(), asking["data"]["dialogs"].end(), Json("Edit Dimension")),
              asking["data"]["dialogs"].end())
        << asking["data"]["dialogs"].dump();
    // The outcome stays on the status line through the rebuild the edit asks for.
    EXPECT_EQ(type_dimension(qa, "=100/2")["status"], "Dimension updated; the sketch is fully defined");
    part = saved_part(qa);
    s = sketch_of(part, p.sketch);
    ASSERT_TRUE(s);
    const std::optional<ConstraintId> height = new_dimension(sized, *s);
    ASSERT_TRUE(height) << file_text(s->constraints);
    EXPECT_NEAR(length(*line_of(*s, p.left)), 50, 1e-6);
    EXPECT_EQ(solved_state(*s), "FullyConstrained");
    EXPECT_EQ(part.dimension_equations[p.sketch][*height], "100/2");
    EXPECT_EQ(label_text(part, p.sketch, *width), "100");
    EXPECT_EQ(label_text(part, p.sketch, *height), "Σ 50");
    EXPECT_TRUE(shown(qa, "Label", "Fully constrained"));
    EXPECT_TRUE(shown(qa, "Button", "Dimension 100")) << "the labels are there for assistive input";
    EXPECT_TRUE(shown(qa, "Button", "Dimension \u03a3 50"));
    EXPECT_FALSE(panel_shows_remaining_freedom(qa)) << "the relations panel has nothing left to free";
    const sketch::Sketch dimensioned = *s;

    EXPECT_EQ(ok(qa, "command", {{"name", "Exit Sketch"}})["mode"], "Part");
    expect_sketch_read_back(saved_and_reopened(qa), p, dimensioned, *width, *height);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(SketchDimensionProgram, TrimFilletMirrorCopyFullyDefineSaveReopen) {
    const fs::path fixture = dir / "profile.cadpart";
    const Profile p = save_fixture(fixture, true);
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 800}, {"height", 600}});
    edit_sketch1(qa);
    if (HasFatalFailure()) return;
    // Turned normal to the sketch the view looks at the sketch plane's origin, which lies at the
    // profile's corner: the whole profile comes into view only once it is fitted.
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    Document part;
    const sketch::Sketch* s = nullptr;

    // Trim: a click on the crossing line below the rectangle cuts that end away, up to the bottom.
    ok(qa, "command", {{"name", "Trim"}});
    pick(qa, 40, -65);
    part = saved_part(qa);
    s = sketch_of(part, p.sketch);
    ASSERT_TRUE(s);
    // The rest stays, cut where the top crosses it.
    EXPECT_EQ(line_ends_at(*s, {40, -75}, 1e-6), 0) << "the end piece is gone";
    EXPECT_EQ(lines_between(*s, {40, -50}, {40, 0}, 1e-6).size(), 1u) << file_text(s->entities);
    EXPECT_EQ(lines_between(*s, {40, 0}, {40, 20}, 1e-6).size(), 1u) << file_text(s->entities);

    // Sketch Fillet: a click on the top right corner picks both of its lines; the panel's radius,
    // then Apply Fillet.
    ok(qa, "command", {{"name", "Sketch Fillet"}});
    pick(qa, 100, 0);
    EXPECT_EQ(ok(qa, "set_value", {{"name", "Fillet radius"}, {"value", "10"}})["data"]["value"], "10 mm");
    click(qa, "Button", "Apply Fillet");
    part = saved_part(qa);
    s = sketch_of(part, p.sketch);
    ASSERT_TRUE(s);
    std::vector<sketch::Arc> arcs;
    for (const auto& [id, e] : s->entities)
        if (const auto* a = std::get_if<sketch::Arc>(&e.geo)) arcs.push_back(*a);
    ASSERT_EQ(arcs.size(), 1u) << file_text(s->entities);
    EXPECT_NEAR(arcs[0].center[0], 90, 1e-6);
    EXPECT_NEAR(arcs[0].center[1], -10, 1e-6);
    EXPECT_NEAR(norm(arcs[0].start - arcs[0].center), 10, 1e-6);
    EXPECT_EQ(line_ends_at(*s, {100, 0}, 1e-3), 0) << "the corner is rounded off";

    // Mirror Entities: the left side and the construction line, then Mirror.
    ok(qa, "command", {{"name", "Mirror Entities"}});
    pick(qa, 0, -10);
    pick(qa, -15, 10);
    click(qa, "Button", "Mirror");
    part = saved_part(qa);
    s = sketch_of(part, p.sketch);
    ASSERT_TRUE(s);
    ASSERT_EQ(lines_between(*s, {-30, -50}, {-30, 0}, 1e-6).size(), 1u) << file_text(s->entities);
    EXPECT_EQ(solved_state(*s), "FullyConstrained") << "the mirrored side follows the left side";

    // Copy Entities: the mirrored side, by 20 to the left, from two clicks above the transform
    // panel (which covers the lower left of so small a view) made exact in the panel's fields;
    // nothing holds the copy.
    ok(qa, "command", {{"name", "Select"}});
    pick(qa, -30, -10);
    ok(qa, "command", {{"name", "Copy Entities"}});
    pick(qa, -45, 50);
    pick(qa, -65, 50);
    ok(qa, "set_value", {{"name", "Delta X"}, {"value", "-20"}});
    ok(qa, "set_value", {{"name", "Delta Y"}, {"value", "0"}});
    click(qa, "Button", "Apply");
    part = saved_part(qa);
    s = sketch_of(part, p.sketch);
    ASSERT_TRUE(s);
    ASSERT_EQ(lines_between(*s, {-50, -50}, {-50, 0}, 1e-6).size(), 1u) << file_text(s->entities);
    EXPECT_TRUE(solved_state(*s).starts_with("UnderConstrained")) << solved_state(*s);
    EXPECT_TRUE(panel_shows_remaining_freedom(qa));

    // Fully Define proposes what holds the copy; Apply leaves the whole sketch fully defined.
    const Json proposed = click(qa, "Button", "Fully Define");
    EXPECT_TRUE(proposed["status"].get<std::string>().starts_with("Fully Define proposes ")) << proposed.dump(2);
    click(qa, "Button", "Apply");
    part = saved_part(qa);
    s = sketch_of(part, p.sketch);
    ASSERT_TRUE(s);
    EXPECT_EQ(solved_state(*s), "FullyConstrained");
    EXPECT_TRUE(shown(qa, "Label", "Fully constrained"));
    EXPECT_FALSE(panel_shows_remaining_freedom(qa));
    const sketch::Sketch finished = *s;

    EXPECT_EQ(ok(qa, "command", {{"name", "Exit Sketch"}})["mode"], "Part");
    expect_sketch_read_back(saved_and_reopened(qa), p, finished, *p.width, *p.height);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(SketchDimensionProgram, A3dSketchLineFromTwoClicksSaveReopen) {
    const fs::path fixture = dir / "profile.cadpart";
    save_fixture(fixture);
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 800}, {"height", 600}});
    Document part;

    // A 3D sketch: its Line tool and two clicks on the XY plane.
    EXPECT_EQ(ok(qa, "command", {{"name", "3D Sketch"}})["mode"], "Sketch3dEdit");
    click(qa, "ListBoxOption", "Line");
    pick(qa, 20, -30);
    EXPECT_EQ(pick(qa, 60, -30)["status"], "3D line added");
    EXPECT_EQ(click(qa, "Button", "Exit 3D Sketch")["mode"], "Part");
    part = saved_part(qa);
    ASSERT_EQ(part.sketches_3d.size(), 1u);
    const sketch::Sketch3d drawn3d = part.sketches_3d.begin()->second.sketch;
    std::vector<sketch::Line3d> lines3d;
    for (const auto& [id, e] : drawn3d.entities)
        if (const auto* l = std::get_if<sketch::Line3d>(&e)) lines3d.push_back(*l);
    ASSERT_EQ(lines3d.size(), 1u) << file_text(drawn3d.entities);
    EXPECT_NEAR(lines3d[0].start[0], 20, 0.5);
    EXPECT_NEAR(lines3d[0].start[1], -30, 0.5);
    EXPECT_NEAR(lines3d[0].end[0], 60, 0.5);
    EXPECT_NEAR(lines3d[0].end[1], -30, 0.5);
    EXPECT_NEAR(lines3d[0].start[2], 0, 1e-9) << "on the XY plane";
    EXPECT_NEAR(lines3d[0].end[2], 0, 1e-9);

    part = saved_and_reopened(qa);
    ASSERT_EQ(part.sketches_3d.size(), 1u);
    EXPECT_TRUE(part.sketches_3d.begin()->second.sketch == drawn3d) << file_text(part.sketches_3d);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
