#pragma once
// The seeded walk of the twin tests (model_twins_test.cpp, assembly_twins_test.cpp): random steps
// taken as the program takes them, a comparison with the twins after each, and the knobs of a
// longer run. A walk is a class with
//   using Model = ...; using Step = ...;
//   bool open();                       the model open in its tab and settled
//   Step draw(std::mt19937_64&);       a random step
//   bool apply(const Step&);           false when the step changes nothing
//   bool settle();                     the tab's work done
//   bool some_feature_fails();         a step that leaves one is taken back while failures are off
//   std::string compare();             what tells the model from its twins, empty when nothing
//   std::string describe(const Step&) const;
//   static Step undo_step();
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "support/process.h"
#include "support/temp_dir.h"

namespace cad::test {

// ---- the knobs of a longer run -----------------------------------------------------------------

inline std::uint64_t twin_base_seed() {
    const char* text = std::getenv("KORVEX_TWIN_SEED");
    return text && *text ? std::strtoull(text, nullptr, 10) : 130;
}

inline std::size_t twin_steps_per_walk(std::size_t fallback) {
    const char* text = std::getenv("KORVEX_TWIN_STEPS");
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// When true (the suite's setting), a step that leaves a feature failing stays, and the walk goes on
// from the failed part: the features after it must build as a rebuild from scratch builds them.
// Set false, such a step is taken back at once with Undo (KORVEX_TWIN_THROUGH_FAILURES=1 still
// turns it on for a run), to look at the walks among parts that build whole.
inline constexpr bool kWalkThroughFailures = true;

inline bool twin_walk_through_failures() {
    const char* text = std::getenv("KORVEX_TWIN_THROUGH_FAILURES");
    return kWalkThroughFailures || (text && std::string_view(text) == "1");
}

inline bool twin_shorten_differences() {
    const char* text = std::getenv("KORVEX_TWIN_SHORTEN");
    return text && std::string_view(text) == "1";
}

// A walk runs in a child process of its own: the test program again, told to run this one test
// and to write down each step as it takes it. A crash (the kernel's, most likely) then ends the
// child and not the suite, and is reported as a difference after the steps taken up to it. The
// child knows itself by KORVEX_TWIN_STEP_LOG, the file it writes its steps to.
inline const char* twin_step_log() {
    const char* path = std::getenv("KORVEX_TWIN_STEP_LOG");
    return path && *path ? path : nullptr;
}

inline void log_twin_step(std::string_view line) {
    if (const char* path = twin_step_log()) {
        std::ofstream out(path, std::ios::app);
        out << line << '\n';
    }
}

// What the child's run said of its failures: the lines from its test's start to its verdict,
// without the program's log lines.
inline std::string child_failure_text(const std::string& out) {
    std::istringstream lines(out);
    std::string text, line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("[ RUN")) inside = true;
        else if (line.starts_with("[  FAILED") || line.starts_with("[       OK")) inside = false;
        else if (inside && !(line.size() > 27 && line[4] == '-' && line[10] == 'T')) text += line + "\n";
    }
    return text;
}

// Runs the current test again in a child process with the walk's knobs, and fails with what it
// reported, or with the signal that ended it and the steps it had taken.
inline void walk_apart(std::string_view model_name, std::size_t steps) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const TempDir dir;
    const std::filesystem::path log = dir.path() / "steps.txt";
    const ProcessResult child =
        run_process(std::filesystem::read_symlink("/proc/self/exe"),
                    {fmt::format("--gtest_filter={}.{}", test->test_suite_name(), test->name())},
                    {{"KORVEX_TWIN_STEP_LOG", log.string()}});
    if (child.signal != 0) {
        std::ifstream logged(log);
        std::stringstream taken;
        taken << logged.rdbuf();
        FAIL() << fmt::format(
            "the walk of the {} crashed ({}) after\n{}(the last step above is the one whose rebuild or comparison "
            "crashed)\nagain: KORVEX_TWIN_SEED={} KORVEX_TWIN_STEPS={} build/tests/ui_tests --gtest_filter='{}.{}'\n",
            model_name, ::strsignal(child.signal), taken.str(), twin_base_seed(), steps, test->test_suite_name(),
            test->name());
    }
    if (child.exit_code != 0) FAIL() << child_failure_text(child.out);
}

// ---- the walk ----------------------------------------------------------------------------------

// The share of a walk's draws that goes to the history: two Undo to one Redo, as a Redo has
// something to do only after an Undo.
template <class Step>
Step history_step(std::size_t roll) {
    Step step{};
    step.kind = roll % 3 == 2 ? Step::Kind::Redo : Step::Kind::Undo;
    return step;
}

template <class Walk>
struct WalkResult {
    std::vector<typename Walk::Step> steps;  // taken, up to the one after which a difference showed
    std::string difference;                  // empty when every step left the twins equal
};

// Replays the steps on the model opened afresh, comparing after each one that applied (after a
// step that leaves a feature failing only when walking through failures).
template <class Walk>
WalkResult<Walk> replay_walk(const typename Walk::Model& model, const std::filesystem::path& folder,
                             const std::vector<typename Walk::Step>& steps,
                             bool through_failures = twin_walk_through_failures()) {
    Walk walk(model, folder);
    WalkResult<Walk> out;
    if (!walk.open()) return {{}, "the model did not settle"};
    for (const auto& step : steps) {
        if (!walk.apply(step)) continue;
        out.steps.push_back(step);
        if (!walk.settle()) return {out.steps, "the edited model did not settle"};
        if (!through_failures && walk.some_feature_fails()) continue;
        out.difference = walk.compare();
        if (!out.difference.empty()) return out;
    }
    return out;
}

