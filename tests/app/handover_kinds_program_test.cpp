// A feature that an upstream edit makes fail hands its body on, kind by kind, end to end: the real
// program in test mode on saved parts whose references are picked on the part as it builds
// (each element's middle, as a pick records it), driven through the feature pages and the tree's
// menu, and read back from the state reports. Each part has a round on an edge and a hole on a
// face after the feature that fails, both of which the same edit moves:
// - a plate whose end face is drafted 80° about its bottom, made taller than the draft can lean;
// - a plate with a hole near its end, made shorter than the hole's place (a chamfer on the
//   hole's rim after the rest);
// - an open box shelled 3 thick, made shallower than its walls;
// - a plate with a ring revolved about the line where its end face meets the front plane, made
//   longer so that the line runs through the ring's profile (a round on the ring's rim after the
//   rest);
// - a sheet with an edge flange measured to its outer sharp, made thicker than the bend takes;
// - a plate with an R6 round on its top front edge, made thinner than the round.
// Failed, the feature fails with its own text, a feature on what it made fails naming it, and the
// part is the part without it, by hand and made anew in a tab of its own; suppressed instead, the
// same part with no error; saved and opened again, the same, the feature unsuppressed fails again,
// builds where it stood at the size it was made for, and fails the same when suppressed there and
// brought back after the edit, and that file opened anew; deleted there, the part without it.
// On a shelled box, a round on the inside edge of the rim, which the shell made, fails with the
// shell at a shallower depth and is on the rim again once the shell builds; a round on the outside
// edge, the box's own top edge, stays on that edge throughout.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/reference_resolve.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/plane_sketches.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using HandoverKindsProgram = test::ProgramTest;

constexpr double kPi = std::numbers::pi;
// What a round of radius r takes off a straight right-angled edge of length l: r²(1 - π/4) l.
constexpr double round_off(double r, double l) { return r * r * (1 - kPi / 4) * l; }
constexpr double disc(double radius) { return kPi * radius * radius; }

// The part as it builds here on the real kernel, for references picked on it as the window
// records a pick: the element of the feature's result nearest the point picked, by its own hint.
class Picker {
public:
    explicit Picker(const Document& part) : part_(part), kernel_(new_occt_kernel()) {}

    GeometryRef edge(const FeatureId& owner, Vec3 at) {
        const TopologyDescription& topology = built(owner);
        std::uint32_t best = 0;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
            const double d = norm(topology.edges[i].midpoint - at);
            if (d < nearest) {
                nearest = d;
                best = i;
            }
        }
        EXPECT_LT(nearest, 1e-3) << "no edge has its middle at the pick";
        return picked(owner, topology, TopoKind::Edge, best);
    }

    // The circular edge of that centre and radius.
    GeometryRef circle(const FeatureId& owner, Vec3 centre, double radius) {
        const TopologyDescription& topology = built(owner);
        std::optional<std::uint32_t> found;
        for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
            const auto& c = topology.edges[i].circle;
            if (c && norm(c->center - centre) < 1e-6 && std::abs(c->radius - radius) < 1e-6) found = i;
        }
        EXPECT_TRUE(found) << "no circle there";
        return picked(owner, topology, TopoKind::Edge, found.value_or(0));
    }

    // The planar face with that outward normal through the point, of several the nearest.
    GeometryRef face(const FeatureId& owner, Vec3 at, Vec3 normal) {
        const TopologyDescription& topology = built(owner);
        std::optional<std::uint32_t> best;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::uint32_t i = 0; i < topology.faces.size(); ++i) {
            const FaceInfo& f = topology.faces[i];
            if (f.surface != SurfaceKind::Plane || dot(f.normal, normal) < 1 - 1e-9) continue;
            if (std::abs(dot(f.normal, at - f.centroid)) > 1e-6) continue;
            const double d = norm(f.centroid - at);
            if (d < nearest) {
                nearest = d;
                best = i;
            }
        }
        EXPECT_TRUE(best) << "no face lies at the pick";
        return picked(owner, topology, TopoKind::Face, best.value_or(0));
    }

