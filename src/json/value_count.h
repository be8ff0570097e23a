#pragma once
// A bound on how many values a JSON text holds, found without building anything, so that a reader
// of outside files can refuse a text whose value tree would cost far more than its bytes before
// the tree is made. Pure; any thread.

#include <cstdint>
#include <string_view>

namespace cad::json {

// At most how many values (arrays, objects and scalars; keys are not counted) the text holds when
// it is JSON: one more than its commas and opening brackets outside strings. Exact for a text
// without empty arrays or objects; a text that is not JSON gets a number too, and the reader then
// finds what is wrong with it.
std::uint64_t json_value_count_bound(std::string_view text);

}  // namespace cad::json
