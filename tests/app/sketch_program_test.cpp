// Sketch mode end to end: the real program in test mode on an empty saved part, driven only
// through the test mode's verbs, and read back from the files it saves. The Top plane is
// selected in the tree and Sketch opens Sketch1 on it; a corner rectangle starts on the origin
// (four lines, their corners, horizontal and vertical relations, and the corner held on the
// origin), a circle and a two-segment polyline ended by a double click follow; dragging the far
// corner re-solves the rectangle as one undo step with the near corner still on the origin;
// Exit Sketch returns to the part; opened again, the program holds Sketch1 on Top with the same
// entities and relations. The points the clicks aim at are where the geometry lands, so the
// screen-to-sketch mapping is checked too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/document_json.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "json/value.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SketchProgram = test::ProgramTest;
using test::file_text;

Json pick(QaRun& qa, double x, double y, int clicks = 1) {
    Json args{{"x", x}, {"y", y}, {"z", 0.0}};
    // The two clicks of a double click go in one command: two commands in a row are too far
    // apart for the multi-click delay.
    if (clicks != 1) args["clicks"] = clicks;
    return ok(qa, "pick_world", std::move(args));
}

const SketchNode* sketch_named(const Document& part, const std::string& name) {
    for (const auto& [id, node] : part.sketches)
        if (node.name == name) return &node;
    return nullptr;
}

std::map<std::string, int> entity_kinds(const sketch::Sketch& s) {
    std::map<std::string, int> out;
    for (const auto& [id, e] : s.entities) ++out[std::string(sketch::kEntityGeoNames[e.geo.index()])];
    return out;
}

std::map<std::string, int> relation_kinds(const sketch::Sketch& s) {
    std::map<std::string, int> out;
    for (const auto& [id, c] : s.constraints) ++out[std::string(sketch::kConstraintNames[c.index()])];
    return out;
}

std::vector<sketch::Line> lines(const sketch::Sketch& s) {
    std::vector<sketch::Line> out;
    for (const auto& [id, e] : s.entities)
        if (const auto* line = std::get_if<sketch::Line>(&e.geo)) out.push_back(*line);
    return out;
}

// How many line ends lie within `tol` of `at`.
int line_ends_at(const sketch::Sketch& s, Vec2 at, double tol) {
    int n = 0;
    for (const sketch::Line& line : lines(s))
        for (Vec2 p : {line.start, line.end}) n += norm(p - at) <= tol;
    return n;
}

// The line ends that a coincidence ties to the sketch's origin.
int ends_held_on_origin(const sketch::Sketch& s) {
    int n = 0;
    for (const auto& [id, c] : s.constraints)
        if (const auto* co = std::get_if<sketch::Coincident>(&c))
            n += (co->a.entity == s.origin) != (co->b.entity == s.origin);
    return n;
}

std::optional<sketch::Circle> only_circle(const sketch::Sketch& s) {
    for (const auto& [id, e] : s.entities)
        if (const auto* circle = std::get_if<sketch::Circle>(&e.geo)) return *circle;
    return std::nullopt;
}

