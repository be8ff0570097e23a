#pragma once
// What a dimension says and where its words sit: the number with the record's precision rules,
// the tolerance lines, ISO fits applied to the shown size, and the text entities of value and
// tolerance around an anchor. Text sizes are paper millimetres; divided by the paper scale s they
// become sheet lengths.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/iso_fits.h"

namespace cad {

struct TextPlacement {
    enum class Kind : std::uint8_t { Centered, LeftAligned, Along };
    Kind kind = Kind::Centered;
    Point2 direction;  // Along only: the dimension line's direction
};

using FitDeviation = IsoFitDeviations;

// A paper scale when finite and positive, else 1.
double require_paper_scale(double paper_scale);

// The page's paper scale: the PDF scale when finite and positive, else 1.
double effective_paper_scale(const DrawingSheetPage& page);

// n decimals, never "-0.00"; empty when not finite.
std::string format_fixed_decimals(double x, int decimals);
// The record's rules: exactly `precision` decimals when it is set or whole numbers are asked
// for, else up to two with trailing zeros dropped.
std::string format_dimension_number(const Dimension& dimension, double value);
// The number as the text shows it; none for radii and angles or a text that is no number.
std::optional<double> displayed_dimension_value(const Dimension& dimension, double value);
std::vector<std::string> tolerance_texts(const DimensionTolerance& tolerance, std::optional<double> displayed,
                                         int precision);
// "R5", "Ø10", "30°" or the number alone.
std::string dimension_value_text(const Dimension& dimension, double value);

// The deviations of the fit at every measured value's shown size; on success the dimension's
// tolerance becomes the fit, named as the tables name it.
std::expected<std::vector<FitDeviation>, std::string> apply_iso_fit(Dimension& dimension, std::string_view designation,
                                                                    std::span<const DrawingView> views);
std::expected<std::vector<IsoFitDeviations>, std::string> iso_fit_for_values(std::span<const double> values,
                                                                             const Dimension& dimension,
                                                                             std::string_view designation);

// The lower left of a value text of `characters` at anchor A.
Point2 dimension_text_corner(Point2 anchor, std::size_t characters, double paper_scale, const TextPlacement& placement);

void dimension_text_entities(std::vector<DrawingEntity>& out, Point2 anchor, std::string_view value_text,
                             std::optional<double> displayed, const DimensionTolerance& tolerance, int precision,
                             double paper_scale, const TextPlacement& placement);

}  // namespace cad
