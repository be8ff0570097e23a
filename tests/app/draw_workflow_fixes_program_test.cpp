// A part's drawing as a user works it in the real main window: what the window shows of a drawing
// saved and opened again.
// - The drawing tree closes with a note on the drawing's source; opened from its file the drawing
//   is a snapshot, and the note saying how to make it live again is read whole in the narrow tree
//   panel, wrapped at its edge rather than cut off there.
// - A dimension that lost its edge at the last refresh is listed in the tree with why, and its
//   Reattach and Delete buttons stand inside the panel, where a click reaches them.
#include <filesystem>
#include <string>
#include <vector>

#include "block_drawing.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

class DrawWorkflowFixes : public test::AccessibleMainWindow {
protected:
    // The widget record drawn for the node: the same rectangle.
    const ui::WidgetRect* widget_of(const ui::AccessNode& n) {
        if (!n.bounds) return nullptr;
        for (const ui::WidgetRect& w : shell->ui().widget_rects(false))
            if (std::abs(w.rect.min.x - n.bounds->left) < 0.5 && std::abs(w.rect.min.y - n.bounds->top) < 0.5 &&
                std::abs(w.rect.max.x - n.bounds->right) < 0.5 && std::abs(w.rect.max.y - n.bounds->bottom) < 0.5)
                return &w;
        return nullptr;
    }

    // The drawing opened from its file, then at each window size every labelled widget is shown
    // whole by the clip it is drawn in: nothing runs past the tree panel's edge.
    void expect_shown_whole(const fs::path& drawing, const std::vector<std::string>& labels) {
        ui::open_or_activate_files(app->state, drawing, false);
        frames(6);
        ASSERT_EQ(app->state.active_session().editor_mode, ui::EditorMode::Drawing) << app->state.status_text;
        for (const auto& [width, height] : {std::pair{1440.0f, 900.0f}, std::pair{1024.0f, 720.0f}}) {
            shell->ui().request_inner_size(width, height);
            frames(6);
            for (const std::string& label : labels) {
                const ui::AccessNode* shown = node(label);
                ASSERT_NE(shown, nullptr) << label << " at " << width;
                const ui::WidgetRect* w = widget_of(*shown);
                ASSERT_NE(w, nullptr) << label;
                EXPECT_GE(w->interact_rect.max.x, w->rect.max.x - 1.0f)
                    << label << " runs to x " << w->rect.max.x << " past the panel's edge at " << w->interact_rect.max.x
                    << " in a window " << width << " wide";
            }
        }
    }
};

TEST_F(DrawWorkflowFixes, TheSnapshotNoteOfAReopenedDrawingIsReadWhole) {
    SKIP_WITHOUT_DISPLAY();
    const test::BlockDrawing made = test::make_block_drawing(dir.path());
    ASSERT_FALSE(HasFailure());
    expect_shown_whole(made.drawing, {"Snapshot drawing: use Load source model to add section or projected views."});
}

TEST_F(DrawWorkflowFixes, ADimensionThatLostItsEdgeCanBeReattachedOrDeleted) {
    SKIP_WITHOUT_DISPLAY();
    const test::BlockDrawing made = test::make_block_drawing(dir.path(), [](DrawingSheetPage& page) {
        Dimension lost{.kind = dimension_kind::Linear{{1, 0, 0}, {1, 0, 1}}, .offset = 10};
        lost.unresolved = "the attached edge was not found";
        page.dimensions.push_back(std::move(lost));
    });
    ASSERT_FALSE(HasFailure());
    expect_shown_whole(made.drawing,
                       {"1 item(s) could not be reattached by the last refresh",
                        "Dimension 1: the attached edge was not found", "Reattach Dimension 1", "Delete Dimension 1"});
}

}  // namespace
}  // namespace cad
