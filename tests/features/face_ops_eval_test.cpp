// Move face, draft and shell on the real kernel: volumes of the changed cube, the neutral plane
// from stored values or from a plane reference, the opened faces in the face history, refusals
// with their texts, and that nothing is left in the store when an evaluation fails. A draft the
// kernel refuses names its face as the page lists it and says what would let it build: a face
// across the pull, one an earlier draft tapered, one that meets a fillet along a tangent edge,
// and an angle too large only where a smaller one builds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "features/face_ops_eval.h"
#include "part_harness.h"

namespace cad {
namespace {

using test::PartHarness;

std::string feature_error(const FeatureId& id, std::string_view message) {
    return fmt::format("feature {} failed: {}", id.debug(), message);
}

class FaceOpsEval : public ::testing::Test {
protected:
    PartHarness h;
    FeatureId cube;
    const TopologyDescription* topology = nullptr;

    void SetUp() override {
        cube = h.block({0, 0}, {20, 20}, 20);
        topology = &h.topology_of(cube);
    }
    GeometryRef face(const Vec3& normal) const {
        return test::face_ref(cube, *topology, test::face_with_normal(*topology, normal));
    }
    FeatureBuildResult evaluate(const FeatureId& id) const {
        const FeatureNode& node = h.node(id);
        const FeatureBuildContext context = h.context();
        if (const auto* d = std::get_if<MoveFace>(&node.def)) return move_face_feature(context, node, *d);
        if (const auto* d = std::get_if<Draft>(&node.def)) return draft_feature(context, node, *d);
        return shell_feature(context, node, std::get<Shell>(node.def));
    }
    // The answer of a successful evaluation that added exactly its body to the store.
    FeatureBuildOutput adding_one_shape(const FeatureId& id) {
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(id);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
        if (!result) return {};
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        return *result;
    }
    std::string fail_leaving_store(const FeatureId& id) {
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(id);
        EXPECT_EQ(h.kernel->live_shapes(), before);
        EXPECT_FALSE(result.has_value());
        return result ? std::string("(succeeded)") : result.error().to_string();
    }
};

TEST_F(FaceOpsEval, MoveFacePushesOrPullsOneFace) {
    for (const auto& [offset, volume] : {std::pair{5.0, 10000.0}, std::pair{-5.0, 6000.0}}) {
        const FeatureId id = h.add("Move Face", MoveFace{.face = face({0, 0, 1}), .offset = offset});
        const FeatureBuildOutput out = adding_one_shape(id);
        ASSERT_TRUE(out.body.has_value());
        EXPECT_NEAR(h.volume(*out.body), volume, 1e-6);
        EXPECT_NEAR(h.bounds(*out.body).max[2], 20 + offset, 1e-6);
        EXPECT_EQ(out.direct_matches + out.rematched, 1u);
        EXPECT_FALSE(out.face_history.has_value());
    }
}

TEST_F(FaceOpsEval, ShellOpensItsFacesInwardOrOutward) {
    struct Case {
        const char* name;
        std::vector<Vec3> open;
        bool outward;
        double volume;
    };
    const Case cases[] = {
        {"open top, walls inside", {{0, 0, 1}}, false, 8000 - 16.0 * 16 * 18},
        {"open top and front, walls inside", {{0, 0, 1}, {0, -1, 0}}, false, 8000 - 16.0 * 18 * 18},
        {"open top, walls outside", {{0, 0, 1}}, true, 24.0 * 24 * 22 - 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell{.thickness = 2, .outward = c.outward};
        for (const Vec3& n : c.open) shell.faces.push_back(face(n));
        const FeatureId id = h.add("Shell", shell);
        const FeatureBuildOutput out = adding_one_shape(id);
        ASSERT_TRUE(out.body.has_value());
        EXPECT_NEAR(h.volume(*out.body), c.volume, 1e-3);
        ASSERT_TRUE(out.face_history.has_value());
        EXPECT_EQ(out.face_history->faces.size(), c.open.size());
        for (const GeometryRef& f : shell.faces) {
            const auto it = out.face_history->faces.find(f.hint.index_at_creation);
            ASSERT_NE(it, out.face_history->faces.end());
            EXPECT_TRUE(it->second.empty());
        }
        EXPECT_TRUE(out.face_history->edges.empty());
        EXPECT_EQ(out.direct_matches + out.rematched, c.open.size());
    }
}

TEST_F(FaceOpsEval, DraftTapersAboutTheStoredOrTheReferencedNeutralPlane) {
    const double angle = 5 * std::numbers::pi / 180;
    // The +x face turns about its bottom edge: a wedge of 20 x 20 x 20 tan(angle) / 2.
    const double wedge = 20.0 * 20 * 20 * std::tan(angle) / 2;
    const Draft stored{.faces = {face({1, 0, 0})},
                       .pull_direction = {0, 0, 1},
                       .angle = angle,
                       .neutral_plane_origin = {0, 0, 0},
                       .neutral_plane_normal = {0, 0, 1}};
    Draft referenced = stored;
    referenced.neutral_plane_normal = {0, 0, 7};
    referenced.neutral_plane_origin = {0, 0, 50};  // not used: the reference decides
    referenced.neutral_plane = PlaneRef(plane_ref::Reference{RefPlane::XY});

    double volumes[2] = {};
    int k = 0;
    for (const Draft& draft : {stored, referenced}) {
        const FeatureId id = h.add("Draft", draft);
        const FeatureBuildOutput out = adding_one_shape(id);
        ASSERT_TRUE(out.body.has_value());
        volumes[k] = h.volume(*out.body);
        EXPECT_NEAR(std::abs(volumes[k] - 8000), wedge, 1e-3);
        EXPECT_EQ(out.direct_matches + out.rematched, 1u);
        // The drafted face is followed to its tapered image, for the references after it.
        ASSERT_TRUE(out.face_history.has_value());
        EXPECT_EQ(out.face_history->faces.size(), 6u);
        for (const auto& [face, images] : out.face_history->faces) EXPECT_EQ(images.size(), 1u) << "face " << face;
        ++k;
    }
    EXPECT_NEAR(volumes[0], volumes[1], 1e-6);
}

TEST_F(FaceOpsEval, RefusalsLeaveTheStoreAsItWas) {
    const GeometryRef top = face({0, 0, 1});
    const FeatureId plane = h.add("Plane1", ReferencePlane{.plane = test::offset_plane(test::xy_plane(), 5)});
    find_feature(h.doc, plane)->suppressed = true;
    const FeatureId unbuilt = h.add("Plane2", ReferencePlane{.plane = test::offset_plane(test::xy_plane(), 5)});
    const double inf = std::numeric_limits<double>::infinity();
    const Draft draft{
        .faces = {face({1, 0, 0})}, .pull_direction = {0, 0, 1}, .angle = 0.1, .neutral_plane_normal = {0, 0, 1}};
    Draft on_suppressed = draft;
    on_suppressed.neutral_plane = PlaneRef(plane_ref::Datum{plane});
    GeometryRef gone = top;
    // Untraceable, and its hint at the centre fits all six faces alike.
    gone.owning_feature = FeatureId::new_id();
    gone.hint = TopoHint{.point = {10, 10, 10}, .direction = std::nullopt, .measure = 400, .index_at_creation = 99};

    const std::pair<FeatureDef, std::string> cases[] = {
        {MoveFace{.face = top, .offset = 1e-10}, "move face: offset must be a finite non-zero distance"},
        {MoveFace{.face = top, .offset = -inf}, "move face: offset must be a finite non-zero distance"},
        {MoveFace{.face = top, .offset = std::numeric_limits<double>::quiet_NaN()},
         "move face: offset must be a finite non-zero distance"},
        {on_suppressed, "draft neutral plane: referenced feature 'Plane1' is suppressed"},
        {Shell{.faces = {top}, .thickness = 10},
         "operation failed: shell thickness 10 is infeasible for this body "
         "(smallest bounding-box extent 20.000)"},
        {Shell{.faces = {}, .thickness = 1}, "invalid input: shell requires at least one face to remove"},
        {Draft{.faces = {top}, .pull_direction = {0, 0, 0}, .angle = 0.1, .neutral_plane_normal = {0, 0, 1}},
         "invalid input: draft pull direction must be a finite non-zero vector"},
    };
    for (const auto& [def, message] : cases) {
        SCOPED_TRACE(message);
        const FeatureId id = h.add("F", def);
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, message));
    }
    // A datum without a recorded plane cannot be placed: the resolution's text behind the prefix.
    Draft on_unbuilt = draft;
    on_unbuilt.neutral_plane = PlaneRef(plane_ref::Datum{unbuilt});
    const FeatureId d = h.add("Draft", on_unbuilt);
    EXPECT_TRUE(fail_leaving_store(d).starts_with(feature_error(d, "draft neutral plane: ")));
    // Face resolution errors pass through unchanged, for every kind.
    for (const FeatureDef& def :
         {FeatureDef(MoveFace{.face = gone, .offset = 1}),
          FeatureDef(
              Draft{.faces = {gone}, .pull_direction = {0, 0, 1}, .angle = 0.1, .neutral_plane_normal = {0, 0, 1}}),
          FeatureDef(Shell{.faces = {gone}, .thickness = 1})}) {
        const FeatureId id = h.add("F", def);
        EXPECT_EQ(fail_leaving_store(id),
                  feature_error(id, "a face reference no longer matches the model (topology changed)"));
    }
}

TEST_F(FaceOpsEval, DraftRefusalsNameTheFaceAndWhatWouldBuild) {
    const Draft about_top{.faces = {},
                          .pull_direction = {0, 0, 1},
                          .angle = 5 * std::numbers::pi / 180,
                          .neutral_plane_origin = {0, 0, 0},
                          .neutral_plane_normal = {0, 0, 1}};
    const auto text_of = [&](const FeatureId& id) {
        const std::string error = fail_leaving_store(id);
        const std::string prefix = feature_error(id, "");
        return error.starts_with(prefix) ? error.substr(prefix.size()) : error;
    };
    const auto face_label = [&](const Vec3& normal) {
        return fmt::format("Face {} of Boss", test::face_with_normal(*topology, normal) + 1);
    };

    // The top face lies across the pull: the page's name for it, and the planes that would do.
    Draft top = about_top;
    top.faces = {face({0, 0, 1})};
    EXPECT_EQ(text_of(h.add("Draft1", top)),
              "draft: " + face_label({0, 0, 1}) +
                  " lies across the pull direction, parallel to the neutral plane, so no draft can tilt it: choose "
                  "a neutral plane square to it, such as Front Plane or Right Plane, or take " +
                  face_label({0, 0, 1}) + " out of Faces to Draft");

    // At 85 degrees the side face does not taper, at 8.5 it does: the angle is what to change.
    Draft steep = about_top;
    steep.faces = {face({1, 0, 0})};
    steep.angle = 85 * std::numbers::pi / 180;
    EXPECT_EQ(text_of(h.add("Draft2", steep)),
              "draft failed: the taper is infeasible at this angle for the selected faces");

    // A face an earlier draft tapered: that draft is named, not "the previous draft".
    Draft side = about_top;
    side.faces = {face({1, 0, 0})};
    const FeatureId first = h.add("Draft3", side);
    h.build(first);
    const TopologyDescription& drafted = h.topology_of(first);
    const std::uint32_t tilted = test::first_index(drafted.faces, [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && f.normal[0] > 0.5 && f.normal[0] < 0.9999;
    });
    Draft again = about_top;
    again.faces = {test::face_ref(first, drafted, tilted)};
    const std::string label = fmt::format("Face {} of Draft3", tilted + 1);
    EXPECT_EQ(text_of(h.add("Draft4", again)),
              "draft: " + label +
                  " is already tapered by Draft3, and a second draft would replace that taper, not add to it: "
                  "change Draft3's Angle, or take " +
                  label + " out of Faces to Draft");
}

TEST_F(FaceOpsEval, ADraftMeetingAFilletSaysToDraftBeforeIt) {
    std::vector<GeometryRef> top_edges;
    for (std::uint32_t i = 0; i < topology->edges.size(); ++i)
        if (std::abs(topology->edges[i].midpoint[2] - 20) < 1e-9)
            top_edges.push_back(test::edge_ref(cube, *topology, i));
    const FeatureId fillet = h.add("Fillet1", Fillet{.edges = top_edges, .radius = 3});
    h.build(fillet);
    const TopologyDescription& rounded = h.topology_of(fillet);
    const std::uint32_t side = test::face_with_normal(rounded, {1, 0, 0});
    // Any angle fails, the smallest too: no advice to make it smaller.
    for (const double degrees : {0.1, 5.0}) {
        SCOPED_TRACE(degrees);
        const FeatureId id = h.add("Draft1", Draft{.faces = {test::face_ref(fillet, rounded, side)},
                                                   .pull_direction = {0, 0, 1},
                                                   .angle = degrees * std::numbers::pi / 180,
                                                   .neutral_plane_origin = {0, 0, 0},
                                                   .neutral_plane_normal = {0, 0, 1}});
        const std::string error = fail_leaving_store(id);
        const std::string label = fmt::format("Face {} of Fillet1", side + 1);
        EXPECT_TRUE(
            error.starts_with(feature_error(id, "draft failed on " + label + ": it meets a rounded face (Face ")))
            << error;
        EXPECT_TRUE(
            error.ends_with(" of Fillet1) along a tangent edge, which no draft angle can taper with it: draft "
                            "it before Fillet1 rounds that edge (roll back above Fillet1 and add the draft "
                            "there), or take " +
                            label + " out of Faces to Draft"))
            << error;
        EXPECT_EQ(error.find("infeasible"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace cad
