// Whether a drawing may project from its source model, headless on the application state:
// - the live-source refusals in their order (mode, stale sheet, snapshot with and without a
//   record, the sheet's source not being the loaded model, the model not ready), and the
//   older-projection refusal that projected and auxiliary views add;
// - the part's readiness (failed features before the rollback bar only, rebuild errors and
//   messages, open feature pages, a hidden only body), Standard 3 View's blocker, the
//   flat-pattern view's precondition and the availability rules built on them;
// - why views cannot be updated from the source (for a live part, the cause that holds), and the
//   same-sheet refresh limits (exploded views, assembly BOMs, balloons; a part BOM is fine; the
//   part file's extension in any case);
// - a configuration switch under a drawing with views makes its sheet a stale snapshot.
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/part/part_live_tab_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/assembly/component_look.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/part/part_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// These texts are compared word for word with what the checks return, so a reworded message has to
// change here too. When several causes hold at once, the text that comes back shows which check
// ran first.
const std::string kOpenFirst = "Open a drawing first.";
const std::string kStale =
    "The source model changed after this sheet was made, so a new cut would not match it. Refresh from the saved "
    "source (Properties) first.";
const std::string kNoRecord =
    "This drawing has no recorded source model. Create a new drawing from the saved part or assembly to add cuts.";
const std::string kSnapshot =
    "This reopened drawing is a snapshot with no live source model. Click Load source model to load its saved source.";
const std::string kOtherPart =
    "This sheet's source part is not the loaded model. Refresh from the saved source (Properties) or create a new "
    "drawing from it.";
const std::string kOtherAssembly =
    "This sheet's source assembly is not the loaded model. Refresh from the saved source (Properties) or create a new "
    "drawing from it.";
const std::string kNotReady =
    "The source model is still rebuilding or has rebuild errors; a new cut needs a clean rebuilt body.";

// Source records for the cases. The second field is the same fixed text in both helpers, so what
// the cases vary is the path and whether the record is a part or an assembly.
DrawingSource part_record(const char* path) { return drawing_source::Part{path, "fp"}; }
DrawingSource assembly_record(const char* path) { return drawing_source::Assembly{path, "fp", {}, true}; }

// Holds one application state that the tests change in place. Tests that walk a table assign a
// fresh state before each case, since a body, view or error left by one case would alter the
// result of the next.
class DrawingSourceChecks : public cad::test::TempDirTest {
public:
    // The initializer reads dir, which comes from the base class and is therefore constructed
    // before this member.
    AppState state = new_app_state(cad::test::quiet_worker_services(), (dir.path() / "appdata").string());

    // Drawing mode over a live part at /m/bracket.cadpart that rebuilt one visible body, its
    // sheet made from that file and holding one view.
    void live_part_drawing() {
        // Call this once per fresh state: it appends a body and a view, so a second call would
        // leave two of each and the cases that hide "its only body" through bodies[0] would no
        // longer do so.
        state.active_session().editor_mode = EditorMode::Drawing;
        state.active_session().file_path = "/m/bracket.cadpart";
        // The body gets a new id that tests read back through bodies[0].body. The result's list of
        // shapes is left empty, which the flat-pattern test relies on for its second refusal.
        state.active_session().rebuild_result().bodies.push_back(BodyEntry{{}, BodyId::new_id(), ShapeHandle{}});
        // A set source_mode makes the sheet live: 0 goes with a part here, and other cases set 3
        // for an assembly. Resetting it turns the sheet into a snapshot.
        drawing_mode_state(state.active_session()).source_mode = 0;
        // The record names the same path as the session's file_path, so the check that the sheet's
        // source is the loaded model passes until a case changes one of the two.
        drawing_mode_state(state.active_session()).working.source = part_record("/m/bracket.cadpart");
        add_view();
    }
    // Puts content in both places a sheet keeps it: the list of views and the drawn layers. A test
    // that needs an empty sheet has to clear both.
    void add_view() {
        DrawingView view;
        view.id = 1;
        view.edges.push_back(ViewEdge{{{0, 0}, {10, 0}}, true, std::nullopt, std::nullopt});
        drawing_mode_state(state.active_session()).working.views.push_back(view);
        drawing_mode_state(state.active_session())
            .working.sheet.layers.push_back(Layer{"VISIBLE", {drawing_entity::Line{{0, 0}, {10, 0}}}});
    }
    // Appends the failed feature at the end of the history, so a case decides whether it is active
    // by what it pushes first and where it sets the rollback bar.
    void add_failed_feature() {
        FeatureNode node;
        node.id = FeatureId::new_id();
        node.status = feature_status::Error{"no profile"};
        state.active_session().part.features.push_back(node);
    }
};

