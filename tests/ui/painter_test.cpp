/*
 * Checks how painter colours and shapes come out on both painters. Color32 holds premultiplied
 * channels, which to_imgui_color turns into the straight ones ImGui expects. RecordingPainter
 * keeps typed commands, so the effect of the opacity stack can be read back as exact colours.
 * DrawListPainter writes into a real ImGui draw list inside a frame, where the test judges shapes
 * by how many vertices each call adds.
 */
#include "ui/draw_list_painter.h"
#include "ui/test_context.h"

#include <imgui.h>

#include <gtest/gtest.h>

namespace cad::ui {
namespace {

TEST(Color, PremultipliedToStraightAtTheToolkitBoundary) {
    struct Case {
        Color32 in;
        ImU32 out;
    };
    // Straight is premultiplied times 255 over alpha: 64 * 255 / 128 = 127.5, expected as 128. In
    // the scaled case blue 130 becomes 23 and alpha 46, and 23 * 255 / 46 gives 128 back. Alpha 0
    // stays all zero.
    const Case cases[] = {
        {{255, 0, 0, 255}, IM_COL32(255, 0, 0, 255)},
        {{0, 0, 0, 0}, IM_COL32(0, 0, 0, 0)},
        {{64, 32, 0, 128}, IM_COL32(128, 64, 0, 128)},
        // A translucent fill scaled by 0.18 keeps its hue, up to 8-bit quantisation.
        {Color32{110, 205, 130, 255}.scaled(0.18f), IM_COL32(111, 205, 128, 46)},
        // Channels above alpha are not valid premultiplied input; they saturate.
        {{200, 0, 0, 100}, IM_COL32(255, 0, 0, 100)},
    };
    for (const auto& c : cases) {
        const ImU32 got = to_imgui_color(c.in);
        // Round trips of 8-bit premultiplication may be off by one.
        for (int shift : {0, 8, 16, 24}) {
            // Compared byte by byte, since a tolerance of 1 on the packed value would cover just
            // its lowest channel.
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.out >> shift) & 0xFF), 1)
                << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << "," << int(c.in.a) << " shift " << shift;
        }
    }
    EXPECT_EQ(Color32::from_straight(255, 255, 255, 128), (Color32{128, 128, 128, 128}));
}

TEST(RecordingPainter, OpacityStackFadesEverythingDrawnAndNests) {
    RecordingPainter p;
    const Color32 white{255, 255, 255, 255};
    p.rect_filled({{0, 0}, {10, 10}}, 3.0f, kCornerTopLeft | kCornerBottomRight, white);
    p.push_opacity(0.5f);
    p.line({0, 0}, {5, 5}, {2.0f, white});
    p.push_opacity(0.5f);
    // Drawn under two halves: 255 * 0.25 = 63.75, recorded as 64 in all four channels because the
    // colour is premultiplied.
    p.circle_filled({1, 1}, 4, white);
    p.pop_opacity();
    p.text({3, 3}, TextAlign::Center, "Fully defined", FontSpec{}, white);
    p.pop_opacity();
    p.pop_opacity();  // an extra pop is harmless
    p.convex_fill({{0, 0}, {1, 0}, {0, 1}}, white);

    // The five drawing calls; pushes and pops change later colours but are not recorded as
    // commands.
    ASSERT_EQ(p.commands().size(), 5u);
    const auto rect = p.all<RecordingPainter::RectFilled>().at(0);
    EXPECT_EQ(rect.fill, white);
    EXPECT_EQ(rect.corners, kCornerTopLeft | kCornerBottomRight);
    EXPECT_EQ(p.all<RecordingPainter::Line>().at(0).stroke.color, (Color32{128, 128, 128, 128}));
    EXPECT_EQ(p.all<RecordingPainter::CircleFilled>().at(0).fill, (Color32{64, 64, 64, 64}));
    EXPECT_EQ(p.all<RecordingPainter::Text>().at(0).color.a, 128);
    EXPECT_EQ(p.all<RecordingPainter::Text>().at(0).text, "Fully defined");
    EXPECT_EQ(p.all<RecordingPainter::ConvexFill>().at(0).fill, white);
}

TEST(DrawListPainter, WritesConvertedColoursAndRoundedCornersIntoTheDrawList) {
    TestUi ui(false);
    ui.frame([](UiContext& ctx) {
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        DrawListPainter p(ctx, dl);
        const int before = dl->VtxBuffer.Size;
        p.rect_filled({{10, 10}, {50, 30}}, 0.0f, kCornerNone, Color32{64, 32, 0, 128});
        // Asserted, not just expected, because the next check uses the old vertex count as the
        // index of this quad's first vertex.
        ASSERT_EQ(dl->VtxBuffer.Size - before, 4) << "a square rectangle is one quad";
        EXPECT_EQ(dl->VtxBuffer[before].col, to_imgui_color(Color32{64, 32, 0, 128}));

        const int square = dl->VtxBuffer.Size;
        p.rect_filled({{10, 40}, {50, 80}}, 8.0f, kCornerAll, Color32{255, 255, 255, 255});
        const int all_round = dl->VtxBuffer.Size - square;
        const int one = dl->VtxBuffer.Size;
        // A rounded corner replaces one vertex with an arc of several, so one round corner must
        // land between the plain quad's 4 and the count for four round corners.
        p.rect_filled({{10, 90}, {50, 130}}, 8.0f, kCornerTopLeft, Color32{255, 255, 255, 255});
        const int one_round = dl->VtxBuffer.Size - one;
        EXPECT_GT(all_round, one_round);
        EXPECT_GT(one_round, 4);

        p.push_opacity(0.0f);
        const int hidden = dl->VtxBuffer.Size;
        p.line({0, 0}, {10, 10}, {1.0f, Color32{255, 255, 255, 255}});
        EXPECT_EQ(dl->VtxBuffer.Size, hidden) << "fully transparent strokes add nothing";
        p.pop_opacity();

        // With RightTop the anchor is the text's right edge, so the returned rectangle ends at x =
        // 100 and grows to the left.
        const Rect text = p.text({100, 100}, TextAlign::RightTop, "Blind", FontSpec{14.0f, FontFamily::proportional()},
                                 Color32{255, 255, 255, 255});
        EXPECT_FLOAT_EQ(text.max.x, 100.0f);
        EXPECT_GT(text.width(), 20.0f);
    });
}

}  // namespace
}  // namespace cad::ui
