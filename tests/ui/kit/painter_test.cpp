/*
 * Checks how drawing calls turn into colours, vertices and recorded commands. Colours are
 * premultiplied on the painter's side and become straight alpha when handed to Dear ImGui.
 * RecordingPainter keeps drawing calls as data to compare, DrawListPainter is judged by the
 * vertices and indices it appends to a real draw list inside a TestUi frame, and PlainPainter
 * shows what the base class makes of the optional operations.
 */
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/test_context.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <vector>

namespace cad::ui {
namespace {

TEST(Color, PremultipliedToStraightAtTheToolkitBoundary) {
    struct Case {
        // Premultiplied, so converting divides by alpha: 64 * 255 / 128 = 127.5 gives 128. In the
        // scaled case 110 * 0.18 gives 20 and 255 * 0.18 gives 46, then 20 * 255 / 46 gives 111
        // instead of 110.
        Color32 in;
        ImU32 out;
    };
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
            // One channel at a time, as a difference of one in a high byte would be a huge one in
            // the packed number.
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
    // Nested levels multiply: the line is drawn at 0.5, so 255 becomes 128, and the circle at 0.5
    // * 0.5 = 0.25, so 255 becomes 64. The text comes after one pop and is back at 0.5.
    p.push_opacity(0.5f);
    p.line({0, 0}, {5, 5}, {2.0f, white});
    p.push_opacity(0.5f);
    p.circle_filled({1, 1}, 4, white);
    p.pop_opacity();
    p.text({3, 3}, TextAlign::Center, "Fully defined", FontRequest{}, white);
    p.pop_opacity();
    p.pop_opacity();  // an extra pop is harmless
    p.convex_fill({{0, 0}, {1, 0}, {0, 1}}, white);

    ASSERT_EQ(p.commands().size(), 5u);
    const auto rect = p.all<RecordingPainter::RectFilled>().at(0);
    EXPECT_EQ(rect.fill, white);
    EXPECT_EQ(rect.corners, kCornerTopLeft | kCornerBottomRight);
    EXPECT_EQ(p.all<RecordingPainter::Line>().at(0).stroke.color, (Color32{128, 128, 128, 128}));
    EXPECT_EQ(p.all<RecordingPainter::CircleFilled>().at(0).fill, (Color32{64, 64, 64, 64}));
    EXPECT_EQ(p.all<RecordingPainter::Text>().at(0).color.a, 128);
    EXPECT_EQ(p.all<RecordingPainter::Text>().at(0).text, "Fully defined");
    // Full white again: the extra pop left the base opacity as it was.
    EXPECT_EQ(p.all<RecordingPainter::ConvexFill>().at(0).fill, white);
}

TEST(DrawListPainter, WritesConvertedColoursAndRoundedCornersIntoTheDrawList) {
    TestUi ui(false);
    ui.frame([](UiContext& ctx) {
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        DrawListPainter p(ctx, dl);
        // The list may already hold vertices, so only the growth is measured, and before is also
        // the index of the first new one.
        const int before = dl->VtxBuffer.Size;
        p.rect_filled({{10, 10}, {50, 30}}, 0.0f, kCornerNone, Color32{64, 32, 0, 128});
        ASSERT_EQ(dl->VtxBuffer.Size - before, 4) << "a square rectangle is one quad";
        EXPECT_EQ(dl->VtxBuffer[before].col, to_imgui_color(Color32{64, 32, 0, 128}));

        const int square = dl->VtxBuffer.Size;
        p.rect_filled({{10, 40}, {50, 80}}, 8.0f, kCornerAll, Color32{255, 255, 255, 255});
        const int all_round = dl->VtxBuffer.Size - square;
        const int one = dl->VtxBuffer.Size;
        p.rect_filled({{10, 90}, {50, 130}}, 8.0f, kCornerTopLeft, Color32{255, 255, 255, 255});
        const int one_round = dl->VtxBuffer.Size - one;
        // A rounded corner needs several vertices where a square one needs one, so four rounded
        // corners outgrow one, and one outgrows the plain quad's 4.
        EXPECT_GT(all_round, one_round);
        EXPECT_GT(one_round, 4);

        p.push_opacity(0.0f);
        const int hidden = dl->VtxBuffer.Size;
        p.line({0, 0}, {10, 10}, {1.0f, Color32{255, 255, 255, 255}});
        EXPECT_EQ(dl->VtxBuffer.Size, hidden) << "fully transparent strokes add nothing";
        p.pop_opacity();

        const Rect text = p.text({100, 100}, TextAlign::RightTop, "Blind",
                                 FontRequest{14.0f, FontFamily::proportional()}, Color32{255, 255, 255, 255});
        EXPECT_FLOAT_EQ(text.max.x, 100.0f);
        EXPECT_GT(text.width(), 20.0f);
    });
}

TEST(PainterDashes, PiecesFollowThePatternAcrossVertices) {
    struct Case {
        const char* what;
        std::vector<Pos2> points;
        // Lengths alternate between dash and gap and carry on across corners. With {3, 1} round
        // the corner, the first dash uses 2 points along x and 1 down to (2, 1), the gap ends at
        // (2, 2), and the second dash is cut short by the end at (2, 4).
        std::vector<float> pattern;
        // A pattern with no positive length has nothing to alternate, so the whole line comes back
        // as one piece. A zero gap still splits the line, and a single point gives no piece.
        std::vector<std::vector<Pos2>> pieces;
    };
    const Case cases[] = {
        {"straight", {{0, 0}, {10, 0}}, {3, 1}, {{{0, 0}, {3, 0}}, {{4, 0}, {7, 0}}, {{8, 0}, {10, 0}}}},
        {"round a corner", {{0, 0}, {2, 0}, {2, 4}}, {3, 1}, {{{0, 0}, {2, 0}, {2, 1}}, {{2, 2}, {2, 4}}}},
        {"four entries", {{0, 0}, {12, 0}}, {4, 2, 1, 2}, {{{0, 0}, {4, 0}}, {{6, 0}, {7, 0}}, {{9, 0}, {12, 0}}}},
        {"no length: solid", {{0, 0}, {5, 0}, {5, 5}}, {0, -1}, {{{0, 0}, {5, 0}, {5, 5}}}},
        {"empty pattern: solid", {{0, 0}, {5, 0}}, {}, {{{0, 0}, {5, 0}}}},
        {"a gap entry of zero", {{0, 0}, {5, 0}}, {2, 0}, {{{0, 0}, {2, 0}}, {{2, 0}, {4, 0}}, {{4, 0}, {5, 0}}}},
        {"one point", {{1, 1}}, {3, 1}, {}},
    };
    for (const auto& c : cases) {
        const auto got = dash_pieces(c.points, c.pattern);
        ASSERT_EQ(got.size(), c.pieces.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].size(), c.pieces[i].size()) << c.what << " piece " << i;
            for (std::size_t k = 0; k < got[i].size(); ++k) {
                EXPECT_NEAR(got[i][k].x, c.pieces[i][k].x, 1e-5) << c.what;
                EXPECT_NEAR(got[i][k].y, c.pieces[i][k].y, 1e-5) << c.what;
            }
        }
    }
}

