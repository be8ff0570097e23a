// The colour lookup the viewport makes for every body it draws, every frame: one lookup per body
// over a part with that many bodies. The bodies are a mix of the rule's paths: stored appearances
// (as every body touched by a material edit has), user overrides, bodies with their own material
// and no stored appearance, and untouched bodies that fall back to an assigned custom material.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "document/materials.h"

namespace cad {
namespace {

// Body ids are the ids of the features that made them: random UUIDs, drawn here from a fixed seed
// so every run looks up the same ones.
BodyId nth_body(std::mt19937_64& random) {
    UuidBytes bytes{};
    for (std::size_t half = 0; half < 2; ++half) {
        const std::uint64_t bits = random();
        for (std::size_t i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return BodyId(bytes);
}

void BM_body_display_color(benchmark::State& state) {
    const auto count = static_cast<std::uint32_t>(state.range(0));
    Document doc = new_part_document("Part1");
    for (int i = 0; i < 20; ++i) {
        add_custom_material(doc, {"Custom material " + std::to_string(i), {0.1f, 0.2f, 0.3f}, 1.0 + i});
    }
    set_custom_material(doc, "Custom material 19");
    std::mt19937_64 random(20261227);
    std::vector<BodyId> bodies;
    bodies.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const BodyId body = nth_body(random);
        bodies.push_back(body);
        switch (i % 4) {
            case 0: doc.body_appearances[body] = Appearance{{0.5f, 0.5f, 0.5f}, 0.4f}; break;
            case 1: set_body_appearance(doc, body, Appearance{{0.9f, 0.1f, 0.1f}, 0.2f}); break;
            case 2: doc.body_materials[body] = material::Copper{}; break;
            default: break;  // nothing stored: the assigned custom material
        }
    }
    for (auto _ : state) {
        for (const BodyId& body : bodies) benchmark::DoNotOptimize(body_display_color(doc, body));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_body_display_color)->ArgName("bodies")->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