private:
    const TopologyDescription& built(const FeatureId& owner) {
        copy_ = std::make_unique<Document>(part_);
        state_ = new_rebuild_state();
        rebuild_part_sequential(*copy_, *kernel_, feature_evaluator(), state_);
        const auto it = state_.outcomes.find(owner);
        EXPECT_TRUE(it != state_.outcomes.end() && it->second.topology) << "the owner did not build";
        if (it == state_.outcomes.end() || !it->second.topology) {
            static const TopologyDescription none;
            return none;
        }
        return *it->second.topology;
    }

    static GeometryRef picked(const FeatureId& owner, const TopologyDescription& topology, TopoKind kind,
                              std::uint32_t index) {
        const auto hint = topology_hint(topology, kind, index);
        EXPECT_TRUE(hint);
        return GeometryRef{.owning_feature = owner, .kind = kind, .hint = hint.value_or(TopoHint{})};
    }

    const Document& part_;
    std::shared_ptr<OcctKernel> kernel_;
    std::unique_ptr<Document> copy_;
    RebuildState state_ = new_rebuild_state();
};

// The rectangle (a)-(b) on the plane, extruded `distance` as "Extrude1".
FeatureId block(Document& part, RefPlane plane, Vec2 a, Vec2 b, double distance) {
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, a, b);
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(outline), plane_ref::Reference{plane}, false});
    return insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = sketch, .distance = distance});
}

// After `before`: an R2 round on the vertical edge whose middle is at `corner`, and a Ø10 hole
// through everything from the face through `centre` with that outward normal, picked on the
// round's result.
FeatureId round_and_hole(Document& part, const FeatureId& before, Vec3 corner, Vec3 centre, Vec3 normal, Vec2 at) {
    Picker pick(part);
    const FeatureId fillet =
        insert_feature_node(part, "Fillet1", Fillet{.edges = {pick.edge(before, corner)}, .radius = 2});
    Picker again(part);
    const SketchId hole = test::circle_on_plane(part, plane_ref::Face{again.face(fillet, centre, normal)}, at, 5);
    return insert_feature_node(part, "Cut1", ExtrudeCut{.sketch = hole, .end = extrude_end::ThroughAll{}});
}

// 100 x 60 about the origin and 10 thick: the end face at x = 50 drafted 80° about the bottom,
// which leans it 56.7 in over the 10 (a plate over 17.6 thick leaves the draft no room); the
// round on the back left vertical edge and the hole at (-30, 0) from the top.
Document drafted_plate(double thickness, bool with) {
    Document part = new_part_document("Plate");
    const FeatureId extrude = block(part, RefPlane::XY, {-50, -30}, {50, 30}, thickness);
    if (!with) {
        round_and_hole(part, extrude, {-50, 30, thickness / 2}, {-30, 0, thickness}, {0, 0, 1}, {-30, 0});
        return part;
    }
    Picker pick(part);
    const FeatureId draft = insert_feature_node(part, "Draft1",
                                                Draft{.faces = {pick.face(extrude, {50, 0, 5}, {1, 0, 0})},
                                                      .pull_direction = {0, 0, 1},
                                                      .angle = 80 * kPi / 180,
                                                      .neutral_plane_origin = {0, 0, 0},
                                                      .neutral_plane_normal = {0, 0, 1},
                                                      .neutral_plane = std::nullopt});
    round_and_hole(part, draft, {-50, 30, thickness / 2}, {-30, 0, thickness}, {0, 0, 1}, {-30, 0});
    return part;
}

