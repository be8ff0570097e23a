// From an open page to the document, on a block rebuilt by the real kernel and evaluator through
// the tab's worker: the draft follows the page command frame by frame and asks for a preview only
// when its definition changed; OK creates the feature as one "add feature" step ("{} created"),
// refuses with the command's message or a failed preview ("The feature fails to build: " from the
// frame, "the feature fails to build: " from a draft's own commit) and keeps the page; the
// remembered pattern values; an Edit Feature OK that its preview refused, which keeps the edit
// open; Cancel's roll-back to the revision from before a profile sketch;
// another activity ending the command; the reason under the page's header, a failed preview as
// it said it and a field's value as a value error; the undo labels of sheet-metal drafts; the legacy extrude
// flags; and the one step a page records when it applies a change at once.
#include "ui/part/feature_commit.h"

#include <gtest/gtest.h>

#include "document/feature_value.h"
#include "document/history.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "support/rebuilt_block.h"
#include "support/scripted_pm_command.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/feature_edit.h"
#include "ui/part/page_command.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/profile_commands.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::PmScript;
using cad::test::scripted_pm_command;

FeatureDef offset_plane(double offset) {
    return ReferencePlane{plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), offset}};
}

// A second extrude of the block's profile: its preview is a body.
FeatureDef boss_on(const Document& part, double distance) {
    ExtrudeBoss boss;
    boss.sketch = part.sketches.begin()->first;
    boss.distance = distance;
    return boss;
}

class FeatureCommit : public ::testing::Test {
protected:
    void SetUp() override {
        Document part = new_part_document("Part1");
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 10);
        auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        holder.emplace(std::move(*rebuilt));
    }
    AppState& state() { return *holder; }
    bool settle() { return cad::test::settle(state()); }
    std::uint64_t previews() const { return holder->active_session().preview_generations.requested; }

    std::shared_ptr<PmScript> open(PmScript script = {}, std::optional<std::uint64_t> origin = std::nullopt) {
        auto [command, shared] = scripted_pm_command(std::move(script));
        EXPECT_TRUE(begin_pm_command(PartContext{state()}, std::move(command), origin)) << state().status_text;
        return shared;
    }

    cad::test::TempDir dir;
    std::optional<AppState> holder;
    FeatureId block;
};

TEST_F(FeatureCommit, ThePreviewIsAskedOnlyWhenTheDefinitionChanged) {
    auto s = open();
    EXPECT_FALSE(part_live_tab(state().active_session().wings).draft()) << "an incomplete page has no draft";
    const std::uint64_t start = previews();

    s->result = boss_on(state().active_session().part, 5);
    sync_pm_draft(PartContext{state()});
    ASSERT_TRUE(part_live_tab(state().active_session().wings).draft());
    EXPECT_EQ(previews(), start + 1);
    ASSERT_TRUE(settle());
    for (int frame = 0; frame < 5; ++frame) {
        sync_pm_draft(PartContext{state()});  // before and after the page, every frame
        sync_pm_draft(PartContext{state()});
    }
    s->result = boss_on(state().active_session().part, 5);  // a new value equal to the old one
    sync_pm_draft(PartContext{state()});
    EXPECT_EQ(previews(), start + 1) << "nothing changed";
    EXPECT_TRUE(state().active_session().preview_display()) << "the preview stays shown";

    s->result = boss_on(state().active_session().part, 7);
    sync_pm_draft(PartContext{state()});
    sync_pm_draft(PartContext{state()});
    EXPECT_EQ(previews(), start + 2);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(feature_defs_equal(part_live_tab(state().active_session().wings).draft()->definition,
                                   boss_on(state().active_session().part, 7)));

    // The page becomes incomplete: draft and preview go on the same frame.
    s->result = std::unexpected(std::string("Select a plane"));
    sync_pm_draft(PartContext{state()});
    EXPECT_FALSE(part_live_tab(state().active_session().wings).draft());
    EXPECT_FALSE(state().active_session().preview_source);
    EXPECT_FALSE(state().active_session().preview_display());
    EXPECT_TRUE(part_live_tab(state().active_session().wings).command());
}

