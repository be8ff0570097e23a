// Part files: a text the reader takes is written again, and that text reads back as the same
// document and is a fixed point of the writer. The evaluator's reading of a derived body's source
// is the same reader: every text the file reader opens, it opens as the same document.

#include "file_io/part_file.h"
#include "cad_core/bounded_read.h"
#include "features/derived_source.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = cad::fuzz::as_text(data, size);
    const auto document = cad::part_document_from_text(input, "fuzz.cadpart");
    if (!document) return -1;
    // The evaluator is handed the file's text as the bounded reader gives it: without the mark.
    const auto derived = cad::source_part_document(cad::strip_utf8_bom(input), "fuzz.cadpart");
    KORVEX_FUZZ_CHECK(derived.has_value());
    KORVEX_FUZZ_CHECK(*derived == *document);
    const auto text = cad::serialize_part_file(*document);
    if (!text) return 0;  // refused on writing (nesting, a path that is not UTF-8), never a half file
    const auto again = cad::part_document_from_text(*text, "fuzz.cadpart");
    KORVEX_FUZZ_CHECK(again.has_value());
    KORVEX_FUZZ_CHECK(*again == *document);
    const auto text_again = cad::serialize_part_file(*again);
    KORVEX_FUZZ_CHECK(text_again && *text_again == *text);
    return 0;
}
