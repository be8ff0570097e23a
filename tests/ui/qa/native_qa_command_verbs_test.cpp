// The test mode's value, command and modelling verbs over a real application state and a
// headless toolkit context: set_value through a text field and through a set-value request, with
// its numeric checks; the command verb by title (unknown, dialog without answer, destination,
// disabled, parked, run); the rollback bar's index checks and undo steps; mate_entities' mode;
// project_circle's data in pixels; and the entry's mode check, missing tree and verbs it does not
// answer.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>

#include "document/history.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/commands/command_registry.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"
#include "ui/qa/native_qa_input_verbs.h"
#include "ui/qa/qa_probes.h"
#include "ui/qa_input_verbs_fixture.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {
namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;
using test::event_as;
using test::kInf;
using test::kNaN;
using test::kViewport;
using test::node;
using test::QaInputVerbs;
using test::title_of;

// Builds one tree node with fixed non-empty bounds. `settable` decides whether the node offers
// SetValue. That choice, not the role, sends qa_set_value_in down the one-request path; a field
// without it is typed into.
AccessNode field(WidgetId id, AccessRole role, std::string label, bool settable, bool disabled = false) {
    AccessNode n;
    n.id = id;
    n.role = role;
    n.label = std::move(label);
    n.bounds = AccessBounds{0, 0, 100, 20};
    if (settable) n.add_action(AccessAction::SetValue);
    n.disabled = disabled;
    return n;
}

// Holds a small form whose fields differ in one respect at a time: typed or settable, numeric or
// text, disabled, sharing a name, or not editable. The tests pass this tree to qa_set_value_in
// directly, so the ids 11 to 17 given here are the targets they expect back.
class QaSetValue : public QaInputVerbs {
protected:
    QaSetValue() {
        // Through the table and its snapshot, as a frame makes them: the lookups walk the tree.
        AccessTable table;
        table.set_enabled(true);
        for (const AccessNode& f :
             {field(11, AccessRole::TextInput, "Name", false), field(12, AccessRole::Slider, "Angle", true),
              field(13, AccessRole::TextInput, "Title", true), field(14, AccessRole::TextInput, "Locked", false, true),
              field(15, AccessRole::SpinButton, "Dup", true), field(16, AccessRole::SearchInput, "Dup", false),
              field(17, AccessRole::Label, "Caption", false)}) {
            AccessNode& n = table.node(f.id);
            // table.node() has already given the new node its order, and assigning the whole of
            // `f` would overwrite it with the default one. It is kept aside and put back so the
            // snapshot still sees the nodes in the order they were added.
            const std::uint32_t order = n.order;
            n = f;
            n.order = order;
        }
        // The table is local to the constructor, so the snapshot's tree is stored in the member
        // that the tests read later.
        fields = *accessibility_tree_snapshot(table);
    }
    // The requests the widgets see in the next frame.
    std::vector<AccessRequest> next_frame_requests() {
        std::vector<AccessRequest> seen;
        // Runs one frame that draws nothing and copies the inbox while the frame is open. Requests
        // posted by a verb before this call turn up here, which lets a test tell them apart from
        // the input events in queue().
        ui.frame([&](UiContext& c) { seen = c.access().inbox(); });
        return seen;
    }
    UiAccessTree fields;
};

