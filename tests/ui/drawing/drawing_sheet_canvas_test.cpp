// The canvas's picture of the active sheet and its painting:
// - the cache composes once and not again while the view pans and zooms, and again after an
//   edit, an undo back to an earlier value and a switch of the active sheet;
// - a legacy drawing is painted on a canvas that is all paper, an empty one fitted as 100 x 100 mm;
// - an engineering drawing is fitted by its paper, drawn filled and outlined under its layers;
// - a composition failure and an engineering failure paint only the background and their text;
// - fit warnings are worded for the canvas and boxed at the top.
#include <gtest/gtest.h>

#include "drawing/drawing_sheets.h"
#include "support/box_view.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_sheet_canvas.h"

namespace cad::ui {
namespace {

using R = RecordingPainter;

const SheetPalette kDark = sheet_palette(true);
const Rect kCanvas{{0, 0}, {1000, 700}};

// A drawing of one 40 x 20 mm box view on its VISIBLE layer.
DrawingModeState box_drawing(SheetFormatStyle style = SheetFormatStyle::Legacy) {
    DrawingDocument d = new_drawing_document();
    DrawingSheetPage& page = d.sheets[0];
    page.format_style = style;
    page.views.push_back(test::corner_box_view(1, 40, 20));
    page.sheet.layers.push_back(
        Layer{"VISIBLE", {drawing_entity::Line{{0, 0}, {40, 0}}, drawing_entity::Line{{40, 0}, {40, 20}}}});
    return std::move(*drawing_mode_from_document(std::move(d)));
}

std::size_t visible_lines(const CanvasSheetPicture& picture) {
    std::size_t n = 0;
    for (const Layer& layer : picture.layers)
        if (layer.name == "VISIBLE") n += layer.entities.size();
    return n;
}

TEST(DrawingSheetCanvas, CacheComposesOnlyWhenTheDrawingChanges) {
    DrawingModeState state = box_drawing();
    SheetCanvasCache cache;
    const std::size_t lines = visible_lines(cache.picture(state));
    EXPECT_EQ(lines, 2u);
    EXPECT_EQ(cache.compositions(), 1u);

    for (int frame = 0; frame < 5; ++frame) {
        state.canvas_pan_x += 13;
        state.canvas_zoom *= 1.1;
        state.selected_view = 1;  // selections are not the drawing
        cache.picture(state);
    }
    EXPECT_EQ(cache.compositions(), 1u) << "panning and zooming never recompose";

    const DrawingDocument before = collect_drawing_sheets(state);
    state.working.sheet.layers[0].entities.push_back(drawing_entity::Line{{0, 20}, {40, 20}});
    EXPECT_EQ(visible_lines(cache.picture(state)), lines + 1);
    EXPECT_EQ(cache.compositions(), 2u);

    load_drawing_sheets(state, before);  // as an undo does
    EXPECT_EQ(visible_lines(cache.picture(state)), lines);
    EXPECT_EQ(cache.compositions(), 3u);

    DrawingDocument two = collect_drawing_sheets(state);
    two.sheets.push_back(new_drawing_document().sheets[0]);
    two.sheets.back().name = "Sheet2";
    two.active_sheet = 1;
    load_drawing_sheets(state, two);
    EXPECT_EQ(visible_lines(cache.picture(state)), 0u);
    EXPECT_EQ(cache.compositions(), 4u);
    cache.picture(state);
    EXPECT_EQ(cache.compositions(), 4u);
}

TEST(DrawingSheetCanvas, LegacyCanvasIsAllPaperAndAnEmptyDrawingIsAHundredMillimetreBox) {
    const DrawingModeState empty = default_drawing_mode_state();
    const CanvasSheetPicture picture = compose_canvas_picture(empty);
    EXPECT_FALSE(picture.error);
    EXPECT_FALSE(picture.engineering);
    EXPECT_EQ(picture.box, (SheetFitArea{{0, 0}, {100, 100}}));

    R painter;
    const auto t = paint_sheet_canvas(painter, kCanvas, picture, {{0, 0}, 1.0}, kDark, {});
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->fit_scale, (700 - 56) / 100.0);
    const auto fills = painter.all<R::RectFilled>();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].fill, kDark.entries[1]);
    EXPECT_EQ(fills[1].fill, kDark.entries[0]);
    EXPECT_EQ(fills[1].rect, kCanvas);
}

