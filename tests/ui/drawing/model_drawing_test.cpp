// New Drawing on a part rebuilt by the real kernel, and the drawing-mode commands that fill a
// sheet from it:
// - with a window to wake, a part's drawing is made beside the frames and taken in once made: the
//   drawing the command makes at once, unless the part was edited or rebuilt or the tab left the
//   part meanwhile; asked again, it waits; a tab closed meanwhile takes it along, one switched
//   away from keeps it for its return; the status bar names it with Cancel, and Escape or that
//   Cancel stops it;
// - New Drawing makes the standard drawing: four views at 1:1, the shaded isometric, centre
//   marks, centerlines and the "Ø10 THRU" callout, the default title block bound to the part's
//   properties with their snapshot, the source record (only for a part with a file), the live
//   link to the tab; no kernel shape is left behind; a large part on the default sheet goes
//   down the scale ladder to a scale its PDF export takes;
// - its gates: "No drawing sheet to export" in drawing mode, "Finish the current edit ..." while
//   a rebuild is pending, and nothing else changes;
// - a failed projection leaves the tab as it was; a failed shading still gives the drawing;
// - Return to Model sets a generated drawing aside and New Drawing takes it back; a drawing read
//   from a file is not set aside;
// - another tab showing this part's drawing: switched to while its fingerprint is the live
//   part's, otherwise its drawing is brought over (and a tab that held only it is closed);
// - Standard 3 View: its refusals, three views on an empty sheet at the largest scale that fits,
//   one undo step;
// - Hole Callouts labels the part's Hole feature;
// - the standard projections of the part's bodies, or of nothing, and the standard sheet at 1:1
//   that keeps its isometric view.
#include "ui/drawing/model_drawing.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/hole_callouts.h"
#include "document/undo.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_layout.h"
#include "drawing/standard_drawing.h"
#include "file_io/drawing_sources.h"
#include "file_io/pdf_export.h"
#include "support/block_feature.h"
#include "support/counting_kernel.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/commands/cancel_command.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/drawing/core/standard_drawing_views.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/shell/status_bar.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
namespace ann = drawing_annotation;

// A 60 x 40 x 10 block with one through Hole of diameter 10 drilled down at (20, 20).
Document drilled_block(double length = 60, double depth = 40, double height = 10) {
    Document part = new_part_document("Bracket");
    test::add_block(part, {0, 0}, {length, depth}, height);
    const SketchId sketch = test::add_sketch_at(part, "Hole-sketch", height, {sketch::Point{{20, 20}}});
    insert_feature_node(part, "Hole1", Hole{.sketch = sketch, .kind = hole_kind::Through{10}, .wizard = std::nullopt});
    return part;
}

// A window's repaint target that counts how often it was asked to draw a frame.
class CountingRepaint final : public RepaintTarget {
public:
    void request_repaint() override { ++count; }
    std::atomic<int> count{0};
};

template <class T>
std::vector<T> annotations_of(const DrawingModeState& mode) {
    std::vector<T> out;
    for (const DrawingAnnotation& a : mode.working.annotations.annotations)
        if (const auto* x = std::get_if<T>(&a)) out.push_back(*x);
    return out;
}

class ModelDrawingTest : public cad::test::TempDirTest {
protected:
    void SetUp() override { rebuild(drilled_block()); }

    void rebuild(Document part) {
        state.reset();
        auto rebuilt = test::rebuilt_state(dir / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt) << "the rebuild did not settle";
        state.emplace(std::move(*rebuilt));
        ASSERT_FALSE(state->active_session().rebuild_result().bodies.empty());
        ASSERT_TRUE(state->active_session().rebuild_errors.empty());
    }

    AppState& s() { return *state; }
    void run(CommandKind kind) { execute_app_command(s(), AppCommand(kind)); }
    std::shared_ptr<test::CountingKernel> counting_kernel() {
        auto counting = std::make_shared<test::CountingKernel>(s().services.kernel);
        s().services.kernel = counting;
        return counting;
    }

    std::optional<AppState> state;
};

