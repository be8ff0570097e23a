#pragma once
// The lists that open below the program's combo boxes: for each variable a panel edits through a
// combo box, its entries {value, label} in display order. The combo box itself belongs to the
// panel; choice_list draws the entries inside its open popup on the interface thread and edits
// the panel's variable in place. Lists are rebuilt whenever a popup is open; they hold no state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/units.h"
#include "ui/kit/context.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

template <class T>
struct Choice {
    T value;
    std::string label;
    bool operator==(const Choice&) const = default;
};

// Tolerance kind of a drawing dimension: None, Symmetric, Bilateral, Limit = 0 to 3.
std::vector<Choice<std::int32_t>> tolerance_kind_choices();
// Target row of a shortcut bar with `rows` rows: "Row 1" ... "Row n", then "New row" (none).
std::vector<Choice<std::optional<std::size_t>>> shortcut_row_choices(std::size_t rows);
// The default length unit of new documents: Millimeters and Inches only.
std::vector<Choice<UnitSystem>> default_unit_choices();
// Every unit, for a document's own units.
std::vector<Choice<UnitSystem>> document_unit_choices();
// Autosave interval in minutes: 1, 2, 5, 10, 15, 30, each "{} minutes".
std::vector<Choice<std::int32_t>> autosave_minutes_choices();
// A panel's candidates in its order, each labelled with its name.
template <class Id>
std::vector<Choice<std::optional<Id>>> candidate_choices(std::span<const std::pair<std::string, Id>> candidates) {
    std::vector<Choice<std::optional<Id>>> out;
    out.reserve(candidates.size());
    for (const auto& [name, id] : candidates) out.push_back({id, name});
    return out;
}

// The index of the entry holding `value`; none when no entry does (nothing is shown selected).
template <class T>
std::optional<std::size_t> choice_index(std::span<const Choice<T>> entries, const T& value) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == value) return i;
    return std::nullopt;
}

// Closes the popup being drawn.
void close_current_popup();

// Draws the entries as selectable labels inside an open popup, the entry equal to `variable`
// selected; a click on another entry sets `variable`, and any click closes the popup. True when
// the variable changed.
template <class T>
bool choice_list(UiContext& ctx, T& variable, std::span<const Choice<T>> entries) {
    bool changed = false;
    for (const auto& entry : entries) {
        const bool selected = entry.value == variable;
        if (!selectable(ctx, entry.label, selected).clicked) continue;
        // A pick closes the list, whether the pointer or an assistive tool made it.
        close_current_popup();
        if (!selected) {
            variable = entry.value;
            changed = true;
        }
    }
    return changed;
}

// A labelled combo box whose popup is the list that `entries` builds (only while it is open).
// True when the user picked a different value this frame.
template <class T>
bool choice_combo(UiContext& ctx, std::string_view label, std::string_view id, std::string_view preview, T& variable,
                  std::vector<Choice<T>> (*entries)(), bool enabled = true) {
    bool changed = false;
    if (labelled_combo_begin(ctx, label, id, preview, enabled)) {
        const auto list = entries();
        changed = choice_list(ctx, variable, std::span<const Choice<T>>(list));
        combo_end();
    }
    return changed;
}

}  // namespace cad::ui
