// Hems and jogs on the real kernel: a 100 x 50 sheet of thickness 2 and bend radius 1 folded on
// its 50 mm top edge at x = 100. Volumes are checked against the pieces added up by hand (bend
// sectors, legs, webs, the cut-back strip), the refusals by their texts, and failing kernel steps
// by what they leave in the shape store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "document/rebuild.h"
#include "file_io/rebuilt_part.h"
#include "part_harness.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;
constexpr double kEdge = 50;      // length of the folded edge
constexpr double kSheet = 10000;  // 100 x 50 x 2

// Fixture on the part harness: each instance has its own document with a single built base flange.
// hem() and jog() only add a feature to the history; a test evaluates it separately, so it can
// change parameters, the body or the kernel in between.
struct Sheet : test::PartHarness {
    FeatureId base;

    // The parameters go into the document before the base flange is added and built, because
    // end_edge() reads both the built topology and the thickness.
    explicit Sheet(SheetParams params = test::sheet_params()) {
        doc.sheet_params = params;
        base = test::add_base_flange(doc, {0, 0}, {100, 50});
        build(base);
    }

    // The edge of the top face along x = 100.
    GeometryRef end_edge() {
        const TopologyDescription& topology = topology_of(base);
        // The height of the top face equals the thickness, so with T = 2 the midpoint sought is
        // (100, 25, 2). The matching bottom edge has its midpoint at z = 0 and the upright ones at
        // half height, so no other edge of the sheet fits.
        const double top = doc.sheet_params->thickness_mm;
        const std::uint32_t edge = test::first_index(topology.edges, [&](const EdgeInfo& e) {
            return norm(e.midpoint - Vec3{100, 25, top}) < 1e-6;
        });
        return test::edge_ref(base, topology, edge);
    }

    // The edge is looked up at the time of the call, so the base flange must be built and the
    // sheet parameters still set.
    FeatureId hem(HemType type, HemPosition position, double length = 10, double gap = 0.5) {
        return add("Hem1",
                   Hem{.edge = end_edge(), .length_mm = length, .gap_mm = gap, .hem_type = type, .position = position});
    }
    FeatureId jog(double offset, double length, double angle = 90) {
        return add("Jog1", Jog{.edge = end_edge(), .angle_deg = angle, .offset_mm = offset, .length_mm = length});
    }

    // Evaluates a feature that must fail and returns its error text. If it builds after all, the
    // test is marked failed and an empty string comes back, so the caller's comparison with a
    // message fails too. The error must also carry the id of the feature evaluated.
    std::string refusal(const FeatureId& id) {
        auto result = evaluate(id);
        if (result) {
            ADD_FAILURE() << node(id).name << " built";
            return {};
        }
        EXPECT_EQ(result.error().feature_id(), id);
        return result.error().text();
    }
};

// An annular sector of the given sweep between two radii, along the folded edge.
double sector(double sweep, double inner, double outer) { return sweep / 2 * (outer * outer - inner * inner) * kEdge; }
// Volume of a flat piece as wide as the folded edge: slab(10) is 10 * 2 * 50 = 1000. The default
// thickness is only right for sheets with T = 2.
double slab(double length, double thickness = 2) { return length * thickness * kEdge; }

