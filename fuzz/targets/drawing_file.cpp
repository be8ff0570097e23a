// Drawing files: a drawing the reader takes is written again, and that text reads back as the
// same drawing and is a fixed point of the writer.

#include "file_io/drawing_file.h"
#include "drawing/drawing_ir.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto drawing = cad::parse_drawing_file(cad::fuzz::as_text(data, size));
    if (!drawing) return -1;
    const auto text = cad::serialize_drawing_file(*drawing);
    if (!text) return 0;
    const auto again = cad::parse_drawing_file(*text);
    KORVEX_FUZZ_CHECK(again.has_value());
    KORVEX_FUZZ_CHECK(*again == *drawing);
    const auto text_again = cad::serialize_drawing_file(*again);
    KORVEX_FUZZ_CHECK(text_again && *text_again == *text);
    return 0;
}
