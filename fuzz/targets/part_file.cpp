// Part files: a text the reader takes is written again, and that text reads back as the same
// document and is a fixed point of the writer.

#include "file_io/part_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = cad::part_document_from_text(cad::fuzz::as_text(data, size), "fuzz.cadpart");
    if (!document) return -1;
    const auto text = cad::serialize_part_file(*document);
    if (!text) return 0;  // refused on writing (nesting, a path that is not UTF-8), never a half file
    const auto again = cad::part_document_from_text(*text, "fuzz.cadpart");
    KORVEX_FUZZ_CHECK(again.has_value());
    KORVEX_FUZZ_CHECK(*again == *document);
    const auto text_again = cad::serialize_part_file(*again);
    KORVEX_FUZZ_CHECK(text_again && *text_again == *text);
    return 0;
}
