// The Plane and Axis commands on a block built by the real kernel:
// - opening: the empty Plane page's prompt and boxes, the refusals outside part mode, the opening
//   selection applied in order;
// - Plane picks: a standard plane offset by 20 (flipped -20), a toggle emptying its box, two
//   points showing a third box and refusing a plane, a straight edge turning the constraint to At
//   Angle, constraint changes emptying what no longer fits, datum planes refused when suppressed
//   or rolled back and pruned when deleted, sketch entities refused and reference points taken,
//   a fourth point replacing the third, three vertices stored as a three-point plane;
// - the stored direction of an edge made canonical, and what each set of references builds;
// - Axis picks: the first pick choosing the kind, replacement, a pick of another class refused,
//   a kind chosen on the page dropping the picks, cylindrical and conical faces, sketch points,
//   reference point features, pruning; the axis check's own prompt and its build message; the
//   pick filter the Axis asks of the graphics area for each kind;
// - both pages drawn in a real toolkit frame, the choice list reaching the command as a pick.
#include "ui/part/pm_command.h"
#include "ui/part/pm_reference.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "features/part_harness.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_commit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::PartHarness;

// The error of a result, or "" when it has a value.
template <class T>
std::string error_of(const std::expected<T, std::string>& result) {
    return result ? std::string() : result.error();
}

// The fixture drives the Plane and Axis commands the way the page does: a begin call opens the
// command in the session's live tab, the pick helpers hand it one selection item at a time, and
// finish asks it for the feature definition. Tests read and change the command's state directly
// between these steps. The commands work on the session's part and results, not on the harness, so
// harness changes have to be published before they count.
class ReferencePages : public cad::test::TempDirTest {
protected:
    AppState state = test::test_app_state(dir);
    PartHarness h;
    FeatureId block;

    void SetUp() override {
        block = h.block({0, 0}, {40, 30}, 10, "Boss-Extrude1");
        publish();
    }
    // Call this again after adding or building anything in the harness. It replaces the session's
    // whole part, so edits made directly to that part are lost.
    void publish() {
        state.active_session().part = h.doc;
        state.active_session().rebuild_result().feature_results = h.outcomes;
    }
    const TopologyDescription& topo() { return h.topology_of(block); }
    std::uint32_t face_up() { return cad::test::face_with_normal(topo(), {0, 0, 1}); }
    // Finds the first straight edge parallel to the direction, whichever way the edge runs. The
    // direction must have unit length: an edge vector {40, 0, 0} against {1, 0, 0} gives 40, above
    // 0.999 * 40 = 39.96, while {0, 30, 0} gives 0 and fails.
    std::uint32_t edge_along(const Vec3& direction) {
        return cad::test::first_index(topo().edges, [&](const EdgeInfo& e) {
            // The size check keeps an edge without two end vertices from being indexed past its
            // list.
            if (e.curve != CurveKind::Line || e.vertices.size() < 2) return false;
            const Vec3 d = cad::operator-(topo().vertices[e.vertices[1]], topo().vertices[e.vertices[0]]);
            return std::abs(dot(d, direction)) > 0.999 * std::sqrt(dot(d, d));
        });
    }
    // Compares each coordinate within 1e-6, because the kernel's values need not be bit-exact.
    std::uint32_t vertex_at(const Vec3& p) {
        return cad::test::first_index(topo().vertices, [&](const Vec3& v) {
            return std::abs(v[0] - p[0]) < 1e-6 && std::abs(v[1] - p[1]) < 1e-6 && std::abs(v[2] - p[2]) < 1e-6;
        });
    }
    SelectionItem vertex(const Vec3& p) { return SelectionItem::vertex(block.bytes(), vertex_at(p)); }

    // The returned state belongs to the command in the live tab, so use the reference only until
    // the page is cancelled.
    PlaneCommandState& open_plane() {
        EXPECT_TRUE(begin_reference_plane(PartContext{state})) << state.status_text;
        return *open_plane_command(part_live_tab(state.active_session().wings));
    }
    AxisCommandState& open_axis() {
        EXPECT_TRUE(begin_reference_axis(PartContext{state})) << state.status_text;
        return *open_axis_command(part_live_tab(state.active_session().wings));
    }
    // Builds a new context for each pick, so a feature suppressed, rolled back or erased since the
    // last pick is seen as it is now. The result is the status text, or nullopt when the item is
    // ignored.
    std::optional<std::string> plane_pick(const SelectionItem& item) {
        PmPickContext context = pm_pick_context(state.active_session());
        return apply_plane_pick(*open_plane_command(part_live_tab(state.active_session().wings)), item, context);
    }
    std::optional<std::string> axis_pick(const SelectionItem& item) {
        PmPickContext context = pm_pick_context(state.active_session());
        return apply_axis_pick(*open_axis_command(part_live_tab(state.active_session().wings)), item, context);
    }
    // Yields the definition the command would commit, or the text that explains the refusal. The
    // page stays open, so a test can change the state and finish again.
    std::expected<FeatureDef, std::string> finish() {
        return part_live_tab(state.active_session().wings)
            .command()
            ->command->finish(pm_pick_context(state.active_session()));
    }
    // The boxes are optionals in a fixed set, so the container's size says nothing about how many
    // references are held.
    std::size_t filled(const PlaneCommandState& plane) {
        return std::ranges::count_if(plane.references, [](const auto& r) { return r.has_value(); });
    }
    // Adds a plane 5 above XY, then builds and publishes it, so the session holds both the feature
    // and its result when the id is returned.
    FeatureId add_datum(std::string name) {
        const FeatureId id =
            h.add(std::move(name), ReferencePlane{.plane = cad::test::offset_plane(cad::test::xy_plane(), 5)});
        h.build(id);
        publish();
        return id;
    }
};

