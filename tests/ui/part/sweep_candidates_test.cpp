// Which sketches the Sweep page offers as paths (closed, open, empty, missing, chosen as profile
// or path, with a helix path), with the remembered contour counts following an edited sketch;
// and the viewport items of selection-box entries, resolved against a block rebuilt by the real
// kernel: faces, edges and vertices in order, entries that no longer resolve or whose feature
// has no result dropped, and every plane variant.
#include "ui/part/sweep_candidates.h"
#include "ui/part/profile_candidates.h"

#include <gtest/gtest.h>

#include "profile_sketch_fixture.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using test::SketchShape;

// What excludes a sketch is a closed contour, or being the chosen profile or path. Empty and
// unknown sketches have no closed contour, so they are still offered.
TEST(SweepPathCandidates, OpenSketchesOnlyAndNeverTheProfileOrThePath) {
    Document part;
    const SketchId rectangle = test::add_shape_sketch(part, "Rect", SketchShape::Rectangle);
    const SketchId polyline = test::add_shape_sketch(part, "Path", SketchShape::OpenPath);
    const SketchId empty = test::add_shape_sketch(part, "Empty", SketchShape::Empty);
    const SketchId other = test::add_shape_sketch(part, "Other", SketchShape::OpenPath);
    // Never added to the part, so no contours can be found for it.
    const SketchId missing = SketchId::new_id();
    const SweepPathChoice none;
    const SweepPathChoice helix{SweepPathKind::Helix, {}};
    const SweepPathChoice along{SweepPathKind::Sketch, polyline};
    struct Case {
        const char* what;
        std::optional<SketchId> profile;
        SweepPathChoice path;
        SketchId sketch;
        bool offered;
    };
    // Each refusal has a single cause. The polyline is open and is not the profile in the
    // current-path row, so only the path match can refuse it. The empty sketch is offered in the
    // third row, so in the last row only its role as profile can refuse it.
    const Case cases[] = {
        {"a closed rectangle is a profile", std::nullopt, none, rectangle, false},
        {"an open polyline", std::nullopt, none, polyline, true},
        {"an empty sketch", std::nullopt, none, empty, true},
        {"an id the part does not hold", std::nullopt, none, missing, true},
        {"the profile, even when open", polyline, none, polyline, false},
        {"the current sketch path", rectangle, along, polyline, false},
        {"another open sketch beside the path", rectangle, along, other, true},
        {"a helix path excludes nothing", rectangle, helix, polyline, true},
        {"a helix path, the profile still excluded", empty, helix, empty, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_sweep_path_candidate_cached(c.profile, c.path, part, c.sketch), c.offered) << c.what;
    }
}

TEST(SweepPathCandidates, RememberedCountsFollowAnEditedSketch) {
    Document part;
    const SketchId id = test::add_shape_sketch(part, "Empty", SketchShape::Empty);
    // This asks for the count while the sketch is still empty, so a count remembered here and not
    // refreshed would show up after the edit below.
    EXPECT_EQ(profile_contour_count(part, id), sketch_contour_count(part, id));
    EXPECT_TRUE(is_sweep_path_candidate_cached(std::nullopt, {}, part, id));
    // The sketch is changed in place under the same id, so the id alone cannot tell that the
    // remembered count is out of date. The circle is one closed contour, which takes the count to
    // 1 and ends the sketch's use as a path.
    sketch::add_entity(part.sketches.at(id).sketch, {sketch::Circle{{50, 50}, 2}});
    EXPECT_EQ(profile_contour_count(part, id), std::optional<std::size_t>(1));
    EXPECT_FALSE(is_sweep_path_candidate_cached(std::nullopt, {}, part, id));
    // The count of 1 remembered for this id must not outlive the sketch.
    part.sketches.erase(id);
    EXPECT_EQ(profile_contour_count(part, id), std::nullopt);
}

