// The command palette's search: fuzzy scores (word starts, skipped characters, Unicode case),
// the rank classes and the ranking context, the two result orders (blank query and typed query)
// over small entry tables and over the real registry, the recent-commands list, and the palette
// window's decisions (highlight placement, arrows, Enter on available and unavailable rows).
#include "ui/commands/command_palette.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "support/registry_search.h"
#include "support/temp_dir.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/command_registry.h"

namespace cad::ui {
namespace {

using K = CommandKind;

TEST(FuzzyMatch, ScoresWordStartsSkipsAndCase) {
    struct Case {
        std::string_view query, text;
        std::optional<std::uint32_t> score;
    };
    const Case cases[] = {
        {"sk", "Sketch", 2},     // S at the start costs 0, k inside the word 2
        {"sk", "3D Sketch", 6},  // three skipped, S after a space 1, k 2
        {"", "anything", 0},
        {"", "", 0},
        {"EXTRUDE", "Extrude", 12},  // case-insensitive: 0 + six letters inside the word
        {"ab", "a", std::nullopt},   // longer than the text
        {"ba", "ab", std::nullopt},  // out of order
        {"x", "-x", 2},              // skipped punctuation 1, after punctuation 1
        {"x", "(x", 2},
        {"b", "\u00e9b", 3},                  // after a non-ASCII letter: inside a word
        {"\u00fc", "\u00dcber", 0},           // Unicode upper case folds
        {"\u0130", "i\u0307", std::nullopt},  // a two-character lower case never equals one character
        {"\u0130", "\u0130", 0},
        {"lp", "Linear Pattern", 7},  // every skipped letter costs, the P at a word start 1
    };
    for (const Case& c : cases) EXPECT_EQ(fuzzy_match_query(c.query, c.text), c.score) << c.query << " in " << c.text;
}

PaletteEntry entry(std::string title, AppCommand command, bool available = true,
                   std::optional<CommandTab> tab = std::nullopt, std::string keywords = "") {
    return PaletteEntry{.title = std::move(title),
                        .keywords = std::move(keywords),
                        .command = command,
                        .available = available,
                        .tab = tab};
}

std::vector<std::string> titles(const std::vector<PaletteEntry>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.title);
    return out;
}

TEST(PaletteRank, ClassesFollowAvailabilityRecentAndTabs) {
    const PaletteContext context{.preferred_tabs = {CommandTab::Sketch, CommandTab::Features},
                                 .recent_commands = {K::Undo, K::Redo}};
    struct Case {
        PaletteEntry e;
        std::uint8_t rank;
    };
    const Case cases[] = {
        {entry("Undo", K::Undo, false), 3},  // unavailable wins over recent
        {entry("Redo", K::Redo, true, CommandTab::Evaluate), 0},
        {entry("Open", K::Open), 2},
        {entry("Extrude", K::BeginExtrude, true, CommandTab::Features), 1},
        {entry("Mate", K::BeginMate, true, CommandTab::Assembly), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(palette_rank_class(c.e, context), c.rank) << c.e.title;
}

TEST(PaletteOrder, BlankQueryGroupsRecentTabRestAndUnavailable) {
    const PaletteContext context{.preferred_tabs = {CommandTab::Features}, .recent_commands = {K::Redo, K::Undo}};
    const std::vector<PaletteEntry> entries{
        entry("Alpha", K::Open, false),  // sorts first by title, still last
        entry("Bottom", command::standard_view(StandardView::Bottom)),
        entry("Back", command::standard_view(StandardView::Back)),
        entry("Extrude", K::BeginExtrude, true, CommandTab::Features),
        entry("Zoom", K::ZoomToFit),
        entry("Undo", K::Undo),
        entry("Redo", K::Redo),
        entry("Mate", K::BeginMate, true, CommandTab::Assembly),
    };
    const std::vector<std::string> expected{"Redo", "Undo", "Extrude", "Mate", "Zoom", "Back", "Bottom", "Alpha"};
    EXPECT_EQ(titles(palette_search("", entries, context)), expected);
    // White space alone is blank too; the spaces are still matched as typed, and every entry's
    // search text holds the space between title and keywords.
    EXPECT_EQ(titles(palette_search(" ", entries, context)), expected);
    const auto ranked = palette_search("", entries, context);
    EXPECT_EQ(ranked.front().rank, 0);
    EXPECT_EQ(ranked.back().rank, 3);
}

TEST(PaletteOrder, UnavailableRecentCommandsKeepTheirRecentOrder) {
    // The unavailable class sorts by the recent list too, before the title: the most recent
    // first, the commands outside the list after them.
    const PaletteContext context{.preferred_tabs = {CommandTab::Features},
                                 .recent_commands = {K::Save, K::Undo, K::Redo}};
    const std::vector<PaletteEntry> entries{
        entry("Alpha", K::Open, false), entry("Redo", K::Redo, false), entry("Undo", K::Undo, false),
        entry("Save", K::Save, false),  entry("Zoom", K::ZoomToFit),
    };
    EXPECT_EQ(titles(palette_search("", entries, context)),
              (std::vector<std::string>{"Zoom", "Save", "Undo", "Redo", "Alpha"}));
    // With a query the same holds among equal scores.
    EXPECT_EQ(
        titles(palette_search(
            "o", std::vector{entry("Oa", K::Open, false), entry("Ob", K::Redo, false), entry("Oc", K::Save, false)},
            context)),
        (std::vector<std::string>{"Oc", "Ob", "Oa"}));
}

// An entry is searched as its title, one space, then its keywords: a query may run from the title
// into the keywords, and an entry without keywords still ends in that space.
TEST(PaletteSearch, TheTitleAndTheKeywordsAreOneText) {
    const std::vector<PaletteEntry> entries{entry("Open", K::Open, true, std::nullopt, "file load"),
                                            entry("Save", K::Save)};
    EXPECT_EQ(titles(palette_search("open file", entries, {})), (std::vector<std::string>{"Open"}));
    EXPECT_EQ(titles(palette_search("load", entries, {})), (std::vector<std::string>{"Open"}));
    EXPECT_EQ(titles(palette_search("save ", entries, {})), (std::vector<std::string>{"Save"}));
}

TEST(PaletteOrder, TypedQueryOrdersByScoreThenExactTitleThenRecentThenTitle) {
    struct Case {
        std::string_view query;
        std::vector<PaletteEntry> entries;
        std::vector<AppCommand> recent;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Same cost: the view command is not moved back with a query.
        {"ba",
         {entry("Bake", K::Open), entry("Back", command::standard_view(StandardView::Back))},
         {},
         {"Back", "Bake"}},
        // Same cost: the exact title (trimmed, ASCII case ignored) first.
        {"hole ",
         {entry("Hol e", K::BeginHoleWizard, true, std::nullopt, "z"), entry("Hole", K::Open, true, std::nullopt, "z")},
         {},
         {"Hole", "Hol e"}},
        {"HOLE", {entry("Holes", K::BeginHoleWizard), entry("Hole", K::Open)}, {}, {"Hole", "Holes"}},
        // Unavailable after every available entry, whatever its score.
        {"s", {entry("Save", K::Save, false), entry("Close Sketch", K::ExitSketch)}, {}, {"Close Sketch", "Save"}},
        // Same cost and no exact title: a recent command first, in recent order.
        {"o",
         {entry("Ox", K::Open), entry("Oy", K::Save), entry("Oz", K::Undo)},
         {K::Undo, K::Save},
         {"Oz", "Oy", "Ox"}},
        // Equal in every key: list order stays.
        {"x", {entry("X", K::Open), entry("X", K::Save)}, {}, {"X", "X"}},
        // Entries the query does not reach are dropped.
        {"zq", {entry("Zoom", K::ZoomToFit), entry("Zq", K::Open)}, {}, {"Zq"}},
    };
    for (const Case& c : cases) {
        const PaletteContext context{.preferred_tabs = {CommandTab::Features}, .recent_commands = c.recent};
        EXPECT_EQ(titles(palette_search(c.query, c.entries, context)), c.expected) << c.query;
    }
    // The stable order keeps the list's commands apart.
    const auto same = palette_search("x", std::vector{entry("X", K::Open), entry("X", K::Save)}, {});
    EXPECT_EQ(same[0].command, AppCommand(K::Open));
}

class PaletteOnState : public cad::test::TempDirTest {
protected:
    void SetUp() override { state = test::test_app_state(dir); }
    AppState state;
};

TEST_F(PaletteOnState, SketchRanksAbove3DSketchAndWireFindsWireframe) {
    const auto rows = command_palette_rows("sk", state);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].title, "Sketch");
    const auto sketch3d = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.title == "3D Sketch"; });
    ASSERT_NE(sketch3d, rows.end());
    EXPECT_EQ(rows[0].command, AppCommand(K::NewSketchXY));

    const auto wire = command_palette_rows("wire", state);
    ASSERT_FALSE(wire.empty());
    EXPECT_EQ(wire[0].command, command::display_mode(DisplayMode::Wireframe));

    // The harness's search over registry rows scores the same way.
    const auto scored = search_palette_entries("sk", command_registry());
    ASSERT_GE(scored.size(), 2u);
    EXPECT_EQ(scored[0].row->title, "Sketch");
    EXPECT_EQ(scored[0].score, 2u);
    for (std::size_t i = 1; i < scored.size(); ++i) {
        EXPECT_TRUE(scored[i - 1].score < scored[i].score ||
                    (scored[i - 1].score == scored[i].score && scored[i - 1].row->title <= scored[i].row->title));
    }
}