// 100 long along x from the right plane, 60 x 10: a Ø6 hole through at x = 95; the round on the
// back right vertical edge and the hole at (30, 0) from the top.
Document holed_plate(double length, bool with) {
    Document part = new_part_document("Plate");
    const FeatureId extrude = block(part, RefPlane::YZ, {-30, 0}, {30, 10}, length);
    if (!with) {
        round_and_hole(part, extrude, {length, 30, 5}, {30, 0, 10}, {0, 0, 1}, {30, 0});
        return part;
    }
    Picker pick(part);
    const SketchId point =
        test::point_on_plane(part, plane_ref::Face{pick.face(extrude, {length / 2, 0, 10}, {0, 0, 1})}, {95, 0});
    const FeatureId hole =
        insert_feature_node(part, "Hole1", Hole{.sketch = point, .kind = hole_kind::Through{.diameter = 6}});
    const FeatureId cut = round_and_hole(part, hole, {length, 30, 5}, {30, 0, 10}, {0, 0, 1}, {30, 0});
    Picker last(part);
    insert_feature_node(part, "Chamfer1", Chamfer{.edges = {last.circle(cut, {95, 0, 10}, 3)}, .distance = 0.5});
    return part;
}

// A box 100 x 60 x 20 open at the top, its walls 3 thick; the round on the outside back right
// vertical edge and the hole at (30, 0) up through the floor.
Document shelled_box(double depth, bool with) {
    Document part = new_part_document("Box");
    const FeatureId extrude = block(part, RefPlane::XY, {-50, -30}, {50, 30}, depth);
    if (!with) {
        round_and_hole(part, extrude, {50, 30, depth / 2}, {30, 0, 0}, {0, 0, -1}, {30, 0});
        return part;
    }
    Picker pick(part);
    const FeatureId shell = insert_feature_node(
        part, "Shell1", Shell{.faces = {pick.face(extrude, {0, 0, depth}, {0, 0, 1})}, .thickness = 3});
    round_and_hole(part, shell, {50, 30, depth / 2}, {30, 0, 0}, {0, 0, -1}, {30, 0});
    return part;
}

// A plate 100 long along x from the right plane, 60 x 10, and a ring revolved a full turn about
// the line where its end face meets the front plane: the profile 10 to 20 out from that line,
// 10 high; the round on the back right vertical edge and the hole at (30, 0) from the top.
Document ringed_plate(double length, bool with) {
    Document part = new_part_document("Plate");
    const FeatureId extrude = block(part, RefPlane::YZ, {-30, 0}, {30, 10}, length);
    if (!with) {
        round_and_hole(part, extrude, {length, 30, 5}, {30, 0, 10}, {0, 0, 1}, {30, 0});
        return part;
    }
    Picker pick(part);
    const FeatureId axis =
        insert_feature_node(part, "Axis1",
                            ReferenceAxis{.source = axis_source::TwoPlanes{
                                              .first = plane_ref::Face{pick.face(extrude, {length, 0, 5}, {1, 0, 0})},
                                              .second = plane_ref::Reference{RefPlane::XZ}}});
    const SketchId profile =
        test::rectangle_on_plane(part, plane_ref::Reference{RefPlane::XZ}, {length + 10, 0}, {length + 20, 10});
    const FeatureId revolve = insert_feature_node(
        part, "Revolve1",
        Revolve{.sketch = profile, .axis_dir = {0, 1}, .angle = 2 * kPi, .direction = {}, .axis_ref = axis});
    const FeatureId cut = round_and_hole(part, revolve, {length, 30, 5}, {30, 0, 10}, {0, 0, 1}, {30, 0});
    Picker last(part);
    insert_feature_node(part, "Fillet2", Fillet{.edges = {last.circle(cut, {length, 0, 10}, 20)}, .radius = 1});
    return part;
}

