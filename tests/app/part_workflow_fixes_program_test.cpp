// What a user modelling a part met in the real window, each checked there after its mend:
// - the Chamfer and Linear Pattern pages beside a block fit the left panel at the window's usual
//   size: no prompt, choice or field runs under the graphics area, cut by the panel's edge;
// - the sketch tool a click will use shows pressed on the Sketch tab, also when an earlier command
//   left it on (the Hole Wizard's centres leave Point), so that a double click meant for a
//   dimension does not place points unawares.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/cancel_command.h"
#include "ui/state/sketch_mode_state.h"

// Last: X11's macros (None, ...) would reach the headers after it.
#include "main_window_fixture.h"

namespace cad {
namespace {

class PartWorkflowWindow : public test::AccessibleMainWindow {
protected:
    void settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        frames(2);
        while ((app->state.rebuild_pending || app->state.rebuild_generations.outstanding()) &&
               std::chrono::steady_clock::now() < end)
            frames(1);
        frames(4);
    }

    // The labelled node under a point, to say what was cut.
    std::string what_is_at(float x, float y) {
        std::string best;
        double best_area = 1e300;
        for (const ui::AccessNode& n : shell->ui().access().nodes()) {
            if (!n.bounds || n.label.empty()) continue;
            const ui::AccessBounds& b = *n.bounds;
            if (x < b.left - 1 || x > b.right + 1 || y < b.top - 1 || y > b.bottom + 1) continue;
            const double area = (b.right - b.left) * (b.bottom - b.top);
            if (area < best_area) {
                best_area = area;
                best = n.label;
            }
        }
        return best;
    }

    // Everything of the last frame cut at the left or right edge of its clip: glyphs drawn beyond
    // the clip of their draw command, and widgets shown narrower than they are laid out (a field
    // running past the panel). Rows above or below a clip are a scrolling area's business.
    std::vector<std::string> cuts() {
        shell->ui().make_current();
        std::vector<std::string> found;
        if (const ImDrawData* data = ImGui::GetDrawData()) {
            const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
            const ImVec2 white = atlas->TexUvWhitePixel;
            auto in_rect = [&](int id, ImVec2 uv) {
                if (id < 0 || id >= atlas->CustomRects.Size) return false;
                const ImFontAtlasCustomRect& r = atlas->CustomRects[id];
                return uv.x >= r.X * atlas->TexUvScale.x - 1e-6f &&
                       uv.x <= (r.X + r.Width) * atlas->TexUvScale.x + 1e-6f &&
                       uv.y >= r.Y * atlas->TexUvScale.y - 1e-6f &&
                       uv.y <= (r.Y + r.Height) * atlas->TexUvScale.y + 1e-6f;
            };
            for (int l = 0; l < data->CmdListsCount; ++l) {
                const ImDrawList* list = data->CmdLists[l];
                for (const ImDrawCmd& cmd : list->CmdBuffer) {
                    if (cmd.UserCallback || cmd.TextureId != atlas->TexID) continue;
                    for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                        const ImDrawVert& v = list->VtxBuffer[static_cast<int>(
                            cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                        // Lines and borders come from the atlas too; only the rest is lettering.
                        const bool glyph = (std::abs(v.uv.x - white.x) > 1e-6f || std::abs(v.uv.y - white.y) > 1e-6f) &&
                                           !in_rect(atlas->PackIdLines, v.uv) &&
                                           !in_rect(atlas->PackIdMouseCursors, v.uv);
                        if (!glyph || v.pos.y < cmd.ClipRect.y || v.pos.y > cmd.ClipRect.w) continue;
                        if (v.pos.x >= cmd.ClipRect.x - 1.0f && v.pos.x <= cmd.ClipRect.z + 1.0f) continue;
                        found.push_back(
                            fmt::format("text cut at x {}, y {} ({})", v.pos.x, v.pos.y, what_is_at(v.pos.x, v.pos.y)));
                        break;
                    }
                }
            }
        }
        // A selectable's rectangle reaches half the item spacing beyond its text on each side,
        // where the clip hides only its highlight; more than that is a cut.
        const float slack = ImGui::GetStyle().ItemSpacing.x * 0.5f + 1.0f;
        for (const ui::WidgetRect& w : shell->ui().widget_rects(false)) {
            const ui::Rect& r = w.rect;
            const ui::Rect& shown = w.interact_rect;
            if (r.width() <= 0 || shown.max.x <= shown.min.x || shown.max.y <= shown.min.y) continue;
            if (shown.min.x > r.min.x + slack || shown.max.x < r.max.x - slack)
                found.push_back(fmt::format("widget at x {}..{} shown {}..{} ({})", r.min.x, r.max.x, shown.min.x,
                                            shown.max.x, what_is_at((r.min.x + r.max.x) / 2, r.min.y + 2)));
        }
        // What the access table lays out in the left panel ends at its edge too: a drag field is
        // no recorded widget, and its centred number may stay in view while its end is cut.
        const ui::Rect view = view_rect();
        for (const ui::AccessNode& n : shell->ui().access().nodes()) {
            if (!n.bounds || n.bounds->top < view.min.y || n.bounds->bottom > view.max.y) continue;
            if (n.bounds->left < view.min.x && n.bounds->right > view.min.x + 1)
                found.push_back(fmt::format("'{}' at y {} reaches x {}, past the panel's edge at {}", n.label,
                                            n.bounds->top, n.bounds->right, view.min.x));
        }
        return found;
    }

    // The command manager's button of that title.
    const ui::AccessNode* button(std::string_view title) {
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.role == ui::AccessRole::Button && n.label == title) return &n;
        return nullptr;
    }
};

TEST_F(PartWorkflowWindow, ChamferAndLinearPatternPagesFitTheLeftPanel) {
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    for (const auto& [page, command] : {std::pair{"the Chamfer page", ui::CommandKind::BeginChamfer},
                                        std::pair{"the Linear Pattern page", ui::CommandKind::BeginLinearPattern}}) {
        // The block's feature is what a pattern repeats; the chamfer's edge box starts empty.
        state.selection = {ui::SelectionItem::feature(state.part.features.front().id)};
        ui::dispatch_app_command(state, command);
        settle();
        ASSERT_TRUE(state.feature_draft || state.pm_command) << page << " did not open: " << state.status_text;
        for (const std::string& cut : cuts()) ADD_FAILURE() << page << ": " << cut;
        ui::cancel_active_command(state);
        frames(3);
    }
}

TEST_F(PartWorkflowWindow, TheActiveSketchToolShowsPressed) {
    ui::AppState& state = app->state;
    // Left on by an earlier command, as the Hole Wizard's centres leave it, then a sketch opened.
    ui::set_active_sketch_tool(state, ui::SketchTool::Point);
    open_line_sketch_on_top();
    frames(4);
    ASSERT_EQ(state.command_manager_tab, ui::CommandTab::Sketch);
    for (const char* title : {"Point", "Select", "Line"}) ASSERT_NE(button(title), nullptr) << title;
    EXPECT_EQ(button("Point")->toggled, true) << "the tool a click will use";
    EXPECT_NE(button("Select")->toggled, true);

    ui::set_active_sketch_tool(state, ui::SketchTool::Select);
    frames(3);
    EXPECT_EQ(button("Select")->toggled, true);
    EXPECT_NE(button("Point")->toggled, true);
    EXPECT_NE(button("Line")->toggled, true);
}

}  // namespace
}  // namespace cad
