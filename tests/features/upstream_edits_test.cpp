// Upstream edits on real parts: an edited history rebuilt the way the program rebuilds after an
// edit (the features from the edited one on, on the state of the previous rebuild) gives the
// model a rebuild from scratch of the same history gives, and the hand figure; a sheet-metal
// part's bend records name their edges as a rebuild from scratch does, so its flat pattern
// develops after a thinner sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_set>

#include "../file_io/rebuilt_part.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_release.h"
#include "document/reference_takeover.h"
#include "part_harness.h"
#include "sheet_metal/flat_pattern_entry.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

using namespace test;

constexpr double kPi = std::numbers::pi;

// The first face of the feature's result whose normal points along `normal`.
GeometryRef face_along(const Rebuilt& rebuilt, GeometryKernel& kernel, const FeatureId& feature, const Vec3& normal) {
    const auto topology = kernel.topology(*rebuilt.state.outcomes.at(feature).body);
    return face_ref(feature, *topology, face_with_normal(*topology, normal));
}

// The straight edges of the feature's result parallel to z, as references.
std::vector<GeometryRef> vertical_edges(const Rebuilt& rebuilt, GeometryKernel& kernel, const FeatureId& feature) {
    return vertical_edge_refs(feature, *kernel.topology(*rebuilt.state.outcomes.at(feature).body));
}

struct Model {
    double volume = 0;
    std::size_t faces = 0;
    ShapeBounds bounds{};
};

Model model_of(PartHarness& h, const Rebuilt& rebuilt) {
    Model m;
    m.volume = total_volume(*h.kernel, rebuilt.state);
    for (const ShapeHandle& s : rebuilt.state.body_shapes) {
        m.faces += h.face_count(s);
        m.bounds = h.bounds(s);
    }
    return m;
}

// A plate w × d × t on the XY plane, four holes Ø `diameter` at `inset` from its sides cut
// through all from a sketch on its top face, R5 rounds on its four vertical edges.
struct HoledPlate {
    PartHarness h;
    FeatureId extrude, cut, fillet;
    double w, d, diameter;

    HoledPlate(double w_, double d_, double t, double diameter_, double inset, bool hole_feature)
        : w(w_), d(d_), diameter(diameter_) {
        extrude = h.add("Extrude1", ExtrudeBoss{.sketch = h.rect_sketch(xy_plane(), {0, 0}, {w, d}), .distance = t});
        Rebuilt first = rebuild(h.doc, *h.kernel);
        const PlaneRef top = plane_ref::Face{face_along(first, *h.kernel, extrude, {0, 0, 1})};
        sketch::Sketch s = new_sketch_for_plane(h.doc, top);
        const std::vector<Vec2> centres{{inset, inset}, {w - inset, inset}, {inset, d - inset}, {w - inset, d - inset}};
        for (const Vec2& c : centres) {
            s.entities.emplace(SketchEntityId::new_id(), hole_feature
                                                             ? sketch::Entity{.geo = sketch::Point{c}}
                                                             : sketch::Entity{.geo = sketch::Circle{c, diameter / 2}});
        }
        const SketchId sketch = h.sketch_on(top, std::move(s));
        if (hole_feature) {
            cut = h.add("Hole1", Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = diameter}});
        } else {
            cut = h.add("Cut-Extrude1", ExtrudeCut{.sketch = sketch, .end = extrude_end::ThroughAll{}});
        }
        release_rebuild_state(*h.kernel, first.state);
        Rebuilt second = rebuild(h.doc, *h.kernel);
        fillet = h.add("Fillet1", Fillet{.edges = vertical_edges(second, *h.kernel, cut), .radius = 5});
        release_rebuild_state(*h.kernel, second.state);
    }

    double per_mm() const { return w * d - 4 * kPi * diameter * diameter / 4 - 4 * (25 - kPi * 25 / 4); }
};

void set_distance(Document& doc, const FeatureId& id, double distance) {
    for (FeatureNode& node : doc.features)
        if (node.id == id) std::get<ExtrudeBoss>(node.def).distance = distance;
}

