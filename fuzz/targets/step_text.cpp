// STEP text as the program reads it itself: the DATA section's instances, their parameters and
// the product chains the name and colour patch follows.

#include "geometry/step_text.h"
#include "fuzz_support.h"
#include "geometry/step_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = cad::fuzz::as_text(data, size);
    const auto section = cad::scan_step_data_section(std::string(text));
    if (!section) return -1;
    KORVEX_FUZZ_CHECK(section->data_start <= section->data_end && section->data_end <= text.size());
    for (const cad::StepEntity& e : section->entities) KORVEX_FUZZ_CHECK(e.start < e.end && e.end <= text.size());
    const auto chains = cad::find_product_chains(section->entities);
    const auto top = cad::top_level_product_chains(section->entities, chains);
    KORVEX_FUZZ_CHECK(top.size() <= chains.size());
    return 0;
}
