// Assembly drawings brought up to date, on assemblies and parts saved to disk:
// - Update views on the live assembly's drawing after a component moved: the views follow it,
//   their edges keep their components, every placed copy is given back;
// - the proof that an assembly rebuilds cleanly from its files: a clean assembly with the same
//   sub-assembly used twice passes and proves that file once; a component whose part fails to
//   rebuild, and placements that moved since the file was saved, are refused;
// - the refusals before anything is rebuilt (no drawing, no assembly source, a relative source
//   without a drawing file, an imported component), and with the imported component suppressed
//   the assembly's standard drawing appended as a new sheet with the old sheet's title block,
//   no kernel shape left behind by the private states;
// - with a window to wake, the refresh answers what runs, Escape and the status bar's Cancel drop
//   it, and it lands as it did at once, one undo step, with no kernel call on the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/undo.h"
#include "drawing/drawing_sheets.h"
#include "support/assembly_on_disk.h"
#include "support/counting_kernel.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/cancel_command.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_source_refresh.h"
#include "ui/drawing/model_drawing.h"
#include "ui/shell/status_bar.h"
#include "worker_test_support.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

class AssemblyDrawingRefresh : public cad::test::AssemblyOnDisk {
protected:
    void SetUp() override {
        write_part("block.cadpart", block_part(5));
        AssemblyDoc sub = new_assembly_document("Sub");
        add(sub, "Inner", "block.cadpart");
        ASSERT_TRUE(save_assembly_file(sub, dir / "sub.cadasm"));
        AssemblyDoc top = new_assembly_document("Top");
        add(top, "Left", "sub.cadasm");
        add(top, "Right", "sub.cadasm", {30, 0, 0});
        add(top, "Block", "block.cadpart", {0, 40, 0});
        ASSERT_TRUE(save_assembly_file(top, dir / "top.cadasm"));
    }

    // The saved top assembly shown in the tab, rebuilt, and its saved document as a value tree.
    json::JsonValue show_saved_top() {
        auto loaded = load_assembly_file(dir / "top.cadasm");
        EXPECT_TRUE(loaded);
        auto expected = assembly_to_value(*loaded);
        EXPECT_TRUE(expected);
        show(std::move(*loaded));
        cmd_rebuild_now(state);
        return *expected;
    }

    // A snapshot drawing of the assembly file in drawing mode, saved beside it.
    void show_assembly_drawing(std::optional<DrawingSource> source) {
        auto mode = drawing_mode_from_document(new_drawing_document());
        ASSERT_TRUE(mode);
        mode->working.source = std::move(source);
        enter_drawing_state(state.active_session(), std::move(*mode), dir / "top.caddraw");
    }

    drawing_source::Assembly top_source(fs::path path) { return {std::move(path), "x", {}, true}; }
};

TEST_F(AssemblyDrawingRefresh, CleanAssemblyIsProvedWithEachSubAssemblyOnce) {
    const json::JsonValue expected = show_saved_top();
    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty());
    ProvedSources visited;
    const auto proved = refresh_nested_drawing_source(DrawingContext{state}, expected, visited, 0);
    ASSERT_TRUE(proved) << proved.error();
    EXPECT_EQ(visited, ProvedSources{(dir / "sub.cadasm").string()});
}

TEST_F(AssemblyDrawingRefresh, MovedPlacementsAndBrokenPartsAreRefused) {
    {
        const json::JsonValue expected = show_saved_top();
        state.active_session().assembly().components.at(2).transform.translation = {5, 5, 5};
        ProvedSources visited;
        const auto proved = refresh_nested_drawing_source(DrawingContext{state}, expected, visited, 0);
        ASSERT_FALSE(proved);
        EXPECT_EQ(proved.error(),
                  "Source mates need updated placements. Open, rebuild and save the assembly before refreshing");
    }
    {
        Document broken = block_part(5);
        std::get<ExtrudeBoss>(broken.features.at(0).def).distance = 0;
        write_part("block.cadpart", broken);
        const json::JsonValue expected = show_saved_top();
        ASSERT_FALSE(assembly_tab_state(state.active_session()).component_errors.empty());
        ProvedSources visited;
        const auto proved = refresh_nested_drawing_source(DrawingContext{state}, expected, visited, 0);
        ASSERT_FALSE(proved);
        EXPECT_TRUE(proved.error().starts_with("Rebuild and repair the source assembly before refreshing: "))
            << proved.error();
    }
}