TEST_F(QaSetValue, TextFieldIsFocusedSelectedAndTypedOver) {
    // "Name" offers no SetValue, so the value is entered as a user would: focus, select all, type
    // over. The settle step then waits for field 11 to read "abc".
    const auto step = qa_set_value_in(cx, fields, {.name = "Name", .value = {std::string("abc")}});
    ASSERT_TRUE(step.has_value()) << step.error();
    expect_await_settle(*step, {.kind = SettleThen::Kind::ReportValue, .target = 11, .expected = "abc"});
    // Four frames are queued: an empty one, Ctrl+A down, Ctrl+A up, then the text. Focus travels
    // as an access request and not as an event, so the empty frame keeps the keys out of the frame
    // in which the field receives it.
    ASSERT_EQ(queue().size(), 4u);
    EXPECT_TRUE(queue()[0].events.empty());
    const Modifiers ctrl = Modifiers::with_ctrl();
    // Frame 1 holds the press and frame 2 the release. Ctrl has to be set both on the key event
    // and on the frame's own modifiers, so both are checked.
    for (std::size_t i : {1u, 2u}) {
        const auto& key = event_as<KeyEvent>(queue()[i], 0);
        EXPECT_EQ(key.key, Key::A);
        EXPECT_EQ(key.pressed, i == 1);
        EXPECT_EQ(key.modifiers, ctrl);
        EXPECT_EQ(queue()[i].modifiers, ctrl);
    }
    EXPECT_EQ(event_as<TextEvent>(queue()[3], 0).text, "abc");
    EXPECT_TRUE(channel.input_delivered);
    EXPECT_TRUE(command.outcome.note.has_value());

    const auto requests = next_frame_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, 11u);
    EXPECT_EQ(requests[0].action, AccessAction::Focus);

    // A number is typed in its shortest form and expected back exactly.
    for (const auto& [number, typed] : {std::pair{3.0, "3"}, std::pair{12.5, "12.5"}, std::pair{-0.25, "-0.25"}}) {
        // The checks below index the queue from its start, so frames left from the previous value
        // must go first; otherwise queue()[3] would still be the old text.
        queue().clear();
        const auto n = qa_set_value_in(cx, fields, {.name = "Name", .value = {number}});
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->then_step->then.expected, typed);
        EXPECT_EQ(event_as<TextEvent>(queue()[3], 0).text, typed);
    }
}

TEST_F(QaSetValue, SettableFieldsTakeOneRequest) {
    struct Case {
        std::string name;
        SetValueInput value;
        AccessValue sent;
    };
    // A numeric field turns text into a number before sending it, so "1e3" for the slider arrives
    // as 1000.0. A settable text field passes on the type it was given: 4.0 stays a number and "x"
    // stays a string.
    const Case cases[] = {
        {"Angle", {7.5}, 7.5}, {"Angle", {std::string("1e3")}, 1000.0},         {"Angle", {std::string("-2.5")}, -2.5},
        {"Title", {4.0}, 4.0}, {"Title", {std::string("x")}, std::string("x")},
    };
    for (const Case& c : cases) {
        queue().clear();
        const auto step = qa_set_value_in(cx, fields, {.name = c.name, .value = c.value});
        ASSERT_TRUE(step.has_value()) << step.error();
        const WidgetId id = c.name == "Angle" ? 12 : 13;
        // No expected text is given here, unlike on the typed path, where the settle step carries
        // the exact string to compare with.
        expect_await_settle(*step, {.kind = SettleThen::Kind::ReportValue, .target = id});
        EXPECT_EQ(queue().size(), 1u);
        const auto requests = next_frame_requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, id);
        EXPECT_EQ(requests[0].action, AccessAction::SetValue);
        EXPECT_EQ(requests[0].data, c.sent) << c.name;
    }
    // The note belongs to the typed path. None of the cases above may leave one, and since the
    // outcome is not reset between them, a single check after the loop covers them all.
    EXPECT_FALSE(command.outcome.note.has_value());
}

