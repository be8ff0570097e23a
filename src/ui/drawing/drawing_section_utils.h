#pragma once
// The wording of a section cut across one world axis for the status line, which the drawing canvas
// and the 3D view share. No state; user-interface thread.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "cad_core/vec.h"
#include "document/document.h"
#include "viewport/camera.h"

namespace cad::ui {

// Pinned: the canvas stores the index. Y is shown negated: its plane normal points along -Y.
enum class SectionAxis : std::uint8_t { Z = 0, X = 1, Y = 2 };

// "Cuts at Y = 12.5 mm, keeping the -Y side": the offset as shown (Y negated back), and the side
// kept, which is the negative one for Y and the positive one for X and Z, swapped when flipped.
std::string section_cut_description(double offset, SectionAxis axis, bool flipped);

}  // namespace cad::ui
