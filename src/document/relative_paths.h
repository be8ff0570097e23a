#pragma once
// Turning a path that a document stores (an assembly's part paths, a drawing's source model)
// back into a usable path: joined onto the folder of the document that stores it, then cleaned
// lexically. Nothing touches the file system: no link is followed and nothing needs to exist.
// Pure functions; any thread.
//
// A stored path may come from another machine, so both "/" and "\" separate its components;
// the base folder is a path of this machine and only "/" separates its components. Results are
// written with "/".

#include <filesystem>
#include <string_view>

namespace cad {

// The stored text alone when it is absolute (it starts with a separator), else joined onto
// `base` (empty for a document that has no file yet), then normalised lexically.
std::filesystem::path resolve_relative_path(std::string_view stored, const std::filesystem::path& base);

// Drops "." and empty components and lets each ".." remove the name before it; a ".." at the
// root is dropped, one with no name before it on a relative path is kept. Unlike
// std::filesystem::path::lexically_normal, an empty result stays empty and no trailing
// separator is kept.
std::filesystem::path normalize_path_lexically(std::string_view path);

}  // namespace cad
