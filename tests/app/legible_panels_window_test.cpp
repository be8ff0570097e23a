// Nothing the main window shows is cut by its panel: the real window at 1440 x 900 and at
// 1280 x 720, with a rebuilt block in the part, its sketch's sheet-metal fields in the Properties
// panel, a feature page open, a drawing and an assembly.
// After each scene settles, two records of the frame must agree that everything is shown whole:
// - the draw lists: no glyph of a text is drawn beyond the left or right edge of the clip it is
//   drawn in (the window, child area or widget it belongs to), which is how "heet properties"
//   or a title running off the panel shows;
// - the widget records: no widget lies partly beyond the left or right edge of what its clip
//   shows (a field running past the panel's edge).
// Vertical clipping is left to the scrolling areas, whose last row may stand half out of view.
#include "main_window_fixture.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui/commands/command_executor.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/cancel_command.h"

namespace cad {
namespace {

// One piece of content cut by its clip, described for the failure message.
struct Cut {
    std::string where;
    float left = 0, right = 0, top = 0;
};

// Whether `uv` lies in the atlas's custom rectangle `id` (none for a negative id).
bool in_atlas_rect(const ImFontAtlas& atlas, int id, ImVec2 uv) {
    if (id < 0 || id >= atlas.CustomRects.Size) return false;
    const ImFontAtlasCustomRect& r = atlas.CustomRects[id];
    const float u0 = r.X * atlas.TexUvScale.x, u1 = (r.X + r.Width) * atlas.TexUvScale.x;
    const float v0 = r.Y * atlas.TexUvScale.y, v1 = (r.Y + r.Height) * atlas.TexUvScale.y;
    return uv.x >= u0 - 1e-6f && uv.x <= u1 + 1e-6f && uv.y >= v0 - 1e-6f && uv.y <= v1 + 1e-6f;
}

class LegiblePanels : public test::AccessibleMainWindow {
protected:
    // The label of an accessible node around the point, to say what was cut.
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

    // Glyphs drawn beyond the left or right edge of their clip in the last frame.
    std::vector<Cut> cut_glyphs() {
        shell->ui().make_current();
        std::vector<Cut> cuts;
        const ImDrawData* data = ImGui::GetDrawData();
        if (!data) return cuts;
        const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        const ImVec2 white = atlas->TexUvWhitePixel;
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                if (cmd.UserCallback || cmd.TextureId != atlas->TexID) continue;
                const ImVec4 clip = cmd.ClipRect;
                Cut cut{list->_OwnerName ? list->_OwnerName : "", 1e9f, -1e9f, 0};
                bool any = false;
                for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                    const ImDrawVert& v = list->VtxBuffer[static_cast<int>(
                        cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                    // Anti-aliased lines and borders are drawn from the atlas too, from its baked
                    // lines; only what comes from elsewhere in it is lettering.
                    const bool glyph = (std::abs(v.uv.x - white.x) > 1e-6f || std::abs(v.uv.y - white.y) > 1e-6f) &&
                                       !in_atlas_rect(*atlas, atlas->PackIdLines, v.uv) &&
                                       !in_atlas_rect(*atlas, atlas->PackIdMouseCursors, v.uv);
                    if (!glyph) continue;
                    // Rows above or below the clip are a scrolling area's business.
                    if (v.pos.y < clip.y || v.pos.y > clip.w) continue;
                    if (v.pos.x >= clip.x - 1.0f && v.pos.x <= clip.z + 1.0f) continue;
                    any = true;
                    cut.left = std::min(cut.left, v.pos.x);
                    cut.right = std::max(cut.right, v.pos.x);
                    cut.top = v.pos.y;
                }
                if (any) cuts.push_back(cut);
            }
        }
        return cuts;
    }

