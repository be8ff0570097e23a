// A program that leaks memory of its own through GLib, as code that takes a chooser's file name
// (allocated by GLib, the caller's to free) and forgets its g_free would: the leak checker must
// report it, whatever the suppressions of GLib's own start-up allocations say. Run by
// tests/platform/leak_suppressions_test.cpp under the sanitizer build.
#include <glib.h>

#include <cstdio>
#include <thread>

namespace {

// Where the forgotten g_free would be; the report names this function.
__attribute__((noinline)) void korvex_forget_chosen_file_name() {
    gchar* name = g_strdup("/home/user/parts/bracket.cadpart");
    std::printf("chosen %s\n", name);
    std::fflush(stdout);  // the leak checker ends the process without flushing it
}

}  // namespace

int main() {
    // On a thread of its own, whose stack is gone by the exit check: no stale copy of the
    // pointer on a live stack keeps the string reachable.
    std::thread(korvex_forget_chosen_file_name).join();
    return 0;
}
