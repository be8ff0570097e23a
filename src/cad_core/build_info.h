#pragma once
// Constants compiled into the program; the same text wherever they appear.

#include <string_view>

namespace cad {

inline constexpr std::string_view kProgramVersion = "0.2.6";
inline constexpr std::string_view kBuildProfile = "release";
inline constexpr std::string_view kApplicationName = "cad";
inline constexpr std::string_view kWindowTitle = "Korvex CAD";

// Eight lower-case hexadecimal digits of the source revision the build was made from.
std::string_view source_revision();

}  // namespace cad
