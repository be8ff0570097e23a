/*
 * Passes equations between a page and its fields for one drawing pass: offer opens the exchange,
 * fields find their value by address and report what was typed, and take closes it and hands over
 * the reports.
 */
#include "ui/kit/field_equations.h"

#include <algorithm>
#include <utility>

namespace cad::ui {

void FieldEquations::offer(std::vector<OfferedValue> values) {
    offering_ = true;
    offered_ = std::move(values);
    typed_.clear();
}

std::vector<TypedEquation> FieldEquations::take() {
    offering_ = false;
    offered_.clear();
    return std::exchange(typed_, {});
}

// The pointer leads into offered_, so it holds only until the next offer or take.
const OfferedValue* FieldEquations::offered(const double* value) const {
    if (!offering_) return nullptr;
    const auto it = std::ranges::find(offered_, value, &OfferedValue::value);
    return it == offered_.end() ? nullptr : &*it;
}

void FieldEquations::typed(const double* value, std::optional<std::string> equation) {
    // A later report for the same value replaces the earlier one, so take returns at most one
    // entry per value.
    std::erase_if(typed_, [&](const TypedEquation& t) { return t.value == value; });
    typed_.push_back(TypedEquation{value, std::move(equation)});
}

}  // namespace cad::ui
