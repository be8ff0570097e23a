// The pass before every rebuild: globals with the active configuration's texts, dimension
// equations pushed into their sketches and solved (each on its own, in relation order, with the
// features that use them marked), error texts in order, and feature equations written into the
// values they drive (degrees for a revolve), marking from their feature, or saying where they fail.
#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "document/pre_rebuild.h"
#include "part_state.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using test::id_n;
using test::queued;
using test::statuses;

const SketchId kDriven = id_n<SketchId>(1, 0xa1);  // the sketch the equations drive
const SketchId kOther = id_n<SketchId>(2, 0xa2);
const SketchEntityId kCircle = id_n<SketchEntityId>(1);
const ConstraintId kRadius = id_n<ConstraintId>(1, 0xc1);
const ConstraintId kTangent = id_n<ConstraintId>(2, 0xc2);  // a relation without a value

std::string prefix(SketchId s, ConstraintId c) { return s.debug() + "/" + c.debug() + ": "; }

// A circle of radius 20 held by a radius dimension of 20 in one sketch, an empty second sketch
// and three built features: F1 on the other sketch, F2 on the driven one, then a fillet.
Document driven_part() {
    Document doc = test::part_with_features({test::with<ExtrudeBoss>([](auto& k) { k.sketch = kOther; }),
                                             test::with<ExtrudeBoss>([](auto& k) { k.sketch = kDriven; }), Fillet{}});
    SketchNode node;
    node.name = "Sketch1";
    node.sketch = sketch::new_sketch();
    node.sketch.entities.emplace(kCircle, sketch::Entity{sketch::Circle{{0, 0}, 20}});
    node.sketch.constraints.emplace(kRadius, sketch::Radius{kCircle, 20});
    doc.sketches.emplace(kDriven, node);
    node.name = "Sketch2";
    node.sketch = sketch::new_sketch();
    doc.sketches.emplace(kOther, node);
    doc.globals = {{"w", "10"}};
    doc.dimension_equations[kDriven] = {{kRadius, "w*2"}};
    return doc;
}

double radius_dimension(const Document& doc, ConstraintId id = kRadius) {
    return *sketch::dimension_value(doc.sketches.at(kDriven).sketch.constraints.at(id));
}

// Stands in for the sketch model's setter: records each call, refuses the relations it is told
// to, and otherwise stores the value the way the real one does before it solves.
struct ScriptedSetter {
    struct Call {
        ConstraintId relation;
        double value = 0;
        double previous = 0;  // what the sketch held when the call came
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
    std::map<ConstraintId, std::string> refusals;

    SetDimensionValueFn fn() {
        return [this](sketch::Sketch& sketch, ConstraintId relation,
                      double value) -> std::expected<sketch::SolveReport, CadError> {
            auto& c = sketch.constraints.at(relation);
            calls.push_back({relation, value, sketch::dimension_value(c).value_or(-1)});
            if (auto r = refusals.find(relation); r != refusals.end())
                return std::unexpected(CadError::other(r->second));
            sketch::set_dimension_value_of(c, value);
            return sketch::SolveReport{};
        };
    }
};

TEST(PreRebuild, UnchangedEquationsSolveAndInvalidateNothing) {
    Document doc = driven_part();
    ScriptedSetter setter;
    EXPECT_TRUE(evaluate_equations_and_sketches(doc, setter.fn()).empty());
    EXPECT_TRUE(setter.calls.empty());
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Ok", "Ok"}));
    EXPECT_TRUE(queued(doc).empty());
}

TEST(PreRebuild, ChangedGlobalDrivesTheDimensionAndMarksDownstream) {
    Document doc = driven_part();
    doc.features[2].status = feature_status::Error{"fillet failed"};
    doc.globals["w"] = "15";
    ScriptedSetter setter;
    EXPECT_TRUE(evaluate_equations_and_sketches(doc, setter.fn()).empty());
    EXPECT_EQ(setter.calls, (std::vector<ScriptedSetter::Call>{{kRadius, 30, 20}}));
    EXPECT_EQ(radius_dimension(doc), 30);
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Dirty", "Error:fillet failed"}))
        << "from the first feature using the sketch; an error text stays until the rebuild";
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{2, 3}));

    // The second pass over the now unchanged document does nothing.
    for (auto& f : doc.features) f.status = feature_status::Ok{};
    doc.features_to_rebuild.clear();
    EXPECT_TRUE(evaluate_equations_and_sketches(doc, setter.fn()).empty());
    EXPECT_EQ(setter.calls.size(), 1u);
    EXPECT_TRUE(queued(doc).empty());
}