TEST_F(ModelDrawingTest, NewDrawingMakesTheStandardDrawingOfThePart) {
    s().active_session().file_path = dir / "bracket.cadpart";
    auto kernel = counting_kernel();
    run(CommandKind::NewDrawing);

    EXPECT_EQ(s().status_text, "Drawing sheet ready at 1:1");
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
    const DrawingModeState& mode = drawing_mode_state(s().active_session());
    const DrawingSheetPage& page = mode.working;
    EXPECT_EQ(page.views.size(), 4u);
    EXPECT_EQ(page.pdf_options.scale, 1.0);
    ASSERT_TRUE(page.standard_views);
    ASSERT_TRUE(page.standard_views->views.contains(StandardViewOrientation::Isometric));
    ASSERT_EQ(page.view_shading.size(), 1u);
    EXPECT_EQ(page.view_shading[0].view, page.standard_views->views.at(StandardViewOrientation::Isometric));
    EXPECT_FALSE(page.view_shading[0].fills.empty());
    EXPECT_FALSE(page.dimensions.empty());

    // The hole is seen end-on from the top and from the side in front and right.
    const auto callouts = annotations_of<ann::HoleCallout>(mode);
    ASSERT_EQ(callouts.size(), 1u);
    EXPECT_EQ(callouts[0].callout_text, "Ø10 THRU");
    EXPECT_FALSE(annotations_of<ann::CenterMark>(mode).empty());
    EXPECT_FALSE(annotations_of<ann::Centerline>(mode).empty());

    // The title block reads the part's properties through its snapshot.
    EXPECT_EQ(page.title_block.part, "$PRP:Title");
    EXPECT_EQ(page.title_block.revision, "$PRP:Revision");
    ASSERT_TRUE(page.source_properties);
    EXPECT_EQ(page.source_properties->at("Title"), "Bracket");
    ASSERT_TRUE(page.source);
    const auto* source = std::get_if<drawing_source::Part>(&*page.source);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->path, fs::absolute(dir / "bracket.cadpart").lexically_normal());
    EXPECT_FALSE(source->fingerprint.empty());

    EXPECT_EQ(mode.source_mode, std::optional<std::uint8_t>(0));
    EXPECT_TRUE(mode.new_standard_drawing);
    EXPECT_FALSE(mode.snapshot_drawing);
    ASSERT_TRUE(mode.live_source_link);
    EXPECT_EQ(mode.live_source_link->session_id, s().active_session().id);
    EXPECT_EQ(mode.live_source_link->edit_revision, s().active_session().part_history().current_revision);
    // Discard goes back to the drawing as made, which still has something to lose.
    ASSERT_TRUE(mode.baseline);
    EXPECT_TRUE(drawing_equals_state(mode, *mode.baseline));
    EXPECT_FALSE(mode.baseline_opened_or_saved);

    EXPECT_EQ(kernel->calls("hlr_project_many"), 4u) << "four views projected once; the shading takes the iso one";
    EXPECT_EQ(kernel->live_shapes(), 0u);

    // The shaded picture is the one its own projection of the part gives.
    std::vector<ShapeHandle> shapes;
    for (const BodyEntry& body : s().active_session().rebuild_result().bodies) shapes.push_back(body.shape);
    const auto projected = iso_view_frame(s().kernel(), shapes, page.view_shading[0].view);
    ASSERT_TRUE(projected) << projected.error();
    EXPECT_EQ(page.view_shading[0].fills, projected->fills);
    for (std::size_t corner = 0; corner < 2; ++corner)
        for (std::size_t axis = 0; axis < 2; ++axis)
            EXPECT_NEAR(page.view_shading[0].hlr_bounds[corner][axis], projected->hlr_bounds[corner][axis], 1e-9);
}