TEST_F(ReferencePages, EmptyPlanePageAsksForAPlaneAndRefusesOutsidePartMode) {
    PlaneCommandState& plane = open_plane();
    // The name is reserved when the page opens, before a feature exists.
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "Plane1");
    EXPECT_EQ(state.status_text, "Plane: select a plane or planar face to offset, or the references of the new plane");
    EXPECT_EQ(plane_boxes_shown(plane), 2u);
    EXPECT_EQ(plane.active_box, 0u);
    // The loop below expects no open command after each refusal, so the page opened here has to go
    // first.
    cancel_property_manager(PartContext{state});

    const std::pair<EditorMode, const char*> modes[] = {
        {EditorMode::Sketch, "Plane: exit the sketch first"},
        {EditorMode::Sketch3d, "Plane: exit the sketch first"},
        {EditorMode::Assembly, "Plane: available while editing a part"},
        {EditorMode::Drawing, "Plane: available while editing a part"},
    };
    for (const auto& [mode, text] : modes) {
        state.active_session().editor_mode = mode;
        EXPECT_FALSE(begin_reference_plane(PartContext{state}));
        EXPECT_EQ(state.status_text, text);
        EXPECT_FALSE(begin_reference_axis(PartContext{state}));
        // Both commands share their wording. Replacing the first five characters turns "Plane:
        // exit the sketch first" into "Axis: exit the sketch first".
        EXPECT_EQ(state.status_text, std::string(text).replace(0, 5, "Axis"));
        EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
    }
}

TEST_F(ReferencePages, StandardPlaneOffsetsByTheDistanceAndFlips) {
    state.active_session().selection = {SelectionItem::reference_plane(2)};  // Front, taken from the opening selection
    PlaneCommandState& plane = open_plane();
    EXPECT_EQ(state.status_text, "Plane: check the preview, then OK");
    auto built = finish();
    ASSERT_TRUE(built) << built.error();
    // The test sets no distance, so the 20 is what a new page starts with. Item 2 is the Front
    // Plane, stored as XZ.
    const PlaneRef expected = cad::test::offset_plane(plane_ref::Reference{RefPlane::XZ}, 20);
    EXPECT_EQ(std::get<ReferencePlane>(*built).plane, expected);

    // Flip is a flag of its own that is applied when the reference is built: the same 20 comes out
    // as -20, on the same base plane.
    plane.flip_offset = true;
    built = finish();
    ASSERT_TRUE(built);
    EXPECT_EQ(std::get<plane_ref::Offset>(std::get<ReferencePlane>(*built).plane).distance, -20);

    // The same reference again empties its box.
    EXPECT_EQ(plane_pick(SelectionItem::reference_plane(2)), "Plane: removed Front Plane");
    EXPECT_EQ(filled(plane), 0u);
    EXPECT_EQ(plane.active_box, 0u);
}

TEST_F(ReferencePages, ViewPreviewsWhatThePageResolves) {
    EXPECT_FALSE(reference_geometry_preview(ConstPartContext{state})) << "no page open";
    PlaneCommandState& plane = open_plane();
    EXPECT_FALSE(reference_geometry_preview(ConstPartContext{state})) << "nothing picked yet";
    // The Top Plane lies at z 0, so the starting offset of 20 puts the previewed origin at z 20.
    plane_pick(SelectionItem::reference_plane(0));
    auto preview = reference_geometry_preview(ConstPartContext{state});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->label, "Plane1");
    ASSERT_TRUE(preview->plane);
    EXPECT_NEAR(preview->plane->origin[2], 20, 1e-9);
    EXPECT_FALSE(preview->axis);
    // An infinite distance cannot be built, so the preview disappears although the reference is
    // still in its box.
    plane.offset_mm = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(reference_geometry_preview(ConstPartContext{state}));
    cancel_property_manager(PartContext{state});

    open_axis();
    axis_pick(SelectionItem::edge(block.bytes(), edge_along({1, 0, 0})));
    preview = reference_geometry_preview(ConstPartContext{state});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->label, "Axis1");
    ASSERT_TRUE(preview->axis);
    // The picked edge is only 40 long; the previewed axis has its own length of 100. The absolute
    // value allows for an edge that runs towards -x.
    const Vec3 span = cad::operator-(preview->axis->end, preview->axis->start);
    EXPECT_NEAR(std::abs(span[0]), 100, 1e-9) << "50 mm each side along the edge";
}

