// A library the DTLS probe loads at run time: a loaded library's thread-local variables live in
// a block the dynamic loader allocates on a thread's first use, not in the thread's static TLS.
#include <cstdlib>

namespace {

// 40 bytes, so that the block is allocated in the same size class as the probe's own
// 40-byte allocations, which place it.
struct Held {
    void* memory;
    char rest[32];
};
thread_local Held held;

}  // namespace

// Memory reachable from nowhere but this thread's block of the library: the leak checker must
// find it reachable. Returns where the block is.
extern "C" void* korvex_probe_hold(std::size_t bytes) {
    held.memory = std::malloc(bytes);
    return &held;
}