TEST_F(SketchProgram, DrawDragExitSaveReopen) {
    const fs::path fixture = dir / "plate.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Plate"), fixture));
    START_PROGRAM(qa, dir, fixture);
    // A small window draws fast enough under software rendering that the two clicks of a double
    // click stay well inside the multi-click delay, even on a busy machine.
    ok(qa, "resize", {{"width", 800}, {"height", 600}});

    // Top in the tree, then Sketch: Sketch1 opens on it.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Top"}});
    const Json state = ok(qa, "state");
    ASSERT_EQ(state["data"]["selection"]["items"], Json::array({"ReferencePlane { plane: XY }"})) << state.dump(2);
    const Json entered = ok(qa, "command", {{"name", "Sketch"}});
    ASSERT_EQ(entered["mode"], "SketchEdit") << entered.dump(2);
    // The view turns to look straight down onto Top.
    EXPECT_EQ(entered["camera"]["projection"], "Orthographic");
    EXPECT_NEAR(entered["camera"]["pitch"].get<double>(), std::numbers::pi / 2, 1e-9);
    // Every answer carries the count of document changes: each shape and the drag are one each.
    const std::uint64_t edits = entered["edit_counter"].get<std::uint64_t>();
    const auto edits_since = [&](const Json& answer) { return answer["edit_counter"].get<std::uint64_t>() - edits; };

    // A corner rectangle from the origin to (40, 25).
    ok(qa, "command", {{"name", "Rect"}});
    const Json at_origin = pick(qa, 0, 0);
    const Json at_corner = pick(qa, 40, 25);
    EXPECT_EQ(edits_since(at_corner), 1u);
    Document part = saved_part(qa);
    const SketchNode* node = sketch_named(part, "Sketch1");
    ASSERT_TRUE(node) << "no Sketch1 among " << part.sketches.size() << " sketches";
    EXPECT_TRUE(node->plane == PlaneRef(plane_ref::Reference{RefPlane::XY})) << file_text(node->plane);
    // The origin point and four lines; four corners, two horizontal and two vertical sides, and
    // the first corner held on the origin.
    EXPECT_EQ(entity_kinds(node->sketch), (std::map<std::string, int>{{"Line", 4}, {"Point", 1}}));
    EXPECT_EQ(relation_kinds(node->sketch),
              (std::map<std::string, int>{{"Coincident", 5}, {"Horizontal", 2}, {"Vertical", 2}}));
    EXPECT_EQ(ends_held_on_origin(node->sketch), 1);
    // The snapped corner is exactly on the origin; the free one within a pixel or so of the aim.
    EXPECT_EQ(line_ends_at(node->sketch, {0, 0}, 1e-9), 2);
    EXPECT_EQ(line_ends_at(node->sketch, {40, 25}, 0.5), 2) << "the click lands where it aimed";

    // A circle about (75, 10) through (85, 10), and a polyline of two segments ended by a double
    // click on its last point.
    ok(qa, "command", {{"name", "Circle"}});
    pick(qa, 75, 10);
    EXPECT_EQ(edits_since(pick(qa, 85, 10)), 2u);
    ok(qa, "command", {{"name", "Polyline"}});
    pick(qa, -70, -20);
    pick(qa, -40, -20);
    EXPECT_EQ(edits_since(pick(qa, -40, -45, 2)), 3u);
    // The chain has ended: another click starts nothing.
    EXPECT_EQ(edits_since(pick(qa, -10, -45)), 3u);
    part = saved_part(qa);
    node = sketch_named(part, "Sketch1");
    ASSERT_TRUE(node);
    const sketch::Sketch drawn = node->sketch;
    EXPECT_EQ(entity_kinds(drawn), (std::map<std::string, int>{{"Circle", 1}, {"Line", 6}, {"Point", 1}}));
    EXPECT_EQ(line_ends_at(drawn, {-40, -20}, 0.5), 2) << "the polyline's middle point joins its segments";
    EXPECT_EQ(line_ends_at(drawn, {-40, -45}, 0.5), 1) << "the double click ended the chain";
    EXPECT_EQ(line_ends_at(drawn, {-10, -45}, 0.5), 0);
    const std::optional<sketch::Circle> circle = only_circle(drawn);
    ASSERT_TRUE(circle);
    EXPECT_NEAR(circle->center[0], 75, 0.5);
    EXPECT_NEAR(circle->center[1], 10, 0.5);
    EXPECT_NEAR(circle->radius, 10, 0.5);

    // The Select tool drags the far corner; the rectangle re-solves square to the axes with its
    // first corner still on the origin.
    ok(qa, "command", {{"name", "Select"}});
    const Json drag = ok(qa, "drag_viewport", {{"x", 40.0}, {"y", 25.0}, {"z", 0.0}, {"dx", 30.0}, {"dy", -20.0}});
    EXPECT_EQ(edits_since(drag), 4u) << "the drag is one change, whatever the frames in between";
    // Looking down onto Top, screen right is +x and screen up +y; the two clicks give the scale.
    const double mm_per_point = 40.0 / (at_corner["data"]["x"].get<double>() - at_origin["data"]["x"].get<double>());
    const Vec2 dropped{40 + 30 * mm_per_point, 25 + 20 * mm_per_point};
    part = saved_part(qa);
    node = sketch_named(part, "Sketch1");
    ASSERT_TRUE(node);
    const sketch::Sketch dragged = node->sketch;
    EXPECT_EQ(line_ends_at(dragged, {0, 0}, 1e-6), 2) << "the corner stays on the origin";
    EXPECT_EQ(line_ends_at(dragged, {40, 25}, 0.5), 0) << "the far corner moved";
    EXPECT_EQ(line_ends_at(dragged, dropped, 0.5), 2) << "the corner follows the pointer to where the drag let go";
    int square = 0;
    for (const sketch::Line& l : lines(dragged))
        square += std::abs(l.start[0] - l.end[0]) < 1e-6 || std::abs(l.start[1] - l.end[1]) < 1e-6;
    EXPECT_EQ(square, 6) << "every line still horizontal or vertical";
    EXPECT_TRUE(dragged.constraints == drawn.constraints)
        << "a drag adds and removes no relation: " << file_text(dragged.constraints);
    EXPECT_TRUE(only_circle(dragged) == circle) << "what the rectangle does not touch stays put";

    // The whole drag is one undo step: one Undo puts every corner back, Redo moves it again.
    ok(qa, "command", {{"name", "Undo"}});
    part = saved_part(qa);
    node = sketch_named(part, "Sketch1");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->sketch.entities == drawn.entities) << file_text(node->sketch.entities);
    ok(qa, "command", {{"name", "Redo"}});
    part = saved_part(qa);
    node = sketch_named(part, "Sketch1");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->sketch.entities == dragged.entities) << file_text(node->sketch.entities);

    // Exit Sketch, save, and open the file again. Opening the open tab's own file would only
    // switch to that tab, so the tab moves to a copy first and the file is read into a tab of its
    // own; saved from there, it holds Sketch1 on Top unchanged.
    EXPECT_EQ(ok(qa, "command", {{"name", "Exit Sketch"}})["mode"], "Part");
    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "save_as", {{"path", (qa.dir() / "copy.cadpart").string()}});
    const Json opened = ok(qa, "open", {{"path", saved}, {"discard", true}});
    EXPECT_EQ(opened["file_path"], saved);
    EXPECT_EQ(opened["dirty"], false);
    EXPECT_EQ(opened["edit_counter"], 0) << "a tab freshly read from the file: " << opened.dump(2);
    part = saved_part(qa);
    node = sketch_named(part, "Sketch1");
    ASSERT_TRUE(node);
    EXPECT_EQ(part.sketches.size(), 1u);
    EXPECT_TRUE(node->plane == PlaneRef(plane_ref::Reference{RefPlane::XY})) << file_text(node->plane);
    EXPECT_TRUE(node->sketch.entities == dragged.entities) << file_text(node->sketch.entities);
    EXPECT_TRUE(node->sketch.constraints == dragged.constraints) << file_text(node->sketch.constraints);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