TEST_F(ReferencePages, TopFaceOffsetCommitsAPlaneFeature) {
    open_plane();
    // Labels count from 1 while topology indices count from 0, so face index 5 reads "Face 6".
    EXPECT_EQ(plane_pick(SelectionItem::face(block.bytes(), face_up())),
              "Plane: First Reference Face " + std::to_string(face_up() + 1) + " of Boss-Extrude1");
    auto built = finish();
    ASSERT_TRUE(built) << built.error();
    const auto& offset = std::get<plane_ref::Offset>(std::get<ReferencePlane>(*built).plane);
    EXPECT_EQ(offset.distance, 20);
    // The offset nests the face reference as its base instead of a resolved plane. That is why the
    // check below needs the rebuild results to find where the face lies.
    const auto& face = std::get<plane_ref::Face>(*offset.base).value;
    EXPECT_EQ(face.owning_feature, block);
    EXPECT_EQ(face.hint.index_at_creation, face_up());
    // The check resolves it on the rebuilt face: 10 up, 20 further.
    auto resolved =
        check_reference_plane(*open_plane_command(part_live_tab(state.active_session().wings)),
                              state.active_session().part, state.active_session().rebuild_result().feature_results);
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_NEAR(resolved->origin[2], 30, 1e-9);
}

TEST_F(ReferencePages, PointsShowAThirdBoxAndRefuseAPlane) {
    PlaneCommandState& plane = open_plane();
    // One point can still be joined by a plane, so two boxes are enough. A second point leaves
    // only the three-point plane, which brings up the third box and makes it active.
    plane_pick(vertex({0, 0, 10}));
    EXPECT_EQ(plane_boxes_shown(plane), 2u);
    plane_pick(vertex({40, 0, 10}));
    EXPECT_EQ(plane_boxes_shown(plane), 3u);
    EXPECT_EQ(plane.active_box, 2u);
    // A copy, so that the comparison after the refused pick would notice a changed box.
    const auto before = plane.references;
    const auto refused = plane_pick(SelectionItem::reference_plane(0));
    EXPECT_EQ(refused,
              "Plane: Top Plane does not combine with the listed references; use a plane with an offset, an edge or "
              "axis, a point or a second plane, or three points");
    EXPECT_EQ(plane.references, before);

    plane_pick(vertex({40, 30, 10}));
    auto built = build_plane_ref(plane);
    ASSERT_TRUE(built) << built.error();
    // The three points keep the order in which they were picked, and each reference carries the
    // vertex's position as a hint.
    const auto& three = std::get<plane_ref::ThreePoint>(*built);
    EXPECT_EQ(std::get<point_ref::Vertex>(three.first).value.hint.point, (Vec3{0, 0, 10}));
    EXPECT_EQ(std::get<point_ref::Vertex>(three.second).value.hint.point, (Vec3{40, 0, 10}));
    EXPECT_EQ(std::get<point_ref::Vertex>(three.third).value.hint.point, (Vec3{40, 30, 10}));
    EXPECT_EQ(std::get<point_ref::Vertex>(three.third).value.hint.measure, 0);

    // With every box full, a fourth point replaces the third.
    plane_pick(vertex({0, 30, 10}));
    EXPECT_EQ(std::get<point_ref::Vertex>(std::get<ModelPointRef>(plane.references[2]->ref)).value.hint.point,
              (Vec3{0, 30, 10}));
    EXPECT_EQ(filled(plane), 3u);
}

TEST_F(ReferencePages, EdgeTurnsTheConstraintToAtAngleAndConstraintChangesEmptyBoxes) {
    PlaneCommandState& plane = open_plane();
    plane_pick(SelectionItem::reference_plane(0));
    // The edge is the second reference, and its type alone moves the constraint to At Angle;
    // nothing on the page was clicked for it.
    plane_pick(SelectionItem::edge(block.bytes(), edge_along({1, 0, 0})));
    EXPECT_EQ(plane.constraint, PlaneConstraint::AtAngle);
    auto built = build_plane_ref(plane);
    ASSERT_TRUE(built) << built.error();
    // 45 is the angle a new page starts with. As with the offset, flipping only changes the sign
    // when the reference is built.
    EXPECT_EQ(std::get<plane_ref::AtAngle>(*built).angle_deg, 45);
    plane.flip_angle = true;
    EXPECT_EQ(std::get<plane_ref::AtAngle>(*build_plane_ref(plane)).angle_deg, -45);

    // An offset has no use for the edge, so the second box is emptied and becomes active, while
    // the plane in the first box stays.
    set_plane_constraint(plane, PlaneConstraint::OffsetDistance);
    EXPECT_EQ(filled(plane), 1u);
    EXPECT_EQ(plane.active_box, 1u);

    plane_pick(SelectionItem::reference_plane(1));
    EXPECT_EQ(plane.constraint, PlaneConstraint::MidPlane);
    // At Angle wants a line beside the plane, so the second plane is dropped. Once it is picked
    // again, changing to Mid Plane keeps both, since two planes are what that constraint takes.
    set_plane_constraint(plane, PlaneConstraint::AtAngle);
    EXPECT_EQ(filled(plane), 1u);
    plane_pick(SelectionItem::reference_plane(1));
    set_plane_constraint(plane, PlaneConstraint::MidPlane);
    EXPECT_EQ(filled(plane), 2u);
    EXPECT_TRUE(std::holds_alternative<plane_ref::MidPlane>(*build_plane_ref(plane)));

    // A single plane under Parallel asks for its point, and the prompt says so.
    set_plane_constraint(plane, PlaneConstraint::Parallel);
    EXPECT_EQ(filled(plane), 1u);
    EXPECT_EQ(reference_plane_hint(plane), "Plane: parallel: select a vertex or point for the plane to pass through");
}

