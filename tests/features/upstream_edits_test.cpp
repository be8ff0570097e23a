// Upstream edits on real parts: an edited history rebuilt the way the program rebuilds after an
// edit (the features from the edited one on, on the state of the previous rebuild) gives the
// model a rebuild from scratch of the same history gives, and the hand figure.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../file_io/rebuilt_part.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_release.h"
#include "part_harness.h"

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
    const auto topology = kernel.topology(*rebuilt.state.outcomes.at(feature).body);
    std::vector<GeometryRef> out;
    for (std::uint32_t i = 0; i < topology->edges.size(); ++i) {
        const EdgeInfo& e = topology->edges[i];
        if (e.curve != CurveKind::Line || e.vertices.size() != 2) continue;
        const Vec3 d = topology->vertices[e.vertices[1]] - topology->vertices[e.vertices[0]];
        if (std::abs(d[0]) < 1e-9 && std::abs(d[1]) < 1e-9) out.push_back(edge_ref(feature, *topology, i));
    }
    return out;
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
    release_rebuild_state(*h.kernel, edited.state);
}

INSTANTIATE_TEST_SUITE_P(Plates, ThickerPlate,
                         ::testing::Combine(::testing::Values(PlateCase{100, 60, 10, 8, 10, {12.5, 20, 50, 100, 1000}},
                                                              PlateCase{120, 72, 10, 12, 12, {30, 40, 60, 80}}),
                                            ::testing::Bool()));

}  // namespace
}  // namespace cad