// A sheet 100 x 50, 3 thick, bend radius 4: an edge flange on the top front edge 8 long to the
// outer sharp (a wall of 8 - 4 - 3 = 1; 6 thick, the bend alone takes 10), an edge flange on the
// top back edge of a 20 wall, and a Ø10 hole through at (30, 25) from the top; no reliefs.
Document flanged_sheet(double thickness, bool with) {
    Document part = new_part_document("Sheet");
    // The bend radius stays 4 as the thickness goes from 3 to 6 and back (it follows the thickness
    // only from the same value, and goes up to half of it only from under that); the reliefs
    // follow the thickness.
    part.sheet_params = test::sheet_params(thickness, 4, 0.44, Relief::Rect, thickness, thickness);
    FeatureId front = test::add_base_flange(part, {0, 0}, {100, 50});
    if (with) {
        Picker pick(part);
        front = insert_feature_node(part, "Edge-Flange1",
                                    EdgeFlange{.edge = pick.edge(front, {50, 0, thickness}),
                                               .length_mm = 8,
                                               .relief = FlangeRelief::None,
                                               .length_reference = FlangeLengthReference::OuterVirtualSharp});
    }
    Picker again(part);
    const FeatureId back = insert_feature_node(
        part, "Edge-Flange2",
        EdgeFlange{.edge = again.edge(front, {50, 50, thickness}), .length_mm = 20, .relief = FlangeRelief::None});
    Picker last(part);
    const SketchId hole =
        test::circle_on_plane(part, plane_ref::Face{last.face(back, {30, 25, thickness}, {0, 0, 1})}, {30, 25}, 5);
    insert_feature_node(part, "Cut1", ExtrudeCut{.sketch = hole, .end = extrude_end::ThroughAll{}});
    return part;
}

// 100 x 60 x 10 with an R6 round on its top front edge; an R2 round on the back right vertical
// edge and the hole at (30, 0) from the top.
Document rounded_plate(double thickness, bool with) {
    Document part = new_part_document("Plate");
    FeatureId round = block(part, RefPlane::XY, {-50, -30}, {50, 30}, thickness);
    if (with) {
        Picker pick(part);
        round =
            insert_feature_node(part, "Fillet1", Fillet{.edges = {pick.edge(round, {0, -30, thickness})}, .radius = 6});
    }
    Picker again(part);
    const FeatureId fillet = insert_feature_node(
        part, "Fillet2", Fillet{.edges = {again.edge(round, {50, 30, thickness / 2})}, .radius = 2});
    Picker last(part);
    const SketchId hole =
        test::circle_on_plane(part, plane_ref::Face{last.face(fillet, {30, 0, thickness}, {0, 0, 1})}, {30, 0}, 5);
    insert_feature_node(part, "Cut1", ExtrudeCut{.sketch = hole, .end = extrude_end::ThroughAll{}});
    return part;
}

// Each feature's name with its state as the tree shows it: "ok", "suppressed" or the error text.
using Rows = std::vector<std::pair<std::string, std::string>>;

// The rows with the one feature's shown as `shown`, every other "ok" but the reader's, shown as
// `read`.
Rows rows_with(const Rows& all, const std::string& feature, const std::string& shown, const char* reader = nullptr,
               const std::string& read = {}) {
    Rows out = all;
    for (auto& [name, text] : out) text = name == feature ? shown : reader != nullptr && name == reader ? read : "ok";
    return out;
}

void tree_menu(test::QaRun& qa, const std::string& feature, const std::string& item) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", item}});
}

