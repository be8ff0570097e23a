// The test mode's command files: any bytes give a request or an error, and a request's debug
// text and verb can be made.

#include "fuzz_support.h"
#include "ui/qa/native_qa_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const cad::ui::QaReadOutcome outcome = cad::ui::qa_read_command_file(cad::fuzz::as_text(data, size), 1);
    if (outcome.result) {
        (void)cad::ui::qa_request_debug_text(*outcome.result);
        KORVEX_FUZZ_CHECK(!cad::ui::qa_request_verb(*outcome.result).empty());
        (void)cad::ui::qa_request_waits_for_work(*outcome.result);
        return 0;
    }
    KORVEX_FUZZ_CHECK(!outcome.result.error().empty());
    return -1;
}
