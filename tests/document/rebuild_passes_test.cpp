// The rebuild entry points: repeated passes while sketches that follow the model move, the
// error list over all passes, the sheet-metal table warnings and the sheet bodies at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "rebuild_engine_fixtures.h"

namespace cad::test {
namespace {

// Runs whole-part rebuilds with a scripted builder and checks how often features are built when a
// sketch copies a line from an edge of a built body. The linked sketch starts with a line that
// does not match its edge, so refreshing it changes the sketch and its consumers have to be built
// again. Each test sets up the document and the builder's answers first, starts a run, then
// compares build calls, the report and the document left behind. The last two tests check what the
// same runs derive for sheet metal from the features that are not suppressed.
const SketchEntityId kLine = id_n<SketchEntityId>(1);

class RebuildPasses : public RebuildEngine {
public:
    // A sketch on XY holding one line converted from the bottom front edge of `source`'s box,
    // drawn where that edge is not (so the first refresh moves it).
    SketchId linked_sketch(const FeatureId& source) {
        sketch::Sketch sk = sketch::new_sketch();
        sk.entities[kLine] = sketch::Entity{sketch::Line{{0, 0}, {9, 0}}, false, true};
        // The hint describes an edge of length 10 with its midpoint at x = 5, so it runs from x =
        // 0 to x = 10. The line drawn above ends at x = 9, which is why a refresh has to move its
        // end by 1.
        sk.projected_sources[kLine] = GeometryRef{
            .owning_feature = source,
            .kind = TopoKind::Edge,
            .hint = TopoHint{.point = {5, 0, 0}, .direction = std::nullopt, .measure = 10, .index_at_creation = 0}};
        return add_sketch(doc, SketchNode{.name = "Sketch1",
                                          .sketch = std::move(sk),
                                          .plane = plane_ref::Reference{RefPlane::XY},
                                          .visible = true});
    }
    // With merging off, the consumer makes its own body. A merging boss on the XY plane would
    // target the latest body instead, and so depend on whichever feature made it.
    FeatureId consumer(std::string name, const SketchId& sketch) {
        return add(std::move(name), with<ExtrudeBoss>([&](ExtrudeBoss& k) {
                       k.sketch = sketch;
                       k.merge_result = false;
                   }));
    }
    // The fixed face decides which body is converted: the one belonging to the face's owner.
    static ConvertToSheetMetal convert_on(const FeatureId& face_owner) {
        return with<ConvertToSheetMetal>(
            [&](ConvertToSheetMetal& k) { k.fixed_face = ref_of(face_owner, TopoKind::Face); });
    }
    std::size_t calls_of(const FeatureId& id) const {
        const auto all = builder.calls();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const BuildCall& c) { return c.feature == id; }));
    }
    std::vector<std::string> problem_messages(const RebuildReport& report) const {
        std::vector<std::string> out;
        for (const auto& p : report.sketch_problems) out.push_back(p.message);
        return out;
    }
};

TEST_F(RebuildPasses, PartWithoutFeaturesRunsOnePassAndOneRefresh) {
    // The source id is freshly made and belongs to no feature, so a refresh reports the link as
    // broken. Exactly one message is expected below, so a second refresh that reported again would
    // fail the test.
    linked_sketch(FeatureId::new_id());
    const RebuildReport report = parallel();
    EXPECT_EQ(report.executed, 0u);
    EXPECT_EQ(report.skipped, 0u);
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(problem_messages(report),
              std::vector<std::string>{"the source feature of this converted entity was deleted"});
}

TEST_F(RebuildPasses, MovedSketchIsBuiltAgainOnceItsConsumersAreMarked) {
    builder.growth = 0.01;
    const FeatureId source = boss("Source");
    const SketchId k = linked_sketch(source);
    const FeatureId user = consumer("User", k);
    const RebuildReport report = sequential();
    // The first refresh moved the line onto the edge; the second found nothing to move.
    EXPECT_EQ(calls_of(source), 1u);
    EXPECT_EQ(calls_of(user), 2u);
    // One build of the source plus two of the consumer.
    EXPECT_EQ(report.executed, 3u);
    EXPECT_EQ(report.skipped, 0u);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(report.sketch_problems.empty()) << problem_messages(report).front();
    const auto& line = std::get<sketch::Line>(doc.sketches.at(k).sketch.entities.at(kLine).geo);
    EXPECT_NEAR(line.end[0], 10.0, 1e-9);
}

TEST_F(RebuildPasses, SketchThatNoFeatureConsumesCausesNoExtraPass) {
    const FeatureId source = boss("Source");
    const SketchId k = linked_sketch(source);
    // This boss comes after the sketch's source but does not use the sketch, so the moved line
    // gives no reason to build it twice.
    const FeatureId other = boss("Other");
    const RebuildReport report = parallel();
    EXPECT_EQ(calls_of(other), 1u);
    EXPECT_EQ(report.executed, 2u);
    // The sketch itself was still brought up to date.
    const auto& line = std::get<sketch::Line>(doc.sketches.at(k).sketch.entities.at(kLine).geo);
    EXPECT_NEAR(line.end[0], 10.0, 1e-9);
}

