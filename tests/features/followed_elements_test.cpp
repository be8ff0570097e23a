// A reference keeps its own element through an upstream edit that shortens, splits or turns it,
// or fails with its feature's text when the element is gone; it never builds "ok" on another
// element. Each case is a real part edited the way the program rebuilds after an edit (on the
// state of the rebuild before), and after every step the edited model equals the same history
// rebuilt from scratch and the part saved and read back: volume, faces, every feature's state
// and message. The cases:
// - a round on a revolved shaft's shoulder circle when the revolve turns 270° instead of a full
//   turn (the circle is then a 270° arc of itself, and the other shoulder circle's arc as long
//   as the full circle was), and back; the same round as a Face Fillet of the cylinder and the shoulder;
// - a round on a plate's top edge that a pocket edited upstream shortens, or splits in two with
//   a slot's rims nearer the hint than either piece;
// - a moved face split by a slot, the slot's floor nearer than either half, whether the slot is
//   a later feature or the feature the face was picked on;
// - a chamfered edge moved by an edit that also cuts its pocket through: the pocket's history
//   still passes the plate's edge on;
// - a corner edge cut off in the sketch beside one edge left nearest: the round fails.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../file_io/rebuilt_part.h"
#include "document/history.h"
#include "document/rebuild_release.h"
#include "file_io/part_file.h"
#include "part_harness.h"
#include "sketch/builders.h"
#include "support/stepped_shaft.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace test;

constexpr double kPi = std::numbers::pi;

// The same along a straight edge of length `length`.
double round_on_line(double length, double r) { return r * r * (1 - kPi / 4) * length; }

// What a user can tell of a rebuilt part: its volume, its faces, every feature's state.
struct Model {
    double volume = 0;
    std::size_t faces = 0;
    std::map<std::string, std::string> states;  // "ok", "suppressed" or the error text
};

Model model_of(GeometryKernel& kernel, const Document& doc, const RebuildState& state) {
    Model m;
    m.volume = total_volume(kernel, state);
    for (const ShapeHandle& s : state.body_shapes) m.faces += kernel.topology(s)->faces.size();
    for (const FeatureNode& node : doc.features) {
        std::string text = "dirty";
        if (std::holds_alternative<feature_status::Ok>(node.status)) text = "ok";
        if (std::holds_alternative<feature_status::Suppressed>(node.status)) text = "suppressed";
        if (const auto* e = std::get_if<feature_status::Error>(&node.status)) text = e->message;
        m.states[node.name] = text;
    }
    return m;
}

void expect_same(const Model& a, const Model& b, const char* what) {
    EXPECT_NEAR(a.volume, b.volume, 1e-6 * b.volume) << what;
    EXPECT_EQ(a.faces, b.faces) << what;
    EXPECT_EQ(a.states, b.states) << what;
}

struct Part {
    PartHarness h;
    std::map<std::string, FeatureId> features;
    std::map<std::string, SketchId> sketches;
    RebuildState live = new_rebuild_state();

    FeatureId at(const std::string& name) const { return features.at(name); }
    FeatureNode& node(const std::string& name) { return *find_feature(h.doc, at(name)); }
    const TopologyDescription& topology(const std::string& name) { return *live.outcomes.at(at(name)).topology; }
    FeatureId add(const std::string& name, FeatureDef def) { return features[name] = h.add(name, std::move(def)); }
    void rebuild() { rebuild_part(h.doc, *h.kernel, feature_evaluator(), live); }
    ~Part() { release_rebuild_state(*h.kernel, live); }
};

// Redraws a sketch as the closed polygon through `points`.
void redraw(Part& p, const std::string& sketch, const std::vector<Vec2>& points) {
    sketch::Sketch& s = p.h.doc.sketches.at(p.sketches.at(sketch)).sketch;
    s.entities.clear();
    std::vector<Vec2> closed = points;
    closed.push_back(points.front());
    sketch::entities_from_segments(s, closed);
    invalidate_features_using_sketch(p.h.doc, p.sketches.at(sketch));
}

std::vector<Vec2> rect(Vec2 a, Vec2 b) { return {a, {b[0], a[1]}, b, {a[0], b[1]}}; }

