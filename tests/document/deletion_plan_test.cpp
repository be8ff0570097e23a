// The deletion plan over a part with dependent features: absorbed sketches released or deleted,
// dependants failing or deleted, a shared sketch left alone, a 3D path never released, vanished
// targets; and the feature tree's order of the sketches.
#include "document/deletion_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/deletion_part.h"

namespace cad {
namespace {

using test::DeletionPart;

// The fixture's dependencies show in the expected plans: c1 and f1 build on e1, e1 uses s1, and w1
// uses both s5 and the 3D sketch t1. Changing the fixture's wiring therefore means revisiting
// these rows.
TEST(DeletionPlan, WhatDeletingTakesWithItUnderEachOption) {
    const DeletionPart p;
    using T = DeleteTarget;
    struct Case {
        const char* what;
        std::vector<T> targets;
        // Both flags go to the call by position and have the same type, so swapping them would
        // still compile.
        bool absorbed, children;
        // Lists that a row leaves out stay empty, and the whole plan is compared, so a row also
        // fails when something extra is listed. With children on, c1 and f1 move from
        // failing_features to features, and s2 joins the released sketches because its user goes
        // too.
        DeletePlan plan;
    } cases[] = {
        {"a feature, both options off",
         {T::feature(p.e1)},
         false,
         false,
         {.features = {p.e1}, .released_sketches = {p.s1}, .failing_features = {p.c1, p.f1}}},
        {"a feature with its absorbed sketch",
         {T::feature(p.e1)},
         true,
         false,
         {.features = {p.e1}, .sketches = {p.s1}, .failing_features = {p.c1, p.f1}}},
        {"a feature with its children",
         {T::feature(p.e1)},
         false,
         true,
         {.features = {p.e1, p.c1, p.f1}, .released_sketches = {p.s1, p.s2}}},
        {"a feature with everything",
         {T::feature(p.e1)},
         true,
         true,
         {.features = {p.e1, p.c1, p.f1}, .sketches = {p.s1, p.s2}}},
        {"a sketch alone",
         {T::sketch(p.s1)},
         false,
         false,
         {.sketches = {p.s1}, .failing_features = {p.e1, p.c1, p.f1}}},
        {"a sketch with its children",
         {T::sketch(p.s1)},
         false,
         true,
         {.features = {p.e1, p.c1, p.f1}, .sketches = {p.s1}, .released_sketches = {p.s2}}},
        {"one of two users of a sketch", {T::feature(p.b3)}, true, false, {.features = {p.b3}}},
        {"a sweep along a 3D path",
         {T::feature(p.w1)},
         false,
         false,
         {.features = {p.w1}, .released_sketches = {p.s5}}},
        {"a sweep with its absorbed sketches",
         {T::feature(p.w1)},
         true,
         false,
         {.features = {p.w1}, .sketches = {p.s5}, .sketches_3d = {p.t1}}},
        {"a 3D sketch alone", {T::sketch_3d(p.t1)}, false, false, {.sketches_3d = {p.t1}, .failing_features = {p.w1}}},
        {"things that no longer exist",
         {T::feature(FeatureId::new_id()), T::sketch(SketchId::new_id())},
         true,
         true,
         {}},
        {"nothing", {}, false, false, {}},
    };
    // The part is const, so each row starts from the same document whatever the row before it
    // deleted.
    for (const Case& c : cases) {
        EXPECT_EQ(apply_confirmed_delete(p.doc, FeatureOutcomes{}, c.targets, c.absorbed, c.children), c.plan)
            << c.what;
    }
    // s3 comes last despite its number, since the consumed s4 and s5 go ahead of it.
    EXPECT_EQ(feature_tree_sketch_order(p.doc), (std::vector<SketchId>{p.s1, p.s2, p.s4, p.s5, p.s3}))
        << "consumed sketches in history order, then the free ones";
}

}  // namespace
}  // namespace cad