TEST_F(FeatureCommit, OkCreatesTheFeatureInOneStep) {
    auto s = open();
    s->result = offset_plane(5);
    ASSERT_TRUE(settle());
    const std::size_t steps = state().active_session().part_history().undo_entries.size();

    EXPECT_TRUE(accept_property_manager(PartContext{state()}));
    EXPECT_EQ(state().status_text, "LinearPattern1 created");
    ASSERT_EQ(state().active_session().part.features.size(), 2u);
    const FeatureNode& added = state().active_session().part.features.back();
    EXPECT_EQ(added.name, "LinearPattern1");
    EXPECT_EQ(state().active_session().part_history().undo_entries.size(), steps + 1);
    EXPECT_EQ(state().active_session().part_history().undo_entries.back().label, "add feature");
    EXPECT_FALSE(part_live_tab(state().active_session().wings).command());
    EXPECT_FALSE(part_live_tab(state().active_session().wings).draft());
    EXPECT_FALSE(state().active_session().preview_source);
    ASSERT_EQ(state().active_session().selection.size(), 1u);
    EXPECT_EQ(state().active_session().selection[0].kind, SelectionKind::Feature);
    EXPECT_EQ(state().active_session().selection[0].id, added.id.bytes());
    EXPECT_TRUE(state().active_session().rebuild_pending);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(state().active_session().rebuild_errors.empty());
}

TEST_F(FeatureCommit, APatternLeavesItsValuesForTheNextOne) {
    struct Case {
        PmCommandKind kind;
        PmPatternValues values;
        std::uint32_t count;
        double remembered;
    };
    const Case cases[] = {
        {PmCommandKind::CircularPattern, {4, 30, false}, 4, 90},
        {PmCommandKind::CircularPattern, {4, 30, true}, 4, 30},
        {PmCommandKind::CircularPattern, {0, 30, false}, 0, 0},
        {PmCommandKind::LinearPattern, {3, 12.5, false}, 3, 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered);
        PmScript script;
        script.kind = c.kind;
        script.result = offset_plane(3);
        script.pattern = c.values;
        open(script);
        ASSERT_TRUE(accept_property_manager(PartContext{state()}));
        const ToolMemory& memory = state().active_session().tool_memory;
        if (c.kind == PmCommandKind::CircularPattern) {
            EXPECT_EQ(memory.circular_pattern_count, c.count);
            EXPECT_DOUBLE_EQ(memory.circular_pattern_angle_deg, c.remembered);
        } else {
            EXPECT_EQ(memory.linear_pattern_count, c.count);
            EXPECT_DOUBLE_EQ(memory.linear_pattern_spacing_mm, c.remembered);
        }
    }
    // A refused OK remembers nothing.
    const ToolMemory before = state().active_session().tool_memory;
    PmScript refused;
    refused.kind = PmCommandKind::CircularPattern;
    refused.pattern = PmPatternValues{9, 1, true};
    open(refused);
    EXPECT_FALSE(accept_property_manager(PartContext{state()}));
    EXPECT_EQ(state().active_session().tool_memory, before);
}

TEST_F(FeatureCommit, AFailedPreviewRefusesOkUntilTheDefinitionChanges) {
    // A round far larger than the block: every check passes, the kernel cannot build it.
    const EdgeInfo& edge = state().active_session().rebuild_result().feature_results.at(block).topology->edges.front();
    Fillet fillet;
    fillet.edges = {GeometryRef{.owning_feature = block,
                                .kind = TopoKind::Edge,
                                .hint = TopoHint{.point = edge.midpoint, .measure = edge.length}}};
    fillet.radius = 500;
    const FeatureDef broken = fillet;
    auto s = open();
    s->result = broken;
    sync_pm_draft(PartContext{state()});
    ASSERT_TRUE(settle());
    ASSERT_TRUE(state().active_session().preview_source && state().active_session().preview_source->error);
    const std::string error = *state().active_session().preview_source->error;

    EXPECT_EQ(pm_feature_draft(ConstPartContext{state()}), "The feature fails to build: " + error);
    const std::size_t features = state().active_session().part.features.size();
    EXPECT_FALSE(accept_property_manager(PartContext{state()}));
    EXPECT_EQ(state().status_text, "Cannot create: The feature fails to build: " + error);
    EXPECT_TRUE(part_live_tab(state().active_session().wings).command());
    EXPECT_TRUE(part_live_tab(state().active_session().wings).draft());
    EXPECT_EQ(state().active_session().part.features.size(), features);

    // A draft without a command says it from its own commit, in lower case.
    cancel_property_manager(PartContext{state()});
    open_property_manager(PartContext{state()}, broken, "Extrude2");
    preview_new_feature(PartContext{state()}, broken);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(commit_active_pm(PartContext{state()}));
    // The preview ran under a key of its own, so its message names another instance id.
    EXPECT_TRUE(state().status_text.starts_with("Cannot create: the feature fails to build: feature "))
        << state().status_text;
    EXPECT_NE(state().status_text.find("fillet radius 500 exceeds"), std::string::npos) << state().status_text;
    ASSERT_TRUE(part_live_tab(state().active_session().wings).draft());

    // Under the page's header the preview's refusal reads as the preview said it; only a value
    // of the page's own fields that does not pass is a value error.
    const auto target = current_edit_target(ConstSketchContext{state()});
    ASSERT_TRUE(target && target->kind == EditTargetKind::FeaturePage);
    const std::optional<AcceptRefusal> failed = edit_target_refusal(state(), *target);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->text.starts_with("The feature fails to build: ")) << failed->text;
    EXPECT_EQ(accept_reason_display(*failed), failed->text);
    std::get<Fillet>(part_live_tab(state().active_session().wings).draft()->definition).radius = -1;
    const std::optional<AcceptRefusal> negative = edit_target_refusal(state(), *target);
    ASSERT_TRUE(negative);
    EXPECT_EQ(accept_reason_display(*negative), "Value error: " + negative->text);

    // Edited since: that preview no longer speaks for it.
    part_live_tab(state().active_session().wings).draft()->definition = offset_plane(4);
    EXPECT_TRUE(commit_active_pm(PartContext{state()}));
    EXPECT_EQ(state().active_session().part.features.back().name, "Extrude2");
}

