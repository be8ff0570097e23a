#pragma once
// The one pen table by which every drawing layer is printed and shown (line weight, dash style,
// ink), looked up by layer name ignoring ASCII case, and the small layer services built on it.
// Pure; any thread.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

enum class LineType : std::uint8_t { Continuous, Dashed, Center, Phantom, Bendline };
enum class InkRole : std::uint8_t { Dark, Medium, Light };

struct LayerPen {
    double weight_mm = 0;
    LineType line_type = LineType::Continuous;
    InkRole ink = InkRole::Dark;
    friend bool operator==(const LayerPen&, const LayerPen&) = default;
};

// "CONTINUOUS", "DASHED", "CENTER", "PHANTOM", "BENDLINE": the names the DXF writer emits.
std::string_view line_type_name(LineType type);

// The dash pattern of a line type in paper millimetres, dash and gap alternating from a dash;
// empty for a continuous line.
std::span<const double> line_type_dash_pattern(LineType type);

// The pen of a layer; none for a layer the table does not know (each writer has its own default).
std::optional<LayerPen> layer_pen(std::string_view layer_name);

// A continuous medium-ink layer: the canvas fills a closed three-point polyline on it (an
// arrowhead).
bool is_solid_medium_ink_layer(std::string_view layer_name);

// The print colour of an ink, RGB components in 0 to 1.
std::array<double, 3> ink_colour(InkRole ink);

// The text's stored role unless Auto; then the role its layer gives it.
TextRole effective_text_role(TextRole role, std::string_view layer_name);

// The sheet's first layer named exactly `name`, appended empty after the others when missing. A new
// layer is drawn above all existing ones.
Layer& ensure_sheet_layer(DrawingSheet& sheet, std::string_view name);

}  // namespace cad