TEST_F(AssemblyDrawingRefresh, RefusalsComeFirstThenTheDrawingLandsOnANewSheet) {
    const auto counting = std::make_shared<cad::test::CountingKernel>(state.services.kernel);
    state.services.kernel = counting;

    EXPECT_EQ(refresh_assembly_drawing_to_new_sheet(DrawingContext{state}).error(), "Open an assembly drawing first");
    show_assembly_drawing(drawing_source::Part{dir / "block.cadpart", "x"});
    EXPECT_EQ(refresh_assembly_drawing_to_new_sheet(DrawingContext{state}).error(),
              "This sheet has no saved assembly source");
    show_assembly_drawing(top_source("top.cadasm"));
    drawing_mode_state(state.active_session()).drawing_file_path.reset();
    EXPECT_EQ(refresh_assembly_drawing_to_new_sheet(DrawingContext{state}).error(),
              "Save the drawing before resolving its source path");

    AssemblyDoc imported = new_assembly_document("Imported");
    const ComponentId step = add(imported, "Bracket", "bracket.step");
    add(imported, "Block", "block.cadpart");
    ASSERT_TRUE(save_assembly_file(imported, dir / "imported.cadasm"));
    show_assembly_drawing(top_source(dir / "imported.cadasm"));
    EXPECT_EQ(refresh_assembly_drawing_to_new_sheet(DrawingContext{state}).error(),
              "Refresh requires native part or assembly components; imported components are not supported");
    EXPECT_EQ(counting->calls("extrude"), 0u);

    // Suppressed, the imported component no longer stands in the way: the assembly is rebuilt on
    // the side and its standard drawing appended with this sheet's title block; every shape the
    // private states made goes back.
    find_component(imported, step)->suppressed = true;
    ASSERT_TRUE(save_assembly_file(imported, dir / "imported.cadasm"));
    drawing_mode_state(state.active_session()).working.title_block.project = "Fixtures";
    const DrawingSheetPage original = drawing_mode_state(state.active_session()).working;
    const auto refreshed = refresh_assembly_drawing_to_new_sheet(DrawingContext{state});
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingDocument after = collect_drawing_sheets(drawing_mode_state(state.active_session()));
    ASSERT_EQ(after.sheets.size(), 2u);
    EXPECT_EQ(after.active_sheet, 1u);
    EXPECT_TRUE(same_page_content(after.sheets[0], original));
    const DrawingSheetPage& page = after.sheets[1];
    EXPECT_EQ(page.name, "Refreshed sheet 2");
    EXPECT_FALSE(page.views.empty());
    EXPECT_EQ(page.title_block.project, "Fixtures");
    ASSERT_TRUE(page.source);
    const auto* record = std::get_if<drawing_source::Assembly>(&*page.source);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->complete);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).source_mode);
    EXPECT_GT(counting->calls("extrude"), 0u);
    EXPECT_EQ(counting->live_shapes(), 0u);
}

TEST_F(AssemblyDrawingRefresh, WithAWindowItRunsOffTheFrameIsDroppedByEscapeAndCancelAndLandsAsAtOnce) {
    const auto counting = std::make_shared<cad::test::CountingKernel>(state.services.kernel);
    state.services.kernel = counting;
    show_assembly_drawing(top_source("top.cadasm"));
    drawing_mode_state(state.active_session()).working.title_block.project = "Fixtures";
    state.repaint_context = std::make_shared<test::CountingRepaint>();
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(state.active_session()));
    const std::size_t steps = drawing_mode_state(state.active_session()).undo_stack.size();
    constexpr const char* kRunning = "Projecting the saved assembly to a new sheet\u2026";

    struct Stop {
        const char* name;
        void (*stop)(AppState&);
    };
    const Stop stops[] = {
        {"Escape", [](AppState& s) { cancel_active_command(s); }},
        {"the status bar's Cancel", [](AppState& s) { EXPECT_TRUE(stop_running_job(s)); }},
    };
    for (const Stop& c : stops) {
        SCOPED_TRACE(c.name);
        // The job Escape dropped in the round before may still be calling the kernel on its own
        // thread: what counts is what this thread, the frame's, asked of it.
        const std::size_t calls = counting->calls_on_this_thread();
        const auto started = refresh_assembly_drawing_to_new_sheet(DrawingContext{state});
        ASSERT_TRUE(started) << started.error();
        ASSERT_TRUE(*started) << "it runs off the frame";
        EXPECT_EQ(**started, kRunning);
        EXPECT_EQ(counting->calls_on_this_thread(), calls) << "the frame that asked for it made no kernel call";
        EXPECT_TRUE(drawing_equals_state(drawing_mode_state(state.active_session()), before))
            << "nothing changes before the frame takes it";
        const PendingDrawingProjection* pending = pending_drawing_projection(state.active_session().id);
        ASSERT_NE(pending, nullptr);
        const auto line = running_job_line(ConstPartContext{state}, pending->started + kRunningJobDelay);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, kRunning);
        EXPECT_TRUE(line->offers_cancel);

        state.status_text = **started;
        c.stop(state);
        EXPECT_EQ(state.status_text, "Drawing projection stopped");
        EXPECT_FALSE(finish_drawing_projection(DrawingContext{state}, true));
        EXPECT_TRUE(drawing_equals_state(drawing_mode_state(state.active_session()), before));
    }

    // Left to run, the frame's step only puts the sheet in place.
    ASSERT_TRUE(refresh_assembly_drawing_to_new_sheet(DrawingContext{state}));
    std::optional<DrawingProjectionFinish> finish =
        pending_drawing_projection(state.active_session().id)->job.take(true);
    ASSERT_TRUE(finish);
    const std::size_t worked = counting->total_calls();
    EXPECT_GT(counting->calls("extrude"), 0u) << "the saved parts were rebuilt";
    const ProjectionAnswer landed = (*finish)(DrawingContext{state});
    take_pending_drawing_projection(state.active_session().id);
    ASSERT_TRUE(landed) << landed.error();
    EXPECT_EQ(counting->total_calls(), worked) << "the frame waited on the kernel";
    EXPECT_EQ(counting->live_shapes(), 0u) << "the private states gave their shapes back";
    EXPECT_EQ(drawing_mode_state(state.active_session()).undo_stack.size(), steps + 1);
    const DrawingDocument async = collect_drawing_sheets(drawing_mode_state(state.active_session()));
    ASSERT_EQ(async.sheets.size(), 2u);
    EXPECT_FALSE(async.sheets[1].views.empty());
    EXPECT_EQ(async.sheets[1].title_block.project, "Fixtures");
    EXPECT_FALSE(drawing_mode_state(state.active_session()).source_mode) << "the drawing is a snapshot";

    // The same drawing as the refresh made at once; Undo gives the one sheet back.
    cmd_drawing_undo(DrawingContext{state});
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(state.active_session()), before));
    state.repaint_context.reset();
    const auto at_once = refresh_assembly_drawing_to_new_sheet(DrawingContext{state});
    ASSERT_TRUE(at_once) << at_once.error();
    EXPECT_FALSE(*at_once);
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(drawing_mode_state(state.active_session())), async));
}