// A painter that knows only the required operations draws the optional ones with them.
class PlainPainter final : public Painter {
public:
    // Receives what the base class passes on. dashed_path, arc, triangles_filled, rotated_text and
    // measure_text are not overridden, so the test below reaches their fallbacks.
    RecordingPainter rec;
    void line(Pos2 a, Pos2 b, Stroke s) override { rec.line(a, b, s); }
    void circle_filled(Pos2 c, float r, Color32 f) override { rec.circle_filled(c, r, f); }
    void circle_stroke(Pos2 c, float r, Stroke s) override { rec.circle_stroke(c, r, s); }
    void path(const std::vector<Pos2>& p, bool closed, Stroke s) override { rec.path(p, closed, s); }
    void convex_fill(const std::vector<Pos2>& p, Color32 f) override { rec.convex_fill(p, f); }
    void rect_filled(const Rect& r, float ro, std::uint8_t c, Color32 f) override { rec.rect_filled(r, ro, c, f); }
    void rect_stroke(const Rect& r, float ro, std::uint8_t c, Stroke s) override { rec.rect_stroke(r, ro, c, s); }
    void image(TextureId t, const Rect& r, UvRect uv, Color32 tint) override { rec.image(t, r, uv, tint); }
    Rect text(Pos2 p, TextAlign a, std::string_view t, const FontRequest& f, Color32 c) override {
        return rec.text(p, a, t, f, c);
    }
};

TEST(PainterFallbacks, OptionalOperationsUseTheRequiredOnes) {
    PlainPainter p;
    const Color32 ink{10, 20, 30, 255};
    p.dashed_path({{0, 0}, {10, 0}}, {3, 1}, {1, ink});
    // The 10-point line breaks into 0 to 3, 4 to 7 and 8 to 10, with one path call for each.
    EXPECT_EQ(p.rec.all<RecordingPainter::Path>().size(), 3u);
    p.rec.clear();
    p.arc({0, 0}, 10, 0, 3.14159265f / 2, 4, {1, ink});
    const auto arc = p.rec.all<RecordingPainter::Path>().at(0).points;
    ASSERT_EQ(arc.size(), 5u);
    EXPECT_NEAR(arc.back().x, 0, 1e-4);
    EXPECT_NEAR(arc.back().y, 10, 1e-4) << "screen angles: y down";
    p.rec.clear();
    p.triangles_filled({{0, 0}, {1, 0}, {0, 1}, {2, 2}, {3, 2}, {2, 3}, {9, 9}}, ink);
    EXPECT_EQ(p.rec.all<RecordingPainter::ConvexFill>().size(), 2u) << "the incomplete triple is dropped";
    p.rec.clear();
    const Rect up = p.rotated_text({50, 50}, 3.14159265f / 2, 0, "AB", FontRequest{10, {}}, ink);
    // The fallback draws the text level, with its top 10 points above the anchor so that its
    // lower-left corner is at (50, 50). The returned rectangle is still that of the turned text.
    EXPECT_EQ(p.rec.all<RecordingPainter::Text>().at(0).pos, (Pos2{50, 40}));
    EXPECT_NEAR(up.min.y, 50 - 12, 1e-4) << "turned up: two characters of 6 points above the anchor";
    EXPECT_NEAR(up.max.x, 50, 1e-4);
    // Greedy wrapping at spaces, 6 points a character at size 10.
    EXPECT_EQ(p.measure_text("aaaa bbbb cc", FontRequest{10, {}}, 60), (Pos2{54, 20}));
    EXPECT_EQ(p.measure_text("aaaa bbbb cc", FontRequest{10, {}}, 0), (Pos2{72, 10}));
}

