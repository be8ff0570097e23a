// A linear pattern's direction from each kind of pick: the standard planes' normals, a stored edge
// or face direction made unit, a reference axis or plane as the last rebuild left it, and why a
// reference that did not rebuild or has no length gives no direction; the labels of each kind.
#include "document/pattern_direction.h"

#include <gtest/gtest.h>

#include <string>

#include "document/history.h"

namespace cad {
namespace {

using K = PatternDirectionRef::Kind;

TEST(PatternDirection, EachPickResolvesToAUnitVectorOrSaysWhyNot) {
    Document doc;
    const FeatureId axis = insert_feature_node(doc, "Axis1", ReferenceAxis{});
    const FeatureId plane = insert_feature_node(doc, "Plane1", ReferencePlane{});
    FeatureOutcomes results;
    results[axis].axis = ReferenceAxisValue{{1, 2, 3}, {0, 0, -4}};
    results[plane].plane = Plane{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    struct Case {
        const char* what;
        PatternDirectionRef ref;
        Vec3 direction;
    } cases[] = {
        {"Top", {.kind = K::StandardPlane, .plane = RefPlane::XY}, {0, 0, 1}},
        {"Right", {.kind = K::StandardPlane, .plane = RefPlane::YZ}, {1, 0, 0}},
        {"Front", {.kind = K::StandardPlane, .plane = RefPlane::XZ}, {0, -1, 0}},
        {"an edge, made unit", {.kind = K::Edge, .vector = {3, 0, 4}, .label = "Edge<1>"}, {0.6, 0, 0.8}},
        {"a face normal", {.kind = K::FaceNormal, .vector = {0, 2, 0}, .label = "Face<2>"}, {0, 1, 0}},
        {"a reference axis", {.kind = K::AxisFeature, .feature = axis}, {0, 0, -1}},
        {"a reference plane's normal", {.kind = K::PlaneFeature, .feature = plane}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto got = resolve_pattern_direction(c.ref, doc, results);
        ASSERT_TRUE(got) << c.what << ": " << got.error();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR((*got)[i], c.direction[i], 1e-12) << c.what;
    }

    EXPECT_EQ(resolve_pattern_direction({.kind = K::AxisFeature, .feature = axis}, doc, {}).error(),
              "Axis1 has no resolved axis");
    EXPECT_EQ(resolve_pattern_direction({.kind = K::PlaneFeature, .feature = plane}, doc, {}).error(),
              "Plane1 has no resolved plane");
    EXPECT_EQ(resolve_pattern_direction({.kind = K::Edge, .vector = {0, 0, 0}}, doc, results).error(),
              "the direction reference has no direction");
}

TEST(PatternDirection, LabelsNameWhatWasPicked) {
    Document doc;
    const FeatureId axis = insert_feature_node(doc, "Axis1", ReferenceAxis{});
    EXPECT_EQ(pattern_direction_label({.kind = K::StandardPlane, .plane = RefPlane::XZ}, doc), "Front Plane");
    EXPECT_EQ(pattern_direction_label({.kind = K::Edge, .label = "Edge<1>"}, doc), "Edge<1>");
    EXPECT_EQ(pattern_direction_label({.kind = K::FaceNormal, .label = "Face<2>"}, doc), "Face<2> (normal)");
    EXPECT_EQ(pattern_direction_label({.kind = K::AxisFeature, .feature = axis}, doc), "Axis1");
    EXPECT_EQ(pattern_direction_label({.kind = K::PlaneFeature, .feature = FeatureId::new_id()}, doc),
              "(deleted feature)");
}

}  // namespace
}  // namespace cad
