/*
 * Ranks the commands against a typed query and decides how the palette window opens, closes, moves
 * its highlight and answers Enter. command_palette_rows builds the entries and the ranking context
 * from the application state, and palette_search scores them with one FuzzyMatcher, lower being
 * better, and sorts those that match. The highlight functions work on the resulting rows, and
 * palette_enter only reports the picked command. run_picked_command then puts it in the recent
 * list, which feeds the next ranking, and dispatches it.
 */
#include "ui/commands/command_palette.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "cad_core/unicode.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/command_palette_state.h"

namespace cad::ui {

namespace {

// One character of a searched text: its lower-case form and whether it counts as part of a word.
struct SearchChar {
    LowerCaseForm lower;
    bool alphanumeric = false;
};

// ASCII is settled by ranges, the rest by the Unicode tables. Spaces, hyphens and underscores do
// not count, so the character after one starts a word for the matcher.
bool is_alphanumeric(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return is_unicode_alphabetic(c) || is_unicode_numeric(c);
}

// Invalid bytes count as one U+FFFD each, as everywhere text is shown.
template <class F>
void for_each_char(std::string_view text, const F& f) {
    // The loop ends only because decode_utf8 moves `pos` forward, and it has to do so for an
    // invalid byte too.
    std::size_t pos = 0;
    while (pos < text.size()) f(decode_utf8(text, pos).value_or(U'\uFFFD'));
}

// Only A to Z are folded; the bytes of other letters must be identical, so an accented capital
// does not equal its small form.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool is_view_command(const AppCommand& c) {
    return c.kind == CommandKind::StandardView || c.kind == CommandKind::NormalToSketch;
}

// The matcher over a query already split into lower-case characters, so that one query serves
// every entry of a search.
class FuzzyMatcher {
public:
    // The cost rows have one slot more than the query has characters: slot k holds the lowest cost
    // of having matched the first k of them, slot 0 being none yet.
    explicit FuzzyMatcher(std::string_view query) {
        for_each_char(query, [&](char32_t c) { query_.push_back(unicode_lowercase(c)); });
        costs_.resize(query_.size() + 1);
        next_.resize(query_.size() + 1);
    }

    [[nodiscard]] bool empty() const { return query_.empty(); }

    // `parts` are searched as one text.
    std::optional<std::uint32_t> match(std::initializer_list<std::string_view> parts) {
        const std::size_t n = query_.size();
        // An empty query matches everything with the best score.
        if (n == 0) return 0;
        std::fill(costs_.begin(), costs_.end(), kUnreachableScore);
        costs_[0] = 0;
        std::uint32_t best = kUnreachableScore;
        std::size_t seen = 0;
        bool first = true, previous_alphanumeric = false;
        for (std::string_view part : parts) {
            for_each_char(part, [&](char32_t c) {
                ++seen;
                const LowerCaseForm lower = unicode_lowercase(c);
                // A match costs 0 on the very first character, 1 at the start of a later word and
                // 2 inside a word, and each character passed over costs 1. So "li" scores 0 + 2 =
                // 2 in "Line" but 2 + 2 + 2 = 6 in "Spline", where two characters are skipped
                // first.
                const std::uint32_t bonus = first ? 0 : previous_alphanumeric ? 2 : 1;
                for (std::size_t k = 0; k <= n; ++k) {
                    // The largest value stays put, since adding one would wrap it to 0 and make an
                    // unreachable state look like the best.
                    next_[k] = costs_[k] == std::numeric_limits<std::uint32_t>::max() ? costs_[k] : costs_[k] + 1;
                }
                for (std::size_t k = n; k >= 1; --k) {
                    // Compared with >= because unreachable costs also grow by one per character.
                    // Reading costs_ while writing next_ keeps one text character from matching
                    // two query characters.
                    if (costs_[k - 1] >= kUnreachableScore || lower != query_[k - 1]) continue;
                    next_[k] = std::min(next_[k], costs_[k - 1] + bonus);
                }
                // The minimum is kept over all positions, so text after the last matched character
                // costs nothing.
                best = std::min(best, next_[n]);
                costs_.swap(next_);
                first = false;
                previous_alphanumeric = is_alphanumeric(c);
            });
        }
        if (seen < n || best >= kUnreachableScore) return std::nullopt;
        return best;
    }

private:
    std::vector<LowerCaseForm> query_;
    std::vector<std::uint32_t> costs_, next_;
};

// A result with the keys of its order.
struct Ranked {
    std::uint32_t score = 0;
    std::size_t recent_position = 0;  // max: not a recent command
    std::size_t index = 0;            // into the entries
    bool exact_title = false;
};

// Commands not in the list all get the largest position, so they sort after the recent ones and
// tie among themselves.
std::size_t recent_position(const AppCommand& command, const std::vector<AppCommand>& recent) {
    const auto it = std::find(recent.begin(), recent.end(), command);
    return it == recent.end() ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(it - recent.begin());
}

}  // namespace

