// Whole-file reading with the byte limit and the UTF-8 check, as every document open does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cad_core/bounded_read.h"

namespace {

// The size is part of the name, so the two sizes keep separate files. A file already of the right
// size is reused and stays in place for later runs.
std::filesystem::path make_file(std::size_t bytes) {
    auto path = std::filesystem::temp_directory_path() / ("korvex-bench-read-" + std::to_string(bytes));
    if (!std::filesystem::exists(path) || std::filesystem::file_size(path) != bytes) {
        std::ofstream out(path, std::ios::binary);
        std::string line = "    \"point\": [12.5, -3.25, 0.0], \"name\": \"Sketch\\u00e9 \xc3\xa9\"\n";
        // The last line is cut short so the file is exactly `bytes` long: 1 MiB is 17772 lines of
        // 59 bytes plus 28 more. That cut falls in plain ASCII; a remainder of 56 would split the
        // two-byte é.
        for (std::size_t written = 0; written < bytes; written += line.size())
            out.write(line.data(), static_cast<std::streamsize>(std::min(line.size(), bytes - written)));
    }
    return path;
}

void BM_read_text_file_bounded(benchmark::State& state) {
    auto bytes = static_cast<std::size_t>(state.range(0));
    auto path = make_file(bytes);
    for (auto _ : state) {
        auto text = cad::read_text_file_bounded(path, cad::kDocumentReadLimit);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_read_text_file_bounded)->Name("BM_read_text_file_bounded/bytes")->Arg(1 << 20)->Arg(64 << 20);

}  // namespace
