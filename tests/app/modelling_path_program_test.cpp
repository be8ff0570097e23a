// The whole modelling path end to end: the real program in test mode, driven only through the
// test mode's input and file verbs, from an empty part to a saved, closed and reopened bracket,
// in runs that meet at the plain block and at the bracket:
// - New Part, the Top plane, Sketch, a corner rectangle from the origin sized by Smart Dimension
//   to 100 x 50 (its width typed against a global), Extruded Boss 10 deep: 50,000 mm³; saved,
//   the file keeps the global and the width's equation;
// - on that block, opened from a file: the extrusion's depth handle dragged to 20 in the view,
//   then 10 typed into its value box, each undone and redone as one step;
// - on that block, opened from a file beside an empty part: a 5 mm fillet on one top edge and an
//   M6 clearance hole through from the Hole Wizard, each volume checked against its closed form;
// - on the bracket they make, written by the libraries and opened the same way: a second
//   configuration in which the Design Table narrows the width; Save As into a folder of
//   its own, the tab closed, the file opened again: the features, the configurations and the
//   volume are those that were saved, and a rebuild of the file on the real kernel outside the
//   program gives the same volume.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/document_json.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ModellingPathProgram = test::ProgramTest;
using test::active_session;
using test::file_text;
using test::rebuilt_volume;

constexpr double kWidth = 100, kHeight = 50, kDepth = 10;
constexpr double kNarrowWidth = 80;
constexpr double kFilletRadius = 5;
// An M6 clearance hole with the Normal fit is 6.6 mm across.
constexpr double kM6Radius = 3.3;
constexpr char kConfiguration[] = "Narrow";
constexpr char kGlobal[] = "Width";

// A fillet of radius r along a straight right-angled edge of length l takes away the corner's
// square less its quarter disc. The fillet face is an exact cylinder, so the kernel's volume
// integral matches this to far better than the 0.01 mm³ the checks allow.
double fillet_removes(double r, double l) { return (1 - std::numbers::pi / 4) * r * r * l; }
double through_hole_removes(double r, double depth) { return std::numbers::pi * r * r * depth; }

// The bracket's volume for a width: the block, its filleted front top edge (which runs the whole
// width) and the hole through its depth.
double bracket_volume(double width) {
    return width * kHeight * kDepth - fillet_removes(kFilletRadius, width) - through_hole_removes(kM6Radius, kDepth);
}

Json pick(QaRun& qa, double x, double y, double z = 0.0, int clicks = 1) {
    Json args{{"x", x}, {"y", y}, {"z", z}};
    if (clicks != 1) args["clicks"] = clicks;
    return ok(qa, "pick_world", std::move(args));
}

Json click(QaRun& qa, const std::string& role, const std::string& name) {
    return ok(qa, "click", {{"role", role}, {"name", name}});
}

// Types into the sketch dimension's value box and applies it.
Json type_dimension(QaRun& qa, const std::string& text) {
    ok(qa, "set_value", {{"name", "Dimension value"}, {"value", text}});
    return click(qa, "Button", "Apply");
}

// The block's depth from its volume, while it is still a plain box.
double block_depth(const Json& state) { return volume(state) / (kWidth * kHeight); }

// ---- steps that wait for the in-view handles ----------------------------------------------------

// Where a world point lands on screen, as the program projects it.
std::pair<double, double> screen_of(QaRun& qa, const Vec3& p) {
    Json answer = ok(qa, "hover_world", {{"x", p[0]}, {"y", p[1]}, {"z", p[2]}});
    return {answer["data"]["x"].get<double>(), answer["data"]["y"].get<double>()};
}

// Longer than the double-click interval: a press after it does not pair with the click before.
void pause_past_double_click() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

// A double click on a world point, after the pause, so that the click before it (a tree row)
// does not pair with the first of the two.
void double_click_at(QaRun& qa, const Vec3& p) {
    pause_past_double_click();
    pick(qa, p[0], p[1], p[2], 2);
}

