#pragma once
// The guard one tab shares with its autosave writer threads.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace cad {

// Shared with the autosave writer threads: a pass records the generation it serialised at,
// a save raises it, and a writer writes only while it still holds the recorded value.
// Writers also leave their failures here, under the mutex, for the tab to show.
struct AutosaveGuard {
    std::mutex mutex;
    std::atomic<std::uint64_t> generation{0};
    std::vector<std::string> write_failures;  // "Autosave failed: {}", oldest first
};

}  // namespace cad