// A value typed on a feature's page and accepted.
void edit_value(test::QaRun& qa, const std::string& feature, const std::string& field, const std::string& value) {
    tree_menu(qa, feature, "Edit Feature");
    ok(qa, "set_value", {{"name", field}, {"value", value}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
}

struct Case {
    const char* label;
    // The part at a size, with or without the feature the edit fails.
    Document (*part)(double size, bool with);
    double size;
    // The upstream edit: the size typed into the field of the feature's page.
    const char* edited;
    const char* field;
    double edited_size;
    const char* failing;
    const char* failure;  // the failing feature's own text
    double hand;          // the part after the edit, without the failing feature; NaN where not worked out
    // A feature at the end that reads what the failing one made; none where there is none.
    const char* reader = nullptr;
    // The tree's menu items that suppress the failing feature and bring it back.
    const char* suppress = "Suppress";
    const char* unsuppress = "Unsuppress";

    // The text of the reader while the failing feature fails, or is suppressed.
    [[nodiscard]] std::string read(const char* why) const {
        return fmt::format("reference could not be resolved: referenced feature '{}' {}", failing, why);
    }
    [[nodiscard]] Rows failed(const Rows& all) const {
        return rows_with(all, failing, failure, reader, read("is in a rebuild error state"));
    }
    [[nodiscard]] Rows suppressed(const Rows& all) const {
        return rows_with(all, failing, "suppressed", reader, read("is suppressed"));
    }
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }
};

const Case kCases[] = {
    {"Draft", drafted_plate, 10, "Extrude1", "Distance", 20, "Draft1",
     "draft failed: the taper is infeasible at this angle for the selected faces. Draft1's Angle of 80\u00b0 is too "
     "large for the selected faces: enter a smaller Angle.",
     120000 - round_off(2, 20) - disc(5) * 20},
    {"Hole", holed_plate, 100, "Extrude1", "Distance", 80, "Hole1",
     "hole feature: the hole at (95 mm, 0 mm) does not intersect the target body; no material would be removed",
     48000 - round_off(2, 10) - disc(5) * 10, "Chamfer1"},
    {"Shell", shelled_box, 20, "Extrude1", "Distance", 2, "Shell1",
     "operation failed: shell thickness 3 is infeasible for this body (smallest bounding-box extent 2.000). Shell1's "
     "Wall thickness of 3 mm is too large for this body: enter a smaller Wall thickness.",
     12000 - round_off(2, 2) - disc(5) * 2},
    {"Revolve", ringed_plate, 100, "Extrude1", "Distance", 115, "Revolve1",
     "The axis of revolution crosses the profile; pick an axis on or outside the profile's edge",
     69000 - round_off(2, 10) - disc(5) * 10, "Fillet2"},
    {"EdgeFlange", flanged_sheet, 3, "Base-Flange1", "Thickness", 6, "Edge-Flange1",
     "Edge Flange: Flange length must be greater than 10.000 mm: measured from the outer virtual sharp, the bend alone "
     "takes that much",
     // The back flange: the strip of the bend's setback (R + T = 10) off the sheet, a quarter of
     // the ring between R and R + T, and the wall.
     30000 - 100 * 10 * 6 + kPi / 4 * (10 * 10 - 4 * 4) * 100 + 20 * 6 * 100 - disc(5) * 6, nullptr, "Unfold", "Fold"},
    {"Fillet", rounded_plate, 10, "Extrude1", "Distance", 5, "Fillet1",
     "operation failed: fillet failed: radius infeasible for the selected edges. Fillet1's Radius of 6 mm is too large "
     "for the selected edges: enter a smaller Radius.",
     30000 - round_off(2, 5) - disc(5) * 5},
};

std::string typed(double value) {
    std::string text = std::to_string(value);
    while (text.ends_with('0')) text.pop_back();
    if (text.ends_with('.')) text.pop_back();
    return text;
}

class HandoverKinds : public HandoverKindsProgram, public ::testing::WithParamInterface<Case> {};

TEST_P(HandoverKinds, TheFeatureAnEditFailsHandsItsBodyOnFailedSuppressedAndReopened) {
    const Case& c = GetParam();
    const auto saved = [&](const Document& part, const char* name) {
        auto written = save_part_file(part, dir / name);
        EXPECT_TRUE(written) << written.error().to_string();
        return dir / name;
    };
    const fs::path file = saved(c.part(c.size, true), "part.cadpart");
    const fs::path anew = saved(c.part(c.edited_size, false), "anew.cadpart");
    Rows all;
    std::string kept;
    double before = 0;
    double without = 0;
    {
        START_PROGRAM(qa, dir, file);
        ok(qa, "resize", {{"width", 1024}, {"height", 720}});
        Json state = settled_state(qa);
        all = test::feature_rows(state);
        EXPECT_EQ(all, rows_with(all, "", "")) << state.dump(2);
        before = volume(state);

        edit_value(qa, c.edited, c.field, typed(c.edited_size));
        state = settled_state(qa);
        const double failed = volume(state);
        EXPECT_EQ(test::feature_rows(state), c.failed(all)) << state.dump(2);
        EXPECT_NEAR(failed, c.hand, 1e-2);

        // The same part made anew without the feature, in a tab of its own.
        ok(qa, "open", {{"path", anew.string()}});
        const Json made = settled_state(qa);
        EXPECT_EQ(made["session_count"], 2);
        EXPECT_EQ(made["rebuild_errors"], 0) << made.dump(2);
        without = volume(made);
        EXPECT_NEAR(failed, without, 1e-2);
        ok(qa, "switch_session", {{"index", 0}});

        tree_menu(qa, c.failing, c.suppress);
        state = settled_state(qa);
        EXPECT_EQ(test::feature_rows(state), c.suppressed(all)) << state.dump(2);
        EXPECT_NEAR(volume(state), without, 1e-2);
        kept = ok(qa, "save")["file_path"];
        ok(qa, "quit", {{"discard", true}});
    }
    // Opened again: the same part; the feature brought back fails alone again, and at the size it
    // was made for it builds where it stood. Suppressed there and brought back after the edit, it
    // fails as before: the part does not depend on the order of the edits.
    test::TempDir next;
    START_PROGRAM(qa, next, kept);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), c.suppressed(all)) << state.dump(2);
    EXPECT_NEAR(volume(state), without, 1e-2);
    tree_menu(qa, c.failing, c.unsuppress);
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), c.failed(all)) << state.dump(2);
    EXPECT_NEAR(volume(state), without, 1e-2);

    edit_value(qa, c.edited, c.field, typed(c.size));
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), all) << state.dump(2);
    EXPECT_NEAR(volume(state), before, 1e-2);
    tree_menu(qa, c.failing, c.suppress);
    edit_value(qa, c.edited, c.field, typed(c.edited_size));
    tree_menu(qa, c.failing, c.unsuppress);
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), c.failed(all)) << state.dump(2);
    EXPECT_NEAR(volume(state), without, 1e-2);

    // That file, built first as it is, failing, in a tab of its own: the same again.
    const fs::path copy = dir / "copy.cadpart";
    fs::copy_file(ok(qa, "save")["file_path"].get<std::string>(), copy);
    ok(qa, "open", {{"path", copy.string()}});
    state = settled_state(qa);
    EXPECT_EQ(state["session_count"], 2);
    EXPECT_EQ(test::feature_rows(state), c.failed(all)) << state.dump(2);
    EXPECT_NEAR(volume(state), without, 1e-2);

    // Deleted there, the same part again; what stood on the element it made has lost it.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", c.failing}});
    ok(qa, "command", {{"name", "Delete"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
    state = settled_state(qa);
    Rows rest;
    for (const auto& [name, shown] : all) {
        if (name != c.failing)
            rest.emplace_back(name, c.reader != nullptr && name == c.reader
                                        ? "an edge reference no longer matches the model (topology changed)"
                                        : "ok");
    }
    EXPECT_EQ(test::feature_rows(state), rest) << state.dump(2);
    EXPECT_NEAR(volume(state), without, 1e-2);
    ok(qa, "quit", {{"discard", true}});
}

INSTANTIATE_TEST_SUITE_P(Kinds, HandoverKinds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

// A box 100 x 60 x `depth` open at the top, its walls 3 thick (94 x 54 inside): an R1 round on
// the inside edge of its rim at the front (an edge the shell made), an R1 round on the outside
// edge there (the box's top front edge, which the shell only took the top face from) and an R2
// round on the outside back right vertical edge.
Document rim_rounded_box(double depth) {
    Document part = new_part_document("Box");
    const FeatureId extrude = block(part, RefPlane::XY, {-50, -30}, {50, 30}, depth);
    Picker pick(part);
    const FeatureId shell = insert_feature_node(
        part, "Shell1", Shell{.faces = {pick.face(extrude, {0, 0, depth}, {0, 0, 1})}, .thickness = 3});
    Picker again(part);
    const FeatureId inside =
        insert_feature_node(part, "Fillet1", Fillet{.edges = {again.edge(shell, {0, -27, depth})}, .radius = 1});
    Picker then(part);
    const FeatureId outside =
        insert_feature_node(part, "Fillet2", Fillet{.edges = {then.edge(inside, {0, -30, depth})}, .radius = 1});
    Picker last(part);
    insert_feature_node(part, "Fillet3", Fillet{.edges = {last.edge(outside, {50, 30, depth / 2})}, .radius = 2});
    return part;
}

TEST_F(HandoverKindsProgram, ARoundOnTheRimFailsWithTheShellThatMadeTheRimAndFollowsItBack) {
    ASSERT_TRUE(save_part_file(rim_rounded_box(20), dir / "box.cadpart"));
    // The box less its hollow and its three rounds.
    const auto box = [](double depth) {
        return 100 * 60 * depth - 94 * 54 * (depth - 3) - round_off(1, 94) - round_off(1, 100) - round_off(2, depth);
    };
    // 2 deep and not shelled: a plate with the outside round on its top front edge.
    const double plate = 12000 - round_off(1, 100) - round_off(2, 2);  // 11,976.823
    const Rows built = {{"Extrude1", "ok"}, {"Shell1", "ok"}, {"Fillet1", "ok"}, {"Fillet2", "ok"}, {"Fillet3", "ok"}};
    std::string kept;
    {
        START_PROGRAM(qa, dir, dir / "box.cadpart");
        ok(qa, "resize", {{"width", 1024}, {"height", 720}});
        Json state = settled_state(qa);
        EXPECT_EQ(test::feature_rows(state), built) << state.dump(2);
        EXPECT_NEAR(volume(state), box(20), 1e-2);  // 33,649.199

        // Failed, the shell takes the inside round, which stood on its rim, and no other.
        edit_value(qa, "Extrude1", "Distance", "2");
        state = settled_state(qa);
        Rows rows = rows_with(built, "Shell1",
                              "operation failed: shell thickness 3 is infeasible for this body (smallest bounding-box "
                              "extent 2.000). Shell1's Wall thickness of 3 mm is too large for this body: enter a "
                              "smaller Wall thickness.");
        rows[2].second = "reference could not be resolved: referenced feature 'Shell1' is in a rebuild error state";
        EXPECT_EQ(test::feature_rows(state), rows) << state.dump(2);
        EXPECT_NEAR(volume(state), plate, 1e-2);

        // Built again 12 deep, the rim is there and the round on it.
        edit_value(qa, "Extrude1", "Distance", "12");
        state = settled_state(qa);
        EXPECT_EQ(test::feature_rows(state), built) << state.dump(2);
        EXPECT_NEAR(volume(state), box(12), 1e-2);  // 26,264.066

        // Suppressed at 2, the same, the round's text naming the suppression.
        edit_value(qa, "Extrude1", "Distance", "2");
        tree_menu(qa, "Shell1", "Suppress");
        state = settled_state(qa);
        rows = rows_with(built, "Shell1", "suppressed");
        rows[2].second = "reference could not be resolved: referenced feature 'Shell1' is suppressed";
        EXPECT_EQ(test::feature_rows(state), rows) << state.dump(2);
        EXPECT_NEAR(volume(state), plate, 1e-2);
        kept = ok(qa, "save")["file_path"];
        ok(qa, "quit", {{"discard", true}});
    }
    // Opened again and unsuppressed at 12: the box with all three rounds.
    test::TempDir next;
    START_PROGRAM(qa, next, kept);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    edit_value(qa, "Extrude1", "Distance", "12");
    tree_menu(qa, "Shell1", "Unsuppress");
    const Json state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), built) << state.dump(2);
    EXPECT_NEAR(volume(state), box(12), 1e-2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