std::optional<std::uint32_t> fuzzy_match_query(std::string_view query, std::string_view text) {
    FuzzyMatcher matcher(query);
    return matcher.match({text});
}

CommandTab home_tab(const DocumentSession& session) {
    switch (session.editor_mode) {
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return CommandTab::Sketch;
        case EditorMode::Assembly: return CommandTab::Assembly;
        case EditorMode::Drawing: return CommandTab::Drawing;
        case EditorMode::Part: break;
    }
    return session.part.sheet_params ? CommandTab::SheetMetal : CommandTab::Features;
}

PaletteContext palette_ranking_context(const AppState& app) {
    PaletteContext context;
    context.preferred_tabs.push_back(app.command_manager_tab);
    // The home tab is added only when it differs from the shown one, so the list holds one or two
    // tabs without repeats.
    if (const CommandTab home = home_tab(app.active_session()); home != app.command_manager_tab)
        context.preferred_tabs.push_back(home);
    context.recent_commands = command_palette(app).recent_commands;
    return context;
}

// 0 is recent, 1 on a preferred tab, 2 the rest, 3 unavailable. Availability is tested first, so a
// recent command that cannot run now is in class 3.
std::uint8_t palette_rank_class(const PaletteEntry& entry, const PaletteContext& context) {
    if (!entry.available) return 3;
    if (std::find(context.recent_commands.begin(), context.recent_commands.end(), entry.command) !=
        context.recent_commands.end())
        return 0;
    if (!entry.tab) return 2;
    const auto& tabs = context.preferred_tabs;
    return std::find(tabs.begin(), tabs.end(), *entry.tab) != tabs.end() ? 1 : 2;
}

std::vector<PaletteEntry> palette_search(std::string_view query, std::span<const PaletteEntry> entries,
                                         const PaletteContext& context) {
    // The trimmed text decides only whether the query is blank and whether a title equals it; the
    // matcher gets the query as typed.
    const std::string_view trimmed_query = trim_unicode_whitespace(query);
    const bool blank = trimmed_query.empty();
    FuzzyMatcher matcher(query);

    std::vector<Ranked> ranked;
    // Indexed by entry, not by place in `ranked`, so the comparators still find the right class
    // while the sort moves elements.
    std::vector<std::uint8_t> ranks(entries.size(), 2);
    ranked.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PaletteEntry& entry = entries[i];
        // The space makes the first keyword start a new word instead of continuing the title.
        const auto score = matcher.match({entry.title, " ", entry.keywords});
        if (!score) continue;
        ranks[i] = palette_rank_class(entry, context);
        // A recent command orders by its place in the list in whichever class it falls, so that
        // the recent ones among the unavailable commands come first too, most recent first.
        ranked.push_back(Ranked{.score = *score,
                                .recent_position = recent_position(entry.command, context.recent_commands),
                                .index = i,
                                .exact_title = !blank && equals_ignoring_ascii_case(entry.title, trimmed_query)});
    }

    auto title_of = [&](const Ranked& r) -> std::string_view { return entries[r.index].title; };
    if (blank) {
        // Without a query the class leads, then recency; view commands go after the others that
        // tie with them, and titles settle the rest.
        std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
            if (ranks[a.index] != ranks[b.index]) return ranks[a.index] < ranks[b.index];
            if (a.recent_position != b.recent_position) return a.recent_position < b.recent_position;
            const bool va = is_view_command(entries[a.index].command), vb = is_view_command(entries[b.index].command);
            if (va != vb) return vb;
            return title_of(a) < title_of(b);
        });
    } else {
        // With a query the class matters only as available or not, and the score leads. For
        // "line", the titles "Line" and "Line pattern" both score 6, and the exact title goes
        // first.
        std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
            const bool ua = ranks[a.index] == 3, ub = ranks[b.index] == 3;
            if (ua != ub) return ub;
            if (a.score != b.score) return a.score < b.score;
            if (a.exact_title != b.exact_title) return a.exact_title;
            if (a.recent_position != b.recent_position) return a.recent_position < b.recent_position;
            return title_of(a) < title_of(b);
        });
    }

    std::vector<PaletteEntry> results;
    results.reserve(ranked.size());
    for (const Ranked& r : ranked) {
        results.push_back(entries[r.index]);
        results.back().rank = ranks[r.index];
    }
    return results;
}

