#include "ui/kit/zoomed_text.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <optional>

#include "ui/kit/draw_list_painter.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/image_store.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

const FontFamily kDim = FontFamily::named("archivo-dim");

class ZoomedText : public ::testing::Test {
protected:
    void SetUp() override {
        install_fonts(ui.ctx());
        ui.frame();
        ui.frame();  // bakes what the first frame asked for
        // Read after both frames, so the number already includes the interface's own baking and a
        // later change can be blamed on a zoomed size.
        interface_generation = ui.ctx().fonts().generation();
    }
    // One frame that asks for the font of a zoomed text of that request.
    FontSystem::Resolved zoomed_frame(const FontRequest& request) {
        // The font is known only inside the frame callback, so it leaves through this optional; an
        // empty answer becomes a default Resolved instead of throwing.
        std::optional<FontSystem::Resolved> out;
        ui.frame([&](UiContext& ctx) {
            const ZoomedTextScope scope;
            out = zoomed_text_font(ctx, request);
        });
        return out.value_or(FontSystem::Resolved{});
    }
    TestUi ui{false};
    std::uint64_t interface_generation = 0;
};

TEST_F(ZoomedText, SizesOnShowBakeIntoTheirOwnAtlasAndTheInterfacesStaysAsItIs) {
    std::optional<FontSystem::Resolved> outside;
    ui.frame([&](UiContext& ctx) { outside = zoomed_text_font(ctx, {9.0f, kDim}); });
    EXPECT_FALSE(outside) << "outside a scope texts take the interface's fonts";

    const auto first = zoomed_frame({9.0f, kDim});
    ASSERT_NE(first.font, nullptr) << "until baked, a font stands in";
    EXPECT_FLOAT_EQ(first.size, 9.0f);
    const auto baked = zoomed_frame({9.0f, kDim});
    ASSERT_NE(baked.font, nullptr);
    EXPECT_FLOAT_EQ(baked.font->FontSize, 9.0f);
    ImFontAtlas* zoomed = baked.font->ContainerAtlas;
    EXPECT_NE(zoomed, ImGui::GetIO().Fonts);
    EXPECT_NE(zoomed->TexID, nullptr) << "the atlas has its texture";

    // Zooming on: the new size replaces the old one, which has to be baked again when it shows.
    EXPECT_NE(zoomed_frame({13.5f, kDim}).font->FontSize, 13.5f);
    EXPECT_FLOAT_EQ(zoomed_frame({13.5f, kDim}).font->FontSize, 13.5f);
    EXPECT_NE(zoomed_frame({9.0f, kDim}).font->FontSize, 9.0f);
    EXPECT_FLOAT_EQ(zoomed_frame({9.0f, kDim}).font->FontSize, 9.0f);

    EXPECT_EQ(ui.ctx().fonts().generation(), interface_generation) << "no zoomed size rebuilt the interface's atlas";
    auto& textures = dynamic_cast<HeadlessTextureBackend&>(ui.ctx().images().texture_backend());
    // By now 9, 13.5 and 9 again have been baked, so an earlier texture kept alive would push the
    // count above one.
    EXPECT_EQ(textures.live(), 1) << "each rebuild lets its texture before go";
}

TEST_F(ZoomedText, SizesToldAheadAreBakedInTheFrameThatDrawsThem) {
    auto& textures = dynamic_cast<HeadlessTextureBackend&>(ui.ctx().images().texture_backend());
    const int textures_before = textures.live();
    zoomed_frame({9.0f, kDim});
    EXPECT_EQ(textures.live(), textures_before) << "a frame with nothing baked yet builds nothing for its stand-in";

    // A zoom to a size the frame before did not draw, told before the frame's first zoomed text.
    std::optional<FontSystem::Resolved> told;
    ui.frame([&](UiContext& ctx) {
        // Both sizes go in one call and share one build, which is why the texture count below
        // grows by one and not by two.
        const FontRequest wanted[] = {{13.5f, kDim}, {11.0f, {}}};
        expect_zoomed_text_fonts(ctx, wanted);
        const ZoomedTextScope scope;
        told = zoomed_text_font(ctx, {13.5f, kDim});
        ASSERT_TRUE(told && told->font);
        EXPECT_FLOAT_EQ(zoomed_text_font(ctx, {11.0f, {}})->font->FontSize, 11.0f);
    });
    EXPECT_FLOAT_EQ(told->font->FontSize, 13.5f) << "drawn at its own size in its first frame";
    EXPECT_EQ(textures.live(), textures_before + 1);

    // Told after the frame's first zoomed text: the atlas is not rebuilt under texts already drawn.
    ui.frame([&](UiContext& ctx) {
        const ZoomedTextScope scope;
        ImFontAtlas* atlas = zoomed_text_font(ctx, {13.5f, kDim})->font->ContainerAtlas;
        const ImTextureID texture = atlas->TexID;
        const FontRequest late[] = {{20.0f, kDim}};
        expect_zoomed_text_fonts(ctx, late);
        EXPECT_EQ(atlas->TexID, texture);
        EXPECT_NE(zoomed_text_font(ctx, {20.0f, kDim}).value().font->FontSize, 20.0f);
    });
    EXPECT_FLOAT_EQ(zoomed_frame({20.0f, kDim}).font->FontSize, 20.0f) << "baked in the next frame";
}

// The texture of the last command that draws anything.
ImTextureID last_drawn_texture(const ImDrawList& dl) {
    // Switching the texture back can leave a trailing command without elements that already
    // carries the restored texture, so the search runs backwards past those.
    for (int i = dl.CmdBuffer.Size - 1; i >= 0; --i)
        if (dl.CmdBuffer[i].ElemCount != 0) return dl.CmdBuffer[i].TextureId;
    return nullptr;
}

TEST_F(ZoomedText, PaintersDrawItWithItsAtlassTexture) {
    zoomed_frame({9.0f, kDim});
    ui.frame([](UiContext& ctx) {
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        DrawListPainter p(ctx, dl);
        const Color32 ink{0, 0, 0, 255};
        const ZoomedTextScope scope;
        const ImTextureID zoomed = zoomed_text_font(ctx, {9.0f, kDim})->font->ContainerAtlas->TexID;
        for (const float angle : {0.0f, 1.0f}) {
            p.rotated_text({50, 50}, angle, 0, "12", {9.0f, kDim}, ink);
            EXPECT_EQ(last_drawn_texture(*dl), zoomed) << "turned by " << angle;
            // The command header holds the texture the next command will use; left on the zoomed
            // atlas, later interface texts would sample the wrong glyphs.
            EXPECT_EQ(dl->_CmdHeader.TextureId, ImGui::GetIO().Fonts->TexID) << "the interface's texture after it";
        }
        p.text({50, 80}, TextAlign::LeftTop, "12", {9.0f, kDim}, ink);
        EXPECT_EQ(last_drawn_texture(*dl), zoomed);
        EXPECT_EQ(dl->_CmdHeader.TextureId, ImGui::GetIO().Fonts->TexID);
    });
}

}  // namespace
}  // namespace cad::ui
