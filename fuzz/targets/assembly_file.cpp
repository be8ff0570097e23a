// Assembly files: an assembly the loader takes is written again, and that file loads as the same
// assembly and is a fixed point of the writer.

#include "file_io/assembly_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto assembly =
        cad::load_assembly_file(cad::fuzz::scratch_file("fuzz.cadasm", cad::fuzz::as_text(data, size)));
    if (!assembly) return -1;
    const auto text = cad::serialize_assembly_file(*assembly);
    if (!text) return 0;
    const auto again = cad::load_assembly_file(cad::fuzz::scratch_file("again.cadasm", *text));
    KORVEX_FUZZ_CHECK(again.has_value());
    KORVEX_FUZZ_CHECK(*again == *assembly);
    const auto text_again = cad::serialize_assembly_file(*again);
    KORVEX_FUZZ_CHECK(text_again && *text_again == *text);
    return 0;
}
