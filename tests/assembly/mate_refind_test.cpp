// Mate keys found again on an edited body, on real kernel bodies: a 100 x 100 plate with one
// through hole of radius 10 at (30, 30), 10 thick and then 15 thick, the hole moved, made wider
// or gone. What stayed in place takes its old key (a side face, the hole's cylinder and axes, a
// vertical edge, a bottom corner) with the old key's geometry; what moved (the top face, the top
// circle, the top corners) or went finds nothing; of two elements in place the nearer one names
// it; keys that spell no geometry are never found again.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assembly/mate_refind.h"
#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

using test::ok;

class RefindOnPlates : public ::testing::Test {
protected:
    OcctKernel kernel;

    TopologyDescription body(std::vector<Contour> contours, double thickness) {
        return ok(
            kernel.topology(ok(kernel.extrude(test::profile_of(std::move(contours)), test::distance(thickness)))));
    }
    TopologyDescription plate(double thickness, double hole_x = 30, double hole_radius = 10) {
        return body({test::rect_contour(-50, -50, 50, 50), test::circle_contour(hole_x, 30, hole_radius)}, thickness);
    }
    // The label `ref` is found under on `topology`, or "-" when it is not found.
    static std::string found(const TopologyDescription& topology, const EntityRef& ref) {
        const std::vector<MateEntityGeometry> listed = list_mate_entities(topology);
        const auto e = refound_mate_entity(topology, listed, ref);
        return e ? e->label : "-";
    }
};

TEST_F(RefindOnPlates, AThickerPlateKeepsWhatDidNotMoveAndLosesWhatDid) {
    const TopologyDescription thin = plate(10);
    const TopologyDescription thick = plate(15);
    const auto key = [](MateEntityKind kind, const char* text) { return EntityRef{kind, text}; };
    using K = MateEntityKind;
    struct Case {
        EntityRef ref;
        const char* label;  // on the thick plate, "-" for not found
    };
    const Case cases[] = {
        // The +x side: its centroid rose from z = 5 to 7.5, its plane stayed.
        {key(K::Plane, "plane:50,-0.0000000000000008881784197001252,5;1,-0,-0"), "Plane 6 (+x)"},
        // The top face rose from 10 to 15.
        {key(K::Plane, "plane:-0.9730469681441304,-0.9730469681441304,10;0,0,1"), "-"},
        // The top circle's axis: its centre rose, its line stayed.
        {key(K::Axis, "axis:30,30,10;0,0,1"), "Axis 3 (z)"},
        // The hole's cylinder keyed from its upper circle, as a cut from the top gives it.
        {key(K::Cylinder, "cylinder:30,30,10;0,0,-1;10"), "Cylinder 1 (z)"},
        // The top circle itself moved.
        {key(K::Plane, "circle-plane:30,30,10;0,0,1"), "-"},
        // A vertical edge grew along its line; a top edge rose.
        {key(K::Axis, "line:50,50,5;0,0,1"), "Edge 14 (line)"},
        {key(K::Axis, "line:0,50,10;1,0,0"), "-"},
        // A bottom corner stays, a top corner rose.
        {key(K::Point, "point:50,50,0"), "Vertex 9"},
        {key(K::Point, "point:50,50,10"), "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref.signature);
        EXPECT_EQ(found(thick, c.ref), c.label);
    }
    // Every key the thin plate gives is its own on the thin plate, so each names what it named.
    const std::vector<MateEntityGeometry> listed = list_mate_entities(thin);
    for (const MateEntityGeometry& e : listed) {
        const auto again = refound_mate_entity(thin, listed, EntityRef{e.kind, e.signature});
        ASSERT_TRUE(again) << e.signature;
        EXPECT_EQ(again->label, e.label) << e.signature;
    }
}

TEST_F(RefindOnPlates, TheFoundEntityKeepsTheKeyAndTheGeometryItSpells) {
    const TopologyDescription thick = plate(15);
    const EntityRef ref{MateEntityKind::Cylinder, "cylinder:30,30,10;0,0,-1;10"};
    const auto e = refound_mate_entity(thick, list_mate_entities(thick), ref);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->signature, ref.signature);
    EXPECT_EQ(e->kind, MateEntityKind::Cylinder);
    ASSERT_TRUE(e->cylinder);
    EXPECT_EQ(e->cylinder->origin, (Vec3{30, 30, 10}));
    EXPECT_EQ(e->cylinder->axis, (Vec3{0, 0, -1}));
    EXPECT_EQ(e->cylinder->radius, 10);
    EXPECT_FALSE(e->plane || e->axis || e->point);

    // Appended once for each referenced key the list lacks; a key it holds is left as it is.
    std::vector<MateEntityGeometry> listed = list_mate_entities(thick);
    const std::size_t before = listed.size();
    const EntityRef held{MateEntityKind::Plane, listed.front().signature};
    const EntityRef lost{MateEntityKind::Plane, "plane:0,0,10;0,0,1"};
    const EntityRef refs[] = {ref, held, ref, lost};
    refound_mate_entities(thick, listed, refs);
    ASSERT_EQ(listed.size(), before + 1);
    EXPECT_EQ(listed.back().signature, ref.signature);

    // The entry found again names the element as the body keys it now; any other key names itself.
    const auto own = std::find_if(listed.begin(), listed.end(),
                                  [](const MateEntityGeometry& e) { return e.kind == MateEntityKind::Cylinder; });
    EXPECT_EQ(current_entity_ref(listed, ref), (EntityRef{MateEntityKind::Cylinder, own->signature}));
    EXPECT_NE(own->signature, ref.signature);
    EXPECT_EQ(current_entity_ref(listed, held), held);
    EXPECT_EQ(current_entity_ref(listed, lost), lost);
}