SketchId polygon_sketch(Part& p, const std::string& name, PlaneRef plane, const std::vector<Vec2>& points) {
    sketch::Sketch s = new_sketch_for_plane(p.h.doc, plane);
    std::vector<Vec2> closed = points;
    closed.push_back(points.front());
    sketch::entities_from_segments(s, closed);
    return p.sketches[name] = p.h.sketch_on(std::move(plane), std::move(s));
}

// The first element of the result of `feature` that passes the test, as a reference of `owner`.
template <class Test>
GeometryRef edge_where(Part& p, const std::string& feature, Test test) {
    const TopologyDescription& t = p.topology(feature);
    return edge_ref(p.at(feature), t, first_index(t.edges, test));
}
template <class Test>
GeometryRef face_where(Part& p, const std::string& feature, Test test) {
    const TopologyDescription& t = p.topology(feature);
    return face_ref(p.at(feature), t, first_index(t.faces, test));
}

bool near(const Vec3& a, const Vec3& b) { return norm(a - b) < 1e-6; }

// ---- the parts ------------------------------------------------------------------------------

// A stepped shaft turned about z: Ø40 for z 0..30, Ø30 up to z 70, Ø20 up to z 100, with an R2
// round in the concave corner where the Ø30 part meets the Ø40 shoulder (the circle r 15 at
// z 30). The shoulder's outer circle, r 20 at z 30, is the one its hint scores nearest at 270°.
void build_shaft(Part& p) {
    std::vector<Vec2> profile = stepped_shaft_profile();
    profile.pop_back();
    p.add("Revolve1", stepped_shaft_revolve(polygon_sketch(p, "Profile", plane_ref::Reference{RefPlane::XZ}, profile)));
    p.rebuild();
    const GeometryRef shoulder = edge_where(p, "Revolve1", [](const EdgeInfo& e) {
        return e.circle && std::abs(e.circle->radius - 15) < 1e-9 && std::abs(e.circle->center[2] - 30) < 1e-9;
    });
    p.add("Fillet1", Fillet{.edges = {shoulder}, .radius = 2});
}

// The same round made as a Face Fillet between the Ø30 cylinder and the Ø40 shoulder: the
// cylinder's hint lies on its axis, and the plane of the 270° end cap holds it, facing its way.
void build_shaft_faces(Part& p) {
    build_shaft(p);
    p.h.doc.features.pop_back();
    p.features.erase("Fillet1");
    // The Ø40 cylinder has the same area: the Ø30 one is the one halfway up z 30..70.
    const GeometryRef cylinder = face_where(p, "Revolve1", [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Cylinder && std::abs(f.centroid[2] - 50) < 1e-9;
    });
    const GeometryRef shoulder = face_where(p, "Revolve1", [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && f.normal[2] > 0.999999 && std::abs(f.centroid[2] - 30) < 1e-9;
    });
    p.add("FaceFillet1", FaceFillet{.face_set1 = {cylinder}, .face_set2 = {shoulder}, .radius = 2});
}

void turn(Part& p, double degrees) {
    std::get<Revolve>(p.node("Revolve1").def).angle = degrees * kPi / 180;
    invalidate_features_from(p.h.doc, p.at("Revolve1"));
}

// A plate 120 x 20 x 10 from a rectangle on XY, and a pocket 4 deep cut from its top, first in
// the back half of x 50..60 where it touches neither the front top edge nor splits the top face.
void build_plate(Part& p) {
    p.add("Extrude1",
          ExtrudeBoss{.sketch = polygon_sketch(p, "Outline", xy_plane(), rect({0, 0}, {120, 20})), .distance = 10});
    p.rebuild();
}

void add_pocket(Part& p) {
    p.add("Cut1",
          ExtrudeCut{.sketch = polygon_sketch(p, "Pocket", offset_plane(xy_plane(), 10), rect({50, 10}, {60, 20})),
                     .distance = 4,
                     .reverse = true});
}

