// A small mutation driver for the fuzz targets: it runs every seed once, then mutates the seeds
// (bit flips, byte inserts and deletes, range copies, splices with another seed, interesting
// integers and number texts) until the time is up. Each target exports the common entry point
// LLVMFuzzerTestOneInput, so another engine can drive the same target; this one needs nothing but
// the compiler. A sanitizer report, a failed property (the target aborts) or an input that runs
// past the time limit writes the input to the crash folder before the process ends.
//   fuzz_<target> --seconds N --seeds <list file> --crashes <folder> [--timeout S] [--max-len B]
//   fuzz_<target> <file>...    runs the given inputs once each (to replay a crash)

#include <sanitizer/common_interface_defs.h>
// Present when a sanitizer's run time is linked; without one the driver's own signal handlers
// record the input.
#pragma weak __sanitizer_set_death_callback

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional in a target, as with other engines: called once before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The input being run, kept where the death callback can reach it without allocating.
Bytes g_current;
std::filesystem::path g_crashes;
std::atomic<std::int64_t> g_started_ns{0};  // 0 while no input runs

std::uint64_t fnv1a(const Bytes& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

void write_current(const char* kind) {
    if (g_crashes.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(g_crashes, ec);
    char name[64];
    std::snprintf(name, sizeof name, "%s-%016llx", kind, static_cast<unsigned long long>(fnv1a(g_current)));
    const std::filesystem::path path = g_crashes / name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!g_current.empty()) std::fwrite(g_current.data(), 1, g_current.size(), f);
        std::fclose(f);
        std::fprintf(stderr, "fuzz: input written to %s (%zu bytes)\n", path.c_str(), g_current.size());
    }
}

void on_death() { write_current("crash"); }

void on_signal(int number) {
    write_current("crash");
    std::signal(number, SIG_DFL);
    std::raise(number);
}

// True when the target took the input (0); a target answers -1 for an input its reader refused.
bool run_one(const Bytes& input) {
    g_current = input;
    g_started_ns.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    const int result = LLVMFuzzerTestOneInput(g_current.data(), g_current.size());
    g_started_ns.store(0, std::memory_order_relaxed);
    return result == 0;
}

std::optional<Bytes> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = std::move(s).str();
    return Bytes(text.begin(), text.end());
}

// ---- mutations ----------------------------------------------------------------------------------

class Mutator {
public:
    Mutator(const std::vector<Bytes>& seeds, std::size_t max_len, std::uint64_t seed)
        : seeds_(seeds), max_len_(max_len), rng_(seed) {}

