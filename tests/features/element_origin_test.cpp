// A reference finds its element by where the element came from, on real parts rebuilt the way the
// program rebuilds after each edit, with volumes held to figures worked out by hand:
// - a plate made thinner so that its chamfer fails: the round and the hole that read only what
//   the chamfer passed on still build, the same when the chamfer is suppressed instead, and the
//   same whichever way the edits went (suppressed, made thinner, unsuppressed), saved and
//   reopened, and with the references stored exactly as they were picked; a round on what the
//   chamfer made fails with the texts of a failed and of a suppressed feature;
// - the same with a round that no longer fits in place of the chamfer;
// - a boss sketched on a face picked after a chamfer, and a hole on the boss: the chamfer failing
//   or deleted leaves both building on the plate as it now is;
// - a chamfer deleted under a round on a vertical edge: the round stays on its own edge, as the
//   part made anew without the chamfer has it;
// - a rim round on a shelled box: on the box's edge while the shell fails, back on the rim once
//   the shell builds again;
// - a part file written before references kept their origins opens and builds as it did, and a
//   reference gains its origin in the part file's newer version.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../file_io/rebuilt_part.h"
#include "document/format_version.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/rebuild_follow.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_release.h"
#include "document/reference_geometry.h"
#include "document/reference_takeover.h"
#include "file_io/part_file.h"
#include "part_harness.h"
#include "support/temp_dir.h"

namespace cad::element_origin {
namespace {

using namespace test;

constexpr double kPi = std::numbers::pi;

// What a round of radius r takes off a straight edge of length `length`.
double round_on_line(double length, double r) { return r * r * (1 - kPi / 4) * length; }

struct Model {
    double volume = 0;
    std::map<std::string, std::string> states;  // "ok", "suppressed" or the error text
};

Model model_of(GeometryKernel& kernel, const Document& doc, const RebuildState& state) {
    Model m;
    m.volume = total_volume(kernel, state);
    for (const FeatureNode& node : doc.features) {
        std::string text = "dirty";
        if (std::holds_alternative<feature_status::Ok>(node.status)) text = "ok";
        if (std::holds_alternative<feature_status::Suppressed>(node.status)) text = "suppressed";
        if (const auto* e = std::get_if<feature_status::Error>(&node.status)) text = e->message;
        // Parts built apart give their features other ids: the text without the id.
        if (const auto at = text.find(") failed: "); text.starts_with("feature FeatureId(") && at != std::string::npos)
            text = text.substr(at + 2);
        m.states[node.name] = text;
    }
    return m;
}

void expect_same(const Model& a, const Model& b, const char* what) {
    EXPECT_NEAR(a.volume, b.volume, 1e-6 * b.volume) << what;
    EXPECT_EQ(a.states, b.states) << what;
}

struct Part {
    PartHarness h;
    std::map<std::string, FeatureId> features;
    RebuildState live = new_rebuild_state();