TEST_F(ReferencePages, DatumPlanesAreRefusedWhenUnusableAndPrunedWhenDeleted) {
    const FeatureId datum = add_datum("Plane7");
    open_plane();
    // The flag is set on the session's part without a rebuild, so the refusal comes from the
    // feature's current state and not from an old result.
    find_feature(state.active_session().part, datum)->suppressed = true;
    EXPECT_EQ(plane_pick(SelectionItem::feature(datum)), "Plane: Plane7 is suppressed; unsuppress it to build on it");
    find_feature(state.active_session().part, datum)->suppressed = false;
    // The part holds the block at index 0 and Plane7 at index 1. With the bar at 1, only the block
    // is above it.
    state.active_session().part.rollback_index = 1;
    EXPECT_EQ(plane_pick(SelectionItem::feature(datum)),
              "Plane: Plane7 is below the rollback bar; roll forward to build on it");
    state.active_session().part.rollback_index.reset();
    EXPECT_EQ(plane_pick(SelectionItem::feature(datum)), "Plane: First Reference Plane7");

    // Erasing the feature directly leaves the open page holding a reference to it. The prune call
    // is what empties that box, and its context is made after the erase so that it looks at the
    // shortened list.
    state.active_session().part.features.erase(state.active_session().part.features.begin() + 1);
    PmPickContext context = pm_pick_context(state.active_session());
    prune_plane_references(*open_plane_command(part_live_tab(state.active_session().wings)), context.state.part);
    EXPECT_EQ(filled(*open_plane_command(part_live_tab(state.active_session().wings))), 0u);
    // A feature that no longer exists is ignored without a word.
    EXPECT_EQ(plane_pick(SelectionItem::feature(datum)), std::nullopt);
}

TEST_F(ReferencePages, PlaneRefusesWhatIsNotAPlaneAxisOrPoint) {
    const FeatureId point = h.add(
        "Point1",
        ReferencePoint{.source = reference_point_source::Offset{
                           .point = point_ref::Vertex{cad::test::vertex_ref(block, topo(), 0)}, .offset = {0, 0, 0}}});
    publish();
    open_plane();
    // Takes whichever sketch and entity come first, since their ids are generated and cannot be
    // written into the test.
    const SketchId sketch = state.active_session().part.sketches.begin()->first;
    const SketchEntityId entity = state.active_session().part.sketches.begin()->second.sketch.entities.begin()->first;
    // Index 999 is past the block's topology. A missing vertex is reported as not rebuilt, while a
    // missing face gets the same text as a curved one.
    const std::pair<SelectionItem, std::string> refusals[] = {
        {SelectionItem::sketch_entity(sketch, entity),
         "Plane: a sketch point cannot place a plane; pick a model vertex or a Reference Point"},
        {SelectionItem::feature(block),
         "Plane: Boss-Extrude1 is not a plane, axis or point; pick those, or faces, edges and vertices"},
        {SelectionItem::sketch(sketch), "Plane: pick planes, planar faces, straight edges, axes, vertices or points"},
        {SelectionItem::vertex(block.bytes(), 999), "Plane: that vertex is not rebuilt yet"},
        {SelectionItem::face(block.bytes(), 999), "Plane: pick a planar face; a curved face does not define a plane"},
    };
    // The picks all go to one open page, so the count that follows shows that no refused item was
    // left in a box.
    for (const auto& [item, text] : refusals) EXPECT_EQ(plane_pick(item), text);
    EXPECT_EQ(filled(*open_plane_command(part_live_tab(state.active_session().wings))), 0u);
    // A Reference Point is a feature like the refused boss, but it defines a point and so fills
    // the first box.
    EXPECT_EQ(plane_pick(SelectionItem::feature(point)), "Plane: First Reference Point1");
}