TEST(DrawListPainter, DrawsMeshesArcsDashesAndTurnedText) {
    TestUi ui(false);
    ui.frame([](UiContext& ctx) {
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        DrawListPainter p(ctx, dl);
        const Color32 ink{255, 255, 255, 255};

        const int vtx = dl->VtxBuffer.Size, idx = dl->IdxBuffer.Size;
        p.triangles_filled({{0, 0}, {10, 0}, {0, 10}, {10, 0}, {10, 10}, {0, 10}}, Color32{64, 32, 0, 128});
        // The two triangles share an edge, but their corners are not merged: six points give six
        // vertices and six indices.
        EXPECT_EQ(dl->VtxBuffer.Size - vtx, 6);
        EXPECT_EQ(dl->IdxBuffer.Size - idx, 6);
        EXPECT_EQ(dl->VtxBuffer[vtx + 4].pos.x, 10.0f);
        EXPECT_EQ(dl->VtxBuffer[vtx].col, to_imgui_color(Color32{64, 32, 0, 128}));

        const int before_solid = dl->VtxBuffer.Size;
        p.path({{0, 0}, {100, 0}}, false, {1, ink});
        const int solid = dl->VtxBuffer.Size - before_solid;
        const int before_dashed = dl->VtxBuffer.Size;
        p.dashed_path({{0, 0}, {100, 0}}, {10, 10}, {1, ink});
        // Dashes start at 0, 20, 40, 60 and 80, and each costs as many vertices as the solid line.
        EXPECT_EQ(dl->VtxBuffer.Size - before_dashed, 5 * solid) << "five dashes, each its own stroke";

        const int before_arc = dl->VtxBuffer.Size;
        p.arc({50, 50}, 20, 0, 3.14159265f, 8, {1, ink});
        EXPECT_GT(dl->VtxBuffer.Size, before_arc);

        const FontRequest font{14.0f, FontFamily::proportional()};
        const Rect level = p.rotated_text({100, 100}, 0, 0, "Datum", font, ink);
        EXPECT_FLOAT_EQ(level.max.y, 100.0f) << "the anchor is the lower-left corner";
        const Rect spaced = p.rotated_text({100, 100}, 0, 2, "Datum", font, ink);
        // Spacing adds 2 points for each of the five letters, the last one included: 5 * 2 = 10.
        EXPECT_NEAR(spaced.width(), level.width() + 5 * 2, 0.5f);
        const int before_turned = dl->VtxBuffer.Size;
        const Rect turned = p.rotated_text({100, 100}, 3.14159265f / 2, 0, "Datum", font, ink);
        EXPECT_EQ(dl->VtxBuffer.Size - before_turned, 5 * 4) << "one quad a glyph";
        EXPECT_NEAR(turned.max.y, 100.0f, 0.01f);
        EXPECT_NEAR(turned.min.y, 100.0f - level.width(), 0.5f) << "reads upwards";
        EXPECT_NEAR(turned.max.x, 100.0f, 0.01f);
        // The rectangle above is only what the call reports; this checks the vertices themselves.
        // After a quarter turn all of them lie left of and above the anchor at (100, 100).
        for (int i = before_turned; i < dl->VtxBuffer.Size; ++i) {
            EXPECT_LE(dl->VtxBuffer[i].pos.x, 100.01f);
            EXPECT_LE(dl->VtxBuffer[i].pos.y, 100.01f);
        }

        const Pos2 one_line = p.measure_text("several words of warning text", font, 0);
        const Pos2 wrapped = p.measure_text("several words of warning text", font, 80);
        EXPECT_GT(wrapped.y, one_line.y);
        EXPECT_LE(wrapped.x, 80.0f + 1.0f);
        const Rect drawn = p.wrapped_text({0, 0}, 80, "several words of warning text", font, ink);
        // Measuring and drawing have to wrap alike, or room reserved from measure_text would not
        // fit the text drawn.
        EXPECT_EQ(drawn.size(), wrapped);
    });
}

}  // namespace
}  // namespace cad::ui