// Coincidences that join two of the sketch's lines end to end.
int line_joints(const sketch::Sketch& s) {
    const auto is_line = [&](const SketchEntityId& id) {
        const auto found = s.entities.find(id);
        return found != s.entities.end() && std::holds_alternative<sketch::Line>(found->second.geo);
    };
    int n = 0;
    for (const auto& [id, c] : s.constraints)
        if (const auto* co = std::get_if<sketch::Coincident>(&c)) n += is_line(co->a.entity) && is_line(co->b.entity);
    return n;
}

// A new part shows none of its standard planes, yet Sketch with nothing selected offers all three
// while it waits: a click where Top lies opens Sketch1 on it, and Top stays hidden. There a
// polyline double-clicked back on its start closes on the first of the two clicks, into the way
// out and back joined at both ends; one double-clicked elsewhere stays open with every segment.
TEST_F(SketchProgram, NewSketchOnAHiddenPlaneAndPolylinesClosedOrLeftOpen) {
    const fs::path fixture = dir / "plate.cadpart";
    const Document fresh = new_part_document("Plate");
    ASSERT_FALSE(fresh.standard_plane_visibility.xy || fresh.standard_plane_visibility.yz ||
                 fresh.standard_plane_visibility.xz);
    ASSERT_TRUE(save_part_file(fresh, fixture));
    START_PROGRAM(qa, dir, fixture);
    // Wide enough that the last clicks stay clear of the Finish Sketch bar at the view's top right.
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    ok(qa, "standard_view", {{"name", "top"}});

    const Json waiting = ok(qa, "command", {{"name", "Sketch"}});
    ASSERT_EQ(waiting["mode"], "Part") << waiting.dump(2);
    EXPECT_EQ(test::status_of(waiting), "Sketch: select a plane or planar face to sketch on");
    const Json entered = pick(qa, 30, 20);
    ASSERT_EQ(entered["mode"], "SketchEdit") << entered.dump(2);
    EXPECT_EQ(test::status_of(entered), "Sketch on Top");

    ok(qa, "command", {{"name", "Polyline"}});
    pick(qa, -60, -20);
    pick(qa, -20, -20);
    pick(qa, -60, -20, 2);
    pick(qa, 20, 30);
    pick(qa, 50, 30);
    pick(qa, 50, 60);
    pick(qa, 70, 80, 2);

    const Document part = saved_part(qa);
    EXPECT_FALSE(part.standard_plane_visibility.xy) << "the pick does not show the plane for good";
    const SketchNode* node = sketch_named(part, "Sketch1");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->plane == PlaneRef(plane_ref::Reference{RefPlane::XY})) << file_text(node->plane);
    EXPECT_EQ(lines(node->sketch).size(), 5u) << file_text(node->sketch.entities);
    EXPECT_EQ(line_ends_at(node->sketch, {-60, -20}, 0.5), 2) << "the closed pair meets at its start";
    EXPECT_EQ(line_ends_at(node->sketch, {-20, -20}, 0.5), 2);
    EXPECT_EQ(line_ends_at(node->sketch, {20, 30}, 0.5), 1) << "the open polyline's start stays free";
    EXPECT_EQ(line_ends_at(node->sketch, {70, 80}, 0.5), 1) << "the double click ended it";
    EXPECT_EQ(line_joints(node->sketch), 4) << "two for the closed pair, one per turn of the open one";
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
