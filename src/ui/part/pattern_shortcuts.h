#pragma once
// The row of the feature edit page that patterns or mirrors the edited extrude, cut, revolve or
// hole at once: its buttons open the Linear Pattern, Circular Pattern or Mirror command with the
// feature as the first seed. UI thread.

#include <cstdint>
#include <optional>

#include "cad_core/ids.h"

namespace cad::ui {

struct PartContext;
class UiContext;

enum class PatternShortcut : std::uint8_t { Linear = 0, Circular = 1, Mirror = 2 };

// The three buttons side by side; the one clicked, or none.
std::optional<PatternShortcut> pattern_shortcut_buttons(UiContext& ctx);
// What a click does: an unchanged edit of this feature closes first, a changed one refuses in
// the status line; then the feature alone is selected and the command opens on it.
void run_pattern_shortcut(PartContext context, const FeatureId& feature, PatternShortcut shortcut);
// The text and the buttons.
void pattern_shortcut_row(UiContext& ctx, PartContext context, const FeatureId& feature);

}  // namespace cad::ui
