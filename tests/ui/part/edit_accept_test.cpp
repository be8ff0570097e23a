// Accepting an edit of a feature on the real kernel and evaluator, through the tab's worker, on a
// plate whose edited hole comes early in its history:
// - an edit accepted as it was previewed builds no feature again: the worker takes over the
//   preview's rebuild, and the body it shows has the volume, faces and display mesh of the same
//   part read back from its file and rebuilt from scratch;
// - the preview of an edit builds only the edited feature and those after it, whichever feature
//   it is, and a new feature's preview builds that feature alone, which its page's OK then takes
//   over as it takes over an edit's;
// - an edit whose page changed something the preview did not see (here the feature's name) is
//   rebuilt from the edited feature on, and ends the same as the part rebuilt from scratch;
// - a preview left without an Accept costs nothing later: the next rebuild builds as before.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <ranges>
#include <string>
#include <variant>
#include <vector>

#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "support/featured_plate.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/part/profile_commands.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// The program's evaluator, counting the features it is asked to build and naming them.
class CountingEvaluator final : public FeatureBuilder {
public:
    FeatureBuildResult evaluate_feature(const FeatureBuildContext& context, const FeatureNode& node) const override {
        ++calls;
        {
            std::lock_guard lock(mutex);
            names.push_back(node.name);
        }
        return feature_evaluator().evaluate_feature(context, node);
    }
    // The names of the features built since the last call, in the order they were asked for.
    std::vector<std::string> take_names() const {
        std::lock_guard lock(mutex);
        return std::exchange(names, {});
    }
    PlaneResolution plane_resolution(const FeatureOutcomes& outcomes) const override {
        return feature_evaluator().plane_resolution(outcomes);
    }
    std::vector<BendRecord> converted_sheet_bends(const Document& document, const FeatureOutcomes& outcomes,
                                                  std::size_t position, const FeatureNode& node,
                                                  std::optional<double> allowance_override_mm) const override {
        return feature_evaluator().converted_sheet_bends(document, outcomes, position, node, allowance_override_mm);
    }
    mutable std::atomic<int> calls{0};
    mutable std::mutex mutex;
    mutable std::vector<std::string> names;
};

// What a body is, as far as a user can tell: its volume, its faces and the triangles shown.
struct BodyFacts {
    double volume = 0;
    std::size_t faces = 0;
    std::size_t triangles = 0;
};

class EditAccept : public ::testing::Test {
protected:
    void SetUp() override {
        cad::test::FeaturedPlate plate = cad::test::featured_plate();
        hole = plate.hole;
        path = dir.path() / "plate.cadpart";
        ASSERT_TRUE(save_part_file(plate.part, path));
        WorkerServices services = cad::test::occt_services();
        services.builder = counter;
        holder.emplace(new_app_state(services, (dir.path() / "appdata").string()));
        auto part = load_part_file(path);
        ASSERT_TRUE(part);
        push_session_tab(*holder, std::move(*part), EditorMode::Part, std::nullopt, path);
        ASSERT_TRUE(cad::test::settle(*holder));
        ASSERT_TRUE(state().active_session().rebuild_errors.empty())
            << state().active_session().rebuild_errors.front().message;
        ASSERT_EQ(state().active_session().rebuild_result().bodies.size(), 1u);
    }
    AppState& state() { return *holder; }