bool front_top_edge(const EdgeInfo& e) { return e.curve == CurveKind::Line && near(e.midpoint, {60, 0, 10}); }
bool top_face(const FaceInfo& f) {
    return f.surface == SurfaceKind::Plane && f.normal[2] > 0.999999 && f.centroid[2] > 9.999;
}

// R2 on the plate's front top edge, picked on the plate before the pocket.
void build_rounded_edge(Part& p) {
    build_plate(p);
    const GeometryRef edge = edge_where(p, "Extrude1", front_top_edge);
    add_pocket(p);
    p.add("Fillet1", Fillet{.edges = {edge}, .radius = 2});
}

// The top face raised 2 by a Move Face, picked on the plate before the pocket.
void build_raised_face(Part& p) {
    build_plate(p);
    const GeometryRef face = face_where(p, "Extrude1", top_face);
    add_pocket(p);
    p.add("MoveFace1", MoveFace{.face = face, .offset = 2});
}

// The same, picked on the pocket's result: the face the pocket last touched.
void build_raised_pocketed_face(Part& p) {
    build_plate(p);
    add_pocket(p);
    p.rebuild();
    const TopologyDescription& t = p.topology("Cut1");
    const GeometryRef face =
        face_ref(p.at("Cut1"), t, first_index(t.faces, [](const FaceInfo& f) { return top_face(f) && f.area > 2000; }));
    p.add("MoveFace1", MoveFace{.face = face, .offset = 2});
}

// A chamfer 1 on the front top edge of the plate, picked on the result of a pocket 10 x 10 and 6
// deep sketched on the top face (the feature that last touched the plate): made 5 thick, the
// plate is cut through, the pocket's faces and edges change and the edge moves off its line.
void build_chamfered_pocket(Part& p) {
    build_plate(p);
    const PlaneRef top = plane_ref::Face{face_where(p, "Extrude1", top_face)};
    p.add("Cut1",
          ExtrudeCut{
              .sketch = polygon_sketch(p, "Pocket", top, rect({50, 5}, {60, 15})), .distance = 6, .reverse = true});
    p.rebuild();
    p.add("Chamfer1", Chamfer{.edges = {edge_where(p, "Cut1", front_top_edge)}, .distance = 1});
}

// An R3 round on the vertical corner edge at (120, 80) of a plate 120 x 80 x 10.
void build_rounded_corner(Part& p) {
    p.add("Extrude1",
          ExtrudeBoss{.sketch = polygon_sketch(p, "Outline", xy_plane(), rect({0, 0}, {120, 80})), .distance = 10});
    p.rebuild();
    const GeometryRef corner = edge_where(p, "Extrude1", [](const EdgeInfo& e) {
        return e.curve == CurveKind::Line && near(e.midpoint, {120, 80, 5});
    });
    p.add("Fillet1", Fillet{.edges = {corner}, .radius = 3});
}

// ---- the cases ------------------------------------------------------------------------------

struct Step {
    std::string edit;
    std::function<void(Part&)> apply;
    double volume;                                 // the hand figure
    std::map<std::string, std::string> failing{};  // feature name -> its error text
};