// The index only picks the element to describe and is not stored in the reference, so resolving
// has to find the element again from its geometry. The index must be in range for its kind; any
// kind other than face or edge is read as a vertex.
GeometryRef ref_of(const FeatureId& feature, const TopologyDescription& t, TopoKind kind, std::uint32_t i) {
    GeometryRef ref{.owning_feature = feature, .kind = kind, .hint = {}};
    if (kind == TopoKind::Face) {
        ref.hint = {.point = t.faces[i].centroid, .direction = t.faces[i].normal, .measure = t.faces[i].area};
    } else if (kind == TopoKind::Edge) {
        ref.hint = {.point = t.edges[i].midpoint, .direction = std::nullopt, .measure = t.edges[i].length};
    } else {
        ref.hint = {.point = t.vertices[i], .direction = std::nullopt, .measure = 0};
    }
    return ref;
}

TEST(SelectionBoxEntryItems, EntriesResolveInTheLastRebuildInOrder) {
    // Declared before the state so that it is destroyed after it, since the application data lives
    // in this directory.
    cad::test::TempDir dir;
    Document part;
    const FeatureId block = cad::test::add_block(part, {0, 0}, {20, 10}, 5);
    auto state = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    ASSERT_TRUE(state);
    // A copy, so the made-up features added below do not reach the session's own results.
    FeatureOutcomes results = state->active_session().rebuild_result().feature_results;
    ASSERT_TRUE(results.contains(block) && results.at(block).topology);
    // This refers to the shared topology object, not to the map entry, so adding entries to the
    // results leaves it valid.
    const TopologyDescription& t = *results.at(block).topology;
    ASSERT_GE(t.faces.size(), 6u);

    // A feature that was rebuilt but no longer has the face, and one without a body.
    const FeatureId emptied = FeatureId::new_id(), failed = FeatureId::new_id();
    // With a body present and a topology without faces, the missing face is the only reason to
    // drop the entry.
    results[emptied].body = ShapeHandle{99};
    results[emptied].topology = std::make_shared<const TopologyDescription>();
    // The block's own topology would match the face, so only the absent body can drop this entry.
    results[failed].topology = results.at(block).topology;

    // Three different indices, so an item carrying another kind's index fails the comparison.
    const std::uint32_t face = 4, edge = 7, vertex = 2;
    const GeometryRef face_ref = ref_of(block, t, TopoKind::Face, face);
    GeometryRef lost = face_ref;
    lost.owning_feature = emptied;
    GeometryRef no_body = face_ref;
    no_body.owning_feature = failed;
    GeometryRef deleted = face_ref;
    deleted.owning_feature = FeatureId::new_id();
    const FeatureId datum = FeatureId::new_id();

    // Four of the ten entries give no item: the lost face, the one without a body, the deleted
    // owner and the offset plane. The first three stand between good entries, so the order of the
    // survivors is tested too.
    const std::vector<BoxItem> entries = {
        {face_ref},
        {lost},
        {ref_of(block, t, TopoKind::Edge, edge)},
        {no_body},
        {deleted},
        {ref_of(block, t, TopoKind::Vertex, vertex)},
        {PlaneRef(plane_ref::Reference{RefPlane::YZ})},
        {PlaneRef(plane_ref::Face{ref_of(block, t, TopoKind::Face, face)})},
        {PlaneRef(plane_ref::Datum{datum})},
        {test::offset_plane(RefPlane::XY, 10)},
    };
    std::vector<SelectionItem> items;
    for (const BoxItem& e : entries)
        if (auto item = selection_box_entry_item(e, results)) items.push_back(*item);
    // A plane lying on a face becomes that face's item, so face 4 appears twice and repeats are
    // not merged. The datum plane becomes its feature's item although the results hold nothing for
    // it.
    const std::vector<SelectionItem> expected = {
        SelectionItem::face(block.bytes(), face),
        SelectionItem::edge(block.bytes(), edge),
        SelectionItem::vertex(block.bytes(), vertex),
        SelectionItem::reference_plane(static_cast<std::uint8_t>(RefPlane::YZ)),
        SelectionItem::face(block.bytes(), face),
        SelectionItem::feature(datum),
    };
    // Stops the test on a length mismatch, because the loop below indexes both lists together.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_TRUE(same_selection_item(items[i], expected[i])) << i;

    // No results at all: only the planes that need none.
    EXPECT_FALSE(selection_box_entry_item({face_ref}, {}));
    EXPECT_TRUE(selection_box_entry_item({PlaneRef(plane_ref::Reference{RefPlane::XY})}, {}));
}

}  // namespace
}  // namespace cad::ui
