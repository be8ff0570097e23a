// The combo-box lists: entries and values in display order, the shortcut-bar rows ending in
// "New row" (alone for a bar without rows), the default units offering only two units (a stored
// third shows nothing selected), and the interval labels saying "minutes" even for 1.
#include "ui/kit/choice_lists.h"

#include <gtest/gtest.h>

namespace cad::ui {
namespace {

template <class T>
std::vector<std::string> labels(const std::vector<Choice<T>>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.label);
    return out;
}
using Labels = std::vector<std::string>;

TEST(ChoiceLists, EntriesInDisplayOrderWithTheirValues) {
    EXPECT_EQ(labels(tolerance_kind_choices()), (Labels{"None", "Symmetric", "Bilateral", "Limit"}));
    EXPECT_EQ(tolerance_kind_choices()[3].value, 3);
    EXPECT_EQ(labels(autosave_minutes_choices()),
              (Labels{"1 minutes", "2 minutes", "5 minutes", "10 minutes", "15 minutes", "30 minutes"}));
    EXPECT_EQ(autosave_minutes_choices()[5].value, 30);
    EXPECT_EQ(labels(document_unit_choices()), (Labels{"Millimeters", "Centimeters", "Meters", "Inches", "Feet"}));

    const std::pair<std::string, int> candidates[] = {{"Body 2", 7}, {"Body 1", 3}};
    const auto targets = candidate_choices(std::span<const std::pair<std::string, int>>(candidates));
    EXPECT_EQ(labels(targets), (Labels{"Body 2", "Body 1"}));
    EXPECT_EQ(targets[1].value, std::optional(3));
}

TEST(ChoiceLists, ShortcutRowsEndInNewRow) {
    EXPECT_EQ(shortcut_row_choices(0), (std::vector<Choice<std::optional<std::size_t>>>{{std::nullopt, "New row"}}));
    const auto rows = shortcut_row_choices(2);
    EXPECT_EQ(labels(rows), (Labels{"Row 1", "Row 2", "New row"}));
    EXPECT_EQ(rows[1].value, std::optional<std::size_t>(1));
}

TEST(ChoiceLists, DefaultUnitsOfferTwoAndAThirdShowsNothingSelected) {
    const auto units = default_unit_choices();
    EXPECT_EQ(labels(units), (Labels{"Millimeters", "Inches"}));
    const std::span<const Choice<UnitSystem>> list(units);
    EXPECT_EQ(choice_index(list, UnitSystem::Inches), std::optional<std::size_t>(1));
    for (UnitSystem u : {UnitSystem::Centimeters, UnitSystem::Meters, UnitSystem::Feet})
        EXPECT_EQ(choice_index(list, u), std::nullopt);
}

}  // namespace
}  // namespace cad::ui