// With Extrude1 selected its depth arrow runs from the profile's centroid on the Top plane,
// (50, 25, 0), along +Z through the block, labelled "Depth 10.000 mm". Dragged along itself by
// ten times the screen step of one millimetre it makes the depth 20, as one undo step; a double
// click on it opens the value box ("depth", Apply), where 10 puts the block back. The new part
// has no file yet, so the depth is read from the volume of the box.
void drag_depth_handle_then_type_it(QaRun& qa) {
    click(qa, "TreeItem", "Extrude1");
    ok(qa, "settle", {{"timeout_ms", 20000}});
    click(qa, "Button", "Depth 10.000 mm");
    // The drag's press right after that click would make a double click, which opens the value
    // box.
    pause_past_double_click();
    const Vec3 centroid{kWidth / 2, kHeight / 2, 0};
    const auto [base_x, base_y] = screen_of(qa, centroid);
    const auto [step_x, step_y] = screen_of(qa, centroid + Vec3{0, 0, 1});
    ok(qa, "drag_viewport",
       {{"x", centroid[0]},
        {"y", centroid[1]},
        {"z", kDepth / 2},
        {"dx", kDepth * (step_x - base_x)},
        {"dy", kDepth * (step_y - base_y)}});
    Json state = settled_state(qa);
    // The pointer lands on a whole pixel: a fraction of a millimetre either way.
    const double dragged = block_depth(state);
    EXPECT_NEAR(dragged, 2 * kDepth, 0.5) << state.dump(2);

    click(qa, "TreeItem", "Extrude1");
    ok(qa, "settle", {{"timeout_ms", 20000}});
    double_click_at(qa, centroid + Vec3{0, 0, dragged / 2});
    ok(qa, "set_value", {{"name", "depth"}, {"value", "10"}});
    click(qa, "Button", "Apply");
    state = settled_state(qa);
    EXPECT_NEAR(block_depth(state), kDepth, 1e-6) << state.dump(2);

    // Undo takes back the typed value, then the drag, each as one step.
    ok(qa, "command", {{"name", "Undo"}});
    EXPECT_NEAR(block_depth(settled_state(qa)), dragged, 1e-6);
    ok(qa, "command", {{"name", "Undo"}});
    EXPECT_NEAR(block_depth(settled_state(qa)), kDepth, 1e-6);
    ok(qa, "command", {{"name", "Redo"}});
    ok(qa, "command", {{"name", "Redo"}});
    EXPECT_NEAR(block_depth(settled_state(qa)), kDepth, 1e-6);
}

// ---- steps that wait for the Equations and Design Table windows ---------------------------------

// Tools > Equations…: the global the width dimension is typed against, added from the "Add
// global:" row. The saved file shows it at the end.
void add_width_global(QaRun& qa) {
    click(qa, "MenuItem", "Tools");
    click(qa, "MenuItem", "Equations\u2026");
    ok(qa, "set_value", {{"name", "New global name"}, {"value", kGlobal}});
    ok(qa, "set_value", {{"name", "New global expression"}, {"value", "100"}});
    click(qa, "Button", "Add");
    click(qa, "Button", "Close");
}

// Tools > Design Table…: Width as a column writes its base value into the configuration, which
// changes nothing yet; its cell then narrows the block (a value set on the cell from outside is
// a whole entry, as Enter is). The configuration is the active one, so the part rebuilds
// narrower; switching to Default and back shows both widths.
void narrow_width_in_configuration(QaRun& qa) {
    click(qa, "MenuItem", "Tools");
    click(qa, "MenuItem", "Design Table\u2026");
    click(qa, "ComboBox", "Add column:");
    click(qa, "ListBoxOption", kGlobal);
    click(qa, "Button", "Add");
    Json state = settled_state(qa);
    EXPECT_NEAR(volume(state), bracket_volume(kWidth), 1e-2) << state.dump(2);

    ok(qa, "set_value", {{"name", std::string(kGlobal) + " in " + kConfiguration}, {"value", "80"}});
    click(qa, "Button", "Close");
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), bracket_volume(kNarrowWidth), 1e-2) << state.dump(2);

    click(qa, "ComboBox", "Configuration");
    click(qa, "ListBoxOption", "Default");
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), bracket_volume(kWidth), 1e-2) << state.dump(2);
    click(qa, "ComboBox", "Configuration");
    click(qa, "ListBoxOption", kConfiguration);
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), bracket_volume(kNarrowWidth), 1e-2) << state.dump(2);
}

