/*
 * Scores each command's title and keywords against the query, drops those without a match and
 * sorts the rest, lowest score first.
 */
#include "support/registry_search.h"

#include <algorithm>
#include <string>

#include "ui/commands/command_palette.h"

namespace cad::ui {

std::vector<ScoredCommandRow> search_palette_entries(std::string_view query, std::span<const CommandSpec> rows) {
    std::vector<ScoredCommandRow> results;
    std::string text;
    for (const CommandSpec& row : rows) {
        // The palette matches an entry's title and keywords as one text, a space between them.
        text = row.title;
        text += ' ';
        bool first = true;
        for (std::string_view word : row.keywords.list()) {
            if (!first) text += ' ';
            text += word;
            first = false;
        }
        // The result points into rows, so the caller's commands must outlive the returned list.
        if (auto score = fuzzy_match_query(query, text)) results.push_back({&row, *score});
    }
    // Equal scores go by title, and where titles are equal too the stable sort keeps the order of
    // rows.
    std::stable_sort(results.begin(), results.end(), [](const ScoredCommandRow& a, const ScoredCommandRow& b) {
        if (a.score != b.score) return a.score < b.score;
        return a.row->title < b.row->title;
    });
    return results;
}

}  // namespace cad::ui
