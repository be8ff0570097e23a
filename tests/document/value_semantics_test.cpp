// Records as values. Equality: the records' own operator== is exact value equality of keyed
// collections and records (IEEE-754 numbers, so -0 equals +0 and a NaN equals nothing; all 16
// bytes of identifiers; texts bytewise), and json::same_value is the validity comparison that
// differs from it only in letting a NaN match a NaN. Copies: a copied definition, plane tree,
// hole or configuration is equal to its source and independent of it; the embedded STEP text
// is shared read-only, which is as independent as a copy.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "document/document_json.h"
#include "document/feature_json.h"
#include "document/feature_value.h"
#include "feature_samples.h"
#include "json/same_value.h"
#include "sketch/sketch.h"
#include "support/special_values.h"

namespace cad {
namespace {

using namespace cad::test;
using sketch::Entity;
using sketch::PointRef;
using sketch::PointRole;
using sketch::PointRoleKind;

using cad::test::kNaN;

// Equal n gives an equal id, so maps built separately share their keys. The 0xe0 prefix keeps
// these ids apart from the constraint ids made with 0xc0 below.
SketchEntityId eid(std::uint8_t n) { return fixed_id<SketchEntityId>(0xe0, n); }

// Both flags stay false in all the entities of these tests, so a difference can only come from the
// geometry.
Entity point(double x, double y) { return Entity{sketch::Point{{x, y}}, false, false}; }

TEST(RecordEquality, KeyedCollectionsCompareEntryByEntryInKeyOrder) {
    using Entities = std::map<SketchEntityId, Entity>;
    EXPECT_EQ(Entities{}, Entities{});
    // The extra parentheses are needed: the preprocessor would otherwise split the braced value at
    // its commas into several macro arguments.
    EXPECT_NE(Entities{}, (Entities{{eid(1), point(0, 0)}}));

    // The same four entries go in as 1 to 4 and as 4 to 1. A std::map keeps them sorted by key, so
    // the order of insertion must not show in the comparison.
    Entities forward, backward;
    for (std::uint8_t i = 1; i <= 4; ++i) forward[eid(i)] = point(i, 0);
    for (std::uint8_t i = 4; i >= 1; --i) backward[eid(i)] = point(i, 0);
    EXPECT_EQ(forward, backward);
    for (std::uint8_t i = 1; i <= 4; ++i) {
        // Each pass starts from a fresh copy, so exactly one entry differs, by y = 0.5 against 0.
        // A comparison that stopped before the last entry would fail at i = 4.
        Entities changed = forward;
        changed[eid(i)] = point(i, 0.5);
        EXPECT_NE(forward, changed) << "entry " << int(i);
    }

    Entities signed_zero = forward;
    signed_zero[eid(1)] = point(1, -0.0);
    EXPECT_EQ(forward, signed_zero) << "0.0 to -0.0 is no change";
}

TEST(RecordEquality, MembersOfSketchRecords) {
    // Both refer to the same entity with the same kind of role, so only the control index, 1
    // against 2, tells them apart.
    EXPECT_NE((PointRef{eid(1), PointRole::control(1)}), (PointRef{eid(1), PointRole::control(2)}));
    EXPECT_EQ((PointRef{eid(1), PointRoleKind::Start}), (PointRef{eid(1), PointRoleKind::Start}));
    EXPECT_NE((PointRef{eid(1), PointRoleKind::Start}), (PointRef{eid(1), PointRoleKind::End}));

    // The shorter spline is a prefix of the longer one. Comparing only the points they have in
    // common would wrongly call them equal.
    const Entity spline{sketch::Spline{{{0, 0}, {1, 1}}}, false, false};
    const Entity longer{sketch::Spline{{{0, 0}, {1, 1}, {0, 0}}}, false, false};
    EXPECT_NE(spline, longer);
    EXPECT_NE((Entity{sketch::Text{{0, 0}, 5, "Label"}, false, false}),
              (Entity{sketch::Text{{0, 0}, 5, "label"}, false, false}))
        << "texts bytewise";
    // The texts agree in their first five bytes, so the trailing space must count through the
    // length.
    EXPECT_NE((Entity{sketch::Text{{0, 0}, 5, "Label"}, false, false}),
              (Entity{sketch::Text{{0, 0}, 5, "Label "}, false, false}));

    VertexFace face{SurfaceKind::Plane, std::nullopt};
    VertexFace with_normal{SurfaceKind::Plane, Vec3{0, 0, 1}};
    EXPECT_NE(face, with_normal) << "absent against present";

    // Both constraints hold the same two points and the value 10. Comparing the members alone
    // would find no difference.
    sketch::Constraint d1 = sketch::Distance{{eid(1), PointRoleKind::Start}, {eid(1), PointRoleKind::End}, 10};
    sketch::Constraint d2 =
        sketch::HorizontalDistance{{eid(1), PointRoleKind::Start}, {eid(1), PointRoleKind::End}, 10};
    EXPECT_NE(d1, d2) << "the relation kind first";
}

TEST(RecordEquality, ANaNEqualsNothingExceptInTheValidityComparison) {
    sketch::Sketch a = sketch::new_sketch();
    // The NaN sits in two separate places, an entity's coordinate and a label offset, so the
    // validity comparison has to match NaNs in both collections.
    a.entities[eid(1)] = point(kNaN, 0);
    a.label_offsets[fixed_id<ConstraintId>(0xc0, 1)] = {kNaN, 2};
    const sketch::Sketch b = a;
    EXPECT_FALSE(a == b) << "a copy holding a NaN is not equal to itself under IEEE-754";
    EXPECT_TRUE(json::same_value(a, b));

    // x is NaN on both sides and y goes from 0 to 1. Matching the NaN must not end the comparison
    // of that point early.
    sketch::Sketch moved = b;
    moved.entities[eid(1)] = point(kNaN, 1);
    EXPECT_FALSE(json::same_value(a, moved)) << "a real change beside the NaN still counts";
    // Both allowances meet in one point here: NaN matches NaN in x, and 0.0 matches -0.0 in y.
    sketch::Sketch signed_zero = b;
    signed_zero.entities[eid(1)] = point(kNaN, -0.0);
    EXPECT_TRUE(json::same_value(a, signed_zero));
    sketch::Sketch driven = b;
    driven.driven.insert(fixed_id<ConstraintId>(0xc0, 2));
    EXPECT_FALSE(json::same_value(a, driven));
}

TEST(DeepCopies, ACopiedDefinitionIsIndependentOfItsSource) {
    // The source lives on the heap so that it can be destroyed below while its copy is still being
    // read.
    auto source = std::make_unique<FeatureDef>(Combine{CombineOp::Subtract, bid(1), {bid(2), bid(3)}});
    FeatureDef copy = *source;
    std::get<Combine>(copy).tool_bodies.push_back(bid(4));
    EXPECT_EQ(std::get<Combine>(*source).tool_bodies.size(), 2u);

    auto imported = std::make_unique<FeatureDef>(ImportedBody{"parts/a.step", "A"});
    FeatureDef kept = *imported;
    // Only the label is edited. The path keeps its first value, so it can still be checked once
    // the source is gone.
    std::get<ImportedBody>(kept).label += " (edited)";
    EXPECT_EQ(std::get<ImportedBody>(*imported).label, "A");
    // Both sources go before the last reads of their copies. A copy that still pointed into its
    // source would then read freed memory.
    imported.reset();
    source.reset();
    EXPECT_EQ(std::get<ImportedBody>(kept).path, "parts/a.step") << "the copy outlives its source";
    EXPECT_EQ(std::get<Combine>(copy).tool_bodies.size(), 3u);

    // Every kind copies to an equal value; a kind owning no storage included.
    for (const FeatureDef& def : feature_samples()) EXPECT_TRUE(FeatureDef(def) == def) << feature_kind_name(def);
    const FeatureDef system = CoordinateSystem{};
    EXPECT_TRUE(FeatureDef(system) == system);
}

TEST(DeepCopies, PlaneTreesCopyChildByChild) {
    // The longest branch runs from the mid plane through the offset and the angled plane to the
    // standard XY plane.
    const LineRef axis = line_ref::ReferenceAxis{fid(9)};
    const PlaneRef at_angle = plane_ref::AtAngle{Box<PlaneRef>(standard_plane(RefPlane::XY)), axis, 30};
    const PlaneRef offset = plane_ref::Offset{Box<PlaneRef>(at_angle), 5};
    const PlaneRef mid = plane_ref::MidPlane{Box<PlaneRef>(offset), Box<PlaneRef>(standard_plane(RefPlane::YZ))};

    PlaneRef copy = mid;
    EXPECT_TRUE(copy == mid);
    EXPECT_EQ(plane_ref_depth(copy), plane_ref_depth(mid));
    // Three derived planes are nested on that branch. The standard plane at its end adds nothing
    // to the depth.
    EXPECT_EQ(plane_ref_depth(copy), 3u);

    // The same branch is followed in both trees. The reference into the copy is mutable, while the
    // one into mid is const.
    auto& copied_first = std::get<plane_ref::Offset>(*std::get<plane_ref::MidPlane>(copy).first);
    auto& source_first = std::get<plane_ref::Offset>(*std::get<plane_ref::MidPlane>(mid).first);
    // The addresses of the children are compared, not their values, which are still equal at this
    // point.
    EXPECT_NE(&*copied_first.base, &*source_first.base) << "no child is shared";
    // The edit is made at the third level, below the offset. A copy that duplicated only the upper
    // levels would change the source's 30 degrees as well.
    std::get<plane_ref::AtAngle>(*copied_first.base).angle_deg = 45;
    EXPECT_EQ(std::get<plane_ref::AtAngle>(*source_first.base).angle_deg, 30);
    EXPECT_FALSE(copy == mid);
}

TEST(DeepCopies, HolesConfigurationsAndEmbeddedText) {
    Hole hole{
        sid(1),
        hole_kind::Tapped{5, ThreadSpec{HoleStandard::IsoMetric, ThreadForm::Straight, "M6x1", 6, 1}, 12.0, 15.0, true},
        std::nullopt};
    Hole copied = hole;
    // The edited string lies inside the thread of the hole's kind, so the copy has to reach
    // through both levels.
    std::get<hole_kind::Tapped>(copied.kind).thread.designation = "M8x1.25";
    EXPECT_EQ(std::get<hole_kind::Tapped>(hole.kind).thread.designation, "M6x1");

    Configuration config;
    config.suppressed.insert(fid(1));
    config.global_overrides["width"] = "20";
    Configuration config_copy = config;
    // One container has a value replaced and the other is emptied, so both must have storage of
    // their own.
    config_copy.global_overrides["width"] = "30";
    config_copy.suppressed.clear();
    EXPECT_EQ(config.global_overrides.at("width"), "20");
    EXPECT_EQ(config.suppressed.size(), 1u);

    // The STEP text is shared between copies and never changed in place: giving the copy a new
    // text leaves the source's alone.
    EmbeddedStep step{"Imported", SharedText(std::string("ISO-10303-21;"))};
    EmbeddedStep step_copy = step;
    // Sharing is established first. Without it, the assignment that follows would not show that
    // replacing one text leaves the other holder alone.
    EXPECT_TRUE(step_copy.step_text.shares_storage_with(step.step_text));
    step_copy.step_text = SharedText(std::string("ISO-10303-21; edited"));
    EXPECT_EQ(step.step_text.view(), "ISO-10303-21;");
    EXPECT_FALSE(step_copy == step);
}

}  // namespace
}  // namespace cad
