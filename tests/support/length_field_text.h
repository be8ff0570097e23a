#pragma once
// What a page's length field shows for a value, for tests that check the field's text: the trimmed
// number in the display unit and the unit's suffix, as the field formats it.

#include <string>

#include "cad_core/units.h"
#include "ui/kit/page_text.h"
#include "ui/kit/unit_field.h"

namespace cad::test {

inline std::string unit_field_text(double value_mm, const ui::UnitFieldOptions& o) {
    return ui::format_display_length(value_mm, mm_per_unit(o.units), o.decimals) + std::string(unit_suffix(o.units));
}

inline std::string length_field_text(double length_mm, UnitSystem units) {
    return unit_field_text(length_mm, ui::UnitFieldOptions{units, 4});
}

}  // namespace cad::test