TEST_F(RefindOnPlates, AHoleMovedWidenedOrGoneIsNotFound) {
    const EntityRef cylinder{MateEntityKind::Cylinder, "cylinder:30,30,0;0,0,1;10"};
    const EntityRef axis{MateEntityKind::Axis, "axis:30,30,0;0,0,1"};
    const TopologyDescription moved = plate(10, 25);
    const TopologyDescription wider = plate(10, 30, 11);
    const TopologyDescription solid = body({test::rect_contour(-50, -50, 50, 50)}, 10);
    for (const TopologyDescription* t : {&moved, &wider, &solid}) {
        EXPECT_EQ(found(*t, cylinder), "-");
    }
    EXPECT_EQ(found(moved, axis), "-");
    EXPECT_EQ(found(solid, axis), "-");
    EXPECT_NE(found(wider, axis), "-") << "a wider hole keeps its axis";
}

TEST_F(RefindOnPlates, OfTwoFacesInPlaceTheNearerNamesIt) {
    // Two 20 x 20 blocks 10 high, 40 apart: their tops lie in one plane. The left one made wider
    // moves its top's centroid; its old key goes to it, not to the right block's top.
    const auto blocks = [&](double left_width) {
        return body({test::rect_contour(0, 0, left_width, 20), test::rect_contour(60, 0, 80, 20)}, 10);
    };
    const TopologyDescription before = blocks(20);
    const TopologyDescription after = blocks(30);
    const std::vector<MateEntityGeometry> was = list_mate_entities(before);
    const auto left_top = std::find_if(was.begin(), was.end(), [](const MateEntityGeometry& e) {
        return e.plane && e.plane->normal[2] > 0.5 && e.plane->origin[0] < 30;
    });
    ASSERT_NE(left_top, was.end());
    const std::vector<MateEntityGeometry> listed = list_mate_entities(after);
    const auto e = refound_mate_entity(after, listed, EntityRef{MateEntityKind::Plane, left_top->signature});
    ASSERT_TRUE(e);
    const auto shown =
        std::find_if(listed.begin(), listed.end(), [&](const MateEntityGeometry& l) { return l.label == e->label; });
    ASSERT_NE(shown, listed.end());
    EXPECT_NEAR(shown->plane->origin[0], 15, 1e-9) << "the wider block's top";
}

TEST(RefindKeys, KeysThatSpellNoGeometryOfTheirOwnAreNeverFound) {
    using K = MateEntityKind;
    const std::pair<K, const char*> keys[] = {
        {K::Plane, "origin:top"},
        {K::Plane, "pattern-occ-v1:pattern=1;instance=2;seed=plane:0,0,10;0,0,1"},
        {K::Axis, "plane:0,0,10;0,0,1"},  // the kind disagrees with the key
        {K::Plane, "plane:0,0,10;0,0"},
        {K::Plane, "plane:0,0,10;0,0,1;5"},
        {K::Plane, "plane:0,0,x;0,0,1"},
        {K::Plane, "plane:0,0,10;0,0,0"},
        {K::Cylinder, "cylinder:0,0,0;0,0,1;0"},
        {K::Point, "point:1,2,3,4"},
    };
    for (const auto& [kind, key] : keys) EXPECT_FALSE(mate_entity_of_key(EntityRef{kind, key})) << key;
    const auto point = mate_entity_of_key(EntityRef{K::Point, "point:-0,0.5,100"});
    ASSERT_TRUE(point && point->point);
    EXPECT_EQ(*point->point, (Vec3{-0.0, 0.5, 100}));
}

}  // namespace
}  // namespace cad