    // Opens Hole1's page, gives it `diameter`, lets the page's preview finish.
    void preview_hole(double diameter) {
        ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, hole)) << state().status_text;
        FeatureEdit& edit = *part_live_tab(state().active_session().wings).open_edit();
        std::get<hole_kind::Through>(std::get<Hole>(edit.definition).kind).diameter = diameter;
        preview_feature_edit(PartContext{state()}, hole, edit.definition);
        ASSERT_TRUE(cad::test::settle(state()));
        ASSERT_TRUE(state().active_session().preview_display() && state().active_session().preview_display()->mesh)
            << state().status_text;
    }

    BodyFacts shown() {
        const BodyEntry& body = state().active_session().rebuild_result().bodies.back();
        const auto mesh = state().active_session().rebuild_result().meshes_by_body.find(body.key);
        return facts(body.shape, mesh == state().active_session().rebuild_result().meshes_by_body.end()
                                     ? 0
                                     : mesh->second.triangle_count());
    }

    // The part as the tab holds it now, saved, read back and rebuilt from nothing.
    BodyFacts from_scratch() {
        const auto copy = dir.path() / "copy.cadpart";
        EXPECT_TRUE(save_part_file(state().active_session().part, copy));
        auto part = load_part_file(copy);
        if (!part) return {};
        GeometryKernel& kernel = state().kernel();
        RebuildState fresh = new_rebuild_state();
        fresh.part_folder = dir.path();
        const RebuildReport report = rebuild_part(*part, kernel, feature_evaluator(), fresh);
        EXPECT_TRUE(report.errors.empty());
        BodyFacts out;
        if (!fresh.bodies.empty()) {
            const ShapeHandle body = fresh.bodies.back().shape;
            auto mesh = kernel.tessellate_with_edge_deflection(
                body, state().active_session().lod_deflection,
                request_edge_deflection(state().active_session().lod_edge_deflection,
                                        state().active_session().lod_deflection));
            out = facts(body, mesh ? mesh->triangle_count() : 0);
        }
        release_rebuild_state(kernel, fresh);
        return out;
    }

    BodyFacts facts(ShapeHandle body, std::size_t triangles) {
        BodyFacts out;
        auto mass = state().kernel().mass_properties(body);
        auto topology = state().kernel().topology(body);
        out.volume = mass ? mass->volume : 0;
        out.faces = topology ? topology->faces.size() : 0;
        out.triangles = triangles;
        return out;
    }

    void expect_same(const BodyFacts& a, const BodyFacts& b) {
        EXPECT_NEAR(a.volume, b.volume, 1e-6 * b.volume);
        EXPECT_EQ(a.faces, b.faces);
        EXPECT_EQ(a.triangles, b.triangles);
        EXPECT_GT(b.triangles, 0u);
    }

    cad::test::TempDir dir;
    std::shared_ptr<CountingEvaluator> counter = std::make_shared<CountingEvaluator>();
    std::optional<AppState> holder;
    std::filesystem::path path;
    FeatureId hole;
};

TEST_F(EditAccept, AnEditAcceptedAsPreviewedBuildsNothingAgainAndEqualsARebuildFromScratch) {
    const BodyFacts before = shown();
    preview_hole(13);
    const int after_preview = counter->calls.load();
    ASSERT_TRUE(commit_feature_edit(PartContext{state()}, hole));
    ASSERT_TRUE(cad::test::settle(state()));
    EXPECT_EQ(counter->calls.load(), after_preview) << "the accepted edit built its features again";
    EXPECT_EQ(state().status_text, "Feature edit accepted");
    const BodyFacts accepted = shown();
    EXPECT_LT(accepted.volume, before.volume) << "the holes did not grow";
    expect_same(accepted, from_scratch());
    EXPECT_TRUE(state().active_session().rebuild_errors.empty());
    for (const FeatureNode& node : state().active_session().part.features)
        EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(node.status)) << node.name;

    // The next edit, of a part whose worker took the preview's rebuild over, builds on it.
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, hole));
    std::get<hole_kind::Through>(
        std::get<Hole>(part_live_tab(state().active_session().wings).open_edit()->definition).kind)
        .diameter = 8;
    part_live_tab(state().active_session().wings).open_edit()->name = "Hole8";
    ASSERT_TRUE(commit_feature_edit(PartContext{state()}, hole));
    ASSERT_TRUE(cad::test::settle(state()));
    EXPECT_GT(counter->calls.load(), after_preview);
    expect_same(shown(), from_scratch());
}

// The features of the part from `name` on, in history order.
std::vector<std::string> names_from(const Document& part, const std::string& name) {
    std::vector<std::string> out;
    for (const FeatureNode& node : part.features)
        if (!out.empty() || node.name == name) out.push_back(node.name);
    return out;
}

