// The entries of the feature pages' lists: feature names with "(deleted feature)" in place,
// the "Also patterns" line, numbered picks per kind with the fillet and chamfer boxes' suffix
// and the pick check's missing mark passed on, plane references missing only when they name a
// face the results cannot resolve, the origin axis names, and the split line's face points.
#include <gtest/gtest.h>

#include <memory>

#include "document/history.h"
#include "ui/kit/pm_item_labels.h"

using namespace cad;
using namespace cad::ui;

namespace {

// Three features that differ in what the results hold for them: the boss has a body with topology,
// the failed one has topology but no body, and the cut has no entry at all. Each test picks an
// owner to get the lookup it needs.
struct Part {
    Document doc = new_part_document("Part1");
    // The ids come from inserting into doc, so doc has to stay declared above them: members are
    // initialised in declaration order.
    FeatureId boss = insert_feature_node(doc, "Boss", ExtrudeBoss{});
    FeatureId cut = insert_feature_node(doc, "Cut", ExtrudeCut{});
    FeatureId failed = insert_feature_node(doc, "Failed", ExtrudeBoss{});
    FeatureOutcomes results;

    Part() {
        // One planar face at z = 10 with area 100 and normal +Z. top_face() repeats these numbers
        // in its hint, so the hint matches this face unless a test moves the point.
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
        // Both outcomes share one topology, so the missing body is the one difference between the
        // failed feature and the boss.
        no_body.topology = built.topology;
        results[failed] = no_body;
    }

    // Names the same face whichever owner is given. The owner alone then decides whether it
    // resolves, and hint can be moved to tell a resolved point from a remembered one.
    GeometryRef top_face(const FeatureId& owner, Vec3 hint = {5, 5, 10}) const {
        return GeometryRef{owner, TopoKind::Face, TopoHint{.point = hint, .direction = Vec3{0, 0, 1}, .measure = 100}};
    }
};

}  // namespace

TEST(PmItemLabels, FeatureNames) {
    Part p;
    // A fresh id that was never inserted in the document stands for a feature that has been
    // deleted.
    const FeatureId gone = FeatureId::new_id();
    const std::vector<FeatureId> listed{p.cut, gone, p.boss};
    EXPECT_EQ(feature_names_or_deleted(p.doc, listed), (std::vector<std::string>{"Cut", "(deleted feature)", "Boss"}));
    // The deleted entry is shown by its text alone; its missing flag stays false like that of its
    // neighbours.
    EXPECT_EQ(feature_box_items(p.doc, listed),
              (std::vector<SelectionBoxItemRow>{{"Cut", false}, {"(deleted feature)", false}, {"Boss", false}}));
    // The first listed feature is left out of the line: from Cut, deleted, Boss it names the last
    // two. A list of one therefore gives an empty text.
    EXPECT_EQ(also_patterned_names(p.doc, listed), "Also patterns: (deleted feature), Boss");
    EXPECT_EQ(also_patterned_names(p.doc, std::vector<FeatureId>{p.boss}), "");
    EXPECT_EQ(origin_axis_name(0), "Origin X axis");
    EXPECT_EQ(origin_axis_name(2), "Origin Z axis");
    // Axis indexes run from 0 to 2, and one past the end gives an empty name.
    EXPECT_EQ(origin_axis_name(3), "");
}

TEST(PmItemLabels, PicksAreNumberedPerKind) {
    // The second value of a pick is its missing mark, set here on the second face alone.
    const std::vector<BoxItemView> items{DirectPickItem{TopoKind::Face}, DirectPickItem{TopoKind::Face, true},
                                         DirectPickItem{TopoKind::Edge}, DirectPickItem{TopoKind::Face},
                                         DirectPickItem{TopoKind::Vertex}};
    struct Case {
        const char* box;
        std::vector<std::string> labels;
    };
    // Each kind has its own counter, so the face after the edge is Face 3 and the edge is still
    // Edge 1. The box title decides the suffix, which goes on faces and leaves edges and vertices
    // as they are.
    const Case cases[] = {
        {"Faces to Remove", {"Face 1", "Face 2", "Edge 1", "Face 3", "Vertex 1"}},
        {"Items to Fillet", {"Face 1 (all edges)", "Face 2 (all edges)", "Edge 1", "Face 3 (all edges)", "Vertex 1"}},
        {"Items to Chamfer", {"Face 1 (all edges)", "Face 2 (all edges)", "Edge 1", "Face 3 (all edges)", "Vertex 1"}},
    };
    for (const auto& c : cases) {
        const auto rows = selection_box_item_labels(items, c.box, nullptr);
        ASSERT_EQ(rows.size(), c.labels.size());
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].label, c.labels[i]) << c.box << " " << i;
        EXPECT_FALSE(rows[0].missing);
        EXPECT_TRUE(rows[1].missing) << "the pick check's answer is kept";
    }
}

TEST(PmItemLabels, PlaneReferencesAreMissingOnlyWhenTheirFaceIsGone) {
    Part p;
    const PlaneRef top = plane_ref::Reference{RefPlane::XY};
    struct Case {
        const char* what;
        PlaneRef plane;
        bool with_results;
        std::string label;
        bool missing;
    };
    // A face counts as missing when there are no results, no entry for its owner, or an entry
    // without a body. The other plane kinds are not flagged, even the offset whose base face is
    // lost: the mark does not look through to the base.
    const Case cases[] = {
        {"face before the first rebuild", plane_ref::Face{p.top_face(p.boss)}, false, "Face 1 (planar)", true},
        {"face that resolves", plane_ref::Face{p.top_face(p.boss)}, true, "Face 1 (planar)", false},
        {"owner without result", plane_ref::Face{p.top_face(p.cut)}, true, "Face 1 (planar)", true},
        {"owner without body", plane_ref::Face{p.top_face(p.failed)}, true, "Face 1 (planar)", true},
        {"mid plane before any rebuild", plane_ref::MidPlane{Box<PlaneRef>(top), Box<PlaneRef>(top)}, false,
         "Mid plane", false},
        {"offset of a lost face", plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Face{p.top_face(p.cut)})), 5.0},
         true, "Face 1 (planar) offset 5 mm", false},
        {"datum", plane_ref::Datum{p.cut}, false, "Datum plane", false},
    };
    for (const auto& c : cases) {
        const std::vector<BoxItemView> items{c.plane};
        // A null results pointer is the state before the first rebuild.
        const auto rows = selection_box_item_labels(items, "Faces to Split", c.with_results ? &p.results : nullptr);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (SelectionBoxItemRow{c.label, c.missing})) << c.what;
    }
}

TEST(PmItemLabels, SplitLineFacePointsFallBackToTheirHints) {
    Part p;
    // The first hint lies 0.0000001 above the face's centroid, so the two expectations below
    // differ by whether the point came from the results or from the hint.
    const std::vector<GeometryRef> faces{p.top_face(p.boss, {5, 5, 10.0000001}), p.top_face(p.failed, {1, 2, 3}),
                                         p.top_face(p.cut, {4, 5, 6})};
    // The boss face resolves and gives its centroid. The other two owners have no usable result
    // and keep their own hints, in the order of the input.
    EXPECT_EQ(face_reference_points(faces, &p.results), (std::vector<Vec3>{{5, 5, 10}, {1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(face_reference_points(faces, nullptr), (std::vector<Vec3>{{5, 5, 10.0000001}, {1, 2, 3}, {4, 5, 6}}));
}