TEST_F(QaSetValue, Refusals) {
    struct Case {
        std::string name;
        SetValueInput value;
        std::string error;
    };
    // "Caption" exists but is a label, so it is refused in the same words as a missing name. "Dup"
    // matches a settable spin button and a typed search field, and both count. Numeric text must
    // be a finite number from first to last character: a space on either side, "inf", and "1e999",
    // which is beyond the range of a double, are all refused.
    const Case cases[] = {
        {"Missing", {1.0}, R"(no editable accessible field is named "Missing")"},
        {"Caption", {1.0}, R"(no editable accessible field is named "Caption")"},
        {"Dup", {1.0}, R"(field name "Dup" is ambiguous (2 matching nodes))"},
        {"Locked", {1.0}, R"(field "Locked" is disabled)"},
        {"Angle", {std::string("abc")}, R"(field "Angle" is numeric; "abc" is not a number)"},
        {"Angle", {std::string(" 12")}, R"(field "Angle" is numeric; " 12" is not a number)"},
        {"Angle", {std::string("12 ")}, R"(field "Angle" is numeric; "12 " is not a number)"},
        {"Angle", {std::string("inf")}, R"(field "Angle" is numeric; "inf" is not a number)"},
        {"Angle", {std::string("1e999")}, R"(field "Angle" is numeric; "1e999" is not a number)"},
    };
    for (const Case& c : cases) {
        const auto r = qa_set_value_in(cx, fields, {.name = c.name, .value = c.value});
        ASSERT_FALSE(r.has_value()) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
    // The queue is not cleared between the cases, so this shows that no refusal left input, a
    // delivery mark or a request behind.
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(channel.input_delivered);
    EXPECT_TRUE(next_frame_requests().empty());
}

// ---- command

TEST_F(QaInputVerbs, CommandByTitle) {
    const std::string zoom = title_of(CommandKind::ZoomToFit);
    const auto ok = qa_command_verb(cx, {.name = zoom});
    ASSERT_TRUE(ok.has_value()) << ok.error();
    EXPECT_EQ(ok->kind, QaStep::Kind::Settle);
    // A default SettleThen means that the verb only waits for the application to settle and has
    // nothing more to read back.
    EXPECT_EQ(ok->then, SettleThen{});
    EXPECT_EQ(command.outcome.note, "dispatched through dispatch_command, the palette/menu activation seam");

    std::string lower = zoom;
    // std::tolower is undefined for negative values other than EOF, and a title may hold UTF-8
    // bytes that are negative as plain char, hence the cast to unsigned char.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Titles match exactly: another case or a trailing space makes the name unknown, and the error
    // quotes the name as it was given.
    for (const std::string& name : {std::string("Nope"), lower, zoom + " "}) {
        EXPECT_EQ(qa_command_verb(cx, {.name = name}).error(), "no palette command is named " + qa_quoted(name));
    }
}

TEST_F(QaInputVerbs, CommandRefusesDialogsWithoutAnswerAndSavesWithoutDestination) {
    const std::string open = title_of(CommandKind::Open);
    EXPECT_EQ(qa_command_verb(cx, {.name = open}).error(),
              "command " + qa_quoted(open) +
                  " opens a native file dialog; arm_file_dialog first, or use the open, save_as or export verb");
    // Save is not among the commands that command_opens_file_dialog reports, so it has a check of
    // its own, with a message that points to save_as.
    EXPECT_EQ(qa_command_verb(cx, {.name = "Save"}).error(),
              "command \"Save\" would ask for a destination; use save_as with a path below the temp root first");

    // With an answer armed the same command runs and takes it.
    arm_file_dialog(FileDialogContext{state}, platform::DialogKind::Open, dir.path() / "missing.cadpart");
    // The armed path names a file that this test never creates, yet the verb succeeds: its result
    // reports that the command was dispatched, not that a document was opened. The armed answer is
    // used up by the run.
    const auto ran = qa_command_verb(cx, {.name = open});
    ASSERT_TRUE(ran.has_value()) << ran.error();
    EXPECT_EQ(command.outcome.note, "dispatched through dispatch_command, the palette/menu activation seam");
    EXPECT_FALSE(file_dialog_armed(FileDialogContext{state}, platform::DialogKind::Open));
}

// A chooser that the user cancels at once.
class CancelledDialogs final : public platform::FileDialogs {
public:
    platform::DialogResult show(platform::DialogKind, const platform::FileDialogRequest&) override {
        ++shown;
        return platform::DialogChoice{};
    }
    int shown = 0;
};

TEST_F(QaInputVerbs, CommandWithRealDialogsAllowedShowsTheChooser) {
    // The test keeps its own shared pointer next to the one in the state, so the number of calls
    // can be read after the command has run.
    auto dialogs = std::make_shared<CancelledDialogs>();
    state.file_dialogs = dialogs;
    // With this flag off, Open passes without an armed answer, which the previous test shows being
    // refused. The chooser is shown once, and its cancel still counts as a successful dispatch.
    state.dialog_answers->dialogs_must_be_armed = false;
    ASSERT_TRUE(qa_command_verb(cx, {.name = title_of(CommandKind::Open)}).has_value());
    EXPECT_EQ(dialogs->shown, 1);
    EXPECT_EQ(command.outcome.note,
              "dispatched through dispatch_command, the palette/menu activation seam; answered in the real OS file "
              "dialog");
}

TEST_F(QaInputVerbs, CommandThatIsDisabledSaysWhy) {
    const auto entries = build_palette_entries(state);
    const PaletteEntry* disabled = nullptr;
    for (const PaletteEntry& e : entries) {
        // Picks a disabled command at run time instead of naming one. Dialog commands and Save are
        // skipped because they can be refused with other messages first, and the title must be
        // unique because the verb looks commands up by title.
        if (!e.available && !command_opens_file_dialog(e.command) && e.command.kind != CommandKind::Save &&
            palette_entries_titled(entries, e.title).size() == 1) {
            disabled = &e;
            break;
        }
    }
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(qa_command_verb(cx, {.name = disabled->title}).error(),
              "command " + qa_quoted(disabled->title) +
                  " is disabled: " + std::string(command_unavailable_reason(state, disabled->command)));
}

TEST_F(QaInputVerbs, CommandParkedBehindTheUnsavedChangesPrompt) {
    // The edit leaves unsaved changes, so Open is parked instead of run. The answer must still be
    // armed, or the verb would refuse before dispatching. A parked command counts as success, and
    // only the note tells the caller that it is waiting.
    test::edit_part(state);
    arm_file_dialog(FileDialogContext{state}, platform::DialogKind::Open, dir.path() / "other.cadpart");
    ASSERT_TRUE(qa_command_verb(cx, {.name = title_of(CommandKind::Open)}).has_value());
    EXPECT_EQ(state.parked_command, AppCommand(CommandKind::Open));
    EXPECT_EQ(command.outcome.note,
              "dispatched through dispatch_command, the palette/menu activation seam; deferred behind the "
              "unsaved-changes prompt");
}

TEST(QaCommandLists, DialogCommandsAndTheirPurpose) {
    std::size_t dialogs = 0;
    // Walks the whole enumeration and adds one for each kind that opens a dialog. A new dialog
    // command changes the total and fails the check below, a reminder to give it a purpose as
    // well.
    for (std::size_t k = 0; k < kCommandKindCount; ++k)
        dialogs += command_opens_file_dialog(AppCommand(CommandKind(k)));
    EXPECT_EQ(dialogs, 19u);
    for (CommandKind k : {CommandKind::Save, CommandKind::OpenRecent, CommandKind::NewFromTemplate}) {
        EXPECT_FALSE(command_opens_file_dialog(AppCommand(k)));
    }
    for (CommandKind k :
         {CommandKind::Open, CommandKind::ImportStep, CommandKind::ImportSolidWorks, CommandKind::ImportReferenceMesh,
          CommandKind::ImportSketchDxf, CommandKind::InsertAssemblyComponent}) {
        EXPECT_EQ(command_dialog_purpose(AppCommand(k)), FileDialogPurpose::Open);
    }
    for (CommandKind k : {CommandKind::SaveAs, CommandKind::ExportStl, CommandKind::NewPartComponent}) {
        EXPECT_EQ(command_dialog_purpose(AppCommand(k)), FileDialogPurpose::Save);
    }

    const std::vector<PaletteEntry> entries{{.title = "Open\u2026", .command = CommandKind::Open},
                                            {.title = "Save", .command = CommandKind::Save},
                                            {.title = "Open\u2026", .command = CommandKind::ImportStep}};
    // Two different commands may share a title, so the lookup returns every match and leaves it to
    // the caller to deal with more than one. The list of dialog titles keeps such repeats and
    // leaves out Save.
    EXPECT_EQ(palette_entries_titled(entries, "Open\u2026").size(), 2u);
    EXPECT_TRUE(palette_entries_titled(entries, "save").empty());
    EXPECT_EQ(file_dialog_command_titles(entries), (std::vector<std::string>{"Open\u2026", "Open\u2026"}));
}

// ---- modelling

TEST_F(QaInputVerbs, RollbackBarIndexAndUndoSteps) {
    // Two features make 0 to 2 the valid indexes: 0 puts the bar before the first feature and 2
    // puts it after the last.
    insert_feature_node(state.active_session().part, "Boss-Extrude1", ExtrudeBoss{});
    insert_feature_node(state.active_session().part, "Boss-Extrude2", ExtrudeBoss{});
    const SettleThen rollback{.kind = SettleThen::Kind::Rollback};

    EXPECT_EQ(qa_rollback_bar_verb(cx, {.index = 3}).error(), "rollback_bar: index 3 is past the 2 features");
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());

    struct Case {
        std::optional<std::uint64_t> index;
        std::optional<std::size_t> bar;
        std::string label;
    };
    const Case cases[] = {
        {1, 1, "roll back to feature 1"},
        {2, std::nullopt, "roll back to feature 2"},  // equal to the count: the bar goes to the end
        {0, 0, "roll back to feature 0"},
        {std::nullopt, std::nullopt, "roll forward to the end"},
    };
    // The cases run in order on the same part, and each one moves the bar from where the last left
    // it: end, 1, end, 0, end. Changing the order could turn a case into a move to the place where
    // the bar already is.
    for (const Case& c : cases) {
        // Cleared before each step, so the check at the end of the loop proves that this very move
        // asked for a rebuild.
        state.active_session().rebuild_pending = false;
        const auto step = qa_rollback_bar_verb(cx, {.index = c.index});
        ASSERT_TRUE(step.has_value()) << step.error();
        EXPECT_EQ(step->kind, QaStep::Kind::Settle);
        EXPECT_EQ(step->then, rollback);
        EXPECT_EQ(state.active_session().part.rollback_index, c.bar);
        EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, c.label);
        EXPECT_TRUE(state.active_session().rebuild_pending);
    }
    EXPECT_EQ(command.outcome.note, "AppState::set_rollback_index, the rollback bar's drag path");

    // Index 0 was accepted above, so the refusal here can come only from the editor mode.
    state.active_session().editor_mode = EditorMode::Sketch;
    EXPECT_EQ(qa_rollback_bar_verb(cx, {.index = 0}).error(), "rollback_bar needs Part mode");
}

