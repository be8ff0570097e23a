#pragma once
// What a page's length field shows for a value, for tests that check the field's text; the field
// itself formats through unit_field with the same options.

#include <string>

#include "cad_core/units.h"
#include "ui/kit/unit_field.h"

namespace cad::test {

inline std::string length_field_text(double length_mm, UnitSystem units) {
    return ui::unit_field_text(length_mm, ui::UnitFieldOptions{units, 4});
}

}  // namespace cad::test
