// The recent-files list: the reader of its text, and the store a load makes, written and loaded
// again, is the same list.

#include "ui/state/recent_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = cad::fuzz::as_text(data, size);
    (void)cad::ui::read_recent_file_store(text);
    const auto path = cad::fuzz::scratch_file("recent-files.json", text);
    cad::ui::RecentFileStore store = cad::ui::load_recent_files(path);
    KORVEX_FUZZ_CHECK(store.paths.size() <= cad::ui::kRecentFileLimit);
    if (store.paths.empty()) return -1;
    store.path = cad::fuzz::scratch_folder() / "saved" / "recent-files.json";
    // A path the file cannot hold (not UTF-8) is refused on writing; anything else is written.
    if (!cad::ui::store_recent_files(store)) return 0;
    const cad::ui::RecentFileStore again = cad::ui::load_recent_files(store.path);
    KORVEX_FUZZ_CHECK(again.paths == store.paths);
    return 0;
}
