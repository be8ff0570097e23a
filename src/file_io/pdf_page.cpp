/*
 * Lays out one sheet as the content stream of one PDF page. The legacy path checks and measures
 * all entities first, then derives the paper size and margins from that box, and paints the layers
 * under a scaling transform. It restores the graphics state before drawing the title block, which
 * keeps its size at any scale. The engineering path paints its layers directly, one to one. Text
 * is appended to a local string, so a failure part way through discards the unfinished page.
 */
#include "file_io/pdf_page.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include <fmt/format.h>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "file_io/pdf_content.h"

namespace cad {

namespace {

using namespace drawing_entity;

// Layout is worked out in millimetres; this factor is applied where a value becomes PDF points.
constexpr double kK = kPdfPointsPerMm;

CadError not_finite(std::string_view label) {
    return CadError::other(fmt::format("PDF export: {} is not finite", label));
}

bool finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

struct PageBox {
    // The limits start inverted, so the first point added sets all four of them.
    double min_x = std::numeric_limits<double>::infinity();
    double min_y = std::numeric_limits<double>::infinity();
    double max_x = -std::numeric_limits<double>::infinity();
    double max_y = -std::numeric_limits<double>::infinity();
    bool empty = true;
    void add(Point2 p) {
        min_x = std::min(min_x, p.x), min_y = std::min(min_y, p.y);
        max_x = std::max(max_x, p.x), max_y = std::max(max_y, p.y);
        empty = false;
    }
};

// The box an arc covers: its ends and each quarter point its sweep passes.
std::expected<void, CadError> add_arc(PageBox& box, const Arc& arc) {
    if (auto r = pdf_check_arc(arc); !r) return r;
    constexpr double kTwoPi = 2 * std::numbers::pi;
    auto wrap = [](double a) {
        // fmod keeps the sign of its first argument, so a negative remainder is moved up by a full
        // turn: -90° becomes 270°.
        const double d = std::fmod(a, kTwoPi);
        return d < 0 ? d + kTwoPi : d;
    };
    const double sweep = pdf_arc_sweep(arc);
    auto point = [&](double a) -> std::expected<void, CadError> {
        const Point2 p{arc.center.x + arc.radius * std::cos(a), arc.center.y + arc.radius * std::sin(a)};
        if (!finite(p)) return std::unexpected(not_finite("arc point"));
        box.add(p);
        return {};
    };
    if (auto r = point(arc.start_angle); !r) return r;
    if (auto r = point(arc.start_angle + sweep); !r) return r;
    // The distance to each quarter point is measured from the start in the direction of travel.
    // For a counterclockwise arc from 30° to 120°, the point at 90° lies 60° along the 90° sweep
    // and is added, while the one at 0° lies 330° along and is skipped. Without this step the box
    // would miss the top of that arc.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double q = quarter * std::numbers::pi / 2;
        const double along = arc.clockwise ? wrap(arc.start_angle - q) : wrap(q - arc.start_angle);
        if (along <= std::abs(sweep) + 1e-12)
            if (auto r = point(q); !r) return r;
    }
    return {};
}

// Checks an entity and widens the box in one pass. Values are tested before they are added,
// because a single infinite coordinate would spoil the size of the whole page.
std::expected<void, CadError> add_entity(PageBox& box, const DrawingEntity& entity) {
    if (const auto* line = std::get_if<Line>(&entity)) {
        if (!finite(line->start)) return std::unexpected(not_finite("line start"));
        if (!finite(line->end)) return std::unexpected(not_finite("line end"));
        box.add(line->start), box.add(line->end);
        return {};
    }
    if (const auto* arc = std::get_if<Arc>(&entity)) return add_arc(box, *arc);
    if (const auto* circle = std::get_if<Circle>(&entity)) {
        if (!finite(circle->center)) return std::unexpected(not_finite("circle center"));
        // Writing the test as a negated comparison rejects zero and negative radii alike.
        if (!std::isfinite(circle->radius) || !(circle->radius > 0))
            return std::unexpected(CadError::other("PDF export: circle radius must be finite and positive"));
        const Point2 c = circle->center;
        box.add({c.x - circle->radius, c.y - circle->radius});
        box.add({c.x + circle->radius, c.y + circle->radius});
        return {};
    }
    if (const auto* poly = std::get_if<Polyline>(&entity)) {
        if (poly->points.size() < 2)
            return std::unexpected(CadError::other("PDF export: polyline needs at least two points"));
        for (const Point2& p : poly->points) {
            if (!finite(p)) return std::unexpected(not_finite("polyline point"));
            box.add(p);
        }
        return {};
    }
    // Whatever was not matched above must be text; std::get throws for any other kind.
    const auto& text = std::get<Text>(entity);
    if (!finite(text.position)) return std::unexpected(not_finite("text position"));
    if (!std::isfinite(text.height) || !(text.height > 0) || !std::isfinite(text.rotation))
        return std::unexpected(
            CadError::other("PDF export: text height and rotation must be finite, with positive height"));
    // The extent of text is an estimate: each character counts as wide as the text is high, and
    // the box reaches a quarter of the height below the baseline. Four characters of height 2.5 at
    // rotation 0 cover 10 by 3.125. All four corners are added because rotation can make any of
    // them the outermost.
    const double h = text.height;
    const double length = static_cast<double>(text_char_count(text.value)) * h;
    const Point2 u{std::cos(text.rotation), std::sin(text.rotation)}, n{-u.y, u.x};
    for (double a : {0.0, length})
        for (double b : {-0.25 * h, h})
            box.add({text.position.x + a * u.x + b * n.x, text.position.y + a * u.y + b * n.y});
    return {};
}

std::expected<void, CadError> paint_layers(std::string& content, const DrawingSheet& sheet, double scale,
                                           Point2 origin) {
    for (std::size_t index : pdf_layer_paint_order(sheet)) {
        const Layer& layer = sheet.layers[index];
        // The stroke settings stay in force until the next layer changes them, so they must come
        // before the layer's entities.
        if (auto r = pdf_layer_stroke(content, layer.name, scale); !r) return r;
        for (const DrawingEntity& entity : layer.entities)
            if (auto r = pdf_draw_entity(content, entity, layer.name, origin); !r) return r;
    }
    return {};
}

void drop_final_line_break(std::string& content) {
    // The stream writer puts its own line break before endstream, and PdfPage content is defined
    // to end without one.
    if (!content.empty() && content.back() == '\n') content.pop_back();
}

}  // namespace

