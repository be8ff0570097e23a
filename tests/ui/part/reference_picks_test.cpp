// The picks of the Plane and Axis commands as plain values: which references make a plane and
// what each combination prompts for, a refused combination, the constraint a pick chooses, and an
// axis's picks toggled, replaced and refused for its kind.
#include <gtest/gtest.h>

#include <limits>

#include "features/axis_picks.h"
#include "ui/part/core/plane_picks.h"

namespace cad {
namespace {

// Exercises the pick logic of the Plane and Axis commands as plain state, with no window or
// kernel. Each test starts from an empty command state, feeds it picks one after another and reads
// back the status text, the prompt and the built definition. The steps within a test depend on
// each other, since every pick acts on the references and the constraint or kind left by the picks
// before it. Build errors double as prompts: they name the next reference that is needed.
PickedReference plane(RefPlane p, std::string label) { return {PlaneRef(plane_ref::Reference{p}), std::move(label)}; }
// Every call makes a new feature id, so two points never compare equal and picking a second one
// adds it instead of toggling the first off.
PickedReference point(std::string label) {
    return {ModelPointRef(point_ref::ReferencePoint{FeatureId::new_id()}), std::move(label)};
}

TEST(PlanePicks, EachCombinationDefinesAPlaneOrSaysWhatIsMissing) {
    PlaneCommandState state;
    EXPECT_EQ(build_plane_ref(state).error(),
              "Select a plane or planar face to offset, or the references of the new plane");
    EXPECT_EQ(reference_plane_hint(state),
              "Plane: select a plane or planar face to offset, or the references of the new plane");

    EXPECT_EQ(add_plane_reference(state, plane(RefPlane::XY, "Top Plane")), "Plane: First Reference Top Plane");
    state.offset_mm = 5;
    state.flip_offset = true;
    // The flip is stored as the sign of the distance: 5 mm with the flip on builds an offset of
    // -5.0 from the Top Plane.
    EXPECT_EQ(*build_plane_ref(state),
              PlaneRef(plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), -5.0}));
    EXPECT_EQ(reference_plane_hint(state), "Plane: check the preview, then OK");

    // A second plane makes a mid plane; the same one again takes it out.
    EXPECT_EQ(add_plane_reference(state, plane(RefPlane::YZ, "Right Plane")), "Plane: Second Reference Right Plane");
    EXPECT_EQ(state.constraint, PlaneConstraint::MidPlane);
    EXPECT_TRUE(std::holds_alternative<plane_ref::MidPlane>(build_plane_ref(state)->as_variant()));
    EXPECT_EQ(add_plane_reference(state, plane(RefPlane::YZ, "Right Plane")), "Plane: removed Right Plane");
    // Taking the second plane out leaves the constraint at Mid Plane, so the build asks for
    // another plane and does not fall back to the earlier offset.
    EXPECT_EQ(build_plane_ref(state).error(), "Mid Plane: select a second plane or planar face");

    // A point with the plane: parallel through it; the constraint kept apart drops the point.
    add_plane_reference(state, point("Point1"));
    EXPECT_EQ(state.constraint, PlaneConstraint::Parallel);
    EXPECT_TRUE(std::holds_alternative<plane_ref::ParallelAtPoint>(build_plane_ref(state)->as_variant()));
    set_plane_constraint(state, PlaneConstraint::OffsetDistance);
    // An offset needs just one reference, so the Top Plane in slot 0 stays and the point in slot 1
    // goes.
    EXPECT_FALSE(state.references[1]);
    state.offset_mm = std::numeric_limits<double>::infinity();
    EXPECT_EQ(build_plane_ref(state).error(), "The offset distance must be a finite number");
}

TEST(PlanePicks, PointsAloneShowThreeBoxesAndDoNotTakeASecondPlane) {
    PlaneCommandState state;
    add_plane_reference(state, point("P1"));
    add_plane_reference(state, point("P2"));
    EXPECT_EQ(plane_boxes_shown(state), 3u);
    EXPECT_EQ(build_plane_ref(state).error(), "Select a third point");
    add_plane_reference(state, point("P3"));
    EXPECT_TRUE(std::holds_alternative<plane_ref::ThreePoint>(build_plane_ref(state)->as_variant()));
    // Points the next pick at the third box, which already holds P3, so the refusal is tested
    // against a filled box.
    state.active_box = 2;
    EXPECT_EQ(add_plane_reference(state, plane(RefPlane::XY, "Top Plane")),
              "Plane: Top Plane does not combine with the listed references; use a plane with an offset, an edge "
              "or axis, a point or a second plane, or three points");
    EXPECT_TRUE(std::holds_alternative<plane_ref::ThreePoint>(build_plane_ref(state)->as_variant()))
        << "a refused reference changes nothing";
}

TEST(AxisPicks, TheFirstPickSetsTheKindAndTheRestFollowIt) {
    AxisCommandState state;
    EXPECT_EQ(build_axis_source(state).error(), "Select a straight edge, two planes, two points or a cylindrical face");
    const AxisPick top{PlaneRef(plane_ref::Reference{RefPlane::XY}), "Top Plane"};
    const AxisPick right{PlaneRef(plane_ref::Reference{RefPlane::YZ}), "Right Plane"};
    const AxisPick front{PlaneRef(plane_ref::Reference{RefPlane::XZ}), "Front Plane"};
    const AxisPick vertex{AxisPoint(axis_point::Vertex{GeometryRef{}}), "Vertex 1"};

    EXPECT_EQ(add_axis_pick(state, top), "Axis: Two Planes Top Plane");
    EXPECT_EQ(state.kind, AxisKind::TwoPlanes);
    EXPECT_EQ(reference_axis_hint(state), "Axis: select a second plane or planar face");
    // The refused point gets the prompt for the missing second plane as its answer, and the kind
    // set by the first pick stays.
    EXPECT_EQ(add_axis_pick(state, vertex), "Axis: Two Planes: select a second plane or planar face")
        << "a point does not go with a plane";
    add_axis_pick(state, right);
    EXPECT_TRUE(std::holds_alternative<axis_source::TwoPlanes>(*build_axis_source(state)));
    add_axis_pick(state, front);
    ASSERT_EQ(state.picks.size(), 2u) << "a third plane replaces the second";
    EXPECT_EQ(state.picks[1], front);
    // Picking a listed plane again removes it even when both places are taken; toggling comes
    // before replacing.
    EXPECT_EQ(add_axis_pick(state, top), "Axis: removed Top Plane");

    set_axis_kind(state, AxisKind::TwoPoints);
    // A change of kind drops the picks that cannot serve the new kind; here Front Plane was the
    // one left.
    EXPECT_TRUE(state.picks.empty()) << "the planes do not define two points";
    EXPECT_EQ(reference_axis_hint(state), "Axis: select two vertices or sketch points");
}

}  // namespace
}  // namespace cad