    FeatureId at(const std::string& name) const { return features.at(name); }
    FeatureNode& node(const std::string& name) { return *find_feature(h.doc, at(name)); }
    const TopologyDescription& topology(const std::string& name) { return *live.outcomes.at(at(name)).topology; }
    FeatureId add(const std::string& name, FeatureDef def) { return features[name] = h.add(name, std::move(def)); }
    RebuildReport rebuild() { return rebuild_part(h.doc, *h.kernel, feature_evaluator(), live); }
    Model model() { return model_of(*h.kernel, h.doc, live); }
    std::string state(const std::string& name) { return model().states.at(name); }
    ~Part() { release_rebuild_state(*h.kernel, live); }
};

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

// A sketch on `face` holding one circle of radius r about the model point `centre`.
SketchId circle_on_face(Part& p, const GeometryRef& face, const Vec3& centre, double r) {
    const PlaneRef plane = plane_ref::Face{face};
    SketchNode node{.name = "Sketch", .sketch = new_sketch_for_plane(p.h.doc, plane), .plane = plane, .visible = true};
    const auto frame = resolve_sketch_plane_spec(reference_plane_resolution(p.live.outcomes), node);
    EXPECT_TRUE(frame.has_value());
    const Vec3 d = centre - frame->origin;
    node.sketch.entities.emplace(
        SketchEntityId::new_id(),
        sketch::Entity{.geo = sketch::Circle{{dot(d, frame->x_axis), dot(d, frame->y_axis)}, r}});
    return p.h.sketch_on(plane, std::move(node.sketch));
}

void set_thickness(Part& p, double t) {
    std::get<ExtrudeBoss>(p.node("Extrude1").def).distance = t;
    invalidate_features_from(p.h.doc, p.at("Extrude1"));
}

void suppress(Part& p, const std::string& name, bool on) { set_feature_suppressed(p.h.doc, p.at(name), !on); }

void erase(Part& p, const std::string& name) {
    const auto takeovers = reference_takeovers(p.h.doc, p.live.outcomes, {p.at(name)});
    apply_reference_takeovers(p.h.doc, takeovers);
    delete_feature(p.h.doc, p.at(name));
}

// Every reference the features and sketches hold, in document order.
std::vector<GeometryRef> stored_references(Document doc) {
    std::vector<GeometryRef> out;
    walk_references(doc, {}, [&](GeometryRef& ref, const RefSite&) { out.push_back(ref); });
    return out;
}

// The model of the part saved and read back, and of the document rebuilt from nothing.
void expect_function_of_document(Part& p, const Model& edited) {
    Document copy = p.h.doc;
    Rebuilt scratch = rebuild(copy, *p.h.kernel);
    expect_same(edited, model_of(*p.h.kernel, copy, scratch.state), "rebuilt from scratch");
    release_rebuild_state(*p.h.kernel, scratch.state);

    TempDir folder;
    const auto path = folder.path() / "part.cadpart";
    ASSERT_TRUE(save_part_file(p.h.doc, path).has_value());
    auto reopened = load_part_file(path);
    ASSERT_TRUE(reopened.has_value()) << reopened.error().to_string();
    Rebuilt read = rebuild(*reopened, *p.h.kernel);
    expect_same(edited, model_of(*p.h.kernel, *reopened, read.state), "saved and reopened");
    release_rebuild_state(*p.h.kernel, read.state);
}

// ---- a chamfer that fails under a thinner plate ------------------------------------------------

// A 100 x 60 x 10 plate about the origin, Chamfer1 5 on its top front edge, Fillet1 R2 on the back
// right vertical edge (picked after the chamfer), a Ø10 hole through at (30, 0) sketched on the
// top face (picked after the round).
// With `round` (R8) instead of the chamfer, the first feature is Fillet0, a round of the same edge.
void build_chamfered_plate(Part& p, bool round = false) {
    p.add("Extrude1", ExtrudeBoss{.sketch = p.h.rect_sketch(xy_plane(), {-50, -30}, {50, 30}), .distance = 10});
    p.rebuild();
    const GeometryRef front = edge_where(p, "Extrude1", [](const EdgeInfo& e) {
        return near(e.midpoint, {0, -30, 10});
    });
    if (round) {
        p.features["Chamfer1"] = p.h.add("Fillet0", Fillet{.edges = {front}, .radius = 8});
    } else {
        p.add("Chamfer1", Chamfer{.edges = {front}, .distance = 5});
    }
    p.rebuild();
    p.add("Fillet1", Fillet{.edges = {edge_where(p, "Chamfer1",
                                                 [](const EdgeInfo& e) {
                                                     return near(e.midpoint, {50, 30, 5});
                                                 })},
                            .radius = 2});
    p.rebuild();
    const GeometryRef top = face_where(p, "Fillet1", [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && f.normal[2] > 0.999 && f.centroid[2] > 9.999;
    });
    p.add("Cut1", ExtrudeCut{.sketch = circle_on_face(p, top, {30, 0, 10}, 5), .end = extrude_end::ThroughAll{}});
    p.rebuild();
}

// 4 thick: the chamfer of 5 does not fit; the round on a 4 long edge and the hole 4 deep do.
const double kThinPlate = 100 * 60 * 4 - round_on_line(4, 2) - kPi * 25 * 4;

TEST(ElementOrigin, AFailedChamferHandsOverWhatTheThinnerPlateMoved) {
    Part p;
    build_chamfered_plate(p);
    EXPECT_NEAR(p.model().volume, 60000 - 12.5 * 100 - round_on_line(10, 2) - kPi * 25 * 10, 1e-3);
    const std::vector<GeometryRef> picked = stored_references(p.h.doc);
    for (const GeometryRef& ref : picked) EXPECT_TRUE(ref.origin.has_value());

    set_thickness(p, 4);
    p.rebuild();
    Model thin = p.model();
    EXPECT_NEAR(thin.volume, 23682.407, 1e-3);
    EXPECT_NEAR(thin.volume, kThinPlate, 1e-6 * kThinPlate);
    EXPECT_NE(thin.states.at("Chamfer1"), "ok");
    EXPECT_EQ(thin.states.at("Fillet1"), "ok");
    EXPECT_EQ(thin.states.at("Cut1"), "ok");
    expect_function_of_document(p, thin);

    // Suppressed instead of failing: the same part.
    suppress(p, "Chamfer1", true);
    p.rebuild();
    EXPECT_NEAR(p.model().volume, kThinPlate, 1e-6 * kThinPlate);
    EXPECT_EQ(p.state("Fillet1"), "ok");
    EXPECT_EQ(p.state("Cut1"), "ok");
    expect_function_of_document(p, p.model());

    // No rebuild rewrote what was picked.
    EXPECT_EQ(stored_references(p.h.doc), picked);
}

TEST(ElementOrigin, ARoundThatNoLongerFitsHandsOverLikeAChamfer) {
    // R8 on the top front edge of a plate made 5 thick fails; the R2 round on the back right
    // vertical edge and the hole build on the plate it passed on.
    Part p;
    build_chamfered_plate(p, true);
    EXPECT_NEAR(p.model().volume, 60000 - round_on_line(100, 8) - round_on_line(10, 2) - kPi * 25 * 10, 1e-3);
    set_thickness(p, 5);
    p.rebuild();
    const Model thin = p.model();
    const double due = 30000 - round_on_line(5, 2) - kPi * 25 * 5;
    EXPECT_NEAR(thin.volume, due, 1e-6 * due);
    EXPECT_NE(thin.states.at("Fillet0"), "ok");
    EXPECT_EQ(thin.states.at("Fillet1"), "ok");
    EXPECT_EQ(thin.states.at("Cut1"), "ok");
    expect_function_of_document(p, thin);
}

TEST(ElementOrigin, WhatTheFailedChamferMadeFailsWithItsText) {
    // R0.5 on the edge where the chamfer meets the top face: the chamfer's own.
    Part p;
    p.add("Extrude1", ExtrudeBoss{.sketch = p.h.rect_sketch(xy_plane(), {-50, -30}, {50, 30}), .distance = 10});
    p.rebuild();
    p.add("Chamfer1", Chamfer{.edges = {edge_where(p, "Extrude1",
                                                   [](const EdgeInfo& e) {
                                                       return near(e.midpoint, {0, -30, 10});
                                                   })},
                              .distance = 5});
    p.rebuild();
    p.add("Fillet1", Fillet{.edges = {edge_where(p, "Chamfer1",
                                                 [](const EdgeInfo& e) {
                                                     return near(e.midpoint, {0, -25, 10});
                                                 })},
                            .radius = 0.5});
    p.rebuild();
    EXPECT_EQ(p.state("Fillet1"), "ok");

    set_thickness(p, 4);
    p.rebuild();
    EXPECT_EQ(p.state("Fillet1"),
              "reference could not be resolved: referenced feature 'Chamfer1' is in a rebuild error state");
    EXPECT_NEAR(p.model().volume, 24000, 1e-3);
    suppress(p, "Chamfer1", true);
    p.rebuild();
    EXPECT_EQ(p.state("Fillet1"), "reference could not be resolved: referenced feature 'Chamfer1' is suppressed");
    EXPECT_NEAR(p.model().volume, 24000, 1e-3);
}

TEST(ElementOrigin, TheSameDocumentBuildsTheSamePartWhicheverWayTheEditsWent) {
    // Suppressed at 10, made 4 thick, unsuppressed; against made 4 thick with the chamfer active.
    Part suppressed_first;
    build_chamfered_plate(suppressed_first);
    suppress(suppressed_first, "Chamfer1", true);
    suppressed_first.rebuild();
    EXPECT_NEAR(suppressed_first.model().volume, 60000 - round_on_line(10, 2) - kPi * 25 * 10, 1e-3);
    set_thickness(suppressed_first, 4);
    suppressed_first.rebuild();
    suppress(suppressed_first, "Chamfer1", false);
    suppressed_first.rebuild();

    Part direct;
    build_chamfered_plate(direct);
    set_thickness(direct, 4);
    direct.rebuild();

    const Model a = suppressed_first.model();
    const Model b = direct.model();
    expect_same(a, b, "the other way");
    EXPECT_NEAR(a.volume, kThinPlate, 1e-6 * kThinPlate);
    expect_function_of_document(suppressed_first, a);

    // Back to 10: the chamfer builds again on its edge, and the part is the one first built.
    set_thickness(suppressed_first, 10);
    suppressed_first.rebuild();
    EXPECT_NEAR(suppressed_first.model().volume, 60000 - 12.5 * 100 - round_on_line(10, 2) - kPi * 25 * 10, 1e-3);
    for (const auto& [name, state] : suppressed_first.model().states) EXPECT_EQ(state, "ok") << name;
}

// ---- a feature names the body it works on ------------------------------------------------------

// A 100 x 60 x 10 plate, Chamfer1 1 on its top front edge, a Ø20 boss 8 high sketched on the top
// face (picked after the chamfer), a Ø6 hole through sketched on the boss's top (picked on it).
void build_bossed_plate(Part& p) {
    p.add("Extrude1", ExtrudeBoss{.sketch = p.h.rect_sketch(xy_plane(), {-50, -30}, {50, 30}), .distance = 10});
    p.rebuild();
    p.add("Chamfer1", Chamfer{.edges = {edge_where(p, "Extrude1",
                                                   [](const EdgeInfo& e) {
                                                       return near(e.midpoint, {0, -30, 10});
                                                   })},
                              .distance = 1});
    p.rebuild();
    const GeometryRef top = face_where(p, "Chamfer1", [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && f.normal[2] > 0.999 && f.centroid[2] > 9.999;
    });
    p.add("Boss1", ExtrudeBoss{.sketch = circle_on_face(p, top, {0, 0, 10}, 10), .distance = 8});
    p.rebuild();
    const GeometryRef end = face_where(p, "Boss1", [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && f.normal[2] > 0.999 && f.centroid[2] > 17.999;
    });
    p.add("Hole1", ExtrudeCut{.sketch = circle_on_face(p, end, {0, 0, 18}, 3), .end = extrude_end::ThroughAll{}});
    p.rebuild();
}

double bossed_plate(double t) { return 6000 * t + kPi * 100 * 8 - kPi * 9 * (8 + t); }

TEST(ElementOrigin, FailingOrDeletingAChamferLeavesTheBossOnThePlate) {
    Part p;
    build_bossed_plate(p);
    EXPECT_NEAR(p.model().volume, bossed_plate(10) - 0.5 * 100, 1e-3);

    set_thickness(p, 0.8);
    p.rebuild();
    Model thin = p.model();
    EXPECT_NEAR(thin.volume, bossed_plate(0.8), 1e-6 * bossed_plate(0.8));
    EXPECT_NE(thin.states.at("Chamfer1"), "ok");
    EXPECT_EQ(thin.states.at("Boss1"), "ok");
    EXPECT_EQ(thin.states.at("Hole1"), "ok");
    expect_function_of_document(p, thin);

    erase(p, "Chamfer1");
    p.rebuild();
    Model deleted = p.model();
    EXPECT_NEAR(deleted.volume, bossed_plate(0.8), 1e-6 * bossed_plate(0.8));
    EXPECT_EQ(deleted.states.at("Boss1"), "ok");
    EXPECT_EQ(deleted.states.at("Hole1"), "ok");
    expect_function_of_document(p, deleted);
}

// ---- a delete under a round ------------------------------------------------------------------

TEST(ElementOrigin, ADeletedChamferLeavesTheRoundOnItsOwnEdge) {
    // A 100 x 60 x 10 plate, Chamfer1 2 on the bottom front edge, a Ø10 boss 5 high on the top
    // face, Fillet1 R3 on the front right vertical edge (picked after the boss).
    Part p;
    p.add("Extrude1", ExtrudeBoss{.sketch = p.h.rect_sketch(xy_plane(), {-50, -30}, {50, 30}), .distance = 10});
    p.rebuild();
    p.add("Chamfer1", Chamfer{.edges = {edge_where(p, "Extrude1",
                                                   [](const EdgeInfo& e) {
                                                       return near(e.midpoint, {0, -30, 0});
                                                   })},
                              .distance = 2});
    p.add("Boss1", ExtrudeBoss{.sketch = p.h.circle_sketch(offset_plane(xy_plane(), 10), {0, 0}, 5), .distance = 5});
    p.rebuild();
    p.add("Fillet1", Fillet{.edges = {edge_where(p, "Boss1",
                                                 [](const EdgeInfo& e) {
                                                     return near(e.midpoint, {50, -30, 6});
                                                 })},
                            .radius = 3});
    p.rebuild();
    const double boss = kPi * 25 * 5;
    for (const auto& [name, state] : p.model().states) EXPECT_EQ(state, "ok") << name;

    erase(p, "Chamfer1");
    p.rebuild();
    const Model deleted = p.model();
    EXPECT_NEAR(deleted.volume, 60000 + boss - round_on_line(10, 3), 1e-3);
    for (const auto& [name, state] : deleted.states) EXPECT_EQ(state, "ok") << name;
    expect_function_of_document(p, deleted);
}

// ---- a reference outlives a build without its element ----------------------------------------

TEST(ElementOrigin, ARimRoundComesBackWhenItsShellBuildsAgain) {
    // A 40 x 40 x 20 box shelled 2 thick with its top face removed; Fillet1 R0.5 on the outer rim
    // edge at the front, the box's top front edge that the shell passed on.
    Part p;
    p.add("Extrude1", ExtrudeBoss{.sketch = p.h.rect_sketch(xy_plane(), {0, 0}, {40, 40}), .distance = 20});
    p.rebuild();
    const GeometryRef top = face_where(p, "Extrude1", [](const FaceInfo& f) { return f.centroid[2] > 19.999; });
    p.add("Shell1", Shell{.faces = {top}, .thickness = 2});
    p.rebuild();
    p.add("Fillet1", Fillet{.edges = {edge_where(p, "Shell1",
                                                 [](const EdgeInfo& e) {
                                                     return near(e.midpoint, {20, 0, 20});
                                                 })},
                            .radius = 0.5});
    p.rebuild();
    const auto box = [](double depth) { return 1600 * depth - 36 * 36 * (depth - 2) - round_on_line(40, 0.5); };
    EXPECT_NEAR(p.model().volume, box(20), 1e-3);

    // Too shallow for the shell: the round stays on the box's top front edge.
    set_thickness(p, 1.5);
    p.rebuild();
    EXPECT_NE(p.state("Shell1"), "ok");
    EXPECT_EQ(p.state("Fillet1"), "ok");
    EXPECT_NEAR(p.model().volume, 1600 * 1.5 - round_on_line(40, 0.5), 1e-3);
    expect_function_of_document(p, p.model());

    set_thickness(p, 12);
    p.rebuild();
    const Model deep = p.model();
    EXPECT_NEAR(deep.volume, box(12), 1e-3);
    for (const auto& [name, state] : deep.states) EXPECT_EQ(state, "ok") << name;
    expect_function_of_document(p, deep);
}

// ---- files -----------------------------------------------------------------------------------

TEST(ElementOrigin, AnOlderFileBuildsAsItDidAndGainsOriginsInTheNewerVersion) {
    Part p;
    build_chamfered_plate(p);
    const Model built = p.model();
    EXPECT_EQ(choose_part_format_version(p.h.doc), kLatestPartFormatVersion);

    // The same part as a file written before references kept origins.
    Document older = p.h.doc;
    walk_references(older, {}, [](GeometryRef& ref, const RefSite&) { ref.origin.reset(); });
    EXPECT_LT(choose_part_format_version(older), kLatestPartFormatVersion);
    TempDir folder;
    const auto path = folder.path() / "older.cadpart";
    ASSERT_TRUE(save_part_file(older, path).has_value());
    auto reopened = load_part_file(path);
    ASSERT_TRUE(reopened.has_value()) << reopened.error().to_string();
    for (const GeometryRef& ref : stored_references(*reopened)) EXPECT_FALSE(ref.origin.has_value());
    Rebuilt read = rebuild(*reopened, *p.h.kernel);
    expect_same(built, model_of(*p.h.kernel, *reopened, read.state), "older file reopened");
    // Its first build gives every reference the origin a pick gives it, and the program's part
    // takes them from the copy the rebuild ran on.
    EXPECT_EQ(stored_references(*reopened), stored_references(p.h.doc));
    apply_followed_references(older, read.report.followed_references);
    EXPECT_EQ(stored_references(older), stored_references(p.h.doc));
    release_rebuild_state(*p.h.kernel, read.state);
}

TEST(ElementOrigin, AFileWhoseOriginsKeepNoRankBuildsAsItDidAndKeepsThemSo) {
    Part p;
    build_chamfered_plate(p);
    const Model built = p.model();
    bool ranked = false;
    for (const GeometryRef& ref : stored_references(p.h.doc)) ranked = ranked || (ref.origin && ref.origin->rank);
    EXPECT_TRUE(ranked);

    // The same part as a file written before origins kept their place among like elements.
    Document older = p.h.doc;
    walk_references(older, {}, [](GeometryRef& ref, const RefSite&) {
        if (ref.origin) ref.origin->rank.reset();
    });
    EXPECT_EQ(choose_part_format_version(older), kLatestPartFormatVersion - 1);
    TempDir folder;
    const auto path = folder.path() / "older.cadpart";
    ASSERT_TRUE(save_part_file(older, path).has_value());
    auto reopened = load_part_file(path);
    ASSERT_TRUE(reopened.has_value()) << reopened.error().to_string();
    Rebuilt read = rebuild(*reopened, *p.h.kernel);
    expect_same(built, model_of(*p.h.kernel, *reopened, read.state), "older file reopened");
    // No build gives an origin what it was taken without.
    EXPECT_EQ(stored_references(*reopened), stored_references(older));
    release_rebuild_state(*p.h.kernel, read.state);
}

}  // namespace
}  // namespace cad::element_origin