struct PlateCase {
    double w, d, t0, diameter, inset;
    std::vector<double> thicknesses;
};

class ThickerPlate : public ::testing::TestWithParam<std::tuple<PlateCase, bool>> {};

TEST_P(ThickerPlate, KeepsItsHolesAndRounds) {
    const auto& [c, hole_feature] = GetParam();
    HoledPlate plate(c.w, c.d, c.t0, c.diameter, c.inset, hole_feature);
    PartHarness& h = plate.h;
    Rebuilt edited = rebuild(h.doc, *h.kernel);
    ASSERT_TRUE(edited.report.errors.empty());
    EXPECT_NEAR(total_volume(*h.kernel, edited.state), plate.per_mm() * c.t0, 1e-3);
    const Document as_built = h.doc;
    for (const double t : c.thicknesses) {
        SCOPED_TRACE(t);
        set_distance(h.doc, plate.extrude, t);
        invalidate_features_from(h.doc, plate.extrude);
        edited.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), edited.state);
        EXPECT_TRUE(edited.report.errors.empty());
        const Model incremental = model_of(h, edited);
        EXPECT_NEAR(incremental.volume, plate.per_mm() * t, 1e-3 * t);

        Rebuilt scratch = rebuild(h.doc, *h.kernel);
        EXPECT_TRUE(scratch.report.errors.empty());
        const Model fresh = model_of(h, scratch);
        EXPECT_NEAR(fresh.volume, plate.per_mm() * t, 1e-3 * t);
        EXPECT_EQ(incremental.faces, fresh.faces);
        EXPECT_NEAR(fresh.bounds.max[2], t, 0.01);
        EXPECT_NEAR(incremental.bounds.max[2], t, 0.01);
        release_rebuild_state(*h.kernel, scratch.state);
    }
    // Every edit undone at once: the part as first built, its hints as they were then, rebuilt on
    // the results of the thickest plate.
    h.doc = as_built;
    invalidate_features_from(h.doc, plate.extrude);
    edited.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), edited.state);
    EXPECT_TRUE(edited.report.errors.empty());
    EXPECT_NEAR(total_volume(*h.kernel, edited.state), plate.per_mm() * c.t0, 1e-3);
    release_rebuild_state(*h.kernel, edited.state);
}

INSTANTIATE_TEST_SUITE_P(Plates, ThickerPlate,
                         ::testing::Combine(::testing::Values(PlateCase{100, 60, 10, 8, 10, {12.5, 20, 50, 100, 1000}},
                                                              PlateCase{120, 72, 10, 12, 12, {30, 40, 60, 80}}),
                                            ::testing::Bool()));

// ---- the differential table ------------------------------------------------------------------

// A part of the table: its harness and the features and sketches its edits name.
struct TablePart {
    PartHarness h;
    std::map<std::string, FeatureId> features;
    std::map<std::string, SketchId> sketches;
    const FeatureOutcomes* last_outcomes = nullptr;  // of the rebuild before the edit
    FeatureId at(const std::string& name) const { return features.at(name); }
};

Rebuilt rebuilt_clean(TablePart& p) {
    Rebuilt out = rebuild(p.h.doc, *p.h.kernel);
    EXPECT_TRUE(out.report.errors.empty());
    return out;
}

FeatureNode& node_of(TablePart& p, const std::string& name) { return *find_feature(p.h.doc, p.at(name)); }

// The face of the feature's result facing `normal` whose centroid is highest along it.
GeometryRef outermost_face(const Rebuilt& rebuilt, GeometryKernel& kernel, const FeatureId& feature,
                           const Vec3& normal) {
    const auto topology = kernel.topology(*rebuilt.state.outcomes.at(feature).body);
    std::optional<std::uint32_t> best;
    for (std::uint32_t i = 0; i < topology->faces.size(); ++i) {
        const FaceInfo& f = topology->faces[i];
        if (f.surface != SurfaceKind::Plane || dot(f.normal, normal) < 0.999999) continue;
        if (!best || dot(f.centroid, normal) > dot(topology->faces[*best].centroid, normal)) best = i;
    }
    EXPECT_TRUE(best.has_value());
    return face_ref(feature, *topology, best.value_or(0));
}

