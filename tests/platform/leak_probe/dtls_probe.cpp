// Loads a library with a thread-local variable and has the dynamic loader allocate the main
// thread's block of it 16 bytes into a page, where the leak checker of GCC 12's runtime takes the
// two words before the block for the header that glibc 2.19-2.24 put there and reads a range from
// the allocator's own chunk header. The leak check at exit then scans that range. Run by
// tests/platform/leak_check_exit_test.cpp under the sanitizer build.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dtls_probe <library>\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "dtls_probe: %s\n", dlerror());
        return 2;
    }
    auto hold = reinterpret_cast<void* (*)(std::size_t)>(dlsym(library, "korvex_probe_hold"));
    if (!hold) return 2;

    // The sanitizer's allocator hands out a fresh size class's chunks one after another, 64
    // bytes apart: allocate until the next chunk starts a page, so that the block the first use
    // allocates lands on it, its first byte 16 bytes (the chunk's header) into the page.
    std::vector<void*> placed;
    placed.reserve(4096);
    for (int i = 0; i < 4096; ++i) {
        void* p = std::malloc(40);
        placed.push_back(p);
        if (reinterpret_cast<std::uintptr_t>(p) % 4096 == 4096 - 48) break;
    }
    const auto block = reinterpret_cast<std::uintptr_t>(hold(100));
    for (void* p : placed) std::free(p);
    std::printf("block at page offset %zu\n", static_cast<std::size_t>(block % 4096));
    std::fflush(stdout);  // the leak checker may end the process without flushing it
    return 0;
}