TEST(ReferenceEdgeDirection, IsMadeCanonical) {
    const double r = 1 / std::sqrt(2.0);
    // The component with the largest magnitude has to be positive, or the whole vector is negated.
    // In {0.2, -0.9, 0.1} that is y, so all three signs change. Both directions of one edge
    // therefore end up as the same vector. Negation is exact, so the comparison needs no
    // tolerance.
    const std::pair<Vec3, Vec3> cases[] = {
        {{0, -1, 0}, {0, 1, 0}},
        {{-r, r, 0}, {r, -r, 0}},  // x decides among equal magnitudes
        {{0.2, -0.9, 0.1}, {-0.2, 0.9, -0.1}},
        {{0, 0, 1}, {0, 0, 1}},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(canonical_edge_direction(in), out);
}

TEST(ReferencePlaneBuild, EachSetOfReferencesBuildsOrSaysWhatIsMissing) {
    const PickedReference plane{PlaneRef(plane_ref::Reference{RefPlane::XY}), "Top Plane"};
    const PickedReference plane2{PlaneRef(plane_ref::Reference{RefPlane::YZ}), "Right Plane"};
    // The line and the point carry new ids that belong to no part. That is enough here, because
    // build_plane_ref works from the command state alone and looks nothing up in a document.
    const PickedReference line{LineRef(line_ref::ReferenceAxis{FeatureId::new_id()}), "Axis1"};
    const PickedReference point{ModelPointRef(point_ref::ReferencePoint{FeatureId::new_id()}), "Point1"};
    struct Case {
        std::vector<PickedReference> refs;
        PlaneConstraint constraint;
        std::string error;  // empty: builds
    };
    // A lone plane gives four outcomes, one for each constraint. A plane with a point builds even
    // while the constraint still says OffsetDistance, and a lone line or point is answered with
    // what it still lacks.
    const Case cases[] = {
        {{},
         PlaneConstraint::OffsetDistance,
         "Select a plane or planar face to offset, or the references of the new plane"},
        {{plane}, PlaneConstraint::OffsetDistance, ""},
        {{plane}, PlaneConstraint::Parallel, "Parallel: select a vertex or point for the plane to pass through"},
        {{plane}, PlaneConstraint::AtAngle, "At Angle: select an edge or axis for the plane to turn about"},
        {{plane}, PlaneConstraint::MidPlane, "Mid Plane: select a second plane or planar face"},
        {{plane, point}, PlaneConstraint::OffsetDistance, ""},
        {{plane, line}, PlaneConstraint::AtAngle, ""},
        {{plane, plane2}, PlaneConstraint::MidPlane, ""},
        {{line}, PlaneConstraint::OffsetDistance, "Select the plane or planar face to angle from"},
        {{point}, PlaneConstraint::OffsetDistance, "Select two more points, or a plane to pass parallel to"},
        {{point, point}, PlaneConstraint::OffsetDistance, "Select a third point"},
        {{line, point}, PlaneConstraint::OffsetDistance, "These references do not define a plane"},
    };
    for (const Case& c : cases) {
        PlaneCommandState state;
        state.constraint = c.constraint;
        // Fills the boxes directly instead of picking. A pick could change the constraint or be
        // refused, and then a pair such as a line and a point would not reach the build.
        for (std::size_t i = 0; i < c.refs.size(); ++i) state.references[i] = c.refs[i];
        auto built = build_plane_ref(state);
        if (c.error.empty()) {
            // The streamed error is evaluated only when the expectation fails, so error() is not
            // called on a result that holds a value.
            EXPECT_TRUE(built) << built.error();
        } else {
            EXPECT_EQ(error_of(built), c.error);
        }
    }
    PlaneCommandState bad;
    bad.references[0] = plane;
    // NaN fails the finite check on the offset. The hint judges only which references are present,
    // so it still says to check the preview.
    bad.offset_mm = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(error_of(build_plane_ref(bad)), "The offset distance must be a finite number");
    EXPECT_EQ(reference_plane_hint(bad), "Plane: check the preview, then OK");
    // With a line beside the plane the angle is what counts. The offset is still NaN, yet the
    // message is now about the angle.
    bad.references[1] = line;
    bad.angle_deg = std::numeric_limits<double>::infinity();
    EXPECT_EQ(error_of(build_plane_ref(bad)), "The angle must be a finite number");
}

TEST(ReferenceBuildMessage, StripsOneLeadingReferencePrefix) {
    const FeatureId nil{};
    // A prefix is removed only when it is "reference axis: " or "reference plane: " with the
    // blank, and only once, so a second prefix stays in the text. Other messages that merely begin
    // with "reference" are kept whole.
    const std::pair<CadError, std::string> cases[] = {
        {CadError::feature(nil, "reference axis: the two points are coincident"),
         "The axis cannot be built: the two points are coincident"},
        {CadError::feature(nil, "reference plane: reference axis: x"), "The axis cannot be built: reference axis: x"},
        {CadError::feature(nil, "reference plane:no blank"), "The axis cannot be built: reference plane:no blank"},
        {CadError::dangling_reference("gone"), "The axis cannot be built: reference could not be resolved: gone"},
        {CadError::other("reference"), "The axis cannot be built: reference"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(reference_build_message("axis", error), text);
}

TEST_F(ReferencePages, FirstAxisPickChoosesTheKindAndLaterPicksFollowIt) {
    AxisCommandState& axis = open_axis();
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "Axis1");
    EXPECT_EQ(state.status_text, "Axis: select a straight edge, two planes, two points or a cylindrical face");
    const std::uint32_t along_x = edge_along({1, 0, 0});
    EXPECT_EQ(axis_pick(SelectionItem::edge(block.bytes(), along_x)),
              "Axis: One Line/Edge Edge " + std::to_string(along_x + 1) + " of Boss-Extrude1");
    EXPECT_EQ(axis.kind, AxisKind::OneLineEdge);
    const std::uint32_t along_y = edge_along({0, 1, 0});
    // One Line/Edge holds a single pick, so the second edge takes the place of the first instead
    // of being added.
    axis_pick(SelectionItem::edge(block.bytes(), along_y));
    ASSERT_EQ(axis.picks.size(), 1u);
    const auto source = build_axis_source(axis);
    ASSERT_TRUE(source) << source.error();
    EXPECT_EQ(std::get<axis_source::Edge>(*source).value.hint.index_at_creation, along_y);
    auto resolved = check_reference_axis(axis, state.active_session().part,
                                         state.active_session().rebuild_result().feature_results);
    ASSERT_TRUE(resolved) << resolved.error();
    // The edge may run either way along y, so only the size of the component is compared.
    EXPECT_NEAR(std::abs(resolved->direction[1]), 1, 1e-9);

    // Planes: the first plane after the edge is refused; two planes, and a third replaces the second.
    EXPECT_EQ(axis_pick(SelectionItem::reference_plane(0)), "Axis: One Line/Edge: select a straight edge");
    // Clearing the picks by hand leaves the kind at OneLineEdge. The next pick still changes it to
    // TwoPlanes, because a pick into an empty list chooses the kind anew.
    axis.picks.clear();
    axis_pick(SelectionItem::reference_plane(0));
    EXPECT_EQ(axis.kind, AxisKind::TwoPlanes);
    // While a plane is held the kind is settled, so an edge is answered with the prompt for the
    // missing plane and not added.
    EXPECT_EQ(axis_pick(SelectionItem::edge(block.bytes(), along_x)),
              "Axis: Two Planes: select a second plane or planar face");
    axis_pick(SelectionItem::reference_plane(1));
    axis_pick(SelectionItem::reference_plane(2));
    ASSERT_EQ(axis.picks.size(), 2u);
    EXPECT_EQ(axis.picks[1].label, "Front Plane");
    EXPECT_TRUE(std::holds_alternative<axis_source::TwoPlanes>(*build_axis_source(axis)));

    // Choosing Two Points drops both planes; OK is then refused with the kind's prompt.
    set_axis_kind(axis, AxisKind::TwoPoints);
    EXPECT_TRUE(axis.picks.empty());
    // The refusal and the hint carry the same prompt; the hint puts "Axis: " in front and starts
    // it in lower case.
    EXPECT_EQ(error_of(finish()), "Select two vertices or sketch points");
    EXPECT_EQ(reference_axis_hint(axis), "Axis: select two vertices or sketch points");
    axis_pick(vertex({0, 0, 0}));
    EXPECT_EQ(error_of(build_axis_source(axis)), "Select a second vertex or sketch point");
    axis_pick(vertex({0, 0, 10}));
    EXPECT_TRUE(std::holds_alternative<axis_source::TwoPoints>(*build_axis_source(axis)));
    // Picking a held vertex again takes it out, as on the Plane page. The kind stays, since one
    // point is still listed.
    EXPECT_EQ(axis_pick(vertex({0, 0, 10})),
              "Axis: removed Vertex " + std::to_string(vertex_at({0, 0, 10}) + 1) + " of Boss-Extrude1");
    EXPECT_EQ(axis.kind, AxisKind::TwoPoints);
}

TEST_F(ReferencePages, TheAxisAsksTheGraphicsAreaForWhatItsKindTakes) {
    AxisCommandState& axis = open_axis();
    // The user's own filter is set to a value that no kind asks for, so the last check in the loop
    // can tell a fallback from a filter the command requested.
    state.pick_filter = PickFilter::Vertices;
    const std::pair<std::optional<AxisKind>, std::optional<PickFilter>> cases[] = {
        {std::nullopt, std::nullopt},
        {AxisKind::OneLineEdge, PickFilter::Edges},
        {AxisKind::TwoPlanes, PickFilter::Faces},
        {AxisKind::TwoPoints, std::nullopt},
        {AxisKind::CylindricalFace, PickFilter::Faces},
    };
    for (const auto& [kind, filter] : cases) {
        // Set without any picks, so the answer depends on the kind alone.
        axis.kind = kind;
        EXPECT_EQ(pm_command_pick_filter(part_live_tab(state.active_session().wings)), filter)
            << (kind ? static_cast<int>(*kind) : -1);
        // The command's filter takes precedence while it asks for one. With no kind yet, or with
        // Two Points, the user's Vertices filter applies again.
        EXPECT_EQ(effective_pick_filter(ConstSketchContext{state}), filter.value_or(PickFilter::Vertices));
    }
}

TEST_F(ReferencePages, AxisTakesCylindricalFacesAndSketchPointsAndRefusesTheRest) {
    // A round boss on the block's top and a sketch holding a point.
    const FeatureId boss =
        h.add("Boss-Extrude2",
              ExtrudeBoss{.sketch = h.circle_sketch(cad::test::offset_plane(cad::test::xy_plane(), 10), {20, 15}, 5),
                          .distance = 5});
    h.build(boss);
    sketch::Sketch points = sketch::new_sketch();
    // The entity ids are kept in locals because the sketch itself is moved into the document
    // below.
    const SketchEntityId dot_id = SketchEntityId::new_id();
    points.entities.emplace(dot_id, sketch::Entity{.geo = sketch::Point{{3, 4}}});
    const SketchEntityId line_id = SketchEntityId::new_id();
    points.entities.emplace(line_id, sketch::Entity{.geo = sketch::Line{{0, 0}, {1, 1}}});
    const SketchId sketch = h.sketch_on(cad::test::xy_plane(), std::move(points));
    // The sketch's name and Point1 are added to the session's part after this and never reach the
    // harness, so calling publish later in this test would drop them.
    state.active_session().part = h.doc;
    state.active_session().part.sketches.at(sketch).name = "Sketch9";
    state.active_session().rebuild_result().feature_results = h.outcomes;
    // The id in its source belongs to no feature. The pick is refused for being a reference point,
    // whatever its source says.
    const FeatureId point = insert_feature_node(
        state.active_session().part, "Point1",
        ReferencePoint{.source =
                           reference_point_source::Offset{.point = point_ref::ReferencePoint{FeatureId::new_id()}}});

    AxisCommandState& axis = open_axis();
    const auto& faces = h.topology_of(boss).faces;
    const std::uint32_t cylinder =
        cad::test::first_index(faces, [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; });
    axis_pick(SelectionItem::face(boss.bytes(), cylinder));
    EXPECT_EQ(axis.kind, AxisKind::CylindricalFace);
    auto resolved = check_reference_axis(axis, state.active_session().part,
                                         state.active_session().rebuild_result().feature_results);
    ASSERT_TRUE(resolved) << resolved.error();
    // The boss's circle is centred on {20, 15}, so its axis passes through that x and y. The
    // height is left out, because the origin may lie anywhere along the axis.
    EXPECT_NEAR(resolved->origin[0], 20, 1e-6);
    EXPECT_NEAR(resolved->origin[1], 15, 1e-6);

    axis.picks.clear();
    EXPECT_EQ(axis_pick(SelectionItem::sketch_entity(sketch, dot_id)), "Axis: Two Points/Vertices Point of Sketch9");
    // These picks are made while one sketch point is held under Two Points, so the size check
    // after the loop also shows that a refusal leaves existing picks alone.
    const std::pair<SelectionItem, std::string> refusals[] = {
        {SelectionItem::sketch_entity(sketch, line_id),
         "Axis: pick a sketch point; other sketch entities do not place an axis"},
        {SelectionItem::feature(point), "Axis: Point1 is not an edge, plane, point or cylindrical face"},
        {SelectionItem::body(BodyId::new_id()),
         "Axis: pick a straight edge, two planes, two points or a cylindrical face"},
        {SelectionItem::face(boss.bytes(), 999), "Axis: pick a planar or cylindrical face"},
    };
    for (const auto& [item, text] : refusals) EXPECT_EQ(axis_pick(item), text);
    EXPECT_EQ(axis.picks.size(), 1u);
    // An entity of an unknown sketch is ignored with no text, unlike the missing face above, which
    // is answered with one.
    EXPECT_EQ(axis_pick(SelectionItem::sketch_entity(SketchId::new_id(), dot_id)), std::nullopt);

    // A curved edge has no single axis.
    const auto& edges = h.topology_of(boss).edges;
    const std::uint32_t circle =
        cad::test::first_index(edges, [](const EdgeInfo& e) { return e.curve == CurveKind::Circle; });
    // The curve is checked before the kind: the axis is at Two Points here, yet the text is about
    // the curved edge and not the prompt for a second point.
    EXPECT_EQ(axis_pick(SelectionItem::edge(boss.bytes(), circle)),
              "Axis: pick a straight edge; a curved edge has no single axis");

    // Deleting the sketch drops its point at the next prune; the kind stays.
    state.active_session().part.sketches.erase(sketch);
    PmPickContext context = pm_pick_context(state.active_session());
    // The context was made after the sketch was erased, so the prune finds the pick's sketch gone.
    prune_axis_picks(axis, context.state.part);
    EXPECT_TRUE(axis.picks.empty());
    EXPECT_EQ(axis.kind, AxisKind::TwoPoints);
}

TEST_F(ReferencePages, PagesDrawInAFrameAndTheirControlsReachTheCommand) {
    TestUi ui(true);
    // Captures the fixture by reference, so each frame draws the command as it is at that moment,
    // including after the Plane page is replaced by the Axis page.
    const auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 700));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
        draw_pm_command_page(ctx, PartContext{state});
        ImGui::End();
    };
    PlaneCommandState& plane = open_plane();
    ui.frame(body);
    ui.frame(body);
    // The list's Top Plane arrives as a pick in the active box; the Right Plane then makes a mid plane.
    ASSERT_TRUE(ui.request_click("Top Plane"));
    // A requested click takes effect while a frame is drawn, so a frame has to run before the
    // state is read.
    ui.frame(body);
    ASSERT_TRUE(plane.references[0]);
    EXPECT_EQ(plane.references[0]->label, "Top Plane");
    EXPECT_EQ(state.status_text, "Plane: First Reference Top Plane");
    // Draws the page once more in its new state before the next control is requested. The later
    // steps follow the same pattern of request, frame, check, frame.
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Flip offset"));
    ui.frame(body);
    EXPECT_TRUE(plane.flip_offset);
    ASSERT_TRUE(ui.request_click("At Angle"));
    ui.frame(body);
    EXPECT_EQ(plane.constraint, PlaneConstraint::AtAngle);
    ui.frame(body);
    // A second plane overrides the At Angle chosen a moment ago, because the type of the pick
    // decides what the pair can build.
    ASSERT_TRUE(ui.request_click("Right Plane"));
    ui.frame(body);
    EXPECT_EQ(plane.constraint, PlaneConstraint::MidPlane);
    // The plane reference declared above must not be used past this point.
    cancel_property_manager(PartContext{state});

    AxisCommandState& axis = open_axis();
    ui.frame(body);
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Front Plane"));
    ui.frame(body);
    EXPECT_EQ(axis.kind, AxisKind::TwoPlanes);
    ui.frame(body);
    // Choosing the kind on the page acts like set_axis_kind: the Front Plane does not fit Two
    // Points and is dropped.
    ASSERT_TRUE(ui.request_click("Two Points/Vertices"));
    ui.frame(body);
    EXPECT_EQ(axis.kind, AxisKind::TwoPoints);
    EXPECT_TRUE(axis.picks.empty());
    ui.frame(body);
    EXPECT_FALSE(ui.access().find_by_label("Top Plane")) << "the planes list is for Two Planes only";
}

