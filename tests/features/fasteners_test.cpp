// Covers the toolbox fasteners as documents: the number text and the names it makes (lengths
// that print alike share a name), the refusal of bolt lengths that are not finite and positive
// (nuts and washers ignore the length), and the part each kind builds: its properties, its
// sketches and features in order with their definitions, and the hexagon's corners with the
// flats parallel to the y axis. Volumes on the real kernel are checked through the written
// files (tests/file_io/fastener_files_test.cpp).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "features/fasteners.h"

namespace cad {
namespace {

TEST(FastenerNames, NumberTextAndFileNames) {
    // The names the Toolbox window's drop-downs show, in their order.
    std::vector<std::string_view> kinds, sizes;
    for (FastenerKind k : {FastenerKind::Bolt, FastenerKind::Nut, FastenerKind::Washer})
        kinds.push_back(fastener_kind_name(k));
    for (FastenerSize z : {FastenerSize::M3, FastenerSize::M4, FastenerSize::M5, FastenerSize::M6, FastenerSize::M8,
                           FastenerSize::M10, FastenerSize::M12})
        sizes.push_back(fastener_size_name(z));
    EXPECT_EQ(kinds, (std::vector<std::string_view>{"Bolt", "Nut", "Washer"}));
    EXPECT_EQ(sizes, (std::vector<std::string_view>{"M3", "M4", "M5", "M6", "M8", "M10", "M12"}));

    struct NumberCase {
        double value;
        const char* text;
    };
    // Values are rounded to three decimals and then lose their trailing zeros: 12.3456 becomes
    // 12.346, while 30.0004 rounds to 30.000 and prints as 30. The trimming has to stop at the
    // decimal point, or 1000 would shrink to 1, and 0.0004 must still leave a single 0.
    for (const NumberCase& c : std::vector<NumberCase>{{30, "30"},
                                                       {25.5, "25.5"},
                                                       {12.3456, "12.346"},
                                                       {30.0004, "30"},
                                                       {0.5, "0.5"},
                                                       {1000, "1000"},
                                                       {0.0004, "0"}}) {
        EXPECT_EQ(fastener_number_text(c.value), c.text) << c.value;
    }

    struct NameCase {
        FastenerSpec fastener;
        const char* name;
    };
    // The length in a bolt's name goes through the same rounding, so 30 and 30.0004 give one name.
    // The nut and washer rows carry lengths of 30, 0 and 7 that must leave no trace in theirs.
    for (const NameCase& c : std::vector<NameCase>{
             {{FastenerKind::Bolt, FastenerSize::M8, 30}, "bolt-M8x30"},
             {{FastenerKind::Bolt, FastenerSize::M8, 30.0004}, "bolt-M8x30"},
             {{FastenerKind::Bolt, FastenerSize::M3, 25.5}, "bolt-M3x25.5"},
             {{FastenerKind::Bolt, FastenerSize::M12, 12.3456}, "bolt-M12x12.346"},
             {{FastenerKind::Nut, FastenerSize::M8, 30}, "nut-M8"},
             {{FastenerKind::Nut, FastenerSize::M5, 0}, "nut-M5"},
             {{FastenerKind::Washer, FastenerSize::M10, 7}, "washer-M10"},
         }) {
        EXPECT_EQ(fastener_file_name(c.fastener), c.name);
    }
}

TEST(FastenerPart, BoltLengthMustBeFiniteAndPositive) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN needs its own place in the list because every ordered comparison with it is false, so a
    // test written as length <= 0 would let it through. -0.0 compares equal to zero and is refused
    // with it. The assertion stops the test before error() is read from a part that was built.
    for (double length : {0.0, -0.0, -5.0, nan, inf, -inf}) {
        auto part = fastener_part({FastenerKind::Bolt, FastenerSize::M8, length});
        ASSERT_FALSE(part.has_value()) << length;
        EXPECT_EQ(part.error(), "bolt length must be finite and positive");
    }
    for (double length : {0.0, -5.0, nan}) {
        EXPECT_TRUE(fastener_part({FastenerKind::Nut, FastenerSize::M8, length}).has_value()) << length;
        EXPECT_TRUE(fastener_part({FastenerKind::Washer, FastenerSize::M8, length}).has_value()) << length;
    }
}

// The history as (sketch name or feature name) in order: sketches are added before the feature
// that uses them, so each feature's sketch name comes with it.
struct Step {
    std::string sketch;
    std::string feature;
};

// The returned reference points into the document and lasts no longer than doc; steps() copies the
// name into its Step.
const std::string& sketch_name(const Document& doc, const SketchId& id) { return doc.sketches.at(id).name; }

// The geometry drawn in a sketch, without the construction origin every new sketch holds.
std::vector<sketch::EntityGeo> drawn(const Document& doc, const SketchId& id) {
    // The entities come out in the order the sketch's container yields them. The callers do not
    // depend on it: they expect a single entity or, for the hexagon, compare each line with all
    // the others.
    std::vector<sketch::EntityGeo> out;
    for (const auto& [entity_id, entity] : doc.sketches.at(id).sketch.entities) {
        if (!entity.construction) out.push_back(entity.geo);
    }
    return out;
}

// An ASSERT macro returns no value and so cannot be used in a function that has a result; the
// unexpected case records a failure and returns a default id instead. A fastener built from a
// further feature kind needs a branch here before its steps can be listed.
SketchId sketch_of(const FeatureDef& def) {
    if (const auto* e = std::get_if<ExtrudeBoss>(&def)) return e->sketch;
    if (const auto* c = std::get_if<ExtrudeCut>(&def)) return c->sketch;
    if (const auto* h = std::get_if<Hole>(&def)) return h->sketch;
    ADD_FAILURE() << "unexpected feature kind";
    return {};
}

std::vector<Step> steps(const Document& doc) {
    std::vector<Step> out;
    for (const FeatureNode& node : doc.features) out.push_back({sketch_name(doc, sketch_of(node.def)), node.name});
    return out;
}

// Both operators sit in the namespace of Step so that argument-dependent lookup finds them from
// inside the vector comparison and gtest's printing.
bool operator==(const Step& a, const Step& b) { return a.sketch == b.sketch && a.feature == b.feature; }
std::ostream& operator<<(std::ostream& os, const Step& s) { return os << s.sketch << " -> " << s.feature; }

// Members not set here keep their defaults. Comparing a whole definition with this one therefore
// also checks that the fastener changed nothing else in the extrusion.
ExtrudeBoss expected_extrude(const SketchId& sketch, double distance, bool merge) {
    ExtrudeBoss e;
    e.sketch = sketch;
    e.distance = distance;
    e.merge_result = merge;
    return e;
}

TEST(FastenerPart, BoltIsAShaftAndAMergedHexHead) {
    auto part = fastener_part({FastenerKind::Bolt, FastenerSize::M8, 30});
    ASSERT_TRUE(part.has_value());
    const Document& doc = *part;
    EXPECT_EQ(doc.meta.name, "bolt-M8x30");
    EXPECT_EQ(doc.custom_properties,
              (std::map<std::string, std::string>{{"Fastener", "Bolt"}, {"Size", "M8"}, {"Nominal diameter mm", "8"}}));
    ASSERT_EQ(doc.sketches.size(), 2u);
    for (const auto& [id, node] : doc.sketches) {
        EXPECT_TRUE(node.visible) << node.name;
        EXPECT_EQ(node.plane, PlaneRef(plane_ref::Reference{RefPlane::XY})) << node.name;
    }
    ASSERT_EQ(steps(doc), (std::vector<Step>{{"Shaft profile", "Bolt shaft"}, {"Hex head profile", "Hex head"}}));
    const SketchId shaft = sketch_of(doc.features[0].def);
    const SketchId head = sketch_of(doc.features[1].def);
    // The shaft comes first and has nothing to merge with; the head follows with the merge flag
    // set, so that the two become one body. The shaft takes the requested length of 30, the head
    // the 6.5 that belongs to M8.
    EXPECT_EQ(doc.features[0].def, FeatureDef(expected_extrude(shaft, 30, false)));
    EXPECT_EQ(doc.features[1].def, FeatureDef(expected_extrude(head, 6.5, true)));

    EXPECT_EQ(drawn(doc, shaft), (std::vector<sketch::EntityGeo>{sketch::Circle{{0, 0}, 4}}));

    // Six lines, each starting where the one before ended, corners on the circle of radius
    // s / sqrt(3), two of them vertical at x = +-s/2.
    const std::vector<sketch::EntityGeo> hex = drawn(doc, head);
    ASSERT_EQ(hex.size(), 6u);
    std::vector<sketch::Line> lines;
    for (const sketch::EntityGeo& geo : hex) {
        ASSERT_TRUE(std::holds_alternative<sketch::Line>(geo));
        lines.push_back(std::get<sketch::Line>(geo));
    }
    std::size_t vertical = 0;
    for (const sketch::Line& line : lines) {
        // The M8 width across flats is 13, so the corners lie at 13 / sqrt(3) = 7.506 from the
        // centre and the flats at 6.5.
        EXPECT_NEAR(std::hypot(line.start[0], line.start[1]), 13 / std::sqrt(3.0), 1e-12);
        // Counts the lines that start where this one ends. Zero would be a gap in the outline and
        // two a corner used twice; searching all the lines keeps the check independent of their
        // order.
        std::size_t joined = 0;
        for (const sketch::Line& other : lines) {
            if (std::hypot(other.start[0] - line.end[0], other.start[1] - line.end[1]) < 1e-12) ++joined;
        }
        EXPECT_EQ(joined, 1u);
        // The vertical lines fix the rotation. A hexagon turned by 30 degrees has corners on the x
        // axis and no vertical side, though it would pass the radius and joining checks.
        if (std::abs(line.start[0] - line.end[0]) < 1e-12) {
            ++vertical;
            EXPECT_NEAR(std::abs(line.start[0]), 6.5, 1e-12);
        }
    }
    EXPECT_EQ(vertical, 2u);
}

TEST(FastenerPart, NutAndWasherFeatures) {
    auto nut = fastener_part({FastenerKind::Nut, FastenerSize::M8, 0});
    ASSERT_TRUE(nut.has_value());
    EXPECT_EQ(nut->meta.name, "nut-M8");
    EXPECT_EQ(nut->custom_properties.at("Fastener"), "Nut");
    ASSERT_EQ(steps(*nut), (std::vector<Step>{{"Nut profile", "Hex nut"}, {"Thread hole center", "Through hole"}}));
    EXPECT_EQ(nut->features[0].def, FeatureDef(expected_extrude(sketch_of(nut->features[0].def), 6.5, false)));
    const SketchId centre = sketch_of(nut->features[1].def);
    EXPECT_EQ(nut->features[1].def,
              FeatureDef(Hole{.sketch = centre, .kind = hole_kind::Through{.diameter = 8}, .wizard = std::nullopt}));
    // drawn() leaves out the construction origin, so this point at 0, 0 is one the nut adds itself
    // to place the hole.
    EXPECT_EQ(drawn(*nut, centre), (std::vector<sketch::EntityGeo>{sketch::Point{{0, 0}}}));

    auto washer = fastener_part({FastenerKind::Washer, FastenerSize::M10, 0});
    ASSERT_TRUE(washer.has_value());
    EXPECT_EQ(washer->custom_properties, (std::map<std::string, std::string>{
                                             {"Fastener", "Washer"}, {"Size", "M10"}, {"Nominal diameter mm", "10"}}));
    ASSERT_EQ(steps(*washer), (std::vector<Step>{{"Washer outside", "Washer blank"}, {"Washer hole", "Washer hole"}}));
    const SketchId blank = sketch_of(washer->features[0].def);
    EXPECT_EQ(washer->features[0].def, FeatureDef(expected_extrude(blank, 2, false)));
    // Circles hold radii: the 10 here is an outside diameter of 20, and the 5 of the hole below is
    // half the nominal 10.
    EXPECT_EQ(drawn(*washer, blank), (std::vector<sketch::EntityGeo>{sketch::Circle{{0, 0}, 10}}));
    const SketchId hole = sketch_of(washer->features[1].def);
    ExtrudeCut cut;
    cut.sketch = hole;
    // The cut carries the blank's thickness as its distance although through_all is set. The whole
    // definition is compared, so both members have to match.
    cut.distance = 2;
    cut.through_all = true;
    EXPECT_EQ(washer->features[1].def, FeatureDef(cut));
    EXPECT_EQ(drawn(*washer, hole), (std::vector<sketch::EntityGeo>{sketch::Circle{{0, 0}, 5}}));
}

}  // namespace
}  // namespace cad