// The Edit Feature page's OK (the header's button and Enter both come this way) follows the
// preview as a new feature's does: an edit its preview refused stays open and the part keeps the
// stored feature; once the values build, the same OK takes the edit as one step.
TEST_F(FeatureCommit, AnEditItsPreviewRefusedStaysOpenOnOk) {
    const EdgeInfo& edge = state().active_session().rebuild_result().feature_results.at(block).topology->edges.front();
    Fillet fillet;
    fillet.edges = {GeometryRef{.owning_feature = block,
                                .kind = TopoKind::Edge,
                                .hint = TopoHint{.point = edge.midpoint, .measure = edge.length}}};
    fillet.radius = 1;
    add_feature(PartContext{state()}, fillet, "Fillet1", {});
    ASSERT_TRUE(settle());
    const FeatureId round = state().active_session().part.features.back().id;
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, round)) << state().status_text;
    const EditTarget target{EditTargetKind::FeatureEdit, round.bytes(), 0};
    const std::size_t steps = state().active_session().part_history().undo_entries.size();
    const auto stored_radius = [&] {
        return std::get<Fillet>(find_feature(state().active_session().part, round)->def).radius;
    };

    std::get<Fillet>(part_live_tab(state().active_session().wings).open_edit()->definition).radius = 500;
    preview_feature_edit(PartContext{state()}, round,
                         part_live_tab(state().active_session().wings).open_edit()->definition);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(state().active_session().preview_source && state().active_session().preview_source->error);
    handle_panel_action(state(), target);
    EXPECT_TRUE(part_live_tab(state().active_session().wings).open_edit()) << "the refused edit stays open";
    EXPECT_EQ(stored_radius(), 1.0);
    EXPECT_EQ(state().active_session().part_history().undo_entries.size(), steps);

    std::get<Fillet>(part_live_tab(state().active_session().wings).open_edit()->definition).radius = 2;
    preview_feature_edit(PartContext{state()}, round,
                         part_live_tab(state().active_session().wings).open_edit()->definition);
    ASSERT_TRUE(settle());
    handle_panel_action(state(), target);
    EXPECT_FALSE(part_live_tab(state().active_session().wings).open_edit());
    EXPECT_EQ(state().status_text, "Feature edit accepted");
    EXPECT_EQ(stored_radius(), 2.0);
    EXPECT_EQ(state().active_session().part_history().undo_entries.size(), steps + 1);
}

