#pragma once
// Deterministic identifiers for tests: while a SeededIds is alive, new_id on this thread yields
// version-4 UUIDs counting up from a seed, so results that follow identifier order repeat.

#include <cstdint>

#include "cad_core/ids.h"

namespace cad::test {

class SeededIds {
public:
    explicit SeededIds(std::uint64_t seed = 1);
    ~SeededIds();
    SeededIds(const SeededIds&) = delete;
    SeededIds& operator=(const SeededIds&) = delete;

    // The identifier the n-th call (from 0) yields, to name expected ids in tests.
    static UuidBytes nth(std::uint64_t seed, std::uint64_t n);

private:
    UuidSource previous_;
};

}  // namespace cad::test
