#pragma once
// The wording of a section cut across one world axis, as the status line shows it while a view's
// section is set up. No state; any thread.

#include <cstdint>
#include <string>

namespace cad {

// Pinned: the canvas stores the index. Y is shown negated: its plane normal points along -Y.
enum class SectionAxis : std::uint8_t { Z = 0, X = 1, Y = 2 };

// "Cuts at Y = 12.5 mm, keeping the -Y side": the offset as shown (Y negated back), and the side
// kept, which is the negative one for Y and the positive one for X and Z, swapped when flipped.
std::string section_cut_description(double offset, SectionAxis axis, bool flipped);

}  // namespace cad