TEST_F(ModelDrawingTest, WithAWindowThePartsDrawingArrivesLaterWhileItStillFitsTheTab) {
    s().active_session().file_path = dir / "bracket.cadpart";
    // What the command makes at once without a window.
    run(CommandKind::NewDrawing);
    ASSERT_EQ(s().active_session().editor_mode, EditorMode::Drawing) << s().status_text;
    const std::string made_status = s().status_text;
    const DrawingDocument made = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    auto repaint = std::make_shared<CountingRepaint>();
    s().repaint_context = repaint;

    // Each case starts New Drawing, asks for it again, changes the tab while the drawing is on
    // its way, and then lets it arrive.
    struct Case {
        const char* name;
        void (*meanwhile)(AppState&);
        bool installed;
        const char* status;  // the status line after it arrived (null: the drawing's own)
    };
    constexpr const char* kDropped = "Standard drawing dropped: the part changed while it was made";
    const Case cases[] = {
        {"nothing changed", [](AppState&) {}, true, nullptr},
        {"the part edited", [](AppState& a) { ++a.active_session().part_history().current_revision; }, false, kDropped},
        {"a rebuild asked for", [](AppState& a) { a.active_session().rebuild_generations.advance(); }, false, kDropped},
        {"a sketch opened", [](AppState& a) { a.active_session().editor_mode = EditorMode::Sketch; }, false, kDropped},
        {"a newer message",
         [](AppState& a) {
             ++a.active_session().part_history().current_revision;
             a.status_text = "Saved";
         },
         false, "Saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().active_session().editor_mode = EditorMode::Part;
        drawing_mode_state(s().active_session()) = default_drawing_mode_state();
        const auto generations = s().active_session().rebuild_generations;
        const auto revision = s().active_session().part_history().current_revision;
        const int repaints = repaint->count;

        run(CommandKind::NewDrawing);
        EXPECT_EQ(s().status_text, "Making the standard drawing");
        EXPECT_EQ(s().active_session().editor_mode, EditorMode::Part)
            << "the frame that ran the command still shows the part";
        ASSERT_NE(pending_model_drawing(s().active_session().id), nullptr);
        run(CommandKind::NewDrawing);
        EXPECT_EQ(s().status_text, "Making the standard drawing; wait for it to finish");
        EXPECT_EQ(pending_model_drawing_count(), 1u) << "still the one drawing on its way";

        const EditorMode mode = s().active_session().editor_mode;
        c.meanwhile(s());
        const EditorMode changed_mode = s().active_session().editor_mode;
        EXPECT_TRUE(finish_model_drawing(s(), true));
        EXPECT_EQ(pending_model_drawing(s().active_session().id), nullptr);
        EXPECT_FALSE(finish_model_drawing(s(), true)) << "nothing left on its way";
        EXPECT_GT(repaint->count, repaints) << "the window is woken for it";
        EXPECT_EQ(s().status_text, c.status ? c.status : made_status);
        if (c.installed) {
            EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
            EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), made))
                << "the drawing the command makes at once";
            ASSERT_TRUE(drawing_mode_state(s().active_session()).baseline);
            EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()),
                                             *drawing_mode_state(s().active_session()).baseline));
        } else {
            EXPECT_EQ(s().active_session().editor_mode, changed_mode);
            EXPECT_TRUE(drawing_mode_state(s().active_session()).working.views.empty());
        }
        s().active_session().editor_mode = mode;
        s().active_session().rebuild_generations = generations;
        s().active_session().part_history().current_revision = revision;
    }
}

