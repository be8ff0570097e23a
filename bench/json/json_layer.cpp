// Throughput of the JSON layer on a large synthetic document (tens of MB of file text): the
// pretty file writer, the reader with its checks, and the fingerprint road (value twin and
// compact text). Each reports bytes of file text per second.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "json/io.h"

namespace bench {
namespace {

using namespace cad;

// The values start at 0 and run without gaps, so `e % 3` in `make_doc` can be cast straight to a
// kind. The description names them in this same order.
enum class Kind : std::uint8_t { Face, Edge, Vertex };
constexpr auto json_description(json::Tag<Kind>) {
    return json::enumeration<Kind>("TopoKind", "Face", "Edge", "Vertex");
}

struct Hint {
    Vec3 point{};
    std::optional<Vec3> direction;
    double measure = 0.0;
    std::uint32_t index_at_creation = 0;
};
constexpr auto json_description(json::Tag<Hint>) {
    return json::record<Hint>("TopoHint", json::required("point", &Hint::point, json::dvec3),
                              json::optional("direction", &Hint::direction, json::dvec3),
                              json::required("measure", &Hint::measure),
                              json::required("index_at_creation", &Hint::index_at_creation));
}

struct Ref {
    FeatureId owning_feature;
    Kind kind = Kind::Face;
    Hint hint;
};
constexpr auto json_description(json::Tag<Ref>) {
    return json::record<Ref>("GeometryRef", json::required("owning_feature", &Ref::owning_feature),
                             json::required("kind", &Ref::kind), json::required("hint", &Ref::hint));
}

struct Blind {
    double depth = 0.0;
};
// An empty type that must stay the first alternative of `End`: a default-constructed variant holds
// its first alternative, and `make_doc` relies on that for features whose end it never assigns.
struct Through {};
using End = std::variant<Through, Blind, Ref>;
constexpr auto json_description(json::Tag<End>) {
    using namespace json;
    // The cases follow the order of the alternatives in `End`. `ThroughAll` and `UpToFace` mention
    // no C++ type, so reordering one list without the other would pair a name with the wrong type.
    return variant_of<End>("ExtrudeEnd", unit("ThroughAll"), newtype("Blind", &Blind::depth), newtype("UpToFace"));
}

struct Feature {
    FeatureId id;
    std::string name;
    bool suppressed = false;
    std::vector<Ref> edges;
    End end;
    Vec3f color{};
    std::map<std::string, std::string> properties;
};
constexpr auto json_description(json::Tag<Feature>) {
    using namespace json;
    return record<Feature>("FeatureNode", required("id", &Feature::id), required("name", &Feature::name),
                           defaulted("suppressed", &Feature::suppressed), defaulted("edges", &Feature::edges),
                           required("end", &Feature::end), required("color", &Feature::color),
                           defaulted("properties", &Feature::properties).omit_when(is_empty));
}

struct Doc {
    std::vector<Feature> features;
    std::map<BodyId, bool> visibility;
};
constexpr auto json_description(json::Tag<Doc>) {
    return json::record<Doc>("Document", json::required("features", &Doc::features),
                             json::defaulted("visibility", &Doc::visibility));
}

// Builds the same document on every run, because all randomness comes from one fixed seed. Adding,
// removing or moving a draw changes every later identifier and coordinate.
Doc make_doc(int features) {
    Doc d;
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    // A xorshift step on the captured seed. The state must not be zero, since shifts and
    // exclusive-ors of zero would return zero forever.
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Two draws fill the 16 bytes, the first word in bytes 0 to 7 and the second in 8 to 15,
    // lowest byte first. Shifting instead of copying memory gives the same bytes on any host.
    auto id = [&] {
        UuidBytes b{};
        std::uint64_t a = next(), c = next();
        for (int i = 0; i < 8; ++i) {
            b[i] = static_cast<std::uint8_t>(a >> (8 * i));
            b[8 + i] = static_cast<std::uint8_t>(c >> (8 * i));
        }
        return b;
    };
    for (int i = 0; i < features; ++i) {
        Feature f;
        f.id = FeatureId(id());
        // The quotes inside the name have to be escaped in JSON, so strings do not consist of
        // plain characters alone.
        f.name = "Feature " + std::to_string(i) + " \"cut\"";
        for (int e = 0; e < 8; ++e) {
            Ref r;
            r.owning_feature = FeatureId(id());
            r.kind = static_cast<Kind>(e % 3);
            // Mixes number shapes: a fraction up to 99999 / 7, about 14285.57, with many digits, a
            // short exact multiple of 0.125, and a very small value. At `e` = 0 the second
            // coordinate is negative zero.
            r.hint.point = {static_cast<double>(next() % 100000) / 7.0, -0.125 * e, 1e-7 * i};
            // Odd edges get a direction and even ones leave it unset, so four of the eight
            // exercise each side of the optional field.
            if (e % 2) r.hint.direction = Vec3{0.0, 0.6, 0.8};
            r.hint.measure = 12.5 + e;
            r.hint.index_at_creation = static_cast<std::uint32_t>(e);
            f.edges.push_back(r);
        }
        // Cycles through the three ends: feature 3 is blind with depth 13, feature 4 copies its
        // first edge, feature 5 keeps the default. The edges must be filled before this, or
        // `front()` would have nothing to refer to.
        if (i % 3 == 0) f.end = Blind{10.0 + i};
        else if (i % 3 == 1) f.end = f.edges.front();
        f.color = {0.62f, 0.45f, 0.1f};
        if (i % 5 == 0) f.properties["material"] = "steel";
        d.features.push_back(std::move(f));
        d.visibility[BodyId(id())] = i % 2 == 0;
    }
    return d;
}

// Built on the first call and then shared read-only. Callers fetch it ahead of their timed loop,
// so building it does not count.
const Doc& doc() {
    static const Doc d = make_doc(12000);
    return d;
}

const std::string& text() {
    static const std::string t = json::to_pretty_text(doc()).value();
    return t;
}

void BM_write_pretty(benchmark::State& state) {
    const Doc& d = doc();
    for (auto _ : state) {
        auto t = json::to_pretty_text(d);
        benchmark::DoNotOptimize(t);
    }
    // Only the size of the shared text is needed here, and it is taken after the loop, so
    // producing that text is not timed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_write_pretty)->Name("BM_write_pretty/features:12000")->Unit(benchmark::kMillisecond);

void BM_read(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        // The parsed document is local to the loop body, so freeing it is part of the measured
        // time.
        auto d = json::parse_text<Doc>(t);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_read)->Name("BM_read/features:12000")->Unit(benchmark::kMillisecond);

void BM_fingerprint(benchmark::State& state) {
    const Doc& d = doc();
    for (auto _ : state) {
        auto v = json::to_value(d);
        std::string compact = json::to_compact_text(*v);
        benchmark::DoNotOptimize(compact);
    }
    // Counts the pretty text's bytes, not the shorter compact output, so the rate compares
    // directly with writing and reading.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_fingerprint)->Name("BM_fingerprint_value_and_compact/features:12000")->Unit(benchmark::kMillisecond);

void BM_skip(benchmark::State& state) {
    // The version probe: the whole document is checked and skipped, nothing is built.
    const std::string t = "{\"document\": " + text() + ", \"format_version\": 1}";
    for (auto _ : state) {
        // A new reader each time starts again at the beginning of the text. The one skip then
        // covers the outer object, including the short wrapper that `t.size()` also counts.
        json::JsonReader r(t);
        int c = r.peek_skip_ws();
        benchmark::DoNotOptimize(c);
        bool ok = r.skip_value();
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_skip)->Name("BM_skip/features:12000")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