std::expected<PdfPage, CadError> pdf_sheet_page(const DrawingSheet& sheet, const TitleBlock& texts, double scale,
                                                std::optional<SheetFormat> paper) {
    // Must come first, since the scale is used as a divisor below.
    if (auto r = check_pdf_scale(scale); !r) return std::unexpected(r.error());
    const double s = scale;

    // Text heights are paper millimetres; the drawing is scaled by s when painted.
    DrawingSheet drawing = sheet;
    // Works on the copy. At scale 0.5 a text height of 3 becomes 6 here and is painted as 3 mm
    // again. The box is measured afterwards, so it sees the enlarged text.
    for (Layer& layer : drawing.layers)
        for (DrawingEntity& entity : layer.entities)
            if (auto* text = std::get_if<Text>(&entity)) text->height /= s;

    PageBox box;
    for (const Layer& layer : drawing.layers) {
        if (layer.name.empty()) return std::unexpected(CadError::other("PDF export: layer name cannot be empty"));
        for (const DrawingEntity& entity : layer.entities)
            if (auto r = add_entity(box, entity); !r) return std::unexpected(r.error());
    }
    // A sheet without entities gets a box of 1 by 1; otherwise the infinite limits would reach the
    // page size.
    if (box.empty) box.add({0, 0}), box.add({1, 1});

    // The 40 mm strip below the drawing holds the title block.
    const Point2 origin{box.min_x, box.min_y - 40 / s};
    // Sizes on paper in millimetres. A drawing of 200 by 100 at scale 0.5 gives w = 100 and h = 50
    // + 40 = 90.
    const double w = s * (box.max_x - box.min_x);
    const double h = s * (box.max_y - box.min_y) + 40;
    // Adds 10 mm of margin on each side and leaves room for the 90 mm wide title block. The
    // example above needs 120 by 110 mm.
    const double need_w = std::max(w, 90.0) + 20, need_h = std::max(h, 30.0) + 20;
    const auto [paper_w, paper_h] = paper ? sheet_format_size_mm(*paper) : std::pair{need_w, need_h};
    // The small allowance keeps rounding from refusing a drawing that fills its paper exactly. A
    // fitted page passes by construction.
    if (paper_w + 0.000001 < need_w || paper_h + 0.000001 < need_h)
        return std::unexpected(CadError::other(
            fmt::format("Drawing needs {:.1f} × {:.1f} mm at {}; choose larger paper or a smaller PDF scale", need_w,
                        need_h, format_scale_label(s))));

    const auto page_w = pdf_number("page width", paper_w * kK);
    if (!page_w) return std::unexpected(page_w.error());
    const auto page_h = pdf_number("page height", paper_h * kK);
    if (!page_h) return std::unexpected(page_h.error());

    // Spare paper is shared equally between opposite sides. On 297 by 210 mm paper the example is
    // shifted by 88.5 mm and 50 mm. A fitted page is not shifted.
    const Point2 centring = paper ? Point2{(paper_w - 20 - w) / 2, (paper_h - need_h) / 2} : Point2{0, 0};
    const auto fs = pdf_number("scale", s);
    if (!fs) return std::unexpected(fs.error());
    // The transform would shrink or enlarge the 10 mm margin along with the drawing, and this term
    // makes up the difference. At scale 0.5 the margin shrinks to 5 mm and 5 mm is added back.
    const auto tx = pdf_number("horizontal margin", ((1 - s) * 10 + centring.x) * kK);
    if (!tx) return std::unexpected(tx.error());
    const auto ty = pdf_number("vertical margin", ((1 - s) * 10 + centring.y) * kK);
    if (!ty) return std::unexpected(ty.error());

    std::string content = "q\n";
    pdf_operator(content, {*fs, 0, 0, *fs, *tx, *ty}, "cm");
    content += "0.25 w\n0 J\n0 j\n";
    if (auto r = paint_layers(content, drawing, s, origin); !r) return std::unexpected(r.error());
    // Q drops the scaling transform along with the line settings made since q, so the width and
    // the ink are set again for the title block.
    content += "[] 0 d\nQ\n0.25 w\n";
    pdf_stroke_ink(content, InkRole::Dark);
    if (auto r = pdf_title_block(content, texts, origin, paper_w); !r) return std::unexpected(r.error());
    drop_final_line_break(content);
    return PdfPage{*page_w, *page_h, std::move(content)};
}