TEST(PreRebuild, ActiveConfigurationReplacesGlobalTexts) {
    Document doc = driven_part();
    doc.configurations["small"].global_overrides = {{"w", "7"}, {"extra", "w+1"}};
    doc.dimension_equations[kDriven][kRadius] = "w*2";
    ScriptedSetter setter;

    doc.active_config = "small";
    EXPECT_EQ(effective_global_texts(doc), (EquationSet{{"extra", "w+1"}, {"w", "7"}}));
    EXPECT_TRUE(evaluate_equations_and_sketches(doc, setter.fn()).empty());
    EXPECT_EQ(radius_dimension(doc), 14);

    // A name only the configuration defines.
    doc.dimension_equations[kDriven][kRadius] = "extra";
    EXPECT_TRUE(evaluate_equations_and_sketches(doc, setter.fn()).empty());
    EXPECT_EQ(radius_dimension(doc), 8);

    doc.active_config.reset();
    auto errors = evaluate_equations_and_sketches(doc, setter.fn());
    EXPECT_EQ(errors, std::vector<std::string>{prefix(kDriven, kRadius) + "undefined variable 'extra'"});
    EXPECT_EQ(radius_dimension(doc), 8) << "a failing equation keeps the previous value";

    doc.dimension_equations[kDriven][kRadius] = "w*2";
    doc.active_config = "deleted meanwhile";  // stale: acts as the base state
    EXPECT_TRUE(evaluate_equations_and_sketches(doc, setter.fn()).empty());
    EXPECT_EQ(radius_dimension(doc), 20);
}

TEST(PreRebuild, ErrorTextsInOrderAndOtherDimensionsStillDriven) {
    SketchId gone = id_n<SketchId>(3, 0xa3);
    Document doc = driven_part();
    const ConstraintId kSecond = id_n<ConstraintId>(3, 0xc3), kThird = id_n<ConstraintId>(4, 0xc4),
                       kFourth = id_n<ConstraintId>(5, 0xc5);
    auto& constraints = doc.sketches.at(kDriven).sketch.constraints;
    constraints.emplace(kTangent, sketch::Tangent{kCircle, kCircle});
    constraints.emplace(kSecond, sketch::Radius{kCircle, 1});
    constraints.emplace(kThird, sketch::Radius{kCircle, 1});
    constraints.emplace(kFourth, sketch::Radius{kCircle, 1});
    doc.globals = {{"w", "10"}, {"h", "w*"}};
    doc.dimension_equations[kDriven] = {
        {kRadius, "w*2"}, {kTangent, "5"}, {kSecond, "1/(2-2)"}, {kThird, "3*4"}, {kFourth, "((1)"}};
    doc.dimension_equations[gone] = {{kRadius, "2"}, {kSecond, "1/0"}};

    ScriptedSetter setter;
    setter.refusals[kTangent] = "constraint is not dimensional";
    auto errors = evaluate_equations_and_sketches(doc, setter.fn());
    const std::vector<std::string> expected{
        "parse error: h: unexpected end of expression",
        prefix(kDriven, kRadius) + "undefined variable 'w'",
        prefix(kDriven, kTangent) + "constraint is not dimensional",
        prefix(kDriven, kSecond) + "division by zero",
        prefix(kDriven, kFourth) + "parse error: expected ')'",
        // ids print by their first eight hex digits
        "SketchId(a3000000)/ConstraintId(c1000000): sketch not found",
        prefix(gone, kSecond) + "division by zero",
    };
    EXPECT_EQ(errors, expected);
    // Only the equation made of numbers drove its dimension; the refusal invalidated nothing
    // more than the successful call did.
    EXPECT_EQ(setter.calls, (std::vector<ScriptedSetter::Call>{{kTangent, 5, -1}, {kThird, 12, 1}}));
    EXPECT_EQ(radius_dimension(doc, kThird), 12);
    EXPECT_EQ(radius_dimension(doc, kRadius), 20);
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{2, 3}));

    // Same texts again on the second pass, and nothing more is set.
    EXPECT_EQ(evaluate_equations_and_sketches(doc, setter.fn()), expected);
    EXPECT_EQ(setter.calls.size(), 3u) << "only the refused relation is tried again";
}