TEST_F(ModelDrawingTest, EscapeAndTheStatusBarsCancelStopTheDrawingOnItsWay) {
    s().repaint_context = std::make_shared<CountingRepaint>();
    struct Case {
        const char* name;
        void (*stop)(AppState&);
    };
    const Case cases[] = {
        {"Escape", [](AppState& a) { cancel_active_command(a); }},
        {"the status bar's Cancel", [](AppState& a) { EXPECT_TRUE(stop_running_job(a)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(CommandKind::NewDrawing);
        const PendingModelDrawing* pending = pending_model_drawing(s().active_session().id);
        ASSERT_NE(pending, nullptr);
        EXPECT_FALSE(running_job_line(ConstPartContext{s()}, pending->started)) << "a short one shows nothing new";
        EXPECT_EQ(running_job_line(ConstPartContext{s()}, pending->started + kRunningJobDelay),
                  (RunningJobLine{"Making the standard drawing\u2026", {}, true}));
        c.stop(s());
        EXPECT_EQ(pending_model_drawing(s().active_session().id), nullptr);
        EXPECT_EQ(s().status_text, "Standard drawing stopped");
        EXPECT_FALSE(finish_model_drawing(s(), true));
        EXPECT_EQ(s().active_session().editor_mode, EditorMode::Part);
        EXPECT_TRUE(drawing_mode_state(s().active_session()).working.views.empty());
        EXPECT_FALSE(stop_running_job(s())) << "nothing left to stop";
    }
    // Asked again and left to run, it arrives.
    run(CommandKind::NewDrawing);
    EXPECT_TRUE(finish_model_drawing(s(), true));
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing) << s().status_text;
}

TEST_F(ModelDrawingTest, ADrawingOnItsWayStaysWithItsTab) {
    s().repaint_context = std::make_shared<CountingRepaint>();
    const std::uint64_t plate = s().active_session().id;
    const std::size_t plate_tab = s().active_tab;
    const std::size_t other_tab =
        push_session_tab(s(), new_part_document("Other"), EditorMode::Part, std::nullopt, std::nullopt);
    const std::uint64_t other = s().active_session().id;
    ASSERT_TRUE(switch_to_tab(s(), plate_tab));

    // Switched away from: the other tab never receives it, and it arrives on the way back.
    run(CommandKind::NewDrawing);
    ASSERT_NE(pending_model_drawing(plate), nullptr);
    ASSERT_TRUE(switch_to_tab(s(), other_tab));
    EXPECT_FALSE(finish_model_drawing(s(), true));
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Part);
    ASSERT_TRUE(switch_to_tab(s(), plate_tab));
    EXPECT_TRUE(finish_model_drawing(s(), true));
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing) << s().status_text;

    // Closed while it is made: the drawing goes with the tab, and the tab left shows nothing of it.
    s().active_session().editor_mode = EditorMode::Part;
    run(CommandKind::NewDrawing);
    ASSERT_NE(pending_model_drawing(plate), nullptr);
    close_active_session(s());
    EXPECT_EQ(s().active_session().id, other);
    EXPECT_EQ(pending_model_drawing(plate), nullptr);
    EXPECT_EQ(pending_model_drawing_count(), 0u);
    EXPECT_FALSE(finish_model_drawing(s(), true));
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Part);
    EXPECT_TRUE(drawing_mode_state(s().active_session()).working.views.empty());
}

TEST_F(ModelDrawingTest, AnUntitledPartGetsADrawingWithoutASource) {
    run(CommandKind::NewDrawing);
    EXPECT_EQ(s().status_text, "Drawing sheet ready at 1:1");
    EXPECT_FALSE(drawing_mode_state(s().active_session()).working.source);
    EXPECT_TRUE(drawing_mode_state(s().active_session()).working.source_properties);
}

TEST_F(ModelDrawingTest, ClosedGatesChangeOnlyTheStatus) {
    struct Case {
        const char* name;
        void (*set_up)(AppState&);
        const char* status;
    };
    const Case cases[] = {
        {"in drawing mode", [](AppState& a) { a.active_session().editor_mode = EditorMode::Drawing; },
         "No drawing sheet to export"},
        {"rebuild pending", [](AppState& a) { a.active_session().rebuild_pending = true; },
         "Finish the current edit and successfully rebuild a visible model before creating or exporting a drawing"},
        {"in a sketch", [](AppState& a) { a.active_session().editor_mode = EditorMode::Sketch; },
         "Finish the current edit and successfully rebuild a visible model before creating or exporting a drawing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorMode mode = s().active_session().editor_mode;
        c.set_up(s());
        const EditorMode set_mode = s().active_session().editor_mode;
        const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(s().active_session()));
        open_model_drawing(s());
        EXPECT_EQ(s().status_text, c.status);
        EXPECT_EQ(s().active_session().editor_mode, set_mode);
        EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), before));
        EXPECT_FALSE(drawing_mode_state(s().active_session()).source_mode);
        s().active_session().editor_mode = mode;
        s().active_session().rebuild_pending = false;
    }
}

