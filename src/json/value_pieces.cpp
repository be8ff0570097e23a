/*
 * Turns plain numbers into array nodes of the value tree.
 */
#include "json/value_pieces.h"

namespace cad::json {

JsonValue value_u64_list(std::span<const std::uint64_t> values) {
    // Starting from an array makes an empty span give [] instead of null.
    JsonValue out = JsonValue::array();
    out.get_ref<JsonValue::array_t&>().reserve(values.size());
    for (std::uint64_t v : values) out.push_back(v);
    return out;
}

JsonValue value_color_array(float a, float b, float c) {
    return JsonValue::array({float_value(a), float_value(b), float_value(c)});
}

}  // namespace cad::json
