/*
 * Draws the entries of combo box popups and writes the picked value straight into the caller's
 * variable. Each list goes through entry(), which draws one row, reports a click and closes the
 * popup. The flag changed is only ever set, never cleared, so the caller must initialise it and
 * can share it between lists.
 */
#include "ui/part/hole_lists.h"

#include <imgui.h>

#include "features/hole_sizes.h"
#include "ui/kit/choice_lists.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

// One entry; true when it was clicked. A click closes the popup, also one the keyboard or an
// assistive tool made.
bool entry(UiContext& ctx, std::string_view text, bool current, int id) {
    // The id separates rows with equal text, so it must be unique within one list.
    ImGui::PushID(id);
    const bool clicked = selectable(ctx, text, current).clicked;
    ImGui::PopID();
    if (clicked) close_current_popup();
    return clicked;
}

}  // namespace

void hole_standard_list(UiContext& ctx, HoleStandard& standard, bool tapped, bool& changed) {
    // Entry i stands for the enum value i, so the enum order must match the names table. The third
    // standard is offered only for tapped holes.
    const int count = tapped ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<HoleStandard>(i);
        // entry() has to come first in the condition because it also draws the row; testing the
        // value first would hide the current entry.
        if (entry(ctx, kHoleStandardNames[i], standard == value, i) && standard != value) {
            standard = value;
            changed = true;
        }
    }
}

void hole_size_list(UiContext& ctx, HoleStandard standard, std::uint8_t& size, bool& changed) {
    const auto names = hole_size_names(standard);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (entry(ctx, names[i], size == i, static_cast<int>(i))) {
            // The size is stored as its index in this standard's names, in eight bits, so a list
            // may hold at most 256 entries. An index past the end highlights nothing.
            size = static_cast<std::uint8_t>(i);
            changed = true;
        }
    }
}

void hole_fit_list(UiContext& ctx, ClearanceFit& fit, bool& changed) {
    for (int i = 0; i < 3; ++i) {
        const auto value = static_cast<ClearanceFit>(i);
        if (entry(ctx, kFitNames[i], fit == value, i) && fit != value) {
            fit = value;
            changed = true;
        }
    }
}

void thread_series_list(UiContext& ctx, HoleStandard standard, bool has_fine, bool has_unc, bool& fine, bool& changed) {
    if (standard == HoleStandard::AnsiNpt) return;
    const bool metric = standard == HoleStandard::IsoMetric;
    for (int series = 0; series < 2; ++series) {
        const bool is_fine = series == 1;
        // Series 0 is the coarse one and 1 the fine one. A metric size without a fine pitch lists
        // only the first, an inch size without UNC only the second. If the stored series is the
        // hidden one, no row is highlighted and the value stays until a pick.
        if (metric && is_fine && !has_fine) continue;
        if (!metric && !is_fine && !has_unc) continue;
        if (entry(ctx, thread_series_word(standard, is_fine), fine == is_fine, series) && fine != is_fine) {
            fine = is_fine;
            changed = true;
        }
    }
}

void reference_list(UiContext& ctx, std::span<const ChoiceCandidate> candidates, UuidBytes& value, bool report,
                    bool& changed) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const ChoiceCandidate& c = candidates[i];
        if (entry(ctx, c.name, c.id == value, static_cast<int>(i)) && c.id != value) {
            value = c.id;
            // The value is written either way; without report, the caller has to compare it before
            // and after to notice the pick.
            if (report) changed = true;
        }
    }
}

void optional_reference_list(UiContext& ctx, std::string_view none_entry, std::span<const ChoiceCandidate> candidates,
                             std::optional<UuidBytes>& value, bool& changed) {
    // The id -1 cannot clash with the candidates, which count from 0.
    if (entry(ctx, none_entry, !value.has_value(), -1) && value) {
        value.reset();
        changed = true;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const ChoiceCandidate& c = candidates[i];
        // Taken before the row is drawn, and after a pick of the none entry has taken effect. The
        // first operand guards the dereference while no reference is set.
        const bool current = value && *value == c.id;
        if (entry(ctx, c.name, current, static_cast<int>(i)) && !current) {
            value = c.id;
            changed = true;
        }
    }
}

}  // namespace cad::ui
