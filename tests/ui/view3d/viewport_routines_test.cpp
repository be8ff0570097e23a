// The small routines of the view: the solve status texts, the reference point, frame and plane
// records (the plane from the edited definition while it is edited, else only when the rebuild
// built it; the selected flag), the alignment search (strictly within the tolerance, ties by x
// then y), face correspondence at its tolerances, name runs, the test mode's click point and its
// three refusals in order, and the sketch entity lookups.
#include "ui/view3d/viewport_routines.h"
#include "ui/state/selection.h"

#include <gtest/gtest.h>

#include "document/history.h"
#include "sketch/edit.h"

namespace cad::ui {
namespace {

TEST(SketchStatusText, EveryStatus) {
    const std::vector<std::pair<sketch::ConstraintState, std::string>> cases{
        {sketch::UnderConstrained{3}, "UnderConstrained { dof: 3 }"},
        {sketch::UnderConstrained{0}, "UnderConstrained { dof: 0 }"},
        {sketch::FullyConstrained{}, "FullyConstrained"},
        {sketch::OverConstrained{}, "OverConstrained"},
        {sketch::Inconsistent{}, "Inconsistent"},
    };
    for (const auto& [status, text] : cases) EXPECT_EQ(sketch_status_text(status), text);
}

PlaneRef offset_from_xy(double distance) {
    return plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), distance};
}

