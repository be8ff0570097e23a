// Binary glTF reference meshes.

#include "file_io/mesh_glb.h"
#include "mesh_checks.h"

// A refusal returns -1, which tells the fuzzer to keep the input out of its corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto mesh = cad::parse_glb(cad::fuzz::as_text(data, size), "fuzz.glb");
    if (!mesh) return -1;
    cad::fuzz::check_body_mesh(*mesh);
    return 0;
}
