/*
 * Installs a counting source as the thread's UUID source and restores the previous one on
 * destruction, so nested instances must end in reverse order.
 */
#include "support/seeded_ids.h"

#include <memory>

namespace cad::test {

// Writes seed and n + 1 big-endian, so ids sort by n. Seed 1 and n 0 give
// 00000000-0000-4001-8000-000000000001.
UuidBytes SeededIds::nth(std::uint64_t seed, std::uint64_t n) {
    UuidBytes b{};
    std::uint64_t hi = seed, lo = n + 1;
    for (int i = 0; i < 8; ++i) {
        b[7 - i] = static_cast<std::uint8_t>(hi >> (8 * i));
        b[15 - i] = static_cast<std::uint8_t>(lo >> (8 * i));
    }
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    return b;
}

SeededIds::SeededIds(std::uint64_t seed) {
    // Shared, so copies of the source continue one count.
    auto counter = std::make_shared<std::uint64_t>(0);
    previous_ = set_thread_uuid_source([seed, counter] { return nth(seed, (*counter)++); });
}

SeededIds::~SeededIds() { set_thread_uuid_source(std::move(previous_)); }

}  // namespace cad::test
