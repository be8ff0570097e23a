/*
 * Works out what each view's caption says and where it goes, and draws or removes view edges on
 * the sheet. The wording comes from the view's name and kind, with a ratio for detail views;
 * placement then starts below the view and steps around dimensions, other sheet content, other
 * views and captions already placed. A sheet with a VIEW_LABELS layer has its captions rebuilt
 * there from scratch, so whatever they must avoid has to be drawn first; without it, section
 * captions in NOTES are only shifted.
 */
#include "drawing/view_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_pens.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_tables_lists.h"
#include "drawing/sheet_layer_filters.h"
#include "drawing/view_bounds.h"
#include "drawing/view_detail.h"

namespace cad {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Rounds half away from zero into a signed 64-bit integer: NaN gives 0, out of range clamps.
std::int64_t round_clamped(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    // The literal is 2^63, one past the largest 64-bit value, so equality must clamp too: casting
    // it would be undefined.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

Layer* find_layer(DrawingSheet& sheet, std::string_view name) {
    for (Layer& layer : sheet.layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

}  // namespace

// Detail and auxiliary names must match in full, while a section needs only its first letter and
// dash: "SECTION A-A" takes A, "DETAIL AB" does not. The comparison is case-sensitive.
bool view_letter_in_use(std::span<const DrawingView> views, char letter) {
    const std::string detail = fmt::format("DETAIL {}", letter);
    const std::string section = fmt::format("SECTION {}-", letter);
    const std::string auxiliary = fmt::format("VIEW {}", letter);
    return std::ranges::any_of(views, [&](const DrawingView& v) {
        return v.name == detail || v.name.starts_with(section) || v.name == auxiliary;
    });
}

// Takes the first letter of the last word, then of the whole name, then 'A': "Section b-b" gives
// B, "VIEW 2" falls back to V, and an empty name gives A.
char view_label_letter(std::string_view name) {
    std::string_view last;
    for (std::size_t i = 0; i < name.size();) {
        while (i < name.size() && is_space(name[i])) ++i;
        const std::size_t start = i;
        while (i < name.size() && !is_space(name[i])) ++i;
        if (i > start) last = name.substr(start, i - start);
    }
    if (last.empty()) last = name;
    for (const char c : last)
        if (is_ascii_letter(c)) return upper(c);
    for (const char c : name)
        if (is_ascii_letter(c)) return upper(c);
    return 'A';
}

// Tries denominators 1 to 20 and keeps the closest reduced fraction. For 2.5 the start is 3:1 with
// error 0.5; at f = 2, m is 5 and the error drops to 0, giving 5:2.
std::string approximate_scale_ratio(double x) {
    std::int64_t num = std::max<std::int64_t>(round_clamped(x), 1);
    std::int64_t den = 1;
    double err = std::abs(x - static_cast<double>(num));
    for (std::int64_t f = 1; f <= 20; ++f) {
        const std::int64_t m = round_clamped(static_cast<double>(f) * x);
        // A numerator rounded to zero would print as a scale of nothing.
        if (m <= 0) continue;
        const std::int64_t g = std::gcd(m, f);
        const std::int64_t o = m / g;
        const std::int64_t d = f / g;
        const double e = std::abs(x - static_cast<double>(o) / static_cast<double>(d));
        // The margin stops rounding noise from replacing a simpler fraction found earlier; a
        // practically exact one may still win by its smaller denominator.
        if (e < err - 1e-9 || (e < 1e-6 && d < den)) {
            num = o;
            den = d;
            err = e;
        }
    }
    // Denominators stop at 20, so a strong reduction (1:50) would otherwise print as 1:1 or 1:20;
    // the whole-number reduction nearest to it reads right.
    if (std::isfinite(x) && x > 0 && x < 1) {
        // For 0.02 each numerator in the loop rounds to 0, leaving 1:1 with error 0.98; the
        // reciprocal 50 is exact and gives 1:50. The upper limit keeps the cast within range.
        const double reciprocal = std::round(1.0 / x);
        if (reciprocal > 20 && reciprocal < 9e15 && std::abs(x - 1.0 / reciprocal) < err)
            return fmt::format("1:{}", static_cast<std::int64_t>(reciprocal));
    }
    return fmt::format("{}:{}", num, den);
}

drawing_entity::Polyline edge_polyline(const ViewEdge& edge) {
    return drawing_entity::Polyline{edge.points, false, std::nullopt, {}};
}

void add_edge_polylines(DrawingSheet& sheet, std::span<const ViewEdge> edges) {
    // Both layers are requested up front, so they are there even when the edges are empty or all
    // of one kind.
    ensure_sheet_layer(sheet, "VISIBLE");
    ensure_sheet_layer(sheet, "HIDDEN");
    for (const ViewEdge& edge : edges)
        ensure_sheet_layer(sheet, edge.visible ? "VISIBLE" : "HIDDEN").entities.emplace_back(edge_polyline(edge));
}

// Drawn edges are found by equality with a fresh drawing of the given ones, so pass the edges as
// they were when drawn, before moving them.
void remove_edge_polylines(DrawingSheet& sheet, std::span<const ViewEdge> edges) {
    const std::vector<DrawingEntity> drawn = edges_to_polyline_entities(edges);
    for (Layer& layer : sheet.layers)
        if (layer.name == "VISIBLE" || layer.name == "HIDDEN") remove_equal_entities(layer.entities, drawn);
}

// Branches on the fields a dimension kind has, and the first match wins: a kind with a field `a`
// must also have `b`, and one that fits no earlier branch must have `origin` and `targets` or this
// will not compile.
bool dimension_references_view(const Dimension& dimension, ViewId view) {
    auto on = [view](const EdgePoint& p) { return p.view == view; };
    auto any_on = [&](const std::vector<EdgePoint>& points) { return std::ranges::any_of(points, on); };
    return std::visit(
        [&](const auto& k) -> bool {
            using K = std::decay_t<decltype(k)>;
            if constexpr (requires { k.a; }) {
                return on(k.a) || on(k.b);
            } else if constexpr (std::is_same_v<K, dimension_kind::Overall>) {
                return k.view == view;
            } else if constexpr (requires { k.edge; }) {
                return on(k.edge);
            } else {
                return on(k.origin) || any_on(k.targets);
            }
        },
        dimension.kind);
}

drawing_entity::Text label_text(Point2 at, std::string value) {
    return drawing_entity::Text{at, std::move(value), 3.0, 0.0, TextRole::Auto};
}

// Detail comes first because only it carries a ratio: "Detail a" at scale 2 reads "DETAIL A
// (2:1)". The prefixes are tested on the capitalised name, so a view without section or auxiliary
// data is still labelled by its name. Model views get none.
std::optional<std::string> view_label_text(const DrawingView& view) {
    if (view.model_view) return std::nullopt;
    const std::string name = ascii_upper(view.name);
    if (view.detail) return fmt::format("{} ({})", name, approximate_scale_ratio(view.detail->scale));
    if (view.section) return name;
    if (view.auxiliary || name.starts_with("SECTION ") || name.starts_with("DETAIL ") || name.starts_with("VIEW "))
        return name;
    return std::nullopt;
}

std::uint32_t parse_view_orientation(std::string_view word, std::size_t fallback) {
    const std::string lower = ascii_lower(word);
    if (lower == "front") return 0;
    if (lower == "right") return 1;
    if (lower == "top") return 2;
    if (lower == "iso" || lower == "isometric") return 3;
    // An unknown word takes the fallback, capped at the last orientation: 7 becomes 3.
    return static_cast<std::uint32_t>(std::min<std::size_t>(fallback, 3));
}

std::string unique_view_name(std::span<const DrawingView> views, const ModelViewSpec& model_view) {
    const std::string base = orientation_label(model_view.orientation);
    auto taken = [&](const std::string& name) {
        return std::ranges::any_of(views, [&](const DrawingView& v) { return ascii_iequals(v.name, name); });
    };
    if (!taken(base)) return base;
    // Numbering starts at 2 because the bare name counts as the first; the loop ends since the
    // views can occupy only finitely many names.
    for (std::size_t n = 2;; ++n) {
        std::string candidate = fmt::format("{} ({})", base, n);
        if (!taken(candidate)) return candidate;
    }
}

void view_label_texts(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale) {
    const double s = require_paper_scale(paper_scale);
    const bool labels_layer = find_layer(sheet, "VIEW_LABELS") != nullptr;
    Layer* notes = find_layer(sheet, "NOTES");
    if (!notes) return;
    for (const DrawingView& view : views) {
        if (view.detail && labels_layer) {
            // Relies on detail_decorations putting the caption at index 3; a change of order there
            // would remove another entity here.
            const DrawingEntity caption = detail_decorations(*view.detail)[3];
            const auto it = std::ranges::find(notes->entities, caption);
            if (it != notes->entities.end()) notes->entities.erase(it);
            continue;
        }
        if (!view.section) continue;
        double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY;
        for (const ViewEdge& edge : view.edges)
            for (const Point2& p : edge.points) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                min_x = std::min(min_x, p.x);
                max_x = std::max(max_x, p.x);
                min_y = std::min(min_y, p.y);
            }
        // Without a finite point the box is still inverted, and there is nothing to centre on.
        if (!(min_x <= max_x)) continue;
        const Point2 legacy_at{view.section->placement.x + 10, view.section->placement.y + 3};
        const DrawingEntity legacy = label_text(legacy_at, view.name);
        // Matches only a caption still at its initial offset from the placement with unchanged
        // text; one moved or edited by other means is left alone.
        const auto it = std::ranges::find(notes->entities, legacy);
        if (it == notes->entities.end()) continue;
        if (labels_layer) {
            notes->entities.erase(it);
            continue;
        }
        // Each character counts as 0.65 of the text height 3: 11 characters at s = 1 give 21.45,
        // so the text starts 10.725 left of the view's centre.
        const double w = static_cast<double>(text_char_count(view.name)) * 3 * 0.65 / s;
        *it = label_text({(min_x + max_x) / 2 - w / 2, min_y - 9 / s}, view.name);
    }
}

namespace {

struct IdBox {
    ViewId view = 0;
    SheetBox box;
};

// Keeps boxes that merely touch, or overlap by rounding, from counting as a collision.
constexpr double kLabelTol = 1e-9;

// The label rectangle (l, b) to (l + w, top) meets the box.
bool meets(const SheetBox& box, double l, double b, double w, double top) {
    return box.min.y < top - kLabelTol && box.min.x < l + w - kLabelTol && l < box.max.x - kLabelTol &&
           b < box.max.y - kLabelTol;
}

// The gap on an axis is zero where the boxes overlap, so meeting boxes are 0 apart; gaps of 3 and
// 4 give 5.
double box_distance(const SheetBox& a, const SheetBox& b) {
    const double dx = std::max({0.0, a.min.x - b.max.x, b.min.x - a.max.x});
    const double dy = std::max({0.0, a.min.y - b.max.y, b.min.y - a.max.y});
    return std::hypot(dx, dy);
}

}  // namespace

void place_view_labels(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale) {
    const double s = paper_scale;
    // Old captions go first, or they would be duplicated and would block the new ones.
    remove_layers_named(sheet.layers, "VIEW_LABELS");
    std::vector<SheetBox> dimension_boxes;
    std::vector<SheetBox> obstacle_boxes;
    for (const Layer& layer : sheet.layers) {
        const bool dimensions = layer.name == "DIMENSIONS";
        // View linework is left out here; views enter the search as whole boxes through view_boxes
        // instead.
        if (!dimensions && (layer.name == "HIDDEN" || layer.name == "VISIBLE" || layer.name == "SECTION_HATCH"))
            continue;
        for (const DrawingEntity& entity : layer.entities)
            if (auto box = entity_bounds(entity, s)) (dimensions ? dimension_boxes : obstacle_boxes).push_back(*box);
    }
    std::vector<IdBox> view_boxes;
    for (const ViewBox& box : view_boxes_from_geometry(views, s)) view_boxes.push_back({box.view, {box.min, box.max}});

    // Paper sizes are divided by the paper scale to give sheet units: at s = 0.5 the 2.5 text is 5
    // high.
    const double h = 2.5 / s;
    const double gap = 6 / s;
    const double reach = 17.9 / s;
    std::vector<SheetBox> placed;
    std::vector<DrawingEntity> texts;
    for (const DrawingView& view : views) {
        const std::optional<SheetBox> own = view_extents(view);
        if (!own) continue;
        const std::optional<std::string> text = view_label_text(view);
        if (!text) continue;
        const double w = estimate_text_width(s, *text, 2.5);
        const auto layout_box = std::ranges::find(view_boxes, view.id, &IdBox::view);
        const SheetBox& near_box = layout_box != view_boxes.end() ? layout_box->box : *own;

        double lowest = own->min.y;
        for (const SheetBox& d : dimension_boxes) {
            // A dimension lowers the caption only if it lies over the view's width, give or take
            // h, does not rise above the view's top and ends within reach below it: with the
            // bottom at 100 and s = 1, down to 82.1.
            if (!(d.max.x >= own->min.x - h && d.min.x <= own->max.x + h && d.max.y <= own->max.y &&
                  d.min.y >= own->min.y - reach))
                continue;
            const double mine = box_distance(d, near_box);
            // Only a strictly nearer view claims the dimension; on a tie it still counts for this
            // one.
            const bool other_nearer = std::ranges::any_of(
                view_boxes, [&](const IdBox& v) { return v.view != view.id && box_distance(d, v.box) < mine; });
            if (!other_nearer) lowest = std::min(lowest, d.min.y);
        }
        double l = (own->min.x + own->max.x) / 2 - w / 2;
        // b is the caption's lower edge: with lowest at 90 and s = 1 it is 81.5, leaving the gap
        // of 6 above its top at 84.
        double b = lowest - gap - h;
        const double centre = (own->min.x + own->max.x) / 2;
        // Chosen at the first sidestep and then kept, so the caption cannot bounce between left
        // and right.
        std::optional<bool> side_left;
        // Bounds the search; after 32 steps the position reached is used as it is.
        for (int attempt = 0; attempt < 32; ++attempt) {
            const SheetBox* blocker = nullptr;
            auto consider = [&](const SheetBox& box) {
                // Takes the blocker reaching lowest, so one step down clears the others met at
                // this position too.
                if (meets(box, l, b, w, b + h) && (!blocker || box.min.y < blocker->min.y)) blocker = &box;
            };
            for (const SheetBox& box : dimension_boxes) consider(box);
            for (const SheetBox& box : obstacle_boxes) consider(box);
            // Earlier captions block later ones, so the order of the views affects the result.
            for (const SheetBox& box : placed) consider(box);
            if (!blocker) break;
            const double below = blocker->min.y - gap - h;
            // Tests the whole strip from the new bottom to the current top, so a caption cannot
            // jump across another view and land beneath it.
            const bool hits_view = std::ranges::any_of(
                view_boxes, [&](const IdBox& v) { return v.view != view.id && meets(v.box, l, below, w, b + h); });
            if (!hits_view) {
                b = below;
                continue;
            }
            const double left = blocker->min.x - gap - w;
            const double right = blocker->max.x + gap;
            // Picks the side whose caption centre stays closer to the view's centre, left on a
            // tie.
            if (!side_left) side_left = std::abs(left + w / 2 - centre) <= std::abs(right + w / 2 - centre);
            l = *side_left ? left : right;
        }
        placed.push_back(SheetBox{{l, b}, {l + w, b + h}});
        texts.emplace_back(drawing_entity::Text{{l, b}, *text, 2.5, 0.0, TextRole::Auto});
    }
    // Fetched even when no caption was made, so the layer remains as the mark add_view_labels
    // looks for.
    Layer& labels = sheet_layer_mut(sheet, "VIEW_LABELS");
    for (DrawingEntity& text : texts) labels.entities.push_back(std::move(text));
}

// Refreshes captions only on a sheet that already has the layer; it never introduces one.
void add_view_labels(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale) {
    if (std::ranges::any_of(sheet.layers, [](const Layer& layer) { return layer.name == "VIEW_LABELS"; }))
        place_view_labels(sheet, views, paper_scale);
}

}  // namespace cad
