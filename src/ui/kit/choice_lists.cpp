/*
 * Builds the {value, label} vectors for combo popups by numbering fixed labels, naming units or
 * looping over numbers. The functions without parameters fit the function pointer that
 * choice_combo calls while its popup is open; shortcut_row_choices needs a row count, so its list
 * goes to choice_list directly.
 */
#include "ui/kit/choice_lists.h"

#include <imgui.h>

#include <array>

#include <fmt/format.h>

namespace cad::ui {

namespace {

// A label's position becomes its value, so reordering the array changes what values already held
// by a panel mean.
template <class T, std::size_t N>
std::vector<Choice<T>> numbered(const std::array<std::string_view, N>& labels) {
    std::vector<Choice<T>> out;
    for (std::size_t i = 0; i < N; ++i) out.push_back({static_cast<T>(i), std::string(labels[i])});
    return out;
}

std::vector<Choice<UnitSystem>> unit_choices(std::span<const UnitSystem> units) {
    std::vector<Choice<UnitSystem>> out;
    for (UnitSystem u : units) out.push_back({u, std::string(unit_system_name(u))});
    return out;
}

}  // namespace

std::vector<Choice<std::int32_t>> tolerance_kind_choices() {
    return numbered<std::int32_t>(std::array<std::string_view, 4>{"None", "Symmetric", "Bilateral", "Limit"});
}

// Values count from 0 and labels from 1: two rows give {0, "Row 1"}, {1, "Row 2"} and the empty
// optional for "New row", the sole entry when `rows` is 0.
std::vector<Choice<std::optional<std::size_t>>> shortcut_row_choices(std::size_t rows) {
    std::vector<Choice<std::optional<std::size_t>>> out;
    for (std::size_t i = 0; i < rows; ++i) out.push_back({i, fmt::format("Row {}", i + 1)});
    out.push_back({std::nullopt, "New row"});
    return out;
}

std::vector<Choice<UnitSystem>> default_unit_choices() {
    // New documents start in one of the two everyday units; the others stay per document.
    static constexpr std::array<UnitSystem, 2> kOffered = {UnitSystem::Millimeters, UnitSystem::Inches};
    return unit_choices(kOffered);
}

std::vector<Choice<UnitSystem>> document_unit_choices() { return unit_choices(kUnitSystems); }

std::vector<Choice<std::int32_t>> autosave_minutes_choices() {
    std::vector<Choice<std::int32_t>> out;
    for (std::int32_t m : {1, 2, 5, 10, 15, 30}) out.push_back({m, fmt::format("{} minutes", m)});
    return out;
}

void close_current_popup() { ImGui::CloseCurrentPopup(); }

}  // namespace cad::ui