std::pair<double, double> x_span(const DrawingView& view) {
    double lo = INFINITY, hi = -INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return {lo, hi};
}

double width_of(const DrawingView& view) { return x_span(view).second - x_span(view).first; }

// Update views on the live assembly's drawing after a component moved: the views follow the
// placed components, their edges still know their components, and every placed copy goes back;
// the front view, now wider than its gutter allowed, pushes the column beside it on by as much,
// and the status names the views that moved.
TEST_F(AssemblyDrawingRefresh, UpdateViewsFollowsAMovedComponent) {
    const std::vector<ComponentId> ids = show_blocks({0, 30});
    open_model_drawing(state);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing) << state.status_text;
    ASSERT_EQ(drawing_mode_state(state.active_session()).source_mode, std::optional<std::uint8_t>(3));
    const DrawingSheetPage before = drawing_mode_state(state.active_session()).working;
    const ViewId front = before.standard_views.value().views.at(StandardViewOrientation::Front);
    const auto view_in = [&](const DrawingSheetPage& page) -> const DrawingView& {
        return *std::ranges::find_if(page.views, [&](const DrawingView& v) { return v.id == front; });
    };
    const double scale = view_in(before).scale;
    EXPECT_NEAR(width_of(view_in(before)), 40 * scale, 1e-6);

    record_undo(state.active_session().assembly_history(), "move component", state.active_session().assembly());
    find_component(state.active_session().assembly(), ids[1])->transform.translation = {60, 0, 0};
    const auto counting = std::make_shared<cad::test::CountingKernel>(state.services.kernel);
    state.services.kernel = counting;
    const auto refreshed = refresh_drawing_from_saved_source(state);
    ASSERT_TRUE(refreshed) << refreshed.error();
    EXPECT_EQ(*refreshed, "Views updated to match the model; moved to make room: right, iso");
    const DrawingSheetPage& page = drawing_mode_state(state.active_session()).working;
    const DrawingView& after = view_in(page);
    EXPECT_NEAR(width_of(after), 70 * scale, 1e-6);
    const auto right_of = [](const DrawingSheetPage& p) {
        const ViewId id = p.standard_views.value().views.at(StandardViewOrientation::Right);
        return x_span(*std::ranges::find_if(p.views, [&](const DrawingView& v) { return v.id == id; }));
    };
    EXPECT_NEAR(right_of(page).first - x_span(after).second, right_of(before).first - x_span(view_in(before)).second,
                1e-6)
        << "the gutter between the front view and the right one is kept";
    EXPECT_TRUE(std::ranges::all_of(after.edges, [](const ViewEdge& e) { return e.component.has_value(); }));
    EXPECT_GT(counting->calls("transform_shape"), 0u);
    EXPECT_EQ(counting->live_shapes(), 0u);
    ASSERT_TRUE(drawing_mode_state(state.active_session()).live_source_link);
    EXPECT_EQ(drawing_mode_state(state.active_session()).live_source_link->edit_revision,
              state.active_session().assembly_history().current_revision);
}

}  // namespace
}  // namespace cad::ui
