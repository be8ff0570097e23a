#pragma once
// The block parts, the measures of views and dimensions and the fixtures of the source refresh
// tests (drawing_source_refresh_test.cpp, drawing_source_saved_refresh_test.cpp): a rebuilt
// 40 x 30 block saved to disk, shown in a tab of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/bodies.h"
#include "document/undo.h"
#include "drawing/dimension_measure.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_sheets.h"
#include "drawing/standard_drawing.h"
#include "drawing/view_reprojection.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"
#include "file_io/pdf_export.h"
#include "support/counting_kernel.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/standard_drawing_views.h"
#include "ui/drawing/drawing_canvas_frame.h"
#include "ui/drawing/drawing_section_commands.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_results.h"

#include "ui/drawing/drawing_source_refresh.h"

namespace cad::ui::source_refresh_test {

namespace fs = std::filesystem;

// The height of the block's extrude.
inline ExtrudeBoss& boss_of(Document& part) { return std::get<ExtrudeBoss>(part.features.at(0).def); }

inline Document block_part(double height) {
    Document part = new_part_document("Block");
    test::add_block(part, {0, 0}, {40, 30}, height);
    return part;
}

// The 40 x 30 x 20 block with a through hole of that diameter drilled down at (20, 15).
inline Document drilled_block(double diameter) {
    Document part = block_part(20);
    const SketchId sketch = test::add_sketch_at(part, "Hole-sketch", 20, {sketch::Point{{20, 15}}});
    insert_feature_node(part, "Hole1",
                        Hole{.sketch = sketch, .kind = hole_kind::Through{diameter}, .wizard = std::nullopt});
    return part;
}

template <class T>
std::vector<T> annotations_of(const DrawingSheetPage& page) {
    std::vector<T> out;
    for (const DrawingAnnotation& a : page.annotations.annotations)
        if (const auto* x = std::get_if<T>(&a)) out.push_back(*x);
    return out;
}

// The top of a view's finite edge points.
inline double top_of(const DrawingView& view) {
    double top = -INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) top = std::max(top, p.y);
    return top;
}

inline double height_of(const DrawingView& view) {
    double bottom = INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) bottom = std::min(bottom, p.y);
    return top_of(view) - bottom;
}

inline const DrawingView& standard_view(const DrawingSheetPage& page, StandardViewOrientation orientation) {
    const ViewId id = page.standard_views->views.at(orientation);
    return *std::ranges::find_if(page.views, [&](const DrawingView& v) { return v.id == id; });
}

// Every dimension's value, rounded to a micrometre, in dimension order.
inline std::vector<double> dimension_values_of(const DrawingSheetPage& page) {
    std::vector<double> out;
    for (const Dimension& d : page.dimensions) {
        const auto value = dimension_value(page.views, d);
        EXPECT_TRUE(value) << value.error();
        out.push_back(std::round(value.value_or(NAN) * 1000) / 1000);
    }
    return out;
}

inline bool any_unresolved(const DrawingSheetPage& page) {
    return std::ranges::any_of(page.dimensions, [](const Dimension& d) { return d.unresolved.has_value(); });
}

class DrawingSourceRefresh : public cad::test::TempDirTest {
public:
    void SetUp() override {
        part_path = dir / "block.cadpart";
        auto rebuilt = test::rebuilt_state(dir / "appdata", block_part(20));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        ASSERT_TRUE(save_part_file(state->active_session().part, part_path));
        state->active_session().file_path = part_path;
        state->active_session().part_saved_revision = state->active_session().part_history().current_revision;
    }

    AppState& s() { return *state; }

    // The tab's part replaced by the block drilled with a hole of `diameter`, rebuilt and saved
    // as the part's file.
    void open_drilled_block(double diameter) {
        state.reset();
        auto rebuilt = test::rebuilt_state(dir / "appdata", drilled_block(diameter));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        ASSERT_TRUE(save_part_file(s().active_session().part, part_path));
        s().active_session().file_path = part_path;
    }

    // The cylinders of the rebuilt part's visible bodies, as New Drawing marks them.
    std::vector<ModelCylinder> part_cylinders() {
        return visible_body_cylinders(s().kernel(), s().active_session().part,
                                      s().active_session().rebuild_result().bodies);
    }

    // The standard drawing of the rebuilt part as New Drawing makes it, live on the part; the
    // centre marks, centerlines and callouts of `cylinders`.
    DrawingModeState standard_drawing(std::span<const ModelCylinder> cylinders = {}) {
        StandardViewSource source;
        std::vector<ShapeHandle> shapes;
        for (const PlacedShape& shape : visible_part_shapes(s().active_session())) shapes.push_back(shape.shape);
        auto projected = standard_view_layout(s().kernel(), shapes, false);
        EXPECT_TRUE(projected) << projected.error();
        if (projected) source.projections = std::move(projected->views);
        DrawingDocument drawing = new_drawing_document();
        const auto scale = create_standard_drawing(drawing, source, cylinders, [](const DrawingDocument& d) {
            return sheet_exports_at_its_scale(d.sheets[d.active_sheet].format_style, d);
        });
        EXPECT_TRUE(scale) << scale.error();
        auto mode = drawing_mode_from_document(std::move(drawing));
        EXPECT_TRUE(mode);
        auto record = make_drawing_source(s().active_session().part, part_path);
        EXPECT_TRUE(record);
        mode->working.source = *record;
        return std::move(*mode);
    }

    // The drawing shown in the tab as the live part's drawing, its views made at this revision.
    void show_live(DrawingModeState mode) {
        mode.source_mode = 0;
        mode.live_source_link =
            LiveSourceLink{s().active_session().id, s().active_session().part_history().current_revision};
        enter_drawing_state(s().active_session(), std::move(mode), std::nullopt);
    }

    // The part edited in its tab and rebuilt: the block grows to `height`.
    void grow_live_part(double height) {
        const EditorMode mode = s().active_session().editor_mode;
        s().active_session().editor_mode = EditorMode::Part;
        record_undo(s().active_session().part_history(), "edit feature", s().active_session().part);
        boss_of(s().active_session().part).distance = height;
        invalidate_all_features(s().active_session().part);
        s().active_session().rebuild_pending = true;
        ASSERT_TRUE(test::settle(s()));
        s().active_session().editor_mode = mode;
    }

    std::shared_ptr<test::CountingKernel> count_kernel() {
        auto counting = std::make_shared<test::CountingKernel>(s().services.kernel);
        s().services.kernel = counting;
        return counting;
    }

    fs::path part_path;
    std::optional<AppState> state;
};

class SavedPartRefresh : public DrawingSourceRefresh {
public:
    // The drawing reopened from its file: a snapshot of the saved part.
    void show_snapshot(DrawingModeState mode) {
        mode.source_mode.reset();
        mode.live_source_link.reset();
        enter_drawing_state(s().active_session(), std::move(mode), dir / "block.caddraw");
    }
};

}  // namespace cad::ui::source_refresh_test