TEST_F(RebuildPasses, SketchThatKeepsMovingStopsAfterOnePassPerFeature) {
    builder.growth = 0.01;
    const FeatureId source = boss("Source");
    const SketchId k = linked_sketch(source);
    const FeatureId user = consumer("User", k);
    // Each build of the consumer sends its source back for rebuilding, which grows the box and
    // moves the converted line again: the chain never settles.
    builder.scripts[user].answer = [&](const FeatureBuildContext& context, const FeatureNode&) -> FeatureBuildResult {
        doc.features_to_rebuild.insert(source);
        FeatureBuildOutput out;
        out.body = *ScriptedBuilder::make_box(context.kernel, 3);
        return out;
    };
    const RebuildReport report = sequential();
    // Two features give a limit of 2 repeats after the first pass: 3 passes, 3 builds of the
    // consumer and 6 builds in total.
    const std::size_t limit = doc.features.size();
    EXPECT_EQ(calls_of(user), limit + 1);
    EXPECT_EQ(report.executed, 2 * (limit + 1));
    // The run reports the problem once, not once per pass, and the size must hold before the entry
    // is indexed.
    ASSERT_EQ(report.sketch_problems.size(), 1u);
    EXPECT_EQ(report.sketch_problems[0], (SketchLinkProblem{"projected dependency chain did not converge", k, kLine}));
}

TEST_F(RebuildPasses, ErrorsOverPassesKeepTheLastMessageOfFeaturesStillFailing) {
    const FeatureId source = boss("Source");
    const SketchId k = linked_sketch(source);
    const FeatureId heals = consumer("Heals", k);
    const FeatureId stays = consumer("Stays", k);
    const FeatureId plain = add("Broken", ReferencePlane{});
    builder.scripts[plain].failure = "always";
    int heals_calls = 0;
    builder.scripts[heals].answer = [&](const FeatureBuildContext& context,
                                        const FeatureNode& node) -> FeatureBuildResult {
        // Only the first call fails. The second returns a body, so this error must be gone from
        // the final list.
        if (++heals_calls == 1) return std::unexpected(CadError::feature(node.id, "first pass"));
        FeatureBuildOutput out;
        out.body = *ScriptedBuilder::make_box(context.kernel, 2);
        return out;
    };
    int stays_calls = 0;
    builder.scripts[stays].answer = [&](const FeatureBuildContext&, const FeatureNode& node) -> FeatureBuildResult {
        // The call number goes into the message, so the check below can tell which pass the
        // reported error came from.
        return std::unexpected(CadError::feature(node.id, "pass " + std::to_string(++stays_calls)));
    };
    const RebuildReport report = parallel();
    // The expected text "pass 2" relies on exactly two calls, so the test stops here if the count
    // differs.
    ASSERT_EQ(stays_calls, 2);
    ASSERT_EQ(report.errors.size(), 2u);
    EXPECT_EQ(report.errors[0].feature, stays);
    EXPECT_EQ(report.errors[0].message, "feature " + stays.debug() + " failed: pass 2");
    // This feature does not use the moved sketch, yet its error must survive the repeat pass. It
    // follows the other error, as it does in the history.
    EXPECT_EQ(report.errors[1].feature, plain);
}

TEST_F(RebuildPasses, SheetTableWarningsComeFromSheetFeaturesOnly) {
    const FeatureId flange = add("Flange1", BaseFlange{});
    const FeatureId x = boss("Boss1");
    const FeatureId off = add("Flange2", BaseFlange{});
    find_feature(doc, off)->suppressed = true;
    const FeatureId convert = add("Convert1", convert_on(x));

    EXPECT_TRUE(parallel().sheet_metal_warnings.empty());  // no sheet parameters

    doc.sheet_params = SheetParams{.thickness_mm = 2, .bend_radius_mm = 1, .k_factor = 0.44};
    EXPECT_TRUE(parallel().sheet_metal_warnings.empty());  // nothing to warn about
    // Raising the factor from 0.44 to 0.7 passes the 0.5 maximum. The test touches no feature
    // between these runs, so the warnings must follow the table alone. The plain boss and the
    // suppressed flange get none.
    doc.sheet_params->k_factor = 0.7;
    const std::string k = "K-factor 0.700 is above the typical maximum 0.5";
    EXPECT_EQ(parallel().sheet_metal_warnings, (std::vector<TableMessage>{{flange, k}, {convert, k}}));
}

TEST_F(RebuildPasses, SheetBodiesEndAsFlangesAndConvertedBodies) {
    const FeatureId flange = add("Flange1", BaseFlange{});
    const FeatureId x = boss("Boss1");
    const FeatureId off = add("Flange2", BaseFlange{});
    add("Convert1", convert_on(x));
    // An id that belongs to no feature, used to show that a run replaces the set and does not just
    // add to it.
    const BodyId stale = BodyId::new_id();
    for (bool parallel_pass : {true, false}) {
        SCOPED_TRACE(parallel_pass);
        state = new_rebuild_state();
        // The document is shared by both turns, so the suppression left by the first must be
        // undone. The new state above likewise drops the outcomes of the earlier turn.
        find_feature(doc, off)->suppressed = false;
        parallel_pass ? parallel() : sequential();
        // The conversion keeps the body id of the boss it works on, so the boss's body is listed
        // and the convert feature has none of its own.
        EXPECT_EQ(doc.sheet_bodies, (std::set<BodyId>{body_id_of(flange), body_id_of(x), body_id_of(off)}));
        doc.sheet_bodies.insert(stale);
        find_feature(doc, off)->suppressed = true;
        parallel_pass ? parallel() : sequential();
        // Both the stale id and the body of the newly suppressed flange must have gone.
        EXPECT_EQ(doc.sheet_bodies, (std::set<BodyId>{body_id_of(flange), body_id_of(x)}));
    }
}

}  // namespace
}  // namespace cad::test