TEST(DrawingSheetCanvas, EngineeringPaperIsFittedFilledAndOutlinedUnderItsLayers) {
    const DrawingModeState state = box_drawing(SheetFormatStyle::Engineering);
    const CanvasSheetPicture picture = compose_canvas_picture(state);
    ASSERT_FALSE(picture.error) << *picture.error;
    EXPECT_TRUE(picture.engineering);
    EXPECT_EQ(picture.box, (SheetFitArea{{0, 0}, {297, 210}}));
    EXPECT_FALSE(picture.warning);

    R painter;
    const auto pointer = paint_sheet_canvas(painter, kCanvas, picture, {{0, 0}, 1.0}, kDark, {});
    ASSERT_TRUE(pointer);
    const SheetViewTransform paper_t = picture_transform(picture, kCanvas, {{0, 0}, 1.0});
    const auto fills = painter.all<R::RectFilled>();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].fill, kDark.entries[0]);
    EXPECT_EQ(fills[1].rect.min, sheet_to_screen(paper_t, {0, 210}));
    EXPECT_EQ(fills[1].rect.max, sheet_to_screen(paper_t, {297, 0}));
    // The page moves the drawing clear of its blocks; a working-copy point must map to where
    // it is drawn, or clicks miss what they are aimed at.
    EXPECT_NE(picture.page_offset, (Point2{0, 0}));
    const Point2 p = state.working.views.at(0).edges.at(0).points.at(0);
    const Point2 on_paper{p.x * picture.page_scale + picture.page_offset.x,
                          p.y * picture.page_scale + picture.page_offset.y};
    const Pos2 drawn = sheet_to_screen(paper_t, on_paper);
    const Pos2 mapped = sheet_to_screen(*pointer, p);
    EXPECT_NEAR(mapped.x, drawn.x, 1e-3);
    EXPECT_NEAR(mapped.y, drawn.y, 1e-3);
    const Point2 back = screen_to_sheet(*pointer, drawn);
    EXPECT_NEAR(back.x, p.x, 1e-4);  // screen points are single precision
    EXPECT_NEAR(back.y, p.y, 1e-4);
    const auto outline = painter.all<R::RectStroke>().at(0);
    EXPECT_EQ(outline.stroke, (Stroke{1.0f, kDark.entries[2]}));
    EXPECT_EQ(painter.commands().at(2).index(), R::Command(R::RectStroke{}).index());
    EXPECT_GT(painter.commands().size(), 3u) << "the page's layers follow the paper";
}

TEST(DrawingSheetCanvas, FailuresPaintOnlyTheBackgroundAndTheirText) {
    DrawingModeState broken = box_drawing();
    Dimension overall;
    overall.kind = dimension_kind::Overall{1, StandardViewOrientation::Front, OverallAxis::Width};
    broken.working.dimensions.push_back(overall);  // no standard views: the composer refuses it

    DrawingModeState bad_scale = box_drawing(SheetFormatStyle::Engineering);
    bad_scale.working.pdf_options.scale = 1000;

    struct Case {
        const DrawingModeState* state;
        std::string text;
    };
    const Case cases[] = {
        {&broken, "Drawing could not render"},
        {&bad_scale,
         "Engineering sheet unavailable: PDF scale must be between 1:100 and 100:1. Choose a valid "
         "paper format."},
    };
    for (const auto& c : cases) {
        const CanvasSheetPicture picture = compose_canvas_picture(*c.state);
        ASSERT_TRUE(picture.error);
        EXPECT_EQ(*picture.error, c.text);
        R painter;
        EXPECT_FALSE(paint_sheet_canvas(painter, kCanvas, picture, {{0, 0}, 1.0}, kDark, {}));
        ASSERT_EQ(painter.commands().size(), 1u);
        paint_canvas_message(painter, kCanvas, picture, kDark);
        const auto text = painter.all<R::Text>().at(0);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.pos, kCanvas.center());
        EXPECT_EQ(text.align, TextAlign::Center);
        EXPECT_FLOAT_EQ(text.font.size, 16.0f);
        EXPECT_EQ(text.color, kDark.error);
    }
}

TEST(DrawingSheetCanvas, FitWarningsAreWordedAndBoxedAtTheTop) {
    const std::string tail = ". The sheet is drawn anyway; PDF and DXF export wait until it fits.";
    EXPECT_EQ(engineering_fit_warning_text("engineering sheet: drawing does not fit the free area"),
              "Drawing does not fit the free area" + tail);
    EXPECT_EQ(engineering_fit_warning_text("views overlap the title block"), "Views overlap the title block" + tail);
    EXPECT_EQ(engineering_fit_warning_text("Engineering sheet: kept"), "Engineering sheet: kept" + tail);

    CanvasSheetPicture picture;
    picture.warning = std::string(60, 'w');
    R painter;
    const Rect narrow{{100, 50}, {300, 450}};  // 200 wide: wraps at 152
    paint_canvas_message(painter, narrow, picture, kDark);
    const auto text = painter.all<R::WrappedText>().at(0);
    EXPECT_FLOAT_EQ(text.wrap_width, 152.0f);
    EXPECT_FLOAT_EQ(text.font.size, 12.5f);
    EXPECT_EQ(text.color, kDark.warning);
    const Pos2 size = painter.measure_text(*picture.warning, text.font, 152.0f);
    const auto box = painter.all<R::RectFilled>().at(0);
    EXPECT_FLOAT_EQ(box.rect.min.y, 56.0f);
    EXPECT_FLOAT_EQ(box.rect.width(), size.x + 20.0f);
    EXPECT_FLOAT_EQ(box.rect.height(), size.y + 12.0f);
    EXPECT_FLOAT_EQ(box.rect.center().x, narrow.center().x);
    EXPECT_EQ(box.fill, kDark.warning_box);
    EXPECT_FLOAT_EQ(box.rounding, 4.0f);
    EXPECT_EQ(text.pos, (box.rect.min + Pos2{10, 6}));
    EXPECT_EQ(painter.all<R::RectStroke>().at(0).stroke, (Stroke{1.0f, kDark.warning}));
}

}  // namespace
}  // namespace cad::ui
