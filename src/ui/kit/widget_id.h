#pragma once
// The id of a widget in the accessibility table (accessibility.h), apart from the table so that
// the records of the interface's state that keep widget ids do not carry the table's definitions.

#include <cstdint>

namespace cad::ui {

// A widget's stable id: the toolkit's id of the item (hash of its label and id stack).
using WidgetId = std::uint32_t;

}  // namespace cad::ui