TEST_F(ModelDrawingTest, KernelFailuresAndTheShapesCopied) {
    // The first projection failing stops New Drawing with the tab as it was; the shading's
    // failing only leaves the isometric view unshaded.
    struct Case {
        const char* name;
        const char* operation;  // the kernel operation that fails
        std::size_t passes;     // calls of it that succeed first
        bool drawing_made;
    };
    // The shading starts from the isometric view's projection: its own kernel work is the mesh.
    const Case cases[] = {{"front view", "hlr_project_many", 0, false},
                          {"isometric view", "hlr_project_many", 3, false},
                          {"shading", "tessellate_faces", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().active_session().editor_mode = EditorMode::Part;
        drawing_mode_state(s().active_session()) = default_drawing_mode_state();
        const auto original = s().services.kernel;
        auto kernel = std::make_shared<test::CountingKernel>(original);
        s().services.kernel = kernel;
        kernel->fail_after(c.operation, c.passes, KernelError::operation_failed("no projection"));
        open_model_drawing(s());
        if (c.drawing_made) {
            EXPECT_EQ(s().status_text, "Drawing sheet ready at 1:1");
            EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
            EXPECT_EQ(drawing_mode_state(s().active_session()).working.views.size(), 4u);
            EXPECT_TRUE(drawing_mode_state(s().active_session()).working.view_shading.empty());
        } else {
            EXPECT_EQ(s().status_text, "Drawing projection failed: operation failed: no projection");
            EXPECT_EQ(s().active_session().editor_mode, EditorMode::Part);
            EXPECT_TRUE(drawing_mode_state(s().active_session()).working.views.empty());
            EXPECT_FALSE(drawing_mode_state(s().active_session()).source_mode);
        }
        EXPECT_EQ(kernel->live_shapes(), 0u);
        s().services.kernel = original;
    }
}

TEST_F(ModelDrawingTest, ReturnToModelSetsTheDrawingAsideForTheNextNewDrawing) {
    run(CommandKind::NewDrawing);
    ASSERT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
    drawing_mode_state(s().active_session())
        .working.annotations.annotations.push_back(ann::Note{.text = "check the hole"});
    const DrawingDocument left = collect_drawing_sheets(drawing_mode_state(s().active_session()));

    // Unsaved, the drawing is not kept: the slot never hides work the user did not save.
    DrawingModeState unsaved = drawing_mode_state(s().active_session());
    return_to_model(DrawingContext{s()});
    EXPECT_EQ(s().status_text, "Returned to model");
    EXPECT_FALSE(drawing_tab_state(s().active_session()).stashed);

    // Saved to its file as it stands, it is set aside.
    s().active_session().editor_mode = EditorMode::Drawing;
    drawing_mode_state(s().active_session()) = std::move(unsaved);
    drawing_mode_state(s().active_session()).drawing_file_path = (dir / "bracket.caddraw").string();
    set_sheets_baseline(drawing_mode_state(s().active_session()));
    drawing_mode_state(s().active_session()).baseline_opened_or_saved = true;
    return_to_model(DrawingContext{s()});
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(s().status_text, "Returned to model; Open Drawing Sheet brings this drawing back, updated");
    ASSERT_TRUE(drawing_tab_state(s().active_session()).stashed);
    EXPECT_TRUE(drawing_mode_state(s().active_session()).working.views.empty());

    run(CommandKind::NewDrawing);
    EXPECT_EQ(s().status_text, "Returned to this model's drawing");
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
    EXPECT_FALSE(drawing_tab_state(s().active_session()).stashed);
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), left))
        << "the note the user added is still there";

    // A drawing that did not come from this tab's model is not kept.
    drawing_mode_state(s().active_session()) = default_drawing_mode_state();
    return_to_model(DrawingContext{s()});
    EXPECT_FALSE(drawing_tab_state(s().active_session()).stashed);
}