// Each case starts from a drawing that may be cut and applies a small change. Cases that make two
// causes true at once pin the order, because just the earlier refusal may be returned.
TEST_F(DrawingSourceChecks, SectionSourceRefusalsInOrder) {
    // The setup runs after live_part_drawing(), and an empty refusal means that a cut is allowed.
    struct Case {
        const char* what;
        std::function<void(AppState&)> setup;
        std::optional<std::string> refusal;
    };
    // The first case changes nothing and proves that the common starting point is accepted, so a
    // refusal in a later row comes from that row's own setup.
    const Case cases[] = {
        {"live and ready", [](AppState&) {}, std::nullopt},
        {"part mode", [](AppState& s) { s.active_session().editor_mode = EditorMode::Part; }, kOpenFirst},
        {"stale before snapshot",
         [](AppState& s) {
             // Both causes hold here: the sheet is stale and has no live source. Getting kStale
             // rather than kSnapshot shows that staleness is tested first.
             drawing_mode_state(s.active_session()).working.source_stale = true;
             drawing_mode_state(s.active_session()).source_mode.reset();
         },
         kStale},
        {"snapshot with a record", [](AppState& s) { drawing_mode_state(s.active_session()).source_mode.reset(); },
         kSnapshot},
        {"snapshot without a record",
         [](AppState& s) {
             // Without a live source the record decides the advice: with one the user can load the
             // saved source, without one there is nothing to load and the text asks for a new
             // drawing.
             drawing_mode_state(s.active_session()).source_mode.reset();
             drawing_mode_state(s.active_session()).working.source.reset();
         },
         kNoRecord},
        {"another part loaded", [](AppState& s) { s.active_session().file_path = "/m/other.cadpart"; }, kOtherPart},
        {"another assembly loaded",
         [](AppState& s) { drawing_mode_state(s.active_session()).working.source = assembly_record("/m/top.cadasm"); },
         kOtherAssembly},
        {"identity before readiness",
         [](AppState& s) {
             // The wrong model is loaded and a rebuild is pending. The identity refusal must win,
             // since waiting for the rebuild of another part would not help this sheet.
             s.active_session().file_path = "/m/other.cadpart";
             s.active_session().rebuild_pending = true;
         },
         kOtherPart},
        {"same file by another spelling", [](AppState& s) { s.active_session().file_path = "/m//./bracket.cadpart"; },
         std::nullopt},
        {"no model file to compare", [](AppState& s) { s.active_session().file_path.reset(); }, std::nullopt},
        {"a record relative to the drawing's folder",
         [](AppState& s) {
             // A relative record is resolved against the folder of the drawing file: /m/drawings
             // joined with ../bracket.cadpart gives /m/bracket.cadpart, which equals the session's
             // file. Both lines are needed for the match.
             drawing_mode_state(s.active_session()).drawing_file_path = "/m/drawings/bracket.caddraw";
             drawing_mode_state(s.active_session()).working.source = part_record("../bracket.cadpart");
         },
         std::nullopt},
        {"rebuild pending", [](AppState& s) { s.active_session().rebuild_pending = true; }, kNotReady},
        {"rebuild in flight", [](AppState& s) { s.active_session().rebuild_generations.advance(); }, kNotReady},
        {"live assembly without parts", [](AppState& s) { drawing_mode_state(s.active_session()).source_mode = 3; },
         kNotReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is built once per test, not once per row, so the state has to be replaced
        // here before the common setup is applied again.
        state = new_app_state(cad::test::quiet_worker_services(), (dir.path() / "appdata").string());
        live_part_drawing();
        c.setup(state);
        // The same verdict is read through three functions. This one returns the full text as a
        // string.
        EXPECT_EQ(check_drawing_section_source(ConstDrawingContext{state}), c.refusal);
        // Compares presence alone: the two negations are equal when both sides refuse or both
        // allow.
        EXPECT_EQ(!drawing_section_source_refusal_text(ConstDrawingContext{state}), !c.refusal);
        const auto text = drawing_section_source_refusal(ConstDrawingContext{state});
        // The text is dereferenced only when there is one, and is copied into a std::string so
        // that it can be compared with the expected refusal.
        EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, c.refusal);
    }
}

