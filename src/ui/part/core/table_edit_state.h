#pragma once
// The texts being typed in the Equations and Design Table windows, kept between frames until
// they are committed with Enter. Each remembers the stored text it started from, so that an
// undo, a rename or a tab switch that changes what it edits drops it instead of committing stale
// text.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace cad::ui {

struct PendingText {
    std::string text;
    std::string base;  // the stored text when typing started
    friend bool operator==(const PendingText&, const PendingText&) = default;
};

struct EquationsEditState {
    std::map<std::string, PendingText> globals;  // by global name
    std::uint64_t session = 0;                   // the tab the texts belong to
    // The "Add global:" row's two fields.
    std::string new_name;
    std::string new_expression;
    // The global whose Delete was clicked while it drives something: the window asks before it
    // deletes, listing what it drives.
    std::optional<std::string> delete_asked;
};

struct DesignTableState {
    bool open = false;
    // By (configuration name, global name).
    std::map<std::pair<std::string, std::string>, PendingText> cells;
    std::uint64_t session = 0;
    std::string pick;  // the global chosen in "Add column", empty when none
    // The columns shown in this session: a column whose last cell was emptied stays until its
    // "x" removes it.
    std::set<std::string> kept_columns;
};

}  // namespace cad::ui
