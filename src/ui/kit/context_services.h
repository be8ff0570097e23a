#pragma once
// Services that read the toolkit context for things other than input: text widths in the UI fonts.
#include "ui/kit/context.h"
#include "ui/kit/geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace cad::ui {

// Width in points of a text on one line in the proportional UI font of that size; 0 before the
// fonts exist.
float ctx_text_width(UiContext& ctx, std::string_view text, float size);
// Width and height in points of a text on one line in the font; zero before the fonts exist.
Pos2 ctx_text_size(UiContext& ctx, std::string_view text, const FontRequest& font);

// Display names of the extrude page's end conditions by index.
inline constexpr std::array<std::string_view, 8> kEndConditionNames{
    "Blind",        "Through All",   "Through All - Both",  "Up to Next",
    "Up To Vertex", "Up To Surface", "Offset From Surface", "Mid Plane"};

// Width of end condition `choice` (0..7) in `font`; 0 for other indices.
float ctx_layout_text_c(UiContext& ctx, int choice, const FontRequest& font);
// The widest of the offered choices, starting from 0 and ignoring a NaN width.
float widest_end_condition(UiContext& ctx, std::span<const int> choices, const FontRequest& font);

}  // namespace cad::ui