// The view check is the section check plus one more refusal, so the test moves a single sheet
// through the frame kinds and then removes its live source.
TEST_F(DrawingSourceChecks, ViewSourceAddsTheOlderProjectionRefusal) {
    live_part_drawing();
    EXPECT_EQ(check_drawing_view_source(ConstDrawingContext{state}), std::nullopt);
    // The standard views must be set before their frames can be written through the arrow on the
    // next line.
    drawing_mode_state(state.active_session()).working.standard_views = StandardViews{};
    drawing_mode_state(state.active_session()).working.standard_views->frames = ViewFrames::LegacyMirrored;
    EXPECT_EQ(check_drawing_view_source(ConstDrawingContext{state}), std::string(kOlderProjectionRefusal));
    // The tool's availability has to agree with the check, otherwise the command would be offered
    // and then refused.
    EXPECT_FALSE(is_command_available(state, command::drawing_tool(DrawingTool::Projected)));
    // A model view is still placed on such a sheet.
    EXPECT_TRUE(is_command_available(state, command::drawing_tool(DrawingTool::ModelView)));
    drawing_mode_state(state.active_session()).working.standard_views->frames = ViewFrames::Eye;
    EXPECT_EQ(check_drawing_view_source(ConstDrawingContext{state}), std::nullopt);
    EXPECT_TRUE(is_command_available(state, command::drawing_tool(DrawingTool::Projected)));
    // The live-source refusal comes first.
    drawing_mode_state(state.active_session()).working.standard_views->frames = ViewFrames::LegacyMirrored;
    // The mirrored frames are still in place, so two refusals apply, and the snapshot text is the
    // one expected.
    drawing_mode_state(state.active_session()).source_mode.reset();
    EXPECT_EQ(check_drawing_view_source(ConstDrawingContext{state}), kSnapshot);
}

