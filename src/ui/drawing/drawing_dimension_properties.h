#pragma once
// The dimension block of the drawing properties panel and the tolerance editor inside it: the
// selected dimension's title, its delete button, the tolerance kind and values, the printed
// precision and the ISO 286 fit entry. The editor writes the dimension record in place; the fit
// itself is applied by the block after the editor returns. Decisions are plain functions the
// tests call without a frame. UI thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "drawing/dimension_text.h"
#include "drawing/drawing_ir.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DrawingModeState;
class UiContext;

// ---- the tolerance editor

enum class ToleranceKind : std::uint8_t { None = 0, Symmetric = 1, Bilateral = 2, Limit = 3, Fit = 4 };

// What the editor shows for a dimension this frame.
struct ToleranceWorking {
    ToleranceKind kind = ToleranceKind::None;
    double symmetric = 0.1;
    double upper = 0.2;
    double lower = -0.1;
    friend bool operator==(const ToleranceWorking&, const ToleranceWorking&) = default;
};

ToleranceKind tolerance_kind(const DimensionTolerance& tolerance);
// The values the fields start from; a fit shows its deviations at the shown size, so switching it
// to limits starts from what the fit printed.
ToleranceWorking tolerance_working(const Dimension& dimension, std::optional<double> measured);
// "None", "Symmetric", "Bilateral", "Limit" or "ISO fit H7".
std::string tolerance_kind_text(const DimensionTolerance& tolerance);
// The tolerance the working values stand for; any kind the chooser cannot make becomes none.
DimensionTolerance tolerance_from_working(const ToleranceWorking& working);

// The number of decimals the precision field shows: the record's when set or whole numbers are
// asked for, else the drawing default of 2.
int shown_precision(const Dimension& dimension);
void set_precision(Dimension& dimension, int decimals);
bool uses_document_precision(const Dimension& dimension);
void set_document_precision(Dimension& dimension, bool document_default);
// The weak line under the fit row.
std::string fit_info_line(const Dimension& dimension, std::optional<double> measured);

// The body of the "Dimension {} properties" section: edits `dimension` in place and raises
// `apply` when "Apply fit" is clicked; `fit_text` is the designation being typed.
void iso_fit_tolerance(UiContext& ctx, Dimension& dimension, std::optional<double> measured, std::size_t index,
                       std::string& fit_text, bool& apply);

// ---- the block

// Resets the typed designation to "H7" when the selected dimension is not the one it was typed for.
void sync_fit_designation(DrawingModeState& state, std::size_t selected);
// Applies the trimmed designation to the dimension against the working-copy views; the report
// for the status line either way.
std::string apply_fit_to_dimension(DrawingModeState& state, std::size_t index, std::string_view designation);

// The dimension block: only while a dimension is selected; reports go to the status line.
void drawing_dimension_block(UiContext& ctx, DrawingContext context);

}  // namespace cad::ui
