// Generic JSON values: a value read, written in the file form and read again is the same value,
// and its text is then a fixed point of the writer.

#include "fuzz_support.h"
#include "json/io.h"
#include "json/reader.h"
#include "json/value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = cad::json::parse_json_value_bytes(cad::fuzz::as_text(data, size));
    if (!value) return -1;
    const auto text = cad::json::to_pretty_text(*value);
    if (!text) return 0;  // nesting deeper than a reader takes is refused, not written
    const auto again = cad::json::parse_json_value(*text);
    KORVEX_FUZZ_CHECK(again.has_value());
    KORVEX_FUZZ_CHECK(*again == *value);
    const auto text_again = cad::json::to_pretty_text(*again);
    KORVEX_FUZZ_CHECK(text_again && *text_again == *text);
    return 0;
}
