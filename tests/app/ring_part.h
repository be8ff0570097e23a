#pragma once
// The half ring the program tests revolve: a 10 x 30 rectangle on the front plane, from x = 10
// to 20, revolved half a turn about the vertical line x = 40 ("Revolve1"), saved as `path`.
#include <filesystem>

namespace cad::test {

std::filesystem::path saved_half_ring(const std::filesystem::path& path);

// Its volume once revolved the whole turn, mm³.
double full_ring_volume();

}  // namespace cad::test
