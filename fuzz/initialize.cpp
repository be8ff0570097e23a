// The engines' optional start-up hook, shared by every target: the readers log each refusal, and
// a log line per input would cost more than the read itself.

#include "cad_core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cad::init_logging("off");
    return 0;
}
