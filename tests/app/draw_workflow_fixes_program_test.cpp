// A part's drawing as a user works it in the real main window: what the window shows of a drawing
// saved and opened again.
// - The drawing tree closes with a note on the drawing's source; opened from its file the drawing
//   is a snapshot, and the note saying how to make it live again is read whole in the narrow tree
//   panel, wrapped at its edge rather than cut off there.
#include <string>

#include "block_drawing.h"
#include "ui/state/app_files.h"
#include "ui/state/app_state.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

namespace cad {
namespace {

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
};

TEST_F(DrawWorkflowFixes, TheSnapshotNoteOfAReopenedDrawingIsReadWhole) {
    SKIP_WITHOUT_DISPLAY();
    const test::BlockDrawing made = test::make_block_drawing(dir.path());
    ASSERT_FALSE(HasFailure());
    ui::open_or_activate_files(app->state, made.drawing, false);
    frames(6);
    ASSERT_EQ(app->state.editor_mode, ui::EditorMode::Drawing) << app->state.status_text;

    const std::string note = "Snapshot drawing: use Load source model to add section or projected views.";
    for (const auto& [width, height] : {std::pair{1440.0f, 900.0f}, std::pair{1024.0f, 720.0f}}) {
        shell->ui().request_inner_size(width, height);
        frames(6);
        const ui::AccessNode* shown = node(note);
        ASSERT_NE(shown, nullptr) << "the tree ends with the snapshot note at " << width;
        const ui::WidgetRect* w = widget_of(*shown);
        ASSERT_NE(w, nullptr);
        // The clip of the tree panel shows the whole of the text's rectangle.
        EXPECT_GE(w->interact_rect.max.x, w->rect.max.x - 1.0f)
            << "the note runs to x " << w->rect.max.x << " past the panel's edge at " << w->interact_rect.max.x
            << " in a window " << width << " wide";
    }
}

}  // namespace
}  // namespace cad