TEST_F(ModelDrawingTest, StandardThreeViewFillsAnEmptySheet) {
    EXPECT_EQ(cmd_drawing_standard_three_view(DrawingContext{s()}).error(), "Standard 3 View: Open a drawing first.");
    run(CommandKind::NewDrawing);
    EXPECT_EQ(cmd_drawing_standard_three_view(DrawingContext{s()}).error(),
              "Standard 3 View: Standard 3 View fills an empty sheet: use Add Sheet first.");

    append_blank_sheet(drawing_mode_state(s().active_session()));
    const std::size_t steps = drawing_mode_state(s().active_session()).undo_stack.size();
    auto kernel = counting_kernel();
    const auto placed = cmd_drawing_standard_three_view(DrawingContext{s()});
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, "Placed Front, Top and Right at 1:1");
    const DrawingSheetPage& page = drawing_mode_state(s().active_session()).working;
    ASSERT_EQ(page.views.size(), 3u);
    for (const DrawingView& view : page.views) EXPECT_NE(view.name, "iso");
    EXPECT_EQ(drawing_mode_state(s().active_session()).undo_stack.size(), steps + 1);
    EXPECT_EQ(kernel->calls("hlr_project_many"), 4u);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(ModelDrawingTest, StandardThreeViewGoesDownTheLadderForALargePart) {
    rebuild(drilled_block(900, 700, 400));
    run(CommandKind::NewDrawing);
    append_blank_sheet(drawing_mode_state(s().active_session()));  // an Engineering A4 sheet: the fit test composes it
    const auto placed = cmd_drawing_standard_three_view(DrawingContext{s()});
    ASSERT_TRUE(placed) << placed.error();
    const double scale = drawing_mode_state(s().active_session()).working.pdf_options.scale;
    EXPECT_LT(scale, 0.5);
    const auto ladder = standard_drawing_scales();
    EXPECT_NE(std::find(ladder.begin(), ladder.end(), scale), ladder.end());
    EXPECT_TRUE(placed->starts_with("Placed Front, Top and Right at 1:")) << *placed;
    EXPECT_NE(*placed, "Placed Front, Top and Right at 1:1");
}

// On the default sheet too the drawing New Drawing makes is one its PDF export takes: a large
// part goes down the ladder to a scale at which it fits the sheet's paper.
TEST_F(ModelDrawingTest, NewDrawingOfALargePartPicksAScaleThePdfExportTakes) {
    rebuild(drilled_block(900, 700, 400));
    run(CommandKind::NewDrawing);
    ASSERT_EQ(s().active_session().editor_mode, EditorMode::Drawing) << s().status_text;
    const DrawingSheetPage& page = drawing_mode_state(s().active_session()).working;
    ASSERT_NE(page.format_style, SheetFormatStyle::Engineering) << "the default sheet";
    const double scale = page.pdf_options.scale;
    EXPECT_LT(scale, 1.0);
    const auto ladder = standard_drawing_scales();
    EXPECT_NE(std::find(ladder.begin(), ladder.end(), scale), ladder.end());
    EXPECT_EQ(s().status_text, "Drawing sheet ready at " + format_scale_label(scale));
    const auto pdf = export_sheet_pdf(collect_drawing_sheets(drawing_mode_state(s().active_session())));
    EXPECT_TRUE(pdf) << pdf.error().to_string();
}

TEST_F(ModelDrawingTest, HoleCalloutsLabelThePartsHoleFeature) {
    run(CommandKind::NewDrawing);
    run(CommandKind::DrawingHoleCallouts);
    EXPECT_EQ(s().status_text, "Generated 1 hole callout");
    const auto callouts = annotations_of<ann::HoleCallout>(drawing_mode_state(s().active_session()));
    ASSERT_EQ(callouts.size(), 1u) << "the standard drawing's callout is replaced, not doubled";
    EXPECT_EQ(callouts[0].feature, s().active_session().part.features.back().id);
    EXPECT_EQ(callouts[0].callout_text, hole_callout_text(hole_kind::Through{10}));
}