// ---- the block as the first run leaves it ------------------------------------------------------

// The block the sketch steps make, saved: a rectangle from the origin on the Top plane, its top
// side's length driven by the global and its right side 50, extruded 10 as "Extrude1".
Document block_part() {
    Document part = new_part_document("Bracket");
    part.globals[kGlobal] = "100";
    sketch::Sketch s = sketch::new_sketch();
    const auto lines = sketch::add_corner_rectangle(s, {0, 0}, {kWidth, kHeight});
    using sketch::PointRoleKind;
    (void)sketch::add_constraint(
        s, sketch::Coincident{{s.origin, PointRoleKind::Position}, {lines[0], PointRoleKind::Start}});
    const ConstraintId width = sketch::add_constraint(
        s, sketch::Distance{{lines[2], PointRoleKind::Start}, {lines[2], PointRoleKind::End}, kWidth});
    (void)sketch::add_constraint(
        s, sketch::Distance{{lines[1], PointRoleKind::Start}, {lines[1], PointRoleKind::End}, kHeight});
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    part.dimension_equations[sketch][width] = kGlobal;
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = kDepth;
    insert_feature_node(part, "Extrude1", std::move(boss));
    return part;
}

fs::path save(const Document& part, const fs::path& path) {
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

fs::path save_block(const fs::path& path) { return save(block_part(), path); }

// The bracket the fillet and hole steps make on that block, saved: the front top edge (along x at
// y = 0) filleted at 5, and one hole 6.6 mm across (an M6 clearance hole, Normal fit) through all
// from (30, 30) on the top face.
fs::path save_bracket(const fs::path& path) {
    Document part = block_part();
    const FeatureId extrude = part.features.front().id;
    Fillet fillet;
    fillet.edges = {
        GeometryRef{.owning_feature = extrude,
                    .kind = TopoKind::Edge,
                    .hint = TopoHint{.point = {kWidth / 2, 0, kDepth}, .direction = {}, .measure = kWidth}}};
    fillet.radius = kFilletRadius;
    insert_feature_node(part, "Fillet1", fillet);
    sketch::Sketch centre = sketch::new_sketch();
    centre.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{{30, 30}}});
    const SketchId points = SketchId::new_id();
    part.sketches.emplace(
        points, SketchNode{.name = "Sketch2",
                           .sketch = std::move(centre),
                           .plane = plane_ref::Offset{.base = Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}),
                                                      .distance = kDepth},
                           .visible = false});
    insert_feature_node(part, "Hole1", Hole{.sketch = points, .kind = hole_kind::Through{.diameter = 2 * kM6Radius}});
    return save(part, path);
}

// ---- the path ------------------------------------------------------------------------------------

