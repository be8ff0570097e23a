// STL reference meshes, text and binary, through the loader's steps after the file read.

#include "file_io/reference_mesh.h"
#include "mesh_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto mesh = cad::reference_mesh_from_bytes(std::string(cad::fuzz::as_text(data, size)), "stl", "fuzz.stl");
    if (!mesh) return -1;
    cad::fuzz::check_body_mesh(*mesh);
    return 0;
}
