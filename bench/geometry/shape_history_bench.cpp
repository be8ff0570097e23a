// A Boolean's history of a body of many holes as a rebuild makes, reads and chains it: built
// entry by entry in index order (as the kernel matches each operand face and edge), every entry
// looked up (as references and labels follow it), and two composed (as a Hole of several rounds
// chains its cuts). Beside each, the same work on a hash map of vectors, the form histories had
// before: the anchor of the flat form.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geometry/reference_resolve.h"

namespace cad {
namespace {

using HashHistory = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;

// Where the faces or edges of a body of `entries` went through a cut: most to one image, one in
// ten nowhere, one in fifty split in two.
std::vector<std::vector<std::uint32_t>> cut_images(std::uint32_t entries) {
    std::vector<std::vector<std::uint32_t>> images(entries);
    std::uint32_t next = 0;
    for (std::uint32_t k = 0; k < entries; ++k) {
        if (k % 10 == 3) continue;
        images[k].push_back(next++);
        if (k % 50 == 7) images[k].push_back(next++);
    }
    return images;
}

IndexListMap flat_history(const std::vector<std::vector<std::uint32_t>>& images) {
    IndexListMap map;
    map.reserve(images.size(), images.size());
    for (std::uint32_t k = 0; k < images.size(); ++k) map.emplace(k, images[k]);
    return map;
}

HashHistory hash_history(const std::vector<std::vector<std::uint32_t>>& images) {
    HashHistory map;
    for (std::uint32_t k = 0; k < images.size(); ++k) map[k] = images[k];
    return map;
}

HashHistory hash_compose(const HashHistory& first, const HashHistory& second) {
    HashHistory out;
    for (const auto& [key, list] : first) {
        std::vector<std::uint32_t> composed;
        std::unordered_set<std::uint32_t> seen;
        for (std::uint32_t v : list) {
            auto it = second.find(v);
            if (it == second.end()) continue;
            for (std::uint32_t w : it->second) {
                if (seen.insert(w).second) composed.push_back(w);
            }
        }
        out.emplace(key, std::move(composed));
    }
    return out;
}

void BM_shape_history_build(benchmark::State& state, bool flat) {
    const auto images = cut_images(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        if (flat) {
            benchmark::DoNotOptimize(flat_history(images));
        } else {
            benchmark::DoNotOptimize(hash_history(images));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_shape_history_find(benchmark::State& state, bool flat) {
    const auto entries = static_cast<std::uint32_t>(state.range(0));
    const auto images = cut_images(entries);
    ShapeHistory history;
    history.faces = flat_history(images);
    const HashHistory hashed = hash_history(images);
    std::size_t found = 0;
    for (auto _ : state) {
        for (std::uint32_t k = 0; k < entries; ++k) {
            if (flat) {
                found += history.faces.find(k)->second.size();
            } else {
                found += hashed.find(k)->second.size();
            }
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * entries);
}

void BM_shape_history_compose(benchmark::State& state, bool flat) {
    const auto entries = static_cast<std::uint32_t>(state.range(0));
    const auto first = cut_images(entries);
    const auto second = cut_images(entries + entries / 50);
    ShapeHistory a, b;
    a.faces = flat_history(first);
    b.faces = flat_history(second);
    const HashHistory ha = hash_history(first), hb = hash_history(second);
    for (auto _ : state) {
        if (flat) {
            benchmark::DoNotOptimize(compose_histories(a, b));
        } else {
            benchmark::DoNotOptimize(hash_compose(ha, hb));
        }
    }
    state.SetItemsProcessed(state.iterations() * entries);
}

void history_sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("entries")->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(BM_shape_history_build, flat, true)->Apply(history_sizes);
BENCHMARK_CAPTURE(BM_shape_history_build, hash_map, false)->Apply(history_sizes);
BENCHMARK_CAPTURE(BM_shape_history_find, flat, true)->Apply(history_sizes);
BENCHMARK_CAPTURE(BM_shape_history_find, hash_map, false)->Apply(history_sizes);
BENCHMARK_CAPTURE(BM_shape_history_compose, flat, true)->Apply(history_sizes);
BENCHMARK_CAPTURE(BM_shape_history_compose, hash_map, false)->Apply(history_sizes);

}  // namespace
}  // namespace cad