    Bytes next(const Bytes& base) {
        Bytes out = base;
        const int steps = 1 + static_cast<int>(below(8));
        for (int i = 0; i < steps; ++i) mutate_once(out);
        if (out.size() > max_len_) out.resize(max_len_);
        return out;
    }

    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

private:
    void mutate_once(Bytes& b) {
        switch (below(11)) {
            case 0:  // flip one bit
                if (!b.empty()) b[below(b.size())] ^= static_cast<std::uint8_t>(1u << below(8));
                break;
            case 1:  // one random byte
                if (!b.empty()) b[below(b.size())] = static_cast<std::uint8_t>(below(256));
                break;
            case 2: {  // insert random bytes
                const std::size_t at = below(b.size() + 1);
                const std::size_t n = 1 + below(8);
                for (std::size_t i = 0; i < n; ++i) b.insert(b.begin() + at, static_cast<std::uint8_t>(below(256)));
                break;
            }
            case 3: {  // delete a range
                if (b.empty()) break;
                const std::size_t at = below(b.size());
                const std::size_t n = 1 + below(std::min<std::size_t>(b.size() - at, 64));
                b.erase(b.begin() + at, b.begin() + at + n);
                break;
            }
            case 4: {  // copy a range of the input elsewhere in it (repeats and nests structures)
                if (b.empty()) break;
                const std::size_t from = below(b.size());
                const std::size_t n = 1 + below(std::min<std::size_t>(b.size() - from, 256));
                const Bytes piece(b.begin() + from, b.begin() + from + n);
                b.insert(b.begin() + below(b.size() + 1), piece.begin(), piece.end());
                break;
            }
            case 5: {  // splice: this input's head with another seed's tail
                const Bytes& other = seeds_[below(seeds_.size())];
                const std::size_t cut = below(b.size() + 1);
                const std::size_t from = below(other.size() + 1);
                b.resize(cut);
                b.insert(b.end(), other.begin() + from, other.end());
                break;
            }
            case 6: {  // an interesting integer, 1, 2, 4 or 8 bytes, either byte order
                static constexpr std::uint64_t kValues[] = {
                    0,      1,       0x7f,       0x80,       0xff,       0x100,       0x7fff, 0x8000,
                    0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xffffffff, 0x100000000, ~0ull,  0x8000000000000000ull};
                if (b.empty()) break;
                const std::size_t width = std::size_t{1} << below(4);
                if (b.size() < width) break;
                const std::uint64_t v = kValues[below(std::size(kValues))];
                const std::size_t at = below(b.size() - width + 1);
                const bool big = below(2) == 0;
                for (std::size_t i = 0; i < width; ++i) {
                    const std::size_t shift = 8 * (big ? width - 1 - i : i);
                    b[at + i] = static_cast<std::uint8_t>(shift < 64 ? v >> shift : 0);
                }
                break;
            }
            case 7: {  // a number of the text replaced by an interesting number text
                static constexpr std::string_view kNumbers[] = {"0",
                                                                "-0",
                                                                "1",
                                                                "-1",
                                                                "0.5",
                                                                "1e308",
                                                                "-1e308",
                                                                "1e309",
                                                                "1e-320",
                                                                "NaN",
                                                                "nan",
                                                                "inf",
                                                                "-inf",
                                                                "2147483648",
                                                                "4294967296",
                                                                "9223372036854775807",
                                                                "18446744073709551616",
                                                                "-9223372036854775809",
                                                                "1e1000000",
                                                                "0x10",
                                                                "1.",
                                                                ".5",
                                                                "00"};
                replace_number(b, kNumbers[below(std::size(kNumbers))]);
                break;
            }
            case 8: {  // an interesting byte or text of the formats
                static constexpr std::string_view kTokens[] = {
                    "\"",  "\\",    "\\u0000", "\\ud800", "{",    "}", "[",    "]",    ",",
                    ":",   "null",  "true",    "\n",      "\r\n", " ", "\xc3", "\xff", "\x00",
                    "0\n", "EOF\n", "ENDSEC;", "#1=",     "(",    ")", "'",    "/"};
                const std::string_view t = kTokens[below(std::size(kTokens))];
                const std::size_t at = below(b.size() + 1);
                b.insert(b.begin() + at, t.begin(), t.end());
                break;
            }
            case 9:  // cut the input short
                if (!b.empty()) b.resize(below(b.size()));
                break;
            default: {  // swap two bytes
                if (b.size() < 2) break;
                std::swap(b[below(b.size())], b[below(b.size())]);
                break;
            }
        }
    }

    void replace_number(Bytes& b, std::string_view number) {
        if (b.empty()) return;
        // The first digit at or after a random place, and the run of number characters around it.
        std::size_t at = below(b.size());
        while (at < b.size() && !(b[at] >= '0' && b[at] <= '9')) ++at;
        if (at == b.size()) return;
        std::size_t start = at, end = at;
        const auto in_number = [](std::uint8_t c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        };
        while (start > 0 && in_number(b[start - 1])) --start;
        while (end < b.size() && in_number(b[end])) ++end;
        b.erase(b.begin() + start, b.begin() + end);
        b.insert(b.begin() + start, number.begin(), number.end());
    }