GeometryRef edge_at(const Rebuilt& rebuilt, GeometryKernel& kernel, const FeatureId& feature, const Vec3& midpoint) {
    const auto topology = kernel.topology(*rebuilt.state.outcomes.at(feature).body);
    const std::uint32_t edge =
        first_index(topology->edges, [&](const EdgeInfo& e) { return norm(e.midpoint - midpoint) < 1e-6; });
    return edge_ref(feature, *topology, edge);
}

SketchId points_on(TablePart& p, const PlaneRef& plane, const std::vector<Vec2>& points) {
    sketch::Sketch s = new_sketch_for_plane(p.h.doc, plane);
    for (const Vec2& at : points)
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{at}});
    return p.h.sketch_on(plane, std::move(s));
}

SketchId rect_on(TablePart& p, const PlaneRef& plane, Vec2 a, Vec2 b) {
    sketch::Sketch s = new_sketch_for_plane(p.h.doc, plane);
    sketch::add_corner_rectangle(s, a, b);
    return p.h.sketch_on(plane, std::move(s));
}

// The sketch's corner rectangle, drawn from `a0` to `b0`, dragged to run from `a` to `b`: every
// line end keeps its entity and moves with the corner it is on.
void redraw_rect(TablePart& p, const std::string& sketch, Vec2 a, Vec2 b) {
    SketchNode& node = p.h.doc.sketches.at(p.sketches.at(sketch));
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& [id, entity] : node.sketch.entities) {
        if (const auto* line = std::get_if<sketch::Line>(&entity.geo)) {
            for (const Vec2& q : {line->start, line->end}) {
                x0 = std::min(x0, q[0]), y0 = std::min(y0, q[1]), x1 = std::max(x1, q[0]), y1 = std::max(y1, q[1]);
            }
        }
    }
    const auto moved = [&](const Vec2& q) {
        return Vec2{std::abs(q[0] - x0) < 1e-9 ? a[0] : b[0], std::abs(q[1] - y0) < 1e-9 ? a[1] : b[1]};
    };
    for (auto& [id, entity] : node.sketch.entities) {
        if (auto* line = std::get_if<sketch::Line>(&entity.geo)) {
            line->start = moved(line->start);
            line->end = moved(line->end);
        }
    }
    invalidate_features_using_sketch(p.h.doc, p.sketches.at(sketch));
}

// Moves the sketch's point at `from` to `to`.
void move_point(TablePart& p, const std::string& sketch, Vec2 from, Vec2 to) {
    SketchNode& node = p.h.doc.sketches.at(p.sketches.at(sketch));
    bool moved = false;
    for (auto& [id, entity] : node.sketch.entities) {
        if (auto* point = std::get_if<sketch::Point>(&entity.geo); point && norm(point->pos - from) < 1e-9) {
            point->pos = to;
            moved = true;
        } else if (auto* circle = std::get_if<sketch::Circle>(&entity.geo);
                   circle && norm(circle->center - from) < 1e-9) {
            circle->center = to;
            moved = true;
        }
    }
    EXPECT_TRUE(moved);
    invalidate_features_using_sketch(p.h.doc, p.sketches.at(sketch));
}

void set_extrude_distance(TablePart& p, const std::string& feature, double distance) {
    std::visit(
        [&](auto& k) {
            if constexpr (requires { k.distance; }) k.distance = distance;
        },
        static_cast<FeatureDefVariant&>(node_of(p, feature).def));
    invalidate_features_from(p.h.doc, p.at(feature));
}

void set_hole_diameter(TablePart& p, const std::string& feature, double diameter) {
    std::get<Hole>(node_of(p, feature).def).kind = hole_kind::Through{.diameter = diameter};
    invalidate_features_from(p.h.doc, p.at(feature));
}

void suppress(TablePart& p, const std::string& feature) {
    node_of(p, feature).suppressed = true;
    invalidate_features_from(p.h.doc, p.at(feature));
}

constexpr double kRoundLoss = 25 - kPi * 25 / 4;  // an R5 round's section taken off a square corner