struct FollowCase {
    std::string name;
    std::function<void(Part&)> build;
    double volume;  // built, before any step
    std::vector<Step> steps;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

std::string failure(Part& p, const std::string& feature, std::string_view message) {
    return fmt::format("feature {} failed: {}", p.at(feature).debug(), message);
}

// The pocket redrawn as a slot across the plate at x 50..60, which leaves `volume`.
Step slot_across(double volume) {
    return {"slot across", [](Part& p) { redraw(p, "Pocket", rect({50, -5}, {60, 25})); }, volume};
}

std::vector<FollowCase> follow_cases() {
    const double slot = 10 * 20 * 4;
    const std::vector<Step> turns{
        {"270°", [](Part& p) { turn(p, 270); }, rounded_stepped_shaft(270)},
        {"back to 360°", [](Part& p) { turn(p, 360); }, rounded_stepped_shaft(360)},
    };
    return {
        {"ShoulderCircleTurnedToAnArc", build_shaft, rounded_stepped_shaft(360), turns},
        {"ShaftFacesTurnedToParts", build_shaft_faces, rounded_stepped_shaft(360), turns},
        {"TopEdgeShortenedByAPocket",
         build_rounded_edge,
         24000 - 400 - round_on_line(120, 2),
         {{"pocket over the end",
           [](Part& p) {
               redraw(p, "Pocket", rect({100, -5}, {130, 25}));
           },
           24000 - 20 * 20 * 4 - round_on_line(100, 2)}}},
        // The slot's rim at x 60 scores 27.9 against the hint, the piece x 60..120 36.9.
        {"TopEdgeSplitByASlot",
         build_rounded_edge,
         24000 - 400 - round_on_line(120, 2),
         {slot_across(24000 - slot - round_on_line(60, 2))}},
        // The slot's floor scores 31.2 against the hint, the half x 60..120 36.9.
        {"TopFaceSplitByALaterSlot",
         build_raised_face,
         24000 - 400 + 2300 * 2,
         {slot_across(24000 - slot + 60 * 20 * 2)}},
        {"TopFaceSplitByItsOwnPocket",
         build_raised_pocketed_face,
         24000 - 400 + 2300 * 2,
         {slot_across(24000 - slot + 60 * 20 * 2)}},
        {"TopEdgeMovedWhileItsPocketCutsThrough",
         build_chamfered_pocket,
         24000 - 600 - 0.5 * 120,
         {{"plate 5 thick",
           [](Part& p) {
               std::get<ExtrudeBoss>(p.node("Extrude1").def).distance = 5;
               invalidate_features_from(p.h.doc, p.at("Extrude1"));
           },
           12000 - 500 - 0.5 * 120}}},
        // The corner cut off 10 along x and 5 along y: the edge at (120, 75) lies 5 from where the
        // corner was, the one at (110, 80) 10; neither lies on the corner's line.
        {"CornerEdgeCutOffInTheSketch",
         build_rounded_corner,
         96000 - round_on_line(10, 3),
         {{"corner cut",
           [](Part& p) {
               redraw(p, "Outline", {{0, 0}, {120, 0}, {120, 75}, {110, 80}, {0, 80}});
           },
           (9600 - 25) * 10,
           {{"Fillet1", "an edge reference no longer matches the model (topology changed)"}}},
          {"corner back",
           [](Part& p) {
               redraw(p, "Outline", rect({0, 0}, {120, 80}));
           },
           96000 - round_on_line(10, 3)}}},
    };
}

class FollowedElement : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowedElement, KeepsItsElementOrFailsEditedFromScratchAndReopened) {
    const FollowCase& c = GetParam();
    Part p;
    c.build(p);
    p.rebuild();
    GeometryKernel& kernel = *p.h.kernel;
    Model built = model_of(kernel, p.h.doc, p.live);
    EXPECT_NEAR(built.volume, c.volume, 1e-6 * c.volume);
    for (const auto& [name, state] : built.states) EXPECT_EQ(state, "ok") << name;

    TempDir folder;
    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.edit);
        step.apply(p);
        p.rebuild();
        const Model edited = model_of(kernel, p.h.doc, p.live);
        EXPECT_NEAR(edited.volume, step.volume, 1e-6 * step.volume);
        for (const auto& [name, state] : edited.states) {
            const auto failing = step.failing.find(name);
            EXPECT_EQ(state, failing == step.failing.end() ? "ok" : failure(p, name, failing->second)) << name;
        }

        Document copy = p.h.doc;
        Rebuilt scratch = rebuild(copy, kernel);
        expect_same(edited, model_of(kernel, copy, scratch.state), "rebuilt from scratch");
        release_rebuild_state(kernel, scratch.state);

        const auto path = folder.path() / "part.cadpart";
        ASSERT_TRUE(save_part_file(p.h.doc, path).has_value());
        auto reopened = load_part_file(path);
        ASSERT_TRUE(reopened.has_value()) << reopened.error().to_string();
        Rebuilt read = rebuild(*reopened, kernel);
        expect_same(edited, model_of(kernel, *reopened, read.state), "saved and reopened");
        release_rebuild_state(kernel, read.state);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, FollowedElement, ::testing::ValuesIn(follow_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cad
