// The texts a rebuild leaves:
// - the rebuild line from a report: the summary with one decimal, nothing for a quiet or empty
//   rebuild, warnings after the summary, errors and equation errors joined, feature names looked
//   up now; while a sketch is edited, the errors of its features named and the rest counted;
// - its split into headline and detail, and the texts that give no split;
// - the 60-character cut, counting characters rather than bytes;
// - identifier tokens rewritten into names, invalid tokens left alone.
#include "document/rebuild_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "document/history.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

using cad::test::fixed_id;

// ---- the rebuild line

RebuildReport report(std::uint64_t executed, double ms, std::uint64_t skipped) {
    RebuildReport r;
    r.executed = executed;
    r.ms = ms;
    r.skipped = skipped;
    return r;
}

TEST(WorkerResultMessages, SummaryWarningsAndSilence) {
    Document part = new_part_document("Part1");
    const FeatureId flange = insert_feature_node(part, "Base-Flange1", ExtrudeBoss{});

    // The time has one fixed decimal: 41.23 is shown as 41.2, and 4.0 keeps its zero. The word
    // stays feature(s) here even for a count of 1.
    EXPECT_EQ(worker_result_messages(part, report(3, 41.23, 0), false), "Rebuilt 3 feature(s) in 41.2 ms (0 reused)");
    EXPECT_EQ(worker_result_messages(part, report(1, 4.0, 2), false), "Rebuilt 1 feature(s) in 4.0 ms (2 reused)");
    EXPECT_EQ(worker_result_messages(part, report(3, 41.2, 0), true), std::nullopt) << "quiet";
    EXPECT_EQ(worker_result_messages(part, report(0, 1.0, 5), false), std::nullopt) << "nothing rebuilt";

    RebuildReport warned = report(0, 2.0, 1);
    // The second warning carries an id that no feature of this part has, so its name becomes
    // (deleted feature) and the warning is still shown. One label covers both warnings, with a bar
    // between them.
    warned.sheet_metal_warnings = {{flange, "gauge table has no row for 2 mm"},
                                   {fixed_id<FeatureId>(0x99), "bend table is empty"}};
    EXPECT_EQ(worker_result_messages(part, warned, true),
              "Rebuilt 0 feature(s) in 2.0 ms (1 reused) \u2014 Warning: Base-Flange1: gauge table has no row for 2 mm "
              "| (deleted feature): bend table is empty")
        << "warnings are said even when quiet and nothing was rebuilt";
}

TEST(WorkerResultMessages, ErrorsComeBeforeEquationErrorsAndHideTheSummary) {
    Document part = new_part_document("Part1");
    const FeatureId boss = insert_feature_node(part, "Boss-Extrude1", ExtrudeBoss{});
    RebuildReport r = report(2, 3.0, 0);
    r.equation_errors = {"unknown name \"D9\""};
    // The message repeats the feature's id in a lead of the form "feature ... failed:". The line
    // drops that lead and puts the current name in its place, so only "profile is open" remains of
    // the message.
    r.errors = {{boss, "feature " + boss.debug() + " failed: profile is open"}};
    // The warning is there to be left out: with an error in the report, neither it nor the summary
    // of the 2 executed features is shown. The quiet flag does not hold the errors back.
    r.sheet_metal_warnings = {{boss, "ignored"}};
    EXPECT_EQ(worker_result_messages(part, r, true),
              "Rebuild errors \u2014 Boss-Extrude1: profile is open | Equation: unknown name \"D9\"");
}

