#pragma once
// STEP and STL file exchange shared by the kernel's import and export operations. The caller of
// the readers holds the process-wide OpenCASCADE lock; step_write takes the locks itself.

#include <TopoDS_Shape.hxx>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/occt/occt_kernel.h"

namespace cad {

// The path as messages show it: in double quotes, backslash and quote escaped, NUL, tab, CR and
// LF as \0 \t \r \n, any other control character as \u{hex}.
std::string quoted_path_text(const std::filesystem::path& path);

// The name of a reader or writer status: "IFSelect_RetDone", or "IFSelect_ReturnStatus(n)".
std::string step_status_name(int status);

// The angular deflection (radians) the STL export meshes with for a linear deflection.
double stl_angular_deflection(double linear);

// One STEP file into one shape: the single root or a compound of all roots.
KernelResult<TopoDS_Shape> step_read(const std::filesystem::path& path);

// STEP text held in memory into one shape, as step_read; `label` names the source in messages.
KernelResult<TopoDS_Shape> step_read_text(std::string_view text, const std::string& label);

// The stored shapes into one STEP file, written atomically (the old file stays whole until the
// new content is complete).
KernelStatus step_write(OcctKernel& kernel, const std::vector<ShapeHandle>& handles, const std::filesystem::path& path);

}  // namespace cad