    // Widgets partly beyond the left or right edge of what their clip shows.
    std::vector<Cut> cut_widgets() {
        std::vector<Cut> cuts;
        shell->ui().make_current();
        const float slack = ImGui::GetStyle().ItemSpacing.x * 0.5f + 1.0f;
        for (const ui::WidgetRect& w : shell->ui().widget_rects(false)) {
            const ui::Rect& r = w.rect;
            const ui::Rect& v = w.interact_rect;
            if (r.width() <= 0 || v.max.x <= v.min.x || v.max.y <= v.min.y) continue;  // wholly hidden
            // A selectable's rectangle reaches half the item spacing beyond its text on each
            // side, where the window's clip hides only its highlight; more than that is a cut.
            if (v.min.x > r.min.x + slack || v.max.x < r.max.x - slack)
                cuts.push_back({fmt::format("widget (shown {}..{})", v.min.x, v.max.x), r.min.x, r.max.x, r.min.y});
        }
        return cuts;
    }

    // Both checks over the last frame, each cut named by the widget under it.
    void expect_nothing_cut(const std::string& scene) {
        for (const Cut& c : cut_glyphs())
            ADD_FAILURE() << scene << ": text cut by its clip in " << c.where << " at x " << c.left << ".." << c.right
                          << ", y " << c.top << " (" << what_is_at(c.left, c.top) << ")";
        for (const Cut& c : cut_widgets())
            ADD_FAILURE() << scene << ": " << c.where << " cut by its clip at x " << c.left << ".." << c.right << ", y "
                          << c.top << " (" << what_is_at((c.left + c.right) / 2, c.top + 2) << ")";
    }

    void resize(float width, float height) {
        shell->ui().request_inner_size(width, height);
        frames(6);
    }
    void settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        frames(2);
        while ((app->state.rebuild_pending || app->state.rebuild_generations.outstanding()) &&
               std::chrono::steady_clock::now() < end)
            frames(1);
        frames(4);
    }
    void at_both_sizes(const std::string& scene) {
        for (const auto& [w, h] : {std::pair{1440.0f, 900.0f}, std::pair{1280.0f, 720.0f}}) {
            resize(w, h);
            settle();
            expect_nothing_cut(fmt::format("{} at {}x{}", scene, w, h));
        }
    }
};

TEST_F(LegiblePanels, APartAndItsSheetMetalFields) {
    add_block_and_rebuild();
    at_both_sizes("a part with a block");

    // A sketch selected: the Properties panel with its Sheet Metal section open.
    ASSERT_FALSE(app->state.part.sketches.empty());
    app->state.selection = {ui::SelectionItem::sketch(app->state.part.sketches.begin()->first)};
    frames(3);
    const auto sheet_metal_section = [&]() -> const ui::AccessNode* {
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.label == "Sheet Metal" && n.role == ui::AccessRole::TreeItem) return &n;
        return nullptr;
    };
    ASSERT_TRUE(sheet_metal_section());
    shell->ui().access().push_request({sheet_metal_section()->id, ui::AccessAction::Click, {}});
    frames(3);
    ASSERT_TRUE(sheet_metal_section());
    ASSERT_EQ(sheet_metal_section()->toggled, true) << "the section opened";
    at_both_sizes("a sketch's sheet-metal fields");
}

TEST_F(LegiblePanels, TheBaseFlangePageBesideThePart) {
    add_block_and_rebuild();
    frames(3);
    ui::dispatch_app_command(app->state, ui::CommandKind::BeginBaseFlange);
    at_both_sizes("the Base Flange page");
    ui::cancel_active_command(app->state);
    frames(3);
}

TEST_F(LegiblePanels, ADrawingAndAnAssemblyBesideThePart) {
    add_block_and_rebuild();
    frames(3);

    ui::dispatch_app_command(app->state, ui::CommandKind::NewDrawing);
    at_both_sizes("a new drawing");

    // Past the unsaved-drawing prompt, which New Assembly asks first: the scene is the assembly.
    ui::execute_app_command(app->state, ui::CommandKind::NewAssembly);
    frames(3);
    ASSERT_EQ(app->state.editor_mode, ui::EditorMode::Assembly) << app->state.status_text;
    at_both_sizes("a new assembly");
}

}  // namespace
}  // namespace cad