TEST_F(QaInputVerbs, MateEntitiesNeedsAssemblyMode) {
    EXPECT_EQ(qa_mate_entities_verb(cx, {.component = "Bracket-1"}).error(), "mate_entities needs Assembly mode");
    state.active_session().editor_mode = EditorMode::Assembly;
    const auto step = qa_mate_entities_verb(cx, {.component = "Bracket-1"});
    ASSERT_TRUE(step.has_value());
    // The component name is carried into the settle step, so the mate entities are reported after
    // the application has settled and not by the verb itself.
    EXPECT_EQ(step->then, (SettleThen{.kind = SettleThen::Kind::MateEntities, .component = "Bracket-1"}));
}

TEST_F(QaInputVerbs, ProjectCircleAnswersInPixels) {
    ui.frame();  // the frame's input carries the pixels per point
    camera_set_standard_view(state.active_session().camera, StandardView::Front);
    // A standard view may be reached by an animation. Dropping it keeps the camera from moving
    // between the projection and the checks.
    state.active_session().camera.animation.reset();
    // Under an orthographic projection a circle whose normal lies along the view direction stays a
    // true circle, which is why roundness is expected to be 1.
    state.active_session().camera.projection = Projection::Orthographic;
    const Vec3 facing = camera_basis(state.active_session().camera).forward;

    ASSERT_TRUE(qa_project_circle_in(cx, kViewport,
                                     {.center = state.active_session().camera.target, .normal = facing, .radius = 20})
                    .has_value());
    const json::JsonValue& d = *command.outcome.data;
    EXPECT_EQ(d["pixels_per_point"], 2.0);
    // The camera target falls in the middle of the viewport. In pixels that is 200 + 1600 / 2 =
    // 1000 across and 100 + 1200 / 2 = 700 down; at 2 pixels per point, x is 500 in points.
    EXPECT_NEAR(d["center_px"]["x"].get<double>(), 1000, 1e-6);
    EXPECT_NEAR(d["center_px"]["y"].get<double>(), 700, 1e-6);
    EXPECT_NEAR(d["center_pt"]["x"].get<double>(), 500, 1e-6);
    EXPECT_NEAR(d["radius_px"].get<double>(), 2 * d["radius_pt"].get<double>(), 1e-9);
    EXPECT_NEAR(d["roundness"].get<double>(), 1, 1e-9);
    EXPECT_EQ(d["fully_visible"], true);
    EXPECT_EQ(d["viewport_rect_px"], json::JsonValue::parse(R"({"x": 200.0, "y": 100.0, "width": 1600.0,
                                                                "height": 1200.0})"));
    // Pins the number of members, so adding or dropping one in the answer is noticed here.
    EXPECT_EQ(d.size(), 10u);

    EXPECT_EQ(qa_project_circle_in(cx, kViewport, {.center = {}, .normal = facing, .radius = 0}).error(),
              "project_circle: radius 0 mm is not usable");
}