// The plate of the first finding, 10 thick: Ø8 holes 10 from its sides.
void build_plate(TablePart& p) {
    HoledPlate plate(100, 60, 10, 8, 10, false);
    p.h.doc = std::move(plate.h.doc);
    p.features = {{"Extrude1", plate.extrude}, {"Cut-Extrude1", plate.cut}, {"Fillet1", plate.fillet}};
    const auto& cut = std::get<ExtrudeCut>(find_feature(p.h.doc, plate.cut)->def);
    p.sketches = {{"Holes", cut.sketch}};
}

double plate_volume(double t, double diameter = 8, int holes = 4, int rounds = 4) {
    return (6000 - holes * kPi * diameter * diameter / 4 - rounds * kRoundLoss) * t;
}

// A part built a feature at a time, rebuilt after each so that the next can be sketched on a
// face of it; the last rebuild is released when the build is done.
struct StepwiseBuild {
    TablePart& p;
    Rebuilt built;
    explicit StepwiseBuild(TablePart& part) : p(part), built(rebuilt_clean(part)) {}
    ~StepwiseBuild() { release_rebuild_state(*p.h.kernel, built.state); }
    StepwiseBuild(const StepwiseBuild&) = delete;
    StepwiseBuild& operator=(const StepwiseBuild&) = delete;
    PlaneRef top_of(const std::string& feature) {
        return PlaneRef(plane_ref::Face{outermost_face(built, *p.h.kernel, p.at(feature), {0, 0, 1})});
    }
    void again() {
        release_rebuild_state(*p.h.kernel, built.state);
        built = rebuilt_clean(p);
    }
};

// Extrude1 100 x 60 x 20; Hole1 two Ø12 and Hole2 two Ø6 on its top face; Fillet1 R5 on the
// vertical edge at (100, 60); Cut1 a 20 x 20 x 5 pocket sketched on the top face.
void build_bracket(TablePart& p) {
    PartHarness& h = p.h;
    p.features["Extrude1"] =
        h.add("Extrude1", ExtrudeBoss{.sketch = h.rect_sketch(xy_plane(), {0, 0}, {100, 60}), .distance = 20});
    StepwiseBuild b(p);
    p.sketches["Hole1"] = points_on(p, b.top_of("Extrude1"), {{20, 20}, {80, 20}});
    p.features["Hole1"] =
        h.add("Hole1", Hole{.sketch = p.sketches["Hole1"], .kind = hole_kind::Through{.diameter = 12}});
    b.again();
    p.sketches["Hole2"] = points_on(p, b.top_of("Hole1"), {{20, 45}, {80, 45}});
    p.features["Hole2"] =
        h.add("Hole2", Hole{.sketch = p.sketches["Hole2"], .kind = hole_kind::Through{.diameter = 6}});
    b.again();
    p.features["Fillet1"] =
        h.add("Fillet1", Fillet{.edges = {edge_at(b.built, *h.kernel, p.at("Hole2"), {100, 60, 10})}, .radius = 5});
    b.again();
    p.sketches["Cut1"] = rect_on(p, b.top_of("Fillet1"), {40, 30}, {60, 50});
    p.features["Cut1"] = h.add("Cut1", ExtrudeCut{.sketch = p.sketches["Cut1"], .distance = 5, .reverse = true});
}

double bracket_volume(double t, double d1 = 12, double d2 = 6, bool hole2 = true, bool round = true) {
    return 6000 * t - 2 * kPi * d1 * d1 / 4 * t - (hole2 ? 2 * kPi * d2 * d2 / 4 * t : 0) -
           (round ? kRoundLoss * t : 0) - 2000;
}

