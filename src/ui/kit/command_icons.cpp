// The command icon tables, the theme palettes and the icon painting steps around the vector
// shapes (ui/vector_icons.h): atlas art first for two-colour requests, the grid square, the
// atlas-only shapes, the dot of an id without shape and the Revolved Cut badge.
#include "ui/kit/command_icons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/kit/symbol_assets.h"
#include "ui/kit/vector_icons.h"

namespace cad::ui {

namespace {

// Maps a command id, used as the index, to the id of its vector shape. Commands may share a shape:
// 0, 2 and 3 all give 6. The table is built at compile time, so an index beyond the array stops
// the build instead of writing past its end.
constexpr std::array<VectorIconId, kNoVectorCommandIcon + 1> make_command_vectors() {
    std::array<VectorIconId, kNoVectorCommandIcon + 1> t{};
    // clang-format off
    constexpr std::array<VectorIconId, 103> head{
        6,  7,  6,  6,  13, 8,  9,  10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 74, 75,   // 0-19
        22, 23, 66, 67, 68, 69, 70, 71, 73, 72, 24, 25, 26, 30, 27, 27, 28, 29, 35, 31,   // 20-39
        32, 33, 34, 38, 39, 40, 36, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 54, 51,   // 40-59
        55, 56, 57, 58, 59, 60, 61, 80, 62, 81, 82, 83, 64, 63, 65, 84, 0,  41, 85, 86,   // 60-79
        87, 38, 89, 90, 91, 92, 88, 3,  122, 124, 125, 126, 127, 2, 4,  5,  79, 76, 77, 78,  // 80-99
        95, 93, 94,                                                                       // 100-102
    };
    // clang-format on
    for (std::size_t i = 0; i < head.size(); ++i) t[i] = head[i];
    // Shape ids run parallel to command ids here: 103 gives 98 and 126 gives 121. The next run
    // starts at 128 because 122 to 127 are assigned singly, in the head table and at slot 136.
    for (int i = 103; i <= 126; ++i) t[i] = static_cast<VectorIconId>(98 + (i - 103));
    for (int i = 127; i <= 134; ++i) t[i] = static_cast<VectorIconId>(128 + (i - 127));
    t[135] = 135;
    t[136] = 123;
    t[137] = 24;
    t[138] = kNoIcon;
    return t;
}
constexpr auto kCommandVector = make_command_vectors();
// Pins the last head entry and the end of both runs, so an edit that shifts them fails the build.
static_assert(kCommandVector[102] == 94 && kCommandVector[126] == 121 && kCommandVector[134] == 135);

// Starts from kNoIcon everywhere because 0 is a real cell, the one of shape 71; a shape not listed
// below must not end up showing it.
constexpr std::array<std::uint8_t, kVectorIconCount> make_atlas_cells() {
    std::array<std::uint8_t, kVectorIconCount> t{};
    for (auto& c : t) c = kNoIcon;
    // Both ends are included: run(18, 21, 121) gives shapes 18 to 21 the cells 121 to 124.
    auto run = [&t](int first, int last, int first_cell) {
        for (int i = first; i <= last; ++i) t[i] = static_cast<std::uint8_t>(first_cell + (i - first));
    };
    // clang-format off
    constexpr std::array<std::pair<int, int>, 57> single{{
        {0, 175}, {2, 176}, {3, 177}, {4, 190}, {5, 191}, {6, 133}, {7, 134}, {8, 117}, {9, 118}, {13, 116},
        {14, 119}, {15, 120}, {16, 82}, {17, 7}, {22, 127}, {23, 128}, {24, 135}, {34, 61}, {35, 44}, {36, 47},
        {38, 148}, {39, 149}, {40, 150}, {41, 163}, {42, 55}, {43, 56}, {44, 161}, {59, 88}, {60, 147}, {65, 55},
        {66, 129}, {67, 1}, {68, 130}, {69, 131}, {70, 132}, {71, 0}, {72, 9}, {73, 10}, {74, 125}, {75, 126},
        {76, 192}, {77, 193}, {78, 102}, {79, 101}, {80, 68}, {81, 62}, {82, 63}, {83, 66}, {84, 162}, {85, 164},
        {86, 165}, {87, 166}, {88, 170}, {89, 167}, {90, 168}, {91, 169}, {93, 34},
    }};
    // clang-format on
    for (const auto& [id, cell] : single) t[id] = static_cast<std::uint8_t>(cell);
    run(18, 21, 121);
    run(25, 33, 138);
    run(45, 51, 154);
    t[94] = 37;
    t[95] = 77;
    run(98, 107, 89);
    run(108, 117, 106);
    t[118] = 83;
    t[119] = 84;
    t[120] = 80;
    t[121] = 81;
    run(122, 125, 178);
    t[126] = 151;
    t[127] = 152;
    run(128, 135, 182);
    return t;
}
constexpr auto kAtlasCell = make_atlas_cells();
// The declared size of `single` must match its entries: spare pairs would be {0, 0} and replace
// shape 0's cell 175 with 0, which the first check catches. The kNoIcon checks guard gaps in the
// table.
static_assert(kAtlasCell[0] == 175 && kAtlasCell[1] == kNoIcon && kAtlasCell[34] == 61 && kAtlasCell[92] == kNoIcon &&
              kAtlasCell[135] == 189 && kAtlasCell[52] == kNoIcon && kAtlasCell[64] == kNoIcon);

// Shapes that paint_vector_icon takes from the atlas even for a one-colour request, without trying
// paint_vector_shape. An id accepted here needs a cell in kAtlasCell, or at most the tile is
// drawn.
constexpr bool atlas_only(VectorIconId id) {
    return id == 0 || id == 2 || id == 3 || id == 4 || id == 5 || id == 34 || (id >= 76 && id <= 79) ||
           (id >= 98 && id <= 107);
}

// In both palettes `icon` and `icon_accent` must differ: paint_vector_icon tries the atlas art
// first only when the two colours are unequal, so equal ones would switch the small icons to line
// shapes.
constexpr IconPalette kLight{
    .strip = Color32::opaque(226, 230, 235),
    .surface = Color32::opaque(255, 255, 255),
    .separator = Color32::opaque(115, 123, 137),
    .text_strong = Color32::opaque(17, 20, 25),
    .text_muted = Color32::opaque(85, 94, 107),
    .tab_accent = Color32::opaque(91, 31, 209),
    .tab_hover = Color32::opaque(235, 234, 245),
    .text_disabled = Color32{38, 42, 48, 115},
    .icon = Color32::opaque(88, 124, 168),
    .icon_accent = Color32::opaque(205, 145, 50),
};
constexpr IconPalette kDark{
    .strip = Color32::opaque(14, 17, 22),
    .surface = Color32::opaque(32, 39, 51),
    .separator = Color32::opaque(107, 114, 126),
    .text_strong = Color32::opaque(230, 233, 238),
    .text_muted = Color32::opaque(147, 156, 171),
    .tab_accent = Color32::opaque(169, 139, 255),
    .tab_hover = Color32::opaque(42, 42, 62),
    .text_disabled = Color32{66, 70, 77, 115},
    .icon = Color32::opaque(124, 160, 204),
    .icon_accent = Color32::opaque(240, 170, 80),
};

int atlas_theme(const UiContext& ctx) {
    return is_dark_style(ctx) ? static_cast<int>(AtlasTheme::Dark) : static_cast<int>(AtlasTheme::Light);
}

// The circled minus that tells Revolved Cut from Revolve.
void paint_cut_badge(Painter& painter, const Rect& rect, Color32 line, std::optional<Color32> disc) {
    // For a 20 x 20 rectangle the radius is 4 and the centre lies 4.5 in from the right and bottom
    // edges; the extra 0.5 leaves room for half of the outline's width. The disc comes first, or
    // it would cover the outline and the bar.
    const float r = 0.2f * std::min(rect.width(), rect.height());
    const Pos2 c = rect.max - Pos2{r + 0.5f, r + 0.5f};
    if (disc) painter.circle_filled(c, r, *disc);
    painter.circle_stroke(c, r, Stroke{1.0f, line});
    painter.line({c.x - 0.55f * r, c.y}, {c.x + 0.55f * r, c.y}, Stroke{1.5f, line});
}

void paint_command(UiContext& ctx, Painter& painter, const Rect& rect, CommandIconId id, const IconStyle& style) {
    const VectorIconId shape = command_icon_vector(id);
    // An id without a shape still shows a mark: a dot with a diameter of 0.7 of the shorter side,
    // in the style's main colour.
    if (shape == kNoIcon) {
        painter.circle_filled(rect.center(), 0.35f * std::min(rect.width(), rect.height()), style.color);
        return;
    }
    paint_vector_icon(ctx, painter, rect, shape, style);
}

}  // namespace

// The reference is to a constant that lives as long as the program, so it can be kept, but a theme
// change needs a new call.
const IconPalette& theme_palette(bool dark) { return dark ? kDark : kLight; }

// Ids past the table give kNoIcon just as slot 138 does, so paint_command draws a dot for them.
VectorIconId command_icon_vector(CommandIconId id) { return id < kCommandVector.size() ? kCommandVector[id] : kNoIcon; }

std::uint8_t vector_icon_atlas_cell(VectorIconId id) { return id < kAtlasCell.size() ? kAtlasCell[id] : kNoIcon; }

bool vector_icon_is_atlas_only(VectorIconId id) { return atlas_only(id); }

// The tile is painted before anything is known about the shape, so it stays behind even when the
// result is false.
bool paint_vector_icon(UiContext& ctx, Painter& painter, const Rect& rect, VectorIconId id, const IconStyle& style) {
    if (style.tile) painter.rect_filled(rect, 4.0f, kCornerAll, *style.tile);
    const std::uint8_t cell = vector_icon_atlas_cell(id);
    // Atlas art fills the whole rectangle with a white tint, not the centred square used below.
    // When paint_symbol_icon returns false, control falls through, so the shape can still be drawn
    // the other way.
    if (style.accent != style.color && cell != kNoIcon &&
        paint_symbol_icon(ctx, painter, rect, cell, atlas_theme(ctx), Color32::opaque(255, 255, 255))) {
        return true;
    }
    // The 24 x 24 grid in the centred square of the shorter side (the width when a side is NaN).
    const float side =
        std::isnan(rect.width()) || std::isnan(rect.height()) ? rect.width() : std::min(rect.width(), rect.height());
    // A 48 x 24 rectangle gives side 24, unit 1 and an origin 12 to the right of its left edge.
    const float unit = side / 24.0f;
    const Pos2 origin = rect.min + (rect.size() - Pos2{side, side}) * 0.5f;
    if (atlas_only(id)) {
        if (cell == kNoIcon) return false;
        // Only the alpha of the requested colour reaches the atlas: alpha 115 makes a tint of 115
        // in all four channels, so the colour's hue has no effect on these shapes.
        const std::uint8_t a = style.color.a;
        const Rect square = Rect::from_min_size(origin, {side, side});
        return paint_symbol_icon(ctx, painter, square, cell, atlas_theme(ctx), Color32{a, a, a, a});
    }
    return paint_vector_shape(painter, IconGrid{origin, unit}, id, style);
}

// Passing the same colour twice skips the atlas-first step, so everything but the atlas-only
// shapes is drawn as lines in `color`.
void paint_command_icon(UiContext& ctx, Painter& painter, const Rect& rect, CommandIconId id, Color32 color) {
    paint_command(ctx, painter, rect, id,
                  IconStyle{.color = color, .accent = color, .stroke_width = 2.0f, .tile = std::nullopt});
    // Painted after the icon to lie on top of it; without a disc the icon's corner remains visible
    // behind the minus.
    if (id == kRevolvedCutIcon) paint_cut_badge(painter, rect, color, std::nullopt);
}

void paint_command_icon_small(UiContext& ctx, Painter& painter, const Rect& rect, CommandIconId id,
                              const IconPalette& palette) {
    paint_command(
        ctx, painter, rect, id,
        IconStyle{.color = palette.icon, .accent = palette.icon_accent, .stroke_width = 2.0f, .tile = std::nullopt});
    // Here the accent disc covers the icon's corner, and the surface colour makes the outline and
    // minus stand out on it.
    if (id == kRevolvedCutIcon) paint_cut_badge(painter, rect, palette.surface, palette.icon_accent);
}

}  // namespace cad::ui