std::vector<PaletteEntry> command_palette_rows(std::string_view query, const AppState& app) {
    const std::vector<PaletteEntry> entries = build_palette_entries(app);
    return palette_search(query, entries, palette_ranking_context(app));
}

void remember_picked_command(std::vector<AppCommand>& recent, const AppCommand& command) {
    // Commands that carry an index are not remembered.
    if (payload_kind(command.kind) == PayloadKind::Index) return;
    // Erasing first keeps the list free of repeats: picking C from A, B, C gives C, A, B.
    // `command` must not refer to an element of `recent`, because the erase shifts them before the
    // insert reads it.
    std::erase(recent, command);
    recent.insert(recent.begin(), command);
    if (recent.size() > kRecentCommandLimit) recent.resize(kRecentCommandLimit);
}

// ---- the palette window's decisions

namespace {

// The first available row after `from` (or at it, with include_from) in that direction, wrapping.
std::optional<std::size_t> next_available(std::span<const PaletteEntry> rows, std::size_t from, bool forward,
                                          bool include_from) {
    // `from` must be below the row count. Going back from row 1 of 5 tries 0, 4, 3, 2; with no
    // rows the loop does not run.
    const std::size_t n = rows.size();
    for (std::size_t step = include_from ? 0 : 1; step < n; ++step) {
        const std::size_t i = forward ? (from + step) % n : (from + n - step) % n;
        if (rows[i].available) return i;
    }
    return std::nullopt;
}

}  // namespace

// A changed query sends the highlight to the first available row. Otherwise it stays, clamped to a
// list that may have shrunk, and moves on only if its row is unavailable; with no available row it
// stays there.
std::size_t placed_highlight(bool query_changed, std::span<const PaletteEntry> rows, std::size_t highlight) {
    if (rows.empty()) return 0;
    if (query_changed) return next_available(rows, 0, true, true).value_or(0);
    highlight = std::min(highlight, rows.size() - 1);
    if (rows[highlight].available) return highlight;
    return next_available(rows, highlight, true, false).value_or(highlight);
}

std::size_t stepped_highlight(std::span<const PaletteEntry> rows, std::size_t highlight, bool forward) {
    if (rows.empty()) return 0;
    return next_available(rows, std::min(highlight, rows.size() - 1), forward, false).value_or(highlight);
}

// An available row gives the command and asks to close; an unavailable one gives only a message
// with the reason. A highlight past the end, as with no rows, leaves the outcome untouched.
PaletteOutcome palette_enter(const AppState& app, std::span<const PaletteEntry> rows, std::size_t highlight) {
    PaletteOutcome outcome;
    if (highlight >= rows.size()) return outcome;
    const PaletteEntry& row = rows[highlight];
    if (row.available) {
        outcome.picked = row.command;
        outcome.close = true;
    } else {
        outcome.message = row.title + " is unavailable: " + std::string(command_unavailable_reason(app, row.command));
    }
    return outcome;
}

// Resets what the last use left behind but not the recent commands, and keeps the focused widget
// for close_command_palette to hand back.
void open_command_palette(AppState& app, std::optional<std::uint32_t> focused_widget) {
    CommandPaletteState& p = command_palette(app);
    app.command_palette_open = true;
    p.kind = PaletteKind::Palette;
    p.anchor.reset();
    p.query.clear();
    p.ranked_query.clear();
    p.highlighted = 0;
    p.restore_focus = focused_widget;
    p.first_frame = true;
}

std::optional<std::uint32_t> close_command_palette(AppState& app) {
    CommandPaletteState& p = command_palette(app);
    app.command_palette_open = false;
    p.anchor.reset();
    p.first_frame = false;
    // Hands the widget over once: a second close without an open in between returns nothing.
    return std::exchange(p.restore_focus, std::nullopt);
}

void run_picked_command(AppState& app, const AppCommand& command) {
    remember_picked_command(command_palette(app).recent_commands, command);
    dispatch_app_command(app, command);
}

}  // namespace cad::ui
