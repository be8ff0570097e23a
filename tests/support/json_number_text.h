#pragma once
// The file form of one number as a text of its own, which the tests compare the writers' numbers
// with; the writers append numbers to the text they are making.

#include <string>

#include "json/text.h"

namespace cad::json {

inline std::string f64_text(double value) {
    std::string s;
    append_f64(s, value);
    return s;
}

inline std::string f32_text(float value) {
    std::string s;
    append_f32(s, value);
    return s;
}

}  // namespace cad::json