TEST_F(FeatureCommit, CancelReturnsThePartToTheRevisionFromBeforeTheProfileSketch) {
    sketch::Sketch profile = sketch::new_sketch();
    sketch::add_corner_rectangle(profile, {0, 0}, {4, 4});
    const auto make_profile = [&] {
        const std::uint64_t before = state().active_session().part_history().current_revision;
        const SketchId made = undo_new_sketch(state().active_session().part_history(), state().active_session().part,
                                              "new sketch", profile, plane_ref::Reference{RefPlane::XY}, "Sketch2");
        return std::pair{before, made};
    };
    PmScript cut;
    cut.kind = PmCommandKind::Revolve;
    cut.display_name = "Revolved Cut";
    cut.prefix = "Revolved Cut";

    auto [origin, sketch] = make_profile();
    const std::size_t steps = state().active_session().part_history().undo_entries.size();
    auto s = open(cut, origin);
    s->result = offset_plane(2);
    state().active_session().selection = {SelectionItem::sketch(sketch)};
    cancel_property_manager(PartContext{state()});
    EXPECT_EQ(state().status_text, "Revolved Cut cancelled");
    EXPECT_FALSE(state().active_session().part.sketches.contains(sketch)) << "the sketch made for it is gone";
    EXPECT_EQ(state().active_session().part_history().undo_entries.size(), steps - 1);
    EXPECT_EQ(state().active_session().part_history().current_revision, origin);
    EXPECT_TRUE(state().active_session().selection.empty());
    EXPECT_TRUE(state().active_session().rebuild_pending);
    EXPECT_FALSE(part_live_tab(state().active_session().wings).draft());
    EXPECT_FALSE(state().active_session().preview_source);

    // Opened on a sketch that already existed: the history is not touched.
    auto [origin2, existing] = make_profile();
    const std::uint64_t revision = state().active_session().part_history().current_revision;
    open(cut)->result = offset_plane(2);
    cancel_property_manager(PartContext{state()});
    EXPECT_TRUE(state().active_session().part.sketches.contains(existing));
    EXPECT_EQ(state().active_session().part_history().current_revision, revision);

    // On OK the sketch stays, and the checkpoint goes with the command.
    open(cut, origin2)->result = offset_plane(2);
    ASSERT_TRUE(accept_property_manager(PartContext{state()}));
    EXPECT_TRUE(state().active_session().part.sketches.contains(existing));

    // A new feature's draft carries its own checkpoint the same way.
    auto [origin3, third] = make_profile();
    open_property_manager(PartContext{state()}, offset_plane(1), "Extrude2");
    part_live_tab(state().active_session().wings).draft()->origin_revision = origin3;
    close_property_manager(PartContext{state()});
    EXPECT_FALSE(state().active_session().part.sketches.contains(third));
}

TEST_F(FeatureCommit, AnotherActivityEndsTheCommandOnTheNextSync) {
    auto s = open();
    s->result = offset_plane(5);
    sync_pm_draft(PartContext{state()});
    ASSERT_TRUE(part_live_tab(state().active_session().wings).draft() && state().active_session().preview_source);
    keep_feature_edit(PartContext{state()}, FeatureEdit{.feature = block, .name = "Boss-Extrude1"});
    sync_pm_draft(PartContext{state()});
    EXPECT_FALSE(part_live_tab(state().active_session().wings).command());
    EXPECT_FALSE(part_live_tab(state().active_session().wings).draft());
    EXPECT_FALSE(state().active_session().preview_source);
    part_live_tab(state().active_session().wings).close_edit();

    // A draft of something else ends the command but stays.
    open()->result = offset_plane(5);
    part_live_tab(state().active_session().wings)
        .set_draft(FeatureDraft{.name = "Extrude9", .definition = offset_plane(6)});
    sync_pm_draft(PartContext{state()});
    EXPECT_FALSE(part_live_tab(state().active_session().wings).command());
    ASSERT_TRUE(part_live_tab(state().active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state().active_session().wings).draft()->name, "Extrude9");
}

