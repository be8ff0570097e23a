#pragma once
// The palette's fuzzy search over registry rows instead of palette entries, for the tests that
// hold the rows' titles and keywords to the palette's scoring. The test mode finds commands by
// their exact titles, so only the tests search rows.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ui/commands/command_registry.h"

namespace cad::ui {

struct ScoredCommandRow {
    const CommandSpec* row = nullptr;
    std::uint32_t score = 0;
};
// Every row whose title and keywords match the query, with its score, by score and then title
// bytes.
std::vector<ScoredCommandRow> search_palette_entries(std::string_view query, std::span<const CommandSpec> rows);

}  // namespace cad::ui