// A negative offset is refused where it was typed, not made 0 (a plane on its base): the page
// keeps the distance it had, says how to reach the other side, and Flip offset builds it there.
TEST_F(ReferencePages, ANegativeOffsetIsRefusedAndFlipReachesTheOtherSide) {
    TestUi ui(true);
    const auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 700));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
        draw_pm_command_page(ctx, PartContext{state});
        ImGui::End();
    };
    // Selected before the page opens, so the face is already in the first box and an offset
    // distance is there to edit.
    state.active_session().selection = {SelectionItem::face(block.bytes(), face_up())};
    PlaneCommandState& plane = open_plane();
    ui.frame(body);
    // Looks for the first editable text field whose value shows "mm", since the test does not rely
    // on a label for it. The pointer refers to nodes of the frame last drawn, or is null if there
    // is no such field.
    const auto distance_field = [&]() -> const AccessNode* {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::TextInput && n.has_action(AccessAction::SetValue) && n.value &&
                n.value->find("mm") != std::string::npos)
                return &n;
        return nullptr;
    };
    ASSERT_TRUE(distance_field());
    // The id is copied because the node behind the pointer may be gone once another frame is
    // drawn, while the id serves both requests below.
    const auto distance = distance_field()->id;
    ui.access().push_request({distance, AccessAction::SetValue, std::string("-5")});
    ui.frame(body);
    // The first frame delivers the typed text, and the second shows the page with the messages
    // that resulted from it.
    ui.frame(body);
    EXPECT_DOUBLE_EQ(plane.offset_mm, 20.0) << "the distance it had, not 0";
    EXPECT_TRUE(ui.access().find_by_label("Offset distance: -5 mm is outside 0 mm to 1000000 mm"));
    EXPECT_TRUE(ui.access().find_by_label("For the other side, tick Flip offset."));
    // A distance within the range replaces the 20, and the advice about the other side is gone by
    // the check below.
    ui.access().push_request({distance, AccessAction::SetValue, std::string("5")});
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Flip offset"));
    ui.frame(body);
    ui.frame(body);
    EXPECT_FALSE(ui.access().find_by_label("For the other side, tick Flip offset."));
    auto built = finish();
    ASSERT_TRUE(built) << built.error();
    // The 5 that was typed, negated by the flag, gives the -5 that could not be entered directly.
    EXPECT_EQ(std::get<plane_ref::Offset>(std::get<ReferencePlane>(*built).plane).distance, -5);
}

}  // namespace
}  // namespace cad::ui