TEST_F(FeatureCommit, SheetMetalDraftsRecordTheirOwnLabels) {
    sketch::Sketch profile = sketch::new_sketch();
    sketch::add_corner_rectangle(profile, {0, 0}, {4, 4});
    const SketchId sketch = undo_new_sketch(state().active_session().part_history(), state().active_session().part,
                                            "new sketch", profile, plane_ref::Reference{RefPlane::XY}, "Sketch2");
    // The conversions with the picks their pages ask for: the block's bottom and one of its edges.
    const GeometryRef bottom = cad::test::face_hint(block, {5, 5, 0}, {0, 0, -1}, 100);
    InsertBends insert_bends;
    insert_bends.fixed_face = bottom;
    ConvertToSheetMetal convert;
    convert.fixed_face = bottom;
    convert.bend_edges = {cad::test::edge_hint(block, {5, 0, 0}, 10)};
    struct Case {
        FeatureDef def;
        const char* label;
    };
    const Case cases[] = {
        {BaseFlange{.sketch = sketch}, "add base flange"},
        {insert_bends, "convert to sheet metal"},
        {convert, "convert to sheet metal"},
        {offset_plane(2), "add feature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        state().active_session().part.sheet_params.reset();
        open_property_manager(PartContext{state()}, c.def, "F");
        const bool sheet = std::string_view(c.label) != "add feature";
        EXPECT_EQ(part_live_tab(state().active_session().wings).draft()->sheet_params.has_value(), sheet);
        ASSERT_TRUE(commit_active_pm(PartContext{state()}));
        EXPECT_EQ(state().active_session().part_history().undo_entries.back().label, c.label);
        EXPECT_EQ(state().active_session().part.sheet_params.has_value(), sheet);
    }
    // The defaults of a part without sheet parameters, relief following the thickness.
    state().active_session().part.sheet_params.reset();
    state().active_session().part.sketches.at(sketch).visible = true;
    open_property_manager(PartContext{state()}, BaseFlange{.sketch = sketch}, "BaseFlange1");
    const SheetParams& p = *part_live_tab(state().active_session().wings).draft()->sheet_params;
    EXPECT_EQ(p.thickness_mm, 1.0);
    EXPECT_EQ(p.k_factor, 0.44);
    EXPECT_TRUE(part_live_tab(state().active_session().wings).draft()->relief_follows_thickness);
    ASSERT_TRUE(commit_active_pm(PartContext{state()}));
    EXPECT_FALSE(state().active_session().part.sketches.at(sketch).visible);
    ASSERT_TRUE(undo(state().active_session().part_history(), state().active_session().part));
    EXPECT_TRUE(state().active_session().part.sketches.at(sketch).visible);
    EXPECT_FALSE(state().active_session().part.sheet_params) << "undo takes the sheet parameters back with the feature";
}

TEST(FoldLegacyExtrudeFlags, FlagsBecomeTheEndConditionsTheyMeant) {
    ExtrudeBoss boss{.symmetric = true};
    FeatureDef def = boss;
    fold_legacy_extrude_flags(def);
    EXPECT_TRUE(std::holds_alternative<extrude_end::MidPlane>(std::get<ExtrudeBoss>(def).end));
    EXPECT_FALSE(std::get<ExtrudeBoss>(def).symmetric);

    ExtrudeCut cut{.through_all = true, .direction_2 = true};
    def = cut;
    fold_legacy_extrude_flags(def);
    const auto& folded = std::get<ExtrudeCut>(def);
    EXPECT_TRUE(std::holds_alternative<extrude_end::ThroughAll>(folded.end));
    EXPECT_TRUE(std::holds_alternative<extrude_end::ThroughAll>(folded.end_2));
    EXPECT_FALSE(folded.through_all);
    EXPECT_TRUE(folded.direction_2);

    // Another end condition stays; without the second direction its end stays Blind.
    cut = ExtrudeCut{.through_all = true, .end = extrude_end::UpToNext{}};
    def = cut;
    fold_legacy_extrude_flags(def);
    EXPECT_TRUE(std::holds_alternative<extrude_end::UpToNext>(std::get<ExtrudeCut>(def).end));
    EXPECT_TRUE(std::holds_alternative<extrude_end::Blind>(std::get<ExtrudeCut>(def).end_2));
}

TEST_F(FeatureCommit, AnAppliedAtOnceChangeIsOneStepPerCommit) {
    constexpr auto kAll = ConfigurationScope::AllConfigurations;
    const std::size_t steps = state().active_session().part_history().undo_entries.size();
    EXPECT_FALSE(record_feature_page_change(state().active_session(), block, "Boss-Extrude1", std::nullopt, kAll))
        << "nothing changed";
    EXPECT_TRUE(record_feature_page_change(state().active_session(), block, "Block", std::nullopt, kAll));
    EXPECT_EQ(state().active_session().part_history().undo_entries.size(), steps + 1);
    EXPECT_EQ(state().active_session().part_history().undo_entries.back().label, "edit feature");
    EXPECT_EQ(find_feature(state().active_session().part, block)->name, "Block");

    FeatureDef taller = find_feature(state().active_session().part, block)->def;
    std::get<ExtrudeBoss>(taller).distance = 20;
    state().active_session().rebuild_pending = false;
    EXPECT_TRUE(record_feature_page_change(state().active_session(), block, "Block", taller, kAll));
    EXPECT_EQ(state().active_session().part_history().undo_entries.size(), steps + 2);
    EXPECT_EQ(std::get<ExtrudeBoss>(find_feature(state().active_session().part, block)->def).distance, 20);
    EXPECT_TRUE(state().active_session().rebuild_pending);
    EXPECT_FALSE(record_feature_page_change(state().active_session(), block, "Block", taller, kAll))
        << "the same value again";
    EXPECT_FALSE(record_feature_page_change(state().active_session(), FeatureId::new_id(), "X", std::nullopt, kAll));
}

}  // namespace
}  // namespace cad::ui