TEST_F(ModelDrawingTest, AnotherTabsDrawingOfThisPart) {
    const fs::path path = dir / "bracket.cadpart";
    s().active_session().file_path = path;
    const std::size_t model_tab = s().active_tab;
    const Document part = s().active_session().part;
    // A second tab shows a drawing of the part: made from it in this program (`made`), or read
    // from a drawing file alone, with the part's path stored relative to that file's folder.
    const auto open_drawing_tab = [&](bool made, const Document& recorded) {
        push_session_tab(s(), new_part_document("Part2"), EditorMode::Drawing, std::nullopt, std::nullopt);
        drawing_mode_state(s().active_session()) = default_drawing_mode_state();
        auto source = make_drawing_source(recorded, path);
        ASSERT_TRUE(source);
        std::get<drawing_source::Part>(*source).path = fs::path("..") / path.filename();
        drawing_mode_state(s().active_session()).working.source = *source;
        drawing_mode_state(s().active_session()).drawing_file_path = (dir / "drawings" / "bracket.caddraw").string();
        if (made) drawing_mode_state(s().active_session()).source_mode = 0;
        drawing_mode_state(s().active_session())
            .working.annotations.annotations.push_back(ann::Note{.text = "from the other tab"});
        ASSERT_TRUE(switch_to_tab(s(), model_tab));
    };
    const auto notes = [&] { return annotations_of<ann::Note>(drawing_mode_state(s().active_session())).size(); };

    // Made from the part as it is: the tab it is in becomes live.
    open_drawing_tab(true, part);
    const std::size_t tabs = tab_count(s());
    open_model_drawing(s());
    EXPECT_EQ(s().status_text, "Switched to the drawing of bracket.cadpart");
    EXPECT_NE(s().active_tab, model_tab);
    EXPECT_EQ(notes(), 1u);
    EXPECT_EQ(tab_count(s()), tabs);
    ASSERT_TRUE(close_tab_at(s(), s().active_tab));
    ASSERT_TRUE(switch_to_tab(s(), model_tab) || s().active_tab == model_tab);

    // Read from its file, or made from the part before an edit: brought over into this tab,
    // whose model it draws; the other tab held nothing else and goes.
    Document older = part;
    older.meta.name = "Older bracket";
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "an older part" : "read from a file");
        s().active_session().editor_mode = EditorMode::Part;
        drawing_mode_state(s().active_session()) = default_drawing_mode_state();
        open_drawing_tab(made, older);
        const std::size_t before = tab_count(s());
        open_model_drawing(s());
        EXPECT_EQ(s().status_text, "Opened this model's drawing");
        EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
        EXPECT_EQ(notes(), 1u);
        EXPECT_EQ(tab_count(s()), before - 1);
        EXPECT_EQ(s().active_session().file_path, std::optional<fs::path>(path));
    }
}

TEST_F(ModelDrawingTest, StandardProjectionsAndTheSheetAtFullSize) {
    auto kernel = counting_kernel();
    std::vector<ShapeHandle> bodies;
    for (const BodyEntry& body : s().active_session().rebuild_result().bodies) bodies.push_back(body.shape);

    const auto nothing = standard_view_layout(s().kernel(), {}, any_component_exploded(s().active_session()));
    ASSERT_TRUE(nothing) << nothing.error();
    ASSERT_EQ(nothing->views.size(), 4u);
    for (const TypedView& view : nothing->views) EXPECT_TRUE(view.edges.empty()) << view.name;

    // The part's standard sheet as New Drawing makes it: the projections, then the sheet.
    const auto part_sheet = [&]() -> std::expected<StandardDrawing, std::string> {
        auto set = standard_view_layout(s().kernel(), bodies, false);
        if (!set) return std::unexpected(std::move(set.error()));
        return standard_drawing_sheet(*set, {}, false);
    };
    const auto sheet = part_sheet();
    ASSERT_TRUE(sheet) << sheet.error();
    ASSERT_EQ(sheet->views.size(), 4u);
    EXPECT_TRUE(sheet->standard_views.views.contains(StandardViewOrientation::Isometric));
    EXPECT_EQ(sheet->sheet.layers.back().name, "VIEW_LABELS");
    for (const DrawingView& view : sheet->views) EXPECT_FALSE(view.edges.empty()) << view.name;

    kernel->fail_after("hlr_project_many", 2, KernelError::operation_failed("no right view"));
    EXPECT_EQ(part_sheet().error(), "Drawing projection failed: operation failed: no right view");
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

}  // namespace
}  // namespace cad::ui
