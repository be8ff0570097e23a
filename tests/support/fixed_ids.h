#pragma once
// Identifiers made from fixed numbers, for tests whose texts must not change from run to run and
// whose ids must sort in a known order: only the first and the last byte are set. Any test
// thread may call it; it touches no identifier source.

#include <cstdint>

#include "cad_core/ids.h"

namespace cad::test {

// An id of any kind whose first byte is `first` and whose last byte is `last`, the rest zero.
template <class Id>
Id fixed_id(std::uint8_t first, std::uint8_t last = 0) {
    UuidBytes bytes{};
    bytes[0] = first;
    bytes[15] = last;
    return Id(bytes);
}

}  // namespace cad::test