// While a sketch is edited, the line names the errors of the features built on it and counts the
// rest of the part's; without such a feature the first error stands for them.
TEST(SketchEditRebuildErrors, TheSketchsFeaturesAreNamedAndTheRestCounted) {
    Document part = new_part_document("Part1");
    const SketchId edited = add_sketch(part, SketchNode{"Sketch1", sketch::new_sketch(), {}, true});
    const SketchId other = add_sketch(part, SketchNode{"Sketch2", sketch::new_sketch(), {}, true});
    // Only this feature is built on the edited sketch. The fillet has no sketch and the cut uses
    // the other one, so their errors are merely counted when this one's is present.
    const FeatureId boss = insert_feature_node(part, "Boss-Extrude1", ExtrudeBoss{.sketch = edited});
    const FeatureId fillet = insert_feature_node(part, "Fillet1", Fillet{});
    const FeatureId cut = insert_feature_node(part, "Cut-Extrude1", ExtrudeCut{.sketch = other});
    const FeatureError open_profile{boss, "sketch contains an open profile chain; profiles must be closed"};
    const FeatureError lost{fillet, "reference could not be resolved"};
    const FeatureError no_target{cut, "no target body"};
    struct Case {
        const char* what;
        std::vector<FeatureError> errors;
        std::vector<std::string> equation_errors;
        std::optional<std::string> line;
    };
    // The count is the feature errors plus the equation errors, less the one that is named. Three
    // feature errors give 3 - 1 = 2 more errors; one feature error and one equation error give 1 +
    // 1 - 1 = 1 more error, in the singular. An equation error alone gives no line at all.
    const Case cases[] = {
        {"no feature errors", {}, {"x"}, std::nullopt},
        {"only the sketch's feature",
         {open_profile},
         {},
         "Rebuild errors \u2014 Boss-Extrude1: sketch contains an open profile chain; profiles must be closed"},
        {"the sketch's feature and two after it",
         {open_profile, lost, no_target},
         {},
         "Rebuild errors \u2014 Boss-Extrude1: sketch contains an open profile chain; profiles must be closed \u2014 "
         "2 more errors after it, listed in Whats Wrong"},
        {"equation errors count as the rest",
         {open_profile},
         {"undefined variable 'h'"},
         "Rebuild errors \u2014 Boss-Extrude1: sketch contains an open profile chain; profiles must be closed \u2014 "
         "1 more error after it, listed in Whats Wrong"},
        {"none built on the sketch",
         {lost, no_target},
         {},
         "Rebuild errors \u2014 Fillet1: reference could not be resolved \u2014 1 more error after it, listed in "
         "Whats Wrong"},
    };
    for (const Case& c : cases) {
        RebuildReport r = report(3, 1.0, 0);
        r.errors = c.errors;
        r.equation_errors = c.equation_errors;
        EXPECT_EQ(sketch_edit_rebuild_errors(part, r, edited), c.line) << c.what;
    }
}

// ---- split and cut

