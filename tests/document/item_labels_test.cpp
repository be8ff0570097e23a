// The entries of the feature pages' lists: feature names with "(deleted feature)" in place,
// the "Also patterns" line, the origin axis names, and the split line's face points.
#include <gtest/gtest.h>

#include <memory>

#include "document/history.h"
#include "document/item_labels.h"

using namespace cad;

namespace {

// Sets up a part with three features and hand-made rebuild outcomes, so the list texts and face
// points can be tested without a kernel. Boss has a body and one planar face, Failed has the same
// topology but no body, and Cut has no outcome at all. The tests pass the document for names, and
// the outcomes with references from top_face for points.
struct Part {
    Document doc = new_part_document("Part1");
    FeatureId boss = insert_feature_node(doc, "Boss", ExtrudeBoss{});
    FeatureId cut = insert_feature_node(doc, "Cut", ExtrudeCut{});
    FeatureId failed = insert_feature_node(doc, "Failed", ExtrudeBoss{});
    FeatureOutcomes results;

    Part() {
        TopologyDescription t;
        FaceInfo top;
        top.surface = SurfaceKind::Plane;
        top.centroid = {5, 5, 10};
        top.area = 100;
        top.normal = {0, 0, 1};
        t.faces = {top};
        FeatureOutcome built;
        built.body = ShapeHandle{1};
        built.topology = std::make_shared<const TopologyDescription>(std::move(t));
        results[boss] = built;
        FeatureOutcome no_body;  // the topology without a body counts for nothing
        no_body.topology = built.topology;
        results[failed] = no_body;
    }

    // Direction and area match the face built above, so references differ just in their owner and
    // hint point.
    GeometryRef top_face(const FeatureId& owner, Vec3 hint = {5, 5, 10}) const {
        return GeometryRef{owner, TopoKind::Face, TopoHint{.point = hint, .direction = Vec3{0, 0, 1}, .measure = 100}};
    }
};

}  // namespace

TEST(PmItemLabels, FeatureNames) {
    Part p;
    const FeatureId gone = FeatureId::new_id();
    const std::vector<FeatureId> listed{p.cut, gone, p.boss};
    EXPECT_EQ(feature_names_or_deleted(p.doc, listed), (std::vector<std::string>{"Cut", "(deleted feature)", "Boss"}));
    // Dropping the first entry leaves the deleted feature and Boss, in list order.
    EXPECT_EQ(also_patterned_names(p.doc, std::span(listed).subspan(1)), "Also patterns: (deleted feature), Boss");
    EXPECT_EQ(also_patterned_names(p.doc, {}), "");
    EXPECT_EQ(origin_axis_name(0), "Origin X axis");
    EXPECT_EQ(origin_axis_name(2), "Origin Z axis");
    EXPECT_EQ(origin_axis_name(3), "");
}

TEST(PmItemLabels, SplitLineFacePointsFallBackToTheirHints) {
    Part p;
    // The first hint lies 1e-7 off the centroid, which shows whether the point came from the face
    // or from the hint.
    const std::vector<GeometryRef> faces{p.top_face(p.boss, {5, 5, 10.0000001}), p.top_face(p.failed, {1, 2, 3}),
                                         p.top_face(p.cut, {4, 5, 6})};
    EXPECT_EQ(face_reference_points(faces, &p.results), (std::vector<Vec3>{{5, 5, 10}, {1, 2, 3}, {4, 5, 6}}));
    // Without outcomes no face can be looked up, so even Boss's reference gives back its hint.
    EXPECT_EQ(face_reference_points(faces, nullptr), (std::vector<Vec3>{{5, 5, 10.0000001}, {1, 2, 3}, {4, 5, 6}}));
}
