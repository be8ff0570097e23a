/*
 * Checks which file format version is chosen for a part, judging by what the document contains.
 * Each case fills an empty part through Builder's chained calls, asks choose_part_format_version
 * for the version and compares the document with a copy taken before. Where a part holds several
 * things that need newer versions, the highest one wins; where it holds none, the answer is 1. The
 * last test checks the order of the rule table itself.
 */
#include "document/format_version.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fixtures.h"

namespace cad {
namespace {

using test::datum_plane;
using test::id_n;
using test::offset_chain;
using test::ref_of;

// Collects features and sketches in a new part. The calls return the builder itself so that a case
// can chain them in one expression.
struct Builder {
    Document doc = new_part_document("Part1");
    // Shared by features and sketches, so the numbers run on across both: a sketch added after two
    // features gets 3. It is one byte wide and becomes the last byte of the id.
    std::uint8_t next = 1;

    Builder& feature(FeatureDef def, bool suppressed = false) {
        FeatureNode node;
        // The first byte 0x20 differs from the 0x10 that id_n uses by default, so a built feature
        // never has the same id as F1.
        node.id = id_n<FeatureId>(next++, 0x20);
        // The label has to be read before the next line moves `def` away.
        node.name = std::string(feature_def_label(def));
        node.def = std::move(def);
        node.suppressed = suppressed;
        doc.features.push_back(std::move(node));
        return *this;
    }
    Builder& sketch(PlaneRef plane, sketch::PlaneBasis basis = sketch::PlaneBasis::Legacy,
                    sketch::PlaneOrigin origin = sketch::PlaneOrigin::FaceCentroid, bool vertex_link = false) {
        SketchNode node;
        // Uses `next` before the id below increments it, so the name and the id carry the same
        // number.
        node.name = "Sketch" + std::to_string(next);
        node.sketch = sketch::new_sketch();
        node.sketch.plane_basis = basis;
        node.sketch.plane_origin = origin;
        // The presence of an entry is what counts here; the link itself is a default VertexRef.
        if (vertex_link) node.sketch.vertex_links[id_n<SketchEntityId>(1)] = VertexRef{};
        node.plane = std::move(plane);
        doc.sketches[id_n<SketchId>(next++, 0x30)] = std::move(node);
        return *this;
    }
};

// Stands for an owner that no built part contains. The cases refer to it freely because the
// version is expected to follow from the kind of reference, not from finding the feature.
const FeatureId F1 = id_n<FeatureId>(1);

PlaneRef face_plane() { return plane_ref::Face{ref_of(F1, TopoKind::Face)}; }
PlaneRef standard_plane() { return plane_ref::Reference{RefPlane::XY}; }

template <class K, class Edit>
FeatureDef def(Edit edit) {
    return test::with<K>(edit);
}

struct Case {
    std::string what;
    std::function<void(Builder&)> build;
    std::uint32_t version;
};

TEST(FormatVersionTest, LowestVersionThatHoldsThePart) {
    using sketch::PlaneBasis;
    using sketch::PlaneOrigin;
    // Many cases come in pairs that differ in one setting, to show what raises the version: a
    // canonical basis needs 2 on a face plane but 1 on a standard plane. A datum under two offsets
    // gives 12, while the same datum under 70 is no longer reached and gives 1.
    const std::vector<Case> cases = {
        {"empty part", [](Builder&) {}, 1},
        {"loft and sweep on standard planes",
         [](Builder& b) { b.sketch(standard_plane()).feature(Loft{}).feature(Sweep{}); }, 1},
        {"canonical basis on a face plane", [](Builder& b) { b.sketch(face_plane(), PlaneBasis::Canonical); }, 2},
        {"canonical basis on a standard plane", [](Builder& b) { b.sketch(standard_plane(), PlaneBasis::Canonical); },
         1},
        {"canonical basis on an at-angle plane",
         [](Builder& b) {
             b.sketch(plane_ref::AtAngle{Box<PlaneRef>(face_plane()), line_ref::Edge{ref_of(F1)}, 30},
                      PlaneBasis::Canonical);
         },
         11},
        {"suppressed jog", [](Builder& b) { b.feature(Jog{}, true); }, 3},
        {"suppressed weldment beside a rip", [](Builder& b) { b.feature(Rip{}).feature(Weldment{}, true); }, 13},
        {"rolled-back jog",
         [](Builder& b) {
             // With the bar at 1 the loft is active and the jog behind it is rolled back. It is
             // still stored in the part, so it still asks for version 3.
             b.feature(Loft{}).feature(Jog{});
             b.doc.rollback_index = 1;
         },
         3},
        {"edge flange", [](Builder& b) { b.feature(EdgeFlange{}); }, 4},
        {"tapped hole", [](Builder& b) { b.feature(def<Hole>([](Hole& h) { h.kind = hole_kind::Tapped{}; })); }, 5},
        {"through hole", [](Builder& b) { b.feature(def<Hole>([](Hole& h) { h.kind = hole_kind::Through{5}; })); }, 1},
        {"revolved cut", [](Builder& b) { b.feature(def<Revolve>([](Revolve& r) { r.cut = true; })); }, 6},
        {"jog and wrap", [](Builder& b) { b.feature(Jog{}).feature(WrapFeature{}); }, 7},
        {"split line", [](Builder& b) { b.feature(SplitLine{}); }, 8},
        {"one-way through all in an unused second direction",
         [](Builder& b) {
             // The cut's other fields keep their defaults; the kind of end stored in `end_2` is
             // enough to need version 9.
             b.feature(def<ExtrudeCut>([](ExtrudeCut& c) { c.end_2 = extrude_end::ThroughAllOneWay{}; }));
         },
         9},
        {"miter flange measured from the inner virtual sharp",
         [](Builder& b) {
             b.feature(def<MiterFlange>(
                 [](MiterFlange& m) { m.length_reference = FlangeLengthReference::InnerVirtualSharp; }));
         },
         9},
        {"fillet holding a face reference",
         [](Builder& b) {
             // One face among the edges lifts the fillet from 1 to 10, so the whole list has to be
             // looked at, not just its first entry.
             b.feature(def<Fillet>([](Fillet& f) { f.edges = {ref_of(F1), ref_of(F1, TopoKind::Face)}; }));
         },
         10},
        {"fillet of edges only",
         [](Builder& b) { b.feature(def<Fillet>([](Fillet& f) {
                              f.edges = {ref_of(F1), ref_of(F1)};
                          })); }, 1},
        {"projected part origin on a face plane",
         [](Builder& b) { b.sketch(face_plane(), PlaneBasis::Legacy, PlaneOrigin::ProjectedPartOrigin); }, 10},
        {"projected part origin on a standard plane",
         [](Builder& b) { b.sketch(standard_plane(), PlaneBasis::Legacy, PlaneOrigin::ProjectedPartOrigin); }, 1},
        {"sketched jog", [](Builder& b) { b.feature(SketchedJog{}); }, 10},
        {"closed hem", [](Builder& b) { b.feature(def<Hem>([](Hem& h) { h.hem_type = hem_type::Closed{}; })); }, 11},
        {"open hem at bend outside", [](Builder& b) { b.feature(Hem{}); }, 1},
        {"hem at material inside",
         [](Builder& b) { b.feature(def<Hem>([](Hem& h) { h.position = HemPosition::MaterialInside; })); }, 11},
        {"edge flange reversed",
         [](Builder& b) { b.feature(def<EdgeFlange>([](EdgeFlange& e) { e.options.reverse_direction = true; })); }, 11},
        {"two-plane axis on standard planes",
         [](Builder& b) {
             b.feature(ReferenceAxis{axis_source::TwoPlanes{standard_plane(), plane_ref::Reference{RefPlane::YZ}}});
         },
         11},
        {"two-plane axis on a datum",
         [](Builder& b) {
             // Swapping one standard plane for a datum raises the axis from 11 to 12.
             b.feature(ReferenceAxis{axis_source::TwoPlanes{datum_plane(F1), standard_plane()}});
         },
         12},
        {"jog and a vertex link",
         [](Builder& b) {
             // The jog alone would need 3; the vertex link in the sketch raises the part to 12, so
             // features and sketches both have to be searched.
             b.feature(Jog{}).sketch(standard_plane(), PlaneBasis::Legacy, PlaneOrigin::FaceCentroid, true);
         },
         12},
        {"sketch on an offset of an offset of a datum", [](Builder& b) { b.sketch(offset_chain(2, datum_plane(F1))); },
         12},
        {"datum beyond the walk limit", [](Builder& b) { b.sketch(offset_chain(70, datum_plane(F1))); }, 1},
        {"rip", [](Builder& b) { b.feature(Rip{}); }, 12},
        {"revolve about a reference axis",
         [](Builder& b) { b.feature(def<Revolve>([](Revolve& r) { r.axis_ref = F1; })); }, 12},
    };
    for (const auto& c : cases) {
        Builder b;
        c.build(b);
        // Choosing a version must leave the part as it was, so a full copy is kept for comparison.
        const Document before = b.doc;
        EXPECT_EQ(choose_part_format_version(b.doc), c.version) << c.what;
        EXPECT_EQ(b.doc, before) << c.what;
    }
}

// Versions may repeat but must not rise along the table, so the first rule that matches a part
// also has the highest version among those that match. A new rule has to be placed accordingly.
// Names must be unique.
TEST(FormatVersionTest, RulesAreAskedFromTheNewestVersionDown) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kPartFormatRules.size(); ++i) {
        EXPECT_TRUE(names.insert(kPartFormatRules[i].name).second) << kPartFormatRules[i].name;
        if (i > 0) {
            EXPECT_LE(kPartFormatRules[i].version, kPartFormatRules[i - 1].version);
        }
        // Version 1 is the answer when no rule applies, so no rule may carry it.
        EXPECT_GE(kPartFormatRules[i].version, 2u);
    }
    // Ties the constant to the table: raising the latest version without adding a rule for it at
    // the front fails here.
    EXPECT_EQ(kPartFormatRules.front().version, kLatestPartFormatVersion);
}

}  // namespace
}  // namespace cad
