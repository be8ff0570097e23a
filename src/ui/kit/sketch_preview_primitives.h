#pragma once
// The primitives of a sketch tool's preview, in two forms: as the tool builds them each frame,
// borrowing its texts and point lists from its own state, and as the painter takes them, owning
// copies so that they stay valid whatever the tool does next. point_conversions.h turns the one
// into the other. Sketch coordinates (millimetres in the sketch plane). UI thread.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad::ui {

// How a preview primitive is stroked. Stored in 16 bits beside the primitive.
enum class PreviewStyle : std::uint16_t {
    Geometry = 0,  // what the tool would add: the translucent preview stroke
};

struct SketchPreviewPrimitive {
    struct Text {
        std::array<double, 3> numbers{};  // x and y of its centre, height in screen points
        std::string_view text;
    };
    struct Points {
        std::span<const Vec2> points;  // joined in order, open
    };
    std::variant<Text, Points, sketch::EntityGeo> shape;
    PreviewStyle style = PreviewStyle::Geometry;
};

struct PreviewPaintPrimitive {
    struct Text {
        std::array<double, 3> numbers{};
        std::string text;
        friend bool operator==(const Text&, const Text&) = default;
    };
    struct Points {
        std::vector<Vec2> points;
        friend bool operator==(const Points&, const Points&) = default;
    };
    std::variant<Text, Points, sketch::EntityGeo> shape;
    PreviewStyle style = PreviewStyle::Geometry;
    friend bool operator==(const PreviewPaintPrimitive&, const PreviewPaintPrimitive&) = default;
};

}  // namespace cad::ui