// A 150 x 100 x 5 plate perforated by one Hole of 21 x 14 Ø3 holes at a 7 pitch (300 faces),
// Hole2 one Ø2 hole between four of them, Cut1 a 4 x 2 pocket beside it on the top face. An
// edit of Hole2 cuts the large body Hole1 left a second time.
void build_perforated(TablePart& p) {
    PartHarness& h = p.h;
    p.features["Extrude1"] =
        h.add("Extrude1", ExtrudeBoss{.sketch = h.rect_sketch(xy_plane(), {0, 0}, {150, 100}), .distance = 5});
    StepwiseBuild b(p);
    std::vector<Vec2> grid;
    for (int i = 0; i < 21; ++i) {
        for (int j = 0; j < 14; ++j) grid.push_back({4.0 + 7 * i, 4.0 + 7 * j});
    }
    p.sketches["Hole1"] = points_on(p, b.top_of("Extrude1"), grid);
    p.features["Hole1"] =
        h.add("Hole1", Hole{.sketch = p.sketches["Hole1"], .kind = hole_kind::Through{.diameter = 3}});
    b.again();
    p.sketches["Hole2"] = points_on(p, b.top_of("Hole1"), {{7.5, 7.5}});
    p.features["Hole2"] =
        h.add("Hole2", Hole{.sketch = p.sketches["Hole2"], .kind = hole_kind::Through{.diameter = 2}});
    b.again();
    p.sketches["Cut1"] = rect_on(p, b.top_of("Hole2"), {12.5, 6.5}, {16.5, 8.5});
    p.features["Cut1"] = h.add("Cut1", ExtrudeCut{.sketch = p.sketches["Cut1"], .distance = 2, .reverse = true});
}

double perforated_volume(double d2 = 2, bool pocket = true) {
    return (15000 - 294 * kPi * 9 / 4 - kPi * d2 * d2 / 4) * 5 - (pocket ? 8 * 2 : 0);
}

// A tube revolved from the rectangle r 10..30, z 0..20 of the XZ plane about z, and a Ø6 hole
// through all on its top face at r = 20.
void build_revolve(TablePart& p) {
    PartHarness& h = p.h;
    p.sketches["Profile"] = h.rect_sketch(plane_ref::Reference{RefPlane::XZ}, {10, 0}, {30, 20});
    p.features["Revolve1"] = h.add("Revolve1", Revolve{.sketch = p.sketches["Profile"],
                                                       .axis_origin = {0, 0},
                                                       .axis_dir = {0, 1},
                                                       .angle = 2 * kPi,
                                                       .merge_result = true});
    Rebuilt built = rebuilt_clean(p);
    const PlaneRef top = plane_ref::Face{outermost_face(built, *h.kernel, p.at("Revolve1"), {0, 0, 1})};
    p.sketches["Hole1"] = points_on(p, top, {{20, 0}});
    p.features["Hole1"] =
        h.add("Hole1", Hole{.sketch = p.sketches["Hole1"], .kind = hole_kind::Through{.diameter = 6}});
    release_rebuild_state(*h.kernel, built.state);
}

double revolve_volume(double height, double outer = 30, double hole = 6) {
    return kPi * (outer * outer - 100) * height - kPi * hole * hole / 4 * height;
}

// A block 60 x 40 x 30 shelled to 2 mm walls with its top face removed.
void build_shell(TablePart& p) {
    PartHarness& h = p.h;
    p.sketches["Block"] = h.rect_sketch(xy_plane(), {0, 0}, {60, 40});
    p.features["Extrude1"] = h.add("Extrude1", ExtrudeBoss{.sketch = p.sketches["Block"], .distance = 30});
    Rebuilt built = rebuilt_clean(p);
    p.features["Shell1"] = h.add(
        "Shell1", Shell{.faces = {outermost_face(built, *h.kernel, p.at("Extrude1"), {0, 0, 1})}, .thickness = 2});
    release_rebuild_state(*h.kernel, built.state);
}

double shell_volume(double height, double wall = 2, double w = 60) {
    return w * 40 * height - (w - 2 * wall) * (40 - 2 * wall) * (height - wall);
}

// The plus-shaped sheet of thickness 2 with three Edge Flanges 10 long.
void build_sheet(TablePart& p) {
    const FlangedPlate plate = add_flanged_plate(p.h.doc, 3, 0);
    p.features["Base-Flange1"] = plate.base;
    for (std::size_t k = 0; k < plate.flanges.size(); ++k)
        p.features["Edge-Flange" + std::to_string(k + 1)] = plate.flanges[k];
}