TEST(PreRebuild, ARefusalLeavesTheFeaturesAlone) {
    Document doc = driven_part();
    doc.globals["w"] = "12";
    ScriptedSetter setter;
    setter.refusals[kRadius] = "dimension value is outside its valid range";
    EXPECT_EQ(evaluate_equations_and_sketches(doc, setter.fn()),
              std::vector<std::string>{prefix(kDriven, kRadius) + "dimension value is outside its valid range"});
    EXPECT_TRUE(queued(doc).empty());
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Ok", "Ok"}));
}

TEST(PreRebuild, EachChangedDimensionIsSolvedOnItsOwnInRelationOrder) {
    Document doc = driven_part();
    auto& constraints = doc.sketches.at(kDriven).sketch.constraints;
    const ConstraintId c9 = id_n<ConstraintId>(9, 0xc9), c5 = id_n<ConstraintId>(5, 0xc5);
    constraints.emplace(c9, sketch::Radius{kCircle, 1});
    constraints.emplace(c5, sketch::Radius{kCircle, 1});
    doc.dimension_equations[kDriven] = {{c9, "w+9"}, {kRadius, "w+1"}, {c5, "w+5"}};
    // A sketch no feature consumes: set, but nothing to invalidate.
    const ConstraintId c7 = id_n<ConstraintId>(7, 0xc7);
    doc.sketches.at(kOther).sketch.constraints.emplace(c7, sketch::Radius{kCircle, 1});
    doc.features[0].def = Fillet{};
    doc.dimension_equations[kOther] = {{c7, "w"}};

    ScriptedSetter setter;
    EXPECT_TRUE(evaluate_equations_and_sketches(doc, setter.fn()).empty());
    EXPECT_EQ(setter.calls,
              (std::vector<ScriptedSetter::Call>{{kRadius, 11, 20}, {c5, 15, 1}, {c9, 19, 1}, {c7, 10, 1}}));
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{2, 3}));
}

// The pass with the sketch model's own setter and solver.
TEST(PreRebuild, RealSolveMovesTheGeometry) {
    test::SeededIds ids(7);
    Document doc = driven_part();
    doc.globals["w"] = "15";
    EXPECT_TRUE(evaluate_equations_and_sketches(doc).empty());
    const auto& sk = doc.sketches.at(kDriven).sketch;
    EXPECT_EQ(radius_dimension(doc), 30);
    EXPECT_NEAR(std::get<sketch::Circle>(sk.entities.at(kCircle).geo).radius, 30, 1e-6);
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{2, 3}));

    // A driven (reference) dimension refuses and the sketch stays as it was.
    doc.sketches.at(kDriven).sketch.driven.insert(kRadius);
    doc.globals["w"] = "5";
    const sketch::Sketch before = doc.sketches.at(kDriven).sketch;
    auto errors = evaluate_equations_and_sketches(doc);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], prefix(kDriven, kRadius) +
                             "this is a driven (reference) dimension \u2014 it reports what the geometry measures. "
                             "Make it driving before typing a value");
    EXPECT_EQ(doc.sketches.at(kDriven).sketch, before);
}

// Feature values driven as dimensions are: the value as its page shows it (degrees for a
// revolve), written only when it changed, with the feature and those after it marked.
TEST(PreRebuildFeatureEquations, AChangedGlobalDrivesTheValueAndMarksFromItsFeature) {
    Document doc = test::part_with_features({test::with<ExtrudeBoss>([](auto& k) { k.distance = 10; }),
                                             test::with<Revolve>([](auto& k) { k.angle = 1; }), Fillet{}});
    doc.globals = {{"W", "10"}, {"A", "90"}};
    doc.feature_equations[doc.features[0].id] = {{"Distance", "W"}};
    doc.feature_equations[doc.features[1].id] = {{"RevolveAngle", "A*2"}};
    doc.features[1].def = test::with<Revolve>([](auto& k) { k.angle = std::numbers::pi; });

    EXPECT_TRUE(evaluate_equations_and_sketches(doc).empty());
    EXPECT_TRUE(queued(doc).empty()) << "values that already equal their equations mark nothing";

    doc.globals["W"] = "12";
    doc.globals["A"] = "45";
    EXPECT_TRUE(evaluate_equations_and_sketches(doc).empty());
    EXPECT_EQ(std::get<ExtrudeBoss>(doc.features[0].def).distance, 12.0);
    EXPECT_NEAR(std::get<Revolve>(doc.features[1].def).angle, std::numbers::pi / 2, 1e-15);
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{1, 2, 3}));
}