TEST(SplitRebuildStatus, HeadlineAndDetail) {
    struct Case {
        std::string_view text;
        std::optional<RebuildStatusSplit> split;
    };
    // Text after the closing bracket, such as a warning, moves up into the headline, while the
    // time and the reused count go to the detail. Counts are read as numbers and written again, so
    // +7 comes out as 7 and 1 gets the singular. A count without digits, one too large for 64 bits
    // such as the twenty nines, or a missing closing bracket gives no split.
    const Case cases[] = {
        {"Rebuilt 1 feature(s) in 12.5 ms (0 reused)", RebuildStatusSplit{"Rebuilt 1 feature", "12.5 ms, 0 reused"}},
        {"Rebuilt 3 feature(s) in 4.0 ms (2 reused) \u2014 Warning: x",
         RebuildStatusSplit{"Rebuilt 3 features \u2014 Warning: x", "4.0 ms, 2 reused"}},
        {"Rebuilt +7 feature(s) in 1.0 ms (+0 reused)", RebuildStatusSplit{"Rebuilt 7 features", "1.0 ms, 0 reused"}},
        {"Rebuilt x feature(s) in 4.0 ms (2 reused)", std::nullopt},
        {"Rebuilt  feature(s) in 4.0 ms (2 reused)", std::nullopt},
        {"Rebuilt 3 feature(s) in 4.0 ms (2", std::nullopt},
        {"Rebuilt 3 feature(s) in 4.0 ms (two reused)", std::nullopt},
        {"Rebuilt 99999999999999999999 feature(s) in 4.0 ms (2 reused)", std::nullopt},
        {"Rebuild errors \u2014 Boss: failed", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(split_rebuild_status(c.text), c.split) << c.text;
}

TEST(ShortenStatusText, SixtyCharactersStayLongerOnesLoseTheMiddle) {
    // The second member is set only when something was cut, so it tells whether the displayed text
    // is the whole one. The empty text counts as whole.
    const std::string sixty(60, 'a');
    EXPECT_EQ(shorten_status_text(sixty), (ShortenedText{sixty, std::nullopt}));
    EXPECT_EQ(shorten_status_text(""), (ShortenedText{"", std::nullopt}));

    std::string sixty_one;
    for (int i = 1; i <= 61; ++i) sixty_one += static_cast<char>('0' + i % 10);
    const ShortenedText cut = shorten_status_text(sixty_one);
    // The first 30 characters and the last 29 stay: 30 + 1 for the ellipsis + 29 = 60. Two
    // characters go, at indices 30 and 31, because the ellipsis takes a place of its own.
    EXPECT_EQ(cut.display, sixty_one.substr(0, 30) + "\u2026" + sixty_one.substr(32));
    EXPECT_EQ(cut.full, sixty_one);

    // Characters, not bytes: sixty two-byte letters are not cut; sixty-one are, on whole letters.
    std::string umlauts;
    // Sixty of these letters are 120 bytes in UTF-8, so a limit counted in bytes would cut here.
    for (int i = 0; i < 60; ++i) umlauts += "\u00e4";
    EXPECT_FALSE(shorten_status_text(umlauts).full);
    umlauts += "z";
    const ShortenedText cut_umlauts = shorten_status_text(umlauts);
    std::string expected;
    for (int i = 0; i < 30; ++i) expected += "\u00e4";
    expected += "\u2026";
    // The z is the last of the 29 characters kept at the end, which leaves 28 letters before it.
    for (int i = 0; i < 28; ++i) expected += "\u00e4";
    expected += "z";
    EXPECT_EQ(cut_umlauts.display, expected);
}

// ---- identifier tokens

TEST(ReplaceIdTokens, TokensBecomeNamesAndInvalidOnesStay) {
    Document part = new_part_document("Part1");
    const FeatureId boss = insert_feature_node(part, "Boss-Extrude1", ExtrudeBoss{});
    // A token holds the first eight hex digits of an id, so this sketch is found as ab000000 in
    // the cases below.
    const SketchId sketch = fixed_id<SketchId>(0xab);
    part.sketches.emplace(sketch, SketchNode{.name = "Sketch1", .sketch = sketch::new_sketch()});
    const SketchId sketch_3d = fixed_id<SketchId>(0xcd);
    part.sketches_3d.emplace(sketch_3d, Sketch3dNode{.name = "3DSketch1"});
    const std::string b = boss.to_string().substr(0, 8);
    const FeatureId hole = insert_feature_node(part, "Hole2", ExtrudeCut{});
    // The feature is deleted, yet its name is still found for the token. An id the part never
    // held, such as ffffffff, becomes (deleted) instead.
    delete_feature(part, hole);
    const std::string h = hole.to_string().substr(0, 8);

    struct Case {
        std::string text;
        std::string rewritten;
    };
    // A lead of the form "feature ... failed:" goes as a whole and leaves just the reason; with
    // "broke" only the token is replaced. Seven digits, letters beyond f or a missing closing
    // bracket make a token invalid. Upper case digits are valid, but ids are matched in lower
    // case, so AB000000 does not find Sketch1.
    const Case cases[] = {
        {"feature FeatureId(" + b + ") failed: SketchId(ab000000)", "Sketch1"},
        {"feature FeatureId(" + b + ") broke", "feature Boss-Extrude1 broke"},
        {"needs FeatureId(" + b + ") and FeatureId(ffffffff)", "needs Boss-Extrude1 and (deleted)"},
        {"referenced feature FeatureId(" + h + ") does not exist", "referenced feature Hole2 does not exist"},
        {"on SketchId(cd000000), not SketchId(12345678)", "on 3DSketch1, not (deleted)"},
        {"ConstraintId(0badf00d) conflicts", "dimension conflicts"},
        {"FeatureId(" + b + " open", "FeatureId(" + b + " open"},
        {"FeatureId(1234567) short", "FeatureId(1234567) short"},
        {"SketchId(AB000000) upper case digits are valid but ids are written in lower case",
         "(deleted) upper case digits are valid but ids are written in lower case"},
        {"FeatureId(zzzzzzzz)", "FeatureId(zzzzzzzz)"},
        {"no tokens at all", "no tokens at all"},
    };
    for (const Case& c : cases) EXPECT_EQ(replace_id_tokens(part, c.text), c.rewritten) << c.text;
}

TEST(CountPhrase, TheSingularForOneOnly) {
    // Both word forms are passed in, so no plural is derived from the singular. Zero takes the
    // plural.
    EXPECT_EQ(count_phrase(1, "balloon", "balloons"), "1 balloon");
    EXPECT_EQ(count_phrase(0, "balloon", "balloons"), "0 balloons");
    EXPECT_EQ(count_phrase(12, "sheet", "sheets"), "12 sheets");
    EXPECT_EQ(feature_count_phrase(1), "1 feature");
}

}  // namespace
}  // namespace cad