TEST_F(PaletteOnState, BlankQueryPutsRecentCommandsFirstAndViewsAfterTheirGroup) {
    command_palette(state).recent_commands = {CommandKind::ZoomToFit, command::standard_view(StandardView::Top)};
    const auto rows = command_palette_rows("", state);
    ASSERT_GE(rows.size(), kCommandRowCount);
    EXPECT_EQ(rows[0].command, AppCommand(K::ZoomToFit));
    EXPECT_EQ(rows[1].command, command::standard_view(StandardView::Top));
    // Within the no-tab group the views close it, "Back" before "Bottom".
    std::vector<std::string> group2;
    for (const auto& r : rows)
        if (r.rank == 2) group2.push_back(r.title);
    const auto back = std::find(group2.begin(), group2.end(), "Back");
    const auto bottom = std::find(group2.begin(), group2.end(), "Bottom");
    const auto open = std::find(group2.begin(), group2.end(), "Open");
    ASSERT_TRUE(back != group2.end() && bottom != group2.end() && open != group2.end());
    EXPECT_LT(open, back);
    EXPECT_LT(back, bottom);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].rank, rows[i].rank);
}

TEST_F(PaletteOnState, RankingContextPrefersTheCurrentTabThenTheModesHomeTab) {
    struct Case {
        EditorMode mode;
        bool sheet_metal;
        CommandTab active;
        std::vector<CommandTab> expected;
    };
    using T = CommandTab;
    const Case cases[] = {
        {EditorMode::Part, false, T::Features, {T::Features}},
        {EditorMode::Part, false, T::Sketch, {T::Sketch, T::Features}},
        {EditorMode::Part, true, T::SheetMetal, {T::SheetMetal}},
        {EditorMode::Part, true, T::Features, {T::Features, T::SheetMetal}},
        {EditorMode::Sketch3d, false, T::Sketch, {T::Sketch}},
        {EditorMode::Sketch, false, T::Evaluate, {T::Evaluate, T::Sketch}},
        {EditorMode::Drawing, false, T::Annotate, {T::Annotate, T::Drawing}},
        {EditorMode::Assembly, false, T::Features, {T::Features, T::Assembly}},
    };
    for (const Case& c : cases) {
        state.active_session().editor_mode = c.mode;
        state.active_session().part.sheet_params =
            c.sheet_metal ? std::optional(SheetParams{.thickness_mm = 1}) : std::nullopt;
        state.command_manager_tab = c.active;
        EXPECT_EQ(palette_ranking_context(state).preferred_tabs, c.expected) << static_cast<int>(c.mode);
    }
    EXPECT_TRUE(palette_ranking_context(state).recent_commands.empty());
    command_palette(state).recent_commands = {K::Undo, K::Redo, K::Save, K::Open, K::Rebuild};
    EXPECT_EQ(palette_ranking_context(state).recent_commands, command_palette(state).recent_commands);
}