void set_sheet_thickness(TablePart& p, double thickness) {
    p.h.doc.sheet_params->thickness_mm = thickness;
    invalidate_all_features(p.h.doc);
}

// A block 100 x 50 x 10, a 4 x 4 x 2 pocket sketched on its top face at (8, 8) and a row of
// three of it 20 apart.
void build_pattern(TablePart& p) {
    PartHarness& h = p.h;
    p.features["Extrude1"] =
        h.add("Extrude1", ExtrudeBoss{.sketch = h.rect_sketch(xy_plane(), {0, 0}, {100, 50}), .distance = 10});
    Rebuilt built = rebuilt_clean(p);
    const PlaneRef top = plane_ref::Face{outermost_face(built, *h.kernel, p.at("Extrude1"), {0, 0, 1})};
    p.sketches["Pocket"] = rect_on(p, top, {8, 8}, {12, 12});
    p.features["Pocket"] = h.add("Pocket", ExtrudeCut{.sketch = p.sketches["Pocket"], .distance = 2, .reverse = true});
    p.features["LPattern1"] =
        h.add("LPattern1", LinearPattern{.feature = p.at("Pocket"), .direction = {1, 0, 0}, .count = 3, .spacing = 20});
    release_rebuild_state(*h.kernel, built.state);
}

struct EditCase {
    std::string part;
    std::string edit;
    std::function<void(TablePart&)> build;
    std::function<void(TablePart&)> apply;
    std::optional<double> volume;  // the hand figure, where it is easy to figure
    // Features that read a face or edge of a suppressed feature, or build on one that fails for it.
    std::vector<std::string> failing{};
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.part << ": " << c.edit; }