TEST_F(EditAccept, APreviewBuildsTheEditedFeatureAndThoseAfterItAndOkBuildsNothingMore) {
    struct Case {
        std::string feature;
        std::function<void(FeatureDef&)> edit;
    };
    const std::vector<Case> cases{
        {"Hole1", [](FeatureDef& def) { std::get<hole_kind::Through>(std::get<Hole>(def).kind).diameter = 13; }},
        {"Chamfer1", [](FeatureDef& def) { std::get<Chamfer>(def).distance = 0.5; }},
        {"Extrude1", [](FeatureDef& def) { std::get<ExtrudeBoss>(def).distance = 12; }},
        {"LPattern1", [](FeatureDef& def) { std::get<LinearPattern>(def).spacing = 24; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        const Document& part = state().active_session().part;
        const auto node = std::ranges::find(part.features, c.feature, &FeatureNode::name);
        ASSERT_NE(node, part.features.end());
        const FeatureId id = node->id;
        const std::vector<std::string> expected = names_from(part, c.feature);
        (void)counter->take_names();

        ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, id)) << state().status_text;
        FeatureEdit& edit = *part_live_tab(state().active_session().wings).open_edit();
        c.edit(edit.definition);
        preview_feature_edit(PartContext{state()}, id, edit.definition);
        ASSERT_TRUE(cad::test::settle(state()));
        ASSERT_TRUE(state().active_session().preview_display() && state().active_session().preview_display()->mesh)
            << state().status_text;
        EXPECT_EQ(counter->take_names(), expected) << "what the preview built";

        ASSERT_TRUE(commit_feature_edit(PartContext{state()}, id));
        ASSERT_TRUE(cad::test::settle(state()));
        EXPECT_EQ(counter->take_names(), std::vector<std::string>{}) << "what OK built after the preview";
        EXPECT_TRUE(state().active_session().rebuild_errors.empty());
        expect_same(shown(), from_scratch());
    }
}

TEST_F(EditAccept, ANewFeaturesPreviewBuildsItAloneAndOkTakesItOver) {
    const BodyFacts before = shown();
    const Document& part = state().active_session().part;
    const auto boss = std::ranges::find(part.features, "Boss1", &FeatureNode::name);
    ASSERT_NE(boss, part.features.end());
    state().active_session().selection = {SelectionItem::feature(boss->id)};
    ASSERT_TRUE(begin_circular_pattern(PartContext{state()}));
    CircularPatternPm* page = open_circular_pattern_state(part_live_tab(state().active_session().wings));
    ASSERT_TRUE(page);
    page->axis = CircularAxisChoice{};  // the origin's Z axis
    page->count = 3;
    (void)counter->take_names();
    sync_pm_draft(PartContext{state()});
    ASSERT_TRUE(cad::test::settle(state()));
    ASSERT_TRUE(state().active_session().preview_display() && state().active_session().preview_display()->mesh)
        << state().status_text;
    EXPECT_EQ(counter->take_names(), std::vector<std::string>{"CircularPattern1"}) << "what the preview built";

    ASSERT_TRUE(accept_property_manager(PartContext{state()})) << state().status_text;
    ASSERT_TRUE(cad::test::settle(state()));
    EXPECT_EQ(counter->take_names(), std::vector<std::string>{}) << "what OK built after the preview";
    EXPECT_EQ(state().active_session().part.features.back().name, "CircularPattern1");
    EXPECT_TRUE(state().active_session().rebuild_errors.empty());
    const BodyFacts patterned = shown();
    // Two more bosses of diameter 12 and height 5, less their 1 mm chamfers, which the copies
    // carry only when the chamfer is patterned: here it is not, so each adds the plain cylinder.
    EXPECT_NEAR(patterned.volume - before.volume, 2 * std::numbers::pi * 36 * 5, 1e-3);
    expect_same(patterned, from_scratch());
}

TEST_F(EditAccept, AnAcceptedEditThePreviewDidNotSeeIsRebuilt) {
    preview_hole(13);
    (void)counter->take_names();
    part_live_tab(state().active_session().wings).open_edit()->name = "Big holes";
    ASSERT_TRUE(commit_feature_edit(PartContext{state()}, hole));
    ASSERT_TRUE(cad::test::settle(state()));
    // Built again from the edited feature on, on what the tab's last rebuild kept before it.
    EXPECT_EQ(counter->take_names(), names_from(state().active_session().part, "Big holes"))
        << "a part the preview did not build was taken as built, or built whole";
    EXPECT_EQ(find_feature(state().active_session().part, hole)->name, "Big holes");
    expect_same(shown(), from_scratch());
}

TEST_F(EditAccept, APreviewCancelledLeavesTheNextRebuildAsBefore) {
    const BodyFacts before = shown();
    preview_hole(13);
    ASSERT_TRUE(cancel_feature_edit(PartContext{state()}, hole));
    const int after_preview = counter->calls.load();
    request_rebuild(state().active_session());
    ASSERT_TRUE(cad::test::settle(state()));
    EXPECT_EQ(counter->calls.load(), after_preview) << "nothing was marked, so nothing is built";
    expect_same(shown(), before);
    expect_same(shown(), from_scratch());
}

}  // namespace
}  // namespace cad::ui