TEST(RecentCommands, MostRecentFirstNoRepeatsFiveKeptListCommandsSkipped) {
    std::vector<AppCommand> recent;
    remember_picked_command(recent, K::Undo);
    remember_picked_command(recent, K::Redo);
    remember_picked_command(recent, K::Undo);
    EXPECT_EQ(recent, (std::vector<AppCommand>{K::Undo, K::Redo}));
    remember_picked_command(recent, command::open_recent(0));
    remember_picked_command(recent, command::new_from_template(1));
    remember_picked_command(recent, command::switch_configuration(0));
    EXPECT_EQ(recent.size(), 2u) << "list commands do not enter the recent commands";
    for (AppCommand c : {AppCommand(K::Save), AppCommand(K::Open), AppCommand(K::Rebuild),
                         command::standard_view(StandardView::Top), command::standard_view(StandardView::Front)})
        remember_picked_command(recent, c);
    EXPECT_EQ(recent,
              (std::vector<AppCommand>{command::standard_view(StandardView::Front),
                                       command::standard_view(StandardView::Top), K::Rebuild, K::Open, K::Save}));
}

TEST(PaletteHighlight, PlacementAndArrowsSkipUnavailableRowsAndWrap) {
    // available: no, yes, no, yes
    const std::vector<PaletteEntry> rows{entry("a", K::Open, false), entry("b", K::Save), entry("c", K::Undo, false),
                                         entry("d", K::Redo)};
    struct Case {
        bool changed;
        std::size_t from, expected;
    };
    const Case placed[] = {
        {true, 3, 1},   // a new query: the first available row
        {false, 9, 3},  // clamped to the last row
        {false, 2, 3},  // off an unavailable row, forward
        {false, 0, 1}, {false, 3, 3},
    };
    for (const Case& c : placed) EXPECT_EQ(placed_highlight(c.changed, rows, c.from), c.expected) << c.from;
    EXPECT_EQ(placed_highlight(true, {}, 4), 0u);
    EXPECT_EQ(stepped_highlight(rows, 3, true), 1u) << "Down from the last available row wraps";
    EXPECT_EQ(stepped_highlight(rows, 1, false), 3u) << "Up from the first available row wraps";
    EXPECT_EQ(stepped_highlight(rows, 1, true), 3u);

    const std::vector<PaletteEntry> one{entry("a", K::Open, false), entry("b", K::Save)};
    EXPECT_EQ(stepped_highlight(one, 1, true), 1u) << "a single available row keeps the highlight";
    EXPECT_EQ(stepped_highlight(one, 1, false), 1u);
    const std::vector<PaletteEntry> none{entry("a", K::Open, false), entry("b", K::Save, false)};
    EXPECT_EQ(placed_highlight(true, none, 1), 0u);
    EXPECT_EQ(placed_highlight(false, none, 1), 1u) << "no available row: it stays";
}

