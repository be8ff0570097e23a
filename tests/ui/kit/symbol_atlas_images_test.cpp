// The built-in atlas images: format and size, which cells carry a drawing, and how the themes
// differ. The cell list is the program's contract with its artwork: every cell a panel, menu,
// toolbar or icon table names must show something, and no other cell may.
#include "ui/kit/symbol_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace cad::ui {
namespace {

constexpr std::array<int, 3> kSizes{16, 24, 32};

std::set<int> named_cells() {
    std::set<int> cells;
    auto add = [&](std::initializer_list<int> list) { cells.insert(list.begin(), list.end()); };
    for (const auto& r : kRelationIcons) cells.insert(r.cell);
    add({25, 27, 28, 29, 30, 31, 35, 36, 3});  // sketch badges, status, context toolbar
    add({38, 44, 47, 48, 49, 50, 51, 52, 55, 56, 58, 61, 76, 82, 85, 86, 87});  // tree row kinds
    add({71, 72, 73, 75, 77, 78, 79, 99, 100, 101, 102, 103, 104, 105});        // tree actions, units, equations
    add({62, 63, 66, 69, 116, 188});                                            // heads-up view bar
    // Cells of the command icon set.
    add({0, 1, 7, 9, 10, 34, 37, 68, 80, 81, 83, 84, 88});
    for (int c = 89; c <= 98; ++c) cells.insert(c);
    for (int c = 106; c <= 135; ++c) cells.insert(c);
    for (int c = 138; c <= 152; ++c) cells.insert(c);
    for (int c = 154; c <= 170; ++c) cells.insert(c);
    for (int c = 175; c <= 193; ++c) cells.insert(c);
    return cells;
}

ColorImage decoded(int theme, int size) {
    const auto bytes = atlas_image_bytes(theme, size);
    auto result = decode_atlas_png(bytes);
    if (const auto* msg = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << atlas_uri(theme, size) << ": " << *msg;
        return {};
    }
    return std::get<ColorImage>(std::move(result));
}

struct CellStats {
    int covered = 0;  // alpha at least one half
    int any = 0;      // alpha above zero
    int border = 0;   // non-zero alpha on the cell's outermost pixel ring
};

CellStats cell_stats(const ColorImage& img, int cell) {
    const int side = img.width / kAtlasColumns;
    const int x0 = (cell % kAtlasColumns) * side, y0 = (cell / kAtlasColumns) * side;
    CellStats s;
    for (int y = y0; y < y0 + side; ++y) {
        for (int x = x0; x < x0 + side; ++x) {
            const std::uint8_t a = img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3];
            if (a == 0) continue;
            ++s.any;
            if (a >= 128) ++s.covered;
            if (x == x0 || y == y0 || x == x0 + side - 1 || y == y0 + side - 1) ++s.border;
        }
    }
    return s;
}

// The line colour of an image: its commonest fully opaque colour (strokes outnumber fills).
std::array<int, 3> line_colour(const ColorImage& img) {
    std::map<std::uint32_t, int> counts;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        if (img.rgba[i + 3] != 255) continue;
        ++counts[(img.rgba[i] << 16) | (img.rgba[i + 1] << 8) | img.rgba[i + 2]];
    }
    const auto best = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (best == counts.end()) return {0, 0, 0};
    return {static_cast<int>(best->first >> 16), static_cast<int>((best->first >> 8) & 255),
            static_cast<int>(best->first & 255)};
}

// The contrast ratio of two sRGB colours (1 to 21), as used for the legibility of UI graphics.
double contrast_ratio(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    auto lum = [](const std::array<int, 3>& c) {
        auto lin = [](int v) {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2]);
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SymbolAtlasImages, AllNineAreNonInterlacedRgbaAtTwicePointSize) {
    for (int theme = 0; theme < 3; ++theme) {
        for (int size : kSizes) {
            SCOPED_TRACE(atlas_uri(theme, size));
            const auto bytes = atlas_image_bytes(theme, size);
            ASSERT_GT(bytes.size(), 33u);
            // IHDR: bit depth 8, colour type 6 (RGBA), no interlacing.
            EXPECT_EQ(bytes[24], 8);
            EXPECT_EQ(bytes[25], 6);
            EXPECT_EQ(bytes[28], 0);
            const ColorImage img = decoded(theme, size);
            EXPECT_EQ(img.width, kAtlasColumns * 2 * size);
            EXPECT_EQ(img.height, kAtlasRows * 2 * size);
        }
    }
    EXPECT_TRUE(atlas_image_bytes(0, 20).empty()) << "no image between the three sizes";
    std::size_t total = 0;
    for (int theme = 0; theme < 3; ++theme) {
        for (int size : kSizes) total += atlas_image_bytes(theme, size).size();
    }
    EXPECT_LT(total, 1'500'000u) << "the artwork is compiled into the program";
}

TEST(SymbolAtlasImages, EveryNamedCellIsDrawnAndEveryOtherCellIsEmpty) {
    const std::set<int> named = named_cells();
    for (int theme = 0; theme < 3; ++theme) {
        for (int size : kSizes) {
            SCOPED_TRACE(atlas_uri(theme, size));
            const ColorImage img = decoded(theme, size);
            if (img.rgba.empty()) continue;
            const int side = 2 * size;
            for (int cell = 0; cell < kAtlasColumns * kAtlasRows; ++cell) {
                const CellStats s = cell_stats(img, cell);
                if (named.contains(cell)) {
                    // A visible drawing: at 32 px a 2 px stroke across half the cell is about 3 %.
                    EXPECT_GE(s.covered, side * side / 40) << "cell " << cell << " is (nearly) empty";
                } else {
                    EXPECT_EQ(s.any, 0) << "cell " << cell << " is named nowhere but has pixels";
                }
                // Linear filtering at a cell's edge must not pull in the neighbouring icon.
                EXPECT_EQ(s.border, 0) << "cell " << cell << " touches its border";
            }
        }
    }
}

TEST(SymbolAtlasImages, LightAndDarkSuitTheirBackgroundsAndMonoIsOneColour) {
    const std::array<int, 3> light_panel{255, 255, 255};
    const std::array<int, 3> dark_panel{32, 39, 51};
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        const ColorImage light = decoded(0, size), dark = decoded(1, size), mono = decoded(2, size);
        // The lines of each theme read well on its own panels and poorly on the other theme's.
        const auto light_lines = line_colour(light), dark_lines = line_colour(dark);
        EXPECT_GE(contrast_ratio(light_lines, light_panel), 4.5);
        EXPECT_LT(contrast_ratio(light_lines, dark_panel), 3.0);
        EXPECT_GE(contrast_ratio(dark_lines, dark_panel), 4.5);
        EXPECT_LT(contrast_ratio(dark_lines, light_panel), 3.0);
        EXPECT_NE(light.rgba, dark.rgba);

        // Mono is white at every coverage, so a tint gives it its whole colour: premultiplied
        // white has equal colour and alpha channels.
        std::size_t drawn = 0, off = 0;
        for (std::size_t i = 0; i + 3 < mono.rgba.size(); i += 4) {
            if (mono.rgba[i + 3] == 0) continue;
            ++drawn;
            const int a = mono.rgba[i + 3];
            for (int k = 0; k < 3; ++k) {
                if (std::abs(mono.rgba[i + k] - a) > 1) ++off;
            }
        }
        EXPECT_GT(drawn, 0u);
        EXPECT_EQ(off, 0u);
    }
}

}  // namespace
}  // namespace cad::ui