std::vector<EditCase> edit_cases() {
    return {
        {"plate", "thicker", build_plate, [](TablePart& p) { set_extrude_distance(p, "Extrude1", 50); },
         plate_volume(50)},
        {"plate", "thinner", build_plate, [](TablePart& p) { set_extrude_distance(p, "Extrude1", 5); },
         plate_volume(5)},
        {"plate", "larger hole", build_plate,
         [](TablePart& p) {
             for (auto& [id, entity] : p.h.doc.sketches.at(p.sketches.at("Holes")).sketch.entities)
                 if (auto* circle = std::get_if<sketch::Circle>(&entity.geo)) circle->radius = 5;
             invalidate_features_using_sketch(p.h.doc, p.sketches.at("Holes"));
         },
         plate_volume(10, 10)},
        {"plate", "hole moved", build_plate,
         [](TablePart& p) {
             move_point(p, "Holes", {10, 10}, {25, 20});
         },
         plate_volume(10)},
        {"plate", "rounds suppressed", build_plate, [](TablePart& p) { suppress(p, "Fillet1"); },
         plate_volume(10, 8, 4, 0)},
        // The rounds' edges were picked on the cut's result, which only passed them on.
        {"plate", "holes suppressed", build_plate, [](TablePart& p) { suppress(p, "Cut-Extrude1"); },
         plate_volume(10, 8, 0, 4)},

        {"bracket", "thicker", build_bracket, [](TablePart& p) { set_extrude_distance(p, "Extrude1", 30); },
         bracket_volume(30)},
        {"bracket", "thinner", build_bracket, [](TablePart& p) { set_extrude_distance(p, "Extrude1", 10); },
         bracket_volume(10)},
        {"bracket", "larger hole", build_bracket, [](TablePart& p) { set_hole_diameter(p, "Hole1", 14); },
         bracket_volume(20, 14)},
        {"bracket", "smaller hole", build_bracket, [](TablePart& p) { set_hole_diameter(p, "Hole2", 4); },
         bracket_volume(20, 12, 4)},
        {"bracket", "hole point moved", build_bracket,
         [](TablePart& p) {
             move_point(p, "Hole1", {20, 20}, {25, 15});
         },
         bracket_volume(20)},
        {"bracket", "pocket moved", build_bracket,
         [](TablePart& p) {
             redraw_rect(p, "Cut1", {30, 25}, {50, 45});
         },
         bracket_volume(20)},
        // The pocket's sketch lies on the top face, which the round only trimmed at a corner.
        {"bracket", "Fillet1 suppressed", build_bracket, [](TablePart& p) { suppress(p, "Fillet1"); },
         bracket_volume(20, 12, 6, true, false)},
        // The round's edge was picked on Hole2's result, which only passed it on.
        {"bracket", "Hole2 suppressed", build_bracket, [](TablePart& p) { suppress(p, "Hole2"); },
         bracket_volume(20, 12, 6, false)},

        {"perforated", "wider last hole", build_perforated, [](TablePart& p) { set_hole_diameter(p, "Hole2", 3); },
         perforated_volume(3)},
        {"perforated", "narrower last hole", build_perforated, [](TablePart& p) { set_hole_diameter(p, "Hole2", 1.5); },
         perforated_volume(1.5)},

        {"revolve", "taller profile", build_revolve,
         [](TablePart& p) {
             redraw_rect(p, "Profile", {10, 0}, {30, 40});
         },
         revolve_volume(40)},
        {"revolve", "wider profile", build_revolve,
         [](TablePart& p) {
             redraw_rect(p, "Profile", {10, 0}, {35, 20});
         },
         revolve_volume(20, 35)},
        {"revolve", "larger hole", build_revolve, [](TablePart& p) { set_hole_diameter(p, "Hole1", 10); },
         revolve_volume(20, 30, 10)},
        {"revolve", "hole suppressed", build_revolve, [](TablePart& p) { suppress(p, "Hole1"); },
         revolve_volume(20, 30, 0)},

        {"shell", "thicker", build_shell, [](TablePart& p) { set_extrude_distance(p, "Extrude1", 50); },
         shell_volume(50)},
        {"shell", "thinner", build_shell, [](TablePart& p) { set_extrude_distance(p, "Extrude1", 12); },
         shell_volume(12)},
        {"shell", "wider", build_shell,
         [](TablePart& p) {
             redraw_rect(p, "Block", {0, 0}, {90, 40});
         },
         shell_volume(30, 2, 90)},
        {"shell", "thicker walls", build_shell,
         [](TablePart& p) {
             std::get<Shell>(node_of(p, "Shell1").def).thickness = 3;
             invalidate_features_from(p.h.doc, p.at("Shell1"));
         },
         shell_volume(30, 3)},
        {"shell", "shell suppressed", build_shell, [](TablePart& p) { suppress(p, "Shell1"); }, 60.0 * 40 * 30},

        {"sheet", "thicker sheet", build_sheet, [](TablePart& p) { set_sheet_thickness(p, 3); }, std::nullopt},
        {"sheet", "thinner sheet", build_sheet, [](TablePart& p) { set_sheet_thickness(p, 1); }, std::nullopt},
        {"sheet", "longer flange", build_sheet,
         [](TablePart& p) {
             std::get<EdgeFlange>(node_of(p, "Edge-Flange1").def).length_mm = 25;
             invalidate_features_from(p.h.doc, p.at("Edge-Flange1"));
         },
         std::nullopt},
        {"sheet", "flange suppressed", build_sheet, [](TablePart& p) { suppress(p, "Edge-Flange2"); }, std::nullopt},

        {"pattern", "thicker", build_pattern, [](TablePart& p) { set_extrude_distance(p, "Extrude1", 25); },
         100.0 * 50 * 25 - 3 * 32},
        {"pattern", "larger pocket", build_pattern,
         [](TablePart& p) {
             redraw_rect(p, "Pocket", {8, 8}, {14, 14});
         },
         50000.0 - 3 * 72},
        {"pattern", "deeper pocket", build_pattern, [](TablePart& p) { set_extrude_distance(p, "Pocket", 5); },
         50000.0 - 3 * 80},
        {"pattern", "pattern suppressed", build_pattern, [](TablePart& p) { suppress(p, "LPattern1"); }, 50000.0 - 32},
    };
}