TEST_F(ModellingPathProgram, SketchAndExtrudeANewPartAndSaveIt) {
    // The program starts on a saved empty part; New Part opens the part modelled here beside it.
    const fs::path start = dir / "start.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Start"), start));
    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    ok(qa, "command", {{"name", "New Part"}});
    Json sessions = ok(qa, "sessions");
    ASSERT_EQ(sessions["data"]["session_count"], 2) << sessions.dump(2);
    const Json* made = active_session(sessions);
    ASSERT_TRUE(made) << sessions.dump(2);
    EXPECT_TRUE((*made)["path"].is_null()) << "a new part has no file yet";
    EXPECT_EQ((*made)["feature_count"], 0);

    add_width_global(qa);

    // Top, Sketch: the view looks straight down onto the sketch plane.
    click(qa, "TreeItem", "Top");
    ASSERT_EQ(ok(qa, "command", {{"name", "Sketch"}})["mode"], "SketchEdit");

    // A corner rectangle from the origin to about (80, 40), sized by its top side and its right
    // side; the clicks keep away from the middles of the sides, where the relation badges sit.
    ok(qa, "command", {{"name", "Rect"}});
    pick(qa, 0, 0);
    pick(qa, 80, 40);
    ok(qa, "command", {{"name", "Smart Dimension"}});
    pick(qa, 20, 40);
    pick(qa, 20, 52);
    // Typed against the global, so that a configuration can change it.
    type_dimension(qa, std::string("=") + kGlobal);
    pick(qa, 100, 12);
    pick(qa, 112, 12);
    EXPECT_EQ(status_of(type_dimension(qa, "50")), "Dimension updated; the sketch is fully defined");
    ASSERT_EQ(ok(qa, "command", {{"name", "Exit Sketch"}})["mode"], "Part");

    // Extruded Boss from Sketch1, 10 deep.
    click(qa, "TreeItem", "Sketch1");
    ok(qa, "command", {{"name", "Extrude"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "10"}});
    click(qa, "Button", "Accept feature");
    Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"Extrude1"}) << state.dump(2);
    ASSERT_NEAR(volume(state), kWidth * kHeight * kDepth, 1e-3) << state.dump(2);

    // Saved, the block keeps the width global and the width's equation typed against it.
    fs::create_directory(dir / "saved");
    const fs::path saved = dir / "saved" / "block.cadpart";
    ok(qa, "save_as", {{"path", saved.string()}});
    auto written = load_part_file(saved);
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(written->globals, (std::map<std::string, std::string>{{kGlobal, "100"}}));
    EXPECT_EQ(written->dimension_equations.size(), 1u) << "the width dimension follows the global";
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(ModellingPathProgram, TheDepthHandleDraggedAndTypedOnTheBlock) {
    const fs::path block = save_block(dir / "block.cadpart");
    START_PROGRAM(qa, dir, block);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), kWidth * kHeight * kDepth, 1e-3) << state.dump(2);

    // The rest is modelled on the isometric view of the whole block.
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});

    drag_depth_handle_then_type_it(qa);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(ModellingPathProgram, FilletAndHoleWizardOnTheBlock) {
    // The program starts on a saved empty part; the block opens beside it.
    const fs::path start = dir / "start.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Start"), start));
    const fs::path block = save_block(dir / "block.cadpart");
    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json sessions = ok(qa, "open", {{"path", block.string()}});
    ASSERT_EQ(sessions["data"]["session_count"], 2) << sessions.dump(2);
    Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"Extrude1"}) << state.dump(2);
    ASSERT_NEAR(volume(state), kWidth * kHeight * kDepth, 1e-3) << state.dump(2);

    // The rest is modelled on the isometric view of the whole block.
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});

    // The front top edge (along x at y = 0), filleted at 5.
    pick(qa, 30, 0, kDepth);
    ok(qa, "command", {{"name", "Fillet"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "5"}});
    click(qa, "Button", "Accept feature");
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Fillet1"})) << state.dump(2);
    const double filleted = kWidth * kHeight * kDepth - fillet_removes(kFilletRadius, kWidth);
    EXPECT_NEAR(volume(state), filleted, 1e-2) << state.dump(2);

    // Hole Wizard on the top face: one centre at (30, 30), clear of the fillet and of anything a
    // narrower width cuts away; M6 with the Normal fit, through all.
    pick(qa, 70, 35, kDepth);
    ok(qa, "command", {{"name", "Hole Wizard"}});
    pick(qa, 30, 30, kDepth);
    click(qa, "Button", "Finish Positions");
    click(qa, "ListBoxOption", "Hole Wizard: Type page");
    click(qa, "ComboBox", "Hole size");
    click(qa, "ListBoxOption", "M6");
    click(qa, "Button", "Accept feature");
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 3u) << state.dump(2);
    EXPECT_NEAR(volume(state), bracket_volume(kWidth), 1e-2) << state.dump(2);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(ModellingPathProgram, ConfigurationSaveAsCloseReopenOfTheBracket) {
    // The program starts on a saved empty part; the bracket opens beside it.
    const fs::path start = dir / "start.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Start"), start));
    const fs::path bracket_file = save_bracket(dir / "bracket.cadpart");
    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json sessions = ok(qa, "open", {{"path", bracket_file.string()}});
    ASSERT_EQ(sessions["data"]["session_count"], 2) << sessions.dump(2);
    Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 3u) << state.dump(2);
    ASSERT_NEAR(volume(state), bracket_volume(kWidth), 1e-2) << state.dump(2);

    // A second configuration from the Configurations tab of the left panel; made, it is the
    // active one.
    click(qa, "Tab", "Configurations");
    click(qa, "Button", "+ New configuration");
    ok(qa, "set_value", {{"name", "New configuration name"}, {"value", kConfiguration}});
    click(qa, "Button", "Create");

    narrow_width_in_configuration(qa);
    const double expected = bracket_volume(kNarrowWidth);

    // Save As into a folder of its own: the tab takes the new file.
    state = settled_state(qa);
    const double shown = volume(state);
    EXPECT_NEAR(shown, expected, 1e-2) << state.dump(2);
    const std::vector<std::string> features = feature_names(state);
    fs::create_directory(dir / "saved");
    const fs::path saved = dir / "saved" / "bracket.cadpart";
    ok(qa, "save_as", {{"path", saved.string()}});
    sessions = ok(qa, "sessions");
    const Json* bracket = active_session(sessions);
    ASSERT_TRUE(bracket) << sessions.dump(2);
    ASSERT_TRUE((*bracket)["path"].is_string()) << sessions.dump(2);
    EXPECT_TRUE(fs::equivalent(fs::path((*bracket)["path"].get<std::string>()), saved)) << sessions.dump(2);
    EXPECT_EQ((*bracket)["dirty"], false) << sessions.dump(2);
    auto written = load_part_file(saved);
    ASSERT_TRUE(written) << written.error().to_string();
    // The file holds the configuration made above, active, and the width global
    // in the base and narrowed in the configuration.
    ASSERT_EQ(written->configurations.size(), 1u) << file_text(written->configurations);
    ASSERT_TRUE(written->configurations.contains(kConfiguration)) << file_text(written->configurations);
    EXPECT_EQ(written->active_config, std::optional<std::string>(kConfiguration));
    EXPECT_EQ(written->globals, (std::map<std::string, std::string>{{kGlobal, "100"}}));
    EXPECT_EQ(written->configurations.at(kConfiguration).global_overrides,
              (std::map<std::string, std::string>{{kGlobal, "80"}}));
    EXPECT_EQ(written->dimension_equations.size(), 1u) << "the width dimension follows the global";

    // Closed: nothing unsaved holds it, and the starting part is what is left.
    Json closed = ok(qa, "close_session", Json::object());
    EXPECT_EQ(closed["data"]["closed"], true) << closed.dump(2);
    EXPECT_EQ(closed["data"]["dirty"], false) << closed.dump(2);
    EXPECT_EQ(closed["data"]["session_count"], 1) << closed.dump(2);

    // Opened again from the file.
    const Json opened = ok(qa, "open", {{"path", saved.string()}});
    const Json* reopened = active_session(opened);
    ASSERT_TRUE(reopened) << opened.dump(2);
    EXPECT_EQ((*reopened)["dirty"], false) << opened.dump(2);
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), features) << state.dump(2);
    EXPECT_NEAR(volume(state), shown, 1e-6 * shown) << state.dump(2);
    const Document back = saved_part(qa);
    EXPECT_TRUE(back.features == written->features) << file_text(back.features);
    EXPECT_TRUE(back.configurations == written->configurations) << file_text(back.configurations);
    EXPECT_EQ(back.active_config, written->active_config);
    EXPECT_EQ(back.globals, written->globals);
    EXPECT_NEAR(rebuilt_volume(qa), shown, 1e-6 * shown);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