// Leaves runs of steps out, longer runs first and from the last step back, for as long as a
// difference still shows; a replay that shows it earlier keeps only the steps up to there.
template <class Walk>
std::vector<typename Walk::Step> shortened_walk(const typename Walk::Model& model, const std::filesystem::path& folder,
                                                std::vector<typename Walk::Step> steps) {
    for (bool again = true; again;) {
        again = false;
        for (const std::size_t run : {4, 2, 1}) {
            for (std::size_t end = steps.size(); end >= run; --end) {
                std::vector<typename Walk::Step> fewer = steps;
                fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(end - run),
                            fewer.begin() + static_cast<std::ptrdiff_t>(end));
                const WalkResult<Walk> tried = replay_walk<Walk>(model, folder, fewer);
                if (tried.difference.empty()) continue;
                steps = tried.steps;
                end = std::min(end, steps.size() + 1);
                again = true;
            }
        }
    }
    return steps;
}

template <class Walk>
std::string walk_steps_text(const Walk& walk, std::span<const typename Walk::Step> steps) {
    std::string out;
    for (std::size_t i = 0; i < steps.size(); ++i) out += fmt::format("  {}. {}\n", i + 1, walk.describe(steps[i]));
    return out;
}

// A difference the suite's walk of a model is known to find, on the suite's own seed and step
// count, while the engine fault behind it stands: the walk ends there and passes, saying so. A
// walk that no longer finds it, or finds another first, fails, so the list only ever shrinks as
// the faults are mended and no new difference hides behind an old one.
struct KnownDifference {
    std::string_view walk;      // the test suite's name: "Plate1"
    std::string_view contains;  // a piece of the difference's text that tells it
    std::string_view why;       // the fault, as the notes of the work on it name it
};

// Whether the walks run as the suite runs them: its base seed, its steps, no environment knob.
inline bool twin_suite_run() {
    const char* seed = std::getenv("KORVEX_TWIN_SEED");
    const char* steps = std::getenv("KORVEX_TWIN_STEPS");
    return !(seed && *seed) && !(steps && *steps);
}

// The known difference of the walk named `walk`, for a run at the suite's seed and steps only.
inline std::optional<KnownDifference> known_difference_of(std::span<const KnownDifference> known, std::string_view walk,
                                                          bool suite_run) {
    if (!suite_run) return std::nullopt;
    for (const KnownDifference& k : known)
        if (k.walk == walk) return k;
    return std::nullopt;
}

// One walk of the model from its seed; the test fails with the steps, what differed and the
// command that runs the walk again, unless what differed is the walk's known difference.
template <class Walk>
void walk_model(const typename Walk::Model& model, std::string_view model_name, std::uint64_t walk_number,
                std::size_t default_steps, std::optional<KnownDifference> known = std::nullopt) {
    if (!twin_step_log()) {
        walk_apart(model_name, twin_steps_per_walk(default_steps));
        return;
    }
    const TempDir dir;
    const std::uint64_t seed = twin_base_seed() * 1000 + walk_number;
    std::mt19937_64 rng(seed);
    Walk walk(model, dir.path());
    ASSERT_TRUE(walk.open()) << model_name << " did not settle";
    if (const std::string first = walk.compare(); !first.empty()) {
        if (known && first.find(known->contains) != std::string::npos) {
            std::cout << fmt::format("[ KNOWN    ] the {} shows its known difference before any edit: {}\n", model_name,
                                     known->why);
            return;
        }
        FAIL() << model_name << " differs from its twins before any edit:\n" << first;
    }
    std::vector<typename Walk::Step> taken;
    const std::size_t count = twin_steps_per_walk(default_steps);
    for (std::size_t tries = 0; taken.size() < count && tries < 20 * count; ++tries) {
        const auto step = walk.draw(rng);
        if (!walk.apply(step)) continue;
        taken.push_back(step);
        log_twin_step(fmt::format("  {}. {}", taken.size(), walk.describe(step)));
        ASSERT_TRUE(walk.settle()) << "the edited " << model_name << " did not settle after\n"
                                   << walk_steps_text(walk, std::span(taken));
        if (!twin_walk_through_failures() && walk.some_feature_fails()) {
            ASSERT_TRUE(walk.apply(Walk::undo_step()));
            taken.push_back(Walk::undo_step());
            ASSERT_TRUE(walk.settle());
        }
        const std::string difference = walk.compare();
        if (difference.empty()) continue;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (known && difference.find(known->contains) != std::string::npos) {
            std::cout << fmt::format("[ KNOWN    ] the {} shows its known difference (seed {}, step {}): {}\n",
                                     model_name, seed, taken.size(), known->why);
            return;
        }
        std::string report = fmt::format(
            "the {} differs from its twins (seed {}, step {}) after\n{}{}again: KORVEX_TWIN_SEED={} "
            "KORVEX_TWIN_STEPS={} KORVEX_TWIN_SHORTEN=1 build/tests/ui_tests --gtest_filter='{}.{}'\n",
            model_name, seed, taken.size(), walk_steps_text(walk, std::span(taken)), difference, twin_base_seed(),
            count, test->test_suite_name(), test->name());
        if (twin_shorten_differences()) {
            const auto fewest = shortened_walk<Walk>(model, dir / "shorten", taken);
            const WalkResult<Walk> again = replay_walk<Walk>(model, dir / "shorten", fewest);
            report += fmt::format("shortest:\n{}{}", walk_steps_text(walk, std::span(again.steps)), again.difference);
        }
        FAIL() << report;
    }
    EXPECT_GE(taken.size(), count) << "the walk of the " << model_name << " found too few steps to take";
    EXPECT_FALSE(known) << "the walk of the " << model_name << " no longer shows its known difference ("
                        << (known ? known->why : "") << "): take it off the list";
}

}  // namespace cad::test