std::string case_name(const ::testing::TestParamInfo<EditCase>& info) {
    std::string name = info.param.part + "_" + info.param.edit;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

class UpstreamEdit : public ::testing::TestWithParam<EditCase> {};

// The edit rebuilt on the results of the part as it was equals the edited history rebuilt from
// nothing, every feature that is not suppressed builds, and the volume is the hand figure.
TEST_P(UpstreamEdit, RebuildsAsFromScratch) {
    const EditCase& c = GetParam();
    TablePart p;
    c.build(p);
    Rebuilt live = rebuilt_clean(p);
    p.last_outcomes = &live.state.outcomes;
    c.apply(p);
    live.report = rebuild_part(p.h.doc, *p.h.kernel, feature_evaluator(), live.state);
    std::vector<std::string> failed;
    for (const FeatureError& e : live.report.errors) {
        const FeatureNode* node = find_feature(p.h.doc, e.feature);
        ASSERT_NE(node, nullptr);
        failed.push_back(node->name);
    }
    EXPECT_EQ(failed, c.failing);
    for (const FeatureNode& node : p.h.doc.features) {
        if (node.suppressed || std::ranges::find(c.failing, node.name) != c.failing.end()) continue;
        EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(node.status)) << node.name;
    }
    const Model edited = model_of(p.h, live);

    Document copy = p.h.doc;
    Rebuilt scratch = rebuild(copy, *p.h.kernel);
    EXPECT_EQ(scratch.report.errors.size(), c.failing.size());
    const Model fresh = model_of(p.h, scratch);
    EXPECT_NEAR(edited.volume, fresh.volume, 1e-6 * fresh.volume);
    EXPECT_EQ(edited.faces, fresh.faces);
    // The kernel's box is conservative: a shape it has meshed may come out padded by a little.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(edited.bounds.min[axis], fresh.bounds.min[axis], 1e-2);
        EXPECT_NEAR(edited.bounds.max[axis], fresh.bounds.max[axis], 1e-2);
    }
    if (c.volume) {
        EXPECT_NEAR(edited.volume, *c.volume, 1e-6 * *c.volume);
    }
    // The bend records name their edges where they are now, so the flat pattern finds them.
    ASSERT_EQ(p.h.doc.bends.size(), copy.bends.size());
    for (std::size_t i = 0; i < copy.bends.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(p.h.doc.bends[i].edge_ref.hint.point[axis], copy.bends[i].edge_ref.hint.point[axis], 1e-9)
                << "bend " << i;
    }
    if (!copy.bends.empty()) {
        const auto live_flat = flat_pattern(p.h.doc);
        ASSERT_TRUE(flat_pattern(copy).has_value());
        EXPECT_TRUE(live_flat.has_value()) << live_flat.error().text();
    }
    release_rebuild_state(*p.h.kernel, scratch.state);
    release_rebuild_state(*p.h.kernel, live.state);
}

INSTANTIATE_TEST_SUITE_P(Parts, UpstreamEdit, ::testing::ValuesIn(edit_cases()), case_name);

// Deleting a middle feature as the program does: the references to what the deleted feature
// left alone are handed to the features before it first, so only what it made itself dangles.
std::vector<EditCase> deletion_cases() {
    const auto remove = [](std::string name) {
        return [name](TablePart& p) {
            const std::unordered_set<FeatureId> deleted{p.at(name)};
            apply_reference_takeovers(p.h.doc, reference_takeovers(p.h.doc, *p.last_outcomes, deleted));
            delete_feature(p.h.doc, p.at(name));
        };
    };
    return {
        {"plate", "Fillet1 deleted", build_plate, remove("Fillet1"), plate_volume(10, 8, 4, 0)},
        {"bracket", "Hole2 deleted", build_bracket, remove("Hole2"), bracket_volume(20, 12, 6, false)},
        {"bracket", "Hole1 deleted", build_bracket, remove("Hole1"), bracket_volume(20, 12, 6) + 2 * kPi * 36 * 20},
        {"pattern", "LPattern1 deleted", build_pattern, remove("LPattern1"), 50000.0 - 32},
    };
}

INSTANTIATE_TEST_SUITE_P(Deletions, UpstreamEdit, ::testing::ValuesIn(deletion_cases()), case_name);

}  // namespace
}  // namespace cad
