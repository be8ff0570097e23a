// Reading a whole part document the way a derived body reads its source: the text of a part of
// N features (a sketch per extrude, fillets, patterns, offset planes) scanned once to skip it,
// as the version probe does, and once to build the Document; and the other direction, the
// document as a value tree printed as file text, as the fastener generator writes its parts.
// Bytes per second count the document text.

#include <benchmark/benchmark.h>

#include <string>

#include "../ui/bench_sample_part.h"
#include "document/document_json.h"
#include "json/io.h"
#include "json/reader.h"

namespace {

using namespace cad;

std::string document_text(int features) {
    return json::to_pretty_text(ui::sample_part(static_cast<std::uint32_t>(features))).value();
}

void BM_read_part_document(benchmark::State& state) {
    const std::string text = document_text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto d = json::parse_text<Document>(text);
        if (!d) state.SkipWithError(d.error().to_string().c_str());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_read_part_document)->ArgName("features")->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_skip_part_document(benchmark::State& state) {
    const std::string text = document_text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        json::JsonReader r(text);
        bool ok = r.skip_value() && json::expect_end(r);
        if (!ok) state.SkipWithError("the document text does not skip");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_skip_part_document)->ArgName("features")->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_write_part_value(benchmark::State& state) {
    const Document d = ui::sample_part(static_cast<std::uint32_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto value = json::to_value(d);
        auto text = json::to_pretty_text(*value);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_write_part_value)->ArgName("features")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
