#pragma once
// Bodies told apart by one byte, and the choices of combining them named Body{n}: the choice
// rules only compare ids, so a test names its bodies by number.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "features/combine_split_choices.h"

namespace cad::test {

inline BodyId body_id(std::uint8_t n) {
    UuidBytes bytes{};
    bytes[0] = n;
    return BodyId(bytes);
}

inline std::vector<BodyChoice> bodies_of(std::initializer_list<std::uint8_t> ns) {
    std::vector<BodyChoice> out;
    for (std::uint8_t n : ns) out.push_back({body_id(n), "Body" + std::to_string(n)});
    return out;
}

}  // namespace cad::test