TEST(HemEval, EachHemTypeAddsItsBendAndLeg) {
    const double tear = 225 * kPi / 180;
    // After 225 degrees at inner radius 1 the inner face ends 1 - cos 225 = 1.7071 above the
    // sheet, and the leg sinks 0.7071 per mm of its length. It would touch after 2.4142 mm; less
    // 0.01 this leaves 2.4042. The sine is negative here, which makes the second term positive.
    const double tear_leg = -0.01 - (1 - std::cos(tear)) * 1.0 / std::sin(tear);
    // The expected extents catch a fold of the right volume in the wrong place. With the material
    // inside, the set-back and the bend cancel out and x stays at 100; bent outside, the outer
    // radius is added, as in 100 + 2.5 for the open hem.
    struct Case {
        const char* name;
        HemType type;
        HemPosition position;
        double volume;
        double x_max;
        double z_max;
    };
    const Case cases[] = {
        // Set back by the outer radius T: the half disc of radius 2 fills the cut, the 10 mm leg
        // lies flat on the sheet.
        {"closed inside", hem_type::Closed{}, HemPosition::MaterialInside,
         kSheet - slab(2) + sector(kPi, 0, 2) + slab(10), 100, 4},
        // Bent outside the edge: radii 0.5 .. 2.5, the leg 1 mm (the gap) above the sheet.
        {"open outside", hem_type::Open{}, HemPosition::BendOutside, kSheet + sector(kPi, 0.5, 2.5) + slab(10), 102.5,
         5},
        // No leg; below 90 degrees the set-back is only rho sin 60.
        {"rolled 60 inside", hem_type::Rolled{.angle_deg = 60, .radius_mm = 1}, HemPosition::MaterialInside,
         kSheet - slab(3 * std::sin(kPi / 3)) + sector(kPi / 3, 1, 3), 100, 3 - std::cos(kPi / 3)},
        {"rolled 270 outside", hem_type::Rolled{.angle_deg = 270, .radius_mm = 1}, HemPosition::BendOutside,
         kSheet + sector(1.5 * kPi, 1, 3), 103, 6},
        // The tear drop's leg stops 0.01 short of the sheet it folds back to.
        {"tear drop inside", hem_type::TearDrop{.angle_deg = 225, .radius_mm = 1}, HemPosition::MaterialInside,
         kSheet - slab(3) + sector(tear, 1, 3) + slab(tear_leg), 100, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet h;
        // Every type gets length 10 and gap 1, but the expected figures use only what applies: the
        // gap counts for the open hem alone, where half of it is the inner radius, and the length
        // for the closed and open hems. Rolled and tear drop hems bring their own radius.
        const FeatureId hem = h.hem(c.type, c.position, 10, 1);
        auto result = h.evaluate(hem);
        ASSERT_TRUE(result.has_value()) << result.error().to_string();
        ASSERT_TRUE(result->body.has_value());
        EXPECT_NEAR(h.volume(*result->body), c.volume, 1e-3);
        const ShapeBounds box = h.bounds(*result->body);
        EXPECT_NEAR(box.max[0], c.x_max, 1e-3);
        EXPECT_NEAR(box.max[2], c.z_max, 1e-3);
        // The fold must rise from the top face; nothing may reach below the underside of the
        // sheet.
        EXPECT_NEAR(box.min[2], 0, 1e-3);
        // Volume and box would also fit pieces that merely touch, so the count proves they were
        // united. A failed count becomes 0 and fails the comparison.
        EXPECT_EQ(h.kernel->solid_count(*result->body).value_or(0), 1u);
    }
}

TEST(JogEval, AddsTwoBendsAWebAndALegAtTheOffset) {
    Sheet h;
    // 2R + T = 4 of the 10 mm offset is taken by the bends; the web is 6.
    const FeatureId jog = h.jog(10, 20);
    auto result = h.evaluate(jog);
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    // Each bend is a quarter ring of 314.16, so the sum is 10000 + 628.32 + 600 + 2000 = 13228.32.
    EXPECT_NEAR(h.volume(*result->body), kSheet + 2 * sector(kPi / 2, 1, 3) + slab(6) + slab(20), 1e-3);
    const ShapeBounds box = h.bounds(*result->body);
    EXPECT_NEAR(box.max[2] - box.min[2], 10 + 2, 1e-3);  // the offset above the broad face, plus T
    // The two bends together move the leg's start outward by 2R + T = 4: the web spans x 101 to
    // 103, and the second bend, with inner radius 1, ends at 104.
    EXPECT_NEAR(box.max[0], 100 + 4 + 20, 1e-3);
    EXPECT_EQ(h.kernel->solid_count(*result->body).value_or(0), 1u);
}

TEST(JogEval, AcceptsAnAngleWithinAMillionthOfNinetyAndAnOffsetJustAboveTheBends) {
    {
        Sheet h;
        // This is 5e-7 degrees over; the table of refusals below has 90.00001, which is 1e-5 over
        // and no longer accepted.
        auto result = h.evaluate(h.jog(10, 20, 90.0000005));
        EXPECT_TRUE(result.has_value()) << result.error().to_string();
    }
    // T = 1, R = 1: the bends take 3 mm, leaving a web of 0.0000002.
    Sheet h(test::sheet_params(1, 1));
    // The offset exceeds the limit by only 2e-7, so the web is almost nothing, yet the result must
    // still be one solid.
    auto result = h.evaluate(h.jog(3.0000002, 20));
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    const ShapeBounds box = h.bounds(*result->body);
    EXPECT_NEAR(box.max[2], 1 + 3, 1e-3);
    EXPECT_EQ(h.kernel->solid_count(*result->body).value_or(0), 1u);
}

TEST(HemJogEval, RefusesBadValuesWithTheirTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    // One row is one feature: the hem if it is set, otherwise the jog. The sheet parameters belong
    // to the row because the smallest jog offset, 2R + T, depends on them.
    struct Case {
        const char* name;
        SheetParams params;
        std::optional<Hem> hem;  // else the jog
        Jog jog;
        const char* message;
    };
    const SheetParams sheet = test::sheet_params();
    // The edge stays unset in the table, since a reference can only be taken from a built sheet;
    // the loop fills it in.
    const auto hem = [](HemType type, double length = 10, double gap = 0.5) {
        return Hem{.length_mm = length, .gap_mm = gap, .hem_type = type, .position = HemPosition::MaterialInside};
    };
    // The order here is angle, offset, length, unlike Sheet::jog, which takes the angle last.
    const auto jog = [](double angle, double offset, double length) {
        return Jog{.angle_deg = angle, .offset_mm = offset, .length_mm = length};
    };
    const Case cases[] = {
        {"tear drop at 180",
         sheet,
         hem(hem_type::TearDrop{.angle_deg = 180, .radius_mm = 1}),
         {},
         "hem: Tear Drop angle must be greater than 180 and at most 270 degrees"},
        {"rolled without radius",
         sheet,
         hem(hem_type::Rolled{.angle_deg = 90, .radius_mm = 0}),
         {},
         "hem: Rolled hem radius must be finite and greater than zero"},
        {"closed without leg", sheet, hem(hem_type::Closed{}, 0), {}, "hem: hem length must be greater than zero"},
        {"negative gap, rolled",
         sheet,
         hem(hem_type::Rolled{.angle_deg = 90, .radius_mm = 1}, 10, -0.1),
         {},
         "hem gap must be finite and non-negative"},
        {"NaN gap, tear drop",
         sheet,
         hem(hem_type::TearDrop{.angle_deg = 200, .radius_mm = 1}, 10, std::numeric_limits<double>::quiet_NaN()),
         {},
         "hem gap must be finite and non-negative"},
        {"jog at 45", sheet, std::nullopt, jog(45, 10, 10), "jog v1 supports only 90-degree jogs"},
        {"jog at 90.00001", sheet, std::nullopt, jog(90.00001, 10, 10), "jog v1 supports only 90-degree jogs"},
        {"jog without offset", sheet, std::nullopt, jog(90, 0, 10), "jog offset must be finite and greater than zero"},
        {"jog offset of 2R + T", test::sheet_params(1, 1), std::nullopt, jog(90, 3, 10),
         "jog offset must be greater than 3.000 mm for the current bend radius and thickness"},
        // The length is looked at after the offset.
        {"jog without length", sheet, std::nullopt, jog(90, 10, 0), "Jog length must be greater than zero"},
        {"jog offset below 2R + T", sheet, std::nullopt, jog(90, 1, inf),
         "jog offset must be greater than 4.000 mm for the current bend radius and thickness"},
        {"jog of endless length", sheet, std::nullopt, jog(90, 10, inf), "Jog length must be greater than zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet h(c.params);
        FeatureId id;
        if (c.hem) {
            Hem def = *c.hem;
            def.edge = h.end_edge();
            id = h.add("Hem1", def);
        } else {
            Jog def = c.jog;
            def.edge = h.end_edge();
            id = h.add("Jog1", def);
        }
        // Counted only after the sheet is built and the edge picked, so that any later call
        // belongs to the evaluation itself.
        const std::size_t calls = h.kernel->total_calls();
        EXPECT_EQ(h.refusal(id), c.message);
        EXPECT_EQ(h.kernel->total_calls(), calls) << "refused before any kernel call";
    }
}

// Negative zero compares equal to zero, so a check for gaps below zero must let it through; a
// check of the sign bit would not.
TEST(HemEval, AGapOfNegativeZeroPasses) {
    Sheet h;
    auto result = h.evaluate(h.hem(hem_type::Closed{}, HemPosition::BendOutside, 10, -0.0));
    EXPECT_TRUE(result.has_value()) << result.error().to_string();
}

TEST(HemJogEval, SheetParametersAreRequiredBeforeAnythingElse) {
    Sheet h;
    // Both features also hold values that are refused on their own, an angle of 45 and a tear drop
    // of 0 degrees. Getting the text about sheet parameters shows that this check comes first.
    const FeatureId jog = h.jog(10, 10, 45);
    const FeatureId hem = h.hem(hem_type::TearDrop{.angle_deg = 0, .radius_mm = 0}, HemPosition::MaterialInside);
    // Cleared only after both features are added, because end_edge() reads the thickness from
    // these parameters.
    h.doc.sheet_params.reset();
    EXPECT_EQ(h.refusal(jog), "Jog requires sheet params; use Set Sheet Params first");
    EXPECT_EQ(h.refusal(hem), "Hem requires sheet params; use Set Sheet Params first");
}

TEST(HemJogEval, ABodyIsRequiredAndItsTopologyFailureIsTheKernels) {
    Sheet h;
    const GeometryRef edge = h.end_edge();
    const FeatureId hem = h.add("Hem1", Hem{.edge = edge, .length_mm = 10});
    const FeatureId jog = h.add("Jog1", Jog{.edge = edge, .offset_mm = 10, .length_mm = 10});

    // The failure is armed for two calls, one for each of the evaluations in the loop.
    h.kernel->fail_next("topology", KernelError::operation_failed("no description"), 2);
    for (const FeatureId& id : {hem, jog}) {
        auto result = h.evaluate(id);
        ASSERT_FALSE(result.has_value());
        // A failed topology query keeps the kernel's error kind, whereas a failed modelling step
        // is reported as an error of the feature, as the store test further down expects.
        EXPECT_EQ(result.error().kind(), CadError::Kind::Kernel);
        EXPECT_THAT(result.error().text(), ::testing::HasSubstr("no description"));
    }

    h.body.reset();
    const std::size_t calls = h.kernel->total_calls();
    EXPECT_EQ(h.refusal(hem), "Hem requires an existing body");
    EXPECT_EQ(h.refusal(jog), "Jog requires an existing body");
    EXPECT_EQ(h.kernel->total_calls(), calls);
}

TEST(HemJogEval, APickThatIsNoEdgeIsTheEdgeFramesRefusal) {
    Sheet h;
    const TopologyDescription& topology = h.topology_of(h.base);
    const GeometryRef face = test::face_ref(h.base, topology, test::face_with_normal(topology, {0, 0, 1}));
    const FeatureId hem = h.add("Hem1", Hem{.edge = face, .length_mm = 10});
    const FeatureId jog = h.add("Jog1", Jog{.edge = face, .offset_mm = 10, .length_mm = 10});
    // Both folds give the same text, without a hem or jog prefix.
    EXPECT_EQ(h.refusal(hem), "flange edge reference must be an edge");
    EXPECT_EQ(h.refusal(jog), "flange edge reference must be an edge");
}

TEST(HemJogEval, AnEdgeFoldedByAnEarlierFeatureIsRefusedUntilThatIsSuppressed) {
    // The later fold is evaluated on the flat sheet, so the edge is still a plain sheet edge and
    // only the history decides.
    for (const bool hem_first : {true, false}) {
        SCOPED_TRACE(hem_first ? "hem first" : "jog first");
        Sheet h;
        const FeatureId first = hem_first ? h.hem(hem_type::Closed{}, HemPosition::BendOutside) : h.jog(10, 10);
        const FeatureId second = hem_first ? h.jog(10, 10) : h.hem(hem_type::Open{}, HemPosition::BendOutside);
        // The second fold's own values are valid, so the refusal can only come from the first fold
        // on the same edge.
        EXPECT_EQ(h.refusal(second),
                  hem_first ? "jog: this edge already has a flange" : "hem: this edge already has a flange");
        // The first fold only looks at the features before it.
        auto built = h.evaluate(first);
        EXPECT_TRUE(built.has_value()) << built.error().to_string();
        if (built && built->body) h.kernel->release_shape(*built->body);

        // The search cannot miss, as the first fold was added to this document above. Once
        // suppressed, it no longer occupies the edge, and the same second fold builds.
        std::find_if(h.doc.features.begin(), h.doc.features.end(), [&](const FeatureNode& f) {
            return f.id == first;
        })->suppressed = true;
        auto result = h.evaluate(second);
        EXPECT_TRUE(result.has_value()) << result.error().to_string();
        if (result && result->body) h.kernel->release_shape(*result->body);
    }
}

TEST(HemJogEval, AFailingKernelStepLeavesTheStoreAsItWas) {
    // A closed hem set back from the edge makes every piece a hem can (bend, leg, strip, cut);
    // a jog makes two bends, a web and a leg and unites them one by one.
    for (const bool hem : {true, false}) {
        for (const char* operation : {"revolve", "extrude", "boolean"}) {
            // Lets the given number of calls to the operation succeed before one fails, so that
            // the break comes at different stages, with more or fewer intermediate shapes already
            // made.
            for (std::size_t passes = 0; passes < 4; ++passes) {
                SCOPED_TRACE(std::string(hem ? "hem " : "jog ") + operation + " after " + std::to_string(passes));
                Sheet h;
                const FeatureId id = hem ? h.hem(hem_type::Closed{}, HemPosition::MaterialInside) : h.jog(10, 10);
                // Taken once the sheet exists and the fold is added but not evaluated, so the base
                // body is part of the count.
                const std::size_t before = h.kernel->live_shapes();
                h.kernel->fail_after(operation, passes, KernelError::operation_failed("step broke"));
                auto result = h.evaluate(id);
                h.kernel->clear_failures();
                // Both outcomes are valid: where a fold calls the operation no more than the given
                // number of times, the failure never strikes and the fold builds.
                if (result) {
                    ASSERT_TRUE(result->body.has_value());
                    EXPECT_EQ(h.kernel->live_shapes(), before + 1) << "only the answer is new";
                    h.kernel->release_shape(*result->body);
                } else {
                    EXPECT_EQ(result.error().kind(), CadError::Kind::Feature);
                    EXPECT_EQ(result.error().feature_id(), id);
                    EXPECT_THAT(result.error().text(), ::testing::HasSubstr("step broke"));
                }
                // Holds on both paths: the answer has been released by now, and a failed
                // evaluation must have released its intermediate shapes itself.
                EXPECT_EQ(h.kernel->live_shapes(), before);
            }
        }
    }
}

TEST(HemJogEval, TheRebuildBuildsTheFoldsAndRecordsTheirBends) {
    for (const bool hem : {true, false}) {
        SCOPED_TRACE(hem ? "hem" : "jog");
        Sheet h;
        const FeatureId fold = hem ? h.hem(hem_type::Open{}, HemPosition::BendOutside, 10, 1) : h.jog(10, 20);
        // The rebuild runs on a copy of the document with a kernel of its own, apart from the
        // fixture's document and shapes.
        Document part = h.doc;
        auto kernel = new_occt_kernel();
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        const double expected =
            hem ? kSheet + sector(kPi, 0.5, 2.5) + slab(10) : kSheet + 2 * sector(kPi / 2, 1, 3) + slab(6) + slab(20);
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), expected, 1e-3);

        std::vector<BendRecord> bends;
        // Only the records of the fold itself are kept, so bends that other features may record do
        // not affect the count.
        std::copy_if(part.bends.begin(), part.bends.end(), std::back_inserter(bends),
                     [&](const BendRecord& b) { return b.feature == fold; });
        ASSERT_EQ(bends.size(), hem ? 1u : 2u);
        for (const BendRecord& bend : bends) {
            EXPECT_NEAR(bend.angle, hem ? kPi : kPi / 2, 1e-12);
            // The hem's radius is half its gap of 1 rather than the sheet's bend radius; the jog's
            // bends use the sheet's radius of 1.
            EXPECT_NEAR(bend.radius, hem ? 0.5 : 1.0, 1e-12);
        }
    }
}

}  // namespace
}  // namespace cad