// Readiness is tested twice per case, directly and through the section check, so the two cannot
// drift apart.
TEST_F(DrawingSourceChecks, PartReadiness) {
    // The setup takes the whole fixture instead of the state, which lets a case call
    // add_failed_feature().
    struct Case {
        const char* what;
        std::function<void(DrawingSourceChecks&)> setup;
        bool ready;
    };
    const Case cases[] = {
        {"rebuilt with a visible body", [](DrawingSourceChecks&) {}, true},
        {"a failed active feature", [](DrawingSourceChecks& t) { t.add_failed_feature(); }, false},
        {"a failed feature that is suppressed",
         [](DrawingSourceChecks& t) {
             // The failed node is the last one in the list, so back() on the next line suppresses
             // exactly that node.
             t.add_failed_feature();
             t.state.active_session().part.features.back().suppressed = true;
         },
         true},
        {"a failed feature below the rollback bar",
         [](DrawingSourceChecks& t) {
             // The order matters: the plain feature takes index 0 and the failed one index 1. With
             // the bar at 1 just index 0 is active, so the failure does not count.
             t.state.active_session().part.features.push_back(FeatureNode{});
             t.add_failed_feature();
             t.state.active_session().part.rollback_index = 1;
         },
         true},
        {"a feature error",
         [](DrawingSourceChecks& t) {
             // This list is separate from the status on a feature node: the part has no failed
             // node here and is still not ready.
             t.state.active_session().rebuild_errors.push_back({FeatureId::new_id(), "x"});
         },
         false},
        {"a rebuild message",
         [](DrawingSourceChecks& t) { t.state.active_session().rebuild_messages.push_back("kernel"); }, false},
        {"a feature being created",
         [](DrawingSourceChecks& t) { part_live_tab(t.state.active_session().wings).set_draft(FeatureDraft{}); },
         false},
        {"a feature being edited",
         [](DrawingSourceChecks& t) { part_live_tab(t.state.active_session().wings).set_record_edit(FeatureEdit{}); },
         false},
        {"its only body hidden",
         [](DrawingSourceChecks& t) {
             // Visibility is keyed by body id. The fixture writes no entry and its body counts as
             // visible, so hiding it takes an explicit false.
             t.state.active_session().part.body_visibility[t.state.active_session().rebuild_result().bodies[0].body] =
                 false;
         },
         false},
        {"no body", [](DrawingSourceChecks& t) { t.state.active_session().rebuild_result().bodies.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = new_app_state(cad::test::quiet_worker_services(), (dir.path() / "appdata").string());
        live_part_drawing();
        c.setup(*this);
        EXPECT_EQ(model_ready_for_drawing(ConstDrawingContext{state}), c.ready);
        // The drawing is otherwise live and its source matches, so readiness is the one thing left
        // that can make the section check refuse.
        EXPECT_EQ(check_drawing_section_source(ConstDrawingContext{state}).has_value(), !c.ready);
    }
}

// The steps build on one another: the sheet is emptied first, so that the later refusals cannot
// come from its content.
TEST_F(DrawingSourceChecks, StandardThreeViewFillsAnEmptySheetOfALiveSource) {
    live_part_drawing();
    EXPECT_EQ(standard_three_view_blocker(ConstDrawingContext{state}),
              "Standard 3 View fills an empty sheet: use Add Sheet first.");
    // Views and layers are both cleared because the starting drawing has one of each.
    drawing_mode_state(state.active_session()).working.views.clear();
    drawing_mode_state(state.active_session()).working.sheet.layers.clear();
    EXPECT_EQ(standard_three_view_blocker(ConstDrawingContext{state}), std::nullopt);
    EXPECT_TRUE(is_command_available(state, AppCommand(CommandKind::DrawingStandardThreeView)));
    drawing_mode_state(state.active_session()).source_mode.reset();
    EXPECT_EQ(standard_three_view_blocker(ConstDrawingContext{state}), kSnapshot);
    // The source is still missing from the step before, so this also shows that the mode is tested
    // ahead of the snapshot.
    state.active_session().editor_mode = EditorMode::Part;
    EXPECT_EQ(standard_three_view_blocker(ConstDrawingContext{state}), kOpenFirst);
}

// Conditions are added one at a time on the same state until the view is allowed, then broken one
// at a time. Moving a step changes which condition the next expectation tests.
TEST_F(DrawingSourceChecks, FlatPatternViewNeedsALiveCleanSheetMetalPart) {
    live_part_drawing();
    EXPECT_FALSE(flat_pattern_view_ready(ConstDrawingContext{state}));  // no sheet-metal body
    // Marks the rebuilt body as sheet metal by its id, which must be the id of a body in the
    // current result.
    state.active_session().part.sheet_bodies.insert(state.active_session().rebuild_result().bodies[0].body);
    EXPECT_FALSE(flat_pattern_view_ready(ConstDrawingContext{state}));  // no result shape
    // An empty handle is enough here: the check passes once the result lists a shape.
    state.active_session().rebuild_result().shapes.push_back(ShapeHandle{});
    EXPECT_TRUE(flat_pattern_view_ready(ConstDrawingContext{state}));
    EXPECT_TRUE(is_command_available(state, command::drawing_tool(DrawingTool::FlatPattern)));
    // The visible-body condition of the drawing readiness does not apply.
    state.active_session().part.body_visibility[state.active_session().rebuild_result().bodies[0].body] = false;
    EXPECT_TRUE(flat_pattern_view_ready(ConstDrawingContext{state}));
    state.active_session().rebuild_messages.push_back("kernel");
    EXPECT_FALSE(flat_pattern_view_ready(ConstDrawingContext{state}));
    // Undoes the previous refusal, so that the next one can be due to the source mode alone.
    state.active_session().rebuild_messages.clear();
    drawing_mode_state(state.active_session()).source_mode = 3;
    EXPECT_FALSE(flat_pattern_view_ready(ConstDrawingContext{state}));
    // Goes back to a live part before leaving drawing mode, again to keep a single cause for the
    // last refusal.
    drawing_mode_state(state.active_session()).source_mode = 0;
    state.active_session().editor_mode = EditorMode::Part;
    EXPECT_FALSE(flat_pattern_view_ready(ConstDrawingContext{state}));
}

// Walks through the three situations in turn: a live source has nothing to load, a snapshot with a
// record can load it, and without the record there is no file to name.
TEST_F(DrawingSourceChecks, LoadSourceModelIsOfferedForASnapshotWithARecord) {
    live_part_drawing();
    EXPECT_FALSE(is_command_available(state, AppCommand(CommandKind::DrawingLoadSourceModel)));
    drawing_mode_state(state.active_session()).source_mode.reset();
    EXPECT_TRUE(is_command_available(state, AppCommand(CommandKind::DrawingLoadSourceModel)));
    drawing_mode_state(state.active_session()).working.source.reset();
    EXPECT_FALSE(is_command_available(state, AppCommand(CommandKind::DrawingLoadSourceModel)));
}

// Unlike the section check, this one accepts a plain snapshot of a part, because its views can be
// updated from the saved file. The limits on a same-sheet refresh are therefore tested on
// snapshots.
TEST_F(DrawingSourceChecks, WhyViewsCannotBeUpdated) {
    const std::string needs_part =
        "This sheet needs a saved native part source. Save the part and create a drawing from it.";
    const std::string same_sheet =
        "Same-sheet refresh cannot preserve BOM or balloon references; refresh the part to a new sheet.";
    // An empty message means that nothing stands in the way of an update. Setups run on the live
    // part drawing, so a snapshot case must first drop the live source.
    struct Case {
        const char* what;
        std::function<void(AppState&)> setup;
        std::optional<std::string> message;
    };
    // Serves as a complete setup in one row and as the first step of others, which capture it by
    // reference. It lives as long as the table that uses it.
    const auto snapshot = [](AppState& s) { drawing_mode_state(s.active_session()).source_mode.reset(); };
    const Case cases[] = {
        {"live part, ready", [](AppState&) {}, std::nullopt},
        {"no views", [](AppState& s) { drawing_mode_state(s.active_session()).working.views.clear(); }, kOpenFirst},
        // A live part not ready says which of the causes holds, never one that does not.
        {"live part, rebuilding", [](AppState& s) { s.active_session().rebuild_pending = true; },
         "The part is still rebuilding; update its views once it rebuilds cleanly."},
        {"live part, a failed feature",
         [](AppState& s) {
             // Built here instead of with add_failed_feature() because the message quotes the
             // feature's name in brackets, and that helper sets none.
             FeatureNode node;
             node.name = "Fillet1";
             node.status = feature_status::Error{"operation failed: x"};
             s.active_session().part.features.push_back(node);
         },
         "The part has rebuild errors (Fillet1); update its views once it rebuilds cleanly."},
        {"live part, an equation error",
         [](AppState& s) { s.active_session().rebuild_messages.push_back("Equation: x"); },
         "The part has rebuild errors (Equations); update its views once it rebuilds cleanly."},
        {"live part, a feature page open",
         [](AppState& s) { part_live_tab(s.active_session().wings).set_draft(FeatureDraft{}); },
         "The part has a feature page open; accept or cancel it, then update its views."},
        {"live part, its only body hidden",
         [](AppState& s) {
             s.active_session().part.body_visibility[s.active_session().rebuild_result().bodies[0].body] = false;
         },
         "The part shows no body to draw; show one in the part, then update its views."},
        {"live assembly, nothing drawable", [](AppState& s) { drawing_mode_state(s.active_session()).source_mode = 3; },
         "The assembly is still rebuilding or has errors; update its views once it rebuilds cleanly."},
        {"snapshot without a record",
         [&](AppState& s) {
             snapshot(s);
             drawing_mode_state(s.active_session()).working.source.reset();
         },
         "This drawing has no recorded source model to update from."},
        {"snapshot of an assembly",
         [&](AppState& s) {
             snapshot(s);
             drawing_mode_state(s.active_session()).working.source = assembly_record("/m/top.cadasm");
         },
         "Open the assembly and its drawing from it, or refresh the assembly to a new sheet (Properties)."},
        {"snapshot of a part", snapshot, std::nullopt},
        {"snapshot of a part in capitals",
         [&](AppState& s) {
             snapshot(s);
             // The whole file name is in capitals, so a case-sensitive comparison with .cadpart
             // would wrongly return the text that asks for a native part.
             drawing_mode_state(s.active_session()).working.source = part_record("/m/BRACKET.CADPART");
         },
         std::nullopt},
        {"snapshot of a backup file",
         [&](AppState& s) {
             snapshot(s);
             // The name contains .cadpart but ends in .bak. Searching for the extension anywhere
             // in the path would accept it; the ending is what counts.
             drawing_mode_state(s.active_session()).working.source = part_record("/m/bracket.cadpart.bak");
         },
         needs_part},
        {"snapshot with an exploded view",
         [&](AppState& s) {
             snapshot(s);
             // Index 0 exists because the common setup added one view.
             drawing_mode_state(s.active_session()).working.views[0].exploded = true;
         },
         "An exploded view cannot be refreshed from a part; refresh the part to a new sheet."},
        {"snapshot with an assembly BOM",
         [&](AppState& s) {
             snapshot(s);
             // A default BOM counts as an assembly's: this row is refused, while the row below
             // differs just by setting the source to Part and is accepted.
             drawing_mode_state(s.active_session()).working.bom = DrawingBom{};
         },
         same_sheet},
        {"snapshot with a part BOM",
         [&](AppState& s) {
             snapshot(s);
             drawing_mode_state(s.active_session()).working.bom = DrawingBom{};
             drawing_mode_state(s.active_session()).working.bom->source = BomSource::Part;
         },
         std::nullopt},
        {"snapshot with a balloon",
         [&](AppState& s) {
             snapshot(s);
             // The balloon blocks the refresh by itself; the sheet in this case has no BOM.
             drawing_mode_state(s.active_session())
                 .working.annotations.annotations.push_back(drawing_annotation::Balloon{});
         },
         same_sheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = new_app_state(cad::test::quiet_worker_services(), (dir.path() / "appdata").string());
        live_part_drawing();
        c.setup(state);
        EXPECT_EQ(drawing_source_not_ready_message(ConstDrawingContext{state}), c.message);
    }
}

// The first part calls the marking function directly on a sheet without views, and the table then
// reaches it through the commands that change the configuration.
TEST_F(DrawingSourceChecks, ConfigurationSwitchLeavesTheDrawingAStaleSnapshotOfTheOldOne) {
    const std::string changed =
        "Configuration changed \u2014 this drawing retains its previous geometry. Save it before creating a new "
        "drawing of the updated model.";
    // The fresh state is put in drawing mode but gets no view, so neither the stale flag nor the
    // status text may change.
    state.active_session().editor_mode = EditorMode::Drawing;
    state.status_text = "before";
    mark_drawing_stale_on_configuration_change(state.active_session(),
                                               state.status_text);  // an empty sheet has nothing to keep
    EXPECT_FALSE(drawing_mode_state(state.active_session()).working.source_stale);
    EXPECT_EQ(state.status_text, "before");

    // Every command that leaves another configuration active than the drawing was made of; a
    // rollback is an edit of the history, which the drawing follows when its views are updated.
    struct Case {
        const char* what;
        std::function<void(AppState&)> command;
        bool stale;
    };
    const Case cases[] = {
        {"switch", [](AppState& s) { cmd_switch_to_base_configuration(PartContext{s}, std::string("Long")); }, true},
        {"new", [](AppState& s) { new_configuration_command(PartContext{s}, "Short"); }, true},
        {"delete the active one",
         [](AppState& s) {
             // The configuration is made active by writing the field, not through the switch
             // command, which would itself mark the drawing stale and hide what the deletion does.
             s.active_session().part.active_config = "Long";
             cmd_delete_active_configuration(PartContext{s}, "Long");
         },
         true},
        {"switch the assembly's", [](AppState& s) { switch_assembly_configuration_ui(AssemblyContext{s}, "Open"); },
         true},
        {"roll back", [](AppState& s) { move_rollback_bar(s.active_session(), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = new_app_state(cad::test::quiet_worker_services(), (dir.path() / "appdata").string());
        live_part_drawing();
        // The commands that switch or delete need these names to exist beforehand, whereas "Short"
        // is left out because its row creates it.
        state.active_session().part.configurations["Long"] = Configuration{};
        state.active_session().assembly().configurations["Open"] = AssemblyConfiguration{};
        // A known text is set first, so finding the configuration message afterwards proves that
        // the command wrote it.
        state.status_text = "before";
        c.command(state);
        EXPECT_EQ(drawing_mode_state(state.active_session()).working.source_stale, c.stale);
        // The message and the refusal belong to a stale sheet, so for the rollback row the flag is
        // the one thing checked.
        if (c.stale) {
            EXPECT_EQ(state.status_text, changed);
            // Staleness is tested before readiness, so this text is expected whatever the command
            // did to the part's rebuild state.
            EXPECT_EQ(check_drawing_section_source(ConstDrawingContext{state}), kStale);
        }
    }
}

}  // namespace
}  // namespace cad::ui