std::expected<void, CadError> pdf_title_block(std::string& content, const TitleBlock& texts, Point2 origin,
                                              double paper_width) {
    // The box is 90 mm wide and ends 10 mm from the right edge: on 297 mm paper it runs from 197
    // to 287.
    const double x0 = paper_width - 100;
    const auto left = pdf_number("title block X", x0 * kK);
    if (!left) return std::unexpected(left.error());
    const float X0 = *left;
    const float bottom = float(10 * kK), width = float(90 * kK), height = float(30 * kK), divider = float(18 * kK);
    pdf_operator(content, {X0, bottom, width, height}, "re");
    content += "S\n";
    pdf_operator(content, {X0 + divider, bottom}, "m");
    pdf_operator(content, {X0 + divider, bottom + height}, "l");
    content += "S\n";
    // These four lines split the box, which spans 10 to 40 mm in height, into five rows. They must
    // agree with the row step used for the texts.
    for (double y : {16.0, 22.0, 28.0, 34.0}) {
        pdf_operator(content, {X0, float(y * kK)}, "m");
        pdf_operator(content, {X0 + width, float(y * kK)}, "l");
        content += "S\n";
    }
    // The text runs map a sheet point p to (p - origin + 10 mm) on the page.
    auto at = [&](double x, double y) { return Point2{origin.x + x - 10, origin.y + y - 10}; };
    // The rows of 6 mm from the box's bottom at 10 mm up.
    for (std::size_t i = 0; i < kLegacyTitleRows.size(); ++i) {
        // In millimetres, unlike the outer variable of the same name, which is in points. Row 0
        // starts at 10 and row 4 at 34, so the table is printed from the bottom up.
        const double bottom = 10 + 6.0 * static_cast<double>(i);
        const LegacyTitleRow& row = kLegacyTitleRows[i];
        if (auto r = pdf_text_run(content, at(x0 + 1.5, bottom + 1.4), row.caption, 2.0, 0, TextRole::Label, origin);
            !r)
            return r;
        // The row holds a pointer to a TitleBlock member, which picks the text to print. Its
        // offset of 19.5 mm is 1.5 mm past the divider at 18.
        if (auto r =
                pdf_text_run(content, at(x0 + 19.5, bottom + 1.2), texts.*row.text, 2.5, 0, TextRole::Note, origin);
            !r)
            return r;
    }
    return {};
}

std::expected<PdfPage, CadError> pdf_engineering_page(const EngineeringPage& page) {
    const auto width = pdf_number("engineering page width", page.width * kK);
    if (!width) return std::unexpected(width.error());
    const auto height = pdf_number("engineering page height", page.height * kK);
    if (!height) return std::unexpected(height.error());
    // No transform is set here, so there is no saved state to restore after painting.
    std::string content = "0.25 w\n0 J\n0 j\n";
    // The origin (10, 10) cancels the margin of the page coordinates: paper mm map one to one.
    if (auto r = paint_layers(content, page.sheet, 1.0, Point2{10, 10}); !r) return std::unexpected(r.error());
    drop_final_line_break(content);
    return PdfPage{*width, *height, std::move(content)};
}

}  // namespace cad