TEST_F(PaletteOnState, EnterPicksAnAvailableRowAndExplainsAnUnavailableOne) {
    const std::vector<PaletteEntry> rows{entry("Save", K::Save), entry("Undo", K::Undo, false)};
    const PaletteOutcome pick = palette_enter(state, rows, 0);
    EXPECT_EQ(pick.picked, AppCommand(K::Save));
    EXPECT_TRUE(pick.close);
    EXPECT_FALSE(pick.message);

    const PaletteOutcome refused = palette_enter(state, rows, 1);
    EXPECT_FALSE(refused.picked);
    EXPECT_FALSE(refused.close);
    EXPECT_EQ(refused.message, "Undo is unavailable: " + std::string(command_unavailable_reason(state, K::Undo)));

    const PaletteOutcome nothing = palette_enter(state, {}, 0);
    EXPECT_FALSE(nothing.picked || nothing.close || nothing.message);
}

TEST_F(PaletteOnState, PickedCommandsAreRememberedAndRun) {
    open_command_palette(state, 7u);
    EXPECT_TRUE(state.command_palette_open);
    EXPECT_EQ(close_command_palette(state), std::optional<std::uint32_t>(7u));
    EXPECT_FALSE(state.command_palette_open);
    EXPECT_FALSE(close_command_palette(state)) << "the focus goes back once";

    run_picked_command(state, command::display_mode(DisplayMode::Wireframe));
    EXPECT_EQ(state.active_session().display_mode, DisplayMode::Wireframe);
    EXPECT_EQ(command_palette(state).recent_commands.front(), command::display_mode(DisplayMode::Wireframe));
    // The OpenCommandPalette command opens it like Ctrl+K.
    run_picked_command(state, K::OpenCommandPalette);
    EXPECT_TRUE(state.command_palette_open);
    EXPECT_EQ(command_palette(state).kind, PaletteKind::Palette);
}

}  // namespace
}  // namespace cad::ui