// ---- the entry

TEST_F(QaInputVerbs, EntryAnswersItsElevenVerbsOnly) {
    // An empty optional means that the verb is not one this entry handles, so a caller can try
    // elsewhere. A refusal by a verb it does handle is a filled optional holding an error, as in
    // the checks below.
    command.request = qa::Ping{};
    EXPECT_FALSE(qa_run_input_or_model_verb(cx).has_value());
    command.request = qa::Quit{};
    EXPECT_FALSE(qa_run_input_or_model_verb(cx).has_value());

    // Without a tree the verbs that need one say so; drawing_click checks its mode first.
    command.request = qa::Click{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Save"}};
    EXPECT_EQ(qa_run_input_or_model_verb(cx)->error(), kQaNoAccessTreeText);
    command.request = qa::ProjectCircle{};
    EXPECT_EQ(qa_run_input_or_model_verb(cx)->error(), kQaNoAccessTreeText);
    command.request = qa::DrawingClick{};
    EXPECT_EQ(qa_run_input_or_model_verb(cx)->error(), "drawing_click needs Drawing mode");
    // rollback_bar needs no tree, so it gets as far as its own index check, here against a part
    // without features.
    command.request = qa::RollbackBar{.index = 9};
    EXPECT_EQ(qa_run_input_or_model_verb(cx)->error(), "rollback_bar: index 9 is past the 0 features");
    EXPECT_TRUE(queue().empty());
}

TEST_F(QaInputVerbs, DrawingClickFindsTheCanvas) {
    state.active_session().editor_mode = EditorMode::Drawing;
    // A missing canvas and a canvas without bounds give different errors, so a caller can tell an
    // undrawn sheet from one that has no place on screen.
    EXPECT_EQ(qa_drawing_click_on(cx, {}, {}).error(), "accessible target Image 'Drawing canvas' was not rendered");
    const std::vector<UiQaNode> unbounded{node("Image", "Drawing canvas", std::nullopt)};
    EXPECT_EQ(qa_drawing_click_on(cx, unbounded, {}).error(), "Drawing canvas has no bounds");

    // The mapping's answer is checked against the canvas, edges included.
    const UiQaNode canvas = node("Image", "Drawing canvas", UiQaBounds{0, 0, 400, 300});
    // Maps one sheet millimetre to one point, so the sheet coordinates below can be compared with
    // the 400 x 300 canvas directly.
    const SheetToCanvas mm_as_points = [](const UiQaBounds&, double x, double y) -> std::expected<Pos2, std::string> {
        return Pos2{static_cast<float>(x), static_cast<float>(y)};
    };
    // (400, 300) is the far corner and is accepted, while x = 400.5 lies half a point past the
    // right edge and is refused.
    EXPECT_EQ(qa_drawing_point_to_screen(canvas, 400, 300, mm_as_points), (Pos2{400, 300}));
    EXPECT_EQ(qa_drawing_point_to_screen(canvas, 400.5, 300, mm_as_points).error(),
              "Drawing point is outside the live canvas");
}

TEST(QaSessionListText, IndexColonName) {
    const std::vector<SessionSummary> sessions{{.document_name = "Part1", .kind = "Part", .index = 0},
                                               {.document_name = "Assembly1", .kind = "Assembly", .index = 1}};
    // The separator stands between entries only, so an empty list gives an empty string.
    EXPECT_EQ(qa_session_list_text(sessions), "0:Part1, 1:Assembly1");
    EXPECT_EQ(qa_session_list_text({}), "");
}

}  // namespace
}  // namespace cad::ui