TEST(ReferenceOverlays, PointAndFrameFromTheResultWithTheSelectedFlag) {
    const FeatureNode node{.id = FeatureId::new_id(), .name = "Point1", .def = {}, .suppressed = false, .status = {}};
    FeatureOutcomes results;
    const std::vector<SelectionItem> selected{SelectionItem::feature(node.id)};
    EXPECT_FALSE(reference_point_overlay(node, results, {}));
    EXPECT_FALSE(reference_frame_overlay(node, results, {}));

    results[node.id].point = Vec3{1, 2, 3};
    const auto point = reference_point_overlay(node, results, selected);
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (ReferencePointOverlay{"Point1", node.id, {1, 2, 3}, true}));
    EXPECT_FALSE(reference_point_overlay(node, results, {})->selected);
    EXPECT_FALSE(reference_frame_overlay(node, results, selected)) << "a point is no frame";

    const CoordinateSystemValue frame{{5, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    results[node.id].frame = frame;
    EXPECT_EQ(reference_frame_overlay(node, results, {}), (ReferenceFrameOverlay{"Point1", node.id, frame, false}));
}

TEST(ReferenceOverlays, PlaneFollowsTheEditElseNeedsTheBuiltPlane) {
    Document part = new_part_document("P");
    const FeatureId id = insert_feature_node(part, "Plane1", ReferencePlane{offset_from_xy(10)});
    const FeatureNode& node = part.features.back();
    FeatureOutcomes results;

    EXPECT_FALSE(reference_plane_overlay(part, results, node, {})) << "not built by the last rebuild";
    const ReferencePlane edited{offset_from_xy(25)};
    const auto preview = reference_plane_overlay(part, results, node, {}, &edited);
    ASSERT_TRUE(preview) << "the edited definition needs no rebuild";
    EXPECT_EQ(preview->point, (Vec3{0, 0, 25}));

    results[id].plane = Plane{{0, 0, 10}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<SelectionItem> selected{SelectionItem::feature(id)};
    const auto built = reference_plane_overlay(part, results, node, selected);
    ASSERT_TRUE(built);
    EXPECT_EQ(*built, (ReferencePlaneOverlay{"Plane1", id, {0, 0, 10}, {0, 0, 1}, true}));
    EXPECT_EQ(reference_plane_overlay(part, results, node, {}, &edited)->point, (Vec3{0, 0, 25}))
        << "the edit wins over the last rebuild";

    const FeatureNode other{.id = FeatureId::new_id(), .name = "Other", .def = {}, .suppressed = false, .status = {}};
    results[other.id].plane = Plane{};
    EXPECT_FALSE(reference_plane_overlay(part, results, other, {})) << "only reference plane features";

    const ReferencePlane dangling{plane_ref::Datum{FeatureId::new_id()}};
    EXPECT_FALSE(reference_plane_overlay(part, results, node, {}, &dangling)) << "a plane that cannot be resolved";
}

TEST(AlignmentCandidate, NearestStrictlyWithinTheToleranceTiesBySmallerXThenY) {
    struct Case {
        std::vector<Vec2> points;
        Vec2 cursor;
        bool along_x;
        std::optional<Vec2> expected;
        const char* what;
    };
    const std::vector<Case> cases{
        {{{10, 0}, {3.75, 9}, {4.125, 1}}, {4, 0}, true, Vec2{4.125, 1}, "nearest in x"},
        {{{4.25, 0}, {3.75, 0}}, {4, 7}, true, Vec2{3.75, 0}, "equal differences: the smaller x"},
        {{{3.75, 8}, {3.75, 2}}, {4, 7}, true, Vec2{3.75, 2}, "equal x: the smaller y"},
        {{{4.5, 0}}, {4, 0}, true, std::nullopt, "exactly at the tolerance"},
        {{{0, 7.25}, {9, 7.125}}, {0, 7}, false, Vec2{9, 7.125}, "y compared without the axis flag"},
        {{}, {0, 0}, true, std::nullopt, "no points"},
    };
    for (const Case& c : cases) {
        const auto got = alignment_candidate(c.points, c.cursor, 0.5, c.along_x);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(*got, (AlignedPoint{*c.expected, c.along_x})) << c.what;
        }
    }
}

TEST(SameFace, KindPlaceSizeAndFacing) {
    const FaceInfo base{
        .edges = {}, .centroid = {1000, 0, 0}, .area = 5000, .normal = {0, 0, 1}, .surface = SurfaceKind::Plane};
    auto with = [&](auto change) {
        FaceInfo f = base;
        change(f);
        return f;
    };
    const double tilt = std::acos(0.9999999);  // a dot product of 0.9999999
    struct Case {
        FaceInfo other;
        bool same;
        const char* what;
    };
    const std::vector<Case> cases{
        {base, true, "itself"},
        {with([](FaceInfo& f) { f.surface = SurfaceKind::Cylinder; }), false, "another kind"},
        {with([](FaceInfo& f) { f.centroid[1] = 0.0009; }), true, "moved less than 1e-6 of its distance"},
        {with([](FaceInfo& f) { f.centroid[1] = 0.0011; }), false, "moved more"},
        {with([](FaceInfo& f) { f.area = 5000.004; }), true, "area within 1e-6 relative"},
        {with([](FaceInfo& f) { f.area = 5000.006; }), false, "area beyond"},
        {with([&](FaceInfo& f) {
             f.normal = {std::sin(tilt), 0, std::cos(tilt)};
         }),
         false, "dot 0.9999999"},
        {with([](FaceInfo& f) {
             f.normal = {0, 0, -1};
         }),
         false, "facing the other way"},
    };
    for (const Case& c : cases) EXPECT_EQ(same_face(base, c.other), c.same) << c.what;

    const FaceInfo small{
        .edges = {}, .centroid = {0, 0, 0}, .area = 0.5, .normal = {0, 0, 1}, .surface = SurfaceKind::Plane};
    FaceInfo near_small = small;
    near_small.centroid = {9e-7, 0, 0};
    near_small.area = 0.5000009;
    EXPECT_TRUE(same_face(small, near_small)) << "near the origin the tolerance is 1e-6 absolute";
}

TEST(NameRuns, DigitAndOtherRuns) {
    const std::vector<std::pair<std::string, std::vector<NameRun>>> cases{
        {"Body12a", {{false, "Body"}, {true, "12"}, {false, "a"}}},
        {"007", {{true, "007"}}},
        {"Cut-Extrude3 2", {{false, "Cut-Extrude"}, {true, "3"}, {false, " "}, {true, "2"}}},
        {"", {}},
    };
    for (const auto& [text, runs] : cases) EXPECT_EQ(name_runs(text), runs) << text;
}

TEST(AccessibleClickPoint, CentreOrTheFirstRefusal) {
    const Rect visible{{0, 0}, {800, 600}};
    AccessNode node;
    node.id = 42;
    node.role = AccessRole::Button;
    node.bounds = AccessBounds{100, 50, 141, 70};
    EXPECT_EQ(accessible_click_point(node, visible), (Pos2{120.5f, 60.0f}));

    AccessNode outside = node;
    outside.bounds = AccessBounds{900, 50, 950, 70};
    const std::string role(access_role_name(AccessRole::Button));
    EXPECT_EQ(accessible_click_point(outside, visible).error(),
              "accessible target " + role + " 42 is scrolled or clipped out of view");

    AccessNode unbounded = node;
    unbounded.bounds.reset();
    EXPECT_EQ(accessible_click_point(unbounded, visible).error(), "accessible target " + role + " 42 has no bounds");

    AccessNode disabled = outside;
    disabled.disabled = true;
    EXPECT_EQ(accessible_click_point(disabled, visible).error(), "accessible target " + role + " 42 is disabled")
        << "disabled goes first, even with bounds";
}

TEST(SketchEntityLookups, CopyAndChangeTest) {
    sketch::Sketch before = sketch::new_sketch();
    const SketchEntityId line = sketch::add_entity(before, {sketch::Line{{0, 0}, {10, 0}}});
    const SketchEntityId spline = sketch::add_entity(before, {sketch::Spline{{{0, 0}, {1, 1}, {2, 0}}}});
    EXPECT_EQ(sketch_entity_geometry(before, line), (sketch::EntityGeo{sketch::Line{{0, 0}, {10, 0}}}));
    EXPECT_FALSE(sketch_entity_geometry(before, SketchEntityId::new_id()));

    auto changed_by = [&](auto edit) {
        sketch::Sketch after = before;
        edit(after);
        return sketch_entity_changed(before, after, spline);
    };
    EXPECT_FALSE(changed_by([](sketch::Sketch&) {}));
    EXPECT_FALSE(changed_by([&](sketch::Sketch& s) { s.entities.at(line).construction = true; }))
        << "only the entity asked about";
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) { s.entities.at(spline).construction = true; }));
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) { s.entities.at(spline).fixed = true; }));
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) {
        std::get<sketch::Spline>(s.entities.at(spline).geo).control[2][1] = 1e-300;
    })) << "one coordinate, however small the change";
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) {
        std::get<sketch::Spline>(s.entities.at(spline).geo).control.push_back({3, 3});
    }));
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) { s.entities.erase(spline); }));
}

}  // namespace
}  // namespace cad::ui