// A plane's offset and a linear pattern's spacing follow their equations as the values a
// configuration replaces do; a flipped plane keeps its side.
TEST(PreRebuildFeatureEquations, APlanesOffsetAndAPatternsSpacingFollowTheirGlobals) {
    const auto plane = [](double distance) {
        return ReferencePlane{.plane = PlaneRef(plane_ref::Offset{
                                  Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), distance})};
    };
    Document doc = test::part_with_features({plane(16), plane(-16), test::with<LinearPattern>([](auto& k) {
                                                 k.spacing = 24;
                                                 k.count = 2;
                                             })});
    doc.globals = {{"W", "8"}};
    doc.feature_equations[doc.features[0].id] = {{"PlaneOffset", "W*2"}};
    doc.feature_equations[doc.features[1].id] = {{"PlaneOffset", "W*2"}};
    doc.feature_equations[doc.features[2].id] = {{"PatternSpacing", "W*3"}};
    EXPECT_TRUE(evaluate_equations_and_sketches(doc).empty());
    EXPECT_TRUE(queued(doc).empty()) << "values that already equal their equations mark nothing";
    doc.globals["W"] = "12";
    EXPECT_TRUE(evaluate_equations_and_sketches(doc).empty());
    const auto offset = [&](std::size_t i) {
        return std::get<plane_ref::Offset>(std::get<ReferencePlane>(doc.features[i].def).plane).distance;
    };
    EXPECT_EQ(offset(0), 24.0);
    EXPECT_EQ(offset(1), -24.0) << "the flipped plane stays on its side";
    EXPECT_EQ(std::get<LinearPattern>(doc.features[2].def).spacing, 36.0);
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{1, 2, 3}));
}

TEST(PreRebuildFeatureEquations, AnEquationThatFailsKeepsTheValueAndSaysWhere) {
    Document doc = test::part_with_features({test::with<ExtrudeBoss>([](auto& k) { k.distance = 10; }), Fillet{}});
    doc.globals = {{"W", "10"}};
    const FeatureId gone = id_n<FeatureId>(9, 0xff);  // after F1 and F2 in the id order
    doc.feature_equations[doc.features[0].id] = {{"Distance", "V*2"}, {"FilletRadius", "W"}};
    doc.feature_equations[doc.features[1].id] = {{"FilletRadius", "W/"}};
    doc.feature_equations[gone] = {{"Distance", "W"}};
    const std::vector<std::string> errors = apply_feature_equations(doc, EquationValues{{"W", 10.0}});
    // The value is named as its page labels it, never by its key in the file.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "F1 Distance: undefined variable 'V'", "F1 Radius: the feature has no such value",
                          "F2 Radius: parse error: unexpected end of expression", "Distance: no such feature"}));
    EXPECT_EQ(std::get<ExtrudeBoss>(doc.features[0].def).distance, 10.0);
    EXPECT_TRUE(queued(doc).empty());
}

// What the tree marks after a global its equations name is deleted: each value that no longer
// evaluates, named as its page labels it; those that still evaluate and gone features say nothing.
TEST(PreRebuildFeatureEquations, TheValuesWhoseEquationNoLongerEvaluatesAreListed) {
    Document doc = test::part_with_features({Fillet{}, Chamfer{}, Fillet{}});
    doc.globals = {{"H", "4"}};
    doc.feature_equations[doc.features[0].id] = {{"FilletRadius", "W/2"}};
    doc.feature_equations[doc.features[1].id] = {{"ChamferDistance", "H"}};
    doc.feature_equations[doc.features[2].id] = {{"FilletRadius", "W/"}};
    doc.feature_equations[id_n<FeatureId>(9, 0xff)] = {{"Distance", "W"}};
    EXPECT_EQ(failing_feature_equations(doc),
              (std::vector<FeatureMessage>{{doc.features[0].id, "Radius: undefined variable 'W'"},
                                           {doc.features[2].id, "Radius: parse error: unexpected end of expression"}}));
    doc.globals["W"] = "10";
    EXPECT_EQ(failing_feature_equations(doc),
              (std::vector<FeatureMessage>{{doc.features[2].id, "Radius: parse error: unexpected end of expression"}}));
}

}  // namespace
}  // namespace cad
