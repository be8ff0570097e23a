#pragma once
// The faults found in the descriptions of all the given types, for the description tests.

#include <string>
#include <vector>

#include "support/description_check.h"

namespace cad::test {

template <class... T>
std::vector<std::string> description_problems_of() {
    std::vector<std::string> all;
    (
        [&] {
            for (auto& p : json::description_problems<T>()) all.push_back(p);
        }(),
        ...);
    return all;
}

}  // namespace cad::test