    const std::vector<Bytes>& seeds_;
    std::size_t max_len_;
    std::mt19937_64 rng_;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    double timeout = 60;
    // --runs and --seed make a run repeatable (the suite's): that many mutations from that seed,
    // within the seconds given.
    std::uint64_t runs = 0;
    std::optional<std::uint64_t> fixed_seed;
    std::size_t max_len = 4u << 20;
    std::filesystem::path seed_list;
    std::vector<std::filesystem::path> replay;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--seconds" && has_value) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--runs" && has_value) {
            runs = static_cast<std::uint64_t>(std::atoll(argv[++i]));
        } else if (a == "--seed" && has_value) {
            fixed_seed = static_cast<std::uint64_t>(std::atoll(argv[++i]));
        } else if (a == "--timeout" && has_value) {
            timeout = std::atof(argv[++i]);
        } else if (a == "--max-len" && has_value) {
            max_len = static_cast<std::size_t>(std::atoll(argv[++i]));
        } else if (a == "--seeds" && has_value) {
            seed_list = argv[++i];
        } else if (a == "--crashes" && has_value) {
            g_crashes = argv[++i];
        } else if (!a.starts_with("--")) {
            replay.emplace_back(a);
        } else {
            std::fprintf(stderr, "fuzz: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    const std::string target = std::filesystem::path(argv[0]).filename().string();
    const std::string name = target.starts_with("fuzz_") ? target.substr(5) : target;

    if (!replay.empty()) {
        for (const auto& path : replay) {
            const auto bytes = read_file(path);
            if (!bytes) {
                std::fprintf(stderr, "fuzz: cannot read %s\n", path.c_str());
                return 2;
            }
            run_one(*bytes);
            std::fprintf(stderr, "fuzz: %s ran %s\n", name.c_str(), path.c_str());
        }
        return 0;
    }

    std::vector<Bytes> seeds;
    if (!seed_list.empty()) {
        std::ifstream list(seed_list);
        for (std::string line; std::getline(list, line);) {
            if (line.empty()) continue;
            if (auto bytes = read_file(line)) {
                if (bytes->size() > max_len) bytes->resize(max_len);
                seeds.push_back(std::move(*bytes));
            } else {
                std::fprintf(stderr, "fuzz: cannot read seed %s\n", line.c_str());
                return 2;
            }
        }
    }
    if (seeds.empty()) seeds.push_back({});

    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(on_death);
    } else {
        for (int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(number, on_signal);
    }
    // An input that runs past the limit is written as a timeout and ends the run.
    std::thread([timeout] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::int64_t started = g_started_ns.load(std::memory_order_relaxed);
            if (started == 0) continue;
            const double ran =
                std::chrono::duration<double>(Clock::now().time_since_epoch() - Clock::duration(started)).count();
            if (ran > timeout) {
                std::fprintf(stderr, "fuzz: an input ran for more than %.0f s\n", timeout);
                write_current("timeout");
                std::_Exit(3);
            }
        }
    }).detach();

    // Without coverage, the next best sign that a mutation reached further than its seed is that
    // the reader took it: such inputs join the pool the mutations start from (a bounded one).
    std::vector<Bytes> pool = seeds;
    const std::size_t pool_limit = seeds.size() + 256;
    std::uint64_t executions = 0, taken = 0;
    for (const Bytes& s : seeds) {
        taken += run_one(s) ? 1 : 0;
        ++executions;
    }
    Mutator mutator(pool, max_len, fnv1a(seeds.front()) ^ fixed_seed.value_or(static_cast<std::uint64_t>(getpid())));
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Bytes last = seeds.front();
    for (std::uint64_t done = 0; Clock::now() < end && (runs == 0 || done < runs); ++done) {
        // Mostly a fresh mutation of a seed or a pool entry; sometimes the last input mutated
        // further, so that changes pile up beyond a few bytes from where they started.
        const std::size_t pick = mutator.below(4);
        const Bytes& base = pick == 0   ? last
                            : pick == 1 ? seeds[mutator.below(seeds.size())]
                                        : pool[mutator.below(pool.size())];
        last = mutator.next(base);
        const bool took = run_one(last);
        ++executions;
        if (!took) continue;
        ++taken;
        if (pool.size() < pool_limit) {
            pool.push_back(last);
        } else if (mutator.below(8) == 0) {
            pool[seeds.size() + mutator.below(pool.size() - seeds.size())] = last;
        }
    }
    std::fprintf(stderr, "fuzz: %s: %llu executions (%llu taken by the reader) in %g s from %zu seeds, no fault\n",
                 name.c_str(), static_cast<unsigned long long>(executions), static_cast<unsigned long long>(taken),
                 seconds, seeds.size());
    return 0;
}
